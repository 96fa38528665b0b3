#include "platform/macos/X11Selection.h"

#include "platform/framework/Process.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/SystemLog.h"
#include "platform/macos/X11Connection.h"
#include "platform/macos/X11SelectionTransfer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace macos {

namespace {

Window activeWindow(Display *d)
{
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    Window w = None;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), 0,
            1, False, XA_WINDOW, &actual, &format, &count, &after, &data)
            == Success
        && data && count > 0 && format == 32)
        w = Window(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return w;
}

// The window with the keyboard, for a desktop without a window manager that says which is
// active.
Window focusWindow(Display *d)
{
    Window focus = None;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    return focus == PointerRoot ? None : focus;
}

// The process that made window w as it says itself (_NET_WM_PID), or as the nearest window it
// lies in says (a terminal's selection belongs to a window inside its top-level one); 0 when
// none says.
unsigned long processOfWindow(Display *d, Window w)
{
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    const Window root = DefaultRootWindow(d);
    for (int depth = 0; w != None && w != root && depth < 32; ++depth) {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        unsigned long pid = 0;
        if (XGetWindowProperty(
                d, w, pidAtom, 0, 1, False, XA_CARDINAL, &actual, &format, &count, &after, &data)
                == Success
            && data && count > 0 && format == 32)
            pid = *reinterpret_cast<unsigned long *>(data);
        if (data)
            XFree(data);
        if (pid)
            return pid;
        Window rootReturn = None, parent = None, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, w, &rootReturn, &parent, &children, &n))
            return 0;
        if (children)
            XFree(children);
        w = parent;
    }
    return 0;
}

// The bits of a resource id that number it within its client; the others name the client
// that made it (the same split for every client of a server). 0 when the server cannot tell.
unsigned long resourceIdMask(Display *d)
{
    // Xlib keeps the server's answer to itself; a short connection of XCB's asks again, once
    // for each display.
    static std::mutex mutex;
    static std::vector<std::pair<std::string, unsigned long>> known;
    const std::string name = DisplayString(d) ? DisplayString(d) : "";
    const std::lock_guard lock(mutex);
    for (const auto &[display, mask] : known)
        if (display == name)
            return mask;
    unsigned long mask = 0;
    xcb_connection_t *c = xcb_connect(name.c_str(), nullptr);
    if (c && !xcb_connection_has_error(c))
        mask = xcb_get_setup(c)->resource_id_mask;
    if (c)
        xcb_disconnect(c);
    known.emplace_back(name, mask);
    return mask;
}

// The process of the X client that made window w, as the server knows it (its resource
// extension asks the kernel for a local client's); 0 when it cannot tell. A window that says no
// process of its own (_NET_WM_PID) still has one: an office suite owns its selections with such
// a window, on a second connection of its process.
unsigned long processOfClient(Display *d, Window w)
{
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XResQueryExtension(d, &event, &error) || !XResQueryVersion(d, &major, &minor)
        || (major < 1 || (major == 1 && minor < 2)))
        return 0;
    XResClientIdSpec spec { w, XRES_CLIENT_ID_PID_MASK };
    long count = 0;
    XResClientIdValue *values = nullptr;
    if (XResQueryClientIds(d, 1, &spec, &count, &values) != Success)
        return 0;
    unsigned long pid = 0;
    for (long i = 0; i < count && pid == 0; ++i) {
        const pid_t found = XResGetClientPid(&values[i]);
        if (found > 0)
            pid = static_cast<unsigned long>(found);
    }
    XResClientIdsDestroy(count, values);
    return pid;
}

// The window of the application the user is in: the active window, else the one with the
// keyboard. A click on the program's own toolbar brings it to the front; the user still means
// the application they were in (usersApplication).
Window usersFrontWindow(Display *d, const QString &usersApplication)
{
    Window front = activeWindow(d);
    if (front == None)
        front = focusWindow(d);
    if (front != None && processOfWindow(d, front) == static_cast<unsigned long>(::getpid()))
        front = Window(x11FrontWindowOf(usersApplication, d));
    return front;
}

class X11SelectionSource : public SelectionSource
{
public:
    explicit X11SelectionSource(std::function<QString()> usersApplication)
        : usersApplication_(std::move(usersApplication))
    { }

    QString primarySelection() override
    {
        bool tooLong = false;
        return read(-1, tooLong);
    }

    QString primarySelectionUpTo(qsizetype mostCharacters, bool &tooLong) override
    {
        // A UTF-16 unit is at most three bytes of UTF-8 (a pair of them four).
        QString text = read(3 * std::max<qsizetype>(0, mostCharacters), tooLong);
        if (text.size() > mostCharacters) {
            tooLong = true;
            text.clear();
        }
        return text;
    }

    QString selectionError() override { return error_; }

    bool frontApplicationStopped() override
    {
        Display *d = x11Display();
        if (!d)
            return false;
        const X11IgnoredErrors ignored(d);
        const Window front
            = usersFrontWindow(d, usersApplication_ ? usersApplication_() : QString());
        const unsigned long process = front != None ? processOfWindow(d, front) : 0;
        return process != 0 && fw::Process::Stopped(std::int64_t(process));
    }

    QString frontWindowClass() override
    {
        Display *d = x11Display();
        if (!d)
            return {};
        const X11IgnoredErrors ignored(d);
        const Window w = activeWindow(d);
        if (w == None)
            return {};
        XClassHint hint {};
        QString names;
        if (XGetClassHint(d, w, &hint)) {
            const QString joined = QString::fromUtf8(hint.res_name ? hint.res_name : "")
                + QLatin1Char(' ') + QString::fromUtf8(hint.res_class ? hint.res_class : "");
            names = joined.trimmed().toLower();
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        return names;
    }

    bool sendControlC() override
    {
        Display *d = x11Display();
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        if (!d || !XTestQueryExtension(d, &event, &error, &major, &minor))
            return false;
        const KeyCode control = XKeysymToKeycode(d, XK_Control_L);
        const KeyCode c = XKeysymToKeycode(d, XK_c);
        if (control == 0 || c == 0)
            return false;
        // The copy is known by the clipboard's owner changing from the one it has now (the
        // program itself, which has just emptied it).
        {
            const X11IgnoredErrors ignored(d);
            clipboardBefore_ = XGetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False));
        }
        XTestFakeKeyEvent(d, control, True, CurrentTime);
        XTestFakeKeyEvent(d, c, True, CurrentTime);
        XTestFakeKeyEvent(d, c, False, CurrentTime);
        XTestFakeKeyEvent(d, control, False, CurrentTime);
        XFlush(d);
        return true;
    }

    bool clipboardTakenSinceControlC() override
    {
        Display *d = x11Display();
        if (!d)
            return false;
        const X11IgnoredErrors ignored(d);
        const Window owner = XGetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False));
        return owner != None && owner != clipboardBefore_;
    }

private:
    // The PRIMARY selection of the front application; mostBytes as x11TransferSelection has it.
    QString read(qsizetype mostBytes, bool &tooLong)
    {
        error_.clear();
        tooLong = false;
        Display *d = x11Display();
        if (!qGuiApp || !d)
            return {};
        // Text left selected in another window (a terminal behind) is not what the user
        // means in the application they are in.
        if (!x11FrontApplicationOwnsSelection(usersApplication_ ? usersApplication_() : QString()))
            return {};
        // A stopped owner answers nothing until it goes on: not asked.
        if (frontApplicationStopped())
            return {};
        // A selection of the program's own is read over the X server as well: the main
        // thread answers it between the steps of the wait.
        SelectionTransfer read = x11TransferSelection(
            QByteArray(DisplayString(d)), QByteArrayLiteral("PRIMARY"),
            [] {
                fw::doEvents();
            },
            5000, mostBytes);
        tooLong = read.tooLong;
        if (!read.error.isEmpty()) {
            error_ = read.error;
            fw::systemLog(QStringLiteral("X11: the selection could not be read: ") + read.error);
        }
        return std::move(read.text);
    }

    std::function<QString()> usersApplication_;
    QString error_;
    Window clipboardBefore_ = None;
};

}  // namespace

bool x11FrontApplicationOwnsSelection(
    const QString &usersApplication, Display *d, unsigned long selection)
{
    if (!d)
        d = x11Display();
    if (!d)
        return false;
    const X11IgnoredErrors ignored(d);
    const Window owner = XGetSelectionOwner(d, selection ? Atom(selection) : XA_PRIMARY);
    const Window front = usersFrontWindow(d, usersApplication);
    if (owner == None || front == None)
        return false;
    if (x11WindowWithin(owner, front, d))
        return true;
    // Toolkits own selections with a window of their own, apart from the one shown.
    const unsigned long mask = resourceIdMask(d);
    if (mask && (owner & ~mask) == (front & ~mask))
        return true;
    unsigned long process = processOfWindow(d, owner);
    if (process == 0)
        process = processOfClient(d, owner);
    return process != 0 && process == processOfWindow(d, front);
}

std::shared_ptr<SelectionSource> x11SelectionSource(std::function<QString()> usersApplication)
{
    return std::make_shared<X11SelectionSource>(std::move(usersApplication));
}

struct X11SelectionsLent::Held
{
    QClipboard::Mode mode;
    std::unique_ptr<QMimeData> contents;
};

namespace {
// What the program owns of a selection, copied and let go; nothing when it owns none.
std::unique_ptr<X11SelectionsLent::Held> lend(QClipboard::Mode mode)
{
    QClipboard *board = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    if (!board || (mode == QClipboard::Selection && !board->supportsSelection()))
        return nullptr;
    const bool owned
        = mode == QClipboard::Clipboard ? board->ownsClipboard() : board->ownsSelection();
    if (!owned)
        return nullptr;
    auto held = std::make_unique<X11SelectionsLent::Held>();
    held->mode = mode;
    held->contents = std::make_unique<QMimeData>();
    if (const QMimeData *data = board->mimeData(mode))
        for (const QString &format : data->formats())
            held->contents->setData(format, data->data(format));
    board->clear(mode);
    return held;
}

void takeBack(std::unique_ptr<X11SelectionsLent::Held> held)
{
    QClipboard *board = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    Display *d = x11Display();
    if (!held || !board || !d)
        return;
    const Atom selection = held->mode == QClipboard::Clipboard ? XInternAtom(d, "CLIPBOARD", False)
                                                               : Atom(XA_PRIMARY);
    // Another application's since: theirs now, as a copy there always is.
    if (XGetSelectionOwner(d, selection) != None)
        return;
    board->setMimeData(held->contents.release(), held->mode);
}
}  // namespace

X11SelectionsLent::X11SelectionsLent()
    : clipboard_(lend(QClipboard::Clipboard))
    , selection_(lend(QClipboard::Selection))
{ }

X11SelectionsLent::~X11SelectionsLent()
{
    takeBack(std::move(clipboard_));
    takeBack(std::move(selection_));
}

bool isOfficeWindowClass(const QString &classNames)
{
    for (const QString &name : classNames.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (name == QLatin1String("soffice") || name.startsWith(QLatin1String("libreoffice")))
            return true;
    return false;
}

bool isTerminalWindowClass(const QString &classNames)
{
    static const QStringList terminals { QStringLiteral("xterm"), QStringLiteral("uxterm"),
        QStringLiteral("gnome-terminal"), QStringLiteral("gnome-terminal-server"),
        QStringLiteral("konsole"), QStringLiteral("xfce4-terminal"), QStringLiteral("terminator"),
        QStringLiteral("tilix"), QStringLiteral("kitty"), QStringLiteral("alacritty"),
        QStringLiteral("urxvt"), QStringLiteral("rxvt"), QStringLiteral("st"),
        QStringLiteral("st-256color"), QStringLiteral("lxterminal"),
        QStringLiteral("mate-terminal"), QStringLiteral("qterminal"), QStringLiteral("terminology"),
        QStringLiteral("sakura"), QStringLiteral("guake"), QStringLiteral("tilda"),
        QStringLiteral("wezterm"), QStringLiteral("org.wezfurlong.wezterm"), QStringLiteral("foot"),
        QStringLiteral("footclient"), QStringLiteral("eterm"), QStringLiteral("kgx"),
        QStringLiteral("org.gnome.console"), QStringLiteral("yakuake"),
        QStringLiteral("cool-retro-term"), QStringLiteral("hyper"), QStringLiteral("tabby"),
        QStringLiteral("blackbox"), QStringLiteral("org.gnome.ptyxis"), QStringLiteral("ptyxis"),
        QStringLiteral("x-terminal-emulator"), QStringLiteral("lxqt-terminal"),
        QStringLiteral("deepin-terminal"), QStringLiteral("cutefish-terminal") };
    for (const QString &name : classNames.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (terminals.contains(name) || name.endsWith(QLatin1String("-terminal"))
            || name.endsWith(QLatin1String("term")))
            return true;
    return false;
}

}  // namespace macos
