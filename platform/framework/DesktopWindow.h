// A top-level window of the program. It owns its Qt widget and its controls; program code
// uses this class and the control classes, never the widgets. Open() raises Opening once
// (virtual calls need a finished object, so whoever creates a window calls it); Close()
// raises Closing, which cannot be cancelled, hides the window and takes it off the list of
// open windows. The content area holds the controls, in window coordinates with the origin
// at its top left; a toolbar, when there is one, stands above it, inside the bounds.
// Main thread only.
#pragma once

#include "platform/framework/Color.h"
#include "platform/framework/Graphics.h"

#include <QMargins>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QEventLoop;
class QObject;
class QWidget;

namespace fw {

class DesktopUIControl;
class DesktopMenuBar;
class DesktopToolbar;
class DesktopButton;
class DesktopWindow;

namespace detail {
bool closeForQuit(DesktopWindow &window);
}  // namespace detail

// A rectangle in global points: left and top of the frame, width and height.
struct Rect
{
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    bool operator==(const Rect &) const = default;
};

enum class MouseCursors { Standard, Wait, Pointer, IBeam, Cross };

// A mouse cursor made from a picture. The hot spot is the point of the picture, in its points
// from the top left, that stands where the pointer is.
class PictureCursor
{
public:
    PictureCursor(const Picture &picture, int hotSpotX, int hotSpotY)
        : picture_(picture)
        , hotSpotX_(hotSpotX)
        , hotSpotY_(hotSpotY)
    { }
    const Picture &picture() const { return picture_; }
    int HotSpotX() const { return hotSpotX_; }
    int HotSpotY() const { return hotSpotY_; }

private:
    Picture picture_;
    int hotSpotX_ = 0;
    int hotSpotY_ = 0;
};

class DesktopWindow
{
public:
    enum class Kinds {
        Document,  // title bar with its buttons
        Floating,  // stays above the windows of other applications
        // A palette above the windows of every application that never takes the keyboard
        // focus, not even on a click. Its frame is a palette's: at most a close button (the
        // window manager offers no minimising or maximising), and an empty title stays empty.
        GlobalFloating,
        ModalDialog,  // a dialog with a title bar; shown with ShowModal or ShowModalWithin
        FramelessBox,  // no frame, ignores the mouse; may show a backdrop picture
        // No frame, above the windows of other applications, takes the mouse and the keys
        // (overlays over the screens); its background may be see-through.
        FramelessFloating,
    };
    enum class Locations { Default, MainScreen, ParentWindow };

    explicit DesktopWindow(Kinds kind = Kinds::Document);
    virtual ~DesktopWindow();
    DesktopWindow(const DesktopWindow &) = delete;
    DesktopWindow &operator=(const DesktopWindow &) = delete;

    // Registers the window as open and raises Opening. Does nothing the second time.
    void Open();
    bool isOpen() const { return opened_ && !closed_; }
    bool isClosed() const { return closed_; }
    Kinds kind() const { return kind_; }

    QString Title() const;
    void setTitle(const QString &title);

    // The content area, in global points: its left and top edge, width and height.
    // Setting them moves or sizes the window; a move by code raises Moved like a move by the
    // user. Sizes are clamped to the minimum and maximum.
    std::int64_t Left() const;
    std::int64_t Top() const;
    std::int64_t Width() const;
    std::int64_t Height() const;
    void setLeft(std::int64_t left);
    void setTop(std::int64_t top);
    void setWidth(std::int64_t width);
    void setHeight(std::int64_t height);

    // The whole window (frame, title bar and toolbar included), in global points. Setting it
    // keeps the frame's margins as the window system reports them; before they are known (the
    // first showing) the window manager puts the frame there. A window hidden after it showed
    // keeps the margins it had, which it gets back at its next showing. Fractions are dropped,
    // toward 0.
    Rect Bounds() const;
    void setBounds(const Rect &bounds);
    void setBounds(double left, double top, double width, double height);

    // Limits of the content size.
    std::int64_t MinimumWidth() const { return minWidth_; }
    std::int64_t MinimumHeight() const { return minHeight_; }
    std::int64_t MaximumWidth() const { return maxWidth_; }
    std::int64_t MaximumHeight() const { return maxHeight_; }
    void setMinimumWidth(std::int64_t w);
    void setMinimumHeight(std::int64_t h);
    void setMaximumWidth(std::int64_t w);
    void setMaximumHeight(std::int64_t h);

    // Title-bar buttons and resizing; they change the window's flags. A window that is not
    // resizeable has its size as its minimum and maximum size, which the window manager is
    // told (so that no drag of the frame resizes it), and these follow every change of its
    // size by code; the limits above still bound such a change.
    bool HasCloseButton() const { return hasClose_; }
    bool HasMinimizeButton() const { return hasMinimize_; }
    bool HasMaximizeButton() const { return hasMaximize_; }
    bool Resizeable() const { return resizeable_; }
    void setHasCloseButton(bool on);
    void setHasMinimizeButton(bool on);
    void setHasMaximizeButton(bool on);
    void setResizeable(bool on);

    // Where the first showing places a window that code has not placed since it opened.
    Locations DefaultLocation() const { return location_; }
    void setDefaultLocation(Locations location) { location_ = location; }

    // The content's own background: painted only while HasBackgroundColor is on; otherwise
    // the system's window colour shows. A backdrop picture is drawn over it at the top left.
    ColorGroup BackgroundColor() const { return background_; }
    void setBackgroundColor(const ColorGroup &color);
    bool HasBackgroundColor() const { return hasBackground_; }
    void setHasBackgroundColor(bool on);
    Picture Backdrop() const { return backdrop_; }
    void setBackdrop(const Picture &picture);

    // The window's cursor, which its controls show unless they have one of their own: one of
    // the standard shapes, or one made from a picture (the shape then reads Standard) until
    // a standard shape is set again.
    MouseCursors MouseCursor() const { return cursor_; }
    void setMouseCursor(MouseCursors cursor);
    void setMouseCursor(const PictureCursor &cursor);

    // Whether Open() shows the window: the window's own "visible when created" setting,
    // which WindowInstance::get() follows.
    bool VisibleOnOpen() const { return visibleOnOpen_; }
    void setVisibleOnOpen(bool visible) { visibleOnOpen_ = visible; }

    bool Visible() const;
    void setVisible(bool visible);
    // Makes the window visible and brings it to the front (a no-focus window is shown
    // without being activated).
    void Show();
    void Hide();
    void Close();

    // Shows the window modal to the whole program, or to parent only, and returns once it
    // is closed or hidden. The event loop keeps running meanwhile (timers, posted calls,
    // other windows' events); under the manual test clock, virtual time moves on to the next
    // due call until one closes the window. A closed window returns at once.
    void ShowModal();
    void ShowModalWithin(DesktopWindow &parent);
    bool isShownModal() const { return modalDepth_ > 0; }

    // The menu bar the window shows (not owned); every window of the program is given the
    // same one. nullptr: none. A bar destroyed before the window leaves it without menus.
    DesktopMenuBar *MenuBar() const { return menuBar_; }
    void setMenuBar(DesktopMenuBar *bar);

    // Controls. The window owns them; names need not be unique (a control set shares one
    // name and its members differ by Index).
    template <typename T, typename... Args> T &AddControl(const QString &name, Args &&...args)
    {
        auto control = std::make_unique<T>(std::forward<Args>(args)...);
        T &ref = *control;
        adopt(std::move(control), name);
        return ref;
    }
    // A control added and placed at once; tabIndex -1 leaves the control's own tab order.
    template <typename T>
    T &PlaceControl(const QString &name, std::int64_t left, std::int64_t top, std::int64_t width,
        std::int64_t height, int tabIndex = -1)
    {
        T &c = AddControl<T>(name);
        c.setBounds(left, top, width, height);
        if (tabIndex >= 0)
            c.setTabIndex(tabIndex);
        return c;
    }
    // The control of that name (and of that index for a control set member); nullptr when
    // there is none.
    DesktopUIControl *ControlByName(const QString &name, int index = -1) const;
    int ControlCount() const { return int(controls_.size()); }
    DesktopUIControl *ControlAt(int i) const;
    DesktopToolbar *Toolbar() const { return toolbar_; }
    // The control that has the keyboard focus, or nullptr.
    DesktopUIControl *Focus() const;

    QWidget *widget() const;
    // The widget that holds the controls.
    QWidget *contentWidget() const;

    // Every open window, in the order they opened.
    static std::vector<DesktopWindow *> openWindows();

    // Whether an event of this window or of one of its controls is running now.
    bool isBusy() const { return busy_ > 0; }

    // Runs once, right after the Closing event (WindowInstance uses it to end the instance).
    void setClosedHook(std::function<void()> hook) { closedHook_ = std::move(hook); }

protected:
    virtual void Opening() { }
    virtual void Closing() { }
    // The user closed the window from its title bar (the window manager may offer that also
    // to a window without a close button), or the program quits (appQuitting); true keeps the
    // window. Close() by code never asks.
    virtual bool CancelClosing(bool appQuitting)
    {
        (void)appQuitting;
        return false;
    }
    virtual void Moved() { }
    // Resizing: each step of a resize by the user; Resized: after every change of the size,
    // by the user or by code.
    virtual void Resizing() { }
    virtual void Resized() { }
    virtual void Activated() { }
    virtual void Deactivated() { }
    // Paints the content's background after the background colour and backdrop.
    virtual void Paint(Graphics &g) { (void)g; }
    // A key the focused control did not take; true consumes it. Return and Escape press the
    // default and cancel buttons before this is asked.
    virtual bool KeyDown(const QString &key)
    {
        (void)key;
        return false;
    }

private:
    class Widget;
    class Content;
    friend class Widget;
    friend class Content;
    friend class DesktopUIControl;
    friend class DesktopToolbar;
    friend class EventScope;
    friend bool detail::closeForQuit(DesktopWindow &window);

    void adopt(std::unique_ptr<DesktopUIControl> control, const QString &name);
    void applyFlags();
    // Tells the window manager that an empty title is empty, where the kind asks for it.
    void keepTitleEmpty();
    void layoutFrame();
    void syncContentSize();
    void reportMoveIfChanged();
    // The frame's margins now (see Bounds), and noting them while the window shows.
    QMargins frameMarginsNow() const;
    void noteFrameMargins();
    void placeOnFirstShow();
    void notePlacedByCode();
    void applyTabOrder();
    // A control's tab order or place changed: applied now once the window has shown, else at
    // its first showing (so that making many controls costs no work per control).
    void tabOrderChanged();
    bool requestClose(bool appQuitting);
    void runModal(DesktopWindow *parent);
    void endModalLoops();
    void toolbarChanged();
    void applySizeLimits();
    // Resizes the widget (toolbar included); a fixed-size window's limits go with the size.
    void resizeWidget(QSize size);
    int toolbarHeight() const;
    DesktopButton *findRoleButton(bool cancel) const;
    bool pressRoleButton(bool cancel);

    Kinds kind_;
    std::unique_ptr<Widget> widget_;
    Content *content_ = nullptr;
    std::vector<std::unique_ptr<DesktopUIControl>> controls_;
    DesktopToolbar *toolbar_ = nullptr;
    DesktopMenuBar *menuBar_ = nullptr;
    bool opened_ = false;
    bool closed_ = false;
    bool visibleOnOpen_ = true;
    bool placed_ = false;  // moved by code, or placed by the first showing
    bool shownOnce_ = false;
    bool hasClose_ = true;
    bool hasMinimize_ = true;
    bool hasMaximize_ = true;
    bool resizeable_ = true;
    Locations location_ = Locations::MainScreen;
    ColorGroup background_ = ColorGroup(Color::RGB(236, 236, 236));
    bool hasBackground_ = false;
    Picture backdrop_;
    MouseCursors cursor_ = MouseCursors::Standard;
    std::int64_t minWidth_ = 64;
    std::int64_t minHeight_ = 0;
    std::int64_t maxWidth_ = 32000;
    std::int64_t maxHeight_ = 32000;
    std::int64_t contentWidth_ = -1;  // last content size the controls were told of
    std::int64_t contentHeight_ = -1;
    int toolbarWidth_ = -1;  // last width the toolbar's own controls were told of
    int lastLeft_ = 0;
    int lastTop_ = 0;
    bool positionKnown_ = false;
    QMargins frameMargins_;  // the frame's margins when the window last showed with a frame
    int busy_ = 0;
    int modalDepth_ = 0;
    std::vector<QEventLoop *> modalLoops_;
    std::function<void()> closedHook_;
    std::unique_ptr<QObject> menuHost_;  // shows the menu bar (Menu.cpp)
};

// Marks an event of a window as running, so that a closed window is not destroyed under it.
class EventScope
{
public:
    explicit EventScope(DesktopWindow *window);
    ~EventScope();
    EventScope(const EventScope &) = delete;
    EventScope &operator=(const EventScope &) = delete;

private:
    DesktopWindow *window_;
};

// Destroys a closed window once no event of it runs any more: never inside its own event.
// The deletion runs from the event loop (a posted call).
void destroyWindowLater(std::unique_ptr<DesktopWindow> window);

namespace detail {
// Closes a window as the program's quitting does: CancelClosing(true) may keep it open.
// Returns whether it closed.
bool closeForQuit(DesktopWindow &window);
// Destroys every window waiting for destruction whose events have ended (tests, reset).
void destroyClosedWindows();
}  // namespace detail

}  // namespace fw
