// A window of the global floating kind must leave the keyboard focus with the window that
// has it, when it is shown and when it is clicked: the prediction window types into the
// application in front. Checked on a private X server with a window manager (Xvfb and
// openbox), by this test program started again on that display; the same click on an
// ordinary window does move the focus, which shows that the check can fail.
#include "XDesktop.h"
#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "support/Fixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using xdesktop::Desktop;
using xdesktop::pumpFor;
using xdesktop::waitFor;
using xdesktop::XClient;

// Waits until the window manager has framed the window, so that its place on screen is
// known to Qt.
bool waitFramed(const fw::DesktopWindow &w)
{
    const bool framed = waitFor(
        [&] {
            return w.widget()->isVisible()
                && w.widget()->frameGeometry().top() < w.widget()->geometry().top();
        },
        5000);
    pumpFor(100);
    return framed;
}

QPoint centreOnScreen(const fw::DesktopUIControl &c)
{
    return c.widget()->mapToGlobal(c.widget()->rect().center());
}

// Runs in the program started on the private display (see the test below).
TEST(NoFocusChild, DISABLED_FocusStaysWithTheOtherWindow)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    XClient x(qgetenv("DISPLAY"));
    ASSERT_TRUE(x.ok());

    fw::DesktopWindow front(fw::DesktopWindow::Kinds::Document);
    front.setTitle(QStringLiteral("Front application"));
    front.setDefaultLocation(fw::DesktopWindow::Locations::Default);  // where set, apart
    front.setBounds(60, 60, 300, 200);
    auto &field = front.AddControl<fw::DesktopTextField>(QStringLiteral("txtTyping"));
    field.setBounds(20, 20, 200, 26);
    front.Show();
    ASSERT_TRUE(waitFor(
        [&] {
            return front.widget()->isActiveWindow();
        },
        5000));
    QWindow *frontWindow = front.widget()->windowHandle();

    fw::DesktopWindow prediction(fw::DesktopWindow::Kinds::GlobalFloating);
    prediction.setTitle(QStringLiteral("Prediction"));
    prediction.setDefaultLocation(fw::DesktopWindow::Locations::Default);
    prediction.setBounds(500, 80, 220, 120);
    auto &row = prediction.AddControl<fw::DesktopButton>(QStringLiteral("btnRow"));
    row.setBounds(10, 10, 200, 60);
    row.setCaption(QStringLiteral("suggestion"));
    int rowPresses = 0;
    row.Pressed = [&] {
        ++rowPresses;
    };
    prediction.Show();
    ASSERT_TRUE(waitFramed(prediction));
    pumpFor(300);
    EXPECT_EQ(QGuiApplication::focusWindow(), frontWindow) << "showing took the focus";

    const QPoint target = centreOnScreen(row);
    x.click(target.x(), target.y());
    ASSERT_TRUE(waitFor(
        [&] {
            return rowPresses == 1;
        },
        5000))
        << "the click did not arrive";
    pumpFor(400);
    EXPECT_EQ(QGuiApplication::focusWindow(), frontWindow) << "the click took the focus";
    EXPECT_TRUE(front.widget()->isActiveWindow());

    // An ordinary floating window takes the focus on the same click.
    fw::DesktopWindow ordinary(fw::DesktopWindow::Kinds::Floating);
    ordinary.setDefaultLocation(fw::DesktopWindow::Locations::Default);
    ordinary.setBounds(500, 300, 220, 120);
    auto &other = ordinary.AddControl<fw::DesktopButton>(QStringLiteral("btnOther"));
    other.setBounds(10, 10, 200, 60);
    int otherPresses = 0;
    other.Pressed = [&] {
        ++otherPresses;
    };
    ordinary.Show();
    ASSERT_TRUE(waitFramed(ordinary));
    front.widget()->activateWindow();
    ASSERT_TRUE(waitFor(
        [&] {
            return front.widget()->isActiveWindow();
        },
        5000));
    const QPoint otherTarget = centreOnScreen(other);
    x.click(otherTarget.x(), otherTarget.y());
    ASSERT_TRUE(waitFor(
        [&] {
            return otherPresses == 1;
        },
        5000));
    EXPECT_TRUE(waitFor(
        [&] {
            return ordinary.widget()->isActiveWindow();
        },
        3000))
        << "the window manager gave no focus on a click: the check above proves nothing";
}

using NoFocusWindowTest = testsupport::LectavoTest;

TEST_F(NoFocusWindowTest, ShowingOrClickingItLeavesTheFocusWhereItWas)
{
    Desktop desktop;
    const QString problem = desktop.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();

    xdesktop::runChildCases(desktop, QStringLiteral("NoFocusChild.*"), 1);
}

}  // namespace
