/*
 * Drives GlobalMod's weekly update check, the starting of the updater and the opening of the help,
 * each against a faked environment. The update tests store a last-check date in memory, set the
 * clock, the administrator right and the network state, then call CheckForUpdates or ShowUpdates
 * and read the log, the stored date and the record that the started updater writes. The help tests
 * call ShowHelp and look at the openings it requested, or let a small script play the desktop's
 * opener and answer the message dialog. Openers and the updater are separate processes, so their
 * results are waited for.
 */
#include "ServicesTestSupport.h"
#include "core/App.h"
#include "core/GlobalModTexts.h"
#include "core/frmLogging.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/WindowInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using servicestest::MemoryDefaults;
using servicestest::ServicesTest;

// The updater stand-in as the build installs it.
const QString builtUpdater = QStringLiteral(LECTAVO_BUILD_DIR)
    + QStringLiteral("/share/lectavo/Application Support/Vantra Software/Rizzet.app");

// Gives each test its own in-memory defaults and its own record file. GlobalMod's state is pointed
// at the defaults after the base set-up and the creation of the App, and the record's path reaches
// the updater through the environment.
class UpdateCheckTest : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        App::Options options;
        options.stage = 0;  // the updater's note reaches the log
        app = std::make_unique<App>(options);
        GlobalMod::state().userDefaults = defaults.domain();
        record = path(QStringLiteral("rizzet-starts.log"));
        setEnv("RIZZET_RECORD_FILE", record);
    }

    QString vantra() const
    {
        return path(QStringLiteral("system/Application Support/Vantra Software"));
    }
    QString executable() const
    {
        return vantra() + QStringLiteral("/Rizzet.app/Contents/MacOS/Rizzet");
    }
    // Builds the bundle below the test's own system folder. Mode 0755 leaves the program runnable
    // but writable by its owner alone, which ShowUpdates demands before it starts it. The ASSERTs
    // end only this helper, not the calling test.
    void installUpdater()
    {
        const QString contents = vantra() + QStringLiteral("/Rizzet.app/Contents");
        ASSERT_TRUE(QDir().mkpath(contents + QStringLiteral("/MacOS")));
        ASSERT_TRUE(
            QFile::copy(builtUpdater + QStringLiteral("/Contents/MacOS/Rizzet"), executable()));
        ASSERT_TRUE(QFile::copy(builtUpdater + QStringLiteral("/Contents/Info.plist"),
            contents + QStringLiteral("/Info.plist")));
        ::chmod(QFile::encodeName(executable()).constData(), 0755);
    }
    // Judges by the log alone, whichever way the updater was started, so it needs no waiting. It
    // looks through the whole log: a test that checks more than once has to clear the log in
    // between.
    bool ranUpdater()
    {
        return log().lines().contains(QStringLiteral("Running Rizzet, silent = True"))
            || log().lines().contains(QStringLiteral("Running Rizzet, silent = False"));
    }
    // The updater's record once it has written it.
    QByteArray starts() const
    {
        // The updater writes from its own process, so the first read may come too early. If
        // nothing arrives in time the result is empty and the caller's comparison fails.
        testsupport::pumpUntil([&] {
            return !readAll(record).isEmpty();
        });
        return readAll(record);
    }
    void storeLastCheck(const QVariantMap &entries)
    {
        // Written straight into the map, with the counter set back to zero, so that writes
        // afterwards counts only what the check itself stores.
        defaults.values[QStringLiteral("LastUpdateCheck")] = entries;
        defaults.writes = 0;
    }
    // The layout of the stored entry, used both as input and as expected value: 5 March 2026 is
    // day 5, month 3, year 2026.
    static QVariantMap date(int year, int month, int day)
    {
        return { { QStringLiteral("day"), day }, { QStringLiteral("month"), month },
            { QStringLiteral("year"), year } };
    }
    QVariantMap stored() const
    {
        // An absent entry and one that holds no map both come back as an empty map, which equals
        // no date.
        auto it = defaults.values.find(QStringLiteral("LastUpdateCheck"));
        return it == defaults.values.end() ? QVariantMap() : it->second.toMap();
    }

    MemoryDefaults defaults;
    QString record;
};

// Everything else an update needs is in place, so only the absence of a stored date can hold it
// back. The empty askedHosts shows that the check ends before the online test.
TEST_F(UpdateCheckTest, TheFirstStartOnlyStoresItsDate)
{
    installUpdater();
    setAdministrator(true);
    setOnline(true);
    GlobalMod::CheckForUpdates();
    EXPECT_EQ(stored(), date(2026, 3, 5));
    EXPECT_FALSE(ranUpdater());
    EXPECT_TRUE(askedHosts.isEmpty());
}

TEST_F(UpdateCheckTest, AWeekAfterTheLastCheckTheUpdaterRunsSilently)
{
    installUpdater();
    setAdministrator(true);
    setOnline(true);
    // 26 February and seven days is 5 March at 00:00, as February 2026 has 28 days; the clock
    // stands one minute past that.
    storeLastCheck(date(2026, 2, 26));
    clock().setCurrentDateTime(QDateTime(QDate(2026, 3, 5), QTime(0, 1)));
    GlobalMod::CheckForUpdates();
    EXPECT_TRUE(ranUpdater());
    // One line for each start: the program's name, then its argument after a tab. Comparing the
    // whole record also shows that it started just once.
    EXPECT_EQ(starts(), QByteArray("Rizzet\t-silent\n"));
    EXPECT_EQ(stored(), date(2026, 3, 5));
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(UpdateCheckTest, TheWeekCountsFromMidnightOfTheStoredDay)
{
    installUpdater();
    setAdministrator(true);
    setOnline(true);
    struct Case
    {
        QVariantMap last;
        QDateTime now;
        bool due;
    };
    // A check is due strictly after midnight of the stored day plus seven days. From 26 February
    // that is 5 March 00:00, so 00:00:00 is too early and 00:00:01 is due; from 27 February it is
    // 6 March, so 5 March 23:59 is too early. Month 13, day 40 behaves as 31 December 2026, which
    // makes 7 January 2027 at 00:01 due.
    const Case cases[] = {
        { date(2026, 2, 27), QDateTime(QDate(2026, 3, 5), QTime(23, 59)), false },
        { date(2026, 2, 26), QDateTime(QDate(2026, 3, 5), QTime(0, 0)), false },
        { date(2026, 2, 26), QDateTime(QDate(2026, 3, 5), QTime(0, 0, 1)), true },
        { date(2025, 12, 31), QDateTime(QDate(2026, 1, 8), QTime(9, 0)), true },
        // No day: today's is taken, so a stored month before this one is due.
        { QVariantMap { { QStringLiteral("month"), 2 }, { QStringLiteral("year"), 2026 } },
            QDateTime(QDate(2026, 3, 5), QTime(9, 0)), true },
        { QVariantMap { { QStringLiteral("year"), 2026 } },
            QDateTime(QDate(2026, 3, 5), QTime(9, 0)), false },
        // 31 April is taken as 30 April, so the check still comes round.
        { date(2026, 4, 31), QDateTime(QDate(2026, 5, 7), QTime(0, 1)), true },
        { date(2026, 4, 31), QDateTime(QDate(2026, 5, 6), QTime(23, 0)), false },
        { date(2026, 13, 40), QDateTime(QDate(2027, 1, 7), QTime(0, 1)), true },
    };
    for (const Case &c : cases) {
        // Without this the "Running" line of an earlier due row would still be found and count for
        // the rows after it.
        log().clear();
        storeLastCheck(c.last);
        clock().setCurrentDateTime(c.now);
        GlobalMod::CheckForUpdates();
        EXPECT_EQ(ranUpdater(), c.due) << c.now.toString().toStdString();
        // A check that is not due must leave the stored date alone: writing today's date at every
        // start would push the week ahead for ever.
        EXPECT_EQ(defaults.writes, c.due ? 1 : 0) << "only a due check stores its date";
        if (c.due) {
            EXPECT_EQ(
                stored(), date(c.now.date().year(), c.now.date().month(), c.now.date().day()));
        }
        EXPECT_TRUE(log().failures().isEmpty());
    }
}

// Both rows are long overdue, 1 January against 5 March, yet neither may update: one user is no
// administrator, the other is offline. The date is stored all the same, so the next attempt waits
// another week.
TEST_F(UpdateCheckTest, WhenDueTheDateMovesOnEvenWithoutAnUpdate)
{
    installUpdater();
    struct Case
    {
        bool admin;
        bool online;
        bool asked;
    };
    for (const Case &c : { Case { false, true, false }, Case { true, false, true } }) {
        askedHosts.clear();
        GlobalMod::resetState();
        // The reset state has to be given this test's defaults again before the check, or it would
        // not read the date stored below.
        GlobalMod::state().userDefaults = defaults.domain();
        setAdministrator(c.admin);
        setOnline(c.online);
        storeLastCheck(date(2026, 1, 1));
        GlobalMod::CheckForUpdates();
        EXPECT_FALSE(ranUpdater());
        EXPECT_EQ(askedHosts.isEmpty(), !c.asked)
            << "the online test is made for an administrator only";
        EXPECT_EQ(stored(), date(2026, 3, 5));
    }
}

// The value is a string where a map of day, month and year is expected. It is treated like a first
// start: today's date replaces it and no update is made.
TEST_F(UpdateCheckTest, AStoredValueThatIsNoDateCountsAsNone)
{
    defaults.values[QStringLiteral("LastUpdateCheck")] = QStringLiteral("2026-01-01");
    setAdministrator(true);
    setOnline(true);
    GlobalMod::CheckForUpdates();
    EXPECT_EQ(stored(), date(2026, 3, 5));
    EXPECT_FALSE(ranUpdater());
}

// The first two calls find no vendor folder at all, the third finds it empty. An absent updater is
// an ordinary state, so not even a failure is logged.
TEST_F(UpdateCheckTest, AMissingUpdaterDoesNothing)
{
    GlobalMod::ShowUpdates(false);
    GlobalMod::ShowUpdates(true);
    ASSERT_TRUE(QDir().mkpath(vantra()));
    GlobalMod::ShowUpdates(false);
    EXPECT_TRUE(log().lines().isEmpty());
}

TEST_F(UpdateCheckTest, TheMenuCommandOpensTheUpdaterWithoutArguments)
{
    installUpdater();
    GlobalMod::ShowUpdates(false);
    EXPECT_EQ(log().lines(), QStringList { QStringLiteral("Running Rizzet, silent = False") });
    // No tab follows the name, as the updater was given no argument; compare the silent start,
    // which passes "-silent".
    EXPECT_EQ(starts(), QByteArray("Rizzet\n"));
}

TEST_F(UpdateCheckTest, AnUpdaterThatOthersCouldHaveChangedIsNotRun)
{
    installUpdater();
    // Clearing the log first lets the comparison demand exactly one failure, the one of this call.
    // The silent start is used, and it must be refused with the reason logged.
    auto refused = [&](const char *what, const QString &message) {
        log().clear();
        GlobalMod::ShowUpdates(true);
        EXPECT_EQ(log().failures(),
            QStringList { QStringLiteral("GlobalMod.ShowUpdates Error (1): ") + message })
            << what;
    };
    // One way to spoil the installation: item is the path whose mode is changed, name the last
    // part of it, which the message quotes.
    struct Mode
    {
        const char *what;
        QString item;
        mode_t spoiled;
        mode_t mended;
        const char *name;
    };
    // 0775 adds writing for the group and 0757 for everyone else. The folder counts as well as the
    // program, because whoever can write to a folder can replace what is in it.
    const Mode modes[] = {
        { "group-writable program", executable(), 0775, 0755, "Rizzet" },
        { "world-writable program", executable(), 0757, 0755, "Rizzet" },
        { "world-writable folder", vantra(), 0777, 0755, "Vantra Software" },
    };
    for (const Mode &m : modes) {
        const QByteArray item = QFile::encodeName(m.item);
        ASSERT_EQ(::chmod(item, m.spoiled), 0);
        refused(m.what,
            QStringLiteral("“%1” can be changed by other users").arg(QLatin1String(m.name)));
        // Mended before the next row, so that each refusal has a single cause and the last start
        // of the test can succeed.
        ASSERT_EQ(::chmod(item, m.mended), 0);
    }
    // The superuser hands the program to nobody; anyone else pretends to be another user.
    const QByteArray exe = QFile::encodeName(executable());
    // Only the superuser may give a file away, so the two branches reach the same mismatch from
    // opposite sides: one changes the file's owner, the other the user ID that the check takes as
    // its own.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(exe, 65534, 65534), 0);
        refused("nobody's program", QStringLiteral("“Rizzet” belongs to another user"));
        ASSERT_EQ(::chown(exe, 0, 0), 0);
    } else {
        macos::setCurrentUserIDOverride(::getuid() + 4242);
        refused("another user's folders", QStringLiteral("“Rizzet” belongs to another user"));
        // Back to the real user, or the final start would be refused too.
        macos::setCurrentUserIDOverride(std::nullopt);
    }
    EXPECT_TRUE(readAll(record).isEmpty()) << "the updater never ran";
    // The same files run once they are mended, which shows that the refusals came from the modes
    // and the owner and not from a faulty installation.
    GlobalMod::ShowUpdates(true);
    EXPECT_EQ(starts(), QByteArray("Rizzet\t-silent\n")) << "mended, it runs";
}

// The bundle itself is complete enough to hold the program, but the vendor folder has only a
// symbolic link to it. Just the beginning of the message is compared, so its wording may change.
TEST_F(UpdateCheckTest, AnUpdaterReachedThroughALinkIsNotRun)
{
    const QString real = path(QStringLiteral("elsewhere/Rizzet.app/Contents/MacOS"));
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QFile::copy(
        builtUpdater + QStringLiteral("/Contents/MacOS/Rizzet"), real + QStringLiteral("/Rizzet")));
    ASSERT_TRUE(QDir().mkpath(vantra()));
    ASSERT_TRUE(QFile::link(
        path(QStringLiteral("elsewhere/Rizzet.app")), vantra() + QStringLiteral("/Rizzet.app")));
    GlobalMod::ShowUpdates(true);
    ASSERT_EQ(log().failures().size(), 1);
    EXPECT_TRUE(
        log().failures().first().startsWith(QStringLiteral("GlobalMod.ShowUpdates Error (1): ")));
    EXPECT_TRUE(readAll(record).isEmpty());
}

// ---- The manual ----

TEST(ManualAddress, TheQueryValuesAreLowerCaseAndEncoded)
{
    // This test has no fixture to put things back, so it sets the network override itself and
    // removes it at the end; left in place it would reach later tests in the same process.
    macos::setNetworkOfflineOverride(false);
    EXPECT_EQ(GlobalMod::ManualAddress(QStringLiteral("ABC"), QStringLiteral("en-GB"), 10),
        QStringLiteral("https://www.vantrasoftware.com/help/help_files/manuals.php"
                       "?product=abc&os=linux&language=en-gb&version=10"));
    // Unencoded, "&x=1" would become a parameter of its own and "#" would cut the address off
    // before the version. They become %26x%3D1 and %23, and a space becomes %20.
    EXPECT_EQ(
        GlobalMod::ManualAddress(QStringLiteral("Nerida School&x=1"), QStringLiteral("sv #2"), 10),
        QStringLiteral("https://www.vantrasoftware.com/help/help_files/manuals.php"
                       "?product=nerida%20school%26x%3D1&os=linux&language=sv%20%232&version=10"));
    macos::setNetworkOfflineOverride(true);
    // Offline the address points at the local machine instead of the public host.
    EXPECT_TRUE(GlobalMod::ManualAddress(QStringLiteral("abc"), QStringLiteral("sv"), 10)
                    .startsWith(QStringLiteral("https://127.0.0.1/help/")));
    macos::setNetworkOfflineOverride(std::nullopt);
}

class ShowHelpTest : public ServicesTest
{
protected:
    // The responder holds a pointer to this fixture, so it must be gone before the fixture is; the
    // opener is a script in the test's own folder.
    void TearDown() override
    {
        macos::setAddressOpener(QString());
        fw::setMessageDialogResponder(nullptr);
        ServicesTest::TearDown();
    }
    // The desktop's opener as a script that ends with code; it writes its arguments down.
    void useOpener(int code)
    {
        const QString opener = path(QStringLiteral("opener"));
        // arg() fills in %1 and %2 and leaves printf's %s alone. Each argument goes on a line of
        // its own, and ">" starts the file anew at each run, so it shows the latest opening only.
        ASSERT_TRUE(writeFile(opener,
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\nexit %2\n")
                .arg(path(QStringLiteral("opened")))
                .arg(code)
                .toUtf8()));
        ASSERT_TRUE(
            QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The recorder only notes requests in openings; without it they go on to the script.
        macos::setWorkspaceRecorder(nullptr);
        macos::setAddressOpener(opener);
    }
    // Every message dialog shown, answered with answer.
    void answerDialogs(fw::MessageDialog::Buttons answer)
    {
        // The answer is captured by value because the responder runs after this function has
        // returned. A hidden Cancel button is noted as a null caption.
        fw::setMessageDialogResponder(
            [this, answer](const fw::MessageDialog &d, fw::DesktopWindow *) {
                shown.push_back({ d.Message, d.Explanation, d.ActionButton.Caption,
                    d.CancelButton.Visible ? d.CancelButton.Caption : QString() });
                return answer;
            });
    }
    // The openers the desktop still runs have ended and been answered.
    static bool openersDone()
    {
        // Running openers are found as QProcess children of the application, at any depth. With no
        // opener started this is true at once.
        return QCoreApplication::instance()->findChildren<QProcess *>().isEmpty();
    }
    struct Shown
    {
        QString message, explanation, action, cancel;
    };
    std::vector<Shown> shown;
};

// The name goes in with a capital and is expected in lower case, since ManualAddress lowers it.
// The event carries the application the user came from as its "screen" parameter.
TEST_F(ShowHelpTest, OnlineTheManualPageOpensAndTheEventFollows)
{
    GlobalMod::state().canUseGA = true;
    GlobalMod::state().currentApplicationNameNotOurselves = QStringLiteral("Microsoft Word");
    setOnline(true);
    GlobalMod::ShowHelp(QStringLiteral("Pomerel"));
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(openings.front().kind, macos::WorkspaceRequest::Kinds::URL);
    EXPECT_EQ(openings.front().target,
        GlobalMod::ManualAddress(QStringLiteral("pomerel"), QStringLiteral("en-GB"), 10));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().event.name, QStringLiteral("HelpOpened"));
    EXPECT_EQ(events.front().event.category, QStringLiteral("Help"));
    EXPECT_EQ(events.front().event.feature, QStringLiteral("NA"));
    EXPECT_EQ(events.front().event.parameters.Value(QStringLiteral("screen")).toString(),
        QStringLiteral("Microsoft Word"));
}

TEST_F(ShowHelpTest, OfflineTheBuiltInHelpOpens)
{
    setOnline(false);
    const QString help = path(QStringLiteral("help"));
    ASSERT_TRUE(QDir().mkpath(help));
    ASSERT_TRUE(writeFile(help + QStringLiteral("/index.html"), "<html></html>"));
    macos::setHelpFolder(help);
    GlobalMod::ShowHelp(QStringLiteral("abc"));
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(openings.front().kind, macos::WorkspaceRequest::Kinds::HelpBook);
    // The request holds the page as a file URL, not as a plain path.
    EXPECT_EQ(openings.front().target,
        QUrl::fromLocalFile(help + QStringLiteral("/index.html")).toString());
    EXPECT_TRUE(log().lines().isEmpty());
}

TEST_F(ShowHelpTest, AHelpThatCannotOpenIsLoggedAndNoEventFollows)
{
    GlobalMod::state().canUseGA = true;
    setOnline(false);
    // The folder does not exist, so nothing is handed to the desktop and the failure is logged
    // instead.
    macos::setHelpFolder(path(QStringLiteral("no help here")));
    GlobalMod::ShowHelp(QStringLiteral("abc"));
    EXPECT_TRUE(openings.empty());
    EXPECT_EQ(log().failures(),
        QStringList {
            QStringLiteral("GlobalMod.ShowHelp Error (2): The built-in help is not installed") });
}

// Without a web browser the help's address is not lost: the user is told it, and Copy puts it
// on the clipboard.
TEST_F(ShowHelpTest, WhenNoBrowserOpensTheManualTheUserIsToldItsAddress)
{
    setOnline(true);
    const QString address
        = GlobalMod::ManualAddress(QStringLiteral("lectavo"), QStringLiteral("en-GB"), 10);
    struct Case
    {
        const char *name;
        int exitCode;  // of the desktop's opener; -1: there is no opener at all
        fw::MessageDialog::Buttons answer;
        bool told;
        bool copied;
    };
    for (const Case &c :
        {
            Case { "the opener finds no browser, the user copies", 3,
                fw::MessageDialog::Buttons::Action, true, true },
            Case { "the opener finds no browser, the user closes", 4,
                fw::MessageDialog::Buttons::Cancel, true, false },
            Case { "no opener and no browser", -1, fw::MessageDialog::Buttons::Action, true, true },
            Case { "the browser opens it", 0, fw::MessageDialog::Buttons::Action, false, false },
        }) {
        SCOPED_TRACE(c.name);
        shown.clear();
        log().clear();
        {
            // A known text beforehand tells "copied" from "left alone" at the end of the row. The
            // block lets go of this clipboard object before ShowHelp needs the clipboard.
            fw::Clipboard clipboard;
            clipboard.setText(QStringLiteral("before"));
            clipboard.Close();
        }
        answerDialogs(c.answer);
        if (c.exitCode >= 0) {
            useOpener(c.exitCode);
        } else {
            // Neither the desktop's opener nor a browser Qt knows is on the path.
            macos::setWorkspaceRecorder(nullptr);
            macos::setAddressOpener(QString());
            ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("empty"))));
            // The loop does not put PATH back, so the last row runs with it too. Its script still
            // works, as it names /bin/sh in full and uses only what the shell has built in.
            setEnv("PATH", path(QStringLiteral("empty")));
            setEnv("BROWSER", QString());
            setEnv("DEFAULT_BROWSER", QString());
        }
        GlobalMod::ShowHelp(QStringLiteral("lectavo"));
        // Whether the opening failed is known only from the opener's exit code, so the dialog
        // comes after ShowHelp has returned and the events have to be pumped.
        ASSERT_TRUE(testsupport::pumpUntil(&ShowHelpTest::openersDone));
        // The row without an opener is left out, as the file it would read is the one written by
        // the row before.
        if (c.exitCode >= 0) {
            // The opener had the address as its one argument.
            EXPECT_EQ(readAll(path(QStringLiteral("opened"))), address.toUtf8() + '\n');
        }
        if (!c.told) {
            EXPECT_TRUE(shown.empty());
            EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].message, QStringLiteral("The help could not be opened"));
        // The address stands last, after a colon and a space, so the user can read it off even
        // without copying it.
        EXPECT_TRUE(shown[0].explanation.endsWith(QStringLiteral(": ") + address))
            << shown[0].explanation.toStdString();
        EXPECT_EQ(shown[0].action, GlobalMod::strCopy());
        EXPECT_EQ(shown[0].cancel, GlobalMod::strClose());
        fw::Clipboard clipboard;
        EXPECT_EQ(clipboard.Text(), c.copied ? address : QStringLiteral("before"));
        clipboard.Close();
    }
}

// The built-in help's address is told in the same way.
TEST_F(ShowHelpTest, WhenNoBrowserOpensTheBuiltInHelpTheUserIsToldItsAddress)
{
    setOnline(false);
    const QString help = path(QStringLiteral("help"));
    ASSERT_TRUE(QDir().mkpath(help));
    ASSERT_TRUE(writeFile(help + QStringLiteral("/index.html"), "<html></html>"));
    macos::setHelpFolder(help);
    // Exit code 3 stands for an opener that found no browser. The page exists and the request is
    // made, so this is a failed opening and not the help that is not installed.
    useOpener(3);
    answerDialogs(fw::MessageDialog::Buttons::Action);
    GlobalMod::ShowHelp(QStringLiteral("abc"));
    ASSERT_TRUE(testsupport::pumpUntil(&ShowHelpTest::openersDone));
    ASSERT_EQ(shown.size(), 1u);
    const QString address = QUrl::fromLocalFile(help + QStringLiteral("/index.html")).toString();
    EXPECT_TRUE(shown[0].explanation.endsWith(address)) << shown[0].explanation.toStdString();
    fw::Clipboard clipboard;
    // Copy puts the file URL on the clipboard, the same text that ends the explanation.
    EXPECT_EQ(clipboard.Text(), address);
    clipboard.Close();
}

}  // namespace
