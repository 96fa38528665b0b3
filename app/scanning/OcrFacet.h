// The OCR application's part of the main window: the scan options of the settings pane (the
// result options and the scan-language pop-up). Main thread only.
#pragma once

class frmMain;

class OcrFacet
{
public:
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
    OcrFacet() = default;
    ~OcrFacet() = default;
    void connectOcrControls();

private:
    frmMain &self();
};
