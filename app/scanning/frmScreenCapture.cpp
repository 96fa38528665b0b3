/*
 * Lets the user drag out a rectangle over a picture of the screens and turns it into a capture
 * file. Opening grabs the screens, stretches the window over the displays and sets the offsets
 * between window and global points. The mouse handlers keep the press point (px, py) and the
 * current point (rx, ry), which paintVeil draws through selectionRect. MouseUp takes them back to
 * global points with the same offsets, hides the window and writes the file. The result leaves
 * through the shared OcravoMod state: the rectangle and scale are stored there before a scan
 * starts.
 */
#include "scanning/frmScreenCapture.h"

#include "analytics/GoogleAnalyticsMod.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/Screens.h"
#include "platform/framework/WindowInstance.h"
#include "scanning/OcravoMod.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace {

// Gray levels and opacities of the veil, the selection and its border.
fw::Color gray(double level, double opacity)
{
    // The fourth value of the colour counts transparency, so the opacity is turned round: 0.8
    // becomes (1 - 0.8) * 255 = 51, and full opacity becomes 0. A level of 0.4 gives 102 for red,
    // green and blue alike.
    const int v = int(std::lround(level * 255));
    return fw::Color::RGB(v, v, v, int(std::lround((1 - opacity) * 255)));
}

QString number(double v)
{
    return QString::number(v);
}

}  // namespace

frmScreenCapture::frmScreenCapture()
    : fw::DesktopWindow(Kinds::FramelessFloating)
    , veil_(AddControl<fw::DesktopCanvas>(QStringLiteral("veil")))
{
    setTitle(QString());
    setWidth(600);
    setHeight(400);
    setMinimumWidth(64);
    setMinimumHeight(64);
    setMaximumWidth(32000);
    setMaximumHeight(32000);
    setResizeable(false);
    setMenuBar(GlobalMod::programMenuBar());
    // The whole window is the veil: it draws the selection and takes the mouse.
    veil_.setBounds(0, 0, 600, 400);
    // Locked on all four sides, the canvas grows with the window when Opening sets the real
    // bounds. Without the locks only this first 600 by 400 patch would paint and take the mouse.
    veil_.setLockLeft(true);
    veil_.setLockTop(true);
    veil_.setLockRight(true);
    veil_.setLockBottom(true);
    veil_.setTransparent(true);
    veil_.setAllowTabStop(false);
    veil_.Paint = [this](fw::Graphics &g) {
        paintVeil(g);
    };
    veil_.MouseEnter = [this] {
        MouseEnter();
    };
    veil_.MouseDown = [this](int x, int y) {
        return MouseDown(x, y);
    };
    veil_.MouseDrag = [this](int x, int y) {
        MouseDrag(x, y);
    };
    veil_.MouseMove = [this](int x, int y) {
        MouseMove(x, y);
    };
    veil_.MouseUp = [this](int x, int y) {
        MouseUp(x, y);
    };
}

frmScreenCapture::~frmScreenCapture() = default;

frmScreenCapture &frmScreenCapture::shared()
{
    return fw::WindowInstance<frmScreenCapture>::get();
}

frmScreenCapture *frmScreenCapture::existing()
{
    return fw::WindowInstance<frmScreenCapture>::existing();
}

void frmScreenCapture::Opening()
{
    fw::guard("frmScreenCapture.Opening", [&] {
        // See-through and at the floating level: the window's kind gives both.
        TransInt = 1;
        // Taken before the window covers them.
        backdrop_.clear();
        // A screen that yields a null picture is left out, so its part of the window shows only
        // the gray. Places stay in global points, since the offsets are worked out further down.
        for (QScreen *screen : QGuiApplication::screens()) {
            const QPixmap grab = screen->grabWindow(0);
            if (!grab.isNull())
                backdrop_.push_back({ screen->geometry(), fw::Picture(grab.toImage()) });
        }
        Show();
        QScreen *screen = widget()->screen();
        // A first value, 1.0 if the window has no screen. With more than one display, MouseUp
        // replaces it by the scale of the display the capture was taken on.
        OcravoMod::state().screenScale = screen ? screen->devicePixelRatio() : 1.0;
        const int count = fw::DesktopDisplay::DisplayCount();
        GlobalMod::DebugPrint(QStringLiteral("ScreenCount = ") + QString::number(count));
        int leftmost = 0;
        int topmost = 0;
        int w = 0;
        int h = 0;
        for (int i = 0; i < count; ++i) {
            const fw::DesktopDisplay d = fw::DesktopDisplay::DisplayAt(i);
            leftmost = std::min(leftmost, d.Left);
            topmost = std::min(topmost, d.Top);
        }
        GlobalMod::DebugPrint(QStringLiteral("leftmostint = ") + QString::number(leftmost));
        GlobalMod::DebugPrint(QStringLiteral("topmostint = ") + QString::number(topmost));
        for (int i = 0; i < count; ++i) {
            const fw::DesktopDisplay d = fw::DesktopDisplay::DisplayAt(i);
            GlobalMod::DebugPrint(QStringLiteral("screen(%1).Width = %2").arg(i).arg(d.Width));
            GlobalMod::DebugPrint(QStringLiteral("screen(%1).Height = %2").arg(i).arg(d.Height));
            // Sums, not the displays' bounding box: enough to cover any arrangement.
            w += d.Width;
            h += d.Height;
        }
        GlobalMod::DebugPrint(QStringLiteral("w = ") + QString::number(w));
        GlobalMod::DebugPrint(QStringLiteral("h = ") + QString::number(h));
        // Take displays of 1920 × 1080 at (-1920, 0) and 2560 × 1440 at (0, 0): leftmost is -1920,
        // topmost 0, w 4480 and h 2520. Xoffset becomes 1920, so a press at window x 100 is global
        // x 100 - 1920 = -1820.
        setBounds(leftmost, topmost, w, h);
        Yoffset = -topmost;
        Xoffset = -leftmost;
        GlobalMod::DebugPrint(QStringLiteral("Yoffset = ") + number(Yoffset));
        GlobalMod::DebugPrint(QStringLiteral("Xoffset = ") + number(Xoffset));
        veil_.Refresh();
    });
}

void frmScreenCapture::Closing()
{
    fw::guard("frmScreenCapture.Closing", [&] {
        ClearWindow();
        TransInt = 0;
    });
}

bool frmScreenCapture::KeyDown(const QString &key)
{
    fw::guard("frmScreenCapture.KeyDown", [&] {
        if (key == QLatin1String("Escape")) {
            if (App *app = App::existing())
                app->ScanFromScreenCancelled();
            Close();
        }
    });
    return false;
}

fw::Picture frmScreenCapture::GetCrosshairPicture()
{
    fw::Picture picture;
    fw::guard("frmScreenCapture.GetCrosshairPicture", [&] {
        picture = fw::Picture(24, 24);
        fw::Graphics g = picture.graphics();
        // The white bars, 4 thick, must go down before the black ones, which are 2 thick and stop
        // 1 short of the edges; that leaves the rim. The bars run from 10 to 14, so they cross at
        // 12, the point MouseEnter gives the cursor.
        g.setDrawingColor(fw::Color::White());
        g.FillRectangle(0, 10, 24, 4);
        g.FillRectangle(10, 0, 4, 24);
        g.setDrawingColor(fw::Color::Black());
        g.FillRectangle(1, 11, 22, 2);
        g.FillRectangle(11, 1, 2, 22);
    });
    return picture;
}

void frmScreenCapture::ClearWindow()
{
    fw::guard("frmScreenCapture.ClearWindow", [&] {
        // From here on paintVeil wipes the canvas and stops, leaving out backdrop, gray and
        // selection.
        cleared_ = true;
        veil_.Refresh();
    });
}

QRectF frmScreenCapture::selectionRect() const
{
    // A drag up or to the left makes the width or height negative, which normalized turns round:
    // from (300, 200) to (100, 50) gives left 100, top 50, width 200, height 150.
    return QRectF(QPointF(px, py), QPointF(rx, ry)).normalized();
}

void frmScreenCapture::paintVeil(fw::Graphics &g)
{
    fw::guard("frmScreenCapture.Paint", [&] {
        g.ClearRectangle(0, 0, g.Width(), g.Height());
        if (cleared_)
            return;
        for (const Backdrop &b : backdrop_) {
            const QImage &image = b.picture.image();
            // The whole image is fitted to the screen's size in points, as on a scaled display it
            // has more pixels than points. Adding the offsets leads from global to window points:
            // with Xoffset 1920, a screen at x 0 is drawn at 1920.
            g.DrawPicture(b.picture, b.place.left() + Xoffset, b.place.top() + Yoffset,
                b.place.width(), b.place.height(), 0, 0, image.width(), image.height());
        }
        g.setDrawingColor(gray(0.4, 0.1));
        g.FillRectangle(0, 0, g.Width(), g.Height());
        const QRectF fill = selectionRect();
        g.setDrawingColor(gray(0.7, 0.8));
        g.FillRectangle(fill.left(), fill.top(), fill.width(), fill.height());
        // The border stands a point outside the fill at the sides, a point inside it at the
        // top and the bottom.
        const QRectF border = QRectF(px - 1, py + 1, (rx - px) + 2, (ry - py) - 2).normalized();
        g.setDrawingColor(gray(0.1, 1));
        g.setPenSize(1);
        g.DrawRectangle(border.left(), border.top(), border.width(), border.height());
    });
}

void frmScreenCapture::MouseEnter()
{
    fw::guard("frmScreenCapture.MouseEnter", [&] {
        // The window's cursor, which the veil shows: the cross's centre is the point aimed at.
        setMouseCursor(fw::PictureCursor(GetCrosshairPicture(), 12, 12));
    });
}

bool frmScreenCapture::MouseDown(int x, int y)
{
    fw::guard("frmScreenCapture.MouseDown", [&] {
        // Both points start at the press, so the selection is empty until a drag moves the second,
        // and MouseUp can tell a click by finding them equal.
        px = x;
        py = y;
        rx = x;
        ry = y;
        GlobalMod::DebugPrint(
            QStringLiteral("Px is: ") + number(px) + QStringLiteral(" and Py is: ") + number(py));
        veil_.Refresh();
    });
    return true;
}

void frmScreenCapture::MouseDrag(int x, int y)
{
    fw::guard("frmScreenCapture.MouseDrag", [&] {
        rx = x;
        ry = y;
        veil_.Refresh();
    });
}

void frmScreenCapture::MouseMove(int x, int y)
{
    (void)x;
    (void)y;
    fw::guard("frmScreenCapture.MouseMove", [&] {
        veil_.Refresh();
    });
}

void frmScreenCapture::MouseUp(int x, int y)
{
    fw::guard("frmScreenCapture.MouseUp", [&] {
        rx = x;
        ry = y;
        ClearWindow();
        const double width = std::abs(rx - px);
        const double height = std::abs(ry - py);
        // The smaller coordinate is the edge, whichever way the drag went, and taking off the
        // offset gives global points: from window x 2300 to 2000 with Xoffset 1920, the width is
        // 300 and the left edge 80.
        const double left = (rx < px ? rx : px) - Xoffset;
        const double top = (ry < py ? ry : py) - Yoffset;
        if (rx == px && ry == py) {
            Close();
            return;
        }
        // Out of the picture before it is taken. Events run meanwhile: without a compositor
        // the windows it covered must paint themselves again before the screens are read.
        Hide();
        fw::doEventsFor(200);
        OcravoMod::State &scan = OcravoMod::state();
        const fw::FolderItem file = OcravoMod::screenCaptureFile();
        if (file.isNull())
            throw fw::NilObjectError(QStringLiteral("There is no folder for the capture"));
        // An older capture never stands in for a failed one.
        if (file.Exists())
            file.Remove();
        const auto l = std::int64_t(left);
        const auto t = std::int64_t(top);
        const bool ok
            = OcravoMod::TakeScreenshot(l, t, std::int64_t(width), std::int64_t(height), file);
        scan.ssrRect = fw::Rect { left, top, width, height };
        // The display is looked up by the capture's top left corner alone, even if the rectangle
        // reaches onto another one. With a single display the value from Opening stands.
        if (fw::DesktopDisplay::DisplayCount() > 1)
            scan.screenScale
                = fw::DesktopDisplay::DisplayAt(int(GlobalMod::WhichScreen(l, t))).ScaleFactor;
        if (!ok) {
            GlobalMod::DebugPrint(
                QStringLiteral("frmScreenCapture.MouseUp Error (screenshot doesn't exist): ")
                + file.ShellPath());
        } else {
            // The word positions count their twips at 150 dots per inch; the pixels stay.
            if (!OcravoMod::SetPictureResolution(file, 150))
                GlobalMod::DebugPrint(QStringLiteral("frmScreenCapture.MouseUp 1 Error (1): "
                                                     "the capture's resolution cannot be set"));
            fw::Dictionary parameters;
            parameters.setValue(
                QStringLiteral("screen"), GlobalMod::state().currentApplicationNameNotOurselves);
            if (!scan.isMaths) {
                // These tests hold back only the analytics event; StartScreenScan is called
                // whatever they give. With isMaths set, neither happens, and the file, rectangle
                // and scale are simply left in place.
                if (scan.scanningAvailable
                    && !GlobalMod::state().appTitle.contains(
                        QLatin1String("Mirrik"), Qt::CaseInsensitive))
                    GoogleAnalyticsMod::SendGoogleAnalytics4Event(
                        QStringLiteral("ScanFromScreenSelected"), QStringLiteral("Feature"),
                        QStringLiteral("Scan or Screen Capture"), parameters);
                // The screen request for this picture; with the OCR application installed it
                // is started, and its completion opens the screenshot reader.
                OcravoMod::StartScreenScan(file);
            }
        }
        // A failed capture comes here too: the hidden window is closed, not shown again.
        Close();
    });
}
