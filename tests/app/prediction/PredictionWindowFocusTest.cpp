// The prediction window on a real window manager (Xvfb and openbox): showing it and clicking a
// row leave the keyboard focus in the application the user types into, the click reaches the
// row, and parking puts it past the edge of the screen, where the window manager lets it be.
// The cases run in this test program started again on the private display.
#include "PredictionWindowSupport.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "platform/framework/Controls.h"
#include "platform/framework/XDesktop.h"
#include "prediction/PredictionFacet.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace {

using predictionwindowtest::PredictionWindowTest;
using xdesktop::pumpFor;
using xdesktop::waitFor;

// Runs in the program started on the private display (see the test below).
TEST_F(PredictionWindowTest, DISABLED_FocusStaysInTheFrontApplication)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    xdesktop::XClient x(qgetenv("DISPLAY"));
    ASSERT_TRUE(x.ok());
    facets::prediction(main()).SetScreenProperties();
    facets::predictionSettings(main()).frmPredictLeft = 600;
    facets::predictionSettings(main()).frmPredictTop = 100;

    fw::DesktopWindow front(fw::DesktopWindow::Kinds::Document);
    front.setTitle(QStringLiteral("Front application"));
    front.setDefaultLocation(fw::DesktopWindow::Locations::Default);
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

    frmPrediction &w = frmPrediction::get();
    w.Show();
    clock().advance(frmPrediction::kLaunchPeriod);
    ASSERT_FALSE(w.loading);
    // Parked past the screen's right edge, and the window manager keeps it there.
    EXPECT_TRUE(waitFor(
        [&] {
            return w.widget()->frameGeometry().left() >= facets::prediction(main()).screenWidth;
        },
        3000))
        << w.widget()->frameGeometry().left();
    EXPECT_FALSE(w.widget()->isVisible()) << "a parked window stays on the screen";
    w.lblFSuggestion(0).setText(QStringLiteral("house"));
    w.ShowToUser();
    // Back at its remembered left edge, as the window manager reports it.
    ASSERT_TRUE(waitFor(
        [&] {
            return w.widget()->isVisible() && w.widget()->frameGeometry().left() == 600;
        },
        3000))
        << w.widget()->frameGeometry().left();
    pumpFor(300);
    EXPECT_EQ(QGuiApplication::focusWindow(), frontWindow) << "showing took the focus";

    log().clear();
    const QWidget *word = w.lblFSuggestion(0).widget();
    const QPoint target = word->mapToGlobal(word->rect().center());
    // The user clicks the window once it is on the screen, where the X server has it.
    const unsigned long own = w.widget()->winId();
    x.moveTo(target.x(), target.y());
    ASSERT_TRUE(waitFor(
        [&] {
            return x.windowUnderPointer() == own;
        },
        5000))
        << "the X server has window " << x.windowUnderPointer() << " at the row, not " << own;
    const auto rowPressed = [&] {
        return log().lines().contains(
            QStringLiteral("frmPrediction.rctPrediction.MouseDown in rctPrediction(0)"));
    };
    x.click(target.x(), target.y());
    ASSERT_TRUE(waitFor(rowPressed, 3000))
        << "the click did not reach the row: " << log().lines().join('\n').toStdString();
    pumpFor(400);
    EXPECT_EQ(QGuiApplication::focusWindow(), frontWindow) << "the click took the focus";
    EXPECT_TRUE(front.widget()->isActiveWindow());

    w.HideFromUser();
    EXPECT_TRUE(waitFor(
        [&] {
            return w.widget()->frameGeometry().left() >= facets::prediction(main()).screenWidth;
        },
        3000));
    EXPECT_EQ(QGuiApplication::focusWindow(), frontWindow);
}

using PredictionWindowFocusTest = testsupport::LectavoTest;

TEST_F(PredictionWindowFocusTest, ShowingOrClickingItLeavesTheFocusInTheFrontApplication)
{
    xdesktop::Desktop desktop;
    const QString problem = desktop.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    xdesktop::runChildCases(desktop,
        QStringLiteral("PredictionWindowTest.DISABLED_FocusStaysInTheFrontApplication"), 1);
}

}  // namespace
