// Homophones from a spelling database made from the program's schema (and, where the build has
// made it, the shipped British English one): the word test, the group re-cased to the word,
// descriptions and their line breaks, ignoring a homophone; and the compound-word errors of the
// language's list.
#include "app/checking/LookupFixture.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/SpellingDataFacet.h"
#include "checking/SpellingListsFacet.h"
#include "core/App.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "platform/framework/SpecialFolder.h"

#include <QFileInfo>

namespace {

using lookuptest::LookupTest;

// Five rows that each cover a different case: 'there' holds a bar in its description and uneven
// blanks around the commas of its group, 'they''re' holds the text "(null)" while 'too' holds a
// real NULL, and 'to' is ignored from the start. The doubled quote is SQL escaping, so the stored
// key is they're. Several tests count on these rows and on their number, so a new row changes
// their results.
const QString kHomophones
    = QStringLiteral("INSERT INTO tbl_HPhones (key, description, related, ignore) VALUES "
                     "('their', 'belonging to them', 'their, there, they''re', 0), "
                     "('there', 'in that place | over there', 'their,there , they''re', 0), "
                     "('they''re', '(null)', 'their, there, they''re', 0), "
                     "('to', '1. towards 2. until', 'to, too, two', 1), "
                     "('too', NULL, 'to, too, two', 0)");

// Starts each test with the five rows above in a fresh setup. The tests change the database, the
// tab flags and the static state of SpellingMod directly, then call the lookups and compare
// results, recorded session calls and log lines.
class HomophoneLookupTest : public LookupTest
{
protected:
    // The base set-up runs first because useDatabase belongs to the base fixture and works on what
    // it has prepared.
    void SetUp() override
    {
        LookupTest::SetUp();
        useDatabase(kHomophones);
    }
    // Reads the stored ignore flag back past the program's own code. The typeof condition drops a
    // row whose flag was written as text, so such a row gives -1, just as a missing key does. A
    // result of 1 therefore proves both the value and its type.
    std::int64_t ignoreOf(const QString &key)
    {
        fw::RowSet rows = facets::settingsLoading(main()).spellingDB->SelectSQL(
            QStringLiteral("SELECT ignore FROM tbl_HPhones WHERE key = ? AND typeof(ignore) = "
                           "'integer'"),
            { key });
        // A row set that is already past its last row is empty, so this must be asked before a
        // column is read.
        return rows.AfterLastRow() ? -1 : rows.ColumnAt(0).IntegerValue();
    }
};

// Goes through the three things that can turn the word test off or make it fail: the tab flags, a
// missing database and a missing table.
TEST_F(HomophoneLookupTest, AReportedHomophoneIsFoundInAnyCase)
{
    // 'to' has a row but is ignored, so it counts as little as 'cat', which has none. The last
    // case shows that the word is not trimmed: one trailing blank is enough to miss the row.
    const struct
    {
        const char *word;
        bool homophone;
    } cases[] = { { "their", true }, { "Their", true }, { "THEIR", true }, { "they're", true },
        { "to", false }, { "cat", false }, { "", false }, { "their ", false } };
    for (const auto &c : cases)
        EXPECT_EQ(facets::checkCommands(main()).IsHomophone(QString::fromUtf8(c.word)), c.homophone)
            << c.word;

    // Either flag alone must switch the test off. The first is set back before the second is
    // cleared, otherwise the second expectation would pass without testing its own flag.
    facets::settingsTabs(main()).tabCheckHomophonesShowing = false;
    EXPECT_FALSE(facets::checkCommands(main()).IsHomophone("their"));
    facets::settingsTabs(main()).tabCheckHomophonesShowing = true;
    facets::settingsTabs(main()).tabCheckShowing = false;
    EXPECT_FALSE(facets::checkCommands(main()).IsHomophone("their"));
    facets::settingsTabs(main()).tabCheckShowing = true;

    facets::settingsLoading(main()).spellingDB.reset();
    // Emptied here so that the check below sees just the lines of the one call made without a
    // database.
    log().clear();
    EXPECT_FALSE(facets::checkCommands(main()).IsHomophone("their"));
    EXPECT_TRUE(log().lines().isEmpty()) << "no database is no failure";

    // Opens a database again after the reset above and takes the table away, so the query itself
    // fails. Unlike a missing database this is logged, yet the caller still gets a plain false.
    useDatabase().ExecuteSQL(QStringLiteral("DROP TABLE tbl_HPhones"));
    EXPECT_FALSE(facets::checkCommands(main()).IsHomophone("their"));
    EXPECT_EQ(log().failures(),
        QStringList { QStringLiteral("frmMain.IsHomophone DB Error (1): no such table: "
                                     "tbl_HPhones") });
}

// Checks how the group is re-cased and ordered, and which session steps follow a loaded homophone.
TEST_F(HomophoneLookupTest, TheGroupFollowsTheWordWithItsLetterCase)
{
    // Capitals throughout pass on to the whole group, and a first capital to each member's first
    // letter. Any other mix, as in "tHeir", stays with the word itself and the others keep their
    // stored form. The word comes first even when the stored list has it second, as with "There".
    const struct
    {
        const char *word;
        QStringList group;
    } cases[] = { { "THEIR", { "THEIR", "THERE", "THEY'RE" } },
        { "Their", { "Their", "There", "They're" } }, { "their", { "their", "there", "they're" } },
        { "tHeir", { "tHeir", "there", "they're" } },
        // Stored with blanks around its commas: the same list, the word first.
        { "There", { "There", "Their", "They're" } } };
    for (const auto &c : cases) {
        // The record of calls is static and grows, so without this the second case would find the
        // first one's calls in front of its own.
        SpellingMod::sessionCalls.clear();
        item().word = QString::fromUtf8(c.word);
        SpellingMod::LoadHomophoneInfo(item().word, true);
        EXPECT_TRUE(item().isHomophone) << c.word;
        EXPECT_EQ(item().alternativesHp, c.group) << c.word;
        // With true as second argument the word is highlighted before the window is loaded, and
        // the comparison fixes that order.
        EXPECT_EQ(
            SpellingMod::sessionCalls, (QStringList { "HighlightCurrentWord", "LoadCheckUI" }))
            << c.word;
    }
    // Of the five words tried, one line has this spelling, so the log shows the word as it was
    // passed and not its stored key.
    EXPECT_EQ(logged(QStringLiteral("SpellingMod.LoadHomophoneInfo: THEIR")),
        QStringList { QStringLiteral("SpellingMod.LoadHomophoneInfo: THEIR IS a homophone") });

    // The item still holds "There" from the last case. With false the highlighting step drops out
    // and the window is loaded all the same.
    SpellingMod::sessionCalls.clear();
    SpellingMod::LoadHomophoneInfo(item().word, false);
    EXPECT_EQ(SpellingMod::sessionCalls, QStringList { "LoadCheckUI" }) << "not coloured";
}

// The three words fail for different reasons: an ignored row, no row, and an empty word.
TEST_F(HomophoneLookupTest, AWordThatIsNoReportedHomophoneLeavesTheGroupAlone)
{
    for (const char *word : { "to", "cat", "" }) {
        // Both fields are given stale values first. The flag must be reset by the call, while the
        // group must survive it, since a word that is no homophone has nothing to put there.
        item().isHomophone = true;
        item().alternativesHp = { "kept" };
        SpellingMod::LoadHomophoneInfo(QString::fromUtf8(word), true);
        EXPECT_FALSE(item().isHomophone) << word;
        EXPECT_EQ(item().alternativesHp, QStringList { "kept" }) << word;
        EXPECT_TRUE(SpellingMod::sessionCalls.isEmpty()) << word;
        // Each word leaves exactly one line. For the empty word the text built here has two blanks
        // in a row before IS NOT.
        EXPECT_TRUE(logged(QStringLiteral("SpellingMod.LoadHomophoneInfo: ") + word
                        + QStringLiteral(" IS NOT a homophone"))
                        .size()
            == 1)
            << word;
    }
}

// Separates the two queries behind LoadHomophoneInfo: the first succeeds and the second fails, and
// the user still gets a usable item.
TEST_F(HomophoneLookupTest, AGroupThatCannotBeReadStillShowsTheWordAlone)
{
    // The word test can read its column, the group's column is missing.
    fw::SQLiteDatabase &db = useDatabase();
    // The new table has just the columns the word test needs. 'their' with ignore 0 is thus found,
    // and reading its related column is what goes wrong.
    db.ExecuteSQL(QStringLiteral("DROP TABLE tbl_HPhones; CREATE TABLE tbl_HPhones (key TEXT, "
                                 "ignore INTEGER); INSERT INTO tbl_HPhones VALUES ('their', 0)"));
    item().word = QStringLiteral("Their");
    SpellingMod::LoadHomophoneInfo(QStringLiteral("Their"), false);
    // The flag stays set although the group failed. The group falls back to the word as typed,
    // with its capital, and the window is still loaded.
    EXPECT_TRUE(item().isHomophone);
    EXPECT_EQ(item().alternativesHp, QStringList { "Their" });
    EXPECT_EQ(SpellingMod::sessionCalls, QStringList { "LoadCheckUI" });
    // The Check window then reads the word's description from the same table, and fails too.
    const QStringList failures = log().failures();
    // Must be an ASSERT, because the lines below read entries 0 and 1 of the list.
    ASSERT_EQ(failures.size(), 2) << failures.join(u'\n').toStdString();
    EXPECT_EQ(failures[0],
        QStringLiteral("SpellingMod.LoadHomophoneInfo DB Error (1): no such column: related"));
    // Only the start is compared, which leaves the rest of the database's message open.
    EXPECT_TRUE(failures[1].startsWith(
        QStringLiteral("SpellingMod.GetHomophoneDescription DB Error (1): ")))
        << failures[1].toStdString();
}

// Runs the same lookup against the databases the build makes, so it needs those files and stops at
// once if one is missing.
TEST_F(HomophoneLookupTest, TheShippedGroupsOfEachLanguageAreFound)
{
    // The first member is the word itself and is checked by position; the order of the others is
    // not part of the expectation.
    const struct
    {
        const char *language;
        const char *word;
        QStringList group;
    } cases[] = {
        { "en-GB", "THEIR", { "THEIR", "THERE", "THEY'RE" } },
        { "en-GB", "Write", { "Write", "Right", "Rite" } },
        { "sv", "Jul", { "Jul", "Hjul" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        // The language also names folders below: en-GB leads to en-GB.lproj/Spellings.db in the
        // resources and to en-GB/Spellings.db for the copy.
        GlobalMod::state().appLanguage = QString::fromUtf8(c.language);
        const fw::FolderItem shipped = fw::SpecialFolder::Resources()
                                           .Child(GlobalMod::state().appLanguage + ".lproj")
                                           .Child("Spellings.db");
        ASSERT_TRUE(shipped.Exists()) << "the build makes the shipped spelling databases";
        // A copy, as a profile has it.
        const QString copy = path(GlobalMod::state().appLanguage + QStringLiteral("/Spellings.db"));
        // QFile::copy neither creates folders nor overwrites a file. The two en-GB cases share one
        // path, so the folder is made and the earlier copy removed before copying, or the second
        // case would fail.
        QDir().mkpath(QFileInfo(copy).path());
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(shipped.NativePath(), copy));
        auto db = std::make_shared<fw::SQLiteDatabase>();
        db->setDatabaseFile(fw::FolderItem(copy));
        db->Connect();
        facets::settingsLoading(main()).spellingDB = db;
        // A new item for each case, so that a flag or group left by the case before cannot satisfy
        // the checks.
        item() = SpellingMod::CheckItem();
        item().word = QString::fromUtf8(c.word);
        SpellingMod::LoadHomophoneInfo(item().word, false);
        EXPECT_TRUE(item().isHomophone);
        // Leaves out the word in front and sorts the rest. For "Write" this compares Right and
        // Rite, whichever of them the database lists first.
        QStringList sorted = item().alternativesHp.mid(1);
        QStringList expected = c.group.mid(1);
        sorted.sort();
        expected.sort();
        EXPECT_EQ(item().alternativesHp.first(), c.group.first());
        EXPECT_EQ(sorted, expected);
        EXPECT_FALSE(SpellingMod::GetHomophoneDescription(item().word).isEmpty());
        // The program lets go of the database before it is closed, while the local pointer keeps
        // it alive for Close. The close also comes before the next round removes and replaces the
        // file.
        facets::settingsLoading(main()).spellingDB.reset();
        db->Close();
    }
}

// Covers the lookup of a description with its clean-up, then the two ways in which there is
// nothing to read from.
TEST_F(HomophoneLookupTest, TheDescriptionOfAWordInAnyCase)
{
    // The bar in the row of 'there' comes out as an empty line between two senses. The stored text
    // "(null)", a real NULL, a missing row and an empty word give the same empty result, so a
    // caller cannot tell them apart.
    const struct
    {
        const char *word;
        const char *description;
    } cases[] = { { "There", "in that place\n\nover there" },
        { "THERE", "in that place\n\nover there" }, { "their", "belonging to them" },
        { "they're", "" }, { "too", "" }, { "cat", "" }, { "", "" } };
    for (const auto &c : cases) {
        EXPECT_EQ(SpellingMod::GetHomophoneDescription(QString::fromUtf8(c.word)),
            QString::fromUtf8(c.description))
            << c.word;
    }
    // Without a database the answer is empty and nothing is logged; the missing table further down
    // gives the same answer but leaves a failure line.
    facets::settingsLoading(main()).spellingDB.reset();
    EXPECT_EQ(SpellingMod::GetHomophoneDescription("their"), QString());
    EXPECT_TRUE(log().failures().isEmpty());

    useDatabase().ExecuteSQL(QStringLiteral("DROP TABLE tbl_HPhones"));
    EXPECT_EQ(SpellingMod::GetHomophoneDescription("their"), QString());
    EXPECT_EQ(log().failures(),
        QStringList { QStringLiteral("SpellingMod.GetHomophoneDescription DB Error (1): no such "
                                     "table: tbl_HPhones") });
}

// Shows that the compound list is asked before the database, and that its flag decides whether it
// is asked.
TEST_F(HomophoneLookupTest, AListedCompoundErrorIsDescribedByItsExample)
{
    // An entry holds the wrong form, the right form and an example. "Any One" finds "any one", so
    // the match ignores case, and the bar in the example is broken into lines as a description's
    // is. The second entry uses a key the database also has, to show which source wins.
    facets::spellingData(main()).useCompoundWords = true;
    facets::spellingData(main()).compoundWordList
        = { { "any one", "anyone", "Is anyone there? | Yes." },
              { "there", "there", "Over there." } };
    EXPECT_EQ(SpellingMod::GetHomophoneDescription("Any One"),
        QStringLiteral("Is anyone there?\n\nYes."));
    EXPECT_EQ(SpellingMod::GetHomophoneDescription("There"), QStringLiteral("Over there."))
        << "the list's example, not the database's description";
    // The list stays filled here. The flag alone sends the same word to the database.
    facets::spellingData(main()).useCompoundWords = false;
    EXPECT_EQ(SpellingMod::GetHomophoneDescription("There"),
        QStringLiteral("in that place\n\nover there"));
}

// Pins down the choice between the two ways of breaking lines, and where each of them breaks.
TEST_F(HomophoneLookupTest, DescriptionsBreakAtSenseNumbersOrAtBars)
{
    // The Pomerel edition, or usePomerel in the Main one, breaks before a digit with a full stop,
    // whatever the language. Only the digit next to the stop counts: "12. x" becomes "1", a break,
    // "2. x", and "10. x" stays whole. Otherwise en-GB in any letter case turns a bar with blanks
    // on both sides into an empty line, so "a|b a |b" is untouched. Main with another language
    // changes nothing.
    const struct
    {
        LectavoType edition;
        bool usePomerel;
        const char *profile;
        const char *text;
        const char *formatted;
    } cases[] = {
        { LectavoType::Pomerel, false, "sv", "1. a tree 2. a sound", "\n1. a tree \n2. a sound" },
        { LectavoType::Pomerel, false, "sv", "12. x", "1\n2. x" },
        { LectavoType::Pomerel, false, "sv", "10. x", "10. x" },
        { LectavoType::Pomerel, false, "en-GB", "a | b 1. c", "a | b \n1. c" },
        { LectavoType::Main, true, "en-GB", "a | b 1. c", "a | b \n1. c" },
        { LectavoType::Main, false, "en-GB", "a place | a time", "a place\n\na time" },
        { LectavoType::Main, false, "EN", "a | b | c", "a\n\nb\n\nc" },
        { LectavoType::Main, false, "en-gb", "a|b a |b", "a|b a |b" },
        { LectavoType::Main, false, "en-GB", "1. x 2. y", "1. x 2. y" },
        { LectavoType::Main, false, "sv", "a | b 1. c", "a | b 1. c" },
        { LectavoType::Main, false, "en-US", "a | b", "a | b" },
        { LectavoType::Main, false, "en-GB", "", "" },
    };
    for (const auto &c : cases) {
        // These three settings belong to the whole program, so each case sets them all and does
        // not depend on the one before.
        App::shared().currentTarget = c.edition;
        facets::settingsLoading(main()).usePomerel = c.usePomerel;
        GlobalMod::state().appLanguage = QString::fromUtf8(c.profile);
        EXPECT_EQ(SpellingMod::FormatHomophoneDescription(QString::fromUtf8(c.text)),
            QString::fromUtf8(c.formatted))
            << int(c.edition) << " " << c.profile << " " << c.text;
    }
}

// Follows one ignored word through the table, the word test, the list's ticks, the session and the
// log.
TEST_F(HomophoneLookupTest, IgnoringAHomophoneSwitchesOffItsOwnRowAndTick)
{
    // The list shows the ignored 'to' as well, hence five rows. Column 0 is the tick, column 1 the
    // key and column 3 the description.
    facets::spellingLists(main()).LoadHomophoneList();
    ASSERT_EQ(facets::checkControls(main()).lstHomophones.RowCount(), 5);
    // A description stored as "(null)" is none: an empty cell.
    for (int row = 0; row < facets::checkControls(main()).lstHomophones.RowCount(); ++row) {
        const QString key = facets::checkControls(main()).lstHomophones.CellTextAt(row, 1);
        if (key == QLatin1String("they're") || key == QLatin1String("their")) {
            // One comparison serves both keys: the cell must be empty for they're and filled for
            // their. Rows are found by key, so their order in the list does not matter.
            EXPECT_EQ(facets::checkControls(main()).lstHomophones.CellTextAt(row, 3).isEmpty(),
                key == u"they're"_qs)
                << key.toStdString();
        }
    }
    // Called with a capital on purpose. The stored key is found regardless of case, and the log
    // line below names it in its stored form.
    SpellingMod::IgnoreHomophone("Their");
    EXPECT_EQ(ignoreOf("their"), 1) << "stored as the integer 1";
    // Ignoring is for one word, not for its group: the related rows keep their 0.
    EXPECT_EQ(ignoreOf("there"), 0);
    EXPECT_EQ(ignoreOf("they're"), 0);
    // The word test gives the new answer at once, without a reload.
    EXPECT_FALSE(facets::checkCommands(main()).IsHomophone("their"));
    EXPECT_TRUE(facets::checkCommands(main()).IsHomophone("there"));
    for (int row = 0; row < facets::checkControls(main()).lstHomophones.RowCount(); ++row) {
        const QString key = facets::checkControls(main()).lstHomophones.CellTextAt(row, 1);
        const bool ticked = facets::checkControls(main()).lstHomophones.CellCheckBoxValueAt(row, 0);
        // Two rows must be unticked: 'their' from this call and 'to' from the start.
        EXPECT_EQ(ticked, key != QLatin1String("their") && key != QLatin1String("to"))
            << key.toStdString();
    }
    // The session goes on from there as its own course has it.
    EXPECT_EQ(SpellingMod::sessionCalls.value(0), QStringLiteral("MoveToNextError(True)"));
    EXPECT_EQ(logged(QStringLiteral("SpellingMod.IgnoreHomophone")),
        QStringList { QStringLiteral("SpellingMod.IgnoreHomophone: their") });
    EXPECT_TRUE(log().failures().isEmpty());
}

// Takes away the list, then the table, then the database, and checks after which of these the
// session still moves on.
TEST_F(HomophoneLookupTest, IgnoringWithoutTheListOrTheTableStillMovesOn)
{
    // This test never loads the list, so the call finds no row to untick and has to change the
    // table regardless.
    ASSERT_EQ(facets::checkControls(main()).lstHomophones.RowCount(), 0);
    SpellingMod::IgnoreHomophone("there");
    EXPECT_EQ(ignoreOf("there"), 1);
    // The session goes on from there as its own course has it.
    EXPECT_EQ(SpellingMod::sessionCalls.value(0), QStringLiteral("MoveToNextError(True)"));

    // Cleared so that the first recorded call below belongs to the second attempt.
    SpellingMod::sessionCalls.clear();
    useDatabase().ExecuteSQL(QStringLiteral("DROP TABLE tbl_HPhones"));
    SpellingMod::IgnoreHomophone("there");
    // The session goes on from there as its own course has it.
    EXPECT_EQ(SpellingMod::sessionCalls.value(0), QStringLiteral("MoveToNextError(True)"));
    // The failed update is logged, but the session has already been seen to move on, so the user
    // is not held at the word.
    EXPECT_EQ(log().failures(),
        QStringList { QStringLiteral("SpellingMod.IgnoreHomophone DB Error (1): no such table: "
                                     "tbl_HPhones") });

    // Without a database nothing can be ignored, and the session stays where it is.
    SpellingMod::sessionCalls.clear();
    log().clear();
    // With no database the call ends before the move, and reports its own error 1001 in place of a
    // database error.
    facets::settingsLoading(main()).spellingDB.reset();
    SpellingMod::IgnoreHomophone("there");
    EXPECT_TRUE(SpellingMod::sessionCalls.isEmpty());
    EXPECT_EQ(log().failures(),
        QStringList { QStringLiteral("SpellingMod.IgnoreHomophone Error (1001): The spelling "
                                     "database is not open") });
}

// Supplies a small compound list with the feature switched on. The tests need no homophone rows,
// so no table is filled.
class CompoundWordLookupTest : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        facets::spellingData(main()).useCompoundWords = true;
        // The first and third entries share a wrong form with different right forms, so a lookup
        // must settle on one: the first. The second has capitals of its own in the right form,
        // which matters once re-casing is tested.
        facets::spellingData(main()).compoundWordList
            = { { "sjuk sköterska", "sjuksköterska", "Hon är sjuksköterska." },
                  { "fn möte", "FN-möte", "Ett FN-möte." }, { "sjuk sköterska", "later", "" } };
    }
};

// Checks the plain yes or no test for compound errors and the conditions that switch it off.
TEST_F(CompoundWordLookupTest, OnlyAListedWrongFormIsACompoundError)
{
    // Letter case is ignored, also for ö, but blanks are not: one in front or behind makes the
    // text unknown. The right form is no error, so "sjuksköterska" gives false.
    const struct
    {
        const char *text;
        bool listed;
    } cases[] = { { "sjuk sköterska", true }, { "Sjuk Sköterska", true },
        { "SJUK SKÖTERSKA", true }, { "sjuksköterska", false }, { " sjuk sköterska", false },
        { "sjuk sköterska ", false }, { "", false } };
    for (const auto &c : cases)
        EXPECT_EQ(facets::checkCommands(main()).IsCompWord(QString::fromUtf8(c.text)), c.listed)
            << c.text;
    // The flag of the homophones tab governs compound errors too. It is set back before the list
    // is emptied, so that the last check rests on the empty list alone.
    facets::settingsTabs(main()).tabCheckHomophonesShowing = false;
    EXPECT_FALSE(facets::checkCommands(main()).IsCompWord("sjuk sköterska"));
    facets::settingsTabs(main()).tabCheckHomophonesShowing = true;
    facets::spellingData(main()).compoundWordList.clear();
    EXPECT_FALSE(facets::checkCommands(main()).IsCompWord("sjuk sköterska"));
}

// Covers what a successful load writes to the item, what it leaves alone, and how the right form
// is re-cased.
TEST_F(CompoundWordLookupTest, ALoadedErrorOffersTheRightFormOfItsFirstEntry)
{
    // Set beforehand to show that loading touches neither of the two neighbour flags: this one
    // stays true and the other stays false.
    SpellingMod::wordAndNextIsCompWord = true;
    item().alternativesHp = { "a homophone from before" };
    EXPECT_TRUE(SpellingMod::LoadCompWordInfo("Sjuk sköterska"));
    // The word is kept as passed, while the offered form stays in lower case: the capital in the
    // text has no effect as long as checkCapitalisedWord is off.
    EXPECT_EQ(item().word, QStringLiteral("Sjuk sköterska"));
    EXPECT_EQ(item().alternativesHp, QStringList { "sjuksköterska" });
    EXPECT_FALSE(item().isHomophone) << "left as the session set it";
    EXPECT_TRUE(SpellingMod::wordAndNextIsCompWord);
    EXPECT_FALSE(SpellingMod::wordAndPrevIsCompWord);

    // Now the flag is on and the offered form gets a first capital.
    SpellingMod::checkCapitalisedWord = true;
    EXPECT_TRUE(SpellingMod::LoadCompWordInfo("Sjuk sköterska"));
    EXPECT_EQ(item().alternativesHp, QStringList { "Sjuksköterska" });
    // A right form with capitals of its own keeps them.
    EXPECT_TRUE(SpellingMod::LoadCompWordInfo("Fn möte"));
    EXPECT_EQ(item().alternativesHp, QStringList { "FN-möte" });
    SpellingMod::checkCapitalisedWord = false;
    // The same form with the flag off, so "FN-möte" comes out alike in both states.
    EXPECT_TRUE(SpellingMod::LoadCompWordInfo("fn möte"));
    EXPECT_EQ(item().alternativesHp, QStringList { "FN-möte" });
}

// A refused load must not leave half of a new item behind.
TEST_F(CompoundWordLookupTest, WhatIsNotLoadedLeavesTheItemAsItWas)
{
    item().word = QStringLiteral("before");
    item().alternativesHp = { "kept" };
    // The right form itself, a trailing blank and an empty text are each refused.
    for (const char *text : { "sjuksköterska", "sjuk sköterska ", "" })
        EXPECT_FALSE(SpellingMod::LoadCompWordInfo(QString::fromUtf8(text))) << text;
    facets::spellingData(main()).useCompoundWords = false;
    EXPECT_FALSE(SpellingMod::LoadCompWordInfo("sjuk sköterska"));
    // Looked at once after the four refusals, so a change made by any of them would show here.
    EXPECT_EQ(item().word, QStringLiteral("before"));
    EXPECT_EQ(item().alternativesHp, QStringList { "kept" });
}

// GetCompWordAlternatives on its own differs from loading: it empties the group even when it then
// finds nothing.
TEST_F(CompoundWordLookupTest, TheLookupAloneEmptiesTheListFirst)
{
    // A blank, empty or unlisted text offers nothing. For "SJUK sköterska" the stored form is
    // offered without taking on the capitals.
    const struct
    {
        const char *text;
        QStringList offered;
    } cases[] = { { "sjuk sköterska", { "sjuksköterska" } },
        { "SJUK sköterska", { "sjuksköterska" } }, { "   ", {} }, { "", {} }, { "djup", {} } };
    for (const auto &c : cases) {
        // Filled before each call; an empty result would otherwise prove nothing.
        item().alternativesHp = { "their", "there" };
        SpellingMod::GetCompWordAlternatives(QString::fromUtf8(c.text));
        EXPECT_EQ(item().alternativesHp, c.offered) << c.text;
    }
    // With no current item both calls log error 1001 and return. The exact list of two lines also
    // shows that loading stops at its own check, without a second line from the lookup.
    SpellingMod::currentCheckItem.reset();
    SpellingMod::GetCompWordAlternatives("sjuk sköterska");
    EXPECT_FALSE(SpellingMod::LoadCompWordInfo("sjuk sköterska"));
    EXPECT_EQ(log().failures(),
        (QStringList { "SpellingMod.GetCompWordAlternatives Error (1001): There is no current "
                       "check item",
            "SpellingMod.LoadCompWordInfo Error (1001): There is no current check item" }));
}

}  // namespace
