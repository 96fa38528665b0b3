// What the screen capture window and the screenshot reader need of the OCR bridge beyond its
// state struct: the picture, text and word positions of the last screen scan, the capture's
// place and scale, and the capture and start of the OCR application. Main thread only.
#pragma once

#include "platform/framework/DesktopWindow.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/XMLDocument.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace OcravoMod {

struct ScreenScanState
{
    // Pixels per point of the display that holds the last capture.
    double screenScale = 1.0;
    // The last capture's rectangle in global points.
    fw::Rect ssrRect;
    // The last screen scan's picture (its size in points is the captured rectangle's), its
    // recognised text (lines end in CR LF) and its word positions (none until one arrives).
    fw::Picture ssrImage;
    QString ssrText;
    std::shared_ptr<fw::XMLDocument> ssrXMLCoordinates;
    // The capture is a maths scan (set by the scan command, read at release).
    bool isMaths = false;
    // The OCR application has been started for a scan whose completion is awaited.
    bool waitingForOcravo = false;
    // The observer's screen request: the picture to read, and the kind of scan (0 screen).
    QString requestInputFilePath;
    std::int64_t requestScanType = -1;
};

ScreenScanState &screenScan();
void resetScreenScan();

// Captures the rectangle (global points) into file; true when the file exists afterwards.
bool TakeScreenshot(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
    const fw::FolderItem &file);
// The capture file "OCV_screenshot.png" in the user's own private folder for scans.
fw::FolderItem ScreenCaptureFile();
// Starts the OCR application, or brings it to the front.
void OpenOcravo();

}  // namespace OcravoMod
