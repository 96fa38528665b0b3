// The Extras quit list at shutdown: which application each entry names (a bundle, a desktop
// entry's program, an application's own installed folder), the entries refused (system folders,
// folders that hold them, launchers, anything that is no application), and the real shutdown
// ending exactly the processes of the applications named.
#include "core/QuitList.h"

#include "ProcessTestSupport.h"
#include "ShellTestSupport.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/macos/ProcessMBS.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Kind = quitlist::Application::Kind;

// Creates the folders above the file as needed and reports a short write as failure. The file is
// closed before its mode is changed, so its content is written out by then.
bool writeText(const QString &file, const QByteArray &text, bool executable = false)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        return false;
    f.close();
    return !executable || ::chmod(QFile::encodeName(file).constData(), 0755) == 0;
}

// The result is empty for a path that does not exist, so the file or folder must be made first.
QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// The second group has an Exec of its own, so a reader that ignores group headings would end up
// with /bin/false. exec goes in unchanged: quoting and escapes are up to the caller.
QByteArray desktopEntry(const QByteArray &exec, const QByteArray &type = "Application")
{
    return "[Desktop Entry]\nName=Tool\nType=" + type + "\nExec=" + exec
        + "\n\n[Desktop Action New]\nExec=/bin/false\n";
}

class QuitListTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        // PATH belongs to the whole test program and several tests replace it, so the old value is
        // kept here and put back in TearDown.
        savedPath_ = qgetenv("PATH");
        apps = path(QStringLiteral("tmp/apps"));
        ASSERT_TRUE(QDir().mkpath(apps));
        // The folder must exist before its links can be followed. The tests compare results with
        // paths below apps, and those come back with links followed.
        apps = canonical(apps);
    }
    void TearDown() override
    {
        qputenv("PATH", savedPath_);
        LectavoTest::TearDown();
    }
    // An executable file at relative in the applications folder; its path with links followed.
    QString tool(const QString &relative,
        const QByteArray &text = "\x7f"
                                 "ELF")
    {
        // The default text is the four bytes that open an ELF file, enough for it to pass as a
        // compiled program. It is written as two literals because the E would otherwise be read as
        // a further digit of the hex escape.
        const QString file = apps + QLatin1Char('/') + relative;
        EXPECT_TRUE(writeText(file, text, true));
        return canonical(file);
    }

    QString apps;

private:
    QByteArray savedPath_;
};

TEST_F(QuitListTest, SystemFoldersAndFoldersThatHoldThemNameNoApplication)
{
    // The user's own program folders hold programs too, and PATH names more.
    const QString home = QDir::homePath();
    // Each of these folders now exists and holds an executable, so it would look like an
    // application's own folder if its place were not considered.
    ASSERT_TRUE(writeText(home + QStringLiteral("/.local/bin/helper"), "x", true));
    ASSERT_TRUE(writeText(home + QStringLiteral("/bin/helper"), "x", true));
    ASSERT_TRUE(writeText(home + QStringLiteral("/.local/share/helper"), "x", true));
    const QString onPath = tool(QStringLiteral("onpath/bin/lectavo-on-path"));
    // The folder onpath/bin counts as a system folder only because PATH names it; nothing in its
    // own path says so.
    qputenv("PATH", QFile::encodeName(QFileInfo(onPath).absolutePath()) + ":/usr/bin:/bin");
    ASSERT_TRUE(QDir().mkpath(apps + QStringLiteral("/onpath/bin/sub")));
    ASSERT_TRUE(writeText(apps + QStringLiteral("/onpath/bin/sub/x"), "x", true));

    struct Case
    {
        QString entry;
        QString why;  // part of the refusal, when the entry exists here
    };
    // There are three reasons for refusal. A folder may be a system folder or lie inside one, as
    // /usr/lib/x86_64-linux-gnu lies in /usr/lib; it may hold one, as home holds .local/bin; or it
    // may be a place where many applications are installed, such as /opt.
    const Case cases[] = {
        { QStringLiteral("/usr/bin"), QStringLiteral("is a system folder") },
        { QStringLiteral("/bin"), QStringLiteral("is a system folder") },
        { QStringLiteral("/sbin"), QStringLiteral("is a system folder") },
        { QStringLiteral("/usr/lib"), QStringLiteral("is a system folder") },
        { QStringLiteral("/usr/lib/x86_64-linux-gnu"), QStringLiteral("is a system folder") },
        { QStringLiteral("/usr/libexec"), QStringLiteral("is a system folder") },
        { QStringLiteral("/usr/local/bin"), QStringLiteral("is a system folder") },
        { QStringLiteral("/snap/bin"), QStringLiteral("is a system folder") },
        { QStringLiteral("/etc"), QStringLiteral("is a system folder") },
        { QStringLiteral("/usr"), QStringLiteral("holds system folders") },
        { QStringLiteral("/usr/local"), QStringLiteral("holds system folders") },
        { QStringLiteral("/"), QStringLiteral("holds system folders") },
        { QStringLiteral("/opt"), QStringLiteral("where applications are installed") },
        { QStringLiteral("/usr/share"), QStringLiteral("where applications are installed") },
        { home + QStringLiteral("/.local/share"),
            QStringLiteral("where applications are installed") },
        { home, QStringLiteral("holds system folders") },
        { QFileInfo(home).absolutePath(), QStringLiteral("holds system folders") },
        { home + QStringLiteral("/.local/bin"), QStringLiteral("is a system folder") },
        { home + QStringLiteral("/.local"), QStringLiteral("holds system folders") },
        { home + QStringLiteral("/bin"), QStringLiteral("is a system folder") },
        { apps + QStringLiteral("/onpath/bin"), QStringLiteral("is a system folder") },
        { apps + QStringLiteral("/onpath/bin/sub"), QStringLiteral("is a system folder") },
        { apps + QStringLiteral("/onpath"), QStringLiteral("holds system folders") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        const quitlist::Application app = quitlist::applicationOf(c.entry);
        EXPECT_EQ(app.kind, Kind::None);
        EXPECT_FALSE(app.owns(QStringLiteral("/usr/bin/sleep")));
        // Not every machine has folders like /snap/bin. A missing one still has to name no
        // application, but its refusal may be worded differently.
        if (QFileInfo::exists(c.entry)) {
            EXPECT_TRUE(app.refusal.contains(c.why)) << app.refusal.toStdString();
        }
    }
}

TEST_F(QuitListTest, ALinkIsJudgedByWhatItLeadsTo)
{
    const QString link = apps + QStringLiteral("/Tools.app");
    // The .app ending would make this look like a bundle; the folder behind the link decides
    // instead.
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin"), link));
    const quitlist::Application app = quitlist::applicationOf(link);
    EXPECT_EQ(app.kind, Kind::None);
    EXPECT_TRUE(app.refusal.contains(QStringLiteral("is a system folder")))
        << app.refusal.toStdString();

    const QString program = tool(QStringLiteral("Real/real"));
    ASSERT_TRUE(QFile::link(apps + QStringLiteral("/Real"), apps + QStringLiteral("/Alias")));
    const quitlist::Application real = quitlist::applicationOf(apps + QStringLiteral("/Alias"));
    EXPECT_EQ(real.kind, Kind::InstalledFolder);
    // The path is that of the target, not of the link. The system reports executables with their
    // links followed, so a path through Alias would match no process.
    EXPECT_EQ(real.path, apps + QStringLiteral("/Real"));
    EXPECT_TRUE(real.owns(program));
}

TEST_F(QuitListTest, BundlesAndInstalledFoldersOwnWhatLiesInThem)
{
    const QString bundle = apps + QStringLiteral("/Mirrik USB.app");
    const QString inBundle = tool(QStringLiteral("Mirrik USB.app/Contents/MacOS/Mirrik USB"));
    const QString helper = tool(QStringLiteral("Mirrik USB.app/Contents/Helpers/indexer"));
    const QString top = tool(QStringLiteral("Viewer/viewer"));
    const QString inBin = tool(QStringLiteral("Editor/bin/editor"));
    const QString library = tool(QStringLiteral("Editor/lib/editor-helper"));
    // A folder with only an empty subfolder inside: without a program it is no application.
    ASSERT_TRUE(QDir().mkpath(apps + QStringLiteral("/Empty/share")));

    struct Case
    {
        QString entry;
        Kind kind;
        QString path;
        QStringList owned;
        QStringList notOwned;
    };
    // Ownership ends at a folder boundary: "Mirrik USB.app2/x" begins with the same letters but
    // lies elsewhere, and the bundle's own path is not inside itself. Letter case counts, and the
    // slash at the end of "Editor/" is dropped. The program in Editor/bin makes Editor an
    // application, which then owns the helper in lib as well. A bare name such as "Viewer" is not
    // looked up anywhere.
    const Case cases[] = {
        { bundle, Kind::Bundle, bundle, { inBundle, helper },
            { bundle, apps + QStringLiteral("/Mirrik USB.app2/x"),
                apps + QStringLiteral("/mirrik usb.app/Contents/MacOS/Mirrik USB"), top } },
        { apps + QStringLiteral("/Viewer"), Kind::InstalledFolder, apps + QStringLiteral("/Viewer"),
            { top }, { apps + QStringLiteral("/Viewer2/viewer"), inBin } },
        { apps + QStringLiteral("/Editor/"), Kind::InstalledFolder,
            apps + QStringLiteral("/Editor"), { inBin, library }, { top } },
        { apps + QStringLiteral("/Empty"), Kind::None, QString(), {}, { top } },
        // A program file names the processes that run it, as a desktop entry's program does.
        { apps + QStringLiteral("/Viewer/viewer"), Kind::Program, top, { top },
            { inBin, apps + QStringLiteral("/Viewer/viewer2") } },
        { apps + QStringLiteral("/Missing.app"), Kind::None, QString(), {}, { top } },
        { QStringLiteral("https://www.example.com/"), Kind::None, QString(), {}, { top } },
        { QStringLiteral("Viewer"), Kind::None, QString(), {}, { top } },
        { QString(), Kind::None, QString(), {}, { top } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        const quitlist::Application app = quitlist::applicationOf(c.entry);
        EXPECT_EQ(app.kind, c.kind) << app.refusal.toStdString();
        EXPECT_EQ(app.path, c.path);
        // A refusal is given exactly when no application is named, so a caller can rely on a text
        // being there to log.
        EXPECT_EQ(app.refusal.isEmpty(), c.kind != Kind::None);
        for (const QString &exe : c.owned)
            EXPECT_TRUE(app.owns(exe)) << exe.toStdString();
        for (const QString &exe : c.notOwned)
            EXPECT_FALSE(app.owns(exe)) << exe.toStdString();
    }
}

TEST_F(QuitListTest, AProgramFileThatRunsOtherProgramsNamesNoApplication)
{
    // A running script shows the shell as its executable, so accepting it would put the processes
    // of unrelated scripts at stake.
    const QString script = tool(QStringLiteral("Script/run"), "#!/bin/sh\nexec sleep 60\n");
    const QString shell = apps + QStringLiteral("/shell");
    ASSERT_TRUE(QFile::link(QStringLiteral("/bin/sh"), shell));
    // This file has the same content as the tools accepted elsewhere, so its name alone marks it
    // as an interpreter.
    const QString python = tool(QStringLiteral("Runtime/python3.11"));
    const QString data = apps + QStringLiteral("/notes.txt");
    ASSERT_TRUE(writeText(data, "not a program"));
    for (const QString &entry : { script, shell, python, data }) {
        SCOPED_TRACE(entry.toStdString());
        const quitlist::Application app = quitlist::applicationOf(entry);
        EXPECT_EQ(app.kind, Kind::None);
        EXPECT_FALSE(app.refusal.isEmpty());
        // The shell is the executable that both the script and the link would lead to, so it is
        // the one that must not be owned.
        EXPECT_FALSE(app.owns(canonical(QStringLiteral("/bin/sh"))));
    }
}

TEST_F(QuitListTest, ADesktopEntryNamesTheProgramItsCommandStarts)
{
    const QString viewer = tool(QStringLiteral("Viewer/lectavo-viewer"));
    const QString spaced = tool(QStringLiteral("My Tools/tool \"one\""));
    const QString byName = tool(QStringLiteral("path/lectavo-by-name"));
    const QString script = tool(QStringLiteral("Script/run"), "#!/bin/sh\nexec sleep 60\n");
    ASSERT_TRUE(QFile::link(viewer, apps + QStringLiteral("/viewer-link")));
    // PATH holds the folder of lectavo-by-name but not that of lectavo-viewer, so a bare name is
    // found for the first and not for the second.
    qputenv("PATH", QFile::encodeName(apps + QStringLiteral("/path")) + ":/usr/bin:/bin");
    const QByteArray v = viewer.toUtf8();

    struct Case
    {
        QByteArray text;
        QString program;  // "" when the entry names no application
    };
    // In the second quoted command each quote of the path is written as two backslashes and a
    // quote: reading the value leaves one backslash, and undoing the quoting leaves the plain
    // quote. After env, assignments are skipped to reach the program, but an option such as -i, or
    // no program at all, names nothing. An Exec counts only in the Desktop Entry group, even when
    // another group comes first.
    const Case cases[] = {
        { desktopEntry(v + " %U"), viewer },
        { desktopEntry(v), viewer },
        { desktopEntry("\"" + spaced.toUtf8().replace("\"", "\\\\\"") + "\" --new-window %f"),
            spaced },
        { desktopEntry("lectavo-by-name --open"), byName },
        { desktopEntry("env LANG=C GDK_BACKEND=x11 " + v + " %u"), viewer },
        { desktopEntry((apps + QStringLiteral("/viewer-link")).toUtf8()), viewer },
        { "# comment\n[Desktop Entry]\n Type = Application \nExec = " + v + "\n", viewer },
        // Programs that start other programs: their processes belong to many applications.
        { desktopEntry("sh -c \"" + v + "\""), QString() },
        { desktopEntry("/bin/bash " + v), QString() },
        { desktopEntry("env -i " + v), QString() },
        { desktopEntry("env LANG=C"), QString() },
        { desktopEntry("python3 /usr/share/tool/tool.py"), QString() },
        { desktopEntry("flatpak run org.example.Tool"), QString() },
        { desktopEntry(script.toUtf8()), QString() },
        // Not the command of an application.
        { desktopEntry(v, "Link"), QString() },
        { "[Desktop Entry]\nType=Application\nName=No command\n", QString() },
        { "[Desktop Action New]\nExec=" + v + "\n[Desktop Entry]\nType=Application\n", QString() },
        { desktopEntry("no-such-program-lectavo"), QString() },
        { desktopEntry("lectavo-viewer"), QString() },  // not on PATH
        { desktopEntry("./lectavo-viewer"), QString() },
        { desktopEntry("\"" + v + " %U"), QString() },  // the quotes never close
        { desktopEntry(""), QString() },
        { "not a desktop entry at all", QString() },
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // A number per case gives each text its own file, so no case reads what an earlier one
        // left.
        const QString file = apps + QStringLiteral("/entries/%1.desktop").arg(++n);
        ASSERT_TRUE(writeText(file, c.text));
        const quitlist::Application app = quitlist::applicationOf(file);
        EXPECT_EQ(app.kind, c.program.isEmpty() ? Kind::None : Kind::Program)
            << app.refusal.toStdString();
        EXPECT_EQ(app.path, c.program);
        if (!c.program.isEmpty()) {
            EXPECT_TRUE(app.owns(c.program));
            // An application of this kind owns exactly one path: neither a longer name that begins
            // the same nor the folder around the program belongs to it.
            EXPECT_FALSE(app.owns(c.program + QStringLiteral("2")));
            EXPECT_FALSE(app.owns(QFileInfo(c.program).absolutePath()));
        }
        EXPECT_FALSE(app.owns(canonical(QStringLiteral("/bin/sh"))));
    }

    // Only a regular file of a desktop entry's size is read: a pipe would block the quit.
    const QString pipe = apps + QStringLiteral("/entries/pipe.desktop");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(quitlist::applicationOf(pipe).kind, Kind::None);
    // The entry itself is valid and the filling is a comment line of 2 << 20 = 2097152 bytes, so
    // only the size can be the reason for refusal.
    QByteArray huge = desktopEntry(v);
    huge += QByteArray(2 << 20, '#');
    ASSERT_TRUE(writeText(apps + QStringLiteral("/entries/huge.desktop"), huge));
    EXPECT_EQ(
        quitlist::applicationOf(apps + QStringLiteral("/entries/huge.desktop")).kind, Kind::None);
}

// The real shutdown with a quit list. The processes run as a user of the test's own, which the
// program takes for its user, so that nothing else on the machine is ever at stake.
class QuitListShutdownTest : public shelltest::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The skip returns from SetUp before programs is made, and the test body is not run.
        // TearDown still is, where resetting the empty pointer does nothing.
        if (::geteuid() != 0)
            GTEST_SKIP() << "runs the processes as a user of its own: the superuser only";
        programs = std::make_unique<processtest::DummyPrograms>(root());
    }
    void TearDown() override
    {
        // The real user is back before anything else is taken down, so the override cannot leak
        // into the next test.
        macos::setCurrentUserIDOverride(std::nullopt);
        programs.reset();
        ShellTest::TearDown();
    }
    // A user id of this run alone.
    const std::uint32_t user = 2100000000u + std::uint32_t(::getpid() % 1000000);
    std::unique_ptr<processtest::DummyPrograms> programs;
};

TEST_F(QuitListShutdownTest, OnlyTheProcessesOfTheApplicationsNamedEnd)
{
    using processtest::ended;
    const QString apps = programs->path();
    // One application for each way an entry can name it: Hazen as a bundle, Brevon as an installed
    // folder, Daskel through its desktop entry. Folivo stays off the list.
    const QString bundled = programs->program(QStringLiteral("Hazen.app/Contents/MacOS/Hazen"));
    const QString installed = programs->program(QStringLiteral("Brevon/bin/brevon"));
    const QString entryProgram = programs->program(QStringLiteral("Daskel/daskel"));
    const QString other = programs->program(QStringLiteral("Folivo/folivo"));
    const QString sleep = canonical(QStringLiteral("/usr/bin/sleep"));
    const QString shell = canonical(QStringLiteral("/bin/sh"));
    ASSERT_TRUE(writeText(
        apps + QStringLiteral("/daskel.desktop"), desktopEntry(entryProgram.toUtf8() + " %F")));
    // This entry is refused because its command starts the shell; accepting it would end the shell
    // started below.
    ASSERT_TRUE(writeText(
        apps + QStringLiteral("/shell.desktop"), desktopEntry("sh -c \"exec sleep 60\"")));

    const QStringList sixty { QStringLiteral("60") };
    const std::int64_t inBundle = programs->startAs(user, bundled, sixty, bundled);
    const std::int64_t inFolder = programs->startAs(user, installed, sixty, installed);
    // A second process of the same program: the shutdown has to end all of them, not just the
    // first it finds.
    const std::int64_t inFolderToo = programs->startAs(user, installed, sixty, installed);
    const std::int64_t ofEntry = programs->startAs(user, entryProgram, sixty, entryProgram);
    const std::int64_t notListed = programs->startAs(user, other, sixty, other);
    const std::int64_t systemSleep = programs->startAs(user, sleep, sixty, sleep);
    // The shell waits to open a pipe that no one writes, with no child of its own.
    const QString pipe = apps + QStringLiteral("/hold");
    // The umask cuts the mode given to mkfifo, so chmod sets it again; the shell runs as another
    // user and must be allowed to open the pipe.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    ::chmod(QFile::encodeName(pipe).constData(), 0666);
    // The pipe arrives as $0, and read is built into the shell, so the process that waits is the
    // shell itself and its executable stays the one expected.
    const std::int64_t systemShell = programs->startAs(
        user, shell, { QStringLiteral("-c"), QStringLiteral("read line < \"$0\""), pipe }, shell);

    start(LectavoType::Main);
    launch();
    // The program takes the test's user for its own only once it has been launched. The log is
    // then cleared, so the lines counted at the end come from the shutdown alone.
    macos::setCurrentUserIDOverride(user);
    log().clear();
    // Entries to refuse stand before and after the good ones, so a refusal must not end the walk
    // through the list.
    const QStringList quitList { QStringLiteral("/usr/bin"), QStringLiteral("/bin"),
        QStringLiteral("/usr"), QStringLiteral("/"), QStringLiteral("https://www.example.com/"),
        apps + QStringLiteral("/Hazen.app"), apps + QStringLiteral("/Brevon"),
        apps + QStringLiteral("/daskel.desktop"), apps + QStringLiteral("/shell.desktop"),
        apps + QStringLiteral("/Removed.app") };
    facets::settingsLoading(main()).extrasFilesOnQuit.assign(quitList.begin(), quitList.end());
    fw::quit(0);
    clock().pumpOnce();

    // These processes end in real time, so each is awaited before the survivors are looked at.
    for (const std::int64_t pid : { inBundle, inFolder, inFolderToo, ofEntry }) {
        EXPECT_TRUE(testsupport::pumpUntil([&] {
            return ended(pid);
        })) << pid;
    }
    // A further 50 ms, so that a signal wrongly sent to one of the other three would have shown
    // its effect.
    fw::scheduler().pumpFor(50);
    EXPECT_FALSE(ended(notListed)) << "an application not on the list";
    EXPECT_FALSE(ended(systemSleep)) << "a program of the system's programs folder";
    EXPECT_FALSE(ended(systemShell)) << "the shell a desktop entry starts";
    const QStringList refusals = log().failures().filter(QStringLiteral("frmMain.KillProcess"));
    // Five lines for the ten entries: the four system folders and the shell's desktop entry all
    // exist here and are refused. The web address and the missing Removed.app add no line.
    EXPECT_EQ(refusals.size(), 5) << refusals.join('\n').toStdString();
    for (const QString &line : refusals) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("frmMain.KillProcess Error (22): ")))
            << line.toStdString();
    }
}

}  // namespace
