// The list box over a flat QTreeWidget with its own delegate, and the pop-up menu over a
// QComboBox. Changes by code run with the events held back (ByCode).
#include "platform/framework/ListBox.h"

#include "platform/framework/ControlLooks.h"
#include "platform/framework/Error.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace fw {

namespace {
// These roles sit above Qt::UserRole, so they meet none of Qt's own item data. Writing one still
// emits itemChanged like any other data, which is why the setters below hold a ByCode while they
// store.
constexpr int typeRole = Qt::UserRole + 1;  // the cell's own type
constexpr int tagRole = Qt::UserRole + 2;  // a cell's tag; column 0 also holds the row tag
constexpr int rowTagRole = Qt::UserRole + 3;
// The row's picture as it was given. RowImageAt reads it back from here, as the icon set beside it
// serves for drawing.
constexpr int imageRole = Qt::UserRole + 4;
constexpr int lastCheckRole = Qt::UserRole + 5;  // the check state the list last reported
constexpr int alignRole = Qt::UserRole + 6;  // the cell's Alignments

// Counts a change made by code for as long as it lasts: no events meanwhile.
class ByCode
{
public:
    // Takes the owner's byCode_ by reference, so the owner must outlive the object. A counter
    // rather than a flag lets holders nest: with two alive it stands at 2, falls to 1 when the
    // inner one ends, and events come back only at 0.
    explicit ByCode(int &counter)
        : counter_(counter)
    {
        ++counter_;
    }
    ~ByCode() { --counter_; }
    // A copy would count down a second time for a single count up, and byCode_ would fall below
    // zero.
    ByCode(const ByCode &) = delete;
    ByCode &operator=(const ByCode &) = delete;

private:
    int &counter_;
};

Qt::CheckState qtState(DesktopListBox::CheckBoxStates s)
{
    switch (s) {
    case DesktopListBox::CheckBoxStates::Checked:
        return Qt::Checked;
    case DesktopListBox::CheckBoxStates::Indeterminate:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// The view and its delegate

class ListBoxDelegate : public QStyledItemDelegate
{
public:
    ListBoxDelegate(DesktopListBox *owner, QObject *parent)
        : QStyledItemDelegate(parent)
        , owner_(owner)
    { }

    // The cell being edited, or -1 for none. createEditor sets the pair, the closeEditor handler
    // in DesktopListBox's constructor takes it back, and editNextTextCell reads it to see whether
    // another edit has begun.
    int editRow = -1;
    int editColumn = -1;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        // The editable flag belongs to a whole tree row, so one text cell makes each cell of its
        // row look editable to Qt. Refusing the editor here is what keeps editing to the text
        // cells.
        if (owner_->CellTypeAt(index.row(), index.column()) != DesktopListBox::CellTypes::TextField)
            return nullptr;
        // Qt declares createEditor const, yet the cell has to be noted for the end of the edit, so
        // the const is cast away.
        auto *self = const_cast<ListBoxDelegate *>(this);
        self->editRow = index.row();
        self->editColumn = index.column();
        // Raised before the editor widget is made, so a handler that changes the cell's text still
        // has its change shown in the editor.
        owner_->raise("CellFocusReceived", owner_->CellFocusReceived, index.row(), index.column());
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // The view works with uniform row heights and takes them from this hint, so one number of
        // the list's sets the height of its rows, whatever font or icon a cell has.
        s.setHeight(owner_->DefaultRowHeight());
        return s;
    }

    // Where a centred check box of a cell without text is drawn; an empty rectangle for any
    // other cell, whose check box the style places.
    QRect centredCheck(const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        if (index.data(alignRole).toInt() != int(DesktopListBox::Alignments::Center)
            || !index.data(Qt::CheckStateRole).isValid()
            || !index.data(Qt::DisplayRole).toString().isEmpty())
            return {};
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        QRect check = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
        // The style's own place for the box is kept up and down and changed only sideways. In a
        // cell from x 100 with a width of 40 the box is centred on 119, as QRect's centre is (100
        // + 139) / 2 in whole numbers.
        check.moveCenter(QPoint(option.rect.center().x(), check.center().y()));
        return check;
    }

    // Qt's delegate looks for clicks where the style would put the box, which is not where
    // centredCheck has it drawn. Centred boxes therefore get their mouse handling here; other
    // cells, and rows not checkable or not enabled, go to Qt's.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override
    {
        const QRect check = centredCheck(option, index);
        if (check.isEmpty() || !(index.flags() & Qt::ItemIsUserCheckable)
            || !(index.flags() & Qt::ItemIsEnabled))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton || !check.contains(mouse->position().toPoint()))
                return false;
            if (event->type() != QEvent::MouseButtonRelease)
                return true;  // the release toggles, as the style's own boxes do
            const auto state = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
            // An undetermined box becomes checked, like an unchecked one. The write emits
            // itemChanged, and the list's handler for it raises CellAction, so a centred box
            // reports itself the same way as an ordinary one.
            return model->setData(
                index, state == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        default:
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        }
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        if (owner_->PaintCellBackground) {
            painter->save();
            // The handler draws in the cell's own coordinates, with (0, 0) at its top left corner,
            // and the clip keeps it from painting over its neighbours. The save and restore undo
            // both before the list draws the content.
            painter->translate(option.rect.topLeft());
            painter->setClipRect(QRect(QPoint(0, 0), option.rect.size()));
            Graphics g(*painter, option.rect.width(), option.rect.height());
            const bool handled = owner_->ask(
                "PaintCellBackground", owner_->PaintCellBackground, g, index.row(), index.column());
            painter->restore();
            if (handled) {
                // The handler painted the background; the list draws only the content.
                opt.backgroundBrush = Qt::NoBrush;
                // Left in, the selected state would have the style paint its highlight over what
                // the handler has just drawn; the alternate row colour goes for the same reason.
                opt.state &= ~QStyle::State_Selected;
                opt.features &= ~QStyleOptionViewItem::Alternate;
            }
        }
        if (const CellTextColour colour = cellTextColour(*owner_);
            colour && index.row() < owner_->RowCount()) {
            // Starts as the palette's colour, so a colour function that throws leaves the cell's
            // usual text colour: the guard reports the failure and painting goes on.
            Color text = Color::fromQColor(opt.palette.color(QPalette::Text));
            guard("DesktopListBox.CellTextColour", [&] {
                text = colour(index.row(), index.column());
            });
            opt.palette.setColor(QPalette::Text, text.toQColor());
            // Selected rows draw their text in HighlightedText, so both entries are set; otherwise
            // the cell would lose its colour while its row is selected.
            opt.palette.setColor(QPalette::HighlightedText, text.toQColor());
        }
        const QRect check = centredCheck(opt, index);
        if (check.isEmpty()) {
            QStyledItemDelegate::paint(painter, opt, index);
            return;
        }
        // The cell's background and selection as the style draws them, then the box alone.
        initStyleOption(&opt, index);
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        QStyleOptionViewItem panel = opt;
        // The panel stands for the cell without its box; the box is drawn once, below, at the
        // centred place.
        panel.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, widget);
        QStyleOptionViewItem box = opt;
        box.rect = check;
        box.state &= ~QStyle::State_HasFocus;
        // The style reads the state of a check box from these flags, not from the option's
        // checkState, so it has to be carried over.
        switch (opt.checkState) {
        case Qt::Checked:
            box.state |= QStyle::State_On;
            break;
        case Qt::PartiallyChecked:
            box.state |= QStyle::State_NoChange;
            break;
        default:
            box.state |= QStyle::State_Off;
        }
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
    }

private:
    DesktopListBox *owner_;
};

// The tree that stands in for a flat list. It puts mouse, keys and painting to the owner's
// handlers first and passes on to QTreeWidget what they do not take; it also follows row drags
// itself and hands the finished move to dragRow.
class ListBoxView : public QTreeWidget
{
public:
    // Runs while the owner is still being constructed, as the owner passes the new view to its own
    // base class. It may keep the pointer but must not call anything through it.
    explicit ListBoxView(DesktopListBox *owner)
        : owner_(owner)
    {
        setRootIsDecorated(false);
        setItemsExpandable(false);
        // Qt then measures one row and uses its height for the rest, which holds because the
        // delegate's sizeHint gives the same height for each row.
        setUniformRowHeights(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
            | QAbstractItemView::EditKeyPressed);
        setAllColumnsShowFocus(true);
        header()->setStretchLastSection(false);
        header()->setSectionsMovable(false);
        // A column is as narrow as the program lays it out ("5,*"), not the style's least.
        header()->setMinimumSectionSize(1);
        header()->setVisible(false);  // shown once the program asks for a header
        setColumnCount(1);
        headerItem()->setText(0, QString());
    }

    // Set by the list's constructor right after the view is made; null until then.
    ListBoxDelegate *delegate = nullptr;
    int rowHeight = 22;

    QModelIndex indexAtPoint(const QPoint &viewportPos) const { return indexAt(viewportPos); }

protected:
    // Tab and Shift+Tab end the edit; the list itself moves on to the next text cell once the
    // edit's handlers have run (Qt's own move keeps to the first column when rows are selected
    // whole).
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // Changes the view's copy of the hint alone. The list's own closeEditor handler receives
        // the signal's hint unchanged and still learns that Tab or Shift+Tab ended the edit.
        if (hint == QAbstractItemDelegate::EditNextItem
            || hint == QAbstractItemDelegate::EditPreviousItem)
            hint = QAbstractItemDelegate::NoHint;
        QTreeWidget::closeEditor(editor, hint);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        const QPoint p = e->position().toPoint();
        const QModelIndex index = indexAt(p);
        if (index.isValid() && owner_->CellPressed) {
            const QRect cell = visualRect(index);
            // The handler is asked before the drag and Qt's selection get to see the press, for
            // any mouse button. It receives the point within the cell: a press at x 130 in a cell
            // that starts at 100 arrives as 30.
            if (owner_->ask("CellPressed", owner_->CellPressed, index.row(), index.column(),
                    p.x() - cell.x(), p.y() - cell.y())) {
                swallowing_ = true;  // no toggle, no selection: the whole click is taken
                e->accept();
                return;
            }
        }
        // The press only notes where a drag could start and still goes on to Qt, so the row is
        // selected as usual. Whether it is a drag shows in mouseMoveEvent.
        if (owner_->AllowRowReordering() && index.isValid() && e->button() == Qt::LeftButton) {
            dragFrom_ = index.row();
            dragStart_ = p;
        }
        QTreeWidget::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (swallowing_)
            return;
        if (dragFrom_ >= 0) {
            // Qt's start distance keeps a slightly shaky click from moving a row. Until it is
            // reached, moves go on to Qt; once it has been, dragging_ stays set until the release.
            if (!dragging_
                && (e->position().toPoint() - dragStart_).manhattanLength()
                    >= QApplication::startDragDistance())
                dragging_ = true;
            if (dragging_)
                return;  // the row follows on release; the selection stays on it
        }
        QTreeWidget::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (swallowing_) {
            swallowing_ = false;
            return;
        }
        if (dragging_) {
            const int from = dragFrom_;
            // Both are cleared before dragRow, which calls the program's DragReorderRows handler:
            // should that let events run, they find no drag under way.
            dragging_ = false;
            dragFrom_ = -1;
            owner_->dragRow(from, beforeRowAt(e->position().toPoint()));
            return;
        }
        dragFrom_ = -1;
        QTreeWidget::mouseReleaseEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        if (swallowing_)
            return;
        QTreeWidget::mouseDoubleClickEvent(e);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        // A handler that answers true keeps the key from Qt, so it neither moves the selection nor
        // starts an edit.
        if (owner_->ask("KeyDown", owner_->KeyDown, detail::keyText(e->key(), e->text())))
            return;
        QTreeWidget::keyPressEvent(e);
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QTreeWidget::resizeEvent(e);
        // Percentages and star shares are parts of the viewport's width, so they are worked out
        // anew at each size.
        owner_->applyColumnWidths();
    }
    void paintEvent(QPaintEvent *e) override
    {
        QTreeWidget::paintEvent(e);
        if (!owner_->PaintCellBackground)
            return;
        // The empty part below the last row gets the same painting, row by row.
        QPainter painter(viewport());
        int y = 0;
        const int rows = topLevelItemCount();
        if (rows > 0) {
            const QRect last = visualItemRect(topLevelItem(rows - 1));
            y = last.bottom() + 1;
        }
        // At least 1, as the loop below moves down by this height and would never end with 0.
        const int h = std::max(1, owner_->DefaultRowHeight());
        // Row numbers run on from RowCount(), so a PaintCellBackground handler must cope with rows
        // that do not exist. With 3 rows of 22 from the top and a viewport 100 high, rows 3 and 4
        // are painted at 66 and 88. When the last row reaches the bottom edge, the loop does not
        // run.
        for (int row = rows; y < viewport()->height(); ++row, y += h) {
            for (int c = 0; c < columnCount(); ++c) {
                const int x = header()->sectionViewportPosition(c);
                const int w = header()->sectionSize(c);
                painter.save();
                painter.translate(x, y);
                painter.setClipRect(QRect(0, 0, w, h));
                Graphics g(painter, w, h);
                // The answer is not used: there is no content to draw over an empty cell, handled
                // or not.
                owner_->ask("PaintCellBackground", owner_->PaintCellBackground, g, row, c);
                painter.restore();
            }
        }
    }

private:
    // The row before which a dragged row is dropped, from 0 to the row count. The lower half of a
    // row means after it: over the lower half of row 2 gives 3, over its upper half 2. A point on
    // no row means the start when above the viewport, otherwise the end.
    int beforeRowAt(const QPoint &p) const
    {
        const QModelIndex index = indexAt(p);
        if (!index.isValid())
            return p.y() < 0 ? 0 : topLevelItemCount();
        const QRect r = visualRect(index);
        return p.y() > r.center().y() ? index.row() + 1 : index.row();
    }

    DesktopListBox *owner_;
    bool swallowing_ = false;
    int dragFrom_ = -1;
    QPoint dragStart_;
    bool dragging_ = false;
};

// ---------------------------------------------------------------------------------------------
// The list box

DesktopListBox::DesktopListBox()
    : DesktopUIControl(new ListBoxView(this))
{
    ListBoxView *v = view();
    v->delegate = new ListBoxDelegate(this, v);
    // Connects the view to the delegate's closeEditor signal. The list's connection to the same
    // signal is made further down and so runs second, when the view has already closed the editor.
    v->setItemDelegate(v->delegate);
    // One entry for the one column the view starts with. setColumnCount keeps both vectors as long
    // as the view's column count.
    columnTypes_.assign(1, CellTypes::Normal);
    sortDirections_.assign(1, SortDirections::None);

    // Changes under a ByCode stay silent. setSelectedRowIndex holds none, so a selection the
    // program makes through it is reported just like the user's.
    QObject::connect(v, &QTreeWidget::itemSelectionChanged, context(), [this] {
        if (byCode_ == 0)
            raise("SelectionChanged", SelectionChanged);
    });
    QObject::connect(v, &QTreeWidget::itemChanged, context(), [this](QTreeWidgetItem *item, int c) {
        if (byCode_ > 0)
            return;
        const int row = view()->indexOfTopLevelItem(item);
        if (row < 0 || CellTypeAt(row, c) != CellTypes::CheckBox)
            return;
        const int now = int(item->checkState(c));
        // itemChanged comes for any data of the cell, its text included. Comparing with the state
        // last reported leaves the real toggles: a new text on a checked box finds 2 and 2 and
        // raises nothing.
        if (item->data(c, lastCheckRole).toInt() == now)
            return;
        {
            // Storing the state emits itemChanged again, from inside this very handler; the count
            // makes that second round return at once.
            ByCode quiet(byCode_);
            item->setData(c, lastCheckRole, now);
        }
        raise("CellAction", CellAction, row, c);
    });
    QObject::connect(v->delegate, &QAbstractItemDelegate::closeEditor, context(),
        [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
            ListBoxDelegate *d = view()->delegate;
            const int row = d->editRow;
            const int column = d->editColumn;
            // Cleared before the events are raised, so that a handler may start a new edit.
            // editNextTextCell then finds editRow set again and leaves that edit alone.
            d->editRow = d->editColumn = -1;
            if (row < 0)
                return;
            raise("CellFocusLost", CellFocusLost, row, column);
            // Qt writes the text into the cell before it closes the editor, so handlers read the
            // new text. The way the edit ended is not looked at: an edit given up with Escape
            // raises both events too.
            raise("CellAction", CellAction, row, column);
            if (hint == QAbstractItemDelegate::EditNextItem)
                editNextTextCell(row, column, +1);
            else if (hint == QAbstractItemDelegate::EditPreviousItem)
                editNextTextCell(row, column, -1);
        });
}

DesktopListBox::~DesktopListBox()
{
    // The cell text colour is no member of the list but is looked up through cellTextColour with
    // the list as its key, so the list has it dropped when it goes.
    forgetCellTextColour(*this);
}

ListBoxView *DesktopListBox::view() const
{
    // An unchecked cast, which rests on the constructor having passed a ListBoxView to the base
    // class.
    return static_cast<ListBoxView *>(widget());
}

QWidget *DesktopListBox::mouseWidget() const
{
    // In Qt's scrolling views the mouse events go to the viewport, not to the view around it.
    return view()->viewport();
}

QWidget *DesktopListBox::containerWidget(int panelIndex) const
{
    return panelIndex == -1 ? widget() : nullptr;
}

void DesktopListBox::attached()
{
    applyColumnWidths();
}

// Throws an Error for a row outside 0 to RowCount() - 1, so for any row of an empty list. The
// caller's name goes into the message; methods call this before they touch an item, as
// topLevelItem gives null for such a row.
void DesktopListBox::checkRow(int row, const char *what) const
{
    if (row < 0 || row >= RowCount())
        throw Error(0,
            QStringLiteral("ListBox.") + QLatin1String(what) + QStringLiteral(": no row ")
                + QString::number(row) + QStringLiteral(" in ") + Name());
}

void DesktopListBox::checkCell(int row, int column, const char *what) const
{
    checkRow(row, what);
    if (column < 0 || column >= ColumnCount())
        throw Error(0,
            QStringLiteral("ListBox.") + QLatin1String(what) + QStringLiteral(": no column ")
                + QString::number(column) + QStringLiteral(" in ") + Name());
}

int DesktopListBox::ColumnCount() const
{
    return view()->columnCount();
}

void DesktopListBox::setColumnCount(int count)
{
    // A list has at least one column: 0 or less is taken as 1.
    count = std::max(1, count);
    const int before = ColumnCount();
    view()->setColumnCount(count);
    for (int c = before; c < count; ++c)
        view()->headerItem()->setText(c, QString());  // not Qt's numbers
    // Columns that fall away lose their type and sort direction; if the count grows again, they
    // start as Normal and None.
    columnTypes_.resize(std::size_t(count), CellTypes::Normal);
    sortDirections_.resize(std::size_t(count), SortDirections::None);
    applyColumnWidths();
}

bool DesktopListBox::HasHeader() const
{
    // isHidden tells what was asked of the header itself. isVisible would also be false for as
    // long as the window is not shown.
    return !view()->header()->isHidden();
}

void DesktopListBox::setHasHeader(bool on)
{
    view()->header()->setVisible(on);
}

QString DesktopListBox::HeaderAt(int column) const
{
    // Reading a heading that does not exist gives an empty text, while setting one throws.
    if (column < 0 || column >= ColumnCount())
        return {};
    return view()->headerItem()->text(column);
}

void DesktopListBox::setHeaderAt(int column, const QString &text)
{
    // Tabs part the headings: three of them on a list of one column make it three columns wide.
    // Fewer headings than columns leave the remaining ones as they were, and the count never
    // shrinks here.
    if (column == AllColumns) {
        const QStringList parts = text.split(QLatin1Char('\t'));
        if (parts.size() > ColumnCount())
            setColumnCount(int(parts.size()));
        for (int c = 0; c < parts.size(); ++c)
            view()->headerItem()->setText(c, parts.at(c));
        return;
    }
    if (column < 0 || column >= ColumnCount())
        throw Error(0, QStringLiteral("ListBox.HeaderAt: no column ") + QString::number(column));
    view()->headerItem()->setText(column, text);
}

void DesktopListBox::setColumnWidths(const QString &widths)
{
    // The text is kept as given, since applyColumnWidths reads it again whenever the viewport's
    // width changes.
    columnWidths_ = widths;
    applyColumnWidths();
}

// Turns the comma-separated widths into pixels: plain numbers and percentages are served first,
// star columns share the rest by weight. "60,2*,*" in a viewport 400 wide gives 60, then 340 split
// two to one, 226 and 113. Widths dragged by the user last until this runs again.
void DesktopListBox::applyColumnWidths()
{
    ListBoxView *v = view();
    const int columns = ColumnCount();
    const double available = std::max(0, v->viewport()->width());
    const QStringList entries = columnWidths_.split(QLatin1Char(','));
    // A negative number marks a column without a width of its own, as 0 is a valid width.
    std::vector<double> fixed(std::size_t(columns), -1);
    std::vector<double> share(std::size_t(columns), 0);
    double used = 0;
    double shares = 0;
    for (int c = 0; c < columns; ++c) {
        const QString e = c < entries.size() ? entries.at(c).trimmed() : QString();
        bool ok = false;
        if (e.endsWith(QLatin1Char('%'))) {
            const double pct = e.chopped(1).trimmed().toDouble(&ok);
            if (ok)
                fixed[std::size_t(c)] = available * pct / 100.0;
        } else if (e.endsWith(QLatin1Char('*'))) {
            const QString n = e.chopped(1).trimmed();
            // "*" alone weighs 1 and "2*" weighs 2; a weight that is no number counts as 1.
            const double weight = n.isEmpty() ? 1.0 : n.toDouble(&ok);
            share[std::size_t(c)] = (n.isEmpty() || ok) ? weight : 1.0;
        } else if (!e.isEmpty()) {
            const double pts = e.toDouble(&ok);
            if (ok)
                fixed[std::size_t(c)] = pts;
        }
        // Reached by columns without an entry and by entries that could not be read; both are
        // treated like "*". Entries beyond the last column are not looked at.
        if (fixed[std::size_t(c)] < 0 && share[std::size_t(c)] == 0)
            share[std::size_t(c)] = 1.0;  // unnamed columns share what is left
        if (fixed[std::size_t(c)] >= 0)
            used += fixed[std::size_t(c)];
        shares += share[std::size_t(c)];
    }
    // When the fixed widths already fill the viewport, nothing is left and the star columns get a
    // width of 0 rather than a negative one.
    const double rest = std::max(0.0, available - used);
    for (int c = 0; c < columns; ++c) {
        const double w = fixed[std::size_t(c)] >= 0
            ? fixed[std::size_t(c)]
            : (shares > 0 ? rest * share[std::size_t(c)] / shares : 0);
        // Rounded down, so that the star columns together never take more than what is left; at
        // most some pixels stay empty at the right.
        v->setColumnWidth(c, int(std::floor(w)));
    }
}

bool DesktopListBox::ColumnsResizable() const
{
    // The setter gives one mode to the whole header, so the first column can answer for the rest.
    return view()->header()->sectionResizeMode(0) == QHeaderView::Interactive;
}

void DesktopListBox::setColumnsResizable(bool on)
{
    view()->header()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

bool DesktopListBox::HasVerticalScrollbar() const
{
    // Tells whether the bar is allowed, not whether it is on screen: when allowed, it appears only
    // if the rows need it.
    return view()->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

void DesktopListBox::setHasVerticalScrollbar(bool on)
{
    view()->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool DesktopListBox::HasHorizontalScrollbar() const
{
    return view()->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

void DesktopListBox::setHasHorizontalScrollbar(bool on)
{
    view()->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool DesktopListBox::HasBorder() const
{
    return view()->frameShape() != QFrame::NoFrame;
}

void DesktopListBox::setHasBorder(bool on)
{
    view()->setFrameShape(on ? QFrame::StyledPanel : QFrame::NoFrame);
}

void DesktopListBox::setHasFocusRing(bool on)
{
    focusRing_ = on;
    // Qt heeds this attribute on macOS only.
    view()->setAttribute(Qt::WA_MacShowFocusRect, on);
}

int DesktopListBox::ColumnWidthAt(int column) const
{
    return view()->columnWidth(column);
}

int DesktopListBox::DefaultRowHeight() const
{
    return view()->rowHeight;
}

void DesktopListBox::setDefaultRowHeight(int height)
{
    view()->rowHeight = std::max(1, height);
    // The new height reaches the rows through the delegate's sizeHint, which Qt asks again when it
    // lays the items out.
    view()->doItemsLayout();
}

void DesktopListBox::AddRow(const QStringList &cells)
{
    AddRowAt(RowCount(), cells);
    lastAdded_ = RowCount() - 1;
}

void DesktopListBox::AddRow(const QString &text)
{
    // One text fills a whole row, with tabs between its cells.
    AddRow(text.split(QLatin1Char('\t')));
}

void DesktopListBox::AddRowAt(int index, const QStringList &cells)
{
    if (index < 0 || index > RowCount())
        throw Error(0, QStringLiteral("ListBox.AddRowAt: no place ") + QString::number(index));
    ByCode quiet(byCode_);
    auto *item = new QTreeWidgetItem;
    // Cells beyond the last column are dropped, and columns without a cell stay empty.
    for (int c = 0; c < cells.size() && c < ColumnCount(); ++c)
        item->setText(c, cells.at(c));
    view()->insertTopLevelItem(index, item);
    // Comes after the insertion, because applyCellFlags finds the item by its row. It gives the
    // new cells the check boxes and editability of their columns.
    applyCellFlags(index);
    lastAdded_ = index;
}

void DesktopListBox::RemoveRowAt(int index)
{
    checkRow(index, "RemoveRowAt");
    ByCode quiet(byCode_);
    // Taking an item out of the tree hands it to the caller, so it is deleted here. If the row was
    // selected, its going raises no SelectionChanged, as the count is held.
    delete view()->takeTopLevelItem(index);
}

void DesktopListBox::RemoveAllRows()
{
    ByCode quiet(byCode_);
    view()->clear();
    lastAdded_ = -1;
}

int DesktopListBox::RowCount() const
{
    return view()->topLevelItemCount();
}

QString DesktopListBox::CellTextAt(int row, int column) const
{
    checkCell(row, column, "CellTextAt");
    return view()->topLevelItem(row)->text(column);
}

void DesktopListBox::setCellTextAt(int row, int column, const QString &text)
{
    checkCell(row, column, "CellTextAt");
    ByCode quiet(byCode_);
    view()->topLevelItem(row)->setText(column, text);
}

DesktopListBox::CellTypes DesktopListBox::CellTypeAt(int row, int column) const
{
    checkCell(row, column, "CellTypeAt");
    const QVariant own = view()->topLevelItem(row)->data(column, typeRole);
    const CellTypes t = own.isValid() ? CellTypes(own.toInt()) : CellTypes::Default;
    // The cell's own type counts unless it is unset or Default; then the column's does, and a
    // column set to Default is Normal. The result is therefore never Default.
    return t == CellTypes::Default ? ColumnTypeAt(column) : t;
}

void DesktopListBox::setCellTypeAt(int row, int column, CellTypes type)
{
    checkCell(row, column, "CellTypeAt");
    ByCode quiet(byCode_);
    view()->topLevelItem(row)->setData(column, typeRole, int(type));
    applyCellFlags(row);
}

DesktopListBox::CellTypes DesktopListBox::ColumnTypeAt(int column) const
{
    if (column < 0 || column >= int(columnTypes_.size()))
        return CellTypes::Normal;
    const CellTypes t = columnTypes_[std::size_t(column)];
    return t == CellTypes::Default ? CellTypes::Normal : t;
}

void DesktopListBox::setColumnTypeAt(int column, CellTypes type)
{
    if (column < 0 || column >= ColumnCount())
        throw Error(
            0, QStringLiteral("ListBox.ColumnTypeAt: no column ") + QString::number(column));
    columnTypes_[std::size_t(column)] = type;
    // Rows already in the list change as well, except for cells with a type of their own. The one
    // count covers the whole loop, so none of the new check boxes raises an event.
    ByCode quiet(byCode_);
    for (int r = 0; r < RowCount(); ++r)
        applyCellFlags(r);
}

// Brings one row's check boxes and flags in line with its cell types. Qt keeps flags per row, so
// they are gathered over its cells: a check box and a text cell together make the row both
// checkable and editable. The caller holds a ByCode, as the writes here emit itemChanged.
void DesktopListBox::applyCellFlags(int row)
{
    QTreeWidgetItem *item = view()->topLevelItem(row);
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    for (int c = 0; c < ColumnCount(); ++c) {
        const CellTypes t = CellTypeAt(row, c);
        if (t == CellTypes::CheckBox) {
            flags |= Qt::ItemIsUserCheckable;
            // A box that already has a state keeps it, so the flags can be worked out again
            // without losing the user's ticks.
            if (!item->data(c, Qt::CheckStateRole).isValid()) {
                item->setCheckState(c, Qt::Unchecked);
                item->setData(c, lastCheckRole, int(Qt::Unchecked));
            }
        } else if (item->data(c, Qt::CheckStateRole).isValid()) {
            // Qt draws a check box wherever a cell has a check state, so the state itself has to
            // go when the cell is no longer a check box.
            item->setData(c, Qt::CheckStateRole, QVariant());
        }
        if (t == CellTypes::TextField)
            flags |= Qt::ItemIsEditable;
    }
    item->setFlags(flags);
}

DesktopListBox::CheckBoxStates DesktopListBox::CellCheckBoxStateAt(int row, int column) const
{
    checkCell(row, column, "CellCheckBoxStateAt");
    switch (view()->topLevelItem(row)->checkState(column)) {
    case Qt::Checked:
        return CheckBoxStates::Checked;
    case Qt::PartiallyChecked:
        return CheckBoxStates::Indeterminate;
    default:
        return CheckBoxStates::Unchecked;
    }
}

void DesktopListBox::setCellCheckBoxStateAt(int row, int column, CheckBoxStates state)
{
    checkCell(row, column, "CellCheckBoxStateAt");
    ByCode quiet(byCode_);
    QTreeWidgetItem *item = view()->topLevelItem(row);
    item->setCheckState(column, qtState(state));
    // Kept in step with the state set by code. Otherwise the cell's next change, perhaps only of
    // its text, would look like a toggle by the user and raise CellAction.
    item->setData(column, lastCheckRole, int(qtState(state)));
}

DesktopListBox::Alignments DesktopListBox::CellAlignmentAt(int row, int column) const
{
    checkCell(row, column, "CellAlignmentAt");
    return Alignments(view()->topLevelItem(row)->data(column, alignRole).toInt());
}

void DesktopListBox::setCellAlignmentAt(int row, int column, Alignments alignment)
{
    checkCell(row, column, "CellAlignmentAt");
    ByCode quiet(byCode_);
    // Kept under the list's own role, where centredCheck looks for it both when the cell is
    // painted and when it is clicked.
    view()->topLevelItem(row)->setData(column, alignRole, int(alignment));
}

bool DesktopListBox::CellCheckBoxValueAt(int row, int column) const
{
    return CellCheckBoxStateAt(row, column) == CheckBoxStates::Checked;
}

void DesktopListBox::setCellCheckBoxValueAt(int row, int column, bool value)
{
    setCellCheckBoxStateAt(
        row, column, value ? CheckBoxStates::Checked : CheckBoxStates::Unchecked);
}

bool DesktopListBox::CellBoldAt(int row, int column) const
{
    checkCell(row, column, "CellBoldAt");
    return view()->topLevelItem(row)->font(column).bold();
}

void DesktopListBox::setCellBoldAt(int row, int column, bool bold)
{
    checkCell(row, column, "CellBoldAt");
    ByCode quiet(byCode_);
    QTreeWidgetItem *item = view()->topLevelItem(row);
    // Starts from the list's font as it is at this call, so that the cell differs from it in
    // weight alone.
    QFont f = font();
    f.setBold(bold);
    item->setFont(column, f);
}

QVariant DesktopListBox::CellTagAt(int row, int column) const
{
    checkCell(row, column, "CellTagAt");
    return view()->topLevelItem(row)->data(column, tagRole);
}

void DesktopListBox::setCellTagAt(int row, int column, const QVariant &tag)
{
    checkCell(row, column, "CellTagAt");
    ByCode quiet(byCode_);
    view()->topLevelItem(row)->setData(column, tagRole, tag);
}

QVariant DesktopListBox::RowTagAt(int row) const
{
    checkRow(row, "RowTagAt");
    return view()->topLevelItem(row)->data(0, rowTagRole);
}

void DesktopListBox::setRowTagAt(int row, const QVariant &tag)
{
    checkRow(row, "RowTagAt");
    ByCode quiet(byCode_);
    // Always in column 0 but under a role of its own, so the row's tag and the tag of its first
    // cell do not overwrite each other.
    view()->topLevelItem(row)->setData(0, rowTagRole, tag);
}

Picture DesktopListBox::RowImageAt(int row) const
{
    checkRow(row, "RowImageAt");
    return Picture(view()->topLevelItem(row)->data(0, imageRole).value<QImage>());
}

void DesktopListBox::setRowImageAt(int row, const Picture &picture)
{
    checkRow(row, "RowImageAt");
    ByCode quiet(byCode_);
    QTreeWidgetItem *item = view()->topLevelItem(row);
    item->setData(0, imageRole, picture.image());
    item->setIcon(0, picture.isNull() ? QIcon() : QIcon(picture.pixmap()));
}

void DesktopListBox::setRowSelectionType(RowSelectionTypes type)
{
    selectionType_ = type;
    view()->setSelectionMode(type == RowSelectionTypes::Multiple
            ? QAbstractItemView::ExtendedSelection
            : QAbstractItemView::SingleSelection);
}

int DesktopListBox::SelectedRowIndex() const
{
    int lowest = NoSelection;
    for (QTreeWidgetItem *item : view()->selectedItems()) {
        const int row = view()->indexOfTopLevelItem(item);
        // Qt promises no row order for the selected items, so the lowest is searched for: with
        // rows 4 and 2 selected the answer is 2.
        if (row >= 0 && (lowest == NoSelection || row < lowest))
            lowest = row;
    }
    return lowest;
}

int DesktopListBox::SelectedRowCount() const
{
    return int(view()->selectedItems().size());
}

bool DesktopListBox::RowSelectedAt(int row) const
{
    checkRow(row, "RowSelectedAt");
    return view()->topLevelItem(row)->isSelected();
}

void DesktopListBox::setRowSelectedAt(int row, bool selected)
{
    checkRow(row, "RowSelectedAt");
    // A single selection goes through setSelectedRowIndex, which also makes the row the current
    // one. With several allowed, the row is switched on or off and the others stay as they are.
    if (selectionType_ == RowSelectionTypes::Single) {
        if (selected)
            setSelectedRowIndex(row);
        else if (RowSelectedAt(row))
            view()->clearSelection();
        return;
    }
    view()->topLevelItem(row)->setSelected(selected);
}

void DesktopListBox::setSelectedRowIndex(int row)
{
    // Asking for the row that is already the answer does nothing and raises nothing. Any negative
    // row clears the selection, and is therefore dealt with before checkRow, which would throw on
    // it.
    if (row == SelectedRowIndex())
        return;
    if (row < 0) {
        view()->clearSelection();
        return;
    }
    checkRow(row, "SelectedRowIndex");
    QTreeWidgetItem *item = view()->topLevelItem(row);
    view()->setCurrentItem(item);
    item->setSelected(true);
}

QString DesktopListBox::SelectedRowText() const
{
    const int row = SelectedRowIndex();
    return row < 0 ? QString() : view()->topLevelItem(row)->text(0);
}

DesktopListBox::SortDirections DesktopListBox::ColumnSortDirectionAt(int column) const
{
    if (column < 0 || column >= int(sortDirections_.size()))
        return SortDirections::None;
    return sortDirections_[std::size_t(column)];
}

void DesktopListBox::setColumnSortDirectionAt(int column, SortDirections direction)
{
    if (column < 0 || column >= ColumnCount())
        throw Error(0,
            QStringLiteral("ListBox.ColumnSortDirectionAt: no column ") + QString::number(column));
    // Only notes the direction; the rows move when Sort is called.
    sortDirections_[std::size_t(column)] = direction;
}

void DesktopListBox::Sort()
{
    // A sort column outside the list's columns leaves the rows in their present order.
    if (sortColumn_ < 0 || sortColumn_ >= ColumnCount())
        return;
    ByCode quiet(byCode_);
    ListBoxView *v = view();
    // Remembered as an item, since its row number means nothing after the sort. Leaving the tree
    // also ends an item's selection, so it is selected again at the end, without an event.
    QTreeWidgetItem *selected
        = SelectedRowIndex() >= 0 ? v->topLevelItem(SelectedRowIndex()) : nullptr;
    std::vector<QTreeWidgetItem *> rows;
    while (v->topLevelItemCount() > 0)
        rows.push_back(v->takeTopLevelItem(0));
    const int column = sortColumn_;
    const bool descending = ColumnSortDirectionAt(column) == SortDirections::Descending;
    // Compares as text and without regard to case, so "10" comes before "9". Equal rows keep their
    // order in both directions: "b", "A", "a" becomes "A", "a", "b", and descending "b", "A", "a".
    // A direction of None sorts ascending.
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        const int c = QString::compare(a->text(column), b->text(column), Qt::CaseInsensitive);
        return descending ? c > 0 : c < 0;
    });
    for (QTreeWidgetItem *item : rows)
        v->addTopLevelItem(item);
    if (selected) {
        v->setCurrentItem(selected);
        selected->setSelected(true);
    }
}

void DesktopListBox::editNextTextCell(int row, int column, int step)
{
    // A handler of the ended edit may have opened another edit or removed the row.
    if (view()->delegate->editRow >= 0 || row >= RowCount())
        return;
    // Stays within the row and passes over cells of other types: with text, check box, text, Tab
    // in column 0 opens column 2. At either end of the row no further edit begins.
    for (int c = column + step; c >= 0 && c < ColumnCount(); c += step) {
        if (CellTypeAt(row, c) == CellTypes::TextField) {
            EditCellAt(row, c);
            return;
        }
    }
}

void DesktopListBox::EditCellAt(int row, int column)
{
    checkCell(row, column, "EditCellAt");
    // May raise SelectionChanged, as no count is held. The item is fetched afterwards, so a
    // handler that moved rows about does not leave an old pointer here.
    setSelectedRowIndex(row);
    QTreeWidgetItem *item = view()->topLevelItem(row);
    view()->scrollToItem(item);
    view()->setFocus(Qt::OtherFocusReason);
    view()->editItem(item, column);
}

int DesktopListBox::RowFromXY(int x, int y) const
{
    // The point is given within the whole control, while indexAtPoint wants it within the
    // viewport, which begins below the header and inside the border. Under a header 24 high,
    // without a border, y 30 becomes 6.
    const QPoint p = view()->viewport()->mapFrom(widget(), QPoint(x, y));
    const QModelIndex index = view()->indexAtPoint(p);
    return index.isValid() ? index.row() : -1;
}

int DesktopListBox::ColumnFromXY(int x, int y) const
{
    const QPoint p = view()->viewport()->mapFrom(widget(), QPoint(x, y));
    const QModelIndex index = view()->indexAtPoint(p);
    return index.isValid() ? index.column() : -1;
}

int DesktopListBox::ScrollPosition() const
{
    // The row under a point just inside the top left corner. An empty list has none there and
    // gives 0.
    QTreeWidgetItem *top = view()->itemAt(QPoint(1, 1));
    return top ? view()->indexOfTopLevelItem(top) : 0;
}

void DesktopListBox::setScrollPosition(int row)
{
    if (RowCount() == 0)
        return;
    row = std::clamp(row, 0, RowCount() - 1);
    view()->scrollToItem(view()->topLevelItem(row), QAbstractItemView::PositionAtTop);
}

// Moves a row to stand before another, as beforeRowAt counts them. The handler is asked first with
// the row's final place, and if it answers true the list leaves the rows as they are.
void DesktopListBox::dragRow(int from, int before)
{
    if (from < 0 || from >= RowCount())
        return;
    before = std::clamp(before, 0, RowCount());
    // Taking the row out moves the later ones up by one. Dragging row 1 to before row 4 thus ends
    // at 3, while row 3 to before row 1 ends at 1. Dropped before itself or before the next row,
    // it stays where it is.
    const int newPosition = before > from ? before - 1 : before;
    if (newPosition == from)
        return;
    if (ask("DragReorderRows", DragReorderRows, newPosition, -1))
        return;
    ByCode quiet(byCode_);
    ListBoxView *v = view();
    // Read before the row is taken out, which ends its selection.
    const bool wasSelected = SelectedRowIndex() == from;
    QTreeWidgetItem *item = v->takeTopLevelItem(from);
    v->insertTopLevelItem(newPosition, item);
    if (wasSelected) {
        v->setCurrentItem(item);
        item->setSelected(true);
    }
}

// ---------------------------------------------------------------------------------------------
// The pop-up menu

namespace {
QComboBox *combo(const DesktopUIControl *c)
{
    // An unchecked cast: the constructor passes a QComboBox to the base class.
    return static_cast<QComboBox *>(c->widget());
}
}  // namespace

DesktopPopupMenu::DesktopPopupMenu()
    : DesktopUIControl(new QComboBox)
{
    QComboBox *box = combo(this);
    box->setCurrentIndex(-1);
    // Qt sends this only when the index really changes, so choosing the row already chosen raises
    // nothing. Index changes that come from adding or removing rows are held back by the count.
    QObject::connect(box, &QComboBox::currentIndexChanged, context(), [this](int index) {
        if (byCode_ == 0)
            raise("SelectionChanged", SelectionChanged, index);
    });
}

void DesktopPopupMenu::checkIndex(int index, const char *what) const
{
    if (index < 0 || index >= RowCount())
        throw Error(0,
            QStringLiteral("PopupMenu.") + QLatin1String(what) + QStringLiteral(": no row ")
                + QString::number(index) + QStringLiteral(" in ") + Name());
}

void DesktopPopupMenu::AddRow(const QString &text)
{
    AddRowAt(RowCount(), text);
}

void DesktopPopupMenu::AddAllRows(const QString &rows)
{
    QString t = rows;
    // Pairs go first: turned one by one, "\r\n" would become two breaks with an empty row between.
    // "One\r\nTwo\nThree" gives three rows. A break at the end adds an empty last row, and an
    // empty text adds one empty row.
    t.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    for (const QString &row : t.split(QLatin1Char('\r')))
        AddRow(row);
}

void DesktopPopupMenu::AddRowAt(int index, const QString &text)
{
    if (index < 0 || index > RowCount())
        throw Error(0, QStringLiteral("PopupMenu.AddRowAt: no place ") + QString::number(index));
    ByCode quiet(byCode_);
    QComboBox *box = combo(this);
    // Read before the insertion, which can move the box's index by itself. With row 2 selected, a
    // new row at 1 makes it 3, and one at 4 leaves it at 2.
    const int selected = box->currentIndex();
    box->insertItem(index, text);
    // A new row selects nothing: Qt selects the first row added to an empty box.
    box->setCurrentIndex(selected < 0 ? -1 : (index <= selected ? selected + 1 : selected));
}

void DesktopPopupMenu::AddSeparator()
{
    ByCode quiet(byCode_);
    QComboBox *box = combo(this);
    const int selected = box->currentIndex();
    // A separator takes up a row: RowCount counts it, and the rows added later are numbered after
    // it.
    box->insertSeparator(box->count());
    box->setCurrentIndex(selected);
}

void DesktopPopupMenu::RemoveRowAt(int index)
{
    checkIndex(index, "RemoveRowAt");
    ByCode quiet(byCode_);
    QComboBox *box = combo(this);
    // Read before the removal, after which Qt may have picked another row. With row 3 selected,
    // removing row 1 gives 2, and removing row 3 itself gives -1. No event is raised for either.
    const int selected = box->currentIndex();
    box->removeItem(index);
    // The selected row gone: nothing is selected; a row before it gone: it moves up.
    box->setCurrentIndex(selected == index ? -1 : (index < selected ? selected - 1 : selected));
}

void DesktopPopupMenu::RemoveAllRows()
{
    ByCode quiet(byCode_);
    combo(this)->clear();
    combo(this)->setCurrentIndex(-1);
}

int DesktopPopupMenu::RowCount() const
{
    return combo(this)->count();
}

bool DesktopPopupMenu::isSeparatorAt(int index) const
{
    checkIndex(index, "isSeparatorAt");
    // Qt marks the separators it inserts into a combo box with this text in this role.
    return combo(this)->itemData(index, Qt::AccessibleDescriptionRole).toString()
        == QLatin1String("separator");
}

QString DesktopPopupMenu::RowTextAt(int index) const
{
    checkIndex(index, "RowTextAt");
    if (isSeparatorAt(index))
        return QStringLiteral("-");
    return combo(this)->itemText(index);
}

void DesktopPopupMenu::setRowTextAt(int index, const QString &text)
{
    checkIndex(index, "RowTextAt");
    combo(this)->setItemText(index, text);
}

QVariant DesktopPopupMenu::RowTagAt(int index) const
{
    checkIndex(index, "RowTagAt");
    return combo(this)->itemData(index, Qt::UserRole);
}

void DesktopPopupMenu::setRowTagAt(int index, const QVariant &tag)
{
    checkIndex(index, "RowTagAt");
    combo(this)->setItemData(index, tag, Qt::UserRole);
}

int DesktopPopupMenu::SelectedRowIndex() const
{
    return combo(this)->currentIndex();
}

void DesktopPopupMenu::setSelectedRowIndex(int index)
{
    if (index >= 0)
        checkIndex(index, "SelectedRowIndex");
    // Any negative index means no selection. No count is held, so a change made here raises
    // SelectionChanged; unlike chooseRow, this does not ask whether the menu is enabled.
    combo(this)->setCurrentIndex(index < 0 ? -1 : index);
}

QString DesktopPopupMenu::SelectedRowText() const
{
    const int i = SelectedRowIndex();
    return i < 0 ? QString() : combo(this)->itemText(i);
}

int DesktopPopupMenu::IndexOfRowTag(const QVariant &tag) const
{
    for (int i = 0; i < RowCount(); ++i) {
        const QVariant t = combo(this)->itemData(i, Qt::UserRole);
        // If either side is a string, both are compared as text without regard to case: "Abc"
        // finds "ABC", and the number 5 finds "5". Other tags must be equal as they are. The first
        // match wins, and a row without a tag never matches, not even an empty one.
        if (t.typeId() == QMetaType::QString || tag.typeId() == QMetaType::QString) {
            if (t.isValid() && t.toString().compare(tag.toString(), Qt::CaseInsensitive) == 0)
                return i;
        } else if (t.isValid() && t == tag) {
            return i;
        }
    }
    return -1;
}

// Chooses a row the way the user would: a disabled menu or a separator ignores it, and a change of
// row raises SelectionChanged. An index outside the rows still throws.
void DesktopPopupMenu::chooseRow(int index)
{
    checkIndex(index, "chooseRow");
    if (!Enabled() || isSeparatorAt(index))
        return;
    combo(this)->setCurrentIndex(index);
}

}  // namespace fw
