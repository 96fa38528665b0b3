// XInput 2 raw events, XKB lookups, key grabs and XTest on connections of their own.
#include "platform/macos/X11Input.h"

#include "platform/framework/Error.h"
#include "platform/framework/SystemLog.h"
#include "platform/macos/HotKeyMBS.h"
#include "platform/macos/KeyCodes.h"
#include "platform/macos/NSEventMonitorMBS.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWindow>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <array>
#include <xkbcommon/xkbcommon.h>

namespace macos {

namespace {
// The X modifier masks of the classic bits: Command is the Control key, Control the Super
// key, Option the Alt key.
unsigned int xModifiers(int classic)
{
    unsigned int m = 0;
    if (classic & keys::HotCommand)
        m |= ControlMask;
    if (classic & keys::HotShift)
        m |= ShiftMask;
    if (classic & keys::HotOption)
        m |= Mod1Mask;
    if (classic & keys::HotControl)
        m |= Mod4Mask;
    return m;
}
int classicModifiers(unsigned int x)
{
    int m = 0;
    if (x & ControlMask)
        m |= keys::HotCommand;
    if (x & ShiftMask)
        m |= keys::HotShift;
    if (x & Mod1Mask)
        m |= keys::HotOption;
    if (x & Mod4Mask)
        m |= keys::HotControl;
    return m;
}
// A grab holds whatever the lock keys are: Caps Lock and Num Lock (Mod2).
constexpr std::array<unsigned int, 4> kLockVariants { 0, LockMask, Mod2Mask, LockMask | Mod2Mask };

bool grabFailed = false;
int noteGrabError(Display *, XErrorEvent *e)
{
    if (e->error_code == BadAccess)
        grabFailed = true;
    return 0;
}

QString keysymText(KeySym sym)
{
    char buffer[16] = {};
    const int n = xkb_keysym_to_utf8(xkb_keysym_t(sym), buffer, sizeof buffer);
    return n > 1 ? QString::fromUtf8(buffer, n - 1) : QString();
}

bool ownWindowHasKeyboard()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    return app && QGuiApplication::applicationState() == Qt::ApplicationActive
        && QGuiApplication::focusWindow();
}
bool isOwnWindow(Window window)
{
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(), [window](const QWindow *w) {
        return w->handle() && Window(w->winId()) == window;
    });
}
// Whether the X server's input focus is on a window of this program now. Qt learns of a focus
// change a moment later than the server makes it, and a key pressed just after another
// application took the keyboard went there, not to our window.
bool xFocusIsOwn(Display *x)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    return focus != None && focus != PointerRoot && isOwnWindow(focus);
}
// Whether a key the server sends now goes to a window of this program: the server's focus
// decides, not Qt's, for the reason above (the first letter typed into another application
// just after it took the keyboard went missing, taken for a key of the program's own window).
// Where the server gives the keys to whatever window is under the pointer, Qt's state is all
// there is.
bool keysGoToOwnWindow(Display *x)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    if (focus == PointerRoot)
        return ownWindowHasKeyboard();
    return focus != None && isOwnWindow(focus);
}
bool pointerOverOwnWindow()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    return app && QGuiApplication::platformName() == QLatin1String("xcb")
        && QGuiApplication::topLevelAt(QCursor::pos());
}

class X11Keyboard : public KeyboardBackend
{
public:
    explicit X11Keyboard(Display *d)
        : d_(d)
    { }
    QString keyboardName() override
    {
        QString name;
        if (XkbDescPtr desc = XkbGetKeyboard(d_, XkbNamesMask, XkbUseCoreKbd)) {
            if (desc->names && desc->names->symbols) {
                char *atom = XGetAtomName(d_, desc->names->symbols);
                name = QString::fromUtf8(atom ? atom : "");
                if (atom)
                    XFree(atom);
            }
            XkbFreeKeyboard(desc, 0, True);
        }
        return name;
    }
    QString textForKeyCode(std::int64_t keyCode, int state) override
    {
        const unsigned int xkey = keys::toX11KeyCode(keyCode);
        if (!xkey)
            return {};
        unsigned int mods = 0;
        if (state & keys::StateShift)
            mods |= ShiftMask;
        if (state & keys::StateOption)
            mods |= Mod5Mask;  // the third level (AltGr)
        KeySym sym = NoSymbol;
        unsigned int consumed = 0;
        if (!XkbLookupKeySym(d_, KeyCode(xkey), mods, &consumed, &sym) || sym == NoSymbol)
            return {};
        QString text = keysymText(sym);
        if ((state & keys::StateControl) && text.size() == 1 && text.at(0).isLetter()
            && text.at(0).unicode() < 128)
            text = QChar(text.at(0).toLower().unicode() & 0x1f);
        return text;
    }
    bool pressKey(int, std::int64_t keyCode) override
    {
        const unsigned int xkey = keys::toX11KeyCode(keyCode);
        if (!xkey)
            return false;
        XTestFakeKeyEvent(d_, xkey, True, CurrentTime);
        XTestFakeKeyEvent(d_, xkey, False, CurrentTime);
        XFlush(d_);
        return true;
    }
    bool pressModifier(Modifier modifier, bool down) override
    {
        KeySym sym = XK_Shift_L;
        switch (modifier) {
        case Modifier::Shift:
            sym = XK_Shift_L;
            break;
        case Modifier::Option:
            sym = XK_ISO_Level3_Shift;
            break;
        case Modifier::Control:
        case Modifier::Command:
            sym = XK_Control_L;
            break;
        }
        const KeyCode xkey = XKeysymToKeycode(d_, sym);
        if (!xkey)
            return false;
        XTestFakeKeyEvent(d_, xkey, down ? True : False, CurrentTime);
        XFlush(d_);
        return true;
    }
    bool nonModifierKeyHeld() override
    {
        char held[32] = {};
        XQueryKeymap(d_, held);
        for (int code = 8; code < 256; ++code) {
            if (!(held[code / 8] & (1 << (code % 8))))
                continue;
            const KeySym sym = XkbKeycodeToKeysym(d_, KeyCode(code), 0, 0);
            if (!IsModifierKey(sym))
                return true;
        }
        return false;
    }
    void releaseKeyboardGrab() override
    {
        // The hot keys' grabs are this connection's; a grab of the program's windows is
        // Qt's, on a connection of its own, and stays.
        XUngrabKeyboard(d_, CurrentTime);
        XFlush(d_);
    }

private:
    Display *d_;
};
}  // namespace

struct X11Input::State
{
    Display *display = nullptr;
    int xiOpcode = -1;
    // Buttons and motion come on a connection of their own (see startMonitoring).
    Display *pointerDisplay = nullptr;
    QByteArray displayName;  // empty: $DISPLAY
    bool monitoring = false;
    bool failureLogged = false;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QSocketNotifier> pointerNotifier;
    QMetaObject::Connection beforeWaiting;
    std::shared_ptr<KeyboardBackend> keyboard;
    keys::ModifierKeys modifiers;
};

X11Input &X11Input::shared()
{
    static X11Input input;
    return input;
}

X11Input::X11Input()
    : d_(std::make_unique<State>())
{ }

X11Input::~X11Input()
{
    close();
}

QString X11Input::waylandMessage()
{
    return QStringLiteral(
        "Keyboard and mouse input: this is a Wayland session. Echo of typing in other "
        "applications, speak on selection and the global hot keys need an X11 session; "
        "under Wayland they reach only X11 applications, or none.");
}

bool X11Input::connect(const QString &display)
{
    if (d_->display)
        return true;
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
        || (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && display.isEmpty()
            && qEnvironmentVariableIsEmpty("DISPLAY"))) {
        if (!d_->failureLogged)
            fw::systemLog(waylandMessage());
        d_->failureLogged = true;
    }
    d_->displayName = display.toLocal8Bit();
    const QByteArray &name = d_->displayName;
    d_->display = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
    if (!d_->display && !d_->failureLogged) {
        fw::systemLog(QStringLiteral("Keyboard and mouse input: no X display to connect to"));
        d_->failureLogged = true;
    }
    return d_->display != nullptr;
}

bool X11Input::startMonitoring(const QString &display)
{
    if (d_->monitoring)
        return true;
    if (!connect(display))
        return false;
    Display *x = d_->display;
    int event = 0, error = 0;
    // Keys under XInput 2.0, whose server sends no raw event while another client holds the
    // keyboard (a screen locker, a password prompt): what is typed there is never observed.
    int major = 2, minor = 0;
    if (!XQueryExtension(x, "XInputExtension", &d_->xiOpcode, &event, &error)
        || XIQueryVersion(x, &major, &minor) != Success) {
        fw::systemLog(QStringLiteral("Keyboard and mouse input: the X server has no XInput 2"));
        return false;
    }
    const auto select = [](Display *connection, std::initializer_list<int> types) {
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XIEventMask mask { XIAllMasterDevices, int(sizeof bits), bits };
        for (int type : types)
            XISetMask(bits, type);
        XISelectEvents(connection, DefaultRootWindow(connection), &mask, 1);
        XFlush(connection);
    };
    const std::initializer_list<int> pointerEvents { XI_RawButtonPress, XI_RawButtonRelease,
        XI_RawMotion };
    // Buttons and motion under XInput 2.2, on a second connection (a connection has one
    // version): from 2.1 on raw events reach the root window whatever grab is active, while
    // under 2.0 the server holds back every button release while another client has the
    // pointer, as any X client has it during a selection made by dragging.
    const QByteArray &name = d_->displayName;
    d_->pointerDisplay = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
    int pointerMajor = 2, pointerMinor = 2;
    if (d_->pointerDisplay
        && XIQueryVersion(d_->pointerDisplay, &pointerMajor, &pointerMinor) == Success
        && (pointerMajor > 2 || pointerMinor >= 1)) {
        select(d_->pointerDisplay, pointerEvents);
        select(x, { XI_RawKeyPress, XI_RawKeyRelease });
    } else {
        if (d_->pointerDisplay)
            XCloseDisplay(d_->pointerDisplay);
        d_->pointerDisplay = nullptr;
        fw::systemLog(QStringLiteral("Keyboard and mouse input: the X server has XInput 2.0 "
                                     "only; selections made by mouse in other applications "
                                     "may go unseen"));
        select(x,
            { XI_RawKeyPress, XI_RawKeyRelease, XI_RawButtonPress, XI_RawButtonRelease,
                XI_RawMotion });
    }
    XkbSetDetectableAutoRepeat(x, True, nullptr);
    XkbStateRec state {};
    if (XkbGetState(x, XkbUseCoreKbd, &state) == Success)
        d_->modifiers.capsLock = (state.locked_mods & LockMask) != 0;
    XFlush(x);
    d_->monitoring = true;
    watchConnection();
    return true;
}

void X11Input::watchConnection()
{
    if (!QCoreApplication::instance())
        return;
    const auto watch = [this](std::unique_ptr<QSocketNotifier> &notifier, Display *display) {
        if (notifier || !display)
            return;
        notifier
            = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] {
            processPending();
        });
    };
    watch(d_->notifier, d_->display);
    watch(d_->pointerNotifier, d_->pointerDisplay);
    // Any round trip on a connection (the pointer's place asked on a timer, a grab's sync)
    // reads what the server has sent so far into Xlib's own queue, and the socket then has
    // nothing to wake the loop for: a key typed elsewhere would wait there for the next one.
    // So whatever is queued is read before the loop waits.
    if (!d_->beforeWaiting) {
        if (QAbstractEventDispatcher *loop = QAbstractEventDispatcher::instance()) {
            d_->beforeWaiting
                = QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, [this] {
                      const auto queued = [](Display *x) {
                          return x && XEventsQueued(x, QueuedAlready) > 0;
                      };
                      if (queued(d_->display) || queued(d_->pointerDisplay))
                          processPending();
                  });
        }
    }
}

void X11Input::processPending()
{
    if (d_->display)
        deliverEvents(d_->display);
    if (d_->pointerDisplay)
        deliverEvents(d_->pointerDisplay);
}

void X11Input::deliverEvents(Display *x)
{
    // Each connection of the input layer; a handler that closes them ends the reading.
    const auto stillOpen = [this, x] {
        return d_->display && (x == d_->display || x == d_->pointerDisplay);
    };
    while (XPending(x) > 0) {
        XEvent e;
        XNextEvent(x, &e);
        if (e.type == KeyPress || e.type == KeyRelease) {
            // A hot key: the grab sends it to us alone.
            const std::int64_t code = keys::fromX11KeyCode(e.xkey.keycode);
            HotKeyMBS::deliver(code, classicModifiers(e.xkey.state), e.type == KeyPress);
            continue;
        }
        if (e.type != GenericEvent || e.xcookie.extension != d_->xiOpcode
            || !XGetEventData(x, &e.xcookie))
            continue;
        const auto *raw = static_cast<const XIRawEvent *>(e.xcookie.data);
        NSEventMBS event;
        bool deliver = false;
        struct
        {
            bool seen = false;
            std::int64_t code = 0;
            int modifiers = 0;
            bool down = false;
        } watched;
        switch (e.xcookie.evtype) {
        case XI_RawKeyPress:
        case XI_RawKeyRelease: {
            const bool down = e.xcookie.evtype == XI_RawKeyPress;
            const auto xkey = unsigned(raw->detail);
            if (d_->modifiers.update(xkey, down)) {
                XkbStateRec state {};
                if (XkbGetState(x, XkbUseCoreKbd, &state) == Success)
                    d_->modifiers.capsLock = (state.locked_mods & LockMask) != 0;
                event.type = NSEventMBS::FlagsChanged;
                event.modifierFlags = d_->modifiers.flags();
                deliver = !keysGoToOwnWindow(x);
            } else {
                // The modifiers as they were at this key, not as the server has them now:
                // the events may be read after the modifier keys are up again.
                const keys::ModifierKeys &held = d_->modifiers;
                const int classic = (held.leftCommand || held.rightCommand ? keys::HotCommand : 0)
                    | (held.leftShift || held.rightShift ? keys::HotShift : 0)
                    | (held.leftOption || held.rightOption ? keys::HotOption : 0)
                    | (held.leftControl || held.rightControl ? keys::HotControl : 0);
                watched = { true, keys::fromX11KeyCode(xkey), classic, down };
                if (!down)
                    break;
                XkbStateRec state {};
                unsigned int mods = 0;
                if (XkbGetState(x, XkbUseCoreKbd, &state) == Success)
                    mods = state.mods;
                event.type = NSEventMBS::KeyDown;
                event.keyCode = keys::fromX11KeyCode(xkey);
                event.modifierFlags = d_->modifiers.flags();
                KeySym sym = NoSymbol;
                unsigned int consumed = 0;
                if (XkbLookupKeySym(x, KeyCode(xkey), mods, &consumed, &sym) && sym != NoSymbol)
                    event.characters = keysymText(sym);
                deliver = !keysGoToOwnWindow(x);
            }
            break;
        }
        case XI_RawButtonPress:
        case XI_RawButtonRelease:
            if (raw->detail == 1) {
                event.type = e.xcookie.evtype == XI_RawButtonPress ? NSEventMBS::LeftMouseDown
                                                                   : NSEventMBS::LeftMouseUp;
                deliver = !pointerOverOwnWindow();
            }
            break;
        case XI_RawMotion:
            event.type = NSEventMBS::MouseMoved;
            deliver = !pointerOverOwnWindow();
            break;
        default:
            break;
        }
        XFreeEventData(x, &e.xcookie);
        if (watched.seen) {
            HotKeyMBS::deliverWatched(watched.code, watched.modifiers, watched.down,
                ownWindowHasKeyboard() && xFocusIsOwn(x));
            if (!stillOpen())
                return;  // a hot key's handler closed the connection
        }
        if (deliver)
            NSEventMonitorMBS::deliverGlobal(event);
        if (!stillOpen())
            return;  // a handler closed the connection
    }
}

void X11Input::close()
{
    d_->notifier.reset();
    d_->pointerNotifier.reset();
    QObject::disconnect(d_->beforeWaiting);
    d_->beforeWaiting = {};
    d_->keyboard.reset();
    if (d_->pointerDisplay)
        XCloseDisplay(d_->pointerDisplay);
    d_->pointerDisplay = nullptr;
    if (d_->display)
        XCloseDisplay(d_->display);
    d_->display = nullptr;
    d_->monitoring = false;
    d_->modifiers = {};
}

std::optional<std::pair<QPoint, double>> X11Input::pointer()
{
    Display *x = d_->display;
    if (!x)
        return std::nullopt;
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(x, DefaultRootWindow(x), &root, &child, &rx, &ry, &wx, &wy, &mask))
        return std::nullopt;
    return std::make_pair(QPoint(rx, ry), double(DisplayHeight(x, DefaultScreen(x))));
}

X11Input::GrabResult X11Input::grab(std::int64_t keyCode, int modifiers)
{
    // An offscreen program has no window on the desktop whose $DISPLAY it inherited, and takes
    // no key from it; a display named to startMonitoring is the caller's choice.
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (gui && QGuiApplication::platformName() == QLatin1String("offscreen")
        && (!d_->display || d_->displayName.isEmpty()))
        return GrabResult::Unavailable;
    if (!connect({}))
        return GrabResult::Unavailable;
    Display *x = d_->display;
    const unsigned int xkey = keys::toX11KeyCode(keyCode);
    if (!xkey)
        return GrabResult::Unavailable;
    XSync(x, False);
    grabFailed = false;
    auto *previous = XSetErrorHandler(noteGrabError);
    for (unsigned int lock : kLockVariants)
        XGrabKey(x, int(xkey), xModifiers(modifiers) | lock, DefaultRootWindow(x), True,
            GrabModeAsync, GrabModeAsync);
    XSync(x, False);
    XSetErrorHandler(previous);
    if (grabFailed) {
        // Whichever variants were granted go back: half a grab would take the key only while
        // some lock key is on.
        ungrab(keyCode, modifiers);
        return GrabResult::Taken;
    }
    watchConnection();
    return GrabResult::Grabbed;
}

void X11Input::ungrab(std::int64_t keyCode, int modifiers)
{
    Display *x = d_->display;
    const unsigned int xkey = keys::toX11KeyCode(keyCode);
    if (!x || !xkey)
        return;
    for (unsigned int lock : kLockVariants)
        XUngrabKey(x, int(xkey), xModifiers(modifiers) | lock, DefaultRootWindow(x));
    XFlush(x);
}

std::shared_ptr<KeyboardBackend> X11Input::keyboard()
{
    if (!d_->keyboard && connect({}))
        d_->keyboard = std::make_shared<X11Keyboard>(d_->display);
    return d_->keyboard;
}

}  // namespace macos
