// The base of every control: a name (and index, for a member of a control set), a place in a
// window (directly, on a panel of a tab panel, or inside a rectangle), a position and size in
// window coordinates whatever the parent, its own Visible and Enabled flags, edge locks, tab
// order, font, and the mouse and focus events. The stored position and size are the truth:
// they read back exactly as set (negative sizes included; the widget gets at least 0).
// Events are std::function members named after the event; they run on the main thread,
// marked as events of the window, and an exception that escapes one is logged as
// "<name>.<event> Error (". Main thread only.
#pragma once

#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Guard.h"

#include <QByteArray>
#include <QFont>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;
class QObject;
class QEvent;

namespace fw {

class DesktopUIControl
{
public:
    virtual ~DesktopUIControl();
    DesktopUIControl(const DesktopUIControl &) = delete;
    DesktopUIControl &operator=(const DesktopUIControl &) = delete;

    QString Name() const { return name_; }
    // The index within its control set, or -1.
    int Index() const { return index_; }
    void setIndex(int index) { index_ = index; }

    DesktopWindow *Window() const { return window_; }
    // The container control it stands in (tab panel, rectangle), or nullptr for the window.
    DesktopUIControl *Parent() const { return parent_; }
    // The panel of the tab panel it stands on, or -1.
    int PanelIndex() const { return panel_; }
    // Moves the control into a container (a tab panel's panel, or a rectangle), or back to
    // the window with nullptr. Its window coordinates stay. A panel that does not exist
    // raises fw::Error.
    void setParent(DesktopUIControl *container, int panelIndex = -1);

    // Position and size in window coordinates (the content area's top left is 0, 0).
    std::int64_t Left() const { return left_; }
    std::int64_t Top() const { return top_; }
    std::int64_t Width() const { return width_; }
    std::int64_t Height() const { return height_; }
    void setLeft(std::int64_t left);
    void setTop(std::int64_t top);
    void setWidth(std::int64_t width);
    void setHeight(std::int64_t height);
    void setBounds(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height);

    // The control's own flag: a control on a panel that is not shown keeps Visible true.
    bool Visible() const { return visible_; }
    void setVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Whether it can be seen now: visible itself, and every container and the window too.
    bool isShowing() const;

    QString Tooltip() const { return tooltip_; }
    void setTooltip(const QString &text);

    // Edge locks: a locked edge keeps its distance to the same edge of the parent when the
    // parent's size changes (both left and right locked: the width follows).
    bool LockLeft() const { return lockLeft_; }
    bool LockTop() const { return lockTop_; }
    bool LockRight() const { return lockRight_; }
    bool LockBottom() const { return lockBottom_; }
    void setLockLeft(bool on) { lockLeft_ = on; }
    void setLockTop(bool on) { lockTop_ = on; }
    void setLockRight(bool on) { lockRight_ = on; }
    void setLockBottom(bool on) { lockBottom_ = on; }

    // Keyboard order within the parent, from 0; AllowTabStop false keeps Tab off it.
    int TabIndex() const { return tabIndex_; }
    void setTabIndex(int index);
    bool AllowTabStop() const { return allowTabStop_; }
    void setAllowTabStop(bool on);
    void SetFocus();
    bool hasFocus() const;

    // The font: "System" (or empty) for the system font, size 0 for the system size.
    QString FontName() const { return fontName_; }
    double FontSize() const { return fontSize_; }
    bool Bold() const { return bold_; }
    bool Italic() const { return italic_; }
    bool Underline() const { return underline_; }
    void setFontName(const QString &name);
    void setFontSize(double size);
    void setBold(bool on);
    void setItalic(bool on);
    void setUnderline(bool on);
    QFont font() const;

    MouseCursors MouseCursor() const { return cursor_; }
    void setMouseCursor(MouseCursors cursor);

    // Asks for a repaint at the next turn of the event loop (not at once).
    void Refresh();

    // Mouse, in the control's own coordinates. MouseDown returning true takes the press:
    // the control does not handle it itself, and MouseDrag and MouseUp follow.
    std::function<void()> MouseEnter;
    std::function<void()> MouseExit;
    std::function<void(int x, int y)> MouseMove;
    std::function<bool(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseDrag;
    std::function<void(int x, int y)> MouseUp;
    std::function<void()> FocusReceived;
    std::function<void()> FocusLost;
    // Raised once when its window opens, before the window's own Opening, for the controls in
    // the order they were added; a control added after that gets none.
    std::function<void()> Opening;

    QWidget *widget() const { return widget_; }
    // Containers: the widget that holds the children of a panel (tab panel) or of the
    // control; nullptr for controls that hold none.
    virtual QWidget *containerWidget(int panelIndex) const
    {
        (void)panelIndex;
        return nullptr;
    }
    virtual bool isToolbar() const { return false; }

protected:
    // Takes ownership of widget, which must have no parent yet.
    explicit DesktopUIControl(QWidget *widget);

    // Raises an event under the window's event scope and a guard tagged "<name>.<event>".
    template <typename Fn, typename... Args>
    void raise(const char *event, const Fn &fn, Args &&...args) const
    {
        if (!fn)
            return;
        EventScope scope(window_);
        const QByteArray tag = eventTag(event);
        guard(tag.constData(), [&] {
            fn(std::forward<Args>(args)...);
        });
    }
    // The same for an event with a Boolean result; false when unhandled or failed.
    template <typename Fn, typename... Args>
    bool ask(const char *event, const Fn &fn, Args &&...args) const
    {
        if (!fn)
            return false;
        EventScope scope(window_);
        const QByteArray tag = eventTag(event);
        return guard(
            tag.constData(),
            [&]() -> bool {
                return fn(std::forward<Args>(args)...);
            },
            false);
    }
    QByteArray eventTag(const char *event) const;
    // The receiver context of the control's connections (cut before the widget goes).
    QObject *context() const;

    // The widget that receives the mouse (a scroll area's viewport).
    virtual QWidget *mouseWidget() const { return widget_; }
    // The font changed: apply it to the widget (default: setFont).
    virtual void applyFont();
    // Called after the control joined a window (its widget has a parent now).
    virtual void attached() { }
    // A container's size changed by (dw, dh): its children follow their locks.
    void resizeChildren(std::int64_t dw, std::int64_t dh);
    // Places every child again (a container's origin in the window moved).
    void placeChildren();
    // The children of this container control.
    std::vector<DesktopUIControl *> children() const;

private:
    friend class DesktopWindow;
    friend class DesktopTabPanel;
    class Filter;

    void attach(DesktopWindow &window, const QString &name);
    void place();
    void parentResized(std::int64_t dw, std::int64_t dh);
    bool filterEvent(QObject *watched, QEvent *event);

    QWidget *widget_;
    QPointer<QWidget> alive_;  // null once a container's widget took this one down with it
    DesktopWindow *window_ = nullptr;
    DesktopUIControl *parent_ = nullptr;
    int panel_ = -1;
    QString name_;
    int index_ = -1;
    std::int64_t left_ = 0;
    std::int64_t top_ = 0;
    std::int64_t width_ = 80;
    std::int64_t height_ = 22;
    bool visible_ = true;
    bool enabled_ = true;
    QString tooltip_;
    bool lockLeft_ = true;
    bool lockTop_ = true;
    bool lockRight_ = false;
    bool lockBottom_ = false;
    int tabIndex_ = 0;
    bool allowTabStop_ = true;
    QString fontName_ = QStringLiteral("System");
    double fontSize_ = 0;
    bool bold_ = false;
    bool italic_ = false;
    bool underline_ = false;
    MouseCursors cursor_ = MouseCursors::Standard;
    bool mouseTaken_ = false;  // a press MouseDown took: drags and the release are ours
    bool tabPolicyKnown_ = false;
    Qt::FocusPolicy tabPolicy_ = Qt::StrongFocus;
    Filter *filter_ = nullptr;
};

namespace detail {
Qt::CursorShape cursorShape(MouseCursors cursor);
// The key text the framework reports for a key event: the typed text, or a name for keys
// without text ("Return", "Escape", "Tab", "Backspace", "Delete", "Left", "Right", "Up",
// "Down", "Home", "End", "PageUp", "PageDown", "F1".."F24").
QString keyText(int key, const QString &text);
}  // namespace detail

}  // namespace fw
