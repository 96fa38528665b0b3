// The library builders when the script host cannot compile: the failure is logged as such,
// whatever entries the host's error record has.
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/LaunchFacet.h"
#include "platform/macos/AppleScript.h"
#include "support/Fixture.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Compiles nothing and fills the error record with the entries it is given.
class FailingHost : public macos::ScriptHost
{
public:
    // An unset value leaves its key out of the record altogether, which is a different case from
    // an empty text.
    std::optional<QString> message;
    std::optional<QString> range;

    // Ignores the source and returns null, the sign of a failed compile, after writing just those
    // entries that are set. The record can therefore hold both, one or neither.
    std::unique_ptr<macos::CompiledScript> compile(const QString &, fw::Dictionary &info) override
    {
        if (message)
            info.setValue(QLatin1String(macos::NSAppleScriptErrorMessage), *message);
        if (range)
            info.setValue(QLatin1String(macos::NSAppleScriptErrorRange), *range);
        return nullptr;
    }
};

// One App serves every build of the test, while the script host is swapped between builds.
class LibraryBuildTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        app = std::make_unique<App>();
        app->Start();
        app->StageCode = 0;  // a development build logs every line
        frmMain &w = app->mainWindow();
        // The launch timer is off and loading is cleared so that the start-up does not run in the
        // middle of the test.
        facets::launch(w).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        facets::launch(w).loading = false;
        // Set by hand so that the result does not depend on what the machine running the test has
        // installed.
        facets::installedSoftware(w).wordExists = facets::installedSoftware(w).pagesExists = true;
    }
    void TearDown() override
    {
        // The application goes first, while the script host and the global state it worked with
        // are still in place.
        app.reset();
        macos::setScriptHost(nullptr);
        GlobalMod::resetState();
        LectavoTest::TearDown();
    }

    std::unique_ptr<App> app;
};

TEST_F(LibraryBuildTest, AFailedCompileIsLoggedWithWhatTheRecordHolds)
{
    // Ties a library's log tag to the call that builds it and the flag that tells it was built, so
    // that the same cases run against each library.
    struct Builder
    {
        const char *tag;
        std::function<void(frmMain &)> build;
        std::function<bool(frmMain &)> initialised;
    };
    const std::vector<Builder> builders {
        { "frmMain.InitWordAppleScript",
            [](frmMain &w) {
                facets::wordBridge(w).InitWordAppleScript();
            },
            [](frmMain &w) {
                return facets::wordBridge(w).initialisedWordScript;
            } },
        { "frmMain.InitPagesAppleScript",
            [](frmMain &w) {
                facets::pagesPowerPointBridge(w).InitPagesAppleScript();
            },
            [](frmMain &w) {
                return facets::pagesPowerPointBridge(w).initialisedPagesScript;
            } },
        { "frmMain.InitPointPointAppleScript",
            [](frmMain &w) {
                facets::pagesPowerPointBridge(w).InitPointPointAppleScript();
            },
            [](frmMain &w) {
                return facets::pagesPowerPointBridge(w).initialisedPowerPointScript;
            } },
    };
    struct Case
    {
        const char *what;
        bool installed;
        std::optional<QString> message;
        std::optional<QString> range;
        // The builder puts " range: " between message and range even when either is missing. With
        // no message and range "{12, 0}" the line reads "NOT OK", two spaces, then "range: {12,
        // 0}".
        QString logged;  // after "compiled NOT OK "
    };
    const std::vector<Case> cases {
        { "no host installed", false, {}, {},
            "No script host is available to compile scripts range: " },
        { "no range", true, QStringLiteral("Expected end of line"), {},
            "Expected end of line range: " },
        { "no message", true, {}, QStringLiteral("{12, 0}"), " range: {12, 0}" },
        { "neither", true, {}, {}, " range: " },
        { "both", true, QStringLiteral("Expected end of line"), QStringLiteral("{3, 0}"),
            "Expected end of line range: {3, 0}" },
    };
    // Three builders by five cases make 15 builds on the same App. Each must really try again
    // after the failure before it: a builder that returned early would log nothing and fail the
    // search below.
    for (const Builder &b : builders) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(b.tag) + ", " + c.what);
            if (c.installed) {
                auto host = std::make_unique<FailingHost>();
                // Filled in before the move below, which hands the host over.
                host->message = c.message;
                host->range = c.range;
                macos::setScriptHost(std::move(host));
            } else {
                // Takes away the host of an earlier case, so the message has to come from the
                // program itself.
                macos::setScriptHost(nullptr);
            }
            // Leaves only the lines of this build to search.
            log().clear();
            frmMain &w = app->mainWindow();
            b.build(w);
            const QString line = QLatin1String(b.tag) + " Applescript compiled NOT OK " + c.logged;
            const QStringList lines = log().lines();
            // Text may stand before the tag, but nothing may follow the range.
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&line](const QString &l) {
                return l.endsWith(line);
            })) << lines.join('\n').toStdString();
            // A failed compile is an ordinary log line and must not count among the log's
            // failures.
            EXPECT_TRUE(log().failures().isEmpty()) << lines.join('\n').toStdString();
            // The flag stays false, so a failed library is not taken for a built one.
            EXPECT_FALSE(b.initialised(w));
        }
    }
}

}  // namespace
