// The spelling report window over a report file and a spelling database of the case's own: the
// window and its controls, the frequency order, bold rows and the Transfer button, Delete,
// Transfer into the spelling list, placement beside the main window, reopening and closing,
// hover speech of the buttons and rows, damaged reports, the layout at any size, and its picture.
#include "app/checking/LookupFixture.h"
#include "checking/SpellingDataFacet.h"
#include "checking/SpellingListsFacet.h"
#include "checking/frmSpellingReport.h"
#include "core/LaunchFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Screens.h"
#include "platform/framework/WindowInstance.h"
#include "platform/framework/XMLDocument.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QWidget>

namespace {

using lookuptest::LookupTest;

// A correction of the report: misspelt word, correction, score attribute ("" leaves it out).
struct Entry
{
    const char *from;
    const char *to;
    // Text rather than a number, so that a case can give a score that is broken or too large for
    // 32 bits.
    const char *score;
};

// Joins the three things the window works on: the report document in memory, the spelling
// database, which a test opens with useDatabase() when it needs one, and the main window's
// controls. Hover speech is recorded instead of spoken.
class SpellingReportWindowTest : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        facets::launch(main()).loading = false;
        // The support folder is moved into the test's own directory before any report is loaded,
        // so reports are read from and written to that place.
        facets::settingsStoring(main()).appSupportFolder
            = fw::FolderItem(path(QStringLiteral("support")));
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("support/en-GB"))));
        speech.clear();
        // Replaces the speaking with a recorder. Each call becomes one line with the text, the
        // voice status as a number, the pronunciation flag and the caller, for instance: speak
        // "Close" 5 true frmSpellingReport.btnClose.MouseEnter.
        facets::input(main()).needs.SpeakIt
            = [this](const QString &text, LectavoMod::VoiceStatus status, bool pron,
                  const QString &caller) {
                  speech << QStringLiteral("speak \"%1\" %2 %3 %4")
                                .arg(text)
                                .arg(int(status))
                                .arg(QLatin1String(pron ? "true" : "false"), caller);
              };
    }

    // Writes the profile's report file with these corrections and loads it as the settings
    // load does.
    void report(std::initializer_list<Entry> entries)
    {
        // The words are put in without escaping, so the entries must not hold & or <.
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                     "<SpellingCorrections>");
        for (const Entry &e : entries) {
            xml += QStringLiteral("<correction");
            // An empty score text leaves the attribute out, which is not the same as an attribute
            // with nothing in it.
            if (*e.score)
                xml += QStringLiteral(" score=\"%1\"").arg(QLatin1String(e.score));
            xml += QStringLiteral("><from>%1</from><to>%2</to></correction>")
                       .arg(QString::fromUtf8(e.from), QString::fromUtf8(e.to));
        }
        xml += QStringLiteral("</SpellingCorrections>");
        QFile file(path(QStringLiteral("support/en-GB/spellingsReport.xml")));
        // A failed ASSERT in a helper returns from the helper alone. The calling test goes on,
        // with the failure recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml.toUtf8());
        // Closing flushes the file. Without it the load on the next line might read a short or
        // empty report.
        file.close();
        facets::spellingData(main()).LoadSpellingXML();
        // The window reads the document in memory and not the file, so a report that did not load
        // would make the checks that follow worthless.
        ASSERT_TRUE(facets::spellingData(main()).spellingsReportXMLDoc);
    }

    // Builds the window when there is none and brings an existing one forward without filling it
    // again. Cases that need fresh rows therefore close the window first.
    frmSpellingReport &open() { return frmSpellingReport::ShowReport(); }

    // Each row as "from|to|frequency", with "*" after it when the row is bold.
    static QStringList rows(const frmSpellingReport &w)
    {
        QStringList out;
        const fw::DesktopListBox &l = w.lstSpellingReport;
        for (int r = 0; r < l.RowCount(); ++r) {
            QString row
                = l.CellTextAt(r, 0) + u'|' + l.CellTextAt(r, 1) + u'|' + l.CellTextAt(r, 2);
            // Bold marks a pair that is not in the spelling list yet. It belongs to the whole row,
            // so the first cell is taken as the answer and the two others must agree with it.
            const bool bold = l.CellBoldAt(r, 0);
            EXPECT_EQ(l.CellBoldAt(r, 1), bold) << row.toStdString();
            EXPECT_EQ(l.CellBoldAt(r, 2), bold) << row.toStdString();
            if (bold)
                row += u'*';
            out << row;
        }
        return out;
    }

    // The report in memory as "from|to|score" entries.
    QStringList reportEntries()
    {
        // For sound reports that are loaded: the document is used without a check, and each entry
        // must have both child elements, because front() on an empty list is undefined.
        QStringList out;
        const fw::XMLNode root
            = facets::spellingData(main()).spellingsReportXMLDoc->DocumentElement();
        for (const fw::XMLNode &e : root.ChildElements(QStringLiteral("correction"))) {
            out << e.ChildElements(QStringLiteral("from")).front().Text() + u'|'
                    + e.ChildElements(QStringLiteral("to")).front().Text() + u'|'
                    + e.GetAttribute(QStringLiteral("score"));
        }
        return out;
    }

    // The recorded speech, oldest first. Tests clear it before the part they look at.
    QStringList speech;
};

// Fixes the window's properties, the names of its controls, their tab order and the list's columns
// on an empty report, so that no row plays a part.
TEST_F(SpellingReportWindowTest, TheWindowHasItsSettingsAndControls)
{
    report({});
    frmSpellingReport &w = open();
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(w.Title(), QStringLiteral("Spelling Report"));
    EXPECT_EQ(w.kind(), fw::DesktopWindow::Kinds::Floating);
    EXPECT_EQ(w.MinimumWidth(), 546);
    EXPECT_EQ(w.MinimumHeight(), 200);
    EXPECT_EQ(w.MaximumWidth(), 32000);
    EXPECT_EQ(w.MaximumHeight(), 32000);
    EXPECT_TRUE(w.Resizeable());
    EXPECT_TRUE(w.HasCloseButton());
    EXPECT_TRUE(w.HasMinimizeButton());
    EXPECT_FALSE(w.HasMaximizeButton());
    // Above other applications' windows, as the toolbar; no zoom button.
    EXPECT_TRUE(w.widget()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(w.widget()->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w.widget()->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(w.HasBackgroundColor());
    EXPECT_EQ(w.MenuBar(), GlobalMod::programMenuBar());
    // It opens at its minimum width. The placement test below counts on the same 546 points.
    EXPECT_EQ(w.Width(), 546);

    const fw::DesktopListBox &l = w.lstSpellingReport;
    // The names are checked together with the addresses, so a control registered under another's
    // name would be noticed.
    EXPECT_EQ(w.ControlByName(QStringLiteral("lstSpellingReport")), &w.lstSpellingReport);
    EXPECT_EQ(w.ControlByName(QStringLiteral("btnTransfer")), &w.btnTransfer);
    EXPECT_EQ(w.ControlByName(QStringLiteral("btnClose")), &w.btnClose);
    EXPECT_EQ(l.TabIndex(), 0);
    EXPECT_EQ(w.btnTransfer.TabIndex(), 1);
    EXPECT_EQ(w.btnClose.TabIndex(), 2);
    EXPECT_EQ(l.ColumnCount(), 3);
    EXPECT_TRUE(l.HasHeader());
    EXPECT_EQ(l.HeaderAt(0), QStringLiteral("Misspelt word"));
    EXPECT_EQ(l.HeaderAt(1), QStringLiteral("Correction"));
    EXPECT_EQ(l.HeaderAt(2), QStringLiteral("Frequency"));
    EXPECT_EQ(l.DefaultRowHeight(), 22);
    EXPECT_TRUE(l.HasBorder());
    EXPECT_FALSE(l.HasHorizontalScrollbar());
    EXPECT_TRUE(l.HasVerticalScrollbar());
    EXPECT_FALSE(l.ColumnsResizable());
    EXPECT_FALSE(l.AllowRowReordering());
    EXPECT_EQ(w.btnTransfer.Caption(), QStringLiteral("Transfer to custom spellings list"));
    EXPECT_EQ(w.btnClose.Caption(), QStringLiteral("Close"));
    // As the cancel button, Close is what the Escape key sets off in the closing test below.
    EXPECT_TRUE(w.btnClose.Cancel());
    EXPECT_FALSE(w.btnTransfer.Default());
    // Three columns of one width (give or take the rounding of a point).
    EXPECT_NEAR(l.ColumnWidthAt(0), l.ColumnWidthAt(1), 1);
    EXPECT_NEAR(l.ColumnWidthAt(1), l.ColumnWidthAt(2), 1);
    // This flag tells the rest of the program that the window is open. It has to go up at opening
    // and come down at each way of closing.
    EXPECT_TRUE(facets::spellingLists(main()).frmSpellingReportOpen);
}

// Goes through the button's own press instead of ShowReport(), so the link between the check panel
// and the window is tested too.
TEST_F(SpellingReportWindowTest, TheCheckPanelsReportButtonOpensIt)
{
    ASSERT_EQ(frmSpellingReport::existing(), nullptr);
    facets::checkControls(main()).btnReport.Press();
    ASSERT_NE(frmSpellingReport::existing(), nullptr);
    EXPECT_TRUE(frmSpellingReport::existing()->Visible());
    EXPECT_TRUE(facets::spellingLists(main()).frmSpellingReportOpen);
}

// Frequencies are shown with at least two digits but ordered by value. As text "99" would come
// before "120"; as numbers 120, 99 and 9 give the rows 120, 99 and 09.
TEST_F(SpellingReportWindowTest, FrequenciesAreOrderedAsNumbersHighestFirst)
{
    // An empty database lists no pair, which is why each expected row is bold.
    useDatabase();
    const struct
    {
        // The last case needs 64 bits. Cut to 32 bits, 5000000000 would become 705032704 and
        // 4294967296 would become 0. Equal scores need a stable sort: "z" stays before "a" because
        // the report has it first.
        const char *name;
        std::initializer_list<Entry> entries;
        QStringList shown;
    } cases[] = {
        { "three digits before two before one",
            { { "a", "b", "9" }, { "c", "d", "120" }, { "e", "f", "99" } },
            { "c|d|120*", "e|f|99*", "a|b|09*" } },
        { "a leading zero below ten",
            { { "teh", "the", "7" }, { "wich", "which", "12" }, { "recieve", "receive", "9" } },
            { "wich|which|12*", "recieve|receive|09*", "teh|the|07*" } },
        { "equal scores keep the report's order",
            { { "z", "y", "3" }, { "a", "b", "3" }, { "m", "n", "1000" } },
            { "m|n|1000*", "z|y|03*", "a|b|03*" } },
        { "a missing or broken score counts once",
            { { "a", "b", "" }, { "c", "d", "x2" }, { "e", "f", "2" } },
            { "e|f|02*", "a|b|01*", "c|d|01*" } },
        { "counts beyond 32 bits", { { "a", "b", "5000000000" }, { "c", "d", "4294967296" } },
            { "a|b|5000000000*", "c|d|4294967296*" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        report(c.entries);
        frmSpellingReport &w = open();
        EXPECT_EQ(rows(w), c.shown);
        // The first row after sorting is selected, not the first entry of the report. It is bold
        // in each case, so Transfer is on.
        EXPECT_EQ(w.lstSpellingReport.SelectedRowIndex(), 0);
        EXPECT_TRUE(w.btnTransfer.Enabled());
        // The window must be gone before the next case, as opening it again while it exists would
        // show this case's rows.
        w.btnClose.Press();
        ASSERT_EQ(frmSpellingReport::existing(), nullptr);
    }
}

// Both words have to match for a pair to count as listed. The database knows "wich" with "witch",
// so the report's "wich" with "which" stays bold, while "Colour" with "COLOR" matches in lower
// case and although the row belongs to en-US.
TEST_F(SpellingReportWindowTest, ListedPairsAreNormalAndSelectingARowSetsTransfer)
{
    // The pair is looked up in lower case, whatever the report holds, and of any dialect.
    useDatabase("INSERT INTO tbl_Spelling (error, correction) VALUES ('teh', 'the');"
                "INSERT INTO tbl_Spelling (error, correction, subLanguage) "
                "VALUES ('colour', 'color', 'en-US');"
                "INSERT INTO tbl_Spelling (error, correction) VALUES ('wich', 'witch')");
    report({ { "teh", "the", "5" }, { "Colour", "COLOR", "4" }, { "wich", "which", "3" },
        { "recieve", "receive", "2" } });
    frmSpellingReport &w = open();
    // "*" marks the last two rows, the ones Transfer can still add.
    EXPECT_EQ(rows(w),
        QStringList({ "teh|the|05", "Colour|COLOR|04", "wich|which|03*", "recieve|receive|02*" }));
    EXPECT_TRUE(w.AlreadyInSpellingList(0));
    EXPECT_FALSE(w.AlreadyInSpellingList(2));
    // The first row is selected at opening: it is listed, so there is nothing to transfer.
    EXPECT_EQ(w.lstSpellingReport.SelectedRowIndex(), 0);
    // Transfer follows the selected row: off for a listed pair, on for a bold one. The selections
    // below go back and forth so that the button has to change each time.
    EXPECT_FALSE(w.btnTransfer.Enabled());
    w.lstSpellingReport.setSelectedRowIndex(3);
    EXPECT_TRUE(w.btnTransfer.Enabled());
    w.lstSpellingReport.setSelectedRowIndex(1);
    EXPECT_FALSE(w.btnTransfer.Enabled());
    // Leaves the button on, so that the following empty selection can show that it does not switch
    // it off.
    w.lstSpellingReport.setSelectedRowIndex(2);
    EXPECT_TRUE(w.btnTransfer.Enabled());
    // An empty selection leaves the button as it was.
    w.lstSpellingReport.setSelectedRowIndex(fw::DesktopListBox::NoSelection);
    EXPECT_TRUE(w.btnTransfer.Enabled());
    // With nothing selected, Transfer does nothing.
    w.btnTransfer.Press();
    // Two rows were bold before the press, and two still are.
    EXPECT_EQ(rows(w).filter(QStringLiteral("*")).size(), 2);
}

// Follows one pair through a transfer: it goes into the database, the row turns normal, the button
// goes off and the check panel's list selects the pair. The report itself keeps the correction and
// its score.
TEST_F(SpellingReportWindowTest, TransferStoresThePairUnboldsTheRowAndSelectsItInTheList)
{
    fw::SQLiteDatabase &db = useDatabase(
        "INSERT INTO tbl_Spelling (error, correction) VALUES ('arguement', 'argument')");
    // The panel's list has to be loaded beforehand, or there would be nothing in which the new
    // pair could be selected.
    facets::spellingLists(main()).LoadSpellingList();
    ASSERT_TRUE(facets::spellingLists(main()).spellingsListLoaded);
    report({ { "teh", "the", "3" }, { "recieve", "receive", "2" } });
    frmSpellingReport &w = open();
    ASSERT_EQ(rows(w), QStringList({ "teh|the|03*", "recieve|receive|02*" }));
    // No row is chosen here, because opening has already selected the first one.
    w.btnTransfer.Press();
    EXPECT_EQ(rows(w), QStringList({ "teh|the|03", "recieve|receive|02*" }));
    EXPECT_FALSE(w.btnTransfer.Enabled());
    EXPECT_TRUE(w.AlreadyInSpellingList(0));
    // Asks the database directly, as a normal row in the window does not prove that the pair was
    // stored.
    fw::RowSet rs = db.SelectSQL(
        QStringLiteral("SELECT count(*) AS n FROM tbl_Spelling WHERE error = 'teh' AND "
                       "correction = 'the'"));
    EXPECT_EQ(rs.Column(QStringLiteral("n")).IntegerValue(), 1);
    rs.Close();
    const fw::DesktopListBox &list = facets::checkControls(main()).lstSpellings;
    // The next line uses this index as a row number, and without a selection it would not be one.
    ASSERT_GE(list.SelectedRowIndex(), 0);
    EXPECT_EQ(list.CellTextAt(list.SelectedRowIndex(), 0), QStringLiteral("teh"));
    // The row stays normal when selected again, and Transfer with it.
    w.lstSpellingReport.setSelectedRowIndex(1);
    EXPECT_TRUE(w.btnTransfer.Enabled());
    w.lstSpellingReport.setSelectedRowIndex(0);
    EXPECT_FALSE(w.btnTransfer.Enabled());
    EXPECT_EQ(reportEntries(), QStringList({ "teh|the|3", "recieve|receive|2" }))
        << "Transfer leaves the report as it is";
}

// The window's bold marks date from its opening and can be behind the database. Transfer must cope
// with a pair that has been added since: no second row, but the same end state as after an
// ordinary transfer.
TEST_F(SpellingReportWindowTest, APairListedElsewhereMeanwhileIsNotAddedAgainButStillSelected)
{
    fw::SQLiteDatabase &db = useDatabase();
    facets::spellingLists(main()).LoadSpellingList();
    report({ { "recieve", "receive", "2" }, { "wich", "which", "1" } });
    frmSpellingReport &w = open();
    ASSERT_EQ(rows(w), QStringList({ "recieve|receive|02*", "wich|which|01*" }));
    // The check panel's list takes the pair while the report window stays as it opened.
    facets::spellingData(main()).AddMisspelling(
        QStringLiteral("Recieve"), QStringLiteral("receive"));
    // Adding a pair may leave it selected in the panel. Clearing the selection makes sure that the
    // row 0 found later was chosen by Transfer.
    facets::checkControls(main()).lstSpellings.setSelectedRowIndex(fw::DesktopListBox::NoSelection);
    // Still bold although the pair is listed by now: the window does not follow changes made
    // elsewhere.
    EXPECT_EQ(rows(w).first(), QStringLiteral("recieve|receive|02*"));
    w.btnTransfer.Press();
    fw::RowSet rs = db.SelectSQL(QStringLiteral("SELECT count(*) AS n FROM tbl_Spelling"));
    // Counts the whole table, which was empty at the start, so a second row under any spelling
    // would be noticed.
    EXPECT_EQ(rs.Column(QStringLiteral("n")).IntegerValue(), 1);
    rs.Close();
    EXPECT_EQ(rows(w), QStringList({ "recieve|receive|02", "wich|which|01*" }));
    EXPECT_FALSE(w.btnTransfer.Enabled());
    ASSERT_EQ(facets::checkControls(main()).lstSpellings.SelectedRowIndex(), 0);
    // The pair was given as "Recieve" and is kept in lower case, which is how the report's word
    // finds it.
    EXPECT_EQ(
        facets::checkControls(main()).lstSpellings.CellTextAt(0, 0), QStringLiteral("recieve"));
}

// No database is opened in this test. A lookup then finds nothing, so the row starts bold and
// Transfer can be pressed.
TEST_F(SpellingReportWindowTest, TransferWithoutADatabaseLogsAndUnboldsTheRow)
{
    report({ { "teh", "the", "1" } });
    frmSpellingReport &w = open();
    ASSERT_EQ(rows(w), QStringList { "teh|the|01*" }) << "nothing is listed without a database";
    w.btnTransfer.Press();
    // The failure is reported once, by the method that adds the pair. The row and the button
    // change in the same way as after a transfer that succeeded.
    EXPECT_EQ(logged(QStringLiteral("frmMain.AddMisspelling Error (")).size(), 1);
    EXPECT_EQ(rows(w), QStringList { "teh|the|01" });
    EXPECT_FALSE(w.btnTransfer.Enabled());
}

// Removes a row by key and checks the list, the report in memory, the new selection and the
// Transfer button together. The selection stays at the same index, or moves to the last row when
// that index no longer exists.
TEST_F(SpellingReportWindowTest, DeleteRemovesTheSelectedCorrectionAndSelectsItsNeighbour)
{
    // Listing the middle pair makes one row normal, so the button's state shows which row is
    // selected after the deletion.
    useDatabase("INSERT INTO tbl_Spelling (error, correction) VALUES ('bb', 'b')");
    const struct
    {
        const char *name;
        // Counted in the sorted list aa, bb, cc. Deleting row 2 leaves two rows and selects row 1,
        // the listed "bb", with Transfer off. Deleting row 1 moves "cc" up to row 1, with Transfer
        // on.
        int selected;
        const char *key;
        QStringList left;
        int selectedAfter;
        bool transferAfter;
    } cases[] = {
        { "the last of several selects the new last row", 2, "Delete", { "aa|a|04*", "bb|b|03" }, 1,
            false },
        { "a middle row selects the row that moved up", 1, "Backspace", { "aa|a|04*", "cc|c|02*" },
            1, true },
        { "the first row", 0, "Delete", { "bb|b|03", "cc|c|02*" }, 0, false },
        { "another key deletes nothing", 1, "a", { "aa|a|04*", "bb|b|03", "cc|c|02*" }, 1, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The report's order is cc, aa, bb and differs from the list's. Row 0 of the list is entry
        // 1 of the report, so a deletion by position instead of by words would remove the wrong
        // correction.
        report({ { "cc", "c", "2" }, { "aa", "a", "4" }, { "bb", "b", "3" } });
        frmSpellingReport &w = open();
        w.lstSpellingReport.setSelectedRowIndex(c.selected);
        // KeyDown is an optional handler, and calling one that is not set would throw.
        ASSERT_TRUE(w.lstSpellingReport.KeyDown);
        // False lets the list go on with its own handling of the key, for the deleting keys as
        // well as for the others.
        EXPECT_FALSE(w.lstSpellingReport.KeyDown(QLatin1String(c.key))) << "the key is passed on";
        EXPECT_EQ(rows(w), c.left);
        EXPECT_EQ(w.lstSpellingReport.SelectedRowIndex(), c.selectedAfter);
        EXPECT_EQ(w.btnTransfer.Enabled(), c.transferAfter);
        EXPECT_EQ(reportEntries().size(), c.left.size()) << "the report in memory follows";
        // The count above could be right with the wrong entry gone, so each remaining pair is
        // looked for in the report and must be there once.
        for (const QString &row : c.left) {
            const QStringList cells = row.split(u'|');
            EXPECT_EQ(reportEntries().filter(cells.at(0) + u'|' + cells.at(1)).size(), 1);
        }
        // The next case loads a new report and needs a newly built window to show it.
        w.btnClose.Press();
    }
}

// With the last row gone there is no neighbour to select. An empty selection does not touch the
// Transfer button, so it stays on here.
TEST_F(SpellingReportWindowTest, DeletingTheOnlyRowLeavesAnEmptyListAndTransferAsItWas)
{
    useDatabase();
    report({ { "teh", "the", "1" } });
    frmSpellingReport &w = open();
    ASSERT_TRUE(w.btnTransfer.Enabled());
    w.lstSpellingReport.KeyDown(QStringLiteral("Delete"));
    EXPECT_EQ(w.lstSpellingReport.RowCount(), 0);
    EXPECT_EQ(w.lstSpellingReport.SelectedRowIndex(), fw::DesktopListBox::NoSelection);
    EXPECT_TRUE(w.btnTransfer.Enabled());
    EXPECT_TRUE(reportEntries().isEmpty());
    // The removal went through the report's own method and found the pair there.
    EXPECT_EQ(logged(QStringLiteral("frmMain.UpdateSpellingsReportData FOUND")).size(), 1);
    // With nothing selected the key does nothing.
    w.lstSpellingReport.KeyDown(QStringLiteral("Delete"));
    // The colon matters: it picks the line written at each call and leaves out the "FOUND" line.
    // The count is still one, so the second key press did not call the method at all.
    EXPECT_EQ(logged(QStringLiteral("frmMain.UpdateSpellingsReportData:")).size(), 1);
    // A deleted correction is gone from the next opening too.
    w.btnClose.Press();
    // The window was closed, so this opening reads the document in memory again. The file was not
    // saved in between.
    EXPECT_TRUE(rows(open()).isEmpty());
}

// With no entry there is no first row to select, and Transfer starts off. This differs from a list
// that is emptied later, which leaves the button alone.
TEST_F(SpellingReportWindowTest, AnEmptyReportOpensAnEmptyListWithTransferOff)
{
    useDatabase();
    report({});
    frmSpellingReport &w = open();
    EXPECT_EQ(w.lstSpellingReport.RowCount(), 0);
    EXPECT_FALSE(w.btnTransfer.Enabled());
    EXPECT_EQ(w.Top(), facets::window(main()).Top());
    // The window takes the main window's height, but not less than its own minimum of 200.
    EXPECT_EQ(w.Height(), std::max<std::int64_t>(facets::window(main()).Height(), 200));
}

// The report window goes to the right of the main window when its 546 points fit between the frame
// and the display's edge, and to the left otherwise. The limit is inclusive: 546 points of room
// are enough, 545 are not.
TEST_F(SpellingReportWindowTest, TheWindowOpensOnTheSideOfTheMainWindowThatHasRoom)
{
    report({});
    const fw::DesktopDisplay display = fw::DesktopDisplay::DisplayAt(0);
    frmMain &m = main();
    // A known size and place, so that just the distance to the display's edge varies. 300 is above
    // the report window's minimum height, so the heights can be compared directly.
    facets::window(m).setHeight(300);
    facets::window(m).setTop(40);
    facets::window(m).setWidth(200);
    const double displayRight = double(display.Left) + double(display.Width);
    // Where the main window's frame ends, from the display's right edge.
    const struct
    {
        const char *name;
        // The room left on the right, in points. 546 + 300 leaves 300 to spare, and 0 puts the
        // frame against the edge.
        double rightEdgeFromDisplayEdge;
        bool onTheRight;
    } cases[] = {
        { "room on the right", 546 + 300, true },
        { "exactly room on the right", 546, true },
        { "a point too little room on the right", 545, false },
        { "at the display's right edge", 0, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken from Bounds(), the frame with its borders, which may end elsewhere than the
        // window's Left and Width suggest.
        const double frameRight
            = facets::window(m).Bounds().Left + facets::window(m).Bounds().Width;
        // Moves the window by the distance still missing instead of setting a position. With the
        // display ending at 1920 and a room of 546, the frame should end at 1374; if it ends at
        // 300 now, the window moves by 1074.
        facets::window(m).setLeft(facets::window(m).Left()
            + std::int64_t(displayRight - c.rightEdgeFromDisplayEdge - frameRight));
        const fw::Rect frame = facets::window(m).Bounds();
        // Stops the test if the window did not land exactly there, as a single point decides
        // between the sides in the cases with 546 and 545.
        ASSERT_EQ(frame.Left + frame.Width, displayRight - c.rightEdgeFromDisplayEdge);
        frmSpellingReport &w = open();
        EXPECT_EQ(w.Top(), facets::window(m).Top());
        EXPECT_EQ(w.Height(), facets::window(m).Height());
        // On the right it starts where the frame ends. On the left it starts 546 points before the
        // main window's Left, so that its own right edge meets it.
        if (c.onTheRight)
            EXPECT_EQ(w.Left(), std::int64_t(frame.Left + frame.Width));
        else
            EXPECT_EQ(w.Left(), facets::window(m).Left() - 546);
        // Placement happens when the window is built, so each case needs a new one.
        w.btnClose.Press();
    }
}

// Opening a window that exists must change neither its rows, its selection nor its place. Just
// after closing does an opening read the report and place the window again.
TEST_F(SpellingReportWindowTest, ReopeningBringsTheOpenWindowForwardUnchanged)
{
    useDatabase();
    report({ { "teh", "the", "2" }, { "wich", "which", "1" } });
    frmSpellingReport &w = open();
    w.lstSpellingReport.setSelectedRowIndex(1);
    // Changes the report behind the window's back, to tell a window that was kept from one that
    // was filled again.
    facets::spellingData(main()).UpdateSpellingsReportData(
        QStringLiteral("adress"), QStringLiteral("address"), true);
    // Moved by hand, so that a second placement would be seen as a jump back by 37 points.
    w.setLeft(w.Left() + 37);
    const std::int64_t left = w.Left();
    // Hidden first, because otherwise the check for Visible() would hold without the reopening
    // doing anything.
    w.Hide();
    frmSpellingReport &again = open();
    EXPECT_EQ(&again, &w);
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(rows(w), QStringList({ "teh|the|02*", "wich|which|01*" }));
    EXPECT_EQ(w.lstSpellingReport.SelectedRowIndex(), 1);
    EXPECT_EQ(w.Left(), left);

    // Closed and opened again, it reads the report afresh and is placed beside the main
    // window once more.
    w.btnClose.Press();
    EXPECT_FALSE(facets::spellingLists(main()).frmSpellingReportOpen);
    EXPECT_EQ(frmSpellingReport::existing(), nullptr);
    frmSpellingReport &fresh = open();
    EXPECT_TRUE(facets::spellingLists(main()).frmSpellingReportOpen);
    // The correction recorded in the meantime shows now. Its single count puts it level with
    // "wich", and it comes second because it was added to the report later.
    EXPECT_EQ(rows(fresh), QStringList({ "teh|the|02*", "wich|which|01*", "adress|address|01*" }));
    // Back at the place chosen at the first opening, without the 37 points.
    EXPECT_EQ(fresh.Left(), left - 37);
}

// Three ways of closing besides the button. After each one the instance must be gone and the flag
// down, or the next opening would meet a stale window or a wrong flag.
TEST_F(SpellingReportWindowTest, EscapeTheCloseBoxAndHidingTheSettingsPaneCloseTheWindow)
{
    report({ { "teh", "the", "1" } });
    {
        frmSpellingReport &w = open();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent to the window itself and not to a button, so the key has to find its way to Close.
        QApplication::sendEvent(w.widget(), &escape);
        EXPECT_EQ(frmSpellingReport::existing(), nullptr);
        EXPECT_FALSE(facets::spellingLists(main()).frmSpellingReportOpen);
    }
    {
        frmSpellingReport &w = open();
        w.widget()->close();  // the close box
        EXPECT_EQ(frmSpellingReport::existing(), nullptr);
        EXPECT_FALSE(facets::spellingLists(main()).frmSpellingReportOpen);
    }
    {
        open();
        ASSERT_TRUE(facets::spellingLists(main()).frmSpellingReportOpen);
        // The pane counts as shown and the main window is high enough to contain it, so the call
        // below is a real change from shown to hidden.
        facets::window(main()).setHeight(500);
        facets::settingsWindow(main()).settingsShown = true;
        facets::settingsWindow(main()).ShowHideSettings(false);
        EXPECT_EQ(frmSpellingReport::existing(), nullptr);
        EXPECT_FALSE(facets::spellingLists(main()).frmSpellingReportOpen);
        // Hiding the pane with no report window open is nothing to it.
        facets::window(main()).setHeight(500);
        // Set up a second time, so that this call hides the pane again, now without a report
        // window.
        facets::settingsWindow(main()).settingsShown = true;
        facets::settingsWindow(main()).ShowHideSettings(false);
        EXPECT_EQ(frmSpellingReport::existing(), nullptr);
    }
}

// Speech on hovering needs three things at once: the option is visible, it is ticked, and it is
// not limited to the browser. Each of the silent cases breaks just one of them.
TEST_F(SpellingReportWindowTest, TheButtonsSpeakTheirCaptionsOnlyWhenHoverSpeechIsOn)
{
    report({});
    frmSpellingReport &w = open();
    // The expected lines in the recorder's form. The caller at the end names the button, so
    // mixed-up handlers would show.
    const QString transfer = QStringLiteral("speak \"Transfer to custom spellings list\" 5 true "
                                            "frmSpellingReport.btnTransfer.MouseEnter");
    const QString close
        = QStringLiteral("speak \"Close\" 5 true frmSpellingReport.btnClose.MouseEnter");
    const struct
    {
        const char *name;
        // Whether the option is offered at all. In the last case it is ticked but invisible, and
        // must count as off.
        bool visible;
        bool hover;
        bool safariOnly;
        QStringList spoken;
    } cases[] = {
        { "hover speech on", true, true, false, { transfer, close } },
        { "hover speech off", true, false, false, {} },
        { "only in the browser", true, true, true, {} },
        { "the option is not offered", false, true, false, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        facets::speechControls(main()).chkHover.setVisible(c.visible);
        facets::speechControls(main()).chkHover.setValue(c.hover);
        facets::speechControls(main()).chkHoverSafari.setValue(c.safariOnly);
        speech.clear();
        // The handlers are called directly below, which would throw if they were not set.
        ASSERT_TRUE(w.btnTransfer.MouseEnter);
        ASSERT_TRUE(w.btnClose.MouseEnter);
        w.btnTransfer.MouseEnter();
        w.btnClose.MouseEnter();
        EXPECT_EQ(speech, c.spoken);
    }
}

// The list remembers which row it spoke last, so moving along a row does not repeat it. The memory
// must be dropped when the pointer leaves the list and when a deletion puts another correction in
// the same place.
TEST_F(SpellingReportWindowTest, TheRowUnderThePointerIsSpokenOnceUntilThePointerLeavesIt)
{
    useDatabase();
    report({ { "teh", "the", "5" }, { "wich", "which", "3" } });
    frmSpellingReport &w = open();
    facets::speechControls(main()).chkHover.setVisible(true);
    facets::speechControls(main()).chkHover.setValue(true);
    facets::speechControls(main()).chkHoverSafari.setValue(false);
    // The real tree is needed to find out where a row is drawn and to send it events. Mouse moves
    // go to its viewport, where the rows are.
    auto *tree = static_cast<QTreeWidget *>(w.lstSpellingReport.widget());
    QWidget *viewport = tree->viewport();
    // The pointer moves as a hand moves it: events to the list's viewport, in its coordinates.
    auto moveTo = [&](int row, int dx) {
        // The row must exist, as its item is used without a check. The point lies 10 points inside
        // the row's left edge at half its height, and dx shifts it along the same row.
        const QRect r = tree->visualItemRect(tree->topLevelItem(row));
        const QPoint at(r.left() + 10 + dx, r.center().y());
        // No button is held, so this is hovering and not a drag.
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    };
    const QString caller = QStringLiteral("frmSpellingReport.lstSpellingReport.MouseMove");
    const QString first = QStringLiteral("speak \"teh, the\" 5 true ") + caller;
    const QString second = QStringLiteral("speak \"wich, which\" 5 true ") + caller;
    moveTo(0, 0);
    moveTo(0, 30);  // along the same row: not again
    moveTo(1, 0);
    moveTo(0, 0);
    // Four moves give three lines: the second stays in row 0 and is silent, and the return to row
    // 0 is spoken because row 1 came between.
    EXPECT_EQ(speech, QStringList({ first, second, first }));

    // Off the list and back onto the same row: spoken again.
    speech.clear();
    // Unlike the moves, this event goes to the list widget and not to its viewport.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w.lstSpellingReport.widget(), &leave);
    moveTo(0, 0);
    EXPECT_EQ(speech, QStringList({ first }));

    // Deleting the row puts the next correction under the pointer: it is spoken there.
    speech.clear();
    w.lstSpellingReport.setSelectedRowIndex(0);
    ASSERT_TRUE(w.lstSpellingReport.KeyDown);
    w.lstSpellingReport.KeyDown(QStringLiteral("Delete"));
    // The pointer is over row 0 as before, but that row now holds the second correction.
    // Remembering the row number alone would keep it silent.
    moveTo(0, 0);
    EXPECT_EQ(speech, QStringList({ second }));

    // Hover speech off: nothing.
    speech.clear();
    facets::speechControls(main()).chkHover.setValue(false);
    // Makes the list forget the row first. Otherwise the silence could come from the row having
    // been spoken already and not from the option being off.
    QApplication::sendEvent(w.lstSpellingReport.widget(), &leave);
    moveTo(0, 0);
    EXPECT_TRUE(speech.isEmpty());
}

// Filling adds rows one at a time in the report's order and sorts at the end. A damaged entry
// breaks this off: the rows before it stay, and neither the sorting nor the first selection takes
// place.
TEST_F(SpellingReportWindowTest, ADamagedReportStopsTheFillingWhereItIsDamaged)
{
    useDatabase();
    // A correction without its correction text, between two sound ones.
    QFile file(path(QStringLiteral("support/en-GB/spellingsReport.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The third entry has an empty <to>. The fourth is sound and has the second highest score, so
    // its absence from the list shows that the filling did not resume.
    file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<SpellingCorrections>"
               "<correction score=\"1\"><from>aa</from><to>a</to></correction>"
               "<correction score=\"5\"><from>bb</from><to>b</to></correction>"
               "<correction score=\"9\"><from>cc</from><to></to></correction>"
               "<correction score=\"7\"><from>dd</from><to>d</to></correction>"
               "</SpellingCorrections>");
    file.close();
    facets::spellingData(main()).LoadSpellingXML();
    ASSERT_TRUE(facets::spellingData(main()).spellingsReportXMLDoc);
    frmSpellingReport &w = open();
    EXPECT_TRUE(w.Visible());
    // With sorting, "bb" with 5 would stand above "aa" with 1.
    EXPECT_EQ(rows(w), QStringList({ "aa|a|01*", "bb|b|05*" })) << "left unsorted";
    EXPECT_EQ(w.lstSpellingReport.SelectedRowIndex(), fw::DesktopListBox::NoSelection);
    // The button is still in the state it was built with, because no row was selected and the step
    // that turns it off for an empty report was not reached.
    EXPECT_TRUE(w.btnTransfer.Enabled());
    EXPECT_EQ(logged(QStringLiteral("frmSpellingReport.Opening Error (")).size(), 1);
    // The window counts as open in spite of the failure, so it can be closed and opened again in
    // the usual way.
    EXPECT_TRUE(facets::spellingLists(main()).frmSpellingReportOpen);
    w.btnClose.Press();

    // No report in memory at all.
    facets::spellingData(main()).spellingsReportXMLDoc.reset();
    frmSpellingReport &empty = open();
    EXPECT_EQ(empty.lstSpellingReport.RowCount(), 0);
    // The log was not cleared in between: one failure from the damaged report and one from the
    // missing document.
    EXPECT_EQ(logged(QStringLiteral("frmSpellingReport.Opening Error (")).size(), 2);
}

// The lookup behind each row's weight can fail on its own. The window must still open, and the row
// is shown bold, as a pair that can be transferred.
TEST_F(SpellingReportWindowTest, AFailingLookupIsLoggedAndTheRowCountsAsNotListed)
{
    fw::SQLiteDatabase &db
        = useDatabase("INSERT INTO tbl_Spelling (error, correction) VALUES ('teh', 'the')");
    // The database stays open but has lost its table, so the query itself fails. That is a
    // different path from having no database.
    db.ExecuteSQL(QStringLiteral("DROP TABLE tbl_Spelling"));
    report({ { "teh", "the", "1" } });
    frmSpellingReport &w = open();
    EXPECT_EQ(rows(w), QStringList { "teh|the|01*" });
    const QStringList lines
        = logged(QStringLiteral("frmSpellingReport.AlreadyInSpellingList DB Error (1): "));
    // One line for one row. The selection at opening does not add a second one, so it is not
    // followed by another failing lookup.
    ASSERT_EQ(lines.size(), 1);
    // The database's own message is part of the line and names the missing table.
    EXPECT_TRUE(lines.first().contains(QStringLiteral("tbl_Spelling")))
        << lines.first().toStdString();
}

// Around and between the controls are 15 points, and the buttons are 20 high. The list takes the
// rest and grows with the window, Close keeps to the right edge and Transfer to the left.
TEST_F(SpellingReportWindowTest, TheListFillsTheWindowAtEverySizeAndTheButtonsFollow)
{
    report({});
    frmSpellingReport &w = open();
    const struct
    {
        std::int64_t width, height;
        // What the window makes of the request: 300 by 100 is raised to the minimum of 546 by 200,
        // the others stay as they are.
        std::int64_t wantWidth, wantHeight;
    } sizes[] = {
        { 546, 400, 546, 400 },
        { 800, 600, 800, 600 },
        { 300, 100, 546, 200 },
        { 546, 200, 546, 200 },
    };
    for (const auto &s : sizes) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(s.width).arg(s.height).toStdString());
        w.setWidth(s.width);
        w.setHeight(s.height);
        // The layout below is worked out from the wanted size, so the checks make no sense if the
        // window has another one.
        ASSERT_EQ(w.Width(), s.wantWidth);
        ASSERT_EQ(w.Height(), s.wantHeight);
        const fw::DesktopListBox &l = w.lstSpellingReport;
        EXPECT_EQ(l.Left(), 15);
        EXPECT_EQ(l.Top(), 15);
        EXPECT_EQ(l.Width(), s.wantWidth - 30);
        // 45 is three gaps of 15 (above, between and below) and 20 is the button row. At a height
        // of 400 the list is 335 high and ends at 350, and the buttons run from 365 to 385.
        EXPECT_EQ(l.Height(), s.wantHeight - 45 - 20);
        EXPECT_EQ(w.btnClose.Top(), s.wantHeight - 35);
        // Both right edges meet, which together with the fixed width places Close at any window
        // width.
        EXPECT_EQ(w.btnClose.Left() + w.btnClose.Width(), l.Left() + l.Width());
        EXPECT_EQ(w.btnClose.Width(), 116);
        EXPECT_EQ(w.btnTransfer.Top(), w.btnClose.Top());
        EXPECT_EQ(w.btnTransfer.Left(), 15);
        EXPECT_EQ(w.btnTransfer.Width(), 378);
        EXPECT_EQ(w.btnTransfer.Height(), 20);
        // Tightest at the minimum width: Transfer ends at 15 + 378 = 393, and Close begins at 546
        // - 15 - 116 = 415.
        EXPECT_LT(w.btnTransfer.Left() + w.btnTransfer.Width(), w.btnClose.Left());
        EXPECT_EQ(l.Top() + l.Height() + 15, w.btnClose.Top());
    }
}

// Draws a filled window into an image file and checks that nothing in it is cut off or left blank.
TEST_F(SpellingReportWindowTest, APictureOfTheWindow)
{
    // Listing one of the four pairs puts a normal row among the bold ones, so the picture shows
    // both weights.
    useDatabase("INSERT INTO tbl_Spelling (error, correction) VALUES ('wich', 'which')");
    report({ { "teh", "the", "9" }, { "recieve", "receive", "120" }, { "wich", "which", "99" },
        { "arguement", "argument", "12" } });
    GlobalMod::QueryRowColours();  // as the program's start does
    frmSpellingReport &w = open();
    w.setHeight(400);
    const QImage picture
        = testsupport::writeScreenshot(w.widget(), QStringLiteral("spelling-report.png"));
    // The picture is measured in device pixels. Dividing by the ratio gives points again, so 1092
    // by 800 pixels at a ratio of 2 is the expected 546 by 400.
    EXPECT_EQ(picture.size() / picture.devicePixelRatio(), QSize(int(w.Width()), 400));
    // The list and both buttons stand inside the window, and each report row is drawn.
    EXPECT_EQ(
        testsupport::notShownInPicture(w.widget(),
            { w.lstSpellingReport.widget(), w.btnTransfer.widget(), w.btnClose.widget() }, picture),
        std::vector<std::string>());
    // 4 is the number of corrections in the report above and has to be changed along with it.
    EXPECT_EQ(testsupport::rowsNotDrawn(w.widget(), w.lstSpellingReport.widget(), 4, picture),
        std::vector<std::string>());
}

}  // namespace
