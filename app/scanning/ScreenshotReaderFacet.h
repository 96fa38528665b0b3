// The screenshot reader's part of the main window. Nothing stored here yet; its methods come
// with the reader.
#pragma once

class frmMain;

class ScreenshotReaderFacet
{
protected:
    ScreenshotReaderFacet() = default;
    ~ScreenshotReaderFacet() = default;

private:
    frmMain &self();
};
