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

bool TakeScreenshot(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
    const fw::FolderItem &file)
{
    return fw::guard("OcravoMod.TakeScreenshot", [&] {
        const QRect wanted { int(x), int(y), int(width), int(height) };
        if (wanted.isEmpty())
            return false;
        QScreen *primary = QGuiApplication::primaryScreen();
        const qreal scale = primary ? primary->devicePixelRatio() : 1.0;
        QImage picture(wanted.size() * scale, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        {
            QPainter p(&picture);
            // Every screen that the rectangle touches adds its part, in its global place.
            for (QScreen *screen : QGuiApplication::screens()) {
                const QRect part = screen->geometry().intersected(wanted);
                if (part.isEmpty())
                    continue;
                const QPoint local = part.topLeft() - screen->geometry().topLeft();
                const QPixmap grab
                    = screen->grabWindow(0, local.x(), local.y(), part.width(), part.height());
                p.drawPixmap(QRectF(QPointF(part.topLeft() - wanted.topLeft()) * scale,
                                 QSizeF(part.size()) * scale),
                    grab, QRectF(grab.rect()));
            }
        }
        // 150 dots per inch, as the word positions count their twips from.
        picture.setDotsPerMeterX(5906);
        picture.setDotsPerMeterY(5906);
        if (!picture.save(file.NativePath(), "PNG"))
            return false;
        return file.Exists();
    });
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

void OpenOcravo()
{
    GlobalMod::DebugPrint(QStringLiteral("OcravoMod.OpenOcravo (no OCR bridge)"));
}

}  // namespace OcravoMod
