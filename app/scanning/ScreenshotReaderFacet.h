// The screenshot reader's part of the main window: showing and closing the reader window, and
// the reader's flag of a natural end of speech, which the application's speak and stop
// requests set.
#pragma once

class frmMain;

class SegmentationFacet;

class ScreenshotReaderFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        SegmentationFacet &segmentation;
    };

    // Closes the screenshot reader window (frmScreenshotReader) when it is open.
    void CloseScreenshotReader();

    // Screen scans: the reader window's flag (the reader goes on to its next item when speech
    // ends naturally), and showing the window, made when none is open, to read the scan the
    // OCR bridge holds.
    bool screenshotReaderVoiceNaturalStop = false;
    void ShowScreenshotReader();

protected:
    explicit ScreenshotReaderFacet(const Links &uses)
        : links(uses)
    { }
    // Has the OCR bridge's screen scan show the capture window.
    void connectScreenCapture();
    ~ScreenshotReaderFacet() = default;

private:
    frmMain &self();
    Links links;
};

namespace facets {
// The ScreenshotReaderFacet of the one main window, or of w (for code outside the facets).
ScreenshotReaderFacet &screenshotReader();
ScreenshotReaderFacet &screenshotReader(frmMain &w);
const ScreenshotReaderFacet &screenshotReader(const frmMain &w);
}  // namespace facets
