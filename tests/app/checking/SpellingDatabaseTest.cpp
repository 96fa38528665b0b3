// The spelling database's own operations: quoting a text for an SQL literal, and a user's
// spelling pair stored (in the form every lookup asks for, under its sub-language, dated) and
// shown in the Check tab's spelling list.
#include "app/checking/SpellingTestSupport.h"
#include "app/mainwindow/SettingsLoadingFixture.h"
#include "checking/SpellingDataFacet.h"
#include "checking/SpellingListsFacet.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "platform/framework/SQLiteDatabase.h"

#include <QDateTime>

namespace {

using loadtest::SettingsLoadingTest;
using spellingtest::rows;

// Each apostrophe is doubled on its own, with no attempt to recognise a pair that is already
// doubled: two become four, so a text passed through twice comes out quoted twice. Double quotes,
// backslashes, the LIKE wildcards and outer blanks come back untouched.
TEST(SanitiseSQLText, DoublesEveryApostropheAndChangesNothingElse)
{
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        { "", "" }, { "teh", "teh" }, { "don't", "don''t" }, { "''", "''''" },
        { "'a' \"b\" %_\\", "''a'' \"b\" %_\\" }, { "  it's  ", "  it''s  " },
        { "l\u2019eau", "l\u2019eau" },  // only the straight apostrophe is SQL's quote
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(
            SpellingDataFacet::SanitiseSQLText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

// The tests write through the main window's spellingDB but read the table back by the path of its
// file, so what they compare is what reached the file and not what the window remembers.
class AddMisspellingTest : public SettingsLoadingTest
{
protected:
    QString databaseFile() const { return profile(QStringLiteral("Spellings.db")); }
    // The profile's database, open as the loading opens it.
    void openDatabase(const QByteArray &extraSql = {})
    {
        spellingtest::makeDatabase(databaseFile(), extraSql);
        auto db = std::make_shared<fw::SQLiteDatabase>();
        db->setDatabaseFile(fw::FolderItem(databaseFile()));
        db->Connect();
        // AddMisspelling works on this shared handle; while it is unset a pair is refused with
        // error 1001, as the failures test shows.
        facets::settingsLoading(main()).spellingDB = db;
    }
    // One string for each row, its columns joined by "|" and a NULL shown as "<null>". The rowid
    // order is the order of insertion, which lets a test match rows to its cases by index.
    QStringList pairs()
    {
        return rows(databaseFile(),
            "SELECT error, correction, contender, suppress, manualFreq, listSelectFreq, "
            "lastMade, subLanguage FROM tbl_Spelling ORDER BY rowid");
    }
    // The rows in the order the list shows them, as "error=correction": column 0 holds the
    // misspelling and column 1 its correction.
    QStringList listRows()
    {
        QStringList out;
        for (int i = 0; i < facets::checkControls(main()).lstSpellings.RowCount(); ++i)
            out << facets::checkControls(main()).lstSpellings.CellTextAt(i, 0) + u'='
                    + facets::checkControls(main()).lstSpellings.CellTextAt(i, 1);
        return out;
    }
};

TEST_F(AddMisspellingTest, APairIsStoredInTheFormItIsLookedUpByAndDated)
{
    // The clock is fixed because the pair's lastMade is taken from it: 10:00 on this day is stored
    // as "1/1/2026", the date without the time.
    clock().setCurrentDateTime(QDateTime(QDate(2026, 1, 1), QTime(10, 0)));
    openDatabase();
    const struct
    {
        const char *misspelling;
        const char *correction;
        const char *stored;
    } cases[] = {
        { "teh", "the", "teh|the" },
        // Typed with capitals and blanks: found by the lower-cased word all the same, and
        // offered as written.
        { " Becos ", " Because\t", "becos|Because" },
        { "ÄPPLE", "äpple", "äpple|äpple" },
    };
    // Only the misspelling is lower-cased, while both texts lose their outer blanks: " Becos "
    // with " Because\t" becomes "becos|Because". "ÄPPLE" shows that the lowering reaches beyond
    // ASCII, and that a pair is still stored when its two sides end up equal.
    for (const auto &c : cases) {
        facets::spellingData(main()).AddMisspelling(
            QString::fromUtf8(c.misspelling), QString::fromUtf8(c.correction));
    }
    const QStringList stored = pairs();
    // Stops the test here on a wrong count, since the loop below indexes the rows by case.
    ASSERT_EQ(stored.size(), 3) << stored.join(u'\n').toStdString();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].misspelling);
        EXPECT_EQ(stored[i], QString::fromUtf8(cases[i].stored) + "|0|0|0|0|1/1/2026|<null>");
    }
    fw::RowSet found = facets::settingsLoading(main()).spellingDB->SelectSQL(
        QStringLiteral("SELECT correction FROM tbl_Spelling WHERE error = ?"),
        { QStringLiteral("Becos").toLower() });
    ASSERT_FALSE(found.AfterLastRow());
    EXPECT_EQ(found.ColumnAt(0).StringValue(), QStringLiteral("Because"));
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

// A NULL subLanguage stands for the profile's own language. The interface is en-GB throughout, so
// only the "sv" profile gets a code written beside its pair.
TEST_F(AddMisspellingTest, APairIsWrittenUnderTheInterfaceLanguageOnlyWhenItIsNotTheProfiles)
{
    const struct
    {
        const char *profile;
        const char *subLanguage;
    } cases[] = {
        { "en-GB", "<null>" },
        { "en-gb", "<null>" },  // letter case does not make another language
        { "sv", "en-GB" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.profile);
        GlobalMod::state().appLanguage = QString::fromUtf8(c.profile);
        // A new database for each case: the same pair is added every time, and the check below
        // expects exactly one row.
        openDatabase();
        facets::spellingData(main()).AddMisspelling(QStringLiteral("teh"), QStringLiteral("the"));
        const QStringList stored = rows(databaseFile(), "SELECT subLanguage FROM tbl_Spelling");
        EXPECT_EQ(stored, QStringList { QString::fromUtf8(c.subLanguage) });
        // Lets go of this database before the next turn makes the file again.
        facets::settingsLoading(main()).spellingDB.reset();
    }
}

TEST_F(AddMisspellingTest, TextsWithQuotesAreStoredExactlyAndNeverBecomePartOfAStatement)
{
    // Made before the database is opened, so that it is already listening when the pair is
    // written.
    const spellingtest::StatementRecorder recorder;
    openDatabase();
    // Pasted into a quoted literal, the apostrophe after "zq" would end the literal and the rest
    // would run as a statement of its own. SQLite ignores case in table names, so it would drop
    // tbl_Spelling.
    const QString misspelling = QStringLiteral("zq'); drop table tbl_spelling; --");
    // The two apostrophes in "it''s" must come back as two: quoting for a literal and then binding
    // the value would store four.
    const QString correction = QStringLiteral("it''s \"zq\" ' or '1'='1");
    facets::spellingData(main()).AddMisspelling(misspelling, correction);
    EXPECT_EQ(rows(databaseFile(), "SELECT error, correction FROM tbl_Spelling"),
        QStringList { misspelling + u'|' + correction });
    EXPECT_EQ(rows(databaseFile(), "SELECT count(*) FROM tbl_HPhones"), QStringList { "0" })
        << "both tables are still there";
    // Guards the next check, which would also pass if the recorder had caught nothing.
    EXPECT_FALSE(recorder.statements().filter(QStringLiteral("tbl_Spelling")).isEmpty())
        << "the recorder sees the program's statements";
    // Both texts hold "zq", so a statement containing it would mean that a value was written into
    // the SQL instead of being bound.
    EXPECT_TRUE(recorder.holding(QStringLiteral("zq")).isEmpty())
        << recorder.holding(QStringLiteral("zq")).join(u'\n').toStdString();
}

TEST_F(AddMisspellingTest, APairTheTableHoldsIsStoredAndListedOnce)
{
    openDatabase("; INSERT INTO tbl_Spelling (error, correction) VALUES ('recieve', 'receive')");
    // The list has to be read first, because a pair is added to it only once it is loaded.
    facets::spellingLists(main()).LoadSpellingList();
    ASSERT_EQ(listRows(), QStringList { "recieve=receive" });
    // Trimmed and lower-cased, "Recieve " is the "recieve" already in the table, so neither the
    // table nor the list gains a row.
    facets::spellingData(main()).AddMisspelling(
        QStringLiteral("Recieve "), QStringLiteral("receive"));
    facets::spellingData(main()).AddMisspelling(QStringLiteral("teh"), QStringLiteral("the"));
    facets::spellingData(main()).AddMisspelling(QStringLiteral("teh"), QStringLiteral("the"));
    facets::spellingData(main()).AddMisspelling(
        QStringLiteral("arguement"), QStringLiteral("argument"));
    EXPECT_EQ(rows(databaseFile(), "SELECT error, correction FROM tbl_Spelling ORDER BY rowid"),
        QStringList({ "recieve|receive", "teh|the", "arguement|argument" }));
    // Ordered by the correction.
    EXPECT_EQ(listRows(), QStringList({ "arguement=argument", "recieve=receive", "teh=the" }));
    // Columns count from zero, so 1 is the correction.
    EXPECT_EQ(facets::checkControls(main()).lstSpellings.SortingColumn(), 1);
}

TEST_F(AddMisspellingTest, AListNotReadYetGetsNoRowAndShowsEveryPairWhenItIsRead)
{
    openDatabase("; INSERT INTO tbl_Spelling (error, correction) VALUES ('recieve', 'receive')");
    facets::spellingLists(main()).LoadSpellingList();
    ASSERT_TRUE(facets::spellingLists(main()).spellingsListLoaded);
    // The settings load (as at a profile switch) empties the list; it is read again when its
    // panel is shown, and a pair added before then must not stand in for the stored ones.
    load();
    EXPECT_FALSE(facets::spellingLists(main()).spellingsListLoaded);
    ASSERT_EQ(facets::checkControls(main()).lstSpellings.RowCount(), 0);
    // The pair goes to the table alone; the empty list stays marked as not read, so the later
    // refresh still fetches everything.
    facets::spellingData(main()).AddMisspelling(QStringLiteral("teh"), QStringLiteral("the"));
    EXPECT_EQ(facets::checkControls(main()).lstSpellings.RowCount(), 0);
    // The list is read by the refresh with the start-up flag cleared and both the Check tab and
    // its spelling panel selected.
    facets::launch(main()).loading = false;
    facets::windowControls(main()).tpSettings.setSelectedPanelIndex(
        int(facets::settingsTabs(main()).settingsTabCheckIndex));
    facets::checkControls(main()).tpCheck.setSelectedPanelIndex(
        int(facets::spellingLists(main()).checkTabSpellingIndex));
    facets::spellingLists(main()).RefreshCheckTab();
    EXPECT_EQ(listRows(), QStringList({ "recieve=receive", "teh=the" }));
}

TEST_F(AddMisspellingTest, FailuresAreLoggedAndStoreNothing)
{
    // No database.
    facets::spellingData(main()).AddMisspelling(QStringLiteral("teh"), QStringLiteral("the"));
    EXPECT_EQ(log().failures(),
        QStringList { "frmMain.AddMisspelling Error (1001): There is no spelling database" });

    // A database that refuses the pair.
    log().clear();
    // The trigger aborts every insert into the table, and its message, "refused", is the text
    // expected in the log.
    openDatabase("; CREATE TRIGGER refuse BEFORE INSERT ON tbl_Spelling BEGIN SELECT "
                 "RAISE(ABORT, 'refused'); END");
    // With the list loaded, a row added in spite of the refusal would show; an unread list would
    // stay empty either way.
    facets::spellingLists(main()).LoadSpellingList();
    facets::spellingData(main()).AddMisspelling(QStringLiteral("teh"), QStringLiteral("the"));
    EXPECT_EQ(log().failures(), QStringList { "frmMain.AddMisspelling DB Error (2): refused" });
    EXPECT_EQ(facets::checkControls(main()).lstSpellings.RowCount(), 0)
        << "a pair that was not stored is not listed";

    // Nothing to store: a word that is empty or only blanks.
    log().clear();
    openDatabase();
    // Either side being blank is enough to skip the pair, and a text of only a space and a tab
    // counts as blank. This is no failure, so nothing is logged.
    for (const auto &pair : { std::pair { "", "the" }, std::pair { "teh", " \t" } })
        facets::spellingData(main()).AddMisspelling(
            QString::fromUtf8(pair.first), QString::fromUtf8(pair.second));
    EXPECT_TRUE(pairs().isEmpty());
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

}  // namespace
