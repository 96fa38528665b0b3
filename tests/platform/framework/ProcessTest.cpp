// Processes started by argument list (no shell reads the arguments), time-outs that end the
// whole process group, and the shell runner whose every argument is one quoted word.
#include "platform/framework/Process.h"

#include "platform/framework/Error.h"
#include "support/Fixture.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using ProcessTest = testsupport::LectavoTest;

// Texts that a shell would read as syntax if they were not quoted.
const QStringList kTricky = {
    QStringLiteral("two words"),
    QStringLiteral("it's"),
    QStringLiteral("\"quoted\""),
    QStringLiteral("$HOME"),
    QStringLiteral("`id`"),
    QStringLiteral("a; touch injected"),
    QStringLiteral("*"),
    QStringLiteral("back\\slash"),
    QStringLiteral("line\nbreak"),
    QStringLiteral("-n"),
    QString(),
    QString::fromUtf8("Zürich"),
};

TEST_F(ProcessTest, ArgumentsArriveUnchanged)
{
    const fw::ProcessResult r
        = fw::Process::Run("printf", QStringList { "%s\\0" } + kTricky, 10000);
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_FALSE(r.TimedOut);
    QStringList got = r.Output.split(QChar(0));
    ASSERT_EQ(got.takeLast(), "");
    EXPECT_EQ(got, kTricky);
    EXPECT_FALSE(QFile::exists("injected"));
}

TEST_F(ProcessTest, ExitCodeErrorOutputAndInput)
{
    const fw::ProcessResult failed
        = fw::Process::Run("/bin/sh", { "-c", "echo out; echo err >&2; exit 3" });
    EXPECT_EQ(failed.ExitCode, 3);
    EXPECT_EQ(failed.Output, "out\n");
    EXPECT_EQ(failed.ErrorOutput, "err\n");

    const fw::ProcessResult echoed = fw::Process::Run("cat", {}, 10000, "fed through stdin");
    EXPECT_EQ(echoed.Output, "fed through stdin");
}

TEST_F(ProcessTest, AProgramThatCannotStartRaisesIOError)
{
    try {
        fw::Process::Run("no-such-program-lectavo", {});
        FAIL() << "no error";
    } catch (const fw::IOError &e) {
        EXPECT_EQ(e.number(), ENOENT);
    }
    QFile plain(path("not-executable"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    try {
        fw::Process::Run(path("not-executable"), {});
        FAIL() << "no error";
    } catch (const fw::IOError &e) {
        EXPECT_EQ(e.number(), EACCES);
    }
}

TEST_F(ProcessTest, ATimeOutEndsTheProgramAndItsChildren)
{
    QElapsedTimer timer;
    timer.start();
    // The shell's child sleeps on; only ending the whole group returns at once.
    const fw::ProcessResult r = fw::Process::Run("/bin/sh", { "-c", "sleep 30 & wait" }, 200);
    EXPECT_TRUE(r.TimedOut);
    EXPECT_EQ(r.ExitCode, -1);
    EXPECT_LT(timer.elapsed(), 10000);
}

TEST_F(ProcessTest, ShellQuotesEveryArgument)
{
    fw::Shell shell;
    for (const QString &word : kTricky) {
        SCOPED_TRACE(word.toStdString());
        shell.Execute("printf %%s %1", { word });
        EXPECT_EQ(shell.ExitCode(), 0);
        EXPECT_EQ(shell.Result(), word);
    }
    EXPECT_FALSE(QFile::exists("injected"));

    shell.Execute("echo %2 %1 | tr a-z A-Z; exit 4", { "first", "second" });
    EXPECT_EQ(shell.ExitCode(), 4);
    EXPECT_EQ(shell.Result(), "SECOND FIRST\n");

    shell.Execute("echo oops >&2");
    EXPECT_EQ(shell.Result(), "oops\n");  // the error output is part of the result

    shell.TimeOut = 200;
    shell.Execute("sleep 30");
    EXPECT_TRUE(shell.TimedOut());
    EXPECT_EQ(shell.ExitCode(), -1);
}

TEST_F(ProcessTest, ShellTemplatesMustUseTheirArgumentsExactly)
{
    EXPECT_EQ(fw::shellCommandLine("rm -rf %1", { "/a b/c" }), "rm -rf '/a b/c'");
    EXPECT_EQ(fw::shellCommandLine("100%% %1", { "x" }), "100% x");
    EXPECT_THROW(fw::shellCommandLine("echo %2", { "one" }), fw::Error);
    EXPECT_THROW(fw::shellCommandLine("echo", { "unused" }), fw::Error);
    fw::Shell shell;
    EXPECT_THROW(shell.Execute("touch %1 %2", { path("made") }), fw::Error);
    EXPECT_FALSE(QFile::exists(path("made")));
}

TEST_F(ProcessTest, DetachedProgramsRunOn)
{
    const QString marker = path("detached-ran");
    const std::int64_t pid
        = fw::Process::StartDetached("/bin/sh", { "-c", "touch \"$0\"", marker });
    EXPECT_GT(pid, 0);
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] {
            return QFile::exists(marker);
        },
        10000));
}

}  // namespace
