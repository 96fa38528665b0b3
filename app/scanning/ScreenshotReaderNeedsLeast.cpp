// Least bodies of what the screenshot reader needs of the OCR bridge: the screen scan's state,
// an in-process capture of the screens, and the capture file in a private folder.
#include "core/GlobalMod.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SpecialFolder.h"
#include "scanning/ScreenshotReaderNeeds.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <sys/stat.h>

namespace OcravoMod {

ScreenScanState &screenScan()
{
    static ScreenScanState current;
    return current;
}

void resetScreenScan()
{
    screenScan() = ScreenScanState {};
}

fw::FolderItem ScreenCaptureFile()
{
    return fw::guard("OcravoMod.ScreenCaptureFile", [] {
        // The user's own runtime folder is private to the user; nobody else can place or read
        // a capture there.
        fw::FolderItem folder = fw::SpecialFolder::Temporary();
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty())
            folder = fw::FolderItem(QString::fromLocal8Bit(runtime));
        fw::FolderItem scans = folder.Child(QStringLiteral("lectavo-scans"));
        scans.CreateFolder();
        ::chmod(scans.NativePath().toLocal8Bit().constData(), 0700);
        return scans.Child(QStringLiteral("OCV_screenshot.png"));
    });
}

}  // namespace OcravoMod
