// The simple controls over Qt widgets. Each connection uses the control's context object, so
// none outlives the control; user text is shown as plain text, never as markup.
#include "platform/framework/Controls.h"

#include "platform/framework/Appearance.h"
#include "platform/framework/Error.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyleOptionButton>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace fw {

namespace detail {
// Turns a key press into the name a KeyDown handler receives. Named keys are settled before the
// text is looked at, because Qt's text for Return, Escape, Tab or Backspace is a control character
// and an arrow key has none.
QString keyText(int key, const QString &text)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("Return");
    case Qt::Key_Escape:
        return QStringLiteral("Escape");
    case Qt::Key_Tab:
        return QStringLiteral("Tab");
    case Qt::Key_Backspace:
        return QStringLiteral("Backspace");
    case Qt::Key_Delete:
        return QStringLiteral("Delete");
    case Qt::Key_Left:
        return QStringLiteral("Left");
    case Qt::Key_Right:
        return QStringLiteral("Right");
    case Qt::Key_Up:
        return QStringLiteral("Up");
    case Qt::Key_Down:
        return QStringLiteral("Down");
    case Qt::Key_Home:
        return QStringLiteral("Home");
    case Qt::Key_End:
        return QStringLiteral("End");
    case Qt::Key_PageUp:
        return QStringLiteral("PageUp");
    case Qt::Key_PageDown:
        return QStringLiteral("PageDown");
    default:
        break;
    }
    // Qt numbers the function keys in one unbroken run, so the distance from Key_F1 gives the
    // name: Key_F5 lies 4 above it, and 4 + 1 makes "F5".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return QStringLiteral("F") + QString::number(key - Qt::Key_F1 + 1);
    // Any other key is known by the text it types. That text is empty for a key such as Shift
    // pressed alone, so a handler must cope with an empty string.
    return text;
}
}  // namespace detail

namespace {
// Gives the horizontal part alone; callers add a vertical flag where they need one. Values other
// than Center and Right, whatever they are, end up left aligned.
Qt::Alignment qtAlignment(TextAlignments a)
{
    switch (a) {
    case TextAlignments::Center:
        return Qt::AlignHCenter;
    case TextAlignments::Right:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

// Changes one role in a copy of the widget's palette and puts the copy back, so roles set by
// earlier calls survive. Qt's setColor without a group covers the active, inactive and disabled
// groups alike, so the disabled state gets this colour too.
void setRole(QWidget *w, QPalette::ColorRole role, Color c)
{
    QPalette p = w->palette();
    p.setColor(role, c.toQColor());
    w->setPalette(p);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Button

DesktopButton::DesktopButton()
    : DesktopUIControl(new QPushButton)
{
    auto *b = static_cast<QPushButton *>(widget());
    // In a dialog Qt makes push buttons auto-default, which lets a focused button take over the
    // Return key. With that off, the default button is the one chosen through setDefault.
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, context(), [this] {
        raise("Pressed", Pressed);
    });
}

QString DesktopButton::Caption() const
{
    return static_cast<QPushButton *>(widget())->text();
}

void DesktopButton::setCaption(const QString &caption)
{
    static_cast<QPushButton *>(widget())->setText(caption);
}

void DesktopButton::setDefault(bool on)
{
    default_ = on;
    static_cast<QPushButton *>(widget())->setDefault(on);
}

// Raises the event directly instead of clicking the Qt button. A disabled Qt button sends no
// clicks by itself, but this path bypasses it, so Enabled is checked here.
void DesktopButton::Press()
{
    if (Enabled())
        raise("Pressed", Pressed);
}

// ---------------------------------------------------------------------------------------------
// Check box and radio button

DesktopCheckBox::DesktopCheckBox()
    : DesktopUIControl(new QCheckBox)
{
    auto *b = static_cast<QCheckBox *>(widget());
    // Qt sends stateChanged for user clicks and for changes made by code alike, so both raise
    // ValueChanged.
    QObject::connect(b, &QCheckBox::stateChanged, context(), [this](int) {
        raise("ValueChanged", ValueChanged);
    });
}

QString DesktopCheckBox::Caption() const
{
    return static_cast<QCheckBox *>(widget())->text();
}

void DesktopCheckBox::setCaption(const QString &caption)
{
    static_cast<QCheckBox *>(widget())->setText(caption);
}

// The indeterminate state counts as false here; VisualState tells it apart from unchecked.
bool DesktopCheckBox::Value() const
{
    return static_cast<QCheckBox *>(widget())->checkState() == Qt::Checked;
}

void DesktopCheckBox::setValue(bool value)
{
    // Going through the visual state means that a plain true or false also ends an indeterminate
    // state.
    setVisualState(value ? VisualStates::Checked : VisualStates::Unchecked);
}

DesktopCheckBox::VisualStates DesktopCheckBox::VisualState() const
{
    switch (static_cast<QCheckBox *>(widget())->checkState()) {
    case Qt::Checked:
        return VisualStates::Checked;
    case Qt::PartiallyChecked:
        return VisualStates::Indeterminate;
    default:
        return VisualStates::Unchecked;
    }
}

void DesktopCheckBox::setVisualState(VisualStates state)
{
    auto *b = static_cast<QCheckBox *>(widget());
    // Tristate is switched on just when the middle state is asked for, so a box that was never
    // indeterminate goes on toggling between two states under the user's clicks.
    if (state == VisualStates::Indeterminate)
        b->setTristate(true);
    // Qt reports only a real change, as the rule for code wants.
    b->setCheckState(state == VisualStates::Checked ? Qt::Checked
            : state == VisualStates::Indeterminate  ? Qt::PartiallyChecked
                                                    : Qt::Unchecked);
}

DesktopRadioButton::DesktopRadioButton()
    : DesktopUIControl(new QRadioButton)
{
    auto *b = static_cast<QRadioButton *>(widget());
    // Qt sends toggled for a button that loses its check as well as for the one that gains it.
    // Choosing another button of a group therefore raises ValueChanged on both, and a handler must
    // read Value to know which is which.
    QObject::connect(b, &QRadioButton::toggled, context(), [this](bool) {
        raise("ValueChanged", ValueChanged);
    });
}

QString DesktopRadioButton::Caption() const
{
    return static_cast<QRadioButton *>(widget())->text();
}

void DesktopRadioButton::setCaption(const QString &caption)
{
    static_cast<QRadioButton *>(widget())->setText(caption);
}

bool DesktopRadioButton::Value() const
{
    return static_cast<QRadioButton *>(widget())->isChecked();
}

void DesktopRadioButton::setValue(bool value)
{
    auto *b = static_cast<QRadioButton *>(widget());
    // An unchanged value returns early, so the exclusivity below is not switched off and on for
    // nothing.
    if (b->isChecked() == value)
        return;
    if (!value) {
        // Qt keeps the checked button of a group checked; clearing it leaves none selected.
        b->setAutoExclusive(false);
        // This must stand between the two setAutoExclusive calls: with exclusivity on, Qt ignores
        // the request to uncheck the group's checked button, and without the second call the
        // button would no longer give way to its siblings.
        b->setChecked(false);
        b->setAutoExclusive(true);
        return;
    }
    // Qt unchecks the exclusive sibling that was checked, which raises ValueChanged on that
    // control too.
    b->setChecked(true);
}

// ---------------------------------------------------------------------------------------------
// Label

DesktopLabel::DesktopLabel()
    : DesktopUIControl(new QLabel)
{
    auto *l = static_cast<QLabel *>(widget());
    l->setTextFormat(Qt::PlainText);  // user text is never markup
    // The colour has to be worked out again when the appearance changes. This listener is not a Qt
    // connection and does not end with the context object, so its handle is kept for the
    // destructor.
    appearanceListener_ = addAppearanceChangedListener([this] {
        applyStyle();
    });
    applyStyle();
}

DesktopLabel::~DesktopLabel()
{
    // The listener captured this; left registered, it would call applyStyle on a destroyed label
    // at the next appearance change.
    removeAppearanceChangedListener(appearanceListener_);
}

QString DesktopLabel::Text() const
{
    return static_cast<QLabel *>(widget())->text();
}

void DesktopLabel::setText(const QString &text)
{
    static_cast<QLabel *>(widget())->setText(text);
}

void DesktopLabel::setTextColor(const ColorGroup &color)
{
    textColor_ = color;
    applyStyle();
}

void DesktopLabel::setTextAlignment(TextAlignments alignment)
{
    alignment_ = alignment;
    applyStyle();
}

void DesktopLabel::setMultiline(bool on)
{
    multiline_ = on;
    applyStyle();
}

void DesktopLabel::setSelectable(bool on)
{
    selectable_ = on;
    applyStyle();
}

// With wrapping on, the height depends on the width offered, which is raised to at least 1, so a
// width of 0 or less is asked for as 1. For a single line the width plays no part and the size
// hint decides.
std::int64_t DesktopLabel::TextHeight(std::int64_t width) const
{
    const auto *l = static_cast<const QLabel *>(widget());
    if (multiline_ && l->hasHeightForWidth())
        return l->heightForWidth(int(std::max<std::int64_t>(1, width)));
    return l->sizeHint().height();
}

// Writes the whole look from the stored fields, so the setters can come in any order. The colour's
// value is read afresh on each call, which is how a change of appearance reaches the label.
void DesktopLabel::applyStyle()
{
    auto *l = static_cast<QLabel *>(widget());
    setRole(l, QPalette::WindowText, textColor_.value());
    // Wrapped text starts at the top of its area, while a single line is centred in the height.
    l->setAlignment(qtAlignment(alignment_) | (multiline_ ? Qt::AlignTop : Qt::AlignVCenter));
    l->setWordWrap(multiline_);
    l->setTextInteractionFlags(selectable_ ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
}

// ---------------------------------------------------------------------------------------------
// Slider, progress bar, progress wheel

DesktopSlider::DesktopSlider()
    : DesktopUIControl(new QSlider(Qt::Horizontal))
{
    auto *s = static_cast<QSlider *>(widget());
    // The range is set before the signal is connected, so no event comes from the setup.
    s->setRange(0, 100);
    QObject::connect(s, &QSlider::valueChanged, context(), [this](int) {
        raise("ValueChanged", ValueChanged);
    });
}

int DesktopSlider::Value() const
{
    return static_cast<QSlider *>(widget())->value();
}

// Qt pulls the value into the range and reports a real change only: with the initial range, 150
// becomes 100, and setting 100 again raises nothing.
void DesktopSlider::setValue(int value)
{
    static_cast<QSlider *>(widget())->setValue(value);
}

int DesktopSlider::MinimumValue() const
{
    return static_cast<QSlider *>(widget())->minimum();
}

int DesktopSlider::MaximumValue() const
{
    return static_cast<QSlider *>(widget())->maximum();
}

// Qt keeps the range and the value consistent. A minimum above the maximum lifts the maximum with
// it, and a value left outside is moved in: raising the minimum to 30 while the value is 10 makes
// it 30 and raises ValueChanged.
void DesktopSlider::setMinimumValue(int v)
{
    static_cast<QSlider *>(widget())->setMinimum(v);
}

// The mirror of setMinimumValue: a maximum below the minimum pulls the minimum down, and a value
// above the new maximum drops to it with a ValueChanged event.
void DesktopSlider::setMaximumValue(int v)
{
    static_cast<QSlider *>(widget())->setMaximum(v);
}

void DesktopSlider::setLineStep(int step)
{
    static_cast<QSlider *>(widget())->setSingleStep(step);
}

void DesktopSlider::setPageStep(int step)
{
    static_cast<QSlider *>(widget())->setPageStep(step);
}

int DesktopSlider::LineStep() const
{
    return static_cast<QSlider *>(widget())->singleStep();
}

int DesktopSlider::PageStep() const
{
    return static_cast<QSlider *>(widget())->pageStep();
}

// Qt gives "below" and "right" the same flag, and likewise "above" and "left", so one case serves
// both words of each style name.
void DesktopSlider::setTickMarkStyle(TickMarkStyles style)
{
    ticks_ = style;
    QSlider::TickPosition position = QSlider::NoTicks;
    switch (style) {
    case TickMarkStyles::None:
        break;
    case TickMarkStyles::BottomRight:
        position = QSlider::TicksBelow;
        break;
    case TickMarkStyles::TopLeft:
        position = QSlider::TicksAbove;
        break;
    case TickMarkStyles::Both:
        position = QSlider::TicksBothSides;
        break;
    }
    static_cast<QSlider *>(widget())->setTickPosition(position);
}

bool DesktopSlider::AllowLiveScrolling() const
{
    return static_cast<QSlider *>(widget())->hasTracking();
}

// With tracking off, Value and ValueChanged wait until the thumb is released; while it is dragged,
// only the thumb's position moves.
void DesktopSlider::setAllowLiveScrolling(bool on)
{
    static_cast<QSlider *>(widget())->setTracking(on);
}

// Plays a user's drag. The slider is marked as held first, so the new position counts as a move in
// progress: with live scrolling the value follows at once, without it the old value stays until
// releaseThumb.
void DesktopSlider::dragThumbTo(int value)
{
    auto *s = static_cast<QSlider *>(widget());
    s->setSliderDown(true);
    s->setSliderPosition(value);
}

// Ends the drag begun by dragThumbTo. If the thumb's position still differs from the value, Qt
// takes it over now, and this is where ValueChanged comes when live scrolling is off.
void DesktopSlider::releaseThumb()
{
    static_cast<QSlider *>(widget())->setSliderDown(false);
}

DesktopProgressBar::DesktopProgressBar()
    : DesktopUIControl(new QProgressBar)
{
    static_cast<QProgressBar *>(widget())->setTextVisible(false);
    apply();
}

void DesktopProgressBar::setValue(double value)
{
    // Kept as given, without limits, so value and maximum may be set in either order: 80 fills the
    // bar while the maximum is 50, and shows as 40% once the maximum becomes 200.
    value_ = value;
    apply();
}

void DesktopProgressBar::setMaximumValue(double maximum)
{
    maximum_ = maximum;
    apply();
}

void DesktopProgressBar::setIndeterminate(bool on)
{
    indeterminate_ = on;
    apply();
}

// Shows the stored state on the Qt bar. The fields are left alone in the indeterminate state, so
// switching it off brings the last value back.
void DesktopProgressBar::apply()
{
    auto *p = static_cast<QProgressBar *>(widget());
    // A range of 0 to 0 is Qt's sign for a busy bar. A maximum of 0 or less is shown the same way,
    // which also keeps the division below away from zero.
    if (indeterminate_ || maximum_ <= 0) {
        p->setRange(0, 0);
        return;
    }
    // A fine scale, so that fractions of the maximum show.
    p->setRange(0, 1000);
    // The share is held between 0 and 1 before scaling: 1 of 3 gives 333, while 5 of 3 gives 1000
    // and a negative value 0.
    p->setValue(int(std::lround(std::clamp(value_ / maximum_, 0.0, 1.0) * 1000)));
}

namespace {
// Spokes around a hub; one spoke a tick is the darkest, turning while shown.
class WheelWidget : public QWidget
{
public:
    WheelWidget()
    {
        // Twelve steps of 100 ms make one turn in 1.2 seconds.
        timer_.setInterval(100);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            step_ = (step_ + 1) % 12;
            update();
        });
    }

protected:
    // The timer runs between show and hide, so a hidden wheel causes no ticks or repaints.
    void showEvent(QShowEvent *) override { timer_.start(); }
    void hideEvent(QHideEvent *) override { timer_.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half the shorter side, so that the wheel stays round and whole in a widget that is not
        // square.
        const double r = std::min(width(), height()) / 2.0;
        p.translate(width() / 2.0, height() / 2.0);
        const QColor base = palette().color(QPalette::WindowText);
        for (int i = 0; i < 12; ++i) {
            QColor c = base;
            // Opacity rises from 0.2 to 1.0 around the wheel. At step 0, spoke 0 gets 0.2 and
            // spoke 11 gets 1.0; at step 1, spoke 0 gets 11 / 11 and is the darkest, so the dark
            // end moves on by one spoke. Adding 12 keeps the remainder from going negative when i
            // is less than step_.
            c.setAlphaF(0.2 + 0.8 * ((i - step_ + 12) % 12) / 11.0);
            QPen pen(c, std::max(1.5, r / 5), Qt::SolidLine, Qt::RoundCap);
            p.setPen(pen);
            p.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r * 0.85));
            // Each spoke is drawn along the same upright line, and the painter turns instead: 12
            // turns of 30 degrees close the circle.
            p.rotate(30);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(base);
        p.drawEllipse(QPointF(0, 0), r * 0.2, r * 0.2);
    }

private:
    QTimer timer_;
    int step_ = 0;
};
}  // namespace

DesktopProgressWheel::DesktopProgressWheel()
    : DesktopUIControl(new WheelWidget)
{ }

// ---------------------------------------------------------------------------------------------
// Rectangle and canvas

// The widgets below keep a pointer to their control, taken while the control is built; they
// use it only in events, which come after the control is complete.
class RectangleWidget : public QWidget
{
public:
    explicit RectangleWidget(DesktopRectangle *owner)
        : owner_(owner)
    { }

protected:
    // Reads the owner's fields at each paint, so the setters need only store a value and ask for a
    // repaint, and the colour groups are resolved anew each time.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double t = std::max(0.0, owner_->borderThickness_);
        // Qt centres a stroke on its path, so the path moves in by half the thickness. A border of
        // 4 has its path 2 inside the edge and covers 0 to 4; without the shift, its outer half
        // would be cut off.
        QRectF r = QRectF(rect()).adjusted(t / 2, t / 2, -t / 2, -t / 2);
        p.setBrush(owner_->fill_.value().toQColor());
        // Thickness 0 needs NoPen, because Qt draws a pen of width 0 as a hairline.
        if (t > 0)
            p.setPen(QPen(owner_->border_.value().toQColor(), t));
        else
            p.setPen(Qt::NoPen);
        // The corner size is a diameter: 12 gives a radius of 6.
        const double radius = owner_->cornerSize_ / 2;
        p.drawRoundedRect(r, radius, radius);
    }

private:
    DesktopRectangle *owner_;
};

DesktopRectangle::DesktopRectangle()
    : DesktopUIControl(new RectangleWidget(this))
{ }

// The rectangle is a single panel: index 0, or a negative one, gives the widget itself, and a
// higher index gives null, which callers must expect.
QWidget *DesktopRectangle::containerWidget(int panelIndex) const
{
    return panelIndex <= 0 ? widget() : nullptr;
}

void DesktopRectangle::setFillColor(const ColorGroup &color)
{
    fill_ = color;
    widget()->update();
}

void DesktopRectangle::setBorderColor(const ColorGroup &color)
{
    border_ = color;
    widget()->update();
}

void DesktopRectangle::setBorderThickness(double thickness)
{
    borderThickness_ = thickness;
    widget()->update();
}

void DesktopRectangle::setCornerSize(double size)
{
    cornerSize_ = size;
    widget()->update();
}

class CanvasWidget : public QWidget
{
public:
    explicit CanvasWidget(DesktopCanvas *owner)
        : owner_(owner)
    { }

protected:
    // Paints from back to front: the window colour unless the canvas is transparent, then the
    // backdrop at the top left in its own size, then whatever the Paint handler draws.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!owner_->transparent_)
            p.fillRect(rect(), palette().color(QPalette::Window));
        // Drawn as it is, not converted to a pixmap at every repaint.
        if (!owner_->backdrop_.isNull())
            p.drawImage(QPointF(0, 0), owner_->backdrop_.imageForScreen());
        if (owner_->Paint) {
            // Both the Graphics and the painter under it end with this paint event, so a handler
            // must not keep them for later.
            Graphics g(p, width(), height());
            owner_->paintNow(g);
        }
    }

private:
    DesktopCanvas *owner_;
};

DesktopCanvas::DesktopCanvas()
    : DesktopUIControl(new CanvasWidget(this))
{
    // Neither a click on the canvas nor the Tab key takes the keyboard focus from another control.
    widget()->setFocusPolicy(Qt::NoFocus);
}

void DesktopCanvas::setBackdrop(const Picture &picture)
{
    backdrop_ = picture;
    widget()->update();
}

void DesktopCanvas::setTransparent(bool on)
{
    transparent_ = on;
    widget()->update();
}

// Runs the handler on whatever Graphics it is given. The window colour and the backdrop belong to
// the widget's paint event and are not drawn here.
void DesktopCanvas::paintNow(Graphics &g)
{
    raise("Paint", Paint, g);
}

// ---------------------------------------------------------------------------------------------
// Segmented button

class SegmentsWidget : public QWidget
{
public:
    explicit SegmentsWidget(DesktopSegmentedButton *owner)
        : owner_(owner)
    { }

    // The height of the point does not matter: the segments fill the widget from top to bottom.
    int segmentAt(const QPoint &p) const { return owner_->SegmentAtX(p.x()); }

protected:
    // Draws each segment as a push button of the current style. The step in x uses the same least
    // width of 1 as SegmentAtX; if the two differed, clicks would land on the wrong segment.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        int x = 0;
        for (int i = 0; i < owner_->SegmentCount(); ++i) {
            const auto &s = owner_->segments_[std::size_t(i)];
            QStyleOptionButton opt;
            opt.initFrom(this);
            opt.rect = QRect(x, 0, std::max(1, s.Width), height());
            opt.text = s.Caption;
            if (!s.Icon.isNull()) {
                opt.icon = QIcon(s.Icon.pixmap());
                opt.iconSize = QSize(std::min(16, s.Icon.Width()), std::min(16, s.Icon.Height()));
            }
            if (!s.Enabled || !isEnabled())
                opt.state &= ~QStyle::State_Enabled;
            // The segment under a held mouse button looks pressed before anything is selected.
            if (s.Selected || i == pressed_)
                opt.state |= QStyle::State_Sunken | QStyle::State_On;
            style()->drawControl(QStyle::CE_PushButton, &opt, &p, this);
            x += std::max(1, s.Width);
        }
    }
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(e);
            // The tip is looked up by position, since one widget holds all the segments. Returning
            // true below keeps Qt from showing the widget's own tip as well.
            const QString tip = owner_->TooltipAtX(help->pos().x());
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tip, this);
            return true;
        }
        return QWidget::event(e);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        // Pressing just remembers the segment, or -1 past the last one; the action waits for the
        // release.
        pressed_ = segmentAt(e->position().toPoint());
        update();
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        const int at = segmentAt(e->position().toPoint());
        const int was = pressed_;
        // Cleared before PressSegment runs, so that a handler that takes long or opens a window
        // does not leave the segment drawn as held.
        pressed_ = -1;
        update();
        // The press counts if it ends on the segment where it began, so dragging away cancels it.
        // The test for at >= 0 is needed because a press and release both past the last segment
        // would match as -1 and -1.
        if (at >= 0 && at == was)
            owner_->PressSegment(at);
    }

private:
    DesktopSegmentedButton *owner_;
    int pressed_ = -1;
};

DesktopSegmentedButton::DesktopSegmentedButton()
    : DesktopUIControl(new SegmentsWidget(this))
{ }

// The range check that the other indexed methods lean on. The reference points into the vector, so
// adding or removing segments can invalidate it.
DesktopSegmentedButton::Segment &DesktopSegmentedButton::SegmentAt(int index)
{
    if (index < 0 || index >= SegmentCount())
        throw Error(
            0, QStringLiteral("SegmentedButton.SegmentAt: no segment ") + QString::number(index));
    return segments_[std::size_t(index)];
}

const DesktopSegmentedButton::Segment &DesktopSegmentedButton::SegmentAt(int index) const
{
    // Shares the check and the error with the overload above, which changes nothing itself.
    return const_cast<DesktopSegmentedButton *>(this)->SegmentAt(index);
}

void DesktopSegmentedButton::AddSegment(const Segment &segment)
{
    segments_.push_back(segment);
    // tips_ runs parallel to segments_: entry i of one belongs to entry i of the other, so each
    // addition or removal must touch both.
    tips_.emplace_back();
    widget()->update();
}

void DesktopSegmentedButton::RemoveSegmentAt(int index)
{
    // Called for its check alone: a bad index raises the error before either vector is touched.
    SegmentAt(index);
    segments_.erase(segments_.begin() + index);
    tips_.erase(tips_.begin() + index);
    widget()->update();
}

QString DesktopSegmentedButton::SegmentTooltipAt(int index) const
{
    SegmentAt(index);
    return tips_[std::size_t(index)];
}

void DesktopSegmentedButton::setSegmentTooltipAt(int index, const QString &tip)
{
    SegmentAt(index);
    tips_[std::size_t(index)] = tip;
}

// Widths are not fitted when segments are added, removed or renamed, so this is to be called after
// such changes. It also sets the control's width to the sum.
void DesktopSegmentedButton::ResizeSegmentsToFit()
{
    std::int64_t total = 0;
    for (Segment &s : segments_) {
        const double text = TextMetrics::width(s.Caption, font());
        const int icon = s.Icon.isNull() ? 0 : std::min(16, s.Icon.Width());
        // Text, icon and a gap of 4 when both exist, rounded up, plus 12 of padding, and at least
        // 28. A text of 30.2 with a 16 wide icon gives 50.2, then 51, then 63; an empty segment
        // would come to 12 and gets 28.
        s.Width = std::max(28, int(std::ceil(text + icon + (text > 0 && icon > 0 ? 4 : 0))) + 12);
        total += s.Width;
    }
    setWidth(total);
    widget()->update();
}

// Each segment owns its left edge but not its right one. With widths 40 and 60, x = 39 is segment
// 0, 40 and 99 are segment 1, and 100 gives -1.
int DesktopSegmentedButton::SegmentAtX(int x) const
{
    int left = 0;
    for (int i = 0; i < SegmentCount(); ++i) {
        const int w = std::max(1, segments_[std::size_t(i)].Width);
        if (x >= left && x < left + w)
            return i;
        left += w;
    }
    return -1;
}

// Falls back to the control's own tip both past the last segment and on a segment without one.
QString DesktopSegmentedButton::TooltipAtX(int x) const
{
    const int at = SegmentAtX(x);
    if (at >= 0 && !tips_[std::size_t(at)].isEmpty())
        return tips_[std::size_t(at)];
    return Tooltip();
}

// For changes made through the reference that SegmentAt returns: writing a caption or a state
// there does not cause a repaint.
void DesktopSegmentedButton::Update()
{
    widget()->update();
}

// The common path for a mouse release and for code. An index out of range is ignored rather than
// raised as an error, as is a press on a disabled segment or control.
void DesktopSegmentedButton::PressSegment(int index)
{
    if (index < 0 || index >= SegmentCount() || !Enabled())
        return;
    Segment &s = segments_[std::size_t(index)];
    if (!s.Enabled)
        return;
    // Single clears all the segments before selecting this one, so pressing the selected segment
    // leaves it selected; Multiple flips this one alone. Any other style leaves the selection as
    // it was and just raises the event.
    if (style_ == SelectionStyles::Single) {
        for (Segment &other : segments_)
            other.Selected = false;
        s.Selected = true;
    } else if (style_ == SelectionStyles::Multiple) {
        s.Selected = !s.Selected;
    }
    widget()->update();
    // Raised last, with the selection already up to date. The handler may add or remove segments,
    // so s must not be used after this call.
    raise("Pressed", Pressed, index);
}

// ---------------------------------------------------------------------------------------------
// Text colours

DesktopTextControl::DesktopTextControl(QWidget *widget)
    : DesktopUIControl(widget)
{
    // Nothing is applied at construction: the widget keeps Qt's palette until a setter or a change
    // of appearance calls applyColors.
    appearanceListener_ = addAppearanceChangedListener([this] {
        applyColors();
    });
}

DesktopTextControl::~DesktopTextControl()
{
    // As with the label, the listener holds this and must go before the control does.
    removeAppearanceChangedListener(appearanceListener_);
}

void DesktopTextControl::setTextColor(const ColorGroup &color)
{
    textColor_ = color;
    applyColors();
}

void DesktopTextControl::setBackgroundColor(const ColorGroup &color)
{
    background_ = color;
    applyColors();
}

void DesktopTextControl::setHasBackgroundColor(bool on)
{
    hasBackground_ = on;
    applyColors();
}

void DesktopTextControl::applyColors()
{
    QWidget *w = widget();
    setRole(w, QPalette::Text, textColor_.value());
    // Without a colour of its own the control takes the application's present base colour, so
    // switching the background off really restores it. The stored colour is kept for when it is
    // switched on again.
    setRole(w, QPalette::Base,
        hasBackground_ ? background_.value()
                       : Color::fromQColor(QApplication::palette().color(QPalette::Base)));
}

// ---------------------------------------------------------------------------------------------
// Text field

class TextFieldWidget : public QLineEdit
{
public:
    explicit TextFieldWidget(DesktopTextField *owner)
        : owner_(owner)
    { }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // The handler is asked first; a true answer swallows the key, and the line edit neither
        // inserts it nor moves its cursor.
        if (owner_->filterKeys(detail::keyText(e->key(), e->text())))
            return;
        QLineEdit::keyPressEvent(e);
    }

private:
    DesktopTextField *owner_;
};

DesktopTextField::DesktopTextField()
    : DesktopTextControl(new TextFieldWidget(this))
{
    auto *e = static_cast<QLineEdit *>(widget());
    QObject::connect(e, &QLineEdit::textChanged, context(), [this](const QString &) {
        raise("TextChanged", TextChanged);
    });
}

bool DesktopTextField::filterKeys(const QString &key)
{
    return ask("KeyDown", KeyDown, key);
}

QString DesktopTextField::Text() const
{
    return static_cast<QLineEdit *>(widget())->text();
}

void DesktopTextField::setText(const QString &text)
{
    auto *e = static_cast<QLineEdit *>(widget());
    // Qt's setText moves the cursor to the end and clears the selection and the undo history even
    // for an equal text, so an equal text is not set.
    if (e->text() != text)
        e->setText(text);
}

bool DesktopTextField::ReadOnly() const
{
    return static_cast<QLineEdit *>(widget())->isReadOnly();
}

void DesktopTextField::setReadOnly(bool on)
{
    static_cast<QLineEdit *>(widget())->setReadOnly(on);
}

bool DesktopTextField::HasBorder() const
{
    return static_cast<QLineEdit *>(widget())->hasFrame();
}

void DesktopTextField::setHasBorder(bool on)
{
    static_cast<QLineEdit *>(widget())->setFrame(on);
}

QString DesktopTextField::Hint() const
{
    return static_cast<QLineEdit *>(widget())->placeholderText();
}

void DesktopTextField::setHint(const QString &hint)
{
    static_cast<QLineEdit *>(widget())->setPlaceholderText(hint);
}

void DesktopTextField::setTextAlignment(TextAlignments alignment)
{
    alignment_ = alignment;
    // setAlignment replaces both directions, so the vertical centring has to be given again each
    // time.
    static_cast<QLineEdit *>(widget())->setAlignment(qtAlignment(alignment) | Qt::AlignVCenter);
}

int DesktopTextField::SelectionStart() const
{
    auto *e = static_cast<QLineEdit *>(widget());
    // Qt reports -1 as the start when nothing is selected; the cursor's position stands in for it.
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

int DesktopTextField::SelectionLength() const
{
    return static_cast<QLineEdit *>(widget())->selectionLength();
}

// Moving the cursor drops the selection, so set the start first and the length after it: 2 and
// then 3 selects the characters at 2, 3 and 4.
void DesktopTextField::setSelectionStart(int start)
{
    static_cast<QLineEdit *>(widget())->setCursorPosition(start);
}

void DesktopTextField::setSelectionLength(int length)
{
    auto *e = static_cast<QLineEdit *>(widget());
    e->setSelection(SelectionStart(), length);
}

QString DesktopTextField::SelectedText() const
{
    return static_cast<QLineEdit *>(widget())->selectedText();
}

void DesktopTextField::SelectAll()
{
    static_cast<QLineEdit *>(widget())->selectAll();
}

void DesktopTextField::Copy()
{
    static_cast<QLineEdit *>(widget())->copy();
}

void DesktopTextField::Paste()
{
    static_cast<QLineEdit *>(widget())->paste();
}

void DesktopTextField::Cut()
{
    static_cast<QLineEdit *>(widget())->cut();
}

// ---------------------------------------------------------------------------------------------
// Text area

class TextAreaWidget : public QTextEdit
{
public:
    explicit TextAreaWidget(DesktopTextArea *owner)
        : owner_(owner)
    { }
    void setInset(int horizontal, int vertical)
    {
        // Qt keeps setViewportMargins protected, so it has to be reached through this subclass.
        setViewportMargins(horizontal, vertical, horizontal, vertical);
        // The inset lies outside the viewport: it takes the text's background, so that the
        // text stands set in on one surface rather than inside a band of the window's colour.
        setBackgroundRole(QPalette::Base);
        setAutoFillBackground(true);
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (owner_->ask("KeyDown", owner_->KeyDown, detail::keyText(e->key(), e->text())))
            return;
        QTextEdit::keyPressEvent(e);
    }
    void wheelEvent(QWheelEvent *e) override
    {
        // The position is relative to the viewport. The deltas are Qt's eighths of a degree, so a
        // common wheel notch of 15 degrees arrives as 120.
        const QPoint p = e->position().toPoint();
        if (owner_->ask("MouseWheel", owner_->MouseWheel, p.x(), p.y(), e->angleDelta().x(),
                e->angleDelta().y())) {
            // The handler has dealt with the wheel: the area does not scroll, and the accepted
            // event does not go on to a parent.
            e->accept();
            return;
        }
        QTextEdit::wheelEvent(e);
    }

private:
    DesktopTextArea *owner_;
};

namespace {
// The cast is unchecked, so this is for controls built on a QTextEdit. It takes a const control,
// which lets the const getters use it too.
QTextEdit *edit(const DesktopUIControl *c)
{
    return static_cast<QTextEdit *>(c->widget());
}

QString normalisedLineEnds(QString text)
{
    // Pairs go first: were single returns replaced before them, "a\r\nb" would come out with two
    // line ends instead of one.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
}  // namespace

DesktopTextArea::DesktopTextArea()
    : DesktopTextControl(new TextAreaWidget(this))
{
    QTextEdit *e = edit(this);
    // Pasted text arrives without its formatting; styles set by the program through mergeFormat
    // are not affected.
    e->setAcceptRichText(false);
    QObject::connect(e, &QTextEdit::textChanged, context(), [this] {
        // Qt reports a change of format as a change of the text as well. mergeFormat raises
        // styling_ while it works, and the event is held back until the count is 0 again.
        if (styling_ == 0)
            raise("TextChanged", TextChanged);
    });
    QObject::connect(e, &QTextEdit::selectionChanged, context(), [this] {
        raise("SelectionChanged", SelectionChanged);
    });
}

QWidget *DesktopTextArea::mouseWidget() const
{
    // In a Qt scroll area the mouse events go to the viewport, not to the outer widget.
    return edit(this)->viewport();
}

QString DesktopTextArea::Text() const
{
    return edit(this)->toPlainText();
}

void DesktopTextArea::setText(const QString &text)
{
    // The text is not compared with the old one, unlike in the text field, and Qt clears the undo
    // history here.
    edit(this)->setPlainText(normalisedLineEnds(text));
}

void DesktopTextArea::AddText(const QString &text)
{
    // A cursor of its own, apart from the visible one, so the added text goes to the end and does
    // not replace what the user has selected.
    QTextCursor c(edit(this)->document());
    c.movePosition(QTextCursor::End);
    c.insertText(normalisedLineEnds(text));
}

bool DesktopTextArea::ReadOnly() const
{
    return edit(this)->isReadOnly();
}

void DesktopTextArea::setReadOnly(bool on)
{
    edit(this)->setReadOnly(on);
}

bool DesktopTextArea::HasVerticalScrollbar() const
{
    // Tells whether a bar is allowed, not whether one shows: with "as needed" it stays hidden
    // while the text fits.
    return edit(this)->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

void DesktopTextArea::setHasVerticalScrollbar(bool on)
{
    edit(this)->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

int DesktopTextArea::VerticalScrollPosition() const
{
    return edit(this)->verticalScrollBar()->value();
}

void DesktopTextArea::setVerticalScrollPosition(int position)
{
    edit(this)->verticalScrollBar()->setValue(position);
}

int DesktopTextArea::SelectionStart() const
{
    return edit(this)->textCursor().selectionStart();
}

int DesktopTextArea::SelectionLength() const
{
    const QTextCursor c = edit(this)->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void DesktopTextArea::setSelectionStart(int start)
{
    QTextCursor c = edit(this)->textCursor();
    // Qt refuses a position outside the text, so it is limited first: 15 in a text of 10 becomes
    // 10. Moving without KeepAnchor drops the selection, so the length is to be set after the
    // start.
    c.setPosition(std::clamp(start, 0, int(Text().size())));
    edit(this)->setTextCursor(c);
}

void DesktopTextArea::setSelectionLength(int length)
{
    QTextCursor c = edit(this)->textCursor();
    const int start = c.selectionStart();
    // Puts the anchor at the start of the selection, so that the next move stretches from there.
    // With start 4 in a text of 10, a length of 20 ends at 10 and selects 6 characters.
    c.setPosition(start);
    c.setPosition(std::clamp(start + length, 0, int(Text().size())), QTextCursor::KeepAnchor);
    edit(this)->setTextCursor(c);
}

QString DesktopTextArea::SelectedText() const
{
    // Qt marks paragraph breaks in a selection with U+2029; a plain line feed makes the result
    // agree with Text.
    return edit(this)->textCursor().selectedText().replace(
        QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// Merges the properties set in format into a range and leaves the others, so making text bold
// keeps its colour. It works through its own cursor, so the user's selection stays. An empty range
// changes no text.
void DesktopTextArea::mergeFormat(int start, int length, const QTextCharFormat &format)
{
    const int size = int(Text().size());
    const int from = std::clamp(start, 0, size);
    // The end is worked out from the start as given, not as limited: start -2 with length 5 covers
    // 0 to 3. A negative length counts as 0.
    const int to = std::clamp(start + std::max(0, length), 0, size);
    QTextCursor c(edit(this)->document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    ++styling_;  // a change of style is no change of the text
    c.mergeCharFormat(format);
    --styling_;
}

void DesktopTextArea::SetBold(int start, int length, bool on)
{
    QTextCharFormat f;
    // Switching off writes the normal weight explicitly, because a merge cannot take a property
    // away by leaving it out.
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeFormat(start, length, f);
}

void DesktopTextArea::SetItalic(int start, int length, bool on)
{
    QTextCharFormat f;
    f.setFontItalic(on);
    mergeFormat(start, length, f);
}

void DesktopTextArea::SetTextColor(int start, int length, Color color)
{
    QTextCharFormat f;
    f.setForeground(color.toQColor());
    mergeFormat(start, length, f);
}

bool DesktopTextArea::IsBoldAt(int position) const
{
    QTextCursor c(edit(this)->document());
    // Qt's charFormat describes the character before the cursor, so the cursor goes one further:
    // position 0 is read from cursor position 1. The limit makes a position past the end report on
    // the last character.
    c.setPosition(std::clamp(position + 1, 0, int(Text().size())));
    return c.charFormat().fontWeight() >= QFont::Bold;
}

bool DesktopTextArea::IsItalicAt(int position) const
{
    QTextCursor c(edit(this)->document());
    c.setPosition(std::clamp(position + 1, 0, int(Text().size())));
    return c.charFormat().fontItalic();
}

void DesktopTextArea::setTextInset(int horizontal, int vertical)
{
    // Qt's document has a margin of its own; it is set to 0 so that the inset alone decides the
    // distance to the text.
    edit(this)->document()->setDocumentMargin(0);
    static_cast<TextAreaWidget *>(edit(this))->setInset(horizontal, vertical);
}

void DesktopTextArea::SelectAll()
{
    edit(this)->selectAll();
}

void DesktopTextArea::Copy()
{
    edit(this)->copy();
}

void DesktopTextArea::Paste()
{
    edit(this)->paste();
}

// ---------------------------------------------------------------------------------------------
// HTML viewer

DesktopHTMLViewer::DesktopHTMLViewer()
    : DesktopUIControl(new QTextBrowser)
{
    auto *b = static_cast<QTextBrowser *>(widget());
    // A click on a link does not load anything by itself: Qt still sends anchorClicked, and the
    // LinkClicked handler decides what happens.
    b->setOpenLinks(false);
    b->setOpenExternalLinks(false);
    QObject::connect(b, &QTextBrowser::anchorClicked, context(), [this](const QUrl &url) {
        raise("LinkClicked", LinkClicked, url.toString());
    });
}

QWidget *DesktopHTMLViewer::mouseWidget() const
{
    return static_cast<QTextBrowser *>(widget())->viewport();
}

void DesktopHTMLViewer::LoadPage(const QString &html)
{
    static_cast<QTextBrowser *>(widget())->setHtml(html);
}

// Qt writes this markup anew from its document, so it differs from the string given to LoadPage
// and should not be compared with it.
QString DesktopHTMLViewer::Html() const
{
    return static_cast<QTextBrowser *>(widget())->toHtml();
}

QString DesktopHTMLViewer::PlainText() const
{
    return static_cast<QTextBrowser *>(widget())->toPlainText();
}

void DesktopHTMLViewer::SelectAll()
{
    static_cast<QTextBrowser *>(widget())->selectAll();
}

void DesktopHTMLViewer::Copy()
{
    static_cast<QTextBrowser *>(widget())->copy();
}

}  // namespace fw
