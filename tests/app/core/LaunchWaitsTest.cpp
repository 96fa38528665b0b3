// The fixed waits of the start-up, on the manual clock: the launch takes exactly the time of the
// waits it is given (the launch timer, the window title's two pauses at each of its two runs,
// the engines' settling before a voice is made current) and nothing more; the splash window's
// progress text lets pending events run without waiting once none is left.
#include "ShellTestSupport.h"
#include "core/LaunchFacet.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using shelltest::ShellTest;

class LaunchWaitsTest : public ShellTest
{ };

TEST_F(LaunchWaitsTest, TheSplashTextRunsPendingEventsAndDoesNotWaitWhenNoneAreLeft)
{
    start(LectavoType::Main);
    frmSplash &splash = frmSplash::shared();
    bool posted = false;
    bool deferred = false;
    bool later = false;
    fw::post([&] {
        posted = true;
    });
    fw::callLater(0, [&] {
        deferred = true;
    });
    fw::callLater(5, [&] {
        later = true;
    });
    const std::int64_t before = clock().now();
    splash.SetLoadingText(QStringLiteral("Loading settings"));
    EXPECT_EQ(splash.lblLoading.Text(), QStringLiteral("Loading settings..."));
    EXPECT_TRUE(posted);
    EXPECT_TRUE(deferred);
    // Nothing was left, so no time passed: a call due later is not waited for.
    EXPECT_EQ(clock().now(), before);
    EXPECT_FALSE(later);
}

TEST_F(LaunchWaitsTest, TheLaunchTakesExactlyItsFixedWaits)
{
    // The development stage logs every line, so the window title's runs can be counted.
    start(LectavoType::Main, 0);
    struct Wait
    {
        const char *what;
        std::int64_t ms;
    };
    const Wait waits[] = {
        { "the launch timer", 1000 },
        { "the window title of the settings section, before and after", 100 + 100 },
        { "the engines settling before a voice is made current", 500 },
        { "the window title of the settings pane's closing, before and after", 100 + 100 },
    };
    std::int64_t expected = 0;
    for (const Wait &w : waits)
        expected += w.ms;

    const std::int64_t before = clock().now();
    launch();
    ASSERT_TRUE(facets::launch(main()).programLoaded);
    EXPECT_EQ(clock().now() - before, expected);
    const QStringList lines = log().lines();
    const auto titles = std::count_if(lines.begin(), lines.end(), [](const QString &line) {
        return line.startsWith(QLatin1String("frmMain.SetWindowTitle "));
    });
    EXPECT_EQ(titles, 2) << lines.join('\n').toStdString();
}

}  // namespace
