// The screen capture window: the veil over the displays, the dragged rectangle handed on in
// global points with the capture at 150 dots per inch, and the ways it closes without one.
#include "app/support/AppFixture.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/Screens.h"
#include "platform/macos/Workspace.h"
#include "scanning/MyNSNotificationObserverMBS.h"
#include "scanning/OcravoMod.h"
#include "scanning/frmScreenCapture.h"
#include "support/Screenshots.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class ScreenCaptureTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        setEnv("XDG_RUNTIME_DIR", path("run"));
        QDir().mkpath(path("run"));
        startApp();
        app->StageCode = 0;  // the trace lines too
        fresh();
    }
    // A fresh bridge: an observer holding an earlier file request, so a screen request made
    // by the window shows, and an OCR application whose start can be seen: its bundle has no
    // program, so each start is logged with the program's path.
    void fresh()
    {
        OcravoMod::resetState();
        OcravoMod::ListenForScanningNotifications();
        ASSERT_NE(OcravoMod::state().defaultObserver, nullptr);
        observer().scanType = OcravoMod::ScanTypes::File;
        OcravoMod::state().scanFileOcravo = fw::FolderItem(path("apps/Ocravo.app"));
    }
    static MyNSNotificationObserverMBS &observer() { return *OcravoMod::state().defaultObserver; }
    static bool noRequest()
    {
        return observer().scanType == OcravoMod::ScanTypes::File
            && observer().inputFilePath.isEmpty();
    }
    bool ocravoStarted()
    {
        const QString program = path("apps/Ocravo.app/Contents/MacOS/Ocravo");
        for (const QString &line : log().lines())
            if (line.startsWith(QStringLiteral("OcravoMod.StartScreenScan Error ("))
                && line.contains(program))
                return true;
        return false;
    }
    // Presses, drags and releases on the veil as the mouse does.
    static void drag(frmScreenCapture &c, QPoint from, QPoint to)
    {
        QWidget *veil = c.ControlByName(QStringLiteral("veil"))->widget();
        const auto send = [veil](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent e(type, QPointF(at), veil->mapToGlobal(QPointF(at)), Qt::LeftButton,
                buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(veil, &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
};

TEST_F(ScreenCaptureTest, TheVeilCoversTheDisplays)
{
    frmScreenCapture &c = frmScreenCapture::shared();
    int w = 0;
    int h = 0;
    int left = 0;
    int top = 0;
    for (int i = 0; i < fw::DesktopDisplay::DisplayCount(); ++i) {
        const fw::DesktopDisplay d = fw::DesktopDisplay::DisplayAt(i);
        w += d.Width;
        h += d.Height;
        left = std::min(left, d.Left);
        top = std::min(top, d.Top);
    }
    EXPECT_EQ(c.Bounds(), (fw::Rect { double(left), double(top), double(w), double(h) }));
    EXPECT_EQ(c.Xoffset, -left);
    EXPECT_EQ(c.Yoffset, -top);
    EXPECT_TRUE(log().lines().contains(
        QStringLiteral("ScreenCount = %1").arg(fw::DesktopDisplay::DisplayCount())));
    c.MouseDown(40, 30);
    c.MouseDrag(140, 90);
    EXPECT_EQ(c.selectionRect(), QRectF(40, 30, 100, 60));
    testsupport::writeScreenshot(c.widget(), QStringLiteral("screen-capture-drag.png"));
    const QImage shot = c.widget()->grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    // The selection is painted lighter than the veil around it, which lies over the displays
    // as they showed when the window opened (or over nothing where they cannot be read).
    EXPECT_GT(shot.pixelColor(QPoint(90, 60) * dpr).lightness(),
        shot.pixelColor(QPoint(300, 300) * dpr).lightness());
}

TEST_F(ScreenCaptureTest, TheCrosshairIsABlackCrossWithAWhiteRim)
{
    frmScreenCapture &c = frmScreenCapture::shared();
    const fw::Picture cross = c.GetCrosshairPicture();
    ASSERT_EQ(cross.Width(), 24);
    const QImage image = cross.image();
    const qreal s = image.devicePixelRatio();
    const auto at = [&](double x, double y) {
        return image.pixelColor(int(x * s), int(y * s));
    };
    EXPECT_EQ(at(12, 12), QColor(Qt::black));
    EXPECT_EQ(at(0.5, 12), QColor(Qt::white));
    EXPECT_EQ(at(12, 23.5), QColor(Qt::white));
    EXPECT_EQ(at(3, 3).alpha(), 0);
}

// The pointer entering the veil, as the mouse brings it there, gives it the crosshair: the
// crosshair picture itself, its centre on the pointer's point.
TEST_F(ScreenCaptureTest, ThePointerOverTheVeilIsTheCrosshairWithItsCentreOnThePoint)
{
    frmScreenCapture &c = frmScreenCapture::shared();
    QWidget *veil = c.ControlByName(QStringLiteral("veil"))->widget();
    QEnterEvent enter(QPointF(50, 40), QPointF(50, 40), veil->mapToGlobal(QPointF(50, 40)));
    QCoreApplication::sendEvent(veil, &enter);
    const QCursor cursor = veil->cursor();
    ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(12, 12));
    const QImage shown = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage cross = c.GetCrosshairPicture().image().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), cross.size());
    EXPECT_EQ(shown, cross);
}

TEST_F(ScreenCaptureTest, ADragHandsOnTheRectangleInEitherDirection)
{
    struct Case
    {
        QPoint from;
        QPoint to;
    };
    for (const Case c : { Case { { 100, 150 }, { 300, 200 } }, Case { { 300, 200 }, { 100, 150 } },
             Case { { 300, 150 }, { 100, 200 } } }) {
        fresh();
        OcravoMod::state().scanningAvailable = true;
        log().clear();
        frmScreenCapture &w = frmScreenCapture::shared();
        drag(w, c.from, c.to);
        EXPECT_EQ(frmScreenCapture::existing(), nullptr);
        const OcravoMod::State &scan = OcravoMod::state();
        EXPECT_EQ(scan.ssrRect, (fw::Rect { 100 - w.Xoffset, 150 - w.Yoffset, 200, 50 }));
        const fw::FolderItem file = OcravoMod::screenCaptureFile();
        ASSERT_TRUE(file.Exists());
        const QImage picture(file.NativePath());
        EXPECT_EQ(picture.dotsPerMeterX(), 5906);
        EXPECT_EQ(picture.dotsPerMeterY(), 5906);
        EXPECT_EQ(observer().inputFilePath, file.NativePath());
        EXPECT_EQ(observer().scanType, OcravoMod::ScanTypes::Screen);
        EXPECT_TRUE(scan.waitingForOcravo);
        EXPECT_TRUE(ocravoStarted());
    }
}

TEST_F(ScreenCaptureTest, TheCaptureLiesInTheUsersOwnFolder)
{
    const fw::FolderItem file = OcravoMod::screenCaptureFile();
    EXPECT_EQ(file.Name(), QStringLiteral("OCV_screenshot.png"));
    const QFile::Permissions folder = QFile::permissions(file.Parent().NativePath());
    EXPECT_TRUE(folder & QFile::ReadOwner);
    EXPECT_FALSE(folder & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther));
}

TEST_F(ScreenCaptureTest, AClickWithoutMovingClosesWithoutACapture)
{
    OcravoMod::state().scanningAvailable = true;
    frmScreenCapture &w = frmScreenCapture::shared();
    drag(w, { 120, 80 }, { 120, 80 });
    EXPECT_EQ(frmScreenCapture::existing(), nullptr);
    EXPECT_EQ(OcravoMod::state().ssrRect, fw::Rect {});
    EXPECT_FALSE(OcravoMod::screenCaptureFile().Exists());
    EXPECT_FALSE(OcravoMod::state().waitingForOcravo);
    EXPECT_TRUE(noRequest());
}

TEST_F(ScreenCaptureTest, EscapeCancelsAndOtherKeysDoNot)
{
    frmScreenCapture &w = frmScreenCapture::shared();
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(w.widget(), &a);
    ASSERT_EQ(frmScreenCapture::existing(), &w);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w.widget(), &escape);
    EXPECT_EQ(frmScreenCapture::existing(), nullptr);
    EXPECT_EQ(OcravoMod::state().ssrRect, fw::Rect {});
    EXPECT_FALSE(OcravoMod::screenCaptureFile().Exists());
}

TEST_F(ScreenCaptureTest, AFailedCaptureNeverHandsOnAnOldPicture)
{
    OcravoMod::state().scanningAvailable = true;
    const fw::FolderItem file = OcravoMod::screenCaptureFile();
    {
        QFile old(file.NativePath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old picture");
    }
    frmScreenCapture &w = frmScreenCapture::shared();
    // A line, not a click: a rectangle of no height goes to the capture, which gives no file.
    drag(w, { 100, 100 }, { 200, 100 });
    EXPECT_FALSE(file.Exists());
    EXPECT_EQ(OcravoMod::state().ssrRect, (fw::Rect { 100 - w.Xoffset, 100 - w.Yoffset, 100, 0 }));
    EXPECT_TRUE(log().lines().contains(
        QStringLiteral("frmScreenCapture.MouseUp Error (screenshot doesn't exist): ")
        + file.ShellPath()));
    EXPECT_FALSE(OcravoMod::state().waitingForOcravo);
    EXPECT_TRUE(noRequest());
}

// A capture that gives no picture says how the screen is read here, with one button: no
// settings grant screen reading on this desktop, so none are offered or opened.
TEST_F(ScreenCaptureTest, AFailedCaptureSaysHowTheScreenIsReadHere)
{
    std::vector<macos::WorkspaceRequest> openings;
    macos::setWorkspaceRecorder(&openings);
    struct Shown
    {
        QString message, explanation, action;
        bool alternate, cancel;
    };
    std::vector<Shown> shown;
    fw::setMessageDialogResponder([&](const fw::MessageDialog &d, fw::DesktopWindow *) {
        shown.push_back({ d.Message, d.Explanation, d.ActionButton.Caption,
            d.AlternateActionButton.Visible, d.CancelButton.Visible });
        return fw::MessageDialog::Buttons::Action;
    });
    // A picture that cannot be written anywhere: the capture gives no file.
    const fw::FolderItem nowhere(path("no such folder/capture.png"));
    EXPECT_FALSE(OcravoMod::TakeScreenshot(0, 0, 10, 10, nowhere));
    fw::setMessageDialogResponder(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    const QString title = GlobalMod::state().appTitle;
    EXPECT_EQ(shown[0].message, title + QStringLiteral(" was unable to take a screenshot"));
    EXPECT_EQ(shown[0].explanation,
        title
            + QStringLiteral(" reads the screen through X11. Please make sure you are logged in "
                             "to an X11 (Xorg) session."));
    EXPECT_EQ(shown[0].action, GlobalMod::strClose());
    EXPECT_FALSE(shown[0].alternate);
    EXPECT_FALSE(shown[0].cancel);
    EXPECT_TRUE(openings.empty());
}

// Why a capture gave nothing, by the session: Wayland lets no program read the others'
// windows, a platform without an X server has no screen to read, and on X11 the picture could
// not be kept.
TEST(CaptureFailureReason, TheSessionSaysWhy)
{
    using Why = OcravoMod::CaptureFailures;
    const struct
    {
        const char *platform;
        bool waylandSession;
        Why expected;
    } cases[] = {
        { "xcb", false, Why::NotSaved },
        { "xcb", true, Why::Wayland },
        { "wayland", false, Why::Wayland },
        { "wayland-egl", false, Why::Wayland },
        { "offscreen", false, Why::NoXServer },
        { "minimal", false, Why::NoXServer },
        { "", false, Why::NoXServer },
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            OcravoMod::captureFailureReason(QString::fromLatin1(c.platform), c.waylandSession),
            c.expected)
            << c.platform << " " << c.waylandSession;
}

// Under Wayland the X server the program draws on shows only X programs' windows, so a capture
// would be black where the user's page lies: none is taken, and the user is told why.
TEST_F(ScreenCaptureTest, UnderWaylandNoCaptureIsTakenAndTheMessageSaysWhy)
{
    setEnv("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    QStringList explained;
    fw::setMessageDialogResponder([&](const fw::MessageDialog &d, fw::DesktopWindow *) {
        explained << d.Explanation;
        return fw::MessageDialog::Buttons::Action;
    });
    const fw::FolderItem file(path("capture.png"));
    EXPECT_FALSE(OcravoMod::TakeScreenshot(0, 0, 10, 10, file));
    EXPECT_FALSE(file.Exists());
    // The scan command's probe says it once and shows no capture window.
    bool shown = false;
    const std::function<void()> shower = OcravoMod::showScreenCapture();
    OcravoMod::showScreenCapture() = [&] {
        shown = true;
    };
    OcravoMod::state().scanningAvailable = true;
    OcravoMod::ScanFromScreen(false);
    OcravoMod::showScreenCapture() = shower;
    fw::setMessageDialogResponder(nullptr);
    EXPECT_FALSE(shown);
    const QString title = GlobalMod::state().appTitle;
    const QString wayland = QStringLiteral("This desktop session uses Wayland, which does not let ")
        + title
        + QStringLiteral(" capture the screen. Please log in to an X11 (Xorg) session to scan from "
                         "the screen.");
    EXPECT_EQ(explained, QStringList({ wayland, wayland }));
}

// With no private folder to be had for the capture (here a file stands where a folder above
// it should be), the scan does not start and the user is told, where it once ended unseen.
TEST_F(ScreenCaptureTest, WithoutAScanFolderTheUserIsToldTheScanCannotStart)
{
    QFile file(path("afile"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    setEnv("XDG_RUNTIME_DIR", path("afile/run"));
    QStringList shown;
    fw::setMessageDialogResponder([&](const fw::MessageDialog &d, fw::DesktopWindow *) {
        shown << d.Message + QStringLiteral(" / ") + d.Explanation;
        return fw::MessageDialog::Buttons::Action;
    });
    bool captureShown = false;
    const std::function<void()> shower = OcravoMod::showScreenCapture();
    OcravoMod::showScreenCapture() = [&] {
        captureShown = true;
    };
    OcravoMod::state().scanningAvailable = true;
    OcravoMod::ScanFromScreen(false);
    OcravoMod::showScreenCapture() = shower;
    fw::setMessageDialogResponder(nullptr);
    EXPECT_FALSE(captureShown);
    EXPECT_EQ(shown,
        QStringList({ QStringLiteral("The scan could not start / The folder for scans could not "
                                     "be made: ")
            + path("afile/run/lectavo-scans") + QStringLiteral(". Please try the scan again.") }));
    ASSERT_FALSE(log().failures().isEmpty());
    EXPECT_TRUE(log().failures()[0].startsWith(QStringLiteral("OcravoMod.scanFolder Error (")))
        << log().failures()[0].toStdString();
}

TEST_F(ScreenCaptureTest, AMathsScanOrNoOcrApplicationHandsNothingOn)
{
    OcravoMod::state().isMaths = true;
    OcravoMod::state().scanningAvailable = true;
    drag(frmScreenCapture::shared(), { 10, 10 }, { 60, 40 });
    EXPECT_TRUE(OcravoMod::screenCaptureFile().Exists());
    EXPECT_EQ(OcravoMod::state().ssrRect.Width, 50);
    EXPECT_TRUE(noRequest());
    EXPECT_FALSE(OcravoMod::state().waitingForOcravo);

    fresh();
    OcravoMod::state().scanningAvailable = false;
    drag(frmScreenCapture::shared(), { 10, 10 }, { 60, 40 });
    EXPECT_EQ(observer().scanType, OcravoMod::ScanTypes::Screen);
    EXPECT_EQ(observer().inputFilePath, OcravoMod::screenCaptureFile().NativePath());
    EXPECT_FALSE(OcravoMod::state().waitingForOcravo);
    EXPECT_FALSE(ocravoStarted());
}

TEST_F(ScreenCaptureTest, AScreenScanShowsTheCaptureWindow)
{
    ASSERT_EQ(frmScreenCapture::existing(), nullptr);
    OcravoMod::state().scanningAvailable = true;
    OcravoMod::ScanFromScreen(false);
    frmScreenCapture *shown = frmScreenCapture::existing();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->Visible());
    EXPECT_FALSE(OcravoMod::state().isMaths);
    // The permission probe leaves no picture behind.
    EXPECT_FALSE(OcravoMod::scanFolder().Child(QStringLiteral("OCV_Temp.png")).Exists());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(shown->widget(), &escape);
    EXPECT_EQ(frmScreenCapture::existing(), nullptr);
}

}  // namespace
