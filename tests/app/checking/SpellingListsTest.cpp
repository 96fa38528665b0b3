// The Check panel's spelling and homophone lists, worked through the main window's real
// controls as the user works them: a cell opened for editing, text typed into its editor and
// Return pressed, a check box toggled with Space, the add and remove segments pressed. Each
// edit changes only its own row's record, in the form every lookup asks for; an emptied cell
// or a placeholder is never stored.
#include "LookupFixture.h"
#include "app/checking/SpellingTestSupport.h"
#include "checking/SpellingDataFacet.h"
#include "checking/SpellingDatabase.h"
#include "checking/SpellingListsFacet.h"
#include "core/GlobalModTexts.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// Edits the spelling and homophone lists through their real widgets and compares what the list
// shows with what the database file holds. A test loads SQL with useSpellings or useHomophones,
// which also bring the panel to the front and refresh it; type, toggle and the segments then act
// as the user does. pairs() and homophones() read the file directly, shown() reads the list, and
// failures() tells whether an error was logged on the way. Cell editors are found by keyboard
// focus, so the window must be visible and events must be processed before an edit is checked.
class SpellingListsTest : public lookuptest::LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        // The identifier is set before the standard defaults are fetched, and the preferences are
        // in place before the tabs load. Showing the window comes last, since an editor needs a
        // visible window to take the focus.
        macos::NSUserDefaultsMBS::setStandardIdentifier(
            QStringLiteral("com.vantrasoftware.Lectavo"));
        facets::settingsLoading(main()).userPrefs
            = macos::NSUserDefaultsMBS::standardUserDefaults();
        facets::settingsTabs(main()).LoadSettingsTabs();
        facets::launch(main()).loading = false;
        facets::window(main()).Show();
        facets::settingsWindow(main()).ShowHideSettings(true);
        settle();
    }

    QString databaseFile() const { return path(QStringLiteral("Spellings.db")); }
    QStringList stored(const char *query) const
    {
        return spellingtest::rows(databaseFile(), query);
    }
    // In rowid order a changed record keeps its place, so a test can tell an update from an extra
    // record, which would show as a further line.
    QStringList pairs() const
    {
        return stored("SELECT error, correction FROM tbl_Spelling ORDER BY rowid");
    }
    // The last column is the ignore flag, the reverse of the list's check box: 0 is shown ticked,
    // 1 unticked.
    QStringList homophones() const
    {
        return stored("SELECT key, related, description, ignore FROM tbl_HPhones ORDER BY rowid");
    }

    static void settle()
    {
        // Handling one event can queue another, as when Return ends an edit, so the queue is
        // worked through several times.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // The Check tab with one of its panels in front, as the user chooses them.
    void showPanel(std::int64_t panel)
    {
        // The tab and panel indexes are filled in by LoadSettingsTabs, so this works only after
        // SetUp has run it.
        facets::windowControls(main()).tpSettings.setSelectedPanelIndex(
            int(facets::settingsTabs(main()).settingsTabCheckIndex));
        facets::checkControls(main()).tpCheck.setSelectedPanelIndex(int(panel));
        // A panel already in front raises no change: the refresh as the settings window runs it.
        facets::spellingLists(main()).RefreshCheckTab();
        settle();
    }

    // The rows of a list, each one's text cells joined by "|" (a check box as "[x]" or "[ ]").
    static QStringList shown(const fw::DesktopListBox &list)
    {
        QStringList out;
        for (int r = 0; r < list.RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < list.ColumnCount(); ++c) {
                // A check-box cell carries its state outside its text, so it is written out as a
                // mark; a homophone row reads "[x]|bare|bear|", with an empty description at the
                // end.
                cells << (list.CellTypeAt(r, c) == fw::DesktopListBox::CellTypes::CheckBox
                        ? QString::fromLatin1(list.CellCheckBoxValueAt(r, c) ? "[x]" : "[ ]")
                        : list.CellTextAt(r, c));
            }
            out << cells.join(u'|');
        }
        return out;
    }

    // The cell opened for editing (the list raises the start of the edit), its text replaced
    // and Return pressed (the list raises the end).
    static void type(fw::DesktopListBox &list, int row, int column, const QString &text)
    {
        list.EditCellAt(row, column);
        typeIntoOpenCell(list, text);
    }
    static void typeIntoOpenCell(fw::DesktopListBox &list, const QString &text)
    {
        // The editor is taken from the focus, not from the list, so the two checks below make sure
        // one is open and belongs to this list. A failed ASSERT leaves just this helper; the
        // calling test runs on.
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "no cell editor open";
        ASSERT_TRUE(list.widget()->isAncestorOf(editor)) << "the editor is another control's";
        editor->setText(text);
        // Return is sent straight to the editor. The list closes the edit after the key has been
        // handled, so the store has not happened until settle() has run.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        settle();
    }
    // The user presses Space on a check-box cell, which selects its row.
    static void toggle(fw::DesktopListBox &list, int row, int column)
    {
        auto *tree = static_cast<QTreeWidget *>(list.widget());
        // The column is given along with the row, because Space acts on the current cell: with
        // another column current, the check box would not change.
        tree->setCurrentItem(tree->topLevelItem(row), column);
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(tree, &space);
        settle();
    }

    // The database is replaced before the panel is shown, so that the refresh reads the new
    // records. A spelling list already marked as loaded is not read again, so a repeated call
    // needs spellingsListLoaded cleared first.
    void useSpellings(const QString &sql)
    {
        useDatabase(sql);
        showPanel(facets::spellingLists(main()).checkTabSpellingIndex);
    }
    void useHomophones(const QString &sql)
    {
        useDatabase(sql);
        showPanel(facets::spellingLists(main()).checkTabHomophoneIndex);
    }

    QStringList failures() { return log().failures(); }
};

// The insertion order differs from the order shown. Sorted by correction, "london" comes first, so
// list row 0 is the third record, row 1 the first and row 2 the second.
const char *const kPairs = "INSERT INTO tbl_Spelling (error, correction) VALUES ('recieve', "
                           "'receive'), ('teh', 'the'), ('londn', 'london')";

TEST_F(SpellingListsTest, ShowingTheSpellingPanelListsThePairsByCorrection)
{
    useSpellings(QString::fromLatin1(kPairs));
    EXPECT_EQ(shown(facets::checkControls(main()).lstSpellings),
        QStringList({ "londn|london", "recieve|receive", "teh|the" }));
    // The flag is what later refreshes go by, and the wait indicator must be gone again once the
    // rows are there.
    EXPECT_TRUE(facets::spellingLists(main()).spellingsListLoaded);
    EXPECT_FALSE(facets::checkControls(main()).waitSpellings.Visible());
    for (int column = 0; column < 2; ++column) {
        EXPECT_EQ(facets::checkControls(main()).lstSpellings.ColumnTypeAt(column),
            fw::DesktopListBox::CellTypes::TextField);
    }
}

TEST_F(SpellingListsTest, AnEditOfAStoredPairChangesThatPairAlone)
{
    // Each case edits row 0, "londn|london", and gives both sides of the result, since they can
    // differ: an emptied correction stays empty in the list while the file keeps "london". A
    // misspelling is normalised, " Lundon " to "lundon", but a correction keeps its capitals. The
    // placeholder is recognised in any letter case.
    const struct
    {
        const char *what;
        int column;
        const char *typed;
        QStringList stored;  // the table afterwards, in insertion order
        QString row;  // the edited row as the list then shows it
    } cases[] = {
        { "a new correction", 1, "receipt", { "recieve|receive", "teh|the", "londn|receipt" },
            "londn|receipt" },
        { "only the letter case of the correction", 1, "London",
            { "recieve|receive", "teh|the", "londn|London" }, "londn|London" },
        { "a misspelling as typed: stored lower-cased and trimmed", 0, " Lundon ",
            { "recieve|receive", "teh|the", "lundon|london" }, "lundon|london" },
        { "an emptied cell: nothing stored", 1, "",
            { "recieve|receive", "teh|the", "londn|london" }, "londn|" },
        { "the placeholder typed: nothing stored", 0, "<MISSPELT WORD>",
            { "recieve|receive", "teh|the", "londn|london" }, "<MISSPELT WORD>|london" },
        { "blanks only: nothing stored", 0, "  ", { "recieve|receive", "teh|the", "londn|london" },
            "  |london" },
        { "the same pair: nothing stored", 1, "london",
            { "recieve|receive", "teh|the", "londn|london" }, "londn|london" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the flag makes useSpellings read the fresh records; otherwise the list would
        // still show the row left by the case before.
        facets::spellingLists(main()).spellingsListLoaded = false;
        useSpellings(QString::fromLatin1(kPairs));
        ASSERT_EQ(
            facets::checkControls(main()).lstSpellings.CellTextAt(0, 0), QStringLiteral("londn"));
        type(facets::checkControls(main()).lstSpellings, 0, c.column, QString::fromUtf8(c.typed));
        EXPECT_EQ(pairs(), c.stored);
        // The row is looked for at index 0 after the edit too: an edited row stays where it is and
        // is not sorted anew.
        EXPECT_EQ(shown(facets::checkControls(main()).lstSpellings).value(0), c.row);
        EXPECT_TRUE(failures().isEmpty()) << failures().join(u'\n').toStdString();
    }
}

TEST_F(SpellingListsTest, AnEmptiedCellFilledAgainChangesTheSamePair)
{
    useSpellings(QString::fromLatin1(kPairs));
    fw::DesktopListBox &list = facets::checkControls(main()).lstSpellings;
    // Row 2 is "teh|the". With its correction emptied the list no longer shows the stored pair, so
    // the next edit depends on the pair remembered for the row, not on the cell texts.
    type(list, 2, 1, QString());
    EXPECT_EQ(pairs(), QStringList({ "recieve|receive", "teh|the", "londn|london" }));
    type(list, 2, 1, QStringLiteral("The"));
    EXPECT_EQ(pairs(), QStringList({ "recieve|receive", "teh|The", "londn|london" }))
        << "the held pair is changed, no second pair is made";
    // Two edits in a row of the same row: the second goes by the pair the first stored.
    type(list, 2, 0, QStringLiteral("hte"));
    EXPECT_EQ(pairs(), QStringList({ "recieve|receive", "hte|The", "londn|london" }));
}

TEST_F(SpellingListsTest, ANewRowIsStoredOnceBothCellsAreFilled)
{
    useSpellings(QString::fromLatin1(kPairs));
    fw::DesktopListBox &list = facets::checkControls(main()).lstSpellings;
    facets::checkControls(main()).segAddRemoveSpellings.PressSegment(0);
    settle();
    ASSERT_EQ(list.RowCount(), 4);
    // The two placeholders stand in for missing values, and the new row is selected and opened at
    // once.
    EXPECT_EQ(shown(list).value(3), QStringLiteral("<misspelt word>|<correction>"));
    EXPECT_EQ(list.SelectedRowIndex(), 3);
    // The add opened the misspelling's cell: the user types into it.
    typeIntoOpenCell(list, QStringLiteral("Arguement"));
    // The typed misspelling waits in the list alone; a pair with one half missing never reaches
    // the table.
    EXPECT_EQ(pairs().size(), 3) << "the correction is still the placeholder";
    type(list, 3, 1, QStringLiteral("argument"));
    // Completing the row stores both cells together, and the misspelling typed as "Arguement" is
    // lower-cased in the file and in the list.
    EXPECT_EQ(pairs().value(3), QStringLiteral("arguement|argument"));
    EXPECT_EQ(shown(list).value(3), QStringLiteral("arguement|argument"));
    const QByteArray dated = "SELECT count(*) FROM tbl_Spelling WHERE lastMade = '"
        + spellingdb::lastMadeToday().toUtf8() + "'";
    // The three pairs inserted by SQL carry no date of today, so a count of one shows that the new
    // pair, and no other, was dated.
    EXPECT_EQ(stored(dated.constData()).value(0), QStringLiteral("1"));
    // A further edit of the new row now changes the pair it stored.
    type(list, 3, 1, QStringLiteral("Argument"));
    EXPECT_EQ(pairs().value(3), QStringLiteral("arguement|Argument"));
    EXPECT_EQ(pairs().size(), 4);
    EXPECT_TRUE(failures().isEmpty()) << failures().join(u'\n').toStdString();
}

TEST_F(SpellingListsTest, RemovingDeletesTheSelectedPairAndSelectsItsNeighbour)
{
    // The text continues the VALUES list that kPairs ends with. The doubled quote is SQL for one
    // apostrophe, so the first removal has to find a misspelling that itself contains a quote.
    useSpellings(QString::fromLatin1(kPairs) + QStringLiteral(", ('it''s', 'its')"));
    fw::DesktopListBox &list = facets::checkControls(main()).lstSpellings;
    ASSERT_EQ(
        shown(list), QStringList({ "it's|its", "londn|london", "recieve|receive", "teh|the" }));
    list.setSelectedRowIndex(0);
    facets::checkControls(main()).segAddRemoveSpellings.PressSegment(1);
    EXPECT_EQ(pairs(), QStringList({ "recieve|receive", "teh|the", "londn|london" }));
    // The selection keeps its index, which now names the next row, "londn". After the last row is
    // removed there is no next one, so it moves back, from 2 to 1.
    EXPECT_EQ(list.SelectedRowIndex(), 0);
    list.setSelectedRowIndex(2);
    facets::checkControls(main()).segAddRemoveSpellings.PressSegment(1);
    EXPECT_EQ(pairs(), QStringList({ "recieve|receive", "londn|london" }));
    EXPECT_EQ(list.SelectedRowIndex(), 1) << "the new last row";
    list.setSelectedRowIndex(-1);
    facets::checkControls(main()).segAddRemoveSpellings.PressSegment(1);
    EXPECT_EQ(list.RowCount(), 2) << "nothing selected: nothing removed";
    // A row whose cell was emptied deletes the pair it held.
    type(list, 0, 1, QString());
    facets::checkControls(main()).segAddRemoveSpellings.PressSegment(1);
    EXPECT_EQ(pairs(), QStringList { "recieve|receive" });
    // So does one whose misspelling was emptied.
    type(list, 0, 0, QString());
    facets::checkControls(main()).segAddRemoveSpellings.PressSegment(1);
    EXPECT_TRUE(pairs().isEmpty());
    EXPECT_TRUE(failures().isEmpty()) << failures().join(u'\n').toStdString();
}

TEST_F(SpellingListsTest, PairsOfTheInterfaceLanguageShowInAProfileOfAnother)
{
    // The four records cover the cases of subLanguage: NULL, empty, the interface language and
    // some other language. The corrections are named after them, so the expected rows show which
    // cases were let through.
    useDatabase(QStringLiteral(
        "INSERT INTO tbl_Spelling (error, correction, subLanguage) VALUES ('a', 'none', NULL), "
        "('b', 'empty', ''), ('c', 'mine', '%1'), ('d', 'third', 'xx')")
                    .arg(GlobalMod::strLanguage()));
    GlobalMod::state().appLanguage = QStringLiteral("sv");
    // If the interface already runs in "sv", profile and interface languages are the same and the
    // case under test cannot arise.
    if (GlobalMod::strLanguage().compare(QStringLiteral("sv"), Qt::CaseInsensitive) == 0)
        GTEST_SKIP() << "the interface language is the profile's";
    facets::spellingLists(main()).LoadSpellingList();
    // NULL and empty count alike as no language, so both are listed beside the interface
    // language's own pair; "third", under "xx", is left out.
    EXPECT_EQ(shown(facets::checkControls(main()).lstSpellings),
        QStringList({ "b|empty", "c|mine", "a|none" }));
    // A pair added here is written under the interface language.
    facets::checkControls(main()).segAddRemoveSpellings.PressSegment(0);
    settle();
    type(facets::checkControls(main()).lstSpellings, 3, 0, QStringLiteral("e"));
    type(facets::checkControls(main()).lstSpellings, 3, 1, QStringLiteral("new"));
    EXPECT_EQ(stored("SELECT subLanguage FROM tbl_Spelling WHERE error = 'e'"),
        QStringList { GlobalMod::strLanguage() });

    // With the profile in the interface language, the pairs stored under that language, "mine" and
    // the new one, drop out and those without a language remain.
    GlobalMod::state().appLanguage = GlobalMod::strLanguage();
    facets::spellingLists(main()).LoadSpellingList();
    EXPECT_EQ(
        shown(facets::checkControls(main()).lstSpellings), QStringList({ "b|empty", "a|none" }));
}

TEST_F(SpellingListsTest, TheRefreshReadsAListThatHasRowsButWasNeverRead)
{
    useDatabase(QString::fromLatin1(kPairs));
    facets::spellingLists(main()).spellingsListLoaded = false;
    facets::checkControls(main()).lstSpellings.RemoveAllRows();
    // The row is put in by hand while the flag says unread. A refresh that went by the row count
    // would take the list as filled and leave "zz" standing.
    facets::checkControls(main()).lstSpellings.AddRow(
        QStringList { QStringLiteral("zz"), QStringLiteral("zzz") });
    showPanel(facets::spellingLists(main()).checkTabSpellingIndex);
    facets::spellingLists(main()).RefreshCheckTab();
    EXPECT_EQ(shown(facets::checkControls(main()).lstSpellings),
        QStringList({ "londn|london", "recieve|receive", "teh|the" }));
    // Once read, it is not read again.
    facets::checkControls(main()).lstSpellings.AddRow(
        QStringList { QStringLiteral("zz"), QStringLiteral("zzz") });
    facets::spellingLists(main()).RefreshCheckTab();
    // The three pairs read and the row added by hand: a second reading would have brought the
    // count back to three.
    EXPECT_EQ(facets::checkControls(main()).lstSpellings.RowCount(), 4);
}

// Many pairs, as the shipped lists hold: "e<n>" for "w<n mod 500>", with corrections that
// differ in letter case only ("W7" and "w7") and misspellings that sort alike by correction.
const char *const kManyPairs
    = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2199) "
      "INSERT INTO tbl_Spelling (error, correction) SELECT 'e' || i, "
      "CASE WHEN i % 7 = 0 THEN 'W' ELSE 'w' END || (i % 500) FROM n";

// The 2200 pairs share 500 corrections when case is ignored, so many sort alike: "w7" belongs to
// e7, e507, e1007, e1507 and e2007, with e7 written as "W7". Ties are settled by the misspelling
// as text, which puts e1007 first and e7 last. Page borders must keep that order without losing or
// repeating a row.
TEST_F(SpellingListsTest, AListOfManyPairsIsReadAsItIsScrolledInTheOrderOfAllOfThem)
{
    useSpellings(QString::fromLatin1(kManyPairs));
    fw::DesktopListBox &list = facets::checkControls(main()).lstSpellings;
    const QStringList all = stored(
        "SELECT error, correction FROM tbl_Spelling ORDER BY correction COLLATE NOCASE, error");
    ASSERT_EQ(all.size(), 2200);
    ASSERT_GT(list.RowCount(), 20) << "the first rows are there to be seen";
    EXPECT_LT(list.RowCount(), all.size()) << "the rows out of sight are not all made at once";
    // The rows read so far must be the exact beginning of the full order, not merely some of its
    // rows.
    EXPECT_EQ(shown(list), all.mid(0, list.RowCount()));
    EXPECT_FALSE(facets::spellingLists(main()).spellingListComplete());

    // Scrolling within the rows read reads nothing more.
    const int firstPage = list.RowCount();
    list.setScrollPosition(1);
    settle();
    EXPECT_EQ(list.RowCount(), firstPage);

    // While it is read in part, a check adds a pair that sorts last, and an edit moves a row
    // read to the end: each is shown once.
    facets::spellingData(main()).AddMisspelling(QStringLiteral("zzzz"), QStringLiteral("zzz"));
    ASSERT_EQ(list.RowCount(), firstPage + 1);
    // Row 0 moves from the front of the stored order to near its end, and each pair behind it
    // moves up by one. A next page counted by position alone would skip a pair and later meet this
    // one again.
    type(list, 0, 1, QStringLiteral("zz"));

    // The user scrolls to the end of what is shown, again and again.
    for (int turn = 0; turn < 100 && !facets::spellingLists(main()).spellingListComplete();
         ++turn) {
        list.setScrollPosition(list.LastRowIndex());
        settle();
    }
    EXPECT_TRUE(facets::spellingLists(main()).spellingListComplete());
    // The table is read again, because the addition and the edit have changed it since the first
    // query.
    const QStringList now = stored(
        "SELECT error, correction FROM tbl_Spelling ORDER BY correction COLLATE NOCASE, error");
    QStringList listed = shown(list);
    EXPECT_EQ(listed.size(), now.size());
    // removeDuplicates returns how many entries it took out, so zero means that no pair is listed
    // twice.
    EXPECT_EQ(listed.removeDuplicates(), 0);
    // Both sides are sorted before they are compared: the added and the edited row stand in the
    // list where they were shown, not at their stored place.
    listed.sort();
    QStringList expected = now;
    expected.sort();
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(failures().isEmpty()) << failures().join(u'\n').toStdString();

    // A profile change empties the list; showing it again reads it from its first page.
    facets::checkControls(main()).lstSpellings.RemoveAllRows();
    facets::spellingLists(main()).spellingsListLoaded = false;
    facets::spellingLists(main()).RefreshCheckTab();
    // Starting over reads as many rows as the first time, now in the changed order, where the
    // edited pair is no longer in front.
    EXPECT_EQ(list.RowCount(), firstPage);
    EXPECT_EQ(shown(list), now.mid(0, firstPage));
}

// The records cover the odd forms: the text "(null)" as a description, alternatives separated by
// commas with an apostrophe among them, and one homophone that is ignored.
const char *const kHomophones
    = "INSERT INTO tbl_HPhones (key, related, description, ignore) VALUES ('bare', 'bear', "
      "'(null)', 0), ('their', 'there,they''re', 'belonging to them', 0), ('two', 'to,too', "
      "'the number', 1)";

TEST_F(SpellingListsTest, ShowingTheHomophonePanelListsTheHomophonesByKey)
{
    useHomophones(QString::fromLatin1(kHomophones));
    // "(null)" is shown as an empty cell, and "two", with ignore set to 1, is the one row without
    // a tick.
    EXPECT_EQ(shown(facets::checkControls(main()).lstHomophones),
        QStringList({ "[x]|bare|bear|", "[x]|their|there,they're|belonging to them",
            "[ ]|two|to,too|the number" }));
    EXPECT_FALSE(facets::checkControls(main()).waitHomophones.Visible());
}

TEST_F(SpellingListsTest, ACheckBoxChangedInAnotherRowChangesThatRowAlone)
{
    useHomophones(QString::fromLatin1(kHomophones));
    fw::DesktopListBox &list = facets::checkControls(main()).lstHomophones;
    // The user edits "their" (its values are held), then unticks "bare" and ticks "two".
    type(list, 1, 3, QStringLiteral("of them"));
    // The values remembered at this point are those of "their". A toggle that stored by them would
    // change the wrong record, so each has to go by its own row.
    toggle(list, 0, 0);
    toggle(list, 2, 0);
    // The toggles reverse the ignore flag and leave the rest alone; even the "(null)" of "bare"
    // stays as it was.
    EXPECT_EQ(homophones(),
        QStringList(
            { "bare|bear|(null)|1", "their|there,they're|of them|0", "two|to,too|the number|0" }));
    // And the held row still stores its own edits by its own key.
    type(list, 1, 2, QStringLiteral("there"));
    EXPECT_EQ(homophones().value(1), QStringLiteral("their|there|of them|0"));
    toggle(list, 1, 0);
    EXPECT_EQ(homophones(),
        QStringList({ "bare|bear|(null)|1", "their|there|of them|1", "two|to,too|the number|0" }));
    EXPECT_TRUE(failures().isEmpty()) << failures().join(u'\n').toStdString();
}

TEST_F(SpellingListsTest, AnEditOfAHomophoneChangesItsRecordInTheStoredForm)
{
    // Each case edits row 1, "their". Key and alternatives are required, so emptying one or typing
    // its placeholder stores nothing; the description is optional, and both ways of clearing it
    // store an empty text. The key is trimmed and lower-cased, while the alternatives keep their
    // capitals.
    const struct
    {
        const char *what;
        int column;
        const char *typed;
        const char *stored;  // the "their" record afterwards
    } cases[] = {
        { "only the letter case of the alternatives", 2, "There,They're",
            "their|There,They're|belonging to them|0" },
        { "a key with capitals and blanks", 1, " Thier ",
            "thier|there,they're|belonging to them|0" },
        { "an emptied key: nothing stored", 1, "", "their|there,they're|belonging to them|0" },
        { "the placeholder as alternatives: nothing stored", 2, "<Alternatives>",
            "their|there,they're|belonging to them|0" },
        { "an emptied description", 3, "", "their|there,they're||0" },
        { "the placeholder as description: stored empty", 3, "<description>",
            "their|there,they're||0" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The list is emptied so that the refresh fills it from the new database and not with the
        // rows of the case before.
        facets::checkControls(main()).lstHomophones.RemoveAllRows();
        useHomophones(QString::fromLatin1(kHomophones));
        type(facets::checkControls(main()).lstHomophones, 1, c.column, QString::fromUtf8(c.typed));
        const QStringList now = homophones();
        EXPECT_EQ(now.value(1), QString::fromUtf8(c.stored));
        // The neighbours are checked as well, so an update that matched more than its own record
        // would be noticed.
        EXPECT_EQ(now.value(0), QStringLiteral("bare|bear|(null)|0"));
        EXPECT_EQ(now.value(2), QStringLiteral("two|to,too|the number|1"));
        EXPECT_TRUE(failures().isEmpty()) << failures().join(u'\n').toStdString();
    }
}

TEST_F(SpellingListsTest, AHomophoneWithoutDescriptionIsChangedNotCopied)
{
    useHomophones(QString::fromLatin1(kHomophones));
    // "bare" is stored with the description "(null)", shown empty.
    type(facets::checkControls(main()).lstHomophones, 0, 1, QStringLiteral("bear"));
    // The empty cell has to be matched with the stored "(null)"; a lookup by the shown text would
    // miss the record and leave a second one behind. The edit stores the description as empty.
    EXPECT_EQ(homophones().value(0), QStringLiteral("bear|bear||0"));
    EXPECT_EQ(homophones().size(), 3);
}

TEST_F(SpellingListsTest, ANewHomophoneIsStoredOnceItsKeyAndAlternativesAreFilled)
{
    useHomophones(QString::fromLatin1(kHomophones));
    fw::DesktopListBox &list = facets::checkControls(main()).lstHomophones;
    facets::checkControls(main()).segAddRemoveHomophones.PressSegment(0);
    settle();
    ASSERT_EQ(list.RowCount(), 4);
    // A new homophone starts ticked, which is stored as ignore 0.
    EXPECT_EQ(shown(list).value(3), QStringLiteral("[x]|<homophone>|<alternatives>|<description>"));
    typeIntoOpenCell(list, QStringLiteral("Write"));
    // The key alone is not enough: the alternatives still hold their placeholder.
    EXPECT_EQ(homophones().size(), 3);
    type(list, 3, 2, QStringLiteral("right,rite"));
    EXPECT_EQ(homophones().value(3), QStringLiteral("write|right,rite||0"))
        << "the description placeholder is not stored";
    EXPECT_EQ(shown(list).value(3), QStringLiteral("[x]|write|right,rite|"));
    type(list, 3, 3, QStringLiteral("to put words down"));
    EXPECT_EQ(homophones().value(3), QStringLiteral("write|right,rite|to put words down|0"));
    EXPECT_EQ(homophones().size(), 4);

    // Removing: the selected row's record, then the neighbour selected.
    list.setSelectedRowIndex(1);
    facets::checkControls(main()).segAddRemoveHomophones.PressSegment(1);
    EXPECT_EQ(homophones(),
        QStringList({ "bare|bear|(null)|0", "two|to,too|the number|1",
            "write|right,rite|to put words down|0" }));
    // After "their" is gone, index 1 names "two". Removing "write", then the last row, moves the
    // selection from 2 back to 1.
    EXPECT_EQ(list.SelectedRowIndex(), 1);
    list.setSelectedRowIndex(2);
    facets::checkControls(main()).segAddRemoveHomophones.PressSegment(1);
    EXPECT_EQ(list.SelectedRowIndex(), 1);
    EXPECT_EQ(homophones().size(), 2);
    EXPECT_TRUE(failures().isEmpty()) << failures().join(u'\n').toStdString();
}

TEST_F(SpellingListsTest, WithoutADatabaseTheListsAreEmptyAndEditsStoreNothing)
{
    // The database is closed after SetUp, so the panel opens without one. Adding a row still
    // works, as that concerns just the list.
    facets::settingsLoading(main()).spellingDB.reset();
    showPanel(facets::spellingLists(main()).checkTabSpellingIndex);
    EXPECT_EQ(facets::checkControls(main()).lstSpellings.RowCount(), 0);
    facets::checkControls(main()).segAddRemoveSpellings.PressSegment(0);
    settle();
    typeIntoOpenCell(facets::checkControls(main()).lstSpellings, QStringLiteral("teh"));
    type(facets::checkControls(main()).lstSpellings, 0, 1, QStringLiteral("the"));
    // One message for two edits: the first leaves the pair incomplete and tries no store, the
    // second completes it and does.
    EXPECT_EQ(failures(),
        QStringList { "frmMain.lstSpellings.CellAction Error (1001): The spelling database is "
                      "not open" });
    facets::checkControls(main()).segAddRemoveSpellings.PressSegment(1);
    EXPECT_EQ(facets::checkControls(main()).lstSpellings.RowCount(), 1)
        << "a row that was not removed stays";
}

TEST_F(SpellingListsTest, ADatabaseThatRefusesAnEditKeepsThePairHeld)
{
    // The trigger refuses a single value, "bad", so the same row can first fail and then succeed
    // within one database.
    useSpellings(QString::fromLatin1(kPairs)
        + QStringLiteral("; CREATE TRIGGER refuse BEFORE UPDATE ON tbl_Spelling WHEN "
                         "NEW.correction = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    fw::DesktopListBox &list = facets::checkControls(main()).lstSpellings;
    type(list, 0, 1, QStringLiteral("bad"));
    EXPECT_EQ(failures(), QStringList { "frmMain.lstSpellings.CellAction DB Error (1): refused" });
    // The next edit of the row still names the stored pair.
    type(list, 0, 1, QStringLiteral("London"));
    // Had the refused text replaced the remembered pair, this edit would look for "londn|bad" and
    // find nothing to change.
    EXPECT_EQ(pairs().value(2), QStringLiteral("londn|London"));
}

TEST_F(SpellingListsTest, PictureOfTheCheckPanel)
{
    // Both tables are filled in one go, with a semicolon between the two statements, so each panel
    // has three rows to draw.
    useDatabase(QString::fromLatin1(kPairs) + u';' + QString::fromLatin1(kHomophones));
    GlobalMod::QueryRowColours();  // as the launch takes them from the desktop
    QWidget *window = facets::window(main()).contentWidget();
    // Each panel's list stands inside the window with each of its rows drawn.
    const struct
    {
        std::int64_t panel;
        fw::DesktopListBox &list;
        const char *file;
    } panels[] = {
        { facets::spellingLists(main()).checkTabHomophoneIndex,
            facets::checkControls(main()).lstHomophones, "check-panel-homophones.png" },
        { facets::spellingLists(main()).checkTabSpellingIndex,
            facets::checkControls(main()).lstSpellings, "check-panel-spellings.png" },
    };
    for (const auto &p : panels) {
        SCOPED_TRACE(p.file);
        showPanel(p.panel);
        ASSERT_EQ(p.list.RowCount(), 3);
        const QImage picture = testsupport::writeScreenshot(window, QLatin1String(p.file));
        // Both helpers report problems as their result, so an empty text and an empty vector mean
        // that the list is in the picture and its three rows are drawn.
        EXPECT_EQ(testsupport::shownInPicture(window, p.list.widget(), picture), "");
        EXPECT_EQ(testsupport::rowsNotDrawn(window, p.list.widget(), 3, picture),
            std::vector<std::string>());
    }
}

}  // namespace
