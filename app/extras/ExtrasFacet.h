// The Extras launcher's part of the main window: the Extras menus (extras/ExtrasMenus.cpp);
// the lists are read and stored with the settings, entries open by extras::openEntry.
#pragma once

#include <QString>

class frmMain;

class SettingsLoadingFacet;

namespace fw {
class DesktopWindow;
}  // namespace fw

class ExtrasFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        SettingsLoadingFacet &settingsLoading;
        fw::DesktopWindow &window;
    };

    // Rebuilds both Extras menus from the Extras list; an item's tag is its entry's index.
    void LoadExtrasMenus();

protected:
    explicit ExtrasFacet(const Links &uses)
        : links(uses)
    { }
    ~ExtrasFacet() = default;

private:
    frmMain &self();
    Links links;
};

namespace facets {
// The ExtrasFacet of the one main window, or of w (for code outside the facets).
ExtrasFacet &extras();
ExtrasFacet &extras(frmMain &w);
const ExtrasFacet &extras(const frmMain &w);
}  // namespace facets
