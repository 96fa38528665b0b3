// The OCR application's part of the main window: the scan options of the settings pane (the
// result options and the scan-language pop-up). Main thread only.
#pragma once

class frmMain;

class InstalledSoftwareFacet;
class LanguagesFacet;
class LaunchFacet;
class LayoutScanControls;
class SettingsLoadingFacet;

class OcrFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        InstalledSoftwareFacet &installedSoftware;
        LanguagesFacet &languages;
        LaunchFacet &launch;
        LayoutScanControls &scanControls;
        SettingsLoadingFacet &settingsLoading;
    };

    // Fills the scan-language pop-up from "OCRLanguageTranslations.xml" of the resources
    // (names in the interface language, row n the OCR application's language n) and selects
    // the profile's language (its "scanlanguage", else the profile language's default),
    // recording it in OcravoMod. Never raises.
    void AddScanLanguages();
    // Greys the result options while "View result" is unticked.
    void chkViewResult_ValueChanged();
    // Passes the chosen scan language to the OCR application's preferences and to the next
    // request; nothing while the start-up loads.
    void cboOmnipageLanguage_SelectionChanged();

protected:
    explicit OcrFacet(const Links &uses)
        : links(uses)
    { }
    ~OcrFacet() = default;
    void connectOcrControls();

private:
    frmMain &self();
    Links links;
};

namespace facets {
// The OcrFacet of the one main window, or of w (for code outside the facets).
OcrFacet &ocr();
OcrFacet &ocr(frmMain &w);
const OcrFacet &ocr(const frmMain &w);
}  // namespace facets
