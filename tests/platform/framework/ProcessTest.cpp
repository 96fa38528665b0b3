// Processes started by argument list (no shell reads the arguments) and time-outs that end the
// whole process group.
#include "platform/framework/Process.h"

#include "platform/framework/Error.h"
#include "support/Fixture.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// A command line handed to the system shell reads its values as shell syntax: the framework
// starts programs from argument lists only, and declares no shell runner.
namespace fw {
class Shell;
}  // namespace fw

namespace {

template <typename T>
concept Defined = requires
{
    sizeof(T);
};
static_assert(!Defined<fw::Shell>, "programs start from argument lists, never through a shell");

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

TEST_F(ProcessTest, AProgramThatKeepsAnsweringRunsPastTheLimitOfSilence)
{
    // Ten answers 0.3 s apart: three seconds in all, never two seconds silent.
    QByteArray input;
    for (int i = 0; i < 10; ++i)
        input += QByteArray::number(i) + '\n';
    const fw::ProcessResult r = fw::Process::RunWhileAnswering(
        "/bin/sh", { "-c", "while read l; do sleep 0.3; echo \"$l\"; done; exit 4" }, input, 2000);
    EXPECT_FALSE(r.TimedOut);
    EXPECT_EQ(r.ExitCode, 4);
    EXPECT_EQ(r.Output, QString::fromLatin1(input));
}

TEST_F(ProcessTest, ASilentProgramIsEndedWithItsChildrenAndKeepsWhatItSaid)
{
    QElapsedTimer timer;
    timer.start();
    const fw::ProcessResult r = fw::Process::RunWhileAnswering(
        "/bin/sh", { "-c", "echo first; sleep 30 & wait" }, {}, 300);
    EXPECT_TRUE(r.TimedOut);
    EXPECT_EQ(r.ExitCode, -1);
    EXPECT_EQ(r.Output, "first\n");
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_THROW(
        fw::Process::RunWhileAnswering("no-such-program-lectavo", {}, {}, 300), fw::IOError);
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

// A process's state is read as it is: running, stopped, ended though not yet reaped, ended.
TEST_F(ProcessTest, AStoppedOrEndedProcessIsToldApart)
{
    EXPECT_FALSE(fw::Process::Stopped(::getpid()));
    EXPECT_FALSE(fw::Process::Ended(::getpid()));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    EXPECT_FALSE(fw::Process::Stopped(child));
    ASSERT_EQ(::kill(child, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    EXPECT_TRUE(fw::Process::Stopped(child));
    EXPECT_FALSE(fw::Process::Ended(child));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    siginfo_t ended {};
    ASSERT_EQ(::waitid(P_PID, id_t(child), &ended, WEXITED | WNOWAIT), 0);
    EXPECT_FALSE(fw::Process::Stopped(child)) << "a zombie";
    EXPECT_TRUE(fw::Process::Ended(child)) << "a zombie";
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(fw::Process::Ended(child));
}

}  // namespace
