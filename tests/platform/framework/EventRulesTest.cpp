// When controls raise their events: a selection set by code raises at once unless nothing
// changes, a refill by code raises nothing, a check-box cell set by code raises no cell
// event, and a press a handler takes leaves the list alone. Tables of cases per control.
#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Error.h"
#include "platform/framework/FwTestHelpers.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/TabPanel.h"
#include "support/Fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using fwtest::settle;

using EventRulesTest = testsupport::LectavoTest;

// ---------------------------------------------------------------------------------------------
// Pop-up menu

struct PopupCase
{
    // Also serves as the last part of the generated test's name, so it must be unique in the table
    // and made of letters, digits or underscores.
    const char *name;
    // Applied before the handler is attached, so it never shows up in events.
    int startSelection;  // -1: none
    std::function<void(fw::DesktopPopupMenu &)> act;
    // Empty when the act must stay silent; a cleared selection is reported as -1.
    std::vector<int> events;  // the row each SelectionChanged reported
    int selectionAfter;
};

// GoogleTest finds this by argument-dependent look-up, so it must stay in the namespace of
// PopupCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const PopupCase &c, std::ostream *os)
{
    *os << c.name;
}

// Joins the usual fixture with the case parameter; TEST_P needs both in one class.
class PopupRules : public testsupport::LectavoTest, public ::testing::WithParamInterface<PopupCase>
{ };

// Runs one table row: fill the pop-up, make the starting selection, attach the handler, act, then
// compare the reported rows and the final selection. The handler comes after the set-up so that
// only the act is recorded.
TEST_P(PopupRules, RaisesExactlyTheExpectedEvents)
{
    const PopupCase &c = GetParam();
    fw::DesktopWindow w;
    auto &popup = w.AddControl<fw::DesktopPopupMenu>(QStringLiteral("cboVoiceName"));
    // The text is split at carriage returns, giving rows 0 to 2.
    popup.AddAllRows(QStringLiteral("Alice\rBob\rCarol"));
    EXPECT_EQ(popup.SelectedRowIndex(), -1) << "adding rows selects nothing";
    // Cases starting with -1 skip the setter, so they act on a freshly filled pop-up.
    if (c.startSelection >= 0)
        popup.setSelectedRowIndex(c.startSelection);
    std::vector<int> seen;
    popup.SelectionChanged = [&](int row) {
        seen.push_back(row);
    };
    c.act(popup);
    // The whole sequence is compared, so a repeated event fails as surely as a missing one.
    EXPECT_EQ(seen, c.events);
    EXPECT_EQ(popup.SelectedRowIndex(), c.selectionAfter);
}

// Each entry gives name, starting row, act, expected events and final row. In all of them the
// pop-up starts with Alice, Bob and Carol at 0, 1 and 2.
INSTANTIATE_TEST_SUITE_P(Cases, PopupRules,
    ::testing::Values(PopupCase { "CodeSelectsARow", -1,
                          [](auto &p) {
                              p.setSelectedRowIndex(2);
                          },
                          { 2 }, 2 },
        PopupCase { "CodeSelectsTheCurrentRow", 1,
            [](auto &p) {
                p.setSelectedRowIndex(1);
            },
            {}, 1 },
        PopupCase { "CodeClearsTheSelection", 1,
            [](auto &p) {
                // Clearing is a change like any other when a row was selected, so it is reported,
                // with -1 as the row.
                p.setSelectedRowIndex(-1);
            },
            { -1 }, -1 },
        PopupCase { "UserChoosesARow", 0,
            [](auto &p) {
                // chooseRow plays the user's part; setSelectedRowIndex is the way code selects.
                // Both report a real change and stay silent on the current row.
                p.chooseRow(2);
            },
            { 2 }, 2 },
        PopupCase { "UserChoosesTheCurrentRow", 2,
            [](auto &p) {
                p.chooseRow(2);
            },
            {}, 2 },
        PopupCase { "RefillByCode", 1,
            [](auto &p) {
                // Bob is selected when the rows go. Neither the loss of that selection nor the new
                // rows raise an event, and the refilled pop-up has nothing selected.
                p.RemoveAllRows();
                p.AddRow(QStringLiteral("System default"));
                p.AddRow(QStringLiteral("Norsk"));
            },
            {}, -1 },
        PopupCase { "RemovingTheSelectedRow", 1,
            [](auto &p) {
                // The selection does not pass to a neighbour: it becomes -1, and quietly, unlike
                // clearing it through setSelectedRowIndex(-1).
                p.RemoveRowAt(1);
            },
            {}, -1 },
        PopupCase { "RemovingARowAboveTheSelection", 2,
            [](auto &p) {
                // The selection belongs to the row, not to the number: with Alice gone, Carol
                // moves from 2 to 1 and stays selected. The index differs but the choice does not,
                // so nothing is raised.
                p.RemoveRowAt(0);
            },
            {}, 1 },
        PopupCase { "InsertingAtTheTop", 1,
            [](auto &p) {
                // The same rule upwards: Zed at 0 pushes the selected Bob from 1 to 2 without an
                // event.
                p.AddRowAt(0, QStringLiteral("Zed"));
            },
            {}, 2 },
        PopupCase { "ADisabledPopupIgnoresTheUser", 0,
            [](auto &p) {
                // Row 1 differs from the selected row 0, so only the disabled state can explain
                // the silence.
                p.setEnabled(false);
                p.chooseRow(1);
            },
            {}, 0 }),
    [](const auto &p) {
        return std::string(p.param.name);
    });

// Events are raised inside the setter, not queued: a handler that selects another row is entered
// again before its first call has ended.
TEST_F(EventRulesTest, APopupSelectionSetInsideItsOwnEventRaisesAtOnce)
{
    fw::DesktopWindow w;
    auto &popup = w.AddControl<fw::DesktopPopupMenu>(QStringLiteral("cboVoiceName"));
    popup.AddAllRows(QStringLiteral("a\rb\rc"));
    std::vector<QString> order;
    popup.SelectionChanged = [&](int row) {
        // Logging both ends of each call makes the nesting visible, which a list of rows alone
        // would not.
        order.push_back(QStringLiteral("enter ") + QString::number(row));
        // Only row 2 triggers the second selection, so the nested call for row 0 ends the
        // recursion.
        if (row == 2)
            popup.setSelectedRowIndex(0);  // puts the pop-up back, as the voice chooser does
        order.push_back(QStringLiteral("leave ") + QString::number(row));
    };
    popup.chooseRow(2);
    // With queued events the order would be enter 2, leave 2, enter 0, leave 0.
    EXPECT_EQ(order, (std::vector<QString> { "enter 2", "enter 0", "leave 0", "leave 2" }));
    EXPECT_EQ(popup.SelectedRowIndex(), 0);
    EXPECT_EQ(popup.SelectedRowText(), QStringLiteral("a"));
}

// Tags are values attached to rows and can be searched for; a separator counts as a row, so it
// takes up an index.
TEST_F(EventRulesTest, PopupRowsKeepTagsAndSeparators)
{
    fw::DesktopWindow w;
    auto &popup = w.AddControl<fw::DesktopPopupMenu>(QStringLiteral("cboDictionaryName"));
    popup.AddRow(QStringLiteral("Basic"));
    popup.setRowTagAt(0, QStringLiteral("en-GB"));
    popup.AddSeparator();
    popup.AddRow(QStringLiteral("Big"));
    // "Big" is row 2 because the separator holds row 1. This tag is a number while row 0 has a
    // text, so the searches below cover both kinds.
    popup.setRowTagAt(2, 7);
    EXPECT_EQ(popup.RowCount(), 3);
    EXPECT_EQ(popup.LastRowIndex(), 2);
    EXPECT_TRUE(popup.isSeparatorAt(1));
    EXPECT_EQ(popup.RowTextAt(1), QStringLiteral("-"));
    // Text tags are matched without regard to letter case; the stored tag is "en-GB".
    EXPECT_EQ(popup.IndexOfRowTag(QStringLiteral("EN-gb")), 0);
    EXPECT_EQ(popup.IndexOfRowTag(7), 2);
    // A tag no row carries gives -1 and no error, whereas a row index outside the range throws.
    EXPECT_EQ(popup.IndexOfRowTag(8), -1);
    EXPECT_EQ(popup.RowTagAt(2).toInt(), 7);
    EXPECT_THROW(popup.RowTextAt(3), fw::Error);
    EXPECT_THROW(popup.setSelectedRowIndex(9), fw::Error);
}

// ---------------------------------------------------------------------------------------------
// List box

struct ListEvents
{
    // Counts only, as the list's SelectionChanged hands over no row.
    int selection = 0;
    // Row and column of each CellAction, in the order raised.
    std::vector<std::pair<int, int>> actions;
};

// A shown list with three rows, Play, Stop and Check: column 0 holds a check box and column 1 the
// word. Selection and cell events are recorded in events, and the helpers act as the user by
// sending Qt events straight to the widgets.
class ListFixture : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        testsupport::LectavoTest::SetUp();
        window = std::make_unique<fw::DesktopWindow>();
        window->setBounds(0, 0, 400, 300);
        list = &window->AddControl<fw::DesktopListBox>(QStringLiteral("lstToolbarButtons"));
        list->setBounds(10, 10, 300, 200);
        // Two columns are set up before the rows, each of which brings an empty text for the
        // check-box cell and a word.
        list->setColumnCount(2);
        list->setColumnTypeAt(0, fw::DesktopListBox::CellTypes::CheckBox);
        for (const char *word : { "Play", "Stop", "Check" })
            list->AddRow(QStringList { QString(), QString::fromLatin1(word) });
        // Attached after the rows are in, so the filling cannot add to the counts.
        list->SelectionChanged = [this] {
            ++events.selection;
        };
        list->CellAction = [this](int r, int c) {
            events.actions.emplace_back(r, c);
        };
        // The clicks and pixel checks need real positions, so the window is shown and its layout
        // settled before the test body runs.
        window->Show();
        settle();
    }
    void TearDown() override
    {
        // The window goes before the base class tears down; list and what tree() returns must not
        // be used after this.
        window.reset();
        testsupport::LectavoTest::TearDown();
    }

    // The cast is unchecked and relies on the list being built on a QTreeWidget.
    QTreeWidget *tree() const { return static_cast<QTreeWidget *>(list->widget()); }
    QWidget *viewport() const { return tree()->viewport(); }

    // Sends a plain left press and release at a point given in viewport coordinates. The events go
    // to the viewport, where Qt's item views receive their mouse input, and sendEvent returns only
    // once they are handled.
    void click(const QPoint &at)
    {
        QMouseEvent press(QEvent::MouseButtonPress, at, viewport()->mapToGlobal(at), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &press);
        // On release the button that changed is the left one, while the set still held is empty,
        // as Qt reports it.
        QMouseEvent release(QEvent::MouseButtonRelease, at, viewport()->mapToGlobal(at),
            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &release);
    }

    // The user presses Space on a check-box cell: the same toggle as a click on the box.
    void toggleByUser(int row, int column)
    {
        // Space acts on the current cell, so that has to be set first.
        tree()->setCurrentItem(tree()->topLevelItem(row), column);
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(tree(), &space);
    }

    // Middle of a cell in viewport coordinates: the height comes from the row's rectangle, the
    // horizontal place from the header. A column starting at 150 and 100 wide gives x = 200.
    QPoint cellCentre(int row, int column) const
    {
        const QRect r = tree()->visualItemRect(tree()->topLevelItem(row));
        return QPoint(
            tree()->header()->sectionViewportPosition(column) + tree()->columnWidth(column) / 2,
            r.center().y());
    }

    std::unique_ptr<fw::DesktopWindow> window;
    // Points to the control made by the window, and is valid only as long as window is.
    fw::DesktopListBox *list = nullptr;
    ListEvents events;
};

// Going from none to row 1 counts once, selecting row 1 again does not count, and clearing counts
// as the second change.
TEST_F(ListFixture, SelectionByCodeRaisesOnlyOnAChange)
{
    list->setSelectedRowIndex(1);
    list->setSelectedRowIndex(1);
    EXPECT_EQ(events.selection, 1);
    list->setSelectedRowIndex(-1);
    EXPECT_EQ(events.selection, 2);
    EXPECT_EQ(list->SelectedRowIndex(), -1);
}

TEST_F(ListFixture, SeveralRowsMayBeSelectedWhenTheListAllowsIt)
{
    // A single selection holds one row whichever way it is set.
    list->setRowSelectedAt(0, true);
    // In a single selection, adding row 2 drops row 0, so the count stays at one.
    list->setRowSelectedAt(2, true);
    EXPECT_EQ(list->SelectedRowCount(), 1);
    EXPECT_EQ(list->SelectedRowIndex(), 2);
    list->setRowSelectedAt(2, false);
    EXPECT_EQ(list->SelectedRowIndex(), fw::DesktopListBox::NoSelection);

    list->setRowSelectionType(fw::DesktopListBox::RowSelectionTypes::Multiple);
    // The single-selection steps above raised events of their own; the count starts afresh for the
    // multiple selection.
    events = {};
    list->setRowSelectedAt(2, true);
    list->setRowSelectedAt(0, true);
    EXPECT_EQ(list->SelectedRowCount(), 2);
    EXPECT_TRUE(list->RowSelectedAt(0));
    EXPECT_FALSE(list->RowSelectedAt(1));
    EXPECT_TRUE(list->RowSelectedAt(2));
    // The lowest selected row, whatever the order of selecting.
    EXPECT_EQ(list->SelectedRowIndex(), 0);
    // One event for each call that changed a row, although the second one also changed the lowest
    // selected row.
    EXPECT_EQ(events.selection, 2);
    // The user adds a row with Control held.
    const QPoint at = cellCentre(1, 1);
    // Sent by hand because click() has no modifiers; a plain click would replace the selection
    // instead of adding row 1 to rows 0 and 2.
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport()->mapToGlobal(at), Qt::LeftButton,
        Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport()->mapToGlobal(at), Qt::LeftButton,
        Qt::NoButton, Qt::ControlModifier);
    QApplication::sendEvent(viewport(), &release);
    EXPECT_EQ(list->SelectedRowCount(), 3);
    list->setRowSelectedAt(0, false);
    // Rows 1 and 2 remain, so the lowest is now 1.
    EXPECT_EQ(list->SelectedRowIndex(), 1);
    EXPECT_THROW(list->RowSelectedAt(3), fw::Error);
}

TEST_F(ListFixture, RefillingByCodeRaisesNothing)
{
    // Selects a row first so that RemoveAllRows has a selection to lose; the event this raises is
    // then wiped from the record.
    list->setSelectedRowIndex(2);
    events = {};
    list->RemoveAllRows();
    list->AddRow(QStringList { QString(), QStringLiteral("Predict") });
    // Scan goes in above Predict, which moves to row 1 and is removed next. The row left is Scan,
    // whose text then becomes Font.
    list->AddRowAt(0, QStringList { QString(), QStringLiteral("Scan") });
    list->RemoveRowAt(1);
    list->setCellTextAt(0, 1, QStringLiteral("Font"));
    EXPECT_EQ(events.selection, 0);
    EXPECT_TRUE(events.actions.empty());
    EXPECT_EQ(list->RowCount(), 1);
    EXPECT_EQ(list->CellTextAt(0, 1), QStringLiteral("Font"));
}

TEST_F(ListFixture, CheckBoxCellsSetByCodeRaiseNoCellAction)
{
    // Covers both setters, the one for on and off and the one with the third, indeterminate state.
    list->setCellCheckBoxValueAt(0, 0, true);
    list->setCellCheckBoxStateAt(1, 0, fw::DesktopListBox::CheckBoxStates::Indeterminate);
    EXPECT_TRUE(events.actions.empty());
    EXPECT_TRUE(list->CellCheckBoxValueAt(0, 0));
    EXPECT_EQ(list->CellCheckBoxStateAt(1, 0), fw::DesktopListBox::CheckBoxStates::Indeterminate);

    // The contrast to the silence above: the same handler does fire for a toggle by the user, so
    // it was attached all along.
    toggleByUser(2, 0);
    ASSERT_EQ(events.actions.size(), 1u) << "the user's toggle is reported";
    EXPECT_EQ(events.actions[0], std::make_pair(2, 0));
    EXPECT_TRUE(list->CellCheckBoxValueAt(2, 0));
}

// Row 0 is centred and row 1 keeps the default, so each check on one row has its counterpart on
// the other, first in the drawn pixels and then in the clicks.
TEST_F(ListFixture, ACentredCheckBoxSitsAndTakesItsClicksInTheMiddleOfItsCell)
{
    using Alignments = fw::DesktopListBox::Alignments;
    // A wide first column keeps the two possible places of the box apart, so that their strips of
    // pixels do not overlap.
    list->setColumnWidths(QStringLiteral("150,*"));
    list->setCellAlignmentAt(0, 0, Alignments::Center);
    EXPECT_EQ(list->CellAlignmentAt(0, 0), Alignments::Center);
    EXPECT_EQ(list->CellAlignmentAt(1, 0), Alignments::Default);
    settle();

    // Drawn in the middle: where the style puts a box, the row shows only its background,
    // which may shade from top to bottom but not from left to right.
    const QImage picture = viewport()->grab().toImage();
    // Tells whether something is drawn in a strip of the row, starting fromX pixels into column 0.
    // Every line of pixels is compared with its own first pixel, so shading from top to bottom
    // does not count but a box outline or mark does.
    auto drawnOn = [&](int row, int fromX, int width) {
        const QRect r = tree()->visualItemRect(tree()->topLevelItem(row));
        const int left = tree()->header()->sectionViewportPosition(0) + fromX;
        // The grabbed picture is in device pixels and can be larger than the viewport. At a scale
        // of 2, x = 67 in the viewport is read at 134 in the picture.
        const double scale = double(picture.width()) / viewport()->width();
        // Leaves out the two topmost and two lowest lines of the row, so a line along its edge is
        // not taken for a box.
        for (int y = r.top() + 2; y < r.bottom() - 1; ++y) {
            const QRgb first = picture.pixel(int(left * scale), int(y * scale));
            for (int x = left; x < left + width; ++x)
                if (picture.pixel(int(x * scale), int(y * scale)) != first)
                    return true;
        }
        return false;
    };
    // Start of a 16-pixel strip centred in the column: for a width of 150 it is 75 - 8 = 67, which
    // is clear of the left strip from 2 to 17.
    const int middle = tree()->columnWidth(0) / 2 - 8;
    ASSERT_GT(middle, 40) << "room between the two places";
    EXPECT_TRUE(drawnOn(0, middle, 16)) << "the centred box";
    EXPECT_FALSE(drawnOn(0, 2, 16)) << "nothing at the left";
    EXPECT_TRUE(drawnOn(1, 2, 16)) << "the style's box, at the left";
    EXPECT_FALSE(drawnOn(1, middle, 16));

    click(cellCentre(0, 0));
    EXPECT_TRUE(list->CellCheckBoxValueAt(0, 0)) << "a click in the middle toggles";
    ASSERT_EQ(events.actions.size(), 1u);
    EXPECT_EQ(events.actions[0], std::make_pair(0, 0));
    const QRect first = tree()->visualItemRect(tree()->topLevelItem(0));
    // Eight pixels in is where a box at the left would be. The value stays true, so the clickable
    // area has moved together with the drawing.
    click(QPoint(tree()->header()->sectionViewportPosition(0) + 8, first.center().y()));
    EXPECT_TRUE(list->CellCheckBoxValueAt(0, 0)) << "a click beside the box does not";
    click(cellCentre(1, 0));
    EXPECT_FALSE(list->CellCheckBoxValueAt(1, 0)) << "a box the style places keeps its place";
    // Of the three clicks only the first hit a box, so there is still a single action.
    EXPECT_EQ(events.actions.size(), 1u);
}

// The return value of CellPressed decides: true keeps the press from the list, false lets the list
// handle it as usual.
TEST_F(ListFixture, APressTheHandlerTakesNeitherSelectsNorToggles)
{
    std::vector<std::pair<int, int>> pressed;
    list->CellPressed = [&](int row, int column, int x, int y) {
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        pressed.emplace_back(row, column);
        return true;
    };
    // The release is sent as well, so this also shows that a taken press leaves nothing behind for
    // the release to act on.
    click(cellCentre(1, 1));
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0], std::make_pair(1, 1));
    EXPECT_EQ(list->SelectedRowIndex(), -1);
    EXPECT_EQ(events.selection, 0);

    // The same click on the same cell, now with a handler that declines, so the difference comes
    // from the return value alone.
    list->CellPressed = [](int, int, int, int) {
        return false;
    };
    click(cellCentre(1, 1));
    EXPECT_EQ(list->SelectedRowIndex(), 1) << "a press left to the list selects";
    EXPECT_EQ(events.selection, 1);
}

TEST_F(ListFixture, RowsFoundFromPointsAndMinusOneBelowTheRows)
{
    // RowFromXY and ColumnFromXY expect coordinates of the list's own widget, while cellCentre
    // gives those of the viewport inside it, hence the mapping.
    const QPoint inRow1 = viewport()->mapTo(list->widget(), cellCentre(1, 1));
    EXPECT_EQ(list->RowFromXY(inRow1.x(), inRow1.y()), 1);
    EXPECT_EQ(list->ColumnFromXY(inRow1.x(), inRow1.y()), 1);
    // Five pixels above the lower edge of a 200-pixel list, which lies below the three rows.
    EXPECT_EQ(list->RowFromXY(20, int(list->Height()) - 5), -1);
}

// One row drag on the list Play, Stop, Check and what should come of it.
struct DragCase
{
    const char *name;
    int from;
    // The row is to land before this one, counted as the rows stood before the drag; 3, the row
    // count, means the end.
    int before;
    // What the handler returns: true tells the list that the move has been dealt with.
    bool handlerMoves;
    // Counted after the row has been taken out, so dragging row 0 before 3 reports 2, the row's
    // final place.
    int reportedPosition;  // -1: no event
    std::vector<QString> order;
};

void PrintTo(const DragCase &c, std::ostream *os)
{
    *os << c.name;
}

// Builds on ListFixture, so every case starts with a fresh list of three rows.
class DragRules : public ListFixture, public ::testing::WithParamInterface<DragCase>
{ };

// The list asks the handler first and moves the row itself only when it gets false.
TEST_P(DragRules, TheListMovesTheRowUnlessTheHandlerDid)
{
    const DragCase &c = GetParam();
    std::vector<int> reported;
    std::vector<QString> seenInHandler;
    // The handler copies the rows as it finds them, which shows whether the list has already moved
    // anything when it raises the event.
    list->DragReorderRows = [&](int newPosition, int parent) {
        EXPECT_EQ(parent, -1);
        reported.push_back(newPosition);
        for (int r = 0; r < list->RowCount(); ++r)
            seenInHandler.push_back(list->CellTextAt(r, 1));
        return c.handlerMoves;
    };
    // Carries out the drop directly, without mouse events; the mouse path has a test of its own
    // below.
    list->dragRow(c.from, c.before);
    std::vector<QString> order;
    for (int r = 0; r < list->RowCount(); ++r)
        order.push_back(list->CellTextAt(r, 1));
    EXPECT_EQ(order, c.order);
    // A drop that leaves the row where it is must not reach the handler at all.
    if (c.reportedPosition < 0) {
        EXPECT_TRUE(reported.empty());
    } else {
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0], c.reportedPosition);
        EXPECT_EQ(seenInHandler, (std::vector<QString> { "Play", "Stop", "Check" }))
            << "the handler sees the rows as they were";
    }
}

// In HandlerMovedIt the handler returns true but moves nothing, so an unchanged order proves that
// the list kept its hands off. In DroppedWhereItWas row 1 goes before row 2, which is where it
// already stands.
INSTANTIATE_TEST_SUITE_P(Cases, DragRules,
    ::testing::Values(DragCase { "DownToTheEnd", 0, 3, false, 2, { "Stop", "Check", "Play" } },
        DragCase { "UpToTheTop", 2, 0, false, 0, { "Check", "Play", "Stop" } },
        DragCase { "HandlerMovedIt", 0, 3, true, 2, { "Play", "Stop", "Check" } },
        DragCase { "DroppedWhereItWas", 1, 2, false, -1, { "Play", "Stop", "Check" } }),
    [](const auto &p) {
        return std::string(p.param.name);
    });

// The same drag is made twice, with reordering off and then on, so that only the permission
// differs.
TEST_F(ListFixture, DraggingWithTheMouseReordersOnlyWhenAllowed)
{
    std::vector<int> reported;
    list->DragReorderRows = [&](int p, int) {
        reported.push_back(p);
        return false;
    };
    auto drag = [&](int fromRow, int toRow) {
        const QPoint start = cellCentre(fromRow, 1);
        // Six pixels below the centre is in the lower half of the target row, so the drop falls
        // after it: row 0 dragged to row 2 goes to the end and reports 2.
        const QPoint end = cellCentre(toRow, 1) + QPoint(0, 6);
        QMouseEvent press(QEvent::MouseButtonPress, start, viewport()->mapToGlobal(start),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &press);
        // A move has no button of its own, but the left one must be given as still held for the
        // list to see a drag.
        QMouseEvent move(QEvent::MouseMove, end, viewport()->mapToGlobal(end), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &move);
        QMouseEvent release(QEvent::MouseButtonRelease, end, viewport()->mapToGlobal(end),
            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &release);
    };
    drag(0, 2);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(list->CellTextAt(0, 1), QStringLiteral("Play"));
    list->setAllowRowReordering(true);
    drag(0, 2);
    ASSERT_EQ(reported, std::vector<int> { 2 });
    EXPECT_EQ(list->CellTextAt(2, 1), QStringLiteral("Play"));
}

TEST_F(ListFixture, HeadingsWidthsTagsBoldAndSorting)
{
    list->setHasHeader(true);
    // With AllColumns the text is split at tabs, one heading per column. Three headings widen the
    // list from two columns to three, and the blank first one is kept as it is.
    list->setHeaderAt(fw::DesktopListBox::AllColumns, QStringLiteral(" \tHomophone\tAlternatives"));
    EXPECT_EQ(list->ColumnCount(), 3);
    EXPECT_EQ(list->HeaderAt(0), QStringLiteral(" "));
    EXPECT_EQ(list->HeaderAt(2), QStringLiteral("Alternatives"));

    // The three forms of a width: pixels, a share of the viewport's width, and a star for what is
    // left over.
    list->setColumnWidths(QStringLiteral("40, 25%,*"));
    EXPECT_EQ(list->ColumnWidths(), QStringLiteral("40, 25%,*")) << "read back as set";
    const int inside = tree()->viewport()->width();
    EXPECT_EQ(list->ColumnWidthAt(0), 40);
    EXPECT_EQ(list->ColumnWidthAt(1), inside / 4);
    // The tolerance takes up rounding. With 298 pixels inside, the quarter is 74 and the rest is
    // 183.5, which no whole pixel width can match.
    EXPECT_NEAR(list->ColumnWidthAt(2), inside - 40 - inside / 4.0, 1.0);

    list->setRowTagAt(1, QStringLiteral("toolStop"));
    EXPECT_EQ(list->RowTagAt(1).toString(), QStringLiteral("toolStop"));
    EXPECT_FALSE(list->RowTagAt(0).isValid());
    list->setCellBoldAt(2, 1, true);
    EXPECT_TRUE(list->CellBoldAt(2, 1));
    EXPECT_FALSE(list->CellBoldAt(1, 1));

    // In lower case "play" would sort after "Stop" by character code, so the order expected below
    // only comes from ignoring case.
    list->setCellTextAt(0, 1, QStringLiteral("play"));
    list->setSortingColumn(1);
    list->setColumnSortDirectionAt(1, fw::DesktopListBox::SortDirections::Ascending);
    // Sorts by the column and direction chosen in the two lines above.
    list->Sort();
    std::vector<QString> order;
    for (int r = 0; r < list->RowCount(); ++r)
        order.push_back(list->CellTextAt(r, 1));
    EXPECT_EQ(order, (std::vector<QString> { "Check", "play", "Stop" })) << "letter case ignored";
    // Stop moved from row 1 to row 2 and took its tag along.
    EXPECT_EQ(list->RowTagAt(2).toString(), QStringLiteral("toolStop")) << "tags move with rows";
    EXPECT_EQ(events.selection, 0);
    EXPECT_THROW(list->CellTextAt(3, 0), fw::Error);
    // Valid rows and columns both run from 0 to 2 here, so each of these calls is one past the
    // end.
    EXPECT_THROW(list->CellTextAt(0, 3), fw::Error);
}

// Opening an edit raises CellFocusReceived and ending it raises CellAction, however it ends: by
// another edit opening or by the Return key.
TEST_F(ListFixture, EditingACellSelectsItsRowAndReportsStartAndEnd)
{
    list->setColumnTypeAt(1, fw::DesktopListBox::CellTypes::TextField);
    std::vector<QString> seen;
    list->CellFocusReceived = [&](int r, int c) {
        seen.push_back(QStringLiteral("start %1,%2").arg(r).arg(c));
    };
    list->CellAction = [&](int r, int c) {
        seen.push_back(QStringLiteral("end %1,%2").arg(r).arg(c));
    };
    list->EditCellAt(1, 1);
    EXPECT_EQ(list->SelectedRowIndex(), 1);
    // The edit in row 1 is still open; opening this one ends it first, which is why "end 1,1"
    // comes before "start 2,1".
    list->EditCellAt(2, 1);
    // The open editor is found through the keyboard focus, so EditCellAt has to move the focus
    // into it.
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    // Lets pending events run so that the end of the edit has been reported before the record is
    // compared.
    settle();
    EXPECT_EQ(seen, (std::vector<QString> { "start 1,1", "end 1,1", "start 2,1", "end 2,1" }));
    list->EditCellAt(0, 0);  // a check-box cell does not open
    // Neither a start nor an end was added for the check-box cell.
    EXPECT_EQ(seen.size(), 4u);
}

// Tab and Shift+Tab end the edit and open the nearest text cell of the same row in that direction.
// Only columns 1 and 3 are text cells here, so both keys pass over column 2.
TEST_F(ListFixture, TabMovesTheEditToTheNextTextCellOfTheRowAndShiftTabBack)
{
    using CellTypes = fw::DesktopListBox::CellTypes;
    list->setColumnCount(4);
    list->setColumnTypeAt(0, CellTypes::CheckBox);
    list->setColumnTypeAt(1, CellTypes::TextField);
    list->setColumnTypeAt(2, CellTypes::Normal);
    list->setColumnTypeAt(3, CellTypes::TextField);
    std::vector<QString> seen;
    list->CellFocusReceived = [&](int r, int c) {
        seen.push_back(QStringLiteral("start %1,%2").arg(r).arg(c));
    };
    // Records the cell's text as well, which shows that the typed text is already in the cell when
    // the handler runs.
    list->CellAction = [&](int r, int c) {
        seen.push_back(QStringLiteral("end %1,%2 %3").arg(r).arg(c).arg(list->CellTextAt(r, c)));
    };
    // Types into whichever editor has the focus and ends the edit with the given key. It must
    // return void, since ASSERT_NE leaves it by a plain return.
    auto type = [](const QString &text, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(editor, &press);
    };
    list->EditCellAt(1, 1);
    type(QStringLiteral("teh"), Qt::Key_Tab);  // over the plain cell to the next text cell
    type(QStringLiteral("the"), Qt::Key_Backtab, Qt::ShiftModifier);
    type(QStringLiteral("tea"), Qt::Key_Tab);
    type(QStringLiteral("ten"), Qt::Key_Tab);  // the last text cell: the edit just ends
    settle();
    // The edit goes 1, 3, 1, 3 along row 1. The last Tab finds no text cell to the right, so there
    // is an end without a further start; it does not wrap to the next row.
    EXPECT_EQ(seen,
        (std::vector<QString> { "start 1,1", "end 1,1 teh", "start 1,3", "end 1,3 the", "start 1,1",
            "end 1,1 tea", "start 1,3", "end 1,3 ten" }));
    EXPECT_EQ(qobject_cast<QLineEdit *>(QApplication::focusWidget()), nullptr) << "no edit open";

    // A handler that opens an edit of its own keeps it; one that removes the row ends there.
    seen.clear();
    // After each end the list would go on to column 3 of the same row. In row 0 the handler has
    // opened row 2 by then, and that edit must survive; in row 2 the handler has removed the row,
    // so there is no cell left to open.
    list->CellAction = [&](int r, int c) {
        seen.push_back(QStringLiteral("end %1,%2").arg(r).arg(c));
        if (r == 0)
            list->EditCellAt(2, 1);
        else if (r == 2 && c == 1)
            list->RemoveRowAt(2);
    };
    list->EditCellAt(0, 1);
    type(QStringLiteral("x"), Qt::Key_Tab);
    type(QStringLiteral("y"), Qt::Key_Tab);
    settle();
    // Neither "start 0,3" nor "start 2,3" may appear.
    EXPECT_EQ(seen, (std::vector<QString> { "start 0,1", "end 0,1", "start 2,1", "end 2,1" }));
    EXPECT_EQ(list->RowCount(), 2);
    EXPECT_EQ(qobject_cast<QLineEdit *>(QApplication::focusWidget()), nullptr) << "no edit open";
}

TEST_F(ListFixture, PaintCellBackgroundPaintsRowsAndTheEmptyPartBelow)
{
    std::vector<int> rows;
    // The handler paints the cell itself and returns true to say so. Odd rows turn blue and even
    // ones green, which lets the pixel checks tell neighbouring rows apart.
    list->PaintCellBackground = [&](fw::Graphics &g, int row, int) {
        rows.push_back(row);
        g.setDrawingColor(row % 2 ? fw::Color::RGB(0, 0, 255) : fw::Color::RGB(0, 200, 0));
        g.FillRectangle(0, 0, g.Width(), g.Height());
        return true;
    };
    const QImage shot = tree()->viewport()->grab().toImage();
    const QRect row1 = tree()->visualItemRect(tree()->topLevelItem(1));
    // Read close to the right edge, where the short word in the cell does not reach.
    EXPECT_EQ(shot.pixelColor(row1.right() - 3, row1.center().y()), QColor(0, 0, 255));
    const QRect row2 = tree()->visualItemRect(tree()->topLevelItem(2));
    // Eight pixels below row 2 is where row 3 would be. Blue there means that the handler was
    // called with 3, an index no real row has, and not that row 2's green ran on.
    EXPECT_EQ(shot.pixelColor(row2.right() - 3, row2.bottom() + 8), QColor(0, 0, 255))
        << "row 3, below the last row, is painted too";
    EXPECT_NE(std::find(rows.begin(), rows.end(), 3), rows.end());
}

// ---------------------------------------------------------------------------------------------
// Check box, radio buttons, slider, tab panel

TEST_F(EventRulesTest, ValueControlsSetByCodeRaiseOnlyOnARealChange)
{
    // Three kinds of control under the same rule: setting the value it already has raises nothing.
    fw::DesktopWindow w;
    auto &check = w.AddControl<fw::DesktopCheckBox>(QStringLiteral("chkFocus"));
    auto &slider = w.AddControl<fw::DesktopSlider>(QStringLiteral("sldSpeed"));
    auto &field = w.AddControl<fw::DesktopTextField>(QStringLiteral("txtWord"));
    int checks = 0, slides = 0, texts = 0;
    check.ValueChanged = [&] {
        ++checks;
    };
    slider.ValueChanged = [&] {
        ++slides;
    };
    field.TextChanged = [&] {
        ++texts;
    };

    // A new check box is already off and a new slider already at 0, so these first calls change
    // nothing.
    check.setValue(false);
    check.setValue(true);
    check.setValue(true);
    slider.setValue(0);
    slider.setValue(40);
    slider.setValue(40);
    slider.setValue(400);  // clamped to 100
    field.setText(QStringLiteral("a"));
    field.setText(QStringLiteral("a"));
    EXPECT_EQ(checks, 1);
    // The two changes are 0 to 40 and 40 to 100; the clamped 400 is reported as the move to 100.
    EXPECT_EQ(slides, 2);
    EXPECT_EQ(slider.Value(), 100);
    EXPECT_EQ(texts, 1);
    // Goes through Qt's button as a mouse click would, turning the box from on to off and adding
    // the second event.
    static_cast<QAbstractButton *>(check.widget())->click();  // the user
    EXPECT_EQ(checks, 2);
    EXPECT_FALSE(check.Value());
}

// Radio buttons under one parent exclude each other, and the one switched off reports its change
// too.
TEST_F(EventRulesTest, RadioButtonsOfOneParentFormAGroup)
{
    fw::DesktopWindow w;
    std::vector<fw::DesktopRadioButton *> opt;
    std::vector<QString> seen;
    for (int i = 0; i < 4; ++i) {
        // All four share one name and are told apart by their index, which ControlByName takes as
        // its second argument.
        auto &r = w.AddControl<fw::DesktopRadioButton>(QStringLiteral("optHighlight"));
        r.setIndex(i);
        // Capturing r by reference is sound although it is declared in the loop: it refers to the
        // control kept by the window, not to a local object.
        r.ValueChanged = [&seen, &r] {
            seen.push_back(QString::number(r.Index())
                + (r.Value() ? QStringLiteral("+") : QStringLiteral("-")));
        };
        opt.push_back(&r);
    }
    opt[2]->setValue(true);
    opt[1]->setValue(true);
    opt[1]->setValue(true);
    // Selecting button 1 first switches 2 off and then reports itself, so "2-" comes before "1+".
    // Selecting it again adds nothing.
    EXPECT_EQ(seen, (std::vector<QString> { "2+", "2-", "1+" }));
    EXPECT_EQ(w.ControlByName(QStringLiteral("optHighlight"), 3), opt[3]);
    EXPECT_EQ(w.ControlByName(QStringLiteral("OPTHIGHLIGHT"), 1), opt[1]) << "names ignore case";
    opt[1]->setValue(false);
    EXPECT_FALSE(opt[1]->Value()) << "code may leave a group with none selected";
}

// Selecting a panel raises PanelChanged, by code or by the user, while adding and removing panels
// does not. Controls placed on a panel follow it when its index shifts.
TEST_F(EventRulesTest, TabPanelRaisesPanelChangedForSelectionsOnlyAndShiftsPanels)
{
    fw::DesktopWindow w;
    w.setBounds(0, 0, 500, 400);
    auto &tabs = w.AddControl<fw::DesktopTabPanel>(QStringLiteral("tpSettings"));
    tabs.setBounds(10, 10, 480, 380);
    tabs.setTabDefinition(QStringLiteral("Speech\rHighlight\rView\rCheck"));
    auto &onView = w.AddControl<fw::DesktopCheckBox>(QStringLiteral("chkShowCaptions"));
    // Places the control on View, panel 2; the next check box goes on Highlight, panel 1, which is
    // removed further down.
    onView.setParent(&tabs, 2);
    auto &onHighlight = w.AddControl<fw::DesktopCheckBox>(QStringLiteral("chkFocus"));
    onHighlight.setParent(&tabs, 1);
    std::vector<int> changes;
    tabs.PanelChanged = [&] {
        changes.push_back(tabs.SelectedPanelIndex());
    };
    w.Show();

    EXPECT_EQ(tabs.PanelCount(), 4);
    EXPECT_EQ(tabs.SelectedPanelIndex(), 0);
    tabs.setSelectedPanelIndex(3);
    // Selecting the current panel again is no change, so only the first call and the click on tab
    // 2 are recorded.
    tabs.setSelectedPanelIndex(3);
    tabs.clickTab(2);
    EXPECT_EQ(changes, (std::vector<int> { 3, 2 }));
    EXPECT_TRUE(onView.isShowing());

    // With Highlight gone, View moves from 2 to 1 and Check from 3 to 2. Scan then takes index 3,
    // so the count is back at four.
    tabs.RemovePanelAt(1);
    tabs.AppendPanel(QStringLiteral("Scan"));
    EXPECT_EQ(changes.size(), 2u) << "panels added and removed by code raise nothing";
    EXPECT_EQ(tabs.PanelCount(), 4);
    EXPECT_EQ(tabs.CaptionAt(1), QStringLiteral("View"));
    EXPECT_EQ(tabs.CaptionAt(3), QStringLiteral("Scan"));
    EXPECT_EQ(onView.PanelIndex(), 1) << "controls move down with their panel";
    // The control outlives its panel: it stays with no panel, shown by -1, and is not deleted.
    EXPECT_EQ(onHighlight.PanelIndex(), -1);
    EXPECT_TRUE(onHighlight.Visible()) << "a control of a removed panel keeps its flag";
    // Visible is the control's own flag, while isShowing tells whether it can really be seen,
    // which needs a panel as well.
    EXPECT_FALSE(onHighlight.isShowing());
    onHighlight.setValue(true);  // still a usable object
    EXPECT_TRUE(onHighlight.Value());
    // Panels run from 0 to 3, so 4 is the first index refused; placing a control on a panel that
    // does not exist is refused in the same way.
    EXPECT_THROW(tabs.RemovePanelAt(4), fw::Error);
    EXPECT_THROW(onView.setParent(&tabs, 9), fw::Error);
}

}  // namespace
