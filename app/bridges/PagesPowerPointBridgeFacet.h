// The Pages and PowerPoint bridge: their generated handler libraries, the PowerPoint slide items
// and TextEdit's text; the Pages reading cursor is PagesReadingCursorFacet. Main thread only.
#pragma once

#include "bridges/PPTItem.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class frmMain;

namespace macos {
class NSAppleScriptMBS;
}  // namespace macos

class InstalledSoftwareFacet;
class SettingsTabsFacet;

class PagesPowerPointBridgeFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        InstalledSoftwareFacet &installedSoftware;
        SettingsTabsFacet &settingsTabs;
    };

    bool initialisedPagesScript = false;  // the Pages handler library is compiled
    bool initialisedPowerPointScript = false;  // the PowerPoint handler library is compiled
    // The compiled Pages handler library.
    std::shared_ptr<macos::NSAppleScriptMBS> lectavoPagesScript;
    // The compiled PowerPoint handler library.
    std::shared_ptr<macos::NSAppleScriptMBS> lectavoPowerpointScript;
    std::int64_t pptCurrentItemIndex = 0;  // index of the PowerPoint sentence being read
    std::int64_t pptCurrentWordNumber = 0;  // word number within that sentence
    std::vector<PPTItem> pptItemArray;  // the sentences of the PowerPoint slide being read

    // Build the Pages and PowerPoint handler libraries (PowerPoint only where Word is
    // installed) from the settings in force, as the Word library is built.
    void InitPagesAppleScript();
    void InitPointPointAppleScript();
    // The sentence items of the current slide; reading starts at the selected shape.
    void SetupPowerPointSlideInfo();
    // The text of TextEdit's front document, or the empty text.
    QString GetAllTextEditText();

protected:
    explicit PagesPowerPointBridgeFacet(const Links &uses)
        : links(uses)
    { }
    ~PagesPowerPointBridgeFacet() = default;

private:
    frmMain &self();
    Links links;
};

namespace facets {
// The PagesPowerPointBridgeFacet of the one main window, or of w (for code outside the facets).
PagesPowerPointBridgeFacet &pagesPowerPointBridge();
PagesPowerPointBridgeFacet &pagesPowerPointBridge(frmMain &w);
const PagesPowerPointBridgeFacet &pagesPowerPointBridge(const frmMain &w);
}  // namespace facets
