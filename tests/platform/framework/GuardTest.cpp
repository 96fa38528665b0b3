/*
 * Runs routines under fw::guard and checks two things each time: the value that comes back and the
 * line that reports the failure. A routine that returns normally passes its result through; one
 * that throws gives the neutral result instead, and the exception goes no further. The line is
 * built from the tag, the error number and the message, and goes to the log unless a failure
 * reporter is set. The reporter outlives a single guard call, so the case that sets one also takes
 * it away again.
 */
#include "platform/framework/Guard.h"

#include "platform/framework/Application.h"
#include "platform/framework/Error.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using GuardTest = testsupport::LectavoTest;

struct GuardCase
{
    const char *name;
    std::function<int()> routine;  // what runs under guard("frmMain.SpeakIt", …, -1)
    int expectedResult;
    // An empty list means that nothing at all may be logged.
    QStringList expectedLines;
};

TEST_F(GuardTest, EachFailureGivesOneLineInTheProgramsFormAndTheNeutralResult)
{
    const GuardCase cases[] = {
        { "no failure",
            [] {
                return 7;
            },
            7, {} },
        { "framework error",
            []() -> int {
                throw fw::Error(43, QStringLiteral("File not found"));
            },
            -1, { QStringLiteral("frmMain.SpeakIt Error (43): File not found") } },
        { "io error keeps its number",
            []() -> int {
                throw fw::IOError(13, QStringLiteral("Permission denied"));
            },
            -1, { QStringLiteral("frmMain.SpeakIt Error (13): Permission denied") } },
        { "standard exception",
            []() -> int {
                // A standard exception carries no number, so the line shows 0 with the text of
                // what().
                throw std::out_of_range("index 5 out of range");
            },
            -1, { QStringLiteral("frmMain.SpeakIt Error (0): index 5 out of range") } },
        { "foreign throw",
            []() -> int {
                // An int has neither number nor message to read, so a fixed text stands in.
                throw 42;
            },
            -1, { QStringLiteral("frmMain.SpeakIt Error (0): unknown failure") } },
        { "non-ASCII message",
            []() -> int {
                throw fw::Error(1, QStringLiteral("Ordet \u00e4r fel"));
            },
            -1, { QStringLiteral("frmMain.SpeakIt Error (1): Ordet \u00e4r fel") } },
        { "nested guard: inner logs, outer goes on",
            [] {
                // The inner guard returns its own neutral result, 100, and the outer routine goes
                // on to 100 + 1 = 101. The outer guard sees no exception, so its -1 is not used
                // and there is one line, with the inner tag.
                const int inner = fw::guard(
                    "frmMain.SplitWords",
                    []() -> int {
                        throw fw::Error(5, QStringLiteral("bad pattern"));
                    },
                    100);
                return inner + 1;
            },
            101, { QStringLiteral("frmMain.SplitWords Error (5): bad pattern") } },
        { "quitting is not a failure",
            [] {
                // quit() returns to its caller, so the routine reaches its own result, 3.
                fw::quit();
                return 3;
            },
            3, {} },
    };
    for (const GuardCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The lines are compared as a whole list, so those of the row before must be gone.
        log().clear();
        resetFrameworkState();
        const int result = fw::guard("frmMain.SpeakIt", c.routine, -1);
        EXPECT_EQ(result, c.expectedResult);
        EXPECT_EQ(log().lines(), c.expectedLines);
    }
}

TEST_F(GuardTest, NeutralResultsDefaultToEmpty)
{
    // This always throws, so the return statements after its calls are not reached; they fit the
    // routines' declared result types.
    const auto fail = [] {
        throw std::runtime_error("x");
    };
    EXPECT_EQ(fw::guard("T.S",
                  [&]() -> QString {
                      fail();
                      return QStringLiteral("a");
                  }),
        QString());
    EXPECT_FALSE(fw::guard("T.B", [&]() -> bool {
        fail();
        return true;
    }));
    EXPECT_EQ(fw::guard("T.P",
                  [&]() -> int * {
                      fail();
                      return nullptr;
                  }),
        nullptr);
    EXPECT_EQ(log().lines().size(), 3);
}

TEST_F(GuardTest, SectionTagsAppearAsGiven)
{
    // The routine returns nothing, so no neutral result is involved.
    fw::guard("frmMain.LaunchMethod (8b)", [] {
        throw fw::Error(9, QStringLiteral("no store"));
    });
    EXPECT_EQ(log().lines(),
        QStringList { QStringLiteral("frmMain.LaunchMethod (8b) Error (9): no store") });
}

TEST_F(GuardTest, ReporterGetsTheLineAndAFailingReporterFallsBackToTheSystemLog)
{
    QStringList reported;
    fw::setFailureReporter([&](const QString &line) {
        reported.append(line);
    });
    fw::guard("App.Opening", [] {
        throw fw::Error(2, QStringLiteral("a"));
    });
    EXPECT_EQ(reported, QStringList { QStringLiteral("App.Opening Error (2): a") });
    // A reporter that works takes the line in place of the log, not in addition to it.
    EXPECT_TRUE(log().lines().isEmpty());

    // The reporter's own exception must not leave guard. What gets logged is the original failure,
    // "b", and not "reporter broke".
    fw::setFailureReporter([](const QString &) {
        throw std::runtime_error("reporter broke");
    });
    fw::guard("App.Opening", [] {
        throw fw::Error(3, QStringLiteral("b"));
    });
    EXPECT_EQ(log().lines(), QStringList { QStringLiteral("App.Opening Error (3): b") });
    // An empty function removes the reporter, so that failures in later cases reach the log again.
    fw::setFailureReporter({});
}

}  // namespace
