// A window hidden and shown again at once must come back: hiding withdraws it from the window
// manager, and a map request that reaches the manager while it is still letting the window go
// is lost, leaving a window the program calls visible and the user never sees. Checked on a
// private X server with a window manager (Xvfb and openbox), by this test program started
// again on that display.
#include "XDesktop.h"
#include "platform/framework/DesktopWindow.h"
#include "support/Fixture.h"

#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using xdesktop::waitFor;
using xdesktop::XClient;

bool managed(XClient &x, const fw::DesktopWindow &w)
{
    const std::vector<unsigned long> windows = x.stacking();
    return std::find(windows.begin(), windows.end(), w.widget()->winId()) != windows.end();
}

// Runs in the program started on the private display (see the test below).
TEST(WithdrawalChild, DISABLED_AWindowHiddenAndShownAtOnceIsManagedAgain)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    XClient x(qgetenv("DISPLAY"));
    ASSERT_TRUE(x.ok());
    // Both kinds the program hides and shows in quick turns: the prediction window, and a
    // window that takes the focus.
    for (const auto kind :
        { fw::DesktopWindow::Kinds::GlobalFloating, fw::DesktopWindow::Kinds::Document }) {
        // Shown and hidden at once, as the prediction window's launch does, then shown again
        // after a moment that varies from turn to turn.
        for (int turn = 0; turn < 25; ++turn) {
            fw::DesktopWindow w(kind);
            w.setDefaultLocation(fw::DesktopWindow::Locations::Default);
            w.setBounds(400, 100, 200, 120);
            w.Show();
            w.Hide();
            xdesktop::pumpFor(turn % 5 * 5);
            w.Show();
            EXPECT_TRUE(waitFor(
                [&] {
                    return managed(x, w);
                },
                3000))
                << "turn " << turn << ": shown again, but the window manager never took it";
            w.Close();
        }
    }
}

using WindowWithdrawalTest = testsupport::LectavoTest;

TEST_F(WindowWithdrawalTest, AWindowHiddenAndShownAtOnceComesBack)
{
    xdesktop::Desktop desktop;
    const QString problem = desktop.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    xdesktop::runChildCases(desktop, QStringLiteral("WithdrawalChild.*"), 1);
}

}  // namespace
