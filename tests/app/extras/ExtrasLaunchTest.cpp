// The Extras launcher: which entries are web sites and where they open, how a desktop entry's
// command becomes an argument list, what an application entry starts, and the two Extras menus
// rebuilt from the list on the running main window.
#include "extras/ExtrasLaunch.h"

#include "app/core/ServicesTestSupport.h"
#include "extras/ExtrasFacet.h"
#include "extras/OfficeLaunch.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/apps/office/OfficeConnection.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Menu.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

using extras::DesktopEntry;
using extras::Launch;

TEST(ExtrasEntryKinds, WebAddressesOpenOnlyAsHttpOrHttps)
{
    const std::vector<std::pair<QString, std::optional<QString>>> cases = {
        { QStringLiteral("https://example.org/a?b=1"),
            QStringLiteral("https://example.org/a?b=1") },
        { QStringLiteral("HTTP://Example.org"), QStringLiteral("HTTP://Example.org") },
        { QStringLiteral("www.example.org"), QStringLiteral("https://www.example.org") },
        { QStringLiteral("WWW.example.org/x"), QStringLiteral("https://WWW.example.org/x") },
        { QStringLiteral("httpfoo"), std::nullopt },
        { QStringLiteral("http://"), std::nullopt },
        { QStringLiteral("file:///etc/passwd"), std::nullopt },
        { QStringLiteral("javascript:alert(1)"), std::nullopt },
        { QStringLiteral("wwwhat"), QStringLiteral("https://wwwhat") },
        { QStringLiteral("http:/no-host"), std::nullopt },
    };
    for (const auto &[url, address] : cases)
        EXPECT_EQ(extras::webAddress(url), address) << url.toStdString();
    // isWebEntry sorts entries into web sites and applications by the same prefixes. The text is
    // not trimmed, so one leading space already makes an entry no web site.
    EXPECT_TRUE(extras::isWebEntry(QStringLiteral("HtTpS://x")));
    EXPECT_TRUE(extras::isWebEntry(QStringLiteral("wwwanything")));
    EXPECT_FALSE(extras::isWebEntry(QStringLiteral(" http://x")));
    EXPECT_FALSE(extras::isWebEntry(QStringLiteral("/usr/share/applications/a.desktop")));
}

TEST(ExtrasEntryKinds, OnlyInstalledApplicationsAreNamedInUsageEvents)
{
    // The name is the file name without its .desktop or .app ending; other dots stay, as in
    // "org.example.Calculator". Paths under the home or temporary folder give the plain word
    // "Application", because file names there can tell something about the user. Those paths are
    // built at run time, so the cases hold for whichever account runs the test.
    const std::vector<std::pair<QString, QString>> cases = {
        { QStringLiteral("/usr/share/applications/org.example.Calculator.desktop"),
            QStringLiteral("org.example.Calculator") },
        { QStringLiteral("/opt/Tandle/tandle"), QStringLiteral("tandle") },
        { QStringLiteral("/Applications/Tandle.app"), QStringLiteral("Tandle") },
        { QDir::homePath() + QStringLiteral("/.local/share/applications/diary-of-anna.desktop"),
            QStringLiteral("Application") },
        { QDir::homePath() + QStringLiteral("/bin/letters-to-bob"), QStringLiteral("Application") },
        { QDir::tempPath() + QStringLiteral("/x/run"), QStringLiteral("Application") },
    };
    for (const auto &[url, name] : cases)
        EXPECT_EQ(extras::applicationName(url), name) << url.toStdString();
}

struct ExecCase
{
    // The Exec value as it stands in a desktop entry, after C++ has taken away its own layer of
    // backslashes.
    const char *exec;
    // The program followed by its arguments; nullopt means the command must be refused with a
    // reason.
    std::optional<QStringList> arguments;
};

TEST(ExtrasDesktopEntry, TheCommandIsSplitAndItsFieldCodesExpanded)
{
    // These three values feed the field codes: the name replaces %c, the icon %i and the path of
    // the entry's file %k.
    DesktopEntry entry;
    entry.name = QStringLiteral("Text Editor");
    entry.icon = QStringLiteral("accessories-text-editor");
    const QString file = QStringLiteral("/usr/share/applications/editor.desktop");
    // File and address codes such as %U vanish without leaving an empty argument, while %i grows
    // into two arguments. A %c inside a word stays in that word, so "--name=Text Editor" is one
    // argument despite its space. Within quotes a backslash frees the next quote, dollar, backtick
    // or backslash, and codes are left alone, so "%f" in quotes stays literal. Nothing is handed
    // to a shell: ";", "|" and "$HOME" are ordinary text. A lone "%f" is refused, as no program
    // remains once it is dropped.
    const std::vector<ExecCase> cases = {
        { "editor", QStringList { "editor" } },
        { "editor %U", QStringList { "editor" } },
        { "editor --new-window %f", QStringList { "editor", "--new-window" } },
        { "editor %F --x", QStringList { "editor", "--x" } },
        { "editor %i", QStringList { "editor", "--icon", "accessories-text-editor" } },
        { "editor %i --y", QStringList { "editor", "--icon", "accessories-text-editor", "--y" } },
        { "editor --name=%c", QStringList { "editor", "--name=Text Editor" } },
        { "editor %k", QStringList { "editor", "/usr/share/applications/editor.desktop" } },
        { "editor 100%%", QStringList { "editor", "100%" } },
        { "\"/opt/My App/run\" --a", QStringList { "/opt/My App/run", "--a" } },
        { "sh -c \"echo \\\"$HOME\\\"; rm x\"",
            QStringList { "sh", "-c", "echo \"$HOME\"; rm x" } },
        { "run \"a \\$b \\`c\\` \\\\d\"", QStringList { "run", "a $b `c` \\d" } },
        { "run ; rm -rf ~ | cat > x",
            QStringList { "run", ";", "rm", "-rf", "~", "|", "cat", ">", "x" } },
        { "  editor   two  ", QStringList { "editor", "two" } },
        { "editor \"%f\"", QStringList { "editor", "%f" } },
        { "editor \"unclosed", std::nullopt },
        { "editor %z", std::nullopt },
        { "", std::nullopt },
        { "%f", std::nullopt },
    };
    for (const ExecCase &c : cases) {
        entry.exec = QString::fromUtf8(c.exec);
        // Declared inside the loop, so that a reason left by an earlier case cannot satisfy the
        // check for this one.
        QString refusal;
        const auto args = extras::execArguments(entry, file, refusal);
        EXPECT_EQ(args, c.arguments) << c.exec;
        if (!c.arguments) {
            EXPECT_FALSE(refusal.isEmpty()) << c.exec;
        }
    }
    // Without an icon, %i goes.
    entry.icon.clear();
    entry.exec = QStringLiteral("editor %i");
    QString refusal;
    EXPECT_EQ(extras::execArguments(entry, file, refusal), QStringList { "editor" });
}

// Gives the tests a scratch folder with a small program in it, and a recorder that notes each
// start, so that a test can compare program, arguments and working folder with what it expects.
class ExtrasLaunchTest : public servicestest::ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // The recorder is given the address of a member of this fixture, so TearDown has to take
        // it back before the fixture is destroyed; a later start would otherwise write into a
        // vector that no longer exists.
        extras::setLaunchRecorder(&launches);
        // The process id keeps test programs that run side by side out of each other's folder.
        root = QDir::temp().filePath(
            QStringLiteral("extras-%1").arg(QCoreApplication::applicationPid()));
        QDir().mkpath(root);
        // Process ids come round again, so files of an earlier run could still be here; the folder
        // is removed and made anew to start empty.
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        // The script needs its executable bit, since launchFor refuses a plain file such as the
        // notes.txt used further down.
        program = write(QStringLiteral("tool"), "#!/bin/sh\nexit 0\n", true);
    }
    void TearDown() override
    {
        // Done here and not at the end of the test that sets it, because TearDown also runs after
        // a failed ASSERT has left the test early.
        fw::setDarkModeOverride(std::nullopt);
        extras::setLaunchRecorder(nullptr);
        QDir(root).removeRecursively();
        // The base class goes last, the reverse of SetUp, so its services are still there while
        // the fixture cleans up.
        ServicesTest::TearDown();
    }
    // Puts a file into the scratch folder and returns its full path. An existing file of that name
    // is overwritten. The check inside is an EXPECT because ASSERT works only in functions that
    // return void.
    QString write(const QString &name, const QByteArray &content, bool executable = false)
    {
        const QString path = root + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closing flushes the content for whoever reads the path next, and Linux will not execute
        // a file that is still open for writing.
        f.close();
        // The execute bits are added to the permissions the file already has, so it stays readable
        // and writable.
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        return path;
    }
    // The group is given without its header. A second group with its own Exec follows each time: a
    // reader that ran on past [Desktop Entry] would come up with the program "other" and fail the
    // comparisons.
    QString desktopEntry(const QString &name, const QByteArray &group)
    {
        return write(name, "[Desktop Entry]\n" + group + "\n[Desktop Action x]\nExec=other\n");
    }

    // Filled by the recorder in the order of the starts. It only grows, so a test with several
    // cases has to clear it between them.
    std::vector<Launch> launches;
    QString root;
    QString program;
};

TEST_F(ExtrasLaunchTest, AnAddedApplicationIsNamedByItsDesktopEntryInTheInterfaceLanguage)
{
    // The language tag uses a hyphen and the key an underscore, so "en-GB" has to find
    // Name[en_GB]. "en-US" has no key of its own and must not borrow the British one; it falls
    // back to the plain Name.
    const QString calculator = desktopEntry(QStringLiteral("org.example.Calculator.desktop"),
        "Type=Application\nName=Calculator\nName[sv]=Kalkylator\nName[en_GB]=Calculator (UK)"
        "\nName[de]=\nExec="
            + program.toUtf8());
    // Without any Name the title comes from the file name, of which only the .desktop ending is
    // removed.
    const QString nameless = desktopEntry(QStringLiteral("org.example.Nameless.desktop"),
        "Type=Application\nExec=" + program.toUtf8());
    struct Case
    {
        QString file;
        const char *language;
        const char *title;
    };
    const Case cases[] = {
        { calculator, "sv", "Kalkylator" },
        { calculator, "en-GB", "Calculator (UK)" },
        { calculator, "en-US", "Calculator" },
        { calculator, "de", "Calculator" },  // an empty translation is none
        { calculator, "", "Calculator" },
        { nameless, "sv", "org.example.Nameless" },
        { program, "sv", "tool" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(extras::applicationTitle(fw::FolderItem(c.file), QString::fromLatin1(c.language)),
            QString::fromUtf8(c.title))
            << c.file.toStdString() << " " << c.language;
}

TEST_F(ExtrasLaunchTest, ADesktopEntryStartsItsProgramWithItsArgumentsNeverAShellLine)
{
    // Each part of the result has its source here: Exec gives the program and two arguments, with
    // the quoted words kept together and %U dropped, and Path gives the working folder. The names
    // and the icon must leave no trace in the launch.
    const QString entry = desktopEntry(QStringLiteral("tool.desktop"),
        "Type=Application\nName=Tool\nName[sv]=Verktyg\nExec=" + program.toUtf8()
            + " --open \"two words\" %U\nPath=/tmp\nIcon=tool");
    extras::startApplication(fw::FolderItem(entry));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches.front(),
        (Launch { program, { QStringLiteral("--open"), QStringLiteral("two words") },
            QStringLiteral("/tmp") }));
}

// Every start of the office suite makes it listen on the user's own pipe, whether the user
// starts it from its desktop entry, a starter's file or a link to one; its own arguments stay
// as they were, in their order. Other programs start as they are.
TEST_F(ExtrasLaunchTest, AStartOfTheOfficeMakesItListenOnTheUsersOwnPipe)
{
    // A value inherited from the surroundings of the test run must not decide the pipe's name; the
    // expected argument rests on user id and display alone.
    setEnv("LECTAVO_OFFICE_PIPE", QString());
    // The user's pipe of the display the program runs on.
    setEnv("DISPLAY", QStringLiteral(":3.0"));
    // Of ":3.0" only the display number 3 enters the name, not the screen after the dot. For user
    // id 1000 the argument is "--accept=pipe,name=lectavo-office-1000-3;urp;".
    const QString listen = QStringLiteral("--accept=pipe,name=lectavo-office-%1-3;urp;")
                               .arg(QString::number(::getuid()));
    ASSERT_EQ(extras::officeListenArgument(), listen);
    // write() opens files but makes no folders, so the subfolder has to exist before soffice is
    // written into it.
    QDir().mkpath(root + QStringLiteral("/program"));
    const QString starter = write(QStringLiteral("libreoffice"), "#!/bin/sh\nexit 0\n", true);
    const QString writer = write(QStringLiteral("lowriter"), "#!/bin/sh\nexit 0\n", true);
    const QString soffice = write(QStringLiteral("program/soffice"), "#!/bin/sh\nexit 0\n", true);
    const QString link = root + QStringLiteral("/office");
    // The link's own name, "office", is not that of a starter, so the program has to be recognised
    // through the link's target. The launch still names the link, as the case below expects.
    ASSERT_TRUE(QFile::link(soffice, link));
    // Begins with the starter's name without being it, which catches a comparison by prefix.
    const QString lookalike = write(QStringLiteral("soffice-helper"), "#!/bin/sh\nexit 0\n", true);
    struct Case
    {
        const char *name;
        QString entry;
        Launch launch;
    };
    // The listening argument goes after the entry's own arguments. If the very same argument is
    // there already, it is not added again and keeps its place, here before --impress. An --accept
    // for a socket does not count as listening on the user's pipe, so that entry ends up with
    // both.
    const Case cases[] = {
        { "the desktop entry of the office's text documents",
            desktopEntry(QStringLiteral("libreoffice-writer.desktop"),
                "Type=Application\nName=Writer\nExec=" + starter.toUtf8()
                    + " --writer \"two words\" %U\nPath=/tmp"),
            { starter, { QStringLiteral("--writer"), QStringLiteral("two words"), listen },
                QStringLiteral("/tmp") } },
        { "a desktop entry that listens already",
            desktopEntry(QStringLiteral("listening.desktop"),
                "Type=Application\nExec=" + starter.toUtf8() + " " + listen.toUtf8()
                    + " --impress"),
            { starter, { listen, QStringLiteral("--impress") }, {} } },
        { "a desktop entry listening elsewhere too",
            desktopEntry(QStringLiteral("elsewhere.desktop"),
                "Type=Application\nExec=" + starter.toUtf8()
                    + " --accept=socket,host=localhost,port=2002;urp;"),
            { starter, { QStringLiteral("--accept=socket,host=localhost,port=2002;urp;"), listen },
                {} } },
        { "the starter of text documents", writer, { writer, { listen }, {} } },
        { "the office's own starter", soffice, { soffice, { listen }, {} } },
        { "a link to the office's starter", link, { link, { listen }, {} } },
        { "another program", program, { program, {}, {} } },
        { "a program named like the starter", lookalike, { lookalike, {}, {} } },
        { "another program's desktop entry",
            desktopEntry(QStringLiteral("tool.desktop"),
                "Type=Application\nExec=" + program.toUtf8() + " --writer"),
            { program, { QStringLiteral("--writer") }, {} } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder appends, so without this the count of one would fail from the second case
        // on.
        launches.clear();
        extras::startApplication(fw::FolderItem(c.entry));
        // An ASSERT, because front() on an empty vector is undefined.
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches.front(), c.launch)
            << launches.front().arguments.join(u' ').toStdString();
    }

    // The office's own desktop entry, where it is installed.
    const QString installed
        = QStringLiteral("/usr/share/applications/libreoffice-startcenter.desktop");
    if (QFile::exists(installed)) {
        QString refusal;
        // Asks launchFor for the launch instead of calling startApplication, as only the program
        // and its arguments matter here.
        const auto launch = extras::launchFor(fw::FolderItem(installed), refusal);
        ASSERT_TRUE(launch) << refusal.toStdString();
        EXPECT_TRUE(extras::isOfficeProgram(launch->program)) << launch->program.toStdString();
        EXPECT_EQ(launch->arguments, QStringList { listen });
    }
}

// An office started as Extras starts it can be reached by the program over the user's own pipe.
// The entry starts it without a display and with a profile of its own, so that the test neither
// shows a window nor meets the user's settings.
TEST_F(ExtrasLaunchTest, AnOfficeStartedFromExtrasCanBeReached)
{
    // The binary is named directly, so that the process held below is the office itself: its exit
    // code reaches the loop and the signals reach the right process.
    const QString binary = QStringLiteral(LECTAVO_OFFICE_PROGRAM_DIR "/soffice.bin");
    if (!QFileInfo(binary).isExecutable())
        GTEST_SKIP() << "no office is installed (" << binary.toStdString() << ")";
    // An office that already listens would answer the connection attempts below, and the test
    // would pass without the one it starts.
    if (office::OfficeConnection::connect())
        GTEST_SKIP() << "an office of this user listens on the user's pipe already";
    // Declared before the process, so it is destroyed after it, and the profile folder is not
    // removed while the QProcess object still exists.
    const QTemporaryDir home(QDir::temp().filePath(QStringLiteral("lectavo-extras-office-XXXXXX")));
    ASSERT_TRUE(home.isValid());
    // The office expects its UserInstallation as a file URL, not as a plain path.
    const QString profile
        = QUrl::fromLocalFile(home.path() + QStringLiteral("/profile")).toString();
    const QString entry = desktopEntry(QStringLiteral("office.desktop"),
        "Type=Application\nName=Office\nExec=" + binary.toUtf8()
            + " --headless --invisible --norestore --nologo --nolockcheck -env:UserInstallation="
            + profile.toUtf8() + " %U");
    extras::startApplication(fw::FolderItem(entry));
    ASSERT_EQ(launches.size(), 1u);
    const Launch launch = launches.front();
    // Without this argument the loop below would only wait in vain, so the test stops here.
    ASSERT_TRUE(launch.arguments.contains(extras::officeListenArgument()));

    QProcess office;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    // Only the child's copy of the environment loses DISPLAY. The test process keeps its own, and
    // the pipe's name is already fixed in the recorded argument.
    env.remove(QStringLiteral("DISPLAY"));
    office.setProcessEnvironment(env);
    // Runs in the child between fork and exec, where only simple system calls are allowed. The
    // kernel then sends the office SIGTERM if the test process dies, so a crashed run does not
    // leave it behind.
    office.setChildProcessModifier([] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    office.setStandardOutputFile(QProcess::nullDevice());
    office.setStandardErrorFile(QProcess::nullDevice());
    std::unique_ptr<office::OfficeConnection> connection;
    // The first start makes the profile and asks to be started again (exit code 81).
    for (int start = 0; start < 3 && !connection; ++start) {
        office.start(launch.program, launch.arguments);
        ASSERT_TRUE(office.waitForStarted(10000));
        // Up to 600 rounds with a pause of 100 ms give each start about a minute. The loop ends
        // sooner if the office exits or answers.
        for (int i = 0; i < 600 && office.state() == QProcess::Running && !connection; ++i) {
            connection = office::OfficeConnection::connect();
            if (!connection)
                office.waitForFinished(100);
        }
        // Only an exit with code 81 leads to another start. An office still running after the
        // minute, or one that ended otherwise, ends the attempts; start() must not be called on a
        // running process. The state is looked at first because the exit code means something only
        // after the exit.
        if (!connection && (office.state() == QProcess::Running || office.exitCode() != 81))
            break;
    }
    // An EXPECT, so that a failure still goes on to the lines that end the office.
    EXPECT_TRUE(connection && connection->isConnected()) << "the office was not reached";
    connection.reset();
    office.terminate();
    // This also returns false if the office had already exited; the kill that follows then does
    // nothing.
    if (!office.waitForFinished(10000)) {
        office.kill();
        office.waitForFinished(5000);
    }
}

// What an application entry cannot start, and why.
TEST_F(ExtrasLaunchTest, EntriesThatCannotStartAreRefusedWithAReason)
{
    // Each entry has one obstacle: a type other than Application, a need for a terminal, a program
    // that is not found, a TryExec that does not exist although Exec would run, and a quote that
    // is never closed.
    const std::vector<std::pair<QString, QByteArray>> entries = {
        { QStringLiteral("link.desktop"), "Type=Link\nURL=https://example.org\nName=L" },
        { QStringLiteral("term.desktop"),
            "Type=Application\nTerminal=true\nExec=" + program.toUtf8() },
        { QStringLiteral("missing.desktop"),
            "Type=Application\nExec=no-such-program-of-lectavo-tests" },
        { QStringLiteral("tryexec.desktop"),
            "Type=Application\nTryExec=/nonexistent/x\nExec=" + program.toUtf8() },
        { QStringLiteral("quote.desktop"), "Type=Application\nExec=\"" + program.toUtf8() },
    };
    for (const auto &[name, group] : entries) {
        QString refusal;
        EXPECT_FALSE(extras::launchFor(fw::FolderItem(desktopEntry(name, group)), refusal))
            << name.toStdString();
        EXPECT_FALSE(refusal.isEmpty()) << name.toStdString();
    }
    QString refusal;
    EXPECT_FALSE(
        extras::launchFor(fw::FolderItem(write(QStringLiteral("notes.txt"), "x")), refusal));
    EXPECT_FALSE(extras::launchFor(fw::FolderItem(root + QStringLiteral("/gone")), refusal));
    // Written with write() and not desktopEntry(), so that its Exec line belongs to no group.
    EXPECT_FALSE(extras::launchFor(
        fw::FolderItem(write(QStringLiteral("plain.desktop"), "Exec=" + program.toUtf8())),
        refusal))
        << "no [Desktop Entry] group";
    // Where launchFor returns nothing and fills in the reason, startApplication throws.
    EXPECT_THROW(
        extras::startApplication(fw::FolderItem(root + QStringLiteral("/gone"))), fw::Error);
    // None of the refused entries may have got as far as the recorder.
    EXPECT_TRUE(launches.empty());

    // An executable starts as it is, without arguments.
    const auto launch = extras::launchFor(fw::FolderItem(program), refusal);
    ASSERT_TRUE(launch);
    EXPECT_EQ(*launch, (Launch { program, {}, {} }));
}

TEST_F(ExtrasLaunchTest, TheMenusAreRebuiltFromTheListWithIndexesAsTags)
{
    App::Options options;
    options.edition = LectavoType::Main;
    startApp(options);
    frmMain &w = facets::mainWindow();
    const QString tool = desktopEntry(
        QStringLiteral("tool.desktop"), "Type=Application\nName=Tool\nExec=" + program.toUtf8());
    // An entry of the list is a map with the keys url and title, wrapped in a QVariant.
    auto entry = [](const QString &url, const QString &title) {
        return QVariant(
            QVariantMap { { QStringLiteral("url"), url }, { QStringLiteral("title"), title } });
    };
    // The second entry names a file that does not exist and gets no menu item. From there on an
    // item's position and its index in the list differ by one.
    facets::settingsLoading(w).extrasFiles
        = { entry(QStringLiteral("www.example.org"), QStringLiteral("Example")),
              entry(root + QStringLiteral("/vanished.desktop"), QStringLiteral("Vanished")),
              entry(tool, QStringLiteral("My tool")) };
    // These take the indexes 3 to 11, making twelve entries in all. "Site 0" has index 3 but
    // stands at position 2 in the menus.
    for (int i = 0; i < 9; ++i)
        facets::settingsLoading(w).extrasFiles.push_back(entry(
            QStringLiteral("https://example.org/%1").arg(i), QStringLiteral("Site %1").arg(i)));
    facets::extras(w).LoadExtrasMenus();

    fw::DesktopMenuItem *menu = facets::window(w).MenuBar()->Child(QStringLiteral("mnuExtras"));
    fw::DesktopMenuItem *popup
        = facets::window(w).MenuBar()->Child(QStringLiteral("mnuPopupExtras"));
    ASSERT_TRUE(menu && popup);
    ASSERT_EQ(menu->Count(), 12) << "eleven shown entries and Edit...";
    ASSERT_EQ(popup->Count(), 12);
    EXPECT_EQ(menu->MenuAt(11).Name(), QStringLiteral("mnuEditExtras"));
    EXPECT_EQ(popup->MenuAt(11).Name(), QStringLiteral("mnuPopupExtrasEdit"));
    EXPECT_EQ(menu->MenuAt(0).Text(), QStringLiteral("Example"));
    EXPECT_EQ(menu->MenuAt(1).Text(), QStringLiteral("My tool"));
    // The tag is what leads from an item back to its entry; using the position instead would pick
    // the vanished file here.
    EXPECT_EQ(menu->MenuAt(1).Tag().toInt(), 2) << "the tool's index in the list, past the gap";
    // Shortcuts follow the position, not the tag: "My tool" gets Opt-Cmd-2, and the items at
    // positions 9 and 10 have none, as the digits end at 9. The two menus differ in that only the
    // menu bar's has shortcuts and only the pop-up has pictures, while their tags agree.
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(
            menu->MenuAt(i).Shortcut(), i < 9 ? QStringLiteral("Opt-Cmd-%1").arg(i + 1) : QString())
            << i;
        EXPECT_TRUE(menu->MenuAt(i).Icon().isNull()) << i;
        EXPECT_TRUE(popup->MenuAt(i).Shortcut().isEmpty()) << i;
        EXPECT_FALSE(popup->MenuAt(i).Icon().isNull()) << i;
        EXPECT_EQ(popup->MenuAt(i).Tag(), menu->MenuAt(i).Tag()) << i;
    }

    // Choosing the tool starts it and reports it by its file name.
    GlobalMod::state().canUseGA = true;
    setOnline(true);
    // Calls the item's handler directly, as if the user had chosen it.
    menu->MenuAt(1).MenuItemSelected();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches.front().program, program);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.back().event.name, QStringLiteral("ExtraLaunched"));
    EXPECT_EQ(events.back().event.parameters.Value(QStringLiteral("app_opened")).toString(),
        QStringLiteral("Application"))
        << "a program of the temporary folder is not named";

    // A web site opens as https in the browser.
    popup->MenuAt(0).MenuItemSelected();
    ASSERT_FALSE(openings.empty());
    EXPECT_EQ(openings.back().target, QStringLiteral("https://www.example.org"));
    // The parameter holds only the kind of entry, so the address of the site does not appear in
    // it.
    EXPECT_EQ(events.back().event.parameters.Value(QStringLiteral("app_opened")).toString(),
        QStringLiteral("Website"));

    // The last entry gone from the list since the menus were made: its item, one past the
    // list's end now, opens nothing and reports nothing.
    facets::settingsLoading(w).extrasFiles.pop_back();
    // Asks the vector to give up its spare storage, so that a read at the old index would not
    // quietly find the removed entry's memory.
    facets::settingsLoading(w).extrasFiles.shrink_to_fit();
    const std::size_t eventsBefore = events.size();
    const std::size_t openingsBefore = openings.size();
    // Eleven entries are left, with indexes 0 to 10, so tag 11 is exactly the first invalid one.
    // This makes sure the case really tests the border.
    ASSERT_EQ(menu->MenuAt(10).Tag().toInt(), 11);
    menu->MenuAt(10).MenuItemSelected();
    EXPECT_EQ(events.size(), eventsBefore);
    EXPECT_EQ(openings.size(), openingsBefore);
    EXPECT_EQ(launches.size(), 1u);

    // A hidden Extras menu is left as it is, the pop-up too.
    menu->setVisible(false);
    // With an empty list a rebuild would show at once, so the unchanged count of 12 proves that
    // none took place.
    facets::settingsLoading(w).extrasFiles.clear();
    facets::extras(w).LoadExtrasMenus();
    EXPECT_EQ(menu->Count(), 12);
    EXPECT_EQ(popup->Count(), 12);
    menu->setVisible(true);
    facets::extras(w).LoadExtrasMenus();
    // Visible again, the menu is rebuilt from the empty list and keeps only its item for editing.
    EXPECT_EQ(menu->Count(), 1);
    EXPECT_EQ(popup->Count(), 1);
}

TEST_F(ExtrasLaunchTest, AChangeOfAppearanceSwapsTheWebSitesPicturesInThePopUp)
{
    App::Options options;
    options.edition = LectavoType::Main;
    startApp(options);
    // Fixes the light appearance before the menus are built, so that the desktop's own setting has
    // no say in the first comparison.
    fw::setDarkModeOverride(false);
    frmMain &w = facets::mainWindow();
    facets::settingsLoading(w).extrasFiles
        = { QVariant(QVariantMap { { QStringLiteral("url"), QStringLiteral("www.example.org") },
            { QStringLiteral("title"), QStringLiteral("Example") } }) };
    facets::extras(w).LoadExtrasMenus();
    fw::DesktopMenuItem *popup
        = facets::window(w).MenuBar()->Child(QStringLiteral("mnuPopupExtras"));
    ASSERT_TRUE(popup);
    ASSERT_EQ(popup->Count(), 2);
    // Fetches the item anew on every call, because a rebuild may replace it. Both images are
    // brought to one pixel format, as QImage counts images of different formats as unequal.
    auto shows = [&](const char *name, bool dark) {
        const QImage expected = fw::Picture::Named(QString::fromLatin1(name), dark).image();
        return popup->MenuAt(0).Icon().image().convertToFormat(QImage::Format_ARGB32)
            == expected.convertToFormat(QImage::Format_ARGB32);
    };
    EXPECT_TRUE(shows("website", false));
    fw::setDarkModeOverride(true);  // the application's appearance event rebuilds the menus
    EXPECT_TRUE(shows("website", true));
    // Proves that the two pictures differ; if they were the same, the check above would pass
    // without any swap.
    EXPECT_FALSE(shows("website", false));
    fw::setDarkModeOverride(false);
    EXPECT_TRUE(shows("website", false));
}

}  // namespace
