// The control base: stored window geometry mapped onto the widget's parent, the mouse and
// focus events, and the edge locks. The stored values are the truth; the widget follows.
#include "platform/framework/DesktopUIControl.h"

#include "platform/framework/Error.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace fw {

// Receives the widget's events for the control, and is the context of every connection the
// control makes, so that destroying it first cuts them all before the widget goes.
class DesktopUIControl::Filter : public QObject
{
public:
    explicit Filter(DesktopUIControl &control)
        : control_(control)
    { }

protected:
    // The result goes back to Qt: true keeps the event from the widget, false lets the widget
    // handle it as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return control_.filterEvent(watched, event);
    }

private:
    DesktopUIControl &control_;
};

namespace detail {
Qt::CursorShape cursorShape(MouseCursors cursor)
{
    switch (cursor) {
    case MouseCursors::Standard:
        return Qt::ArrowCursor;
    case MouseCursors::Wait:
        return Qt::WaitCursor;
    case MouseCursors::Pointer:
        return Qt::PointingHandCursor;
    case MouseCursors::IBeam:
        return Qt::IBeamCursor;
    case MouseCursors::Cross:
        return Qt::CrossCursor;
    }
    // Reached only by a value outside the enumerators.
    return Qt::ArrowCursor;
}
}  // namespace detail

// Only the widget itself is filtered here. A virtual call in a constructor would not reach a
// derived mouseWidget(), so attach() adds that filter later.
DesktopUIControl::DesktopUIControl(QWidget *widget)
    : widget_(widget)
    , alive_(widget)
    , filter_(new Filter(*this))
{
    widget_->installEventFilter(filter_);
}

DesktopUIControl::~DesktopUIControl()
{
    // The connections go first, so that nothing reaches this half-destroyed object while
    // the widget is taken down.
    delete filter_;
    filter_ = nullptr;
    // Qt deletes child widgets together with their parent, so widget_ may already dangle here;
    // alive_ is the pointer that can be tested, and it prevents a second delete.
    if (alive_)
        delete widget_;
}

QObject *DesktopUIControl::context() const
{
    return filter_;
}

// A control named "Save" gives "Save.Pressed"; one that has no name yet gives "Control.Pressed".
QByteArray DesktopUIControl::eventTag(const char *event) const
{
    const QString owner = name_.isEmpty() ? QStringLiteral("Control") : name_;
    return (owner + QLatin1Char('.') + QLatin1String(event)).toUtf8();
}

// Puts the control into its window and brings the widget up to date with what was stored before.
// window_ has to be set first, because place() does nothing without it.
void DesktopUIControl::attach(DesktopWindow &window, const QString &name)
{
    window_ = &window;
    name_ = name;
    widget_->setParent(isToolbar() ? window.widget() : window.contentWidget());
    QWidget *mouse = mouseWidget();
    // A scroll area gets its mouse events on the viewport, which needs the filter too; installing
    // it only on widget_ would miss them.
    if (mouse != widget_)
        mouse->installEventFilter(filter_);
    // Without tracking, Qt sends moves only while a button is held, and MouseMove would stay
    // silent while the pointer hovers.
    mouse->setMouseTracking(true);
    widget_->setEnabled(enabled_);
    // QWidget::setParent hides the widget, so the stored flag is applied after it.
    widget_->setVisible(visible_);
    place();
    attached();
}

// All checks run before a member changes, so a control that raises an error here stays where it
// was.
void DesktopUIControl::setParent(DesktopUIControl *container, int panelIndex)
{
    if (!window_)
        throw Error(0, QStringLiteral("Control.Parent: the control is in no window"));
    QWidget *target = window_->contentWidget();
    if (container) {
        if (container->window_ != window_)
            throw Error(0, QStringLiteral("Control.Parent: the container is in another window"));
        target = container->containerWidget(panelIndex);
        if (!target)
            throw Error(0,
                QStringLiteral("Control.Parent: ") + container->Name()
                    + QStringLiteral(" has no panel ") + QString::number(panelIndex));
    }
    parent_ = container;
    // Without a container the panel index passed in is ignored.
    panel_ = container ? panelIndex : -1;
    widget_->setParent(target);
    widget_->setVisible(visible_);
    // The window coordinates stay the same but the new holder has another origin, so the widget's
    // own position must be worked out again.
    place();
    if (window_)
        window_->tabOrderChanged();
}

// Turns stored window coordinates into the holder's: left 120 in a holder that starts at 100 gives
// the widget x 20. A holder outside the content area, such as a toolbar's, keeps origin 0, since
// mapTo needs an ancestor.
void DesktopUIControl::place()
{
    if (!window_)
        return;
    QWidget *holder = widget_->parentWidget();
    QPoint origin(0, 0);
    QWidget *content = window_->contentWidget();
    if (holder && holder != content && content->isAncestorOf(holder))
        origin = holder->mapTo(content, QPoint(0, 0));
    widget_->setGeometry(int(left_) - origin.x(), int(top_) - origin.y(),
        int(std::max<std::int64_t>(0, width_)), int(std::max<std::int64_t>(0, height_)));
    // The children's stored window coordinates do not change when this control moves, so their
    // positions relative to it must be set again, down through nested containers.
    placeChildren();
}

// Finds direct children only, by searching the window's controls for those whose parent_ is this
// one. The window keeps ownership; the list is empty before the control joins a window.
std::vector<DesktopUIControl *> DesktopUIControl::children() const
{
    std::vector<DesktopUIControl *> found;
    if (!window_)
        return found;
    for (const auto &c : window_->controls_) {
        if (c->parent_ == this)
            found.push_back(c.get());
    }
    return found;
}

void DesktopUIControl::placeChildren()
{
    for (DesktopUIControl *c : children())
        c->place();
}

void DesktopUIControl::resizeChildren(std::int64_t dw, std::int64_t dh)
{
    for (DesktopUIControl *c : children())
        c->parentResized(dw, dh);
}

// With the parent 50 wider, a control locked left and right grows from 200 to 250; locked right
// only, its left goes from 10 to 60; without a right lock nothing changes across. Height works the
// same way.
void DesktopUIControl::parentResized(std::int64_t dw, std::int64_t dh)
{
    std::int64_t l = left_, t = top_, w = width_, h = height_;
    if (lockRight_) {
        if (lockLeft_)
            w += dw;
        else
            l += dw;
    }
    if (lockBottom_) {
        if (lockTop_)
            h += dh;
        else
            t += dh;
    }
    // Passes through setBounds so that a nested container hands its own size change on to its
    // children.
    setBounds(l, t, w, h);
}

void DesktopUIControl::setLeft(std::int64_t left)
{
    setBounds(left, top_, width_, height_);
}

void DesktopUIControl::setTop(std::int64_t top)
{
    setBounds(left_, top, width_, height_);
}

void DesktopUIControl::setWidth(std::int64_t width)
{
    setBounds(left_, top_, width, height_);
}

void DesktopUIControl::setHeight(std::int64_t height)
{
    setBounds(left_, top_, width_, height);
}

// The other geometry setters end here. The change is measured from the stored size, not the
// widget's, so shrinking a width of 10 by 30 stores -20 and growing by 30 restores 10; a clamped
// value would lose the difference.
void DesktopUIControl::setBounds(
    std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height)
{
    const std::int64_t dw = width - width_;
    const std::int64_t dh = height - height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    place();
    if (dw != 0 || dh != 0)
        resizeChildren(dw, dh);
}

void DesktopUIControl::setVisible(bool visible)
{
    visible_ = visible;
    // Showing a widget without a parent would open it as a window of its own; until attach() only
    // the flag is kept.
    if (window_)
        widget_->setVisible(visible);
}

void DesktopUIControl::setEnabled(bool enabled)
{
    enabled_ = enabled;
    widget_->setEnabled(enabled);
}

bool DesktopUIControl::isShowing() const
{
    // QWidget::isVisible is true only when the ancestors are shown too, so containers need no
    // check of their own.
    return visible_ && window_ && widget_->isVisible();
}

void DesktopUIControl::setTooltip(const QString &text)
{
    tooltip_ = text;
    widget_->setToolTip(text);
}

void DesktopUIControl::setTabIndex(int index)
{
    tabIndex_ = index;
    if (window_)
        window_->tabOrderChanged();
}

void DesktopUIControl::setAllowTabStop(bool on)
{
    // The widget's own policy is saved once, before the first change; saving it again later could
    // store the reduced one, and Tab could not be turned back on.
    if (!tabPolicyKnown_) {
        tabPolicy_ = widget_->focusPolicy();
        tabPolicyKnown_ = true;
    }
    allowTabStop_ = on;
    // Only the Tab bit is cleared, so a control that takes focus by a click still does.
    widget_->setFocusPolicy(
        on ? tabPolicy_ : Qt::FocusPolicy(int(tabPolicy_) & ~int(Qt::TabFocus)));
}

void DesktopUIControl::SetFocus()
{
    widget_->setFocus(Qt::OtherFocusReason);
}

// Focus on an inner widget counts as the control's own; focusWidget() is null when no widget of
// the program has the focus.
bool DesktopUIControl::hasFocus() const
{
    QWidget *focused = QApplication::focusWidget();
    return focused && (focused == widget_ || widget_->isAncestorOf(focused));
}

void DesktopUIControl::setFontName(const QString &name)
{
    fontName_ = name;
    applyFont();
}

void DesktopUIControl::setFontSize(double size)
{
    fontSize_ = size;
    applyFont();
}

void DesktopUIControl::setBold(bool on)
{
    bold_ = on;
    applyFont();
}

void DesktopUIControl::setItalic(bool on)
{
    italic_ = on;
    applyFont();
}

void DesktopUIControl::setUnderline(bool on)
{
    underline_ = on;
    applyFont();
}

// Built afresh from all five stored settings, so the order in which the setters are called does
// not matter.
QFont DesktopUIControl::font() const
{
    return makeFont(fontName_, fontSize_, bold_, italic_, underline_);
}

void DesktopUIControl::applyFont()
{
    widget_->setFont(font());
}

void DesktopUIControl::setMouseCursor(MouseCursors cursor)
{
    cursor_ = cursor;
    widget_->setCursor(detail::cursorShape(cursor));
}

void DesktopUIControl::Refresh()
{
    widget_->update();
    // A scroll area's content is painted on its viewport, which has to be asked separately.
    if (mouseWidget() != widget_)
        mouseWidget()->update();
}

// Watches widget_ and, where it differs, the mouse widget. Enter, leave and focus count only from
// widget_, and mouse buttons and moves only from the mouse widget, so that one action is not
// reported twice.
bool DesktopUIControl::filterEvent(QObject *watched, QEvent *event)
{
    if (!window_)
        return false;
    QWidget *mouse = mouseWidget();
    auto localPos = [&](QMouseEvent *me) {
        QPoint p = me->position().toPoint();
        // The event's position is relative to the widget that got it; handlers expect the
        // control's coordinates.
        if (watched != widget_)
            p = static_cast<QWidget *>(watched)->mapTo(widget_, p);
        return p;
    };
    switch (event->type()) {
    case QEvent::Enter:
        if (watched == widget_)
            raise("MouseEnter", MouseEnter);
        break;
    case QEvent::Leave:
        if (watched == widget_)
            raise("MouseExit", MouseExit);
        break;
    case QEvent::FocusIn:
        if (watched == widget_)
            raise("FocusReceived", FocusReceived);
        break;
    case QEvent::FocusOut:
        if (watched == widget_)
            raise("FocusLost", FocusLost);
        break;
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a double click as this type instead of a press, so it raises
    // MouseDown too.
    case QEvent::MouseButtonDblClick:
        if (watched == mouse && MouseDown) {
            const QPoint p = localPos(static_cast<QMouseEvent *>(event));
            // ask() gives false when the handler fails, and the widget then handles the press
            // itself.
            if (ask("MouseDown", MouseDown, p.x(), p.y())) {
                mouseTaken_ = true;
                return true;
            }
        }
        break;
    case QEvent::MouseMove:
        if (watched == mouse) {
            const QPoint p = localPos(static_cast<QMouseEvent *>(event));
            // After a taken press, moves become drags and are kept from the widget, which never
            // saw the press. Otherwise MouseMove is raised and the widget still gets the event.
            if (mouseTaken_) {
                raise("MouseDrag", MouseDrag, p.x(), p.y());
                return true;
            }
            raise("MouseMove", MouseMove, p.x(), p.y());
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == mouse && mouseTaken_) {
            // Cleared before the handler runs, so moves that arrive while MouseUp is at work no
            // longer count as drags.
            mouseTaken_ = false;
            const QPoint p = localPos(static_cast<QMouseEvent *>(event));
            raise("MouseUp", MouseUp, p.x(), p.y());
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

}  // namespace fw
