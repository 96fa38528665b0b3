#include "platform/macos/ProcessMBS.h"
#include "support/Fixture.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ProcessCursorTest : public testsupport::LectavoTest
{
protected:
    void TearDown() override
    {
        macos::resetProcessState();
        LectavoTest::TearDown();
    }
    // Puts cursor on pid; false when the walk does not meet it.
    static bool seek(macos::ProcessMBS &cursor, std::int64_t pid)
    {
        for (bool more = cursor.GetFirstProcess(); more; more = cursor.GetNextProcess()) {
            if (cursor.ProcessID() == pid)
                return true;
        }
        return false;
    }
};

TEST_F(ProcessCursorTest, TheWalkMeetsThisProcessWithItsExecutableAndOwner)
{
    macos::ProcessMBS cursor;
    ASSERT_TRUE(seek(cursor, ::getpid()));
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    EXPECT_EQ(cursor.Name(), exe.fileName());
    EXPECT_EQ(cursor.Path().NativePath(), exe.canonicalFilePath());
    EXPECT_EQ(cursor.UserID(), std::int64_t(::getuid()));
    EXPECT_EQ(cursor.BundleID(), QString()) << "no bundle and nothing registered";
    macos::registerBundleIdentifier(::getpid(), QStringLiteral("com.example.Tests"));
    EXPECT_EQ(cursor.BundleID(), QStringLiteral("com.example.Tests"));

    std::int64_t previous = 0;
    int count = 0;
    for (bool more = cursor.GetFirstProcess(); more; more = cursor.GetNextProcess()) {
        EXPECT_GT(cursor.ProcessID(), previous) << "process-id order";
        previous = cursor.ProcessID();
        ++count;
    }
    EXPECT_GE(count, 1);
    EXPECT_FALSE(cursor.GetNextProcess()) << "the end stays the end";
    EXPECT_EQ(cursor.ProcessID(), 0);
}

TEST_F(ProcessCursorTest, AnEndedProcessHasNoExecutableAndCannotBeEnded)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
    }));
    macos::ProcessMBS cursor;
    ASSERT_TRUE(seek(cursor, child));
    EXPECT_TRUE(cursor.Path().isNull());
    EXPECT_EQ(cursor.Name(), QString());
    EXPECT_EQ(cursor.Terminate(), EPERM);
    ::waitpid(child, nullptr, 0);
}

TEST_F(ProcessCursorTest, AnotherUsersProcessIsNotEnded)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    macos::ProcessMBS cursor;
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return seek(cursor, child) && !cursor.Path().isNull();
    }));
    macos::setCurrentUserIDOverride(::getuid() + 4242);
    EXPECT_EQ(cursor.Terminate(), EPERM);
    macos::setCurrentUserIDOverride(std::nullopt);
    EXPECT_EQ(cursor.Terminate(), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(cursor.Terminate(), ESRCH) << "it has gone";
}

TEST_F(ProcessCursorTest, TheFrontProcessComesFromTheWindowSystem)
{
    macos::ProcessMBS cursor;
    macos::setFrontProcessProvider([] {
        return std::optional<std::int64_t>(::getpid());
    });
    ASSERT_TRUE(cursor.GetFrontProcess());
    EXPECT_EQ(cursor.ProcessID(), ::getpid());
    EXPECT_FALSE(cursor.GetNextProcess()) << "the front process is a list of one";
    macos::setFrontProcessProvider([] {
        return std::optional<std::int64_t>();
    });
    EXPECT_FALSE(cursor.GetFrontProcess());

    std::vector<std::int64_t> activated;
    macos::setFrontProcessActivator([&](std::int64_t pid) {
        activated.push_back(pid);
    });
    ASSERT_TRUE(seek(cursor, ::getpid()));
    cursor.SetFrontProcessWithOptions(0);
    EXPECT_TRUE(activated.empty()) << "the program brings its own windows forward";
    ASSERT_TRUE(cursor.GetFirstProcess());
    if (cursor.ProcessID() != ::getpid()) {
        cursor.SetFrontProcessWithOptions(0);
        EXPECT_EQ(activated, std::vector<std::int64_t> { cursor.ProcessID() });
    }
}

}  // namespace
