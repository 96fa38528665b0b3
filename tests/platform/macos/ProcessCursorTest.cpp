/*
 * Tests a cursor that walks the system's processes and tells who the current one is, ends it,
 * compares its session with this program's, or brings it forward. The tests start real processes,
 * wait through /proc or the cursor until the kernel shows them in the wanted state, and then walk
 * the cursor onto them. The overrides and providers they set belong to the whole program, not to a
 * cursor, so the fixture resets them after each test. This program's own display variables are one
 * side of the session comparison, so they are set before the question is asked.
 */
#include "platform/macos/ProcessMBS.h"
#include "support/Fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ProcessCursorTest : public testsupport::LectavoTest
{
protected:
    void TearDown() override
    {
        // The activator of the last test captures a local vector by reference, and that vector is
        // gone once the test body ends, so nothing may activate a process before this reset.
        macos::resetProcessState();
        LectavoTest::TearDown();
    }
    // Puts cursor on pid; false when the walk does not meet it.
    static bool seek(macos::ProcessMBS &cursor, std::int64_t pid)
    {
        // On success the cursor is left standing on pid, so the caller can question it at once; on
        // failure the walk has run to its end.
        for (bool more = cursor.GetFirstProcess(); more; more = cursor.GetNextProcess()) {
            if (cursor.ProcessID() == pid)
                return true;
        }
        return false;
    }
    // A sleeping process with the variables given (and no other display), once it runs sleep.
    std::unique_ptr<QProcess> sleeper(const QStringList &variables, bool newSession = false)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removed before the given variables go in, so a display inherited from the desktop
        // running the tests cannot decide a case that names none.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Splits at the first equals sign only: "WAYLAND_DISPLAY=wayland-1" gives that name and
        // "wayland-1", and a value with a further equals sign stays whole.
        for (const QString &v : variables)
            env.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
        p->setProcessEnvironment(env);
        // setsid forks only when it leads a process group, which a child of QProcess does not by
        // default, so processId() stays the id of the sleep that replaces it.
        if (newSession)
            p->start(QStringLiteral("setsid"), { QStringLiteral("sleep"), QStringLiteral("30") });
        else
            p->start(QStringLiteral("sleep"), { QStringLiteral("30") });
        EXPECT_TRUE(p->waitForStarted(5000));
        // Its environment is the one given only once it runs the program.
        const QString sleep = QFileInfo(QStringLiteral("/bin/sleep")).canonicalFilePath();
        // The kernel gives the exe link with symbolic links resolved, so the path compared is
        // canonical too; where /bin links to /usr/bin, the plain path would not match.
        EXPECT_TRUE(testsupport::pumpUntil([&] {
            return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(p->processId()))
                == sleep;
        }));
        return p;
    }
    // False also when the walk does not meet the process, so p must still be running when this is
    // asked.
    bool inThisSession(const QProcess &p)
    {
        macos::ProcessMBS cursor;
        return seek(cursor, p.processId()) && cursor.InThisSession();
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
    // The cursor already stands on the process here, so BundleID() has to look the identifier up
    // when called rather than keep what it found on arrival.
    macos::registerBundleIdentifier(::getpid(), QStringLiteral("com.example.Tests"));
    EXPECT_EQ(cursor.BundleID(), QStringLiteral("com.example.Tests"));

    // Starting from 0 makes the first id positive, and the strict comparison below also rules out
    // meeting a process twice.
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

// The child exits at once and is not waited for, so it stays a zombie: the walk still meets its
// id, but it has no executable. Only the waitpid at the end frees the id.
TEST_F(ProcessCursorTest, AnEndedProcessHasNoExecutableAndCannotBeEnded)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    // In /proc/<pid>/stat the state letter follows the command name in parentheses, so ") Z "
    // marks a zombie.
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
    // Seeks anew on each try, since the cursor has to be on the child before its path can be asked
    // for.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return seek(cursor, child) && !cursor.Path().isNull();
    }));
    // The child belongs to the real user, whom the kernel would let signal it, so the refusal must
    // come from the cursor's own comparison with the overridden user.
    macos::setCurrentUserIDOverride(::getuid() + 4242);
    EXPECT_EQ(cursor.Terminate(), EPERM);
    macos::setCurrentUserIDOverride(std::nullopt);
    // Success here also shows that the refused call sent nothing: a child already ended but not
    // waited for would give EPERM, as in the test above.
    EXPECT_EQ(cursor.Terminate(), 0);
    int status = 0;
    // Collecting the child removes its id from the system, which is why the last call gives ESRCH
    // and not the EPERM of a zombie.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(cursor.Terminate(), ESRCH) << "it has gone";
}

TEST_F(ProcessCursorTest, AProcessIsThisSessionsWhenItNamesTheSameDisplay)
{
    // A Wayland display may be named by its socket's full path; a bare name stands for a socket in
    // this directory, so "wayland-0" and the path ending in it are the same display.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct Case
    {
        const char *ours;  // DISPLAY, WAYLAND_DISPLAY of this program
        QStringList theirs;
        bool same;
    };
    // The screen after the dot does not count, so ":271", ":271.0" and ":271.1" agree, while a
    // host name or another number makes a different display. Where Wayland is named it has to
    // agree as well: the same DISPLAY is not enough when just one side names a Wayland display or
    // the two differ.
    const Case cases[] = {
        { ":271,", { "DISPLAY=:271" }, true },
        { ":271,", { "DISPLAY=:271.0" }, true },
        { ":271.1,", { "DISPLAY=:271" }, true },
        { ":271,", { "DISPLAY=:272" }, false },
        { ":271,", { "DISPLAY=host:271" }, false },
        { ":271,", {}, false },
        { ":271,", { "DISPLAY=:271", "WAYLAND_DISPLAY=wayland-1" }, false },
        { ":1,wayland-0", { "DISPLAY=:1", "WAYLAND_DISPLAY=" + runtime + "/wayland-0" }, true },
        { ":1,wayland-0", { "DISPLAY=:1", "WAYLAND_DISPLAY=wayland-1" }, false },
        { ",wayland-0", { "WAYLAND_DISPLAY=wayland-0" }, true },
    };
    for (const Case &c : cases) {
        const QString ours = QString::fromLatin1(c.ours);
        SCOPED_TRACE(ours.toStdString() + " / " + c.theirs.join(u' ').toStdString());
        setEnv("DISPLAY", ours.section(u',', 0, 0));
        setEnv("WAYLAND_DISPLAY", ours.section(u',', 1));
        const auto p = sleeper(c.theirs);
        EXPECT_EQ(inThisSession(*p), c.same);
        p->kill();
        p->waitForFinished(5000);
    }

    // This program itself always is; a process that has ended is not.
    macos::ProcessMBS self;
    ASSERT_TRUE(seek(self, ::getpid()));
    EXPECT_TRUE(self.InThisSession());
    EXPECT_FALSE(macos::ProcessMBS().InThisSession()) << "the cursor on no process";
}

TEST_F(ProcessCursorTest, WithoutADisplayTheLoginSessionDecides)
{
    setEnv("DISPLAY", QString());
    setEnv("WAYLAND_DISPLAY", QString());
    // A process with a display of its own, and one detached into a process session of its
    // own (as helpers start): both are of this login.
    const auto withDisplay = sleeper({ QStringLiteral("DISPLAY=:5") });
    // setsid changes the process session but not the login session, which a child inherits from
    // its parent.
    const auto detached = sleeper({}, true);
    EXPECT_TRUE(inThisSession(*withDisplay));
    EXPECT_TRUE(inThisSession(*detached));
    for (QProcess *p : { withDisplay.get(), detached.get() }) {
        p->kill();
        p->waitForFinished(5000);
    }

    // A process of another login (its login user set anew, which gives it a login session of
    // its own) is another session's, where this program has a login session to compare with.
    QProcess other;
    // The shell writes its own login user and then becomes sleep through exec, so the process id
    // stays the same. If the write is refused, sleep is not run and the shell ends, which the wait
    // below takes as an answer too.
    other.start(QStringLiteral("sh"),
        { QStringLiteral("-c"),
            QStringLiteral("echo %1 > /proc/self/loginuid && exec sleep 30").arg(::getuid()) });
    ASSERT_TRUE(other.waitForStarted(5000));
    const QString sleep = QFileInfo(QStringLiteral("/bin/sleep")).canonicalFilePath();
    const bool started = testsupport::pumpUntil([&] {
        return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(other.processId())) == sleep
            || other.state() == QProcess::NotRunning;
    });
    if (!started || other.state() == QProcess::NotRunning)
        GTEST_SKIP() << "no login user can be set here (it needs the audit capability)";
    QFile ownSession(QStringLiteral("/proc/self/sessionid"));
    ASSERT_TRUE(ownSession.open(QIODevice::ReadOnly));
    // 4294967295 is -1 as an unsigned 32-bit number, the kernel's mark for no login session.
    const bool ownLogin = ownSession.readAll().trimmed() != "4294967295";
    EXPECT_EQ(inThisSession(other), !ownLogin)
        << "without a login session of its own, the program tells none apart";
    other.kill();
    other.waitForFinished(5000);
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
    // The walk goes by process id, so the first is normally another process; where this program
    // itself is first, there is no other at hand to activate.
    if (cursor.ProcessID() != ::getpid()) {
        cursor.SetFrontProcessWithOptions(0);
        // Exactly one entry: the earlier call on this program added none.
        EXPECT_EQ(activated, std::vector<std::int64_t> { cursor.ProcessID() });
    }
}

}  // namespace
