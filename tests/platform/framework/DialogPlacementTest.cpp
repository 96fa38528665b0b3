// What the program opens while its floating toolbar shows (message boxes, the open and save
// dialogs, dialog windows) opens in view: transient for the toolbar, above it in the window
// manager's stacking, its whole frame inside the screen's free area and clear of the toolbar,
// which stands at the top of the screen as the program's does. A box stays above the toolbar when
// the window it stood above goes while it shows, and takes the toolbar when that shows after it.
// Read from the X server and openbox (WM_TRANSIENT_FOR, _NET_CLIENT_LIST_STACKING, the frames)
// on a private display, by this test program started again on that display.
#include "platform/framework/DialogPlacement.h"

#include "XDesktop.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/OpenFileDialog.h"
#include "platform/framework/SaveFileDialog.h"
#include "support/Fixture.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {

using xdesktop::Desktop;
using xdesktop::waitFor;
using xdesktop::XClient;

int stackIndex(XClient &x, unsigned long window)
{
    const std::vector<unsigned long> stack = x.stacking();
    const auto it = std::find(stack.begin(), stack.end(), window);
    return it == stack.end() ? -1 : int(it - stack.begin());
}

QString hex(unsigned long id)
{
    return QStringLiteral("0x") + QString::number(id, 16);
}

QString text(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What keeps the modal window from standing above the toolbar: "" when nothing does.
QString notAbove(XClient &x, const QWidget &modal, const QWidget &toolbar)
{
    const unsigned long id = modal.winId();
    const unsigned long bar = toolbar.winId();
    const int at = stackIndex(x, id);
    if (at < 0)
        return QStringLiteral("not managed");
    if (stackIndex(x, bar) < 0)
        return QStringLiteral("the toolbar is not managed");
    if (x.transientFor(id) != bar)
        return QStringLiteral("transient for %1, not for the toolbar %2")
            .arg(hex(x.transientFor(id)), hex(bar));
    if (at < stackIndex(x, bar))
        return QStringLiteral("stacked under the toolbar");
    return {};
}

// notAbove, and whether the frame lies inside the free area and clear of the toolbar's frame.
QString notInView(XClient &x, const QWidget &modal, const QWidget &toolbar)
{
    const QString above = notAbove(x, modal, toolbar);
    if (!above.isEmpty())
        return above;
    const QRect frame = x.frameOf(modal.winId());
    const QRect bar = x.frameOf(toolbar.winId());
    const QRect area = x.workArea();
    if (frame.isEmpty() || bar.isEmpty() || area.isEmpty())
        return QStringLiteral("no frame yet");
    if (!area.contains(frame))
        return QStringLiteral("frame %1 outside the free area %2").arg(text(frame), text(area));
    if (frame.intersects(bar))
        return QStringLiteral("frame %1 over the toolbar's %2").arg(text(frame), text(bar));
    return {};
}

// Opens a modal window with open, which returns once it has closed. Once the window manager
// manages the window, runs meanwhile, then waits until problem() finds nothing (at most 5 s)
// and closes the window. What problem() found last: "" when all was well.
std::string whileModalShows(XClient &x, const std::function<void()> &open,
    const std::function<void()> &meanwhile, const std::function<QString(QWidget &)> &problem)
{
    QString found = QStringLiteral("the window never showed");
    bool managed = false;
    QElapsedTimer since;
    since.start();
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!managed) {
            managed = modal && stackIndex(x, modal->winId()) >= 0;
            if (!managed && since.elapsed() < 10000)
                return;
            if (managed) {
                meanwhile();
                since.restart();
                return;
            }
        }
        if (managed && modal) {
            found = problem(*modal);
            if (!found.isEmpty() && since.elapsed() < 5000)
                return;
        }
        poll.stop();
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else if (modal)
            modal->close();
    });
    poll.start();
    open();
    return found.toStdString();
}

// A floating toolbar as the program's stands: a strip across the top of the screen.
class Toolbar
{
public:
    Toolbar()
    {
        window.setTitle(QStringLiteral("Floating toolbar"));
        window.setDefaultLocation(fw::DesktopWindow::Locations::Default);
        window.setBounds(100, 15, 690, 81);
    }
    bool show(XClient &x)
    {
        window.Show();
        return waitFor(
            [&] {
                return stackIndex(x, window.widget()->winId()) >= 0
                    && !x.frameOf(window.widget()->winId()).isEmpty();
            },
            5000);
    }
    QWidget &widget() { return *window.widget(); }

    fw::DesktopWindow window { fw::DesktopWindow::Kinds::Floating };
};

// Runs in the program started on the private display (see the tests below).
TEST(DialogPlacementChild, DISABLED_WhatOpensOverTheToolbarOpensInViewAboveIt)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    XClient x(qgetenv("DISPLAY"));
    ASSERT_TRUE(x.ok());
    Toolbar toolbar;
    ASSERT_TRUE(toolbar.show(x));

    fw::DesktopWindow dialogWindow(fw::DesktopWindow::Kinds::ModalDialog);
    dialogWindow.setTitle(QStringLiteral("A dialog window"));
    dialogWindow.setBounds(0, 0, 420, 320);
    fw::DesktopWindow freeDialog(fw::DesktopWindow::Kinds::ModalDialog);
    freeDialog.setTitle(QStringLiteral("A dialog window of the program"));
    freeDialog.setBounds(0, 0, 420, 320);
    const struct
    {
        const char *what;
        std::function<void()> open;
    } cases[] = {
        { "message box of the program",
            [] {
                fw::MessageDialog d;
                d.Message = QStringLiteral("Error (-1004)\n\nA message over the toolbar");
                d.ShowModal();
            } },
        { "message box within the toolbar",
            [&] {
                fw::MessageDialog d;
                d.Message = QStringLiteral("A message within the toolbar");
                d.CancelButton.Visible = true;
                d.ShowModalWithin(toolbar.window);
            } },
        { "open dialog",
            [] {
                fw::OpenFileDialog d;
                d.Title = QStringLiteral("Scan from PDF/File");
                (void)d.ShowModal();
            } },
        { "save dialog",
            [] {
                fw::SaveFileDialog d;
                d.SuggestedFileName = QStringLiteral("speech.wav");
                (void)d.ShowModal();
            } },
        { "dialog window within the toolbar",
            [&] {
                dialogWindow.ShowModalWithin(toolbar.window);
            } },
        { "dialog window of the program",
            [&] {
                freeDialog.ShowModal();
            } },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(whileModalShows(
                      x, c.open, [] {},
                      [&](QWidget &modal) {
                          return notInView(x, modal, toolbar.widget());
                      }),
            "")
            << c.what;
    }
    toolbar.window.Close();
}

// A box stands above the window the program opened last, or within the window its caller
// names; that window goes while the box shows.
TEST(DialogPlacementChild, DISABLED_ABoxStaysAboveTheToolbarWhenItsWindowGoes)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    XClient x(qgetenv("DISPLAY"));
    ASSERT_TRUE(x.ok());
    Toolbar toolbar;
    ASSERT_TRUE(toolbar.show(x));

    const struct
    {
        const char *what;
        fw::DesktopWindow::Kinds kind;
        bool within;  // the box is shown within the window
        bool destroyed;  // the window is destroyed, not only closed
    } cases[] = {
        { "a progress window closes", fw::DesktopWindow::Kinds::Floating, false, false },
        { "a progress window is destroyed", fw::DesktopWindow::Kinds::Floating, false, true },
        { "the document window it opened within closes", fw::DesktopWindow::Kinds::Document, true,
            false },
    };
    for (const auto &c : cases) {
        auto other = std::make_unique<fw::DesktopWindow>(c.kind);
        other->setTitle(QString::fromUtf8(c.what));
        other->setDefaultLocation(fw::DesktopWindow::Locations::Default);
        other->setBounds(300, 300, 400, 200);
        other->Show();
        ASSERT_TRUE(waitFor(
            [&] {
                return stackIndex(x, other->widget()->winId()) >= 0;
            },
            5000))
            << c.what;
        fw::MessageDialog box;
        box.Message = QStringLiteral("Error (-1004)\n\nConnection refused");
        EXPECT_EQ(whileModalShows(
                      x,
                      [&] {
                          if (c.within)
                              box.ShowModalWithin(*other);
                          else
                              box.ShowModal();
                      },
                      [&] {
                          if (c.destroyed)
                              other.reset();
                          else
                              other->Close();
                      },
                      [&](QWidget &modal) {
                          return notAbove(x, modal, toolbar.widget());
                      }),
            "")
            << c.what;
        other.reset();
    }
    toolbar.window.Close();
}

// A box that opened while no floating window showed (the toolbar docked in the tray, or not
// shown yet) takes the toolbar when it shows.
TEST(DialogPlacementChild, DISABLED_ABoxOpenedBeforeTheToolbarShowsStandsAboveIt)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    XClient x(qgetenv("DISPLAY"));
    ASSERT_TRUE(x.ok());
    Toolbar toolbar;
    fw::MessageDialog box;
    box.Message = QStringLiteral("A message before the toolbar");
    EXPECT_EQ(whileModalShows(
                  x,
                  [&] {
                      box.ShowModal();
                  },
                  [&] {
                      toolbar.window.Show();
                  },
                  [&](QWidget &modal) {
                      return notAbove(x, modal, toolbar.widget());
                  }),
        "");
    toolbar.window.Close();
}

using DialogPlacementTest = testsupport::LectavoTest;

TEST_F(DialogPlacementTest, DialogsOpenInViewAboveTheFloatingToolbarAndStayAboveIt)
{
    Desktop desktop;
    const QString problem = desktop.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    xdesktop::runChildCases(desktop, QStringLiteral("DialogPlacementChild.*"), 3);
}

// Offscreen: the placing itself, against floating windows that show: a toolbar strip at the top
// and a larger floating window below it.
TEST_F(DialogPlacementTest, APlaceIsKeptWhenClearElseTheDialogMovesBesideTheFloatingWindows)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    fw::DesktopWindow bar(fw::DesktopWindow::Kinds::Floating);
    bar.setDefaultLocation(fw::DesktopWindow::Locations::Default);
    bar.setBounds(area.left() + 100, area.top() + 15, 600, 80);
    bar.Show();
    fw::DesktopWindow pane(fw::DesktopWindow::Kinds::Floating);
    pane.setDefaultLocation(fw::DesktopWindow::Locations::Default);
    pane.setBounds(area.left() + 100, area.top() + 200, 400, 300);
    pane.Show();
    const QRect barFrame = bar.widget()->frameGeometry();
    const QRect paneFrame = pane.widget()->frameGeometry();
    ASSERT_TRUE(area.contains(barFrame) && area.contains(paneFrame));
    // A dialog that stands above the pane, as one shown within it does.
    QWidget dialog;
    dialog.winId();
    dialog.windowHandle()->setTransientParent(pane.widget()->windowHandle());
    const QRect overPane(paneFrame.center() - QPoint(100, 50), QSize(200, 100));
    const struct
    {
        const char *what;
        QRect frame;
        const QWidget *self;
        bool kept;
    } cases[] = {
        { "clear of both, inside", QRect(area.right() - 60, area.bottom() - 60, 50, 50), nullptr,
            true },
        { "over the bar", QRect(barFrame.left(), barFrame.top(), 200, 150), nullptr, false },
        { "over the bar, standing above the pane", QRect(barFrame.left(), barFrame.top(), 200, 150),
            &dialog, false },
        { "partly off the screen", QRect(area.right() - 100, area.bottom() - 100, 200, 150),
            nullptr, false },
        { "over the pane it stands above", overPane, &dialog, true },
        { "over a pane it does not stand above", overPane, nullptr, false },
        { "taller than the screen's free area below the bar", QRect(0, 0, 150, area.height()),
            nullptr, false },
    };
    for (const auto &c : cases) {
        const QRect placed = fw::detail::frameClearOfFloatingWindows(c.frame, c.self);
        EXPECT_EQ(placed.size(), c.frame.size()) << c.what;
        if (c.kept) {
            EXPECT_EQ(placed, c.frame) << c.what;
            continue;
        }
        EXPECT_NE(placed, c.frame) << c.what;
        if (c.frame.height() < area.height() - barFrame.bottom()) {
            EXPECT_TRUE(area.contains(placed)) << c.what;
            EXPECT_FALSE(placed.intersects(barFrame)) << c.what;
            EXPECT_FALSE(placed.intersects(paneFrame)) << c.what;
        } else {
            // Too tall for any room beside them: inside the area, from its top.
            EXPECT_EQ(placed.top(), area.top()) << c.what;
            EXPECT_TRUE(area.contains(placed)) << c.what;
        }
    }
    pane.Close();
    bar.Close();
}

}  // namespace
