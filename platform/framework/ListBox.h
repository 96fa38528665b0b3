// The list box and the pop-up menu. Rows are read live from the control; nothing is cached
// by callers. Event rules: filling or emptying by code raises no event; a selection set by
// code raises SelectionChanged at once, unless it is the selection already in place; a
// check-box cell set by code raises no CellAction. Main thread only.
#pragma once

#include "platform/framework/DesktopUIControl.h"
#include "platform/framework/Graphics.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace fw {

class ListBoxView;

class DesktopListBox : public DesktopUIControl
{
public:
    enum class CellTypes { Default = 0, Normal = 1, CheckBox = 2, TextField = 3 };
    enum class CheckBoxStates { Unchecked = 0, Checked = 1, Indeterminate = 2 };
    // Where a cell's content sits across the cell; Default: the desktop's own place.
    enum class Alignments { Default = 0, Left = 1, Center = 2, Right = 3 };
    enum class SortDirections { Descending = -1, None = 0, Ascending = 1 };
    static constexpr int AllColumns = -1;
    static constexpr int NoSelection = -1;

    DesktopListBox();
    ~DesktopListBox() override;

    // Columns and headings.
    int ColumnCount() const;
    void setColumnCount(int count);
    bool HasHeader() const;
    void setHasHeader(bool on);
    QString HeaderAt(int column) const;
    // AllColumns (-1) sets every heading from one tab-separated text (and widens the column
    // count when the text names more columns).
    void setHeaderAt(int column, const QString &text);
    // Column widths as one text: comma-separated entries, each points ("50"), a percentage of
    // the list's width ("20%") or a share of what is left ("*", "2*"). Reads back as set.
    QString ColumnWidths() const { return columnWidths_; }
    void setColumnWidths(const QString &widths);
    // The width of a column in points as laid out now.
    int ColumnWidthAt(int column) const;
    int DefaultRowHeight() const;
    void setDefaultRowHeight(int height);
    // Whether the user may drag the borders between headings to resize columns (default on).
    bool ColumnsResizable() const;
    void setColumnsResizable(bool on);

    // Scroll bars: on, each shows when the rows or columns do not fit, and hides otherwise;
    // off, that direction never scrolls. Both default on.
    bool HasVerticalScrollbar() const;
    void setHasVerticalScrollbar(bool on);
    bool HasHorizontalScrollbar() const;
    void setHasHorizontalScrollbar(bool on);
    // The frame around the list (default on).
    bool HasBorder() const;
    void setHasBorder(bool on);
    // The highlight around the list while it has the focus: the desktop's styles draw focus
    // in their own way, so this is kept for the program and given to the style as a hint.
    bool HasFocusRing() const { return focusRing_; }
    void setHasFocusRing(bool on);

    // Rows. AddRow takes the cells from column 0 on; a single text is split at tabs.
    void AddRow(const QStringList &cells);
    void AddRow(const QString &text);
    void AddRowAt(int index, const QStringList &cells);
    void RemoveRowAt(int index);
    void RemoveAllRows();
    int RowCount() const;
    int LastRowIndex() const { return RowCount() - 1; }
    int LastAddedRowIndex() const { return lastAdded_; }

    // Cells. An index out of range raises fw::Error (OutOfBoundsException in its number).
    QString CellTextAt(int row, int column) const;
    void setCellTextAt(int row, int column, const QString &text);
    CellTypes CellTypeAt(int row, int column) const;
    void setCellTypeAt(int row, int column, CellTypes type);
    // The type a column's cells have unless a cell says otherwise.
    CellTypes ColumnTypeAt(int column) const;
    void setColumnTypeAt(int column, CellTypes type);
    CheckBoxStates CellCheckBoxStateAt(int row, int column) const;
    void setCellCheckBoxStateAt(int row, int column, CheckBoxStates state);
    bool CellCheckBoxValueAt(int row, int column) const;
    void setCellCheckBoxValueAt(int row, int column, bool value);
    // A check box's place in its cell (a cell without text); Center puts it in the middle,
    // where it also takes its clicks.
    Alignments CellAlignmentAt(int row, int column) const;
    void setCellAlignmentAt(int row, int column, Alignments alignment);
    bool CellBoldAt(int row, int column) const;
    void setCellBoldAt(int row, int column, bool bold);
    QVariant CellTagAt(int row, int column) const;
    void setCellTagAt(int row, int column, const QVariant &tag);
    QVariant RowTagAt(int row) const;
    void setRowTagAt(int row, const QVariant &tag);
    Picture RowImageAt(int row) const;
    void setRowImageAt(int row, const Picture &picture);

    // Selection: one row at most, unless several rows may be selected.
    enum class RowSelectionTypes { Single, Multiple };
    RowSelectionTypes RowSelectionType() const { return selectionType_; }
    void setRowSelectionType(RowSelectionTypes type);
    // The lowest selected row, or NoSelection.
    int SelectedRowIndex() const;
    // With a single selection, selects that row alone (NoSelection: none).
    void setSelectedRowIndex(int row);
    int SelectedRowCount() const;
    bool RowSelectedAt(int row) const;
    // Adds the row to the selection or takes it out; a single selection then holds it alone.
    void setRowSelectedAt(int row, bool selected);
    QString SelectedRowText() const;  // column 0 of the selected row, "" when none

    // Sorting.
    int SortingColumn() const { return sortColumn_; }
    void setSortingColumn(int column) { sortColumn_ = column; }
    SortDirections ColumnSortDirectionAt(int column) const;
    void setColumnSortDirectionAt(int column, SortDirections direction);
    // Sorts the rows by the sorting column (texts, letter case ignored, stable).
    void Sort();

    // Opens a cell for editing: selects its row, scrolls it into view and puts the caret in.
    void EditCellAt(int row, int column);
    // The row and column at a point of the control, or -1.
    int RowFromXY(int x, int y) const;
    int ColumnFromXY(int x, int y) const;
    // The first row shown; setting it scrolls.
    int ScrollPosition() const;
    void setScrollPosition(int row);

    // Row dragging by the user.
    bool AllowRowReordering() const { return allowReorder_; }
    void setAllowRowReordering(bool on) { allowReorder_ = on; }

    // Events.
    std::function<void()> SelectionChanged;
    // A check box toggled by the user, or an edit finished.
    std::function<void(int row, int column)> CellAction;
    // An editable cell opened for editing.
    std::function<void(int row, int column)> CellFocusReceived;
    std::function<void(int row, int column)> CellFocusLost;
    // A press on a cell, at x, y inside the cell; true takes it: no toggle, no selection.
    std::function<bool(int row, int column, int x, int y)> CellPressed;
    // Paints a cell's background (row may be past the last row: the empty part of the list);
    // true: the list paints no background of its own there.
    std::function<bool(Graphics &g, int row, int column)> PaintCellBackground;
    // A row was dragged to newPosition (the index it takes once moved); true: the handler
    // moved it itself; false: the list moves it after the handler has returned.
    std::function<bool(int newPosition, int parentRow)> DragReorderRows;
    std::function<bool(const QString &key)> KeyDown;

    // Drags row from to the position it would take when dropped before row `before` (tests;
    // the mouse path uses the same routine).
    void dragRow(int from, int before);

    // Controls may stand on the list (panel -1), above its rows, a progress wheel for
    // instance; they stay in place when the rows scroll.
    QWidget *containerWidget(int panelIndex) const override;

protected:
    QWidget *mouseWidget() const override;
    void attached() override;

private:
    friend class ListBoxView;
    friend class ListBoxDelegate;
    void checkCell(int row, int column, const char *what) const;
    void checkRow(int row, const char *what) const;
    void applyColumnWidths();
    void applyCellFlags(int row);
    // Tab in an edit: the next (step +1) or previous (-1) text cell of the row, if any.
    void editNextTextCell(int row, int column, int step);
    ListBoxView *view() const;
    QString columnWidths_;
    std::vector<CellTypes> columnTypes_;
    std::vector<SortDirections> sortDirections_;
    int sortColumn_ = -1;
    int lastAdded_ = -1;
    RowSelectionTypes selectionType_ = RowSelectionTypes::Single;
    bool allowReorder_ = false;
    bool focusRing_ = true;
    int byCode_ = 0;  // > 0 while code changes the rows: no events
};

// A pop-up menu control: rows with tags, one selected row (or none, -1).
class DesktopPopupMenu : public DesktopUIControl
{
public:
    DesktopPopupMenu();

    void AddRow(const QString &text);
    // Several rows at once: a text is split at carriage returns (and line feeds).
    void AddAllRows(const QString &rows);
    void AddRowAt(int index, const QString &text);
    void AddSeparator();
    void RemoveRowAt(int index);
    void RemoveAllRows();
    int RowCount() const;
    int LastRowIndex() const { return RowCount() - 1; }
    QString RowTextAt(int index) const;
    void setRowTextAt(int index, const QString &text);
    QVariant RowTagAt(int index) const;
    void setRowTagAt(int index, const QVariant &tag);
    bool isSeparatorAt(int index) const;

    int SelectedRowIndex() const;
    // Raises SelectionChanged at once when the selection changes; setting the row already
    // selected raises nothing. -1 clears the selection (also raising the event).
    void setSelectedRowIndex(int index);
    QString SelectedRowText() const;
    // The row whose tag equals tag (texts compared without letter case), or -1.
    int IndexOfRowTag(const QVariant &tag) const;

    // The row chosen (by the user or by code), or -1 when the selection was cleared.
    std::function<void(int rowIndex)> SelectionChanged;

    // Chooses a row as the user does (tests).
    void chooseRow(int index);

private:
    void checkIndex(int index, const char *what) const;
    int byCode_ = 0;
};

}  // namespace fw
