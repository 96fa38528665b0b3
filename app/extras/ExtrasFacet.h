// The Extras launcher's part of the main window: the Extras menus (extras/ExtrasMenus.cpp);
// the lists are read and stored with the settings, entries open by extras::openEntry.
#pragma once

#include <QString>

class frmMain;

class ExtrasFacet
{
public:
    // Rebuilds both Extras menus from the Extras list; an item's tag is its entry's index.
    void LoadExtrasMenus();

protected:
    ExtrasFacet() = default;
    ~ExtrasFacet() = default;

private:
    frmMain &self();
};
