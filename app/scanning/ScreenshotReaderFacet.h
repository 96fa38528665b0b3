// The screenshot reader's part of the main window. Nothing stored here yet; its methods come
// with the reader (its closing is a least body until then).
#pragma once

class frmMain;

class ScreenshotReaderFacet
{
public:
    // Closes the screenshot reader window (frmScreenshotReader) when it is open.
    void CloseScreenshotReader();

protected:
    ScreenshotReaderFacet() = default;
    ~ScreenshotReaderFacet() = default;

private:
    frmMain &self();
};
