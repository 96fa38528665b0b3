// The import of an earlier version's spelling and homophone lists: how each line and entry is
// taken, that an import is kept whole or not at all (also when its process is killed in the
// middle of it), that values never become part of a statement, and that the old lists go only
// once their import was committed.
#include "checking/SpellingMerge.h"

#include "app/checking/SpellingTestSupport.h"
#include "app/mainwindow/SettingsLoadingFixture.h"
#include "checking/SpellingDataFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "platform/framework/SQLiteDatabase.h"

#include <QDateTime>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using loadtest::SettingsLoadingTest;
using spellingtest::rows;

// Expected strings follow this column order: rows() joins the columns with "|" and shows NULL as
// "<null>". Ordering by rowid makes the comparison check the order in which entries were inserted,
// not just their presence.
const char *const kPairs = "SELECT error, correction, contender, suppress, manualFreq, "
                           "listSelectFreq, lastMade, subLanguage FROM tbl_Spelling ORDER BY rowid";
const char *const kHomophones
    = "SELECT key, description, related, ignore FROM tbl_HPhones ORDER BY rowid";

// The merge helpers write the list but never make the database, so a test has to call makeDatabase
// first. Leaving that call out is how the case of a missing database is tested.
class SpellingMergeTest : public SettingsLoadingTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the lines after it already use its app, clock and
        // main window.
        SettingsLoadingTest::SetUp();
        app->StageCode = 0;  // every log line reaches the log
        // The fixed day ends up in lastMade, so rows made by an import read "7/3/2024": day before
        // month, without leading zeros.
        clock().setCurrentDateTime(QDateTime(QDate(2024, 3, 7), QTime(9, 0)));
        // legacy() builds both list names from this prefix, so it has to be set before a list is
        // written or looked for.
        facets::settingsStoring(main()).prefFileStart = QStringLiteral("com.vantra.Lectavo.en-GB");
    }
    void TearDown() override
    {
        // The hook is set through a free function and does not belong to the fixture. Clearing it
        // keeps one test's hook from running in a later test's import.
        spellingmerge::setRowHook(nullptr);
        SettingsLoadingTest::TearDown();
    }
    QString database() const { return profile(QStringLiteral("Spellings.db")); }
    QString legacy(const char *suffix)
    {
        return facets::settingsStoring(main()).preferencesFolder.NativePath() + u'/'
            + facets::settingsStoring(main()).prefFileStart + QLatin1String(suffix);
    }
    // Replaces the list of an earlier call, so a test can import several times. The result is the
    // import's own: true also for an empty list or when single entries were refused, false when
    // nothing was kept.
    bool mergeSpellings(const QByteArray &list)
    {
        writeBytes(legacy(".spellings.txt"), list);
        return facets::spellingData(main()).MergeSpellings(
            fw::FolderItem(legacy(".spellings.txt")), fw::FolderItem(database()));
    }
    bool mergeHomophones(const QByteArray &list)
    {
        writeBytes(legacy(".homophones.xml"), list);
        return facets::spellingData(main()).MergeHomophones(
            fw::FolderItem(legacy(".homophones.xml")), fw::FolderItem(database()));
    }
    QStringList failures() { return log().failures(); }
};

TEST_F(SpellingMergeTest, EachLineWithAnEqualsSignIsOnePairTakenAsItStands)
{
    spellingtest::makeDatabase(database());
    // Ten lines go in and six rows come out: the line without "=", the empty line, the line of
    // blanks and the second "teh=the" add none. Only the first of these four is counted as skipped
    // in the log.
    const QStringList expected = {
        "teh|the|0|0|0|0|7/3/2024|<null>",
        "recieve|receive|0|0|0|0|7/3/2024|<null>",  // after a second "=" nothing counts
        " Becos | Because |0|0|0|0|7/3/2024|<null>",  // blanks and capitals stay
        "|nothing before|0|0|0|0|7/3/2024|<null>",
        "trailing||0|0|0|0|7/3/2024|<null>",
        "crlf|line|0|0|0|0|7/3/2024|<null>",
    };
    ASSERT_TRUE(mergeSpellings("teh=the\n"
                               "no equals sign\n"
                               "\n"
                               "recieve=receive=ignored=too\n"
                               " Becos = Because \n"
                               "=nothing before\n"
                               "trailing=\n"
                               "teh=the\n"
                               "crlf=line\r\n"
                               "   \n"));
    EXPECT_EQ(rows(database(), kPairs), expected);
    EXPECT_TRUE(failures().isEmpty()) << failures().join(u'\n').toStdString();
    // The line skipped is counted, never quoted.
    EXPECT_TRUE(logged(QStringLiteral("frmMain.MergeSpellings: 1 lines without \"=\" skipped")));
    EXPECT_TRUE(log().lines().filter(QStringLiteral("no equals sign")).isEmpty());
}

TEST_F(SpellingMergeTest, APairTheDatabaseHoldsKeepsItsRowAsItWas)
{
    // Every column after the pair holds something an import would not write, so an overwritten or
    // replaced row would show in the comparison.
    spellingtest::makeDatabase(database(),
        "; INSERT INTO tbl_Spelling VALUES ('teh', 'the', 5, 1, 2, 3, '1/1/2000', 'sv')");
    // "teh=ten" shares its error with the stored row and is still added, so a duplicate is judged
    // by error and correction together.
    ASSERT_TRUE(mergeSpellings("teh=the\nteh=ten\n"));
    EXPECT_EQ(rows(database(), kPairs),
        QStringList({ "teh|the|5|1|2|3|1/1/2000|sv", "teh|ten|0|0|0|0|7/3/2024|<null>" }));
    // Running the import again adds nothing.
    ASSERT_TRUE(mergeSpellings("teh=the\nteh=ten\n"));
    EXPECT_EQ(rows(database(), "SELECT count(*) FROM tbl_Spelling"), QStringList { "2" });
}

TEST_F(SpellingMergeTest, PairsAreWrittenUnderTheInterfaceLanguageOnlyWhenItIsNotTheProfiles)
{
    // The language is compared without regard to case: "EN-gb" counts as the interface's en-GB and
    // leaves NULL, while "sv" differs and has "en-GB" written into both rows.
    const struct
    {
        const char *profile;
        const char *subLanguage;
    } cases[] = { { "en-GB", "<null>" }, { "EN-gb", "<null>" }, { "sv", "en-GB" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.profile);
        GlobalMod::state().appLanguage = QString::fromUtf8(c.profile);
        // Each pass needs a fresh database. With the rows of the pass before still there, the "sv"
        // pass would find both pairs present, keep them as they were and read "<null>" instead of
        // "en-GB".
        spellingtest::makeDatabase(database());
        ASSERT_TRUE(mergeSpellings("teh=the\nbecos=because\n"));
        EXPECT_EQ(rows(database(), "SELECT subLanguage FROM tbl_Spelling"),
            QStringList(2, QString::fromUtf8(c.subLanguage)));
    }
}

TEST_F(SpellingMergeTest, EachHomophoneEntryWithAKeyIsOneRow)
{
    spellingtest::makeDatabase(
        database(), "; INSERT INTO tbl_HPhones VALUES ('there', 'a place', 'their, they''re', 0)");
    // Only homophone elements directly under the root are taken, so "nested" gives no row. "TRUE"
    // sets ignore while "yes" does not, empty related elements are dropped and the others joined
    // with ", ", and a second key is passed over. "there" keeps its stored row although its
    // description differs, so the key alone decides what is a duplicate.
    ASSERT_TRUE(mergeHomophones(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><old>"
        "<homophone ignore=\"TRUE\"><key>bare</key><description>uncovered</description>"
        "<related>bear</related><related/><related>ba re</related></homophone>"
        "<homophone ignore=\"yes\"><key>Pair</key><related></related><related>pear</related>"
        "</homophone>"
        "<homophone colour=\"red\"><key>  hear</key><key>second</key></homophone>"
        "<homophone ignore=\"true\"><description>no key</description></homophone>"
        "<homophone><key></key></homophone>"
        "<homophone ignore=\"true\"><key>there</key><description>new</description></homophone>"
        "<group><homophone><key>nested</key></homophone></group>"
        "</old>"));
    EXPECT_EQ(rows(database(), kHomophones),
        QStringList({ "there|a place|their, they're|0", "bare|uncovered|bear, ba re|1", "Pair|||0",
            "  hear|||0" }));
    EXPECT_TRUE(failures().isEmpty()) << failures().join(u'\n').toStdString();
    // The two are the entry without a key element and the one whose key is empty. The nested entry
    // and the duplicate "there" are not counted.
    EXPECT_TRUE(logged(QStringLiteral("frmMain.MergeHomophones: 2 entries without a key skipped")));
    EXPECT_TRUE(logged(QStringLiteral("frmMain.MergeHomophones: ") + legacy(".homophones.xml")
        + QStringLiteral(", ") + database()));
}

TEST_F(SpellingMergeTest, AHomophoneListIsReadWithoutItsDocumentTypesEntities)
{
    spellingtest::makeDatabase(database());
    writeBytes(path(QStringLiteral("secret.txt")), "secret");
    // One entity is defined inside the list and the other names a file in the case's folder. The
    // import must still succeed, with neither text reaching the row.
    ASSERT_TRUE(
        mergeHomophones("<?xml version=\"1.0\"?><!DOCTYPE old [<!ENTITY big \"bigbigbigbig\">"
                        "<!ENTITY outside SYSTEM \"file://"
            + QFile::encodeName(path(QStringLiteral("secret.txt")))
            + "\">]><old><homophone><key>k&big;</key><description>&outside;</description>"
              "</homophone></old>"));
    const QStringList stored = rows(database(), "SELECT key, description FROM tbl_HPhones");
    // The row must exist before its text is looked at: at(0) needs it, and the two checks for
    // absent text would mean nothing without an imported entry.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_FALSE(stored.at(0).contains(QStringLiteral("bigbig")));
    EXPECT_FALSE(stored.at(0).contains(QStringLiteral("secret")));
}

TEST_F(SpellingMergeTest, WhatIsMissingOrEmptyImportsNothing)
{
    // No database: nothing is made or logged but the homophone import's start.
    EXPECT_FALSE(mergeSpellings("teh=the\n"));
    // Both lists are valid, so the false result comes from the missing database alone.
    EXPECT_FALSE(mergeHomophones("<old><homophone><key>bare</key></homophone></old>"));
    // SQLite can create a missing file when it opens a database, so the import must not leave a
    // new, empty one behind.
    EXPECT_FALSE(QFileInfo::exists(database()));
    EXPECT_TRUE(failures().isEmpty()) << failures().join(u'\n').toStdString();

    // No list, or an empty one: committed, and the database as it was.
    spellingtest::makeDatabase(database(), "; INSERT INTO tbl_HPhones VALUES ('a', 'b', 'c', 0)");
    const QByteArray before = readBytes(database());
    EXPECT_TRUE(facets::spellingData(main()).MergeSpellings(
        fw::FolderItem(path(QStringLiteral("none.txt"))), fw::FolderItem(database())));
    EXPECT_TRUE(facets::spellingData(main()).MergeHomophones(
        fw::FolderItem(path(QStringLiteral("none.xml"))), fw::FolderItem(database())));
    EXPECT_TRUE(mergeSpellings(""));
    EXPECT_TRUE(mergeHomophones(""));
    EXPECT_EQ(readBytes(database()), before);
    EXPECT_TRUE(failures().isEmpty()) << failures().join(u'\n').toStdString();
}

TEST_F(SpellingMergeTest, AFailedImportKeepsNothingOfItself)
{
    // In the first two cases a good entry stands before the fault: "bare" is complete before the
    // missing end tag, and "teh=the" comes before the bytes that are not UTF-8. An import that
    // kept what it had read so far would therefore change the database.
    const struct
    {
        const char *what;
        bool homophones;
        QByteArray extraSql;
        QByteArray list;
        const char *failure;  // the start of the one failure line
    } cases[] = {
        { "a homophone list that is not XML", true, {},
            "<old><homophone><key>bare</key></homophone>", "frmMain.MergeHomophones Error (" },
        { "a spelling list that is not UTF-8", false, {}, "teh=the\n\xff\xfe=x\n",
            "frmMain.MergeSpellings Error (1004): " },
        { "a database without the homophone table", true, "; DROP TABLE tbl_HPhones",
            "<old><homophone><key>bare</key></homophone></old>",
            "frmMain.MergeHomophones Error (1): no such table: tbl_HPhones" },
        { "a file that is no database", false, "!", "teh=the\n",
            "frmMain.MergeSpellings DB Error (1): " },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // "!" is a marker and not SQL. It stands for a file of 1800 bytes of plain text, because
        // SQLite would take an empty file for a new database.
        if (c.extraSql == "!")
            writeBytes(database(), QByteArray("no database at all").repeated(100));
        else
            spellingtest::makeDatabase(database(),
                "; INSERT INTO tbl_Spelling (error, correction) VALUES ('old', 'pair')"
                    + c.extraSql);
        // Taken after the case's own setup, and the log is cleared after it as well, so the
        // comparison and the failure count cover the import alone.
        const QByteArray before = readBytes(database());
        log().clear();
        EXPECT_FALSE(c.homophones ? mergeHomophones(c.list) : mergeSpellings(c.list));
        ASSERT_EQ(failures().size(), 1) << failures().join(u'\n').toStdString();
        EXPECT_TRUE(failures().at(0).startsWith(QLatin1String(c.failure)))
            << failures().at(0).toStdString();
        EXPECT_EQ(readBytes(database()), before);
    }
}

TEST_F(SpellingMergeTest, AnEntryTheDatabaseRefusesIsTheOnlyOneLost)
{
    // RAISE(ABORT) undoes only the statement that fired the trigger and leaves the transaction
    // open. The pairs before and after "bad" can thus still be committed, and the import returns
    // true.
    spellingtest::makeDatabase(database(),
        "; CREATE TRIGGER refuse BEFORE INSERT ON tbl_Spelling WHEN NEW.error = 'bad' BEGIN "
        "SELECT RAISE(ABORT, 'refused'); END");
    ASSERT_TRUE(mergeSpellings("teh=the\nbad=entry\nbecos=because\n"));
    EXPECT_EQ(rows(database(), "SELECT error FROM tbl_Spelling ORDER BY rowid"),
        QStringList({ "teh", "becos" }));
    EXPECT_EQ(failures(), QStringList { "frmMain.MergeSpellings DB Error (2): refused" });
}

TEST_F(SpellingMergeTest, ValuesFromTheListsNeverBecomePartOfAStatement)
{
    spellingtest::makeDatabase(database());
    const spellingtest::StatementRecorder recorder;
    // The line is split at its first "=", so the whole DROP text is the error and "it's" the
    // correction. Pasted into a statement, its quote would end the literal and the rest would run
    // as SQL.
    ASSERT_TRUE(mergeSpellings("zq');DROP TABLE tbl_Spelling;--=it's\n"));
    ASSERT_TRUE(mergeHomophones("<old><homophone ignore=\"true\"><key>zq' OR '1'='1</key>"
                                "<description>zq\"</description><related>zq'</related>"
                                "</homophone></old>"));
    EXPECT_EQ(rows(database(), "SELECT error, correction FROM tbl_Spelling"),
        QStringList { "zq');DROP TABLE tbl_Spelling;--|it's" });
    EXPECT_EQ(rows(database(), kHomophones), QStringList { "zq' OR '1'='1|zq\"|zq'|1" });
    // Shows that the recorder saw the inserts. Without this, the next check would also pass if
    // nothing had been recorded.
    EXPECT_FALSE(recorder.holding(QStringLiteral("INSERT OR IGNORE")).isEmpty());
    EXPECT_TRUE(recorder.holding(QStringLiteral("zq")).isEmpty())
        << recorder.holding(QStringLiteral("zq")).join(u'\n').toStdString();
}

// The migration of an earlier version's lists as the settings loading runs it.
class LegacyListImportTest : public SpellingMergeTest
{
protected:
    void SetUp() override
    {
        SpellingMergeTest::SetUp();
        // The "shipped" row marks this database, so a test can tell whether a profile's database
        // was copied from it or was there before.
        spellingtest::makeDatabase(resources(QStringLiteral("en-GB.lproj/Spellings.db")),
            "; INSERT INTO tbl_HPhones VALUES ('shipped', '', '', 0)");
        QDir().mkpath(profile(QString()));
    }
    // The number in each pair makes them all distinct, so a full import adds exactly as many rows
    // as asked for. The homophone list has one entry whatever the count.
    void writeLists(int pairs)
    {
        QByteArray list;
        for (int i = 0; i < pairs; ++i)
            list += "misspelling" + QByteArray::number(i) + "=correction" + QByteArray::number(i)
                + "\n";
        writeBytes(legacy(".spellings.txt"), list);
        writeBytes(legacy(".homophones.xml"),
            "<old><homophone><key>bare</key><related>bear</related></homophone></old>");
    }
    bool listsThere()
    {
        return QFileInfo::exists(legacy(".spellings.txt"))
            && QFileInfo::exists(legacy(".homophones.xml"));
    }
};

TEST_F(LegacyListImportTest, TheListsJoinAProfilesOwnDatabaseAndGoOnlyOnceImported)
{
    spellingtest::makeDatabase(
        database(), "; INSERT INTO tbl_Spelling (error, correction) VALUES ('mine', 'own')");
    writeLists(2);
    facets::languages(main()).ConvertResources();
    EXPECT_EQ(rows(database(), "SELECT error FROM tbl_Spelling ORDER BY rowid"),
        QStringList({ "mine", "misspelling0", "misspelling1" }));
    // "shipped" is absent, so a database the profile already has is neither replaced by the
    // shipped one nor filled from it.
    EXPECT_EQ(
        rows(database(), "SELECT key, related FROM tbl_HPhones"), QStringList { "bare|bear" });
    EXPECT_FALSE(QFileInfo::exists(legacy(".spellings.txt")));
    EXPECT_FALSE(QFileInfo::exists(legacy(".homophones.xml")));

    // A profile without a database gets the shipped one, and the lists join it.
    QFile::remove(database());
    // The first import removed both lists, so they are written again for the second.
    writeLists(1);
    facets::languages(main()).ConvertResources();
    // "shipped" comes before "bare": the database was copied first and the list imported into the
    // copy.
    EXPECT_EQ(rows(database(), "SELECT key FROM tbl_HPhones ORDER BY rowid"),
        QStringList({ "shipped", "bare" }));
    EXPECT_EQ(rows(database(), "SELECT error FROM tbl_Spelling"), QStringList { "misspelling0" });
    EXPECT_FALSE(listsThere() || QFileInfo::exists(legacy(".spellings.txt")));
    EXPECT_TRUE(failures().isEmpty()) << failures().join(u'\n').toStdString();
}

TEST_F(LegacyListImportTest, AListWhoseImportFailedStays)
{
    spellingtest::makeDatabase(database());
    writeLists(1);
    // Replaces the valid homophone list just written with one that is never closed, so one import
    // succeeds and the other fails in the same run.
    writeBytes(legacy(".homophones.xml"), "<old><homophone>");
    facets::languages(main()).ConvertResources();
    // The spelling list was committed and goes; the homophone list is kept for another try.
    EXPECT_EQ(rows(database(), "SELECT error FROM tbl_Spelling"), QStringList { "misspelling0" });
    EXPECT_FALSE(QFileInfo::exists(legacy(".spellings.txt")));
    EXPECT_EQ(readBytes(legacy(".homophones.xml")), QByteArray("<old><homophone>"));

    // No database to import into, and none shipped: both stay.
    QFile::remove(database());
    // The shipped database has to go too, or it would be copied into the profile and the import
    // would succeed.
    QFile::remove(resources(QStringLiteral("en-GB.lproj/Spellings.db")));
    writeLists(1);
    facets::languages(main()).ConvertResources();
    EXPECT_TRUE(listsThere());
}

TEST_F(LegacyListImportTest, AnImportKilledHalfWayLeavesTheDatabaseAsItWas)
{
    spellingtest::makeDatabase(
        database(), "; INSERT INTO tbl_Spelling (error, correction) VALUES ('mine', 'own')");
    const QByteArray before = readBytes(database());
    // Must stay above the 2500 rows at which the child is killed, or the import would end before
    // the kill.
    const int pairs = 3000;
    writeLists(pairs);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must never return into the test runner. It ends by the signal or by _exit, which
    // runs no destructors or exit handlers that could touch the folder the parent still checks.
    if (child == 0) {
        // The import in a process of its own, killed in the middle of its transaction once
        // its changes have reached the database file.
        spellingmerge::setRowHook([](fw::SQLiteDatabase &db, int rows) {
            // With a cache of one page SQLite has to write changed pages to the file before the
            // commit. Otherwise they could all wait in memory, and the kill would leave the file
            // untouched.
            if (rows == 1)
                db.ExecuteSQL(QStringLiteral("PRAGMA cache_size = 1"));
            // SIGKILL cannot be caught, so the child has no chance to roll back or tidy up.
            if (rows == 2500)
                ::raise(SIGKILL);
        });
        facets::languages(main()).ConvertResources();
        ::_exit(3);  // the import ended without being killed
    }
    int status = 0;
    // The parent waits here before it reads any file, as the child could otherwise still be
    // writing.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the import was not killed in the middle: status " << status;
    // If the file were unchanged, the checks below would pass without any recovery having taken
    // place.
    EXPECT_NE(readBytes(database()), before) << "the killed import had written into the file";
    // The journal holds the old pages. SQLite needs it beside the database to undo the unfinished
    // transaction, so it must not be removed before the file is opened again.
    EXPECT_TRUE(QFileInfo::exists(database() + QStringLiteral("-journal")));
    EXPECT_TRUE(listsThere());

    // Opened again, the database is whole and holds what it held.
    {
        fw::SQLiteDatabase db;
        db.setDatabaseFile(fw::FolderItem(database()));
        db.Connect();
        // The first read makes SQLite play the left-over journal back, so the check sees the
        // restored file. A sound database gives the single row "ok".
        fw::RowSet check = db.SelectSQL(QStringLiteral("PRAGMA integrity_check"));
        EXPECT_EQ(check.ColumnAt(0).StringValue(), QStringLiteral("ok"));
    }
    EXPECT_EQ(
        rows(database(), "SELECT error, correction FROM tbl_Spelling"), QStringList { "mine|own" });
    EXPECT_TRUE(rows(database(), "SELECT key FROM tbl_HPhones").isEmpty());

    // The next import does it all.
    facets::languages(main()).ConvertResources();
    // The 3000 pairs and the "mine" row make 3001. This works because the killed run had left both
    // lists in place.
    EXPECT_EQ(rows(database(), "SELECT count(*) FROM tbl_Spelling"),
        QStringList { QString::number(pairs + 1) });
    EXPECT_FALSE(QFileInfo::exists(legacy(".spellings.txt")));
    EXPECT_FALSE(QFileInfo::exists(legacy(".homophones.xml")));
}

}  // namespace
