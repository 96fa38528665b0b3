// The screenshot reader's part of the main window. Nothing stored here yet; its methods come
// with the reader (its closing is a least body until then).
#pragma once

class frmMain;

class ScreenshotReaderFacet
{
public:
    // Closes the screenshot reader window (frmScreenshotReader) when it is open.
    void CloseScreenshotReader();

    // Screen scans: the reader window's own flag, kept here until the window is built (the
    // reader goes on to its next item when speech ends naturally), and showing the window,
    // made when none is open, to read the scan the OCR bridge holds.
    bool screenshotReaderVoiceNaturalStop = false;
    void ShowScreenshotReader();

protected:
    ScreenshotReaderFacet() = default;
    ~ScreenshotReaderFacet() = default;

private:
    frmMain &self();
};
