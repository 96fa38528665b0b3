// The spelling report window: filled once from the report in memory when it opens; only its
// own Delete and Transfer change its rows afterwards.
#include "checking/frmSpellingReport.h"

#include "checking/SpellingDataFacet.h"
#include "checking/SpellingListsFacet.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "input/HoverSpeechFacet.h"
#include "input/SpeechOptionsFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/Screens.h"
#include "platform/framework/Text.h"
#include "platform/framework/WindowInstance.h"
#include "platform/framework/XMLDocument.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

// The header, the three "*" widths, the copying in sortByScore and the bolding in setRowBold all
// rest on this count. Column 0 is the misspelt word, 1 its correction and 2 the frequency, and
// those indexes are written out as numbers below.
constexpr int Columns = 3;
constexpr std::int64_t Margin = 15;

// The text of an entry's first element of that name; an entry without it is damaged.
QString partOf(const fw::XMLNode &entry, const QString &name)
{
    // A missing element, an element with no child and a child with empty text all end as an empty
    // text and so in the same throw. That throw leaves the loop in Event_Opening, so the entries
    // after a damaged one are not added.
    const std::vector<fw::XMLNode> found = entry.ChildElements(name);
    const fw::XMLNode first = found.empty() ? fw::XMLNode() : found.front().FirstChild();
    const QString text = first.isNull() ? QString() : first.Value();
    if (text.isEmpty()) {
        throw fw::NilObjectError(
            QStringLiteral("A correction of the spelling report has no “%1” text").arg(name));
    }
    return text;
}

// The report's writer counts from 1 and writes whole numbers; anything else counts as one
// correction, as the writer itself reads it.
std::int64_t scoreOf(const fw::XMLNode &entry)
{
    bool ok = false;
    const qlonglong score = entry.GetAttribute(QStringLiteral("score")).toLongLong(&ok);
    // "12" gives 12, while an empty text, "abc", "2.5", "0" and "-3" all give 1. The result is
    // thus at least 1.
    return ok && score >= 1 ? std::int64_t(score) : 1;
}

// Reads back what frequencyText wrote: "07" gives 7, as the number is read in base ten whatever
// its leading zero. Text that is no number gives 0 and sorts below every real score.
std::int64_t scoreOfText(const QString &text)
{
    bool ok = false;
    const qlonglong score = text.toLongLong(&ok);
    return ok ? std::int64_t(score) : 0;
}

}  // namespace

// Floating keeps the window above other applications' windows, as the toolbar is; the desktop
// has no separate status level to raise it to.
frmSpellingReport::frmSpellingReport()
    : fw::DesktopWindow(Kinds::Floating)
    , lstSpellingReport(PlaceControl<fw::DesktopListBox>(
          QStringLiteral("lstSpellingReport"), 20, 14, 506, 331, 0))
    , btnTransfer(
          PlaceControl<fw::DesktopButton>(QStringLiteral("btnTransfer"), 20, 360, 378, 20, 1))
    , btnClose(PlaceControl<fw::DesktopButton>(QStringLiteral("btnClose"), 410, 360, 116, 20, 2))
{
    setTitle(App::strSpellingReport());
    // ResizeForm moves the buttons but keeps their widths, so this minimum is what holds them
    // apart. At 546 the Transfer button ends at 15 + 378 = 393 and the Close button starts at 15 +
    // 516 - 116 = 415; below a width of 524 they would overlap.
    setMinimumWidth(546);
    setMinimumHeight(200);
    setMaximumWidth(32000);
    setMaximumHeight(32000);
    setWidth(546);
    setHeight(400);
    setResizeable(true);
    setHasCloseButton(true);
    setHasMinimizeButton(true);
    setHasMaximizeButton(false);
    setHasBackgroundColor(false);
    setDefaultLocation(Locations::Default);
    setMenuBar(GlobalMod::programMenuBar());

    lstSpellingReport.setColumnCount(Columns);
    lstSpellingReport.setHasHeader(true);
    lstSpellingReport.setColumnWidths(QStringLiteral("*,*,*"));
    lstSpellingReport.setDefaultRowHeight(22);
    lstSpellingReport.setHasBorder(true);
    lstSpellingReport.setHasVerticalScrollbar(true);
    lstSpellingReport.setHasHorizontalScrollbar(false);
    lstSpellingReport.setColumnsResizable(false);
    lstSpellingReport.setAllowRowReordering(false);

    btnTransfer.setCaption(App::strTransferToSpellings());
    btnClose.setCaption(GlobalMod::strClose());
    btnClose.setCancel(true);

    lstSpellingReport.PaintCellBackground = [this](fw::Graphics &g, int row, int column) {
        return lstSpellingReport_PaintCellBackground(g, row, column);
    };
    lstSpellingReport.SelectionChanged = [this] {
        lstSpellingReport_SelectionChanged();
    };
    lstSpellingReport.KeyDown = [this](const QString &key) {
        return lstSpellingReport_KeyDown(key);
    };
    lstSpellingReport.MouseMove = [this](int x, int y) {
        lstSpellingReport_MouseMove(x, y);
    };
    lstSpellingReport.MouseExit = [this] {
        lstSpellingReport_MouseExit();
    };
    btnTransfer.MouseEnter = [this] {
        btnTransfer_MouseEnter();
    };
    btnTransfer.Pressed = [this] {
        btnTransfer_Pressed();
    };
    btnClose.MouseEnter = [this] {
        btnClose_MouseEnter();
    };
    btnClose.Pressed = [this] {
        btnClose_Pressed();
    };
}

frmSpellingReport &frmSpellingReport::ShowReport()
{
    // A window that is already open is shown with its rows as they stand and is not filled again.
    if (frmSpellingReport *open = existing()) {
        open->Show();
        return *open;
    }
    return fw::WindowInstance<frmSpellingReport>::get();
}

void frmSpellingReport::CloseReport()
{
    // Asks existing() and not get(), so that closing a report that is not open does not first
    // create one.
    if (frmSpellingReport *open = existing())
        open->Close();
}

frmSpellingReport *frmSpellingReport::existing()
{
    return fw::WindowInstance<frmSpellingReport>::existing();
}

QString frmSpellingReport::frequencyText(std::int64_t score)
{
    const QString digits = QString::number(score);
    // Pads to two digits: 7 becomes "07", while 12 and 120 stay as they are. scoreOfText must be
    // able to read the result, because the sort takes its numbers from the cells.
    return score >= 0 && score < 10 ? QStringLiteral("0") + digits : digits;
}

void frmSpellingReport::Opening()
{
    Event_Opening();
}

void frmSpellingReport::Event_Opening()
{
    fw::guard("frmSpellingReport.Opening", [&] {
        frmMain &m = facets::mainWindow();
        // Set before anything below can throw, so the flag also stands for a window whose report
        // could not be read. Closing takes it back.
        facets::spellingLists(m).frmSpellingReportOpen = true;
        lstSpellingReport.setHeaderAt(fw::DesktopListBox::AllColumns,
            App::strMisspeltWord() + QLatin1Char('\t') + App::strCorrection() + QLatin1Char('\t')
                + App::strFrequency());
        lstSpellingReport.RemoveAllRows();

        if (!facets::spellingData(m).spellingsReportXMLDoc)
            throw fw::NilObjectError(QStringLiteral("No spelling report is loaded"));
        const fw::XMLNode root = facets::spellingData(m).spellingsReportXMLDoc->DocumentElement();
        if (root.isNull())
            throw fw::NilObjectError(QStringLiteral("The spelling report has no root element"));
        for (const fw::XMLNode &entry : root.ChildElements(QStringLiteral("correction"))) {
            const QString from = partOf(entry, QStringLiteral("from"));
            const QString to = partOf(entry, QStringLiteral("to"));
            lstSpellingReport.AddRow(QStringList { from, to, frequencyText(scoreOf(entry)) });
            const int row = lstSpellingReport.LastAddedRowIndex();
            // The row has to be in the list first, because AlreadyInSpellingList reads the two
            // words from its cells. Bold marks a correction that the spelling list does not have
            // yet, and this is the only record of it: the Transfer button follows the bold.
            if (!AlreadyInSpellingList(row))
                setRowBold(row, true);
        }

        if (lstSpellingReport.RowCount() > 0) {
            // Sorting empties and refills the list, so the first row can be selected only
            // afterwards; row 0 is then the most frequent correction.
            sortByScore();
            lstSpellingReport.setSelectedRowIndex(0);
            btnTransfer.setEnabled(rowBold(0));
        } else {
            btnTransfer.setEnabled(false);
        }
        placeBesideMainWindow();
        // Comes after the placing, which gives the window the main window's height; the list and
        // buttons are laid out from that height.
        ResizeForm();
    });
}

void frmSpellingReport::sortByScore()
{
    // The column is marked as sorted highest first, but its cells are compared as numbers:
    // compared as text, "99" would stand above "120".
    lstSpellingReport.setSortingColumn(2);
    lstSpellingReport.setColumnSortDirectionAt(2, fw::DesktopListBox::SortDirections::Descending);
    // One row taken out of the list. The bold must travel with the cells, since removing the rows
    // loses it and asking the database again would cost a query for each row.
    struct Row
    {
        QStringList cells;
        bool bold;
        std::int64_t score;
    };
    std::vector<Row> rows;
    for (int r = 0; r < lstSpellingReport.RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < Columns; ++c)
            cells << lstSpellingReport.CellTextAt(r, c);
        rows.push_back({ cells, rowBold(r), scoreOfText(cells.at(2)) });
    }
    // Highest score first, and rows with equal scores keep the order they have in the report. The
    // cells "07", "120" and "99" come out as "120", "99", "07". The comparison must stay a strict
    // "greater than": with "greater or equal" it would be no valid ordering for the sort.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return a.score > b.score;
    });
    lstSpellingReport.RemoveAllRows();
    for (const Row &row : rows) {
        lstSpellingReport.AddRow(row.cells);
        setRowBold(lstSpellingReport.LastAddedRowIndex(), row.bold);
    }
}

void frmSpellingReport::placeBesideMainWindow()
{
    frmMain &m = facets::mainWindow();
    setTop(facets::window(m).Top());
    setHeight(facets::window(m).Height());
    const fw::Rect frame = facets::window(m).Bounds();
    const fw::DesktopDisplay display = fw::DesktopDisplay::DisplayAt(
        int(GlobalMod::WhichScreen(std::int64_t(frame.Left), std::int64_t(frame.Top))));
    // The window goes to the right of the main window if it fits there, else to its left. On a
    // display from 0 to 1920, a main window at 100 and 1200 wide ends at 1300, and 1300 + 546
    // fits. One at 900 and 1000 wide ends at 1900, so this window goes to 900 - 546 = 354. The
    // display's own left edge is added below because a second display need not start at 0.
    const double frameRight = frame.Left + frame.Width;
    // The display's whole width, not its free area: a dock or panel along its side is not
    // allowed for.
    if (frameRight + double(Width()) > double(display.Left) + double(display.Width))
        setLeft(facets::window(m).Left() - Width());
    else
        setLeft(std::int64_t(frameRight));
}

void frmSpellingReport::Closing()
{
    fw::guard("frmSpellingReport.Closing", [&] {
        // The program's end may close the window after the main window has gone.
        if (App *app = App::existing())
            facets::spellingLists(app->mainWindow()).frmSpellingReportOpen = false;
    });
}

void frmSpellingReport::Resized()
{
    fw::guard("frmSpellingReport.Resized", [&] {
        ResizeForm();
    });
}

void frmSpellingReport::ResizeForm()
{
    fw::guard("frmSpellingReport.ResizeForm", [&] {
        // The list is laid out first, because both buttons take their left edges from it.
        lstSpellingReport.setLeft(Margin);
        lstSpellingReport.setTop(Margin);
        lstSpellingReport.setWidth(Width() - Margin - Margin);
        // The three margins lie above the list, between list and buttons, and below the buttons.
        // With a height of 400 and buttons 20 high the list gets 335 and ends at 350; the buttons
        // then run from 365 to 385.
        lstSpellingReport.setHeight(Height() - 3 * Margin - btnClose.Height());
        btnClose.setTop(Height() - Margin - btnClose.Height());
        btnClose.setLeft(lstSpellingReport.Left() + lstSpellingReport.Width() - btnClose.Width());
        btnTransfer.setTop(btnClose.Top());
        btnTransfer.setLeft(lstSpellingReport.Left());
    });
}

bool frmSpellingReport::AlreadyInSpellingList(int row)
{
    // Each failure counts as "not in the list": without a database, after a failed query or after
    // any other error the row is shown bold and can be transferred.
    return fw::guard(
        "frmSpellingReport.AlreadyInSpellingList",
        [&] {
            const frmMain &m = facets::mainWindow();
            if (!facets::settingsLoading(m).spellingDB)
                return false;
            // The report's letter case is dropped before the query, so "Teh" asks for "teh".
            const QString error = lstSpellingReport.CellTextAt(row, 0).toLower();
            const QString correction = lstSpellingReport.CellTextAt(row, 1).toLower();
            std::int64_t count = 0;
            try {
                // The words are bound as parameters, so an apostrophe, as in "don't", needs no
                // quoting. Both must match: the same misspelling with another correction does not
                // count.
                fw::RowSet rs = facets::settingsLoading(m).spellingDB->SelectSQL(
                    QStringLiteral("SELECT COUNT(*) AS rowCount FROM tbl_Spelling "
                                   "WHERE error = ? AND correction = ?"),
                    { error, correction });
                if (!rs.AfterLastRow())
                    count = rs.Column(QStringLiteral("rowCount")).IntegerValue();
                rs.Close();
            } catch (const fw::DatabaseException &e) {
                // Database errors are reported here under a name of their own and do not reach the
                // guard around the method.
                fw::reportFailure("frmSpellingReport.AlreadyInSpellingList DB", 1, e.message());
                return false;
            } catch (const fw::DatabaseIOError &e) {
                fw::reportFailure("frmSpellingReport.AlreadyInSpellingList DB", 1, e.message());
                return false;
            }
            return count > 0;
        },
        false);
}

bool frmSpellingReport::lstSpellingReport_PaintCellBackground(fw::Graphics &g, int row, int column)
{
    (void)column;
    GlobalMod::PaintListboxCellColour(lstSpellingReport, g, row);
    return false;
}

void frmSpellingReport::lstSpellingReport_SelectionChanged()
{
    fw::guard("frmSpellingReport.lstSpellingReport.SelectionChanged", [&] {
        const int row = lstSpellingReport.SelectedRowIndex();
        // An emptied selection leaves the button as it was.
        if (row >= 0)
            btnTransfer.setEnabled(rowBold(row));
    });
}

bool frmSpellingReport::lstSpellingReport_KeyDown(const QString &key)
{
    fw::guard("frmSpellingReport.lstSpellingReport.KeyDown", [&] {
        // The key may come as a name or as the control character itself: 8 is backspace and 127 is
        // delete.
        const bool deletes = key == QLatin1String("Backspace") || key == QLatin1String("Delete")
            || key == QChar(8) || key == QChar(127);
        const int row = lstSpellingReport.SelectedRowIndex();
        if (!deletes || row < 0)
            return;
        // Must come before the row is removed: afterwards the same index holds the next
        // correction, or nothing.
        facets::spellingData().UpdateSpellingsReportData(
            lstSpellingReport.CellTextAt(row, 0), lstSpellingReport.CellTextAt(row, 1), false);
        lstSpellingReport.RemoveRowAt(row);
        hoverRow_ = -1;  // another correction lies under the pointer now
        // The selection stays at the same place, where the next correction has moved up. With five
        // rows, deleting row 1 selects the former row 2, while deleting row 4, the last, selects
        // row 3.
        if (row < lstSpellingReport.RowCount())
            lstSpellingReport.setSelectedRowIndex(row);
        else if (lstSpellingReport.RowCount() > 0)
            lstSpellingReport.setSelectedRowIndex(lstSpellingReport.LastRowIndex());
        // The list may already have moved its selection to that row when the selected one
        // went, and then reports no change: the button must still follow the row now selected.
        lstSpellingReport_SelectionChanged();
    });
    return false;
}

void frmSpellingReport::btnTransfer_Pressed()
{
    fw::guard("frmSpellingReport.btnTransfer.Pressed", [&] {
        const int row = lstSpellingReport.SelectedRowIndex();
        if (row < 0)
            return;
        frmMain &m = facets::mainWindow();
        const QString error = lstSpellingReport.CellTextAt(row, 0);
        // The database is asked again here and the bold not relied on, since the pair may have
        // entered the spelling list after this window was filled. A pair that is already there is
        // not added twice, but it is still selected below.
        if (!AlreadyInSpellingList(row))
            facets::spellingData(m).AddMisspelling(error, lstSpellingReport.CellTextAt(row, 1));
        // Selects the first row with this misspelling in the main window's list, whatever its
        // correction, and leaves the selection alone if there is none.
        for (int r = 0; r < facets::checkControls(m).lstSpellings.RowCount(); ++r) {
            if (fw::textEquals(facets::checkControls(m).lstSpellings.CellTextAt(r, 0), error)) {
                facets::checkControls(m).lstSpellings.setSelectedRowIndex(r);
                break;
            }
        }
        // Without this, selecting the row again later would enable the button once more. The
        // selection itself does not change here, so the button is switched off directly.
        setRowBold(row, false);
        btnTransfer.setEnabled(false);
    });
}

void frmSpellingReport::lstSpellingReport_MouseMove(int x, int y)
{
    fw::guard("frmSpellingReport.lstSpellingReport.MouseMove", [&] {
        const int row = lstSpellingReport.RowFromXY(x, y);
        // The pointer sends many moves within one row, and only the first of them speaks. The
        // empty part of the list is remembered too, as a negative row, so coming back from it to
        // the same row speaks that row again.
        if (row == hoverRow_)
            return;
        hoverRow_ = row;
        if (row < 0)
            return;
        facets::hoverSpeech().HoverSpeak(lstSpellingReport.CellTextAt(row, 0) + QStringLiteral(", ")
                + lstSpellingReport.CellTextAt(row, 1),
            QStringLiteral("frmSpellingReport.lstSpellingReport.MouseMove"));
    });
}

void frmSpellingReport::lstSpellingReport_MouseExit()
{
    // Forgets the row, so that it is spoken again when the pointer returns to it.
    hoverRow_ = -1;
}

void frmSpellingReport::btnTransfer_MouseEnter()
{
    facets::hoverSpeech().Caption_MouseEnter(
        btnTransfer, QStringLiteral("frmSpellingReport.btnTransfer.MouseEnter"));
}

void frmSpellingReport::btnClose_MouseEnter()
{
    facets::hoverSpeech().Caption_MouseEnter(
        btnClose, QStringLiteral("frmSpellingReport.btnClose.MouseEnter"));
}

void frmSpellingReport::btnClose_Pressed()
{
    fw::guard("frmSpellingReport.btnClose.Pressed", [&] {
        Close();
    });
}

bool frmSpellingReport::rowBold(int row) const
{
    // One cell answers for the whole row, because setRowBold gives all of a row's cells the same
    // state.
    return lstSpellingReport.CellBoldAt(row, 0);
}

void frmSpellingReport::setRowBold(int row, bool bold)
{
    for (int c = 0; c < Columns; ++c)
        lstSpellingReport.setCellBoldAt(row, c, bold);
}
