/*
 * Runs the program's start-up on a manual clock and checks when the launch sections run, what a
 * failing section leaves in the log, and how closing or quitting ends the program. SetUp starts
 * the app while time stands still, so a test can put its own sections into the launch list, or
 * quit, before the launch timer is due at 1000 ms. Advancing the clock then runs the whole launch
 * inside the call, and the results can be read right after it.
 */
#include "app/support/AppFixture.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Application.h"
#include "platform/framework/Error.h"
#include "platform/macos/NSUserDefaultsMBS.h"

#include <gtest/gtest.h>

namespace {

class LaunchTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        startApp();
    }
};

TEST_F(LaunchTest, OpeningHidesTheWindowAndTheTimerLaunchesOnceAtOneSecond)
{
    int sectionRuns = 0;
    bool loadingDuringSection = false;
    // Placed at the front so that the probe runs ahead of the app's own sections and reads the
    // loading flag in mid-launch.
    facets::launch(main()).launchSections.insert(facets::launch(main()).launchSections.begin(),
        { "frmMain.LaunchMethod (test)", [&] {
             ++sectionRuns;
             loadingDuringSection = facets::launch(main()).loading;
         } });
    EXPECT_FALSE(facets::window(main()).Visible());
    EXPECT_EQ(app->currentTarget, static_cast<LectavoType>(LECTAVO_EDITION));

    clock().advance(999);
    EXPECT_EQ(sectionRuns, 0);
    EXPECT_FALSE(facets::launch(main()).programLoaded);

    clock().advance(1);
    EXPECT_EQ(sectionRuns, 1);
    EXPECT_TRUE(loadingDuringSection);
    EXPECT_FALSE(facets::launch(main()).loading);
    EXPECT_TRUE(facets::launch(main()).programLoaded);
    EXPECT_TRUE(facets::window(main()).Visible());

    // A repeating timer would fire again within this minute and raise the count above 1.
    clock().advance(60'000);
    EXPECT_EQ(sectionRuns, 1);
    EXPECT_TRUE(log().failures().isEmpty())
        << log().failures().join(QLatin1Char('\n')).toStdString();
}

TEST_F(LaunchTest, AFailingSectionWritesExactlyOneLineAndTheLaunchGoesOn)
{
    bool laterSectionRan = false;
    auto &sections = facets::launch(main()).launchSections;
    sections.insert(sections.begin(), { "frmMain.LaunchMethod (6)", [&] {
                                           laterSectionRan = true;
                                       } });
    // Also inserted at the front, so this section runs before (6), whose flag then shows that the
    // exception did not stop the loop.
    sections.insert(sections.begin(), { "frmMain.LaunchMethod (8b)", [] {
                                           throw fw::Error(-39, QStringLiteral("store unreadable"));
                                       } });
    clock().advance(1000);
    EXPECT_EQ(log().failures(),
        QStringList { QStringLiteral("frmMain.LaunchMethod (8b) Error (-39): store unreadable") });
    EXPECT_TRUE(laterSectionRan);
    EXPECT_TRUE(facets::launch(main()).programLoaded);
}

TEST_F(LaunchTest, FinalStageLogsOnlyFailureLines)
{
    ASSERT_EQ(app->StageCode, App::StageFinal);
    clock().advance(1000);
    EXPECT_FALSE(log().lines().contains(QStringLiteral("frmMain Loaded")));

    // The stage is changed on the running app, and the same launch now logs its note.
    app->StageCode = 0;
    facets::launch(main()).LaunchMethod();
    EXPECT_TRUE(log().lines().contains(QStringLiteral("frmMain Loaded")));
}

TEST_F(LaunchTest, ClosingTheMainWindowMarksQuittingAndEndsTheProgram)
{
    clock().advance(1000);
    ASSERT_TRUE(facets::window(main()).Visible());
    facets::window(main()).Close();
    EXPECT_TRUE(app->isQuitting);
    clock().pumpOnce();
    EXPECT_EQ(loopExitCode(), 0);
}

TEST_F(LaunchTest, QuitBeforeTheLaunchClosesTheWindowAndTheLaunchNeverRuns)
{
    fw::quit();
    clock().pumpOnce();
    EXPECT_TRUE(app->isQuitting);
    EXPECT_EQ(loopExitCode(), 0);
    // Goes well past the 1000 ms at which the launch would have been due.
    clock().advance(2000);
    EXPECT_FALSE(facets::launch(main()).programLoaded)
        << "the start-up ran after the window closed";
}

}  // namespace
