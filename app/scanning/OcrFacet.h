// The OCR application and maths speech's part of the main window. Nothing stored here yet; its
// methods come with the bridge.
#pragma once

class frmMain;

class OcrFacet
{
public:
    // Selects the profile's scan language ("scanlanguage" of the profile, else the first
    // row) among the rows of the scan-language pop-up, when that row exists, and records it in
    // OcravoMod. Never raises.
    void AddScanLanguages();

protected:
    OcrFacet() = default;
    ~OcrFacet() = default;

private:
    frmMain &self();
};
