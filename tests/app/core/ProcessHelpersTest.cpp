/*
 * Exercises the helpers that run scripts, that tell an administrator by the groups of the account,
 * and that find, end or raise other processes. The script tests install a recording host and
 * compare its record, the returned text and the log. The process tests run real copies of sleep
 * and read their state from /proc. An expected end is awaited by pumping, while a process that
 * must survive is checked once another has ended or a short wait has passed. Overrides for the
 * user, the groups and the front process reach beyond one call, so the order in which they are set
 * and cleared matters.
 */
#include "ProcessTestSupport.h"
#include "ServicesTestSupport.h"
#include "core/App.h"
#include "core/GlobalModScripts.h"
#include "core/frmLogging.h"
#include "platform/framework/Process.h"
#include "platform/framework/WindowInstance.h"
#include "platform/macos/RecordingScriptHost.h"
#include "platform/macos/ScriptHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using servicestest::ServicesTest;

// ---- Scripts ----

class RunApplescriptTest : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        auto host = std::make_unique<macos::RecordingScriptHost>();
        // The pointer is taken before the move, after which host is null. The installed host
        // belongs to setScriptHost from then on, so record must not be used once a test installs
        // another host.
        record = &host->record();
        macos::setScriptHost(std::move(host));
        App::Options options;
        options.stage = 0;  // notes reach the log
        app = std::make_unique<App>(options);
    }
    macos::RecordingScriptHost::Record *record = nullptr;
};

TEST_F(RunApplescriptTest, TheAnswerIsWhatTheScriptLeavesInStrtext)
{
    struct Case
    {
        QStringList lines;
        QString answer;
    };
    // Only strtext carries an answer: a returned value is ignored, the last assignment wins, and a
    // script that never sets it gives the empty text the property starts with.
    const Case cases[] = {
        { { QStringLiteral("set strtext to \"abc\"") }, QStringLiteral("abc") },
        { { QStringLiteral("tell application \"TextEdit\" to activate") }, QString() },
        { { QStringLiteral("return \"not the answer\"") }, QString() },
        { { QStringLiteral("set strtext to \"first\""), QStringLiteral("set strtext to \"last\"") },
            QStringLiteral("last") },
    };
    for (const Case &c : cases) {
        // RunApplescript takes the list by reference and adds a line to it, so each case hands
        // over a copy and keeps its own lines for the message.
        QStringList lines = c.lines;
        EXPECT_EQ(GlobalMod::RunApplescript(lines), c.answer) << c.lines.join('|').toStdString();
    }
    EXPECT_EQ(record->compiled.first(),
        QStringLiteral("property strtext : \"\"\nset strtext to \"abc\""));
    EXPECT_EQ(record->runs, 4);
    EXPECT_TRUE(log().lines().isEmpty());
}

TEST_F(RunApplescriptTest, TheCallersListGetsThePropertyLineEachCall)
{
    QStringList lines { QStringLiteral("set a to 1"), QStringLiteral("set b to 2"),
        QStringLiteral("set strtext to \"x\"") };
    GlobalMod::RunApplescript(lines);
    // Three lines become four, and the second call makes five with the property line twice at the
    // top. The script still compiles and answers, but a caller that reuses its list must expect it
    // to grow by one line per call.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.first(), QStringLiteral("property strtext : \"\""));
    EXPECT_EQ(lines.at(1), QStringLiteral("set a to 1"));
    EXPECT_EQ(GlobalMod::RunApplescript(lines), QStringLiteral("x"));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.at(0), lines.at(1));
}

TEST_F(RunApplescriptTest, AScriptThatDoesNotCompileIsANoteAndGivesNothing)
{
    QStringList lines { QStringLiteral("set strtext to \"unclosed") };
    EXPECT_EQ(GlobalMod::RunApplescript(lines), QString());
    EXPECT_EQ(record->runs, 0) << "a script that does not compile is not run";
    // A compile error that has a message is logged as that message without an error number, which
    // keeps it out of the failure lines.
    EXPECT_EQ(log().lines(),
        QStringList { QStringLiteral(
            "GlobalMod.RunApplescript Error: Expected “\"” but found end of line.") });
    EXPECT_TRUE(log().failures().isEmpty()) << "the note is no failure line";
}

TEST_F(RunApplescriptTest, ACompileFailureWithoutAMessageIsAFailure)
{
    // An optional that holds an empty text is still an error, only one without words. Such an
    // error is logged as a failure with the number 1003 instead of as a note.
    record->compileError = [](const QString &) {
        return std::optional<QString>(QString());
    };
    QStringList lines { QStringLiteral("anything") };
    EXPECT_EQ(GlobalMod::RunApplescript(lines), QString());
    const QStringList failures = log().failures();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(
        failures.first().startsWith(QStringLiteral("GlobalMod.RunApplescript Error (1003): ")));
}

TEST_F(RunApplescriptTest, WithoutAScriptHostNothingCompiles)
{
    // The recording host is replaced here, so this test reads the log and leaves record alone.
    macos::setScriptHost(nullptr);
    QStringList lines { QStringLiteral("set strtext to \"abc\"") };
    EXPECT_EQ(GlobalMod::RunApplescript(lines), QString());
    EXPECT_EQ(log().lines(),
        QStringList { QStringLiteral(
            "GlobalMod.RunApplescript Error: No script host is available to compile scripts") });
}

TEST_F(RunApplescriptTest, RanTellsWhetherTheScriptCompiledAndRanThrough)
{
    // The flag starts as the opposite of what is expected, so that a call which never sets it is
    // noticed; for the same reason it is set to true again before the last script.
    bool ran = false;
    QStringList good { QStringLiteral("set strtext to \"abc\"") };
    EXPECT_EQ(GlobalMod::RunApplescript(good, ran), QStringLiteral("abc"));
    EXPECT_TRUE(ran);
    QStringList unclosed { QStringLiteral("set strtext to \"unclosed") };
    EXPECT_EQ(GlobalMod::RunApplescript(unclosed, ran), QString());
    EXPECT_FALSE(ran);
    // The program's own host: an application that is not running fails the run.
    macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
    // This script is well formed, so it gets past compiling and fails only when run. Both kinds of
    // failure give the empty text, and ran does not tell them apart.
    QStringList absent { QStringLiteral("tell application \"Nobody Here\""),
        QStringLiteral("  set strtext to \"x\""), QStringLiteral("end tell") };
    ran = true;
    EXPECT_EQ(GlobalMod::RunApplescript(absent, ran), QString());
    EXPECT_FALSE(ran);
}

// ---- The administrator test ----

TEST(IsAdminAccount, WholeGroupNamesDecideNeverPartsOfThem)
{
    struct Case
    {
        std::uint32_t uid;
        QStringList groups;
        bool admin;
    };
    // sudo, wheel or admin makes an administrator, wherever it stands in the list. Names that
    // merely contain one of them, such as sudoers or nosudo, do not count, nor does another case
    // of letters. User id 0 is enough without any of these groups.
    const Case cases[] = {
        { 1000, { QStringLiteral("users"), QStringLiteral("sudo") }, true },
        { 1000, { QStringLiteral("wheel") }, true },
        { 1000, { QStringLiteral("admin"), QStringLiteral("audio") }, true },
        { 1000, { QStringLiteral("users"), QStringLiteral("audio") }, false },
        { 1000, { QStringLiteral("sudoers"), QStringLiteral("nosudo"), QStringLiteral("admins") },
            false },
        { 1000, { QStringLiteral("Sudo"), QStringLiteral("WHEEL") }, false },
        { 1000, {}, false },
        { 0, { QStringLiteral("root") }, true },
    };
    for (const Case &c : cases) {
        macos::setUserGroupsOverride(macos::UserGroups { c.uid, c.groups });
        EXPECT_EQ(GlobalMod::IsAdminAccount(), c.admin) << c.groups.join(',').toStdString();
    }
    // The override outlives the test, and the next one asks about the real account.
    macos::setUserGroupsOverride(std::nullopt);
}

TEST(IsAdminAccount, TheSuperuserIsAnAdministrator)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs as the superuser only";
    EXPECT_TRUE(GlobalMod::IsAdminAccount());
}

// ---- Processes ----

using processtest::ended;

class ProcessHelpersTest : public ServicesTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the programs go into a temporary folder that has to lie
        // inside root().
        ServicesTest::SetUp();
        programs = std::make_unique<processtest::DummyPrograms>(root());
    }
    void TearDown() override
    {
        // The programs go first: their destructor ends the processes still running and removes
        // their folder while the test's root is still there.
        programs.reset();
        ServicesTest::TearDown();
    }
    QString program(const QString &relative) { return programs->program(relative); }
    std::int64_t start(
        const QString &program, const QStringList &arguments, const QString &executable)
    {
        return programs->start(program, arguments, executable);
    }
    void writeInfo(const QString &bundle, const QString &identifier)
    {
        // The identifier goes into the XML as it is, so it must not contain characters such as &
        // or <.
        ASSERT_TRUE(writeFile(bundle + QStringLiteral("/Contents/Info.plist"),
            QByteArrayLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                "<key>CFBundleIdentifier</key><string>")
                + identifier.toUtf8() + QByteArrayLiteral("</string></dict></plist>\n")));
    }

    // Programs here are reachable by the user "nobody" too.
    std::unique_ptr<processtest::DummyPrograms> programs;
};

TEST_F(ProcessHelpersTest, KillByNameEndsTheProgramOfThatNameAndNoOther)
{
    const QString dummy = program(QStringLiteral("lectavo-dummy"));
    // This name begins with the whole name of the target, so a match by prefix would end it too.
    const QString other = program(QStringLiteral("lectavo-dummy-two"));
    const std::int64_t target = start(dummy, { QStringLiteral("60") }, dummy);
    const std::int64_t similar = start(other, { QStringLiteral("60") }, other);
    // Its command line names the program, but it runs the shell.
    const std::int64_t mentions = start(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"), QStringLiteral("sleep 60; echo lectavo-dummy") },
        QFileInfo(QStringLiteral("/bin/sh")).canonicalFilePath());

    GlobalMod::KillProcessUsingShell(QStringLiteral("lectavo-dummy"));
    // Waiting for the target first means the signals are out by the time the two survivors are
    // checked.
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        return ended(target);
    }));
    EXPECT_FALSE(ended(similar));
    EXPECT_FALSE(ended(mentions));
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(ProcessHelpersTest, KillByNameFindsAProgramByItsBundleOrItsPath)
{
    const QString service = program(QStringLiteral("Zezavevaz.service/Contents/MacOS/Zezavevaz"));
    const QString byPath = program(QStringLiteral("tools/lectavo-by-path"));
    const std::int64_t a = start(service, { QStringLiteral("60") }, service);
    const std::int64_t b = start(byPath, { QStringLiteral("60") }, byPath);
    // The name given is that of the bundle folder; the executable inside is called Zezavevaz,
    // without the ending.
    GlobalMod::KillProcessUsingShell(QStringLiteral("Zezavevaz.service"));
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        return ended(a);
    }));
    // A full path is compared as a whole: the same file name in another folder must not match,
    // while the exact path does.
    GlobalMod::KillProcessUsingShell(
        programs->path() + QStringLiteral("/elsewhere/lectavo-by-path"));
    EXPECT_FALSE(ended(b)) << "another path is another program";
    GlobalMod::KillProcessUsingShell(byPath);
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        return ended(b);
    }));
}

TEST_F(ProcessHelpersTest, KillByNameLeavesOtherUsersProcessesAlone)
{
    // A name of this run's own: a test program running beside this one keeps its dummies.
    const QString name
        = QStringLiteral("lectavo-shared-dummy-%1").arg(QCoreApplication::applicationPid());
    const QString dummy = program(name);
    const std::int64_t mine = start(dummy, { QStringLiteral("60") }, dummy);
    std::optional<std::int64_t> nobodys;
    // Starting a program as user 65534 needs the superuser, so for anyone else this part is left
    // out and nobodys stays empty.
    if (::geteuid() == 0) {
        nobodys = programs->startAs(65534, dummy, { QStringLiteral("60") }, dummy);
    }
    // As another user, this program's own dummy is someone else's process too.
    macos::setCurrentUserIDOverride(::getuid() + 4242);
    GlobalMod::KillProcessUsingShell(name);
    macos::setCurrentUserIDOverride(std::nullopt);
    // Survival has no event to wait for, so a wrongly sent signal gets 50 ms to show its effect.
    fw::scheduler().pumpFor(50);
    EXPECT_FALSE(ended(mine));

    // With the real user back, the same name ends the process. That shows the name did match
    // before and that only the owner kept the process alive.
    GlobalMod::KillProcessUsingShell(name);
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        return ended(mine);
    }));
    if (nobodys) {
        EXPECT_FALSE(ended(*nobodys)) << "the superuser's program ended nobody's process";
    }
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(ProcessHelpersTest, KillByNameLeavesTheUsersProcessesOnAnotherDisplayAlone)
{
    const QString name
        = QStringLiteral("lectavo-display-dummy-%1").arg(QCoreApplication::applicationPid());
    const QString dummy = program(name);
    // This program on one display; the same user's program of that name on another one
    // belongs to another session.
    setEnv("DISPLAY", QStringLiteral(":4711"));
    // Started after DISPLAY is set, so the process inherits :4711 like the program that will look
    // for it.
    const std::int64_t mine = start(dummy, { QStringLiteral("60") }, dummy);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4712.0"));
    // QProcess is used directly because programs->start offers no way to pass another environment.
    QProcess other;
    other.setProgram(dummy);
    other.setArguments({ QStringLiteral("60") });
    other.setProcessEnvironment(env);
    qint64 elsewhere = 0;
    ASSERT_TRUE(other.startDetached(&elsewhere));
    // DummyPrograms does not know this process, so the guard ends it, also when an ASSERT below
    // leaves the test early.
    const auto stop = qScopeGuard([&] {
        ::kill(pid_t(elsewhere), SIGKILL);
    });
    // Until the new program is loaded the child still shows another executable, and
    // KillProcessUsingShell could pass it over for that reason instead of for its display.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return processtest::executableOf(elsewhere) == dummy;
    }));

    GlobalMod::KillProcessUsingShell(name);
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        return ended(mine);
    }));
    EXPECT_FALSE(ended(elsewhere)) << "another session's process was ended";
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(ProcessHelpersTest, BundleIdentifiersAndBundlesOfRunningProcessesAreFound)
{
    const QString bundle = programs->path() + QStringLiteral("/Dummy Word.app");
    const QString exe = program(QStringLiteral("Dummy Word.app/Contents/MacOS/Dummy Word"));
    // An identifier of this run's own, so that another test run's dummy cannot answer.
    const QString id
        = QStringLiteral("com.example.DummyWord%1").arg(QCoreApplication::applicationPid());
    writeInfo(bundle, id);
    // The bundle lies on disk by now, yet both answers are no: what counts is a running process,
    // not an installed application.
    EXPECT_FALSE(GlobalMod::IsProcessIDRunning(id));
    EXPECT_FALSE(GlobalMod::IsAppRunning(fw::FolderItem(bundle)));

    // An ended child that no one has waited for yet: a process without an executable, which
    // must not end the walk before the bundle is reached.
    const pid_t zombie = ::fork();
    // The child leaves through _exit, so it runs none of the test program's exit handlers and does
    // not write out its buffered output a second time.
    if (zombie == 0)
        ::_exit(0);
    // Started after the child, this process normally has the higher id, so a walk by rising id
    // meets the zombie first.
    const std::int64_t pid = start(exe, { QStringLiteral("60") }, exe);
    // The identifier is found in capitals too, so case does not matter here.
    EXPECT_TRUE(GlobalMod::IsProcessIDRunning(id.toUpper()));
    EXPECT_TRUE(GlobalMod::IsAppRunning(fw::FolderItem(bundle)));
    EXPECT_FALSE(
        GlobalMod::IsAppRunning(fw::FolderItem(programs->path() + QStringLiteral("/Other.app"))));
    ::waitpid(zombie, nullptr, 0);

    ::kill(pid_t(pid), SIGKILL);
    // The process has to be gone before the last question, since the signal alone does not end it
    // at once.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return ended(pid);
    }));
    EXPECT_FALSE(GlobalMod::IsProcessIDRunning(id));
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(ProcessHelpersTest, BringingToTheFrontAsksForTheFirstProcessOfThatName)
{
    // A name of this run's own, so that another test run on the machine cannot answer.
    const QString name = QStringLiteral("Installer%1").arg(QCoreApplication::applicationPid());
    const QString dummy = program(name);
    const std::int64_t first = start(dummy, { QStringLiteral("60") }, dummy);
    const std::int64_t second = start(dummy, { QStringLiteral("61") }, dummy);
    // The lower id is taken for the first process; should the system's ids wrap between the two
    // starts, the test stops here.
    ASSERT_LT(first, second);
    std::optional<std::int64_t> front;
    std::vector<std::int64_t> activated;
    // The provider reads front by reference, so later changes to the variable take effect without
    // installing it again. Empty means that no front process is known.
    macos::setFrontProcessProvider([&] {
        return front;
    });
    macos::setFrontProcessActivator([&](std::int64_t pid) {
        activated.push_back(pid);
    });

    // The name matches in lower case as well, and only one of the two processes that carry it is
    // raised.
    GlobalMod::BringProcessWithNameToFront(name.toLower());
    EXPECT_EQ(activated, std::vector<std::int64_t> { first });

    activated.clear();
    // The front process is the second one, not the one that would be raised; it is enough that any
    // process of the name is in front.
    front = second;
    GlobalMod::BringProcessWithNameToFront(name);
    EXPECT_TRUE(activated.empty()) << "the front process has the name already";

    GlobalMod::BringProcessWithNameToFront(QStringLiteral("No Such Program"));
    EXPECT_TRUE(activated.empty());

    // Another program running under our own name is never raised in our place.
    GlobalMod::state().appTitle = name;
    // With front still set to second, nothing would be raised anyway, and the check below would
    // prove nothing.
    front.reset();
    GlobalMod::GiveOurselvesFocus();
    EXPECT_TRUE(activated.empty()) << "the program raises its own windows itself";
    EXPECT_TRUE(log().lines().isEmpty());
}

TEST_F(ProcessHelpersTest, TheVersionOfAnInstalledApplicationIsReadFromItsBundle)
{
    const QString bundle = path(QStringLiteral("Applications/Pages.app"));
    ASSERT_TRUE(QDir().mkpath(bundle + QStringLiteral("/Contents")));
    // Rewrites the whole list of the same bundle, so each version expected below also shows that
    // GetAppVersion reads the file afresh. The result tells whether the file was written.
    auto info = [&](const QByteArray &value) {
        return writeFile(bundle + QStringLiteral("/Contents/Info.plist"),
            QByteArrayLiteral("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                              "<key>CFBundleShortVersionString</key><string>")
                + value + QByteArrayLiteral("</string></dict></plist>"));
    };
    const fw::FolderItem installed(bundle);
    ASSERT_TRUE(info("10.0.7"));
    EXPECT_EQ(GlobalMod::GetAppVersion(installed), QStringLiteral("10.0.7"));
    ASSERT_TRUE(info("16.78\n"));
    EXPECT_EQ(GlobalMod::GetAppVersion(installed), QStringLiteral("16.78"));
    // A value of nothing but line ends is a version that becomes empty once they are removed,
    // whereas a value that is empty from the start counts as no version and gives 0.0.
    ASSERT_TRUE(info("\r\n"));
    EXPECT_EQ(GlobalMod::GetAppVersion(installed), QString())
        << "only line ends give the empty text";
    ASSERT_TRUE(info(""));
    EXPECT_EQ(GlobalMod::GetAppVersion(installed), QStringLiteral("0.0"));
    // No item at all and a bundle that does not exist also give 0.0, and neither is logged as a
    // failure.
    EXPECT_EQ(GlobalMod::GetAppVersion(fw::FolderItem()), QStringLiteral("0.0"));
    EXPECT_EQ(
        GlobalMod::GetAppVersion(fw::FolderItem(path(QStringLiteral("Applications/None.app")))),
        QStringLiteral("0.0"));
    EXPECT_TRUE(log().failures().isEmpty());

    // A list that cannot be parsed gives the same 0.0 but does leave a failure line, which is why
    // the log was checked for emptiness before this step.
    ASSERT_TRUE(writeFile(bundle + QStringLiteral("/Contents/Info.plist"), "not a list"));
    EXPECT_EQ(GlobalMod::GetAppVersion(installed), QStringLiteral("0.0"));
    const QStringList failures = log().failures();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().startsWith(QStringLiteral("GlobalMod.GetAppVersion Error (22): ")))
        << failures.first().toStdString();
}

}  // namespace
