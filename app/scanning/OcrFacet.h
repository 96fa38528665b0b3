// The OCR application and maths speech's part of the main window. Nothing stored here yet; its
// methods come with the bridge.
#pragma once

class frmMain;

class OcrFacet
{
protected:
    OcrFacet() = default;
    ~OcrFacet() = default;

private:
    frmMain &self();
};
