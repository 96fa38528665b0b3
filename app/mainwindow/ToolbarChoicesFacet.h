// The toolbar's stored choices: captions under the icons, the button size, and which buttons
// it shows. Read by the settings loading, stored by the settings saving; main thread only.
#pragma once

class frmMain;

class ToolbarChoicesFacet
{
public:
    // The toolbar: captions under the icons, regular-size buttons (false: small), and which
    // buttons it shows.
    bool showCaptions = true;
    bool toolbarButtonSizeRegular = true;
    bool toolCheckShowing = true;
    bool toolDictateShowing = true;
    bool toolDictionaryShowing = true;
    bool toolExtrasShowing = true;
    bool toolFontShowing = true;
    bool toolHomophonesShowing = true;
    bool toolPlayShowing = true;
    bool toolPredictShowing = true;
    bool toolSaveAudioShowing = true;
    bool toolScanShowing = true;
    bool toolSpacingShowing = true;
    bool toolStopShowing = true;

protected:
    ToolbarChoicesFacet() = default;
    ~ToolbarChoicesFacet() = default;

private:
};

namespace facets {
// The ToolbarChoicesFacet of the one main window, or of w (for code outside the facets).
ToolbarChoicesFacet &toolbarChoices();
ToolbarChoicesFacet &toolbarChoices(frmMain &w);
const ToolbarChoicesFacet &toolbarChoices(const frmMain &w);
}  // namespace facets
