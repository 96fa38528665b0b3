// The shared X connection and the window manager's view of the active application.
#include "platform/macos/X11Connection.h"

#include "platform/framework/SystemLog.h"
#include "platform/macos/FrontApplication.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <utility>

namespace macos {

namespace {
// A window property of 32-bit items, its first item; 0 when missing.
unsigned long cardinalProperty(Display *d, Window w, const char *name, Atom type)
{
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    unsigned long value = 0;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1, False, type, &actual, &format,
            &count, &after, &data)
            == Success
        && data && count > 0 && format == 32)
        value = *reinterpret_cast<unsigned long *>(data);
    if (data)
        XFree(data);
    return value;
}
}  // namespace

namespace {
int ignoreError(Display *, XErrorEvent *)
{
    return 0;
}
}  // namespace

X11IgnoredErrors::X11IgnoredErrors(Display *d)
    : d_(d)
{
    previous_ = reinterpret_cast<void (*)()>(XSetErrorHandler(ignoreError));
}

X11IgnoredErrors::~X11IgnoredErrors()
{
    // The errors of requests without a reply arrive later: they are collected here.
    XSync(d_, False);
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
}

Display *x11Display()
{
    static Display *display = [] {
        Display *d = XOpenDisplay(nullptr);
        if (!d)
            fw::systemLog(QStringLiteral("X11: no display to connect to"));
        return d;
    }();
    return display;
}

QString applicationNameOfProcess(qint64 pid)
{
    // The kernel keeps at most this many bytes of a program's name.
    constexpr int kept = 15;
    if (pid <= 0)
        return {};
    const QString proc = QStringLiteral("/proc/%1/").arg(pid);
    QFile comm(proc + QStringLiteral("comm"));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    const QString name = QString::fromUtf8(comm.read(64)).trimmed();
    if (name.toUtf8().size() < kept)
        return name;
    // A cut name: the whole one is the file name the program was started by (a link's name
    // where it was started through one), else the executable's.
    QStringList candidates;
    QFile commandLine(proc + QStringLiteral("cmdline"));
    if (commandLine.open(QIODevice::ReadOnly)) {
        const QByteArray first = commandLine.read(4096).split('\0').value(0);
        candidates << QFileInfo(QString::fromLocal8Bit(first)).fileName();
    }
    candidates << QFileInfo(QFile::symLinkTarget(proc + QStringLiteral("exe"))).fileName();
    for (const QString &whole : candidates) {
        if (whole.size() > name.size() && whole.startsWith(name))
            return whole;
    }
    return name;
}

namespace {
// The office's own window classes; its start centre, spreadsheets and drawings are no
// application the program scripts, and keep the process's name.
const struct
{
    const char *windowClass;
    const char *application;
} knownClasses[] = {
    { "libreoffice-writer", "Microsoft Word" },
    { "libreoffice-impress", "Microsoft PowerPoint" },
};

bool namedByWindowClass(const QString &application)
{
    for (const auto &k : knownClasses) {
        if (application.compare(QLatin1String(k.application), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
}  // namespace

QString applicationOfWindowClass(const QString &instance, const QString &windowClass)
{
    for (const auto &k : knownClasses) {
        const QLatin1String name(k.windowClass);
        if (windowClass.compare(name, Qt::CaseInsensitive) == 0
            || instance.compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(k.application);
    }
    return {};
}

namespace {
struct ProcessNaming
{
    qint64 pid = 0;
    QString application;
    quint64 changes = 0;
};
ProcessNaming &processNaming()
{
    static ProcessNaming naming;
    return naming;
}
}  // namespace

void x11NameProcessWindows(qint64 pid, const QString &application)
{
    ProcessNaming &naming = processNaming();
    if (application.isEmpty())
        pid = 0;
    if (naming.pid == pid && (pid == 0 || naming.application == application))
        return;
    naming.pid = pid;
    naming.application = pid > 0 ? application : QString();
    ++naming.changes;
    // Later, on the event loop: the caller may be in the middle of its own work, which a
    // report of a switch would enter again.
    QTimer::singleShot(0, [] {
        FrontApplicationSource::catchUpAll();
    });
}

quint64 x11WindowNamingChanges()
{
    return processNaming().changes;
}

namespace {
// The window's WM_CLASS: its instance and class names.
std::pair<QString, QString> classOfWindow(Display *d, Window w)
{
    XClassHint hint {};
    std::pair<QString, QString> names;
    if (XGetClassHint(d, w, &hint)) {
        names.first = QString::fromUtf8(hint.res_name ? hint.res_name : "");
        names.second = QString::fromUtf8(hint.res_class ? hint.res_class : "");
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return names;
}

// The application name of a client window: the application its WM_CLASS names, else its
// process's program (_NET_WM_PID), else its WM_CLASS class.
QString applicationNameOfWindow(Display *d, Window w)
{
    const auto [instance, windowClass] = classOfWindow(d, w);
    const QString known = applicationOfWindowClass(instance, windowClass);
    if (!known.isEmpty())
        return known;
    if (const unsigned long pid = cardinalProperty(d, w, "_NET_WM_PID", XA_CARDINAL)) {
        const ProcessNaming &naming = processNaming();
        if (naming.pid > 0 && qint64(pid) == naming.pid)
            return naming.application;
        const QString name = applicationNameOfProcess(qint64(pid));
        if (!name.isEmpty())
            return name;
    }
    return windowClass;
}

// Whether the window is the application name's. One that a window class names (Writer as Word)
// is told by the class alone: the windows above Writer's are passed without reading their
// processes' files, at every call made to Word.
bool windowOfApplication(Display *d, Window w, const QString &name)
{
    if (namedByWindowClass(name)) {
        const auto [instance, windowClass] = classOfWindow(d, w);
        const QString known = applicationOfWindowClass(instance, windowClass);
        if (!known.isEmpty())
            return known.compare(name, Qt::CaseInsensitive) == 0;
        // A process's windows named for it (the office's show) are read only while they are.
        const ProcessNaming &naming = processNaming();
        return naming.pid > 0 && naming.application.compare(name, Qt::CaseInsensitive) == 0
            && qint64(cardinalProperty(d, w, "_NET_WM_PID", XA_CARDINAL)) == naming.pid;
    }
    return applicationNameOfWindow(d, w).compare(name, Qt::CaseInsensitive) == 0;
}
}  // namespace

unsigned long x11ActiveWindow(Display *d)
{
    if (!d)
        d = x11Display();
    if (!d)
        return 0;
    const X11IgnoredErrors ignored(d);
    return cardinalProperty(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW", XA_WINDOW);
}

QString x11ActiveApplicationName(Display *d)
{
    if (!d)
        d = x11Display();
    if (!d)
        return {};
    const Window active = Window(x11ActiveWindow(d));
    if (active == None)
        return {};
    const X11IgnoredErrors ignored(d);
    return applicationNameOfWindow(d, active);
}

QString x11KeyboardFocusApplicationName(Display *d)
{
    if (!d)
        d = x11Display();
    if (!d)
        return {};
    const X11IgnoredErrors ignored(d);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    const Window root = DefaultRootWindow(d);
    // The focus may be on a window inside an application's top-level window: the first one up
    // that names its program is the application's.
    for (int depth = 0; focus != None && focus != PointerRoot && focus != root && depth < 16;
         ++depth) {
        const QString name = applicationNameOfWindow(d, focus);
        if (!name.isEmpty())
            return name;
        Window rootReturn = None, parent = None, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, focus, &rootReturn, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        focus = parent;
    }
    return {};
}

namespace {
// The topmost client window of the application named name in the window manager's stacking
// order (the one its user saw last); None when it has none.
Window topmostWindowOf(Display *d, const QString &name)
{
    const Window root = DefaultRootWindow(d);
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(d, root, XInternAtom(d, "_NET_CLIENT_LIST_STACKING", False), 0, 4096,
            False, XA_WINDOW, &actual, &format, &count, &after, &data)
            != Success
        || !data || format != 32) {
        if (data)
            XFree(data);
        return None;
    }
    const auto *windows = reinterpret_cast<const unsigned long *>(data);
    Window found = None;
    for (unsigned long i = count; i-- > 0 && found == None;) {
        if (windowOfApplication(d, Window(windows[i]), name))
            found = Window(windows[i]);
    }
    XFree(data);
    return found;
}
}  // namespace

unsigned long x11FrontWindowOf(const QString &name, Display *d)
{
    if (!d)
        d = x11Display();
    if (!d || name.isEmpty())
        return 0;
    const X11IgnoredErrors ignored(d);
    const Window active
        = Window(cardinalProperty(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW", XA_WINDOW));
    if (active != None && windowOfApplication(d, active, name))
        return active;
    return topmostWindowOf(d, name);
}

bool x11WindowWithin(unsigned long window, unsigned long top, Display *d)
{
    if (!d)
        d = x11Display();
    if (!d || window == 0 || top == 0)
        return false;
    const X11IgnoredErrors ignored(d);
    const Window root = DefaultRootWindow(d);
    Window w = Window(window);
    for (int depth = 0; w != None && w != root && depth < 32; ++depth) {
        if (w == Window(top))
            return true;
        Window rootReturn = None, parent = None, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, w, &rootReturn, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        w = parent;
    }
    return false;
}

namespace {
// Asks the window manager to make window the active one, as a task bar asks.
void activate(Display *d, Window window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // asked for by the user's own tool, as a task bar asks
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(
        d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(d);
}
}  // namespace

bool x11ActivateProcess(qint64 pid)
{
    Display *d = x11Display();
    if (!d || pid <= 0)
        return false;
    const X11IgnoredErrors ignored(d);
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d),
            XInternAtom(d, "_NET_CLIENT_LIST_STACKING", False), 0, 4096, False, XA_WINDOW, &actual,
            &format, &count, &after, &data)
            != Success
        || !data || format != 32) {
        if (data)
            XFree(data);
        return false;
    }
    const auto *windows = reinterpret_cast<const unsigned long *>(data);
    Window found = None;
    for (unsigned long i = count; i-- > 0 && found == None;) {
        if (cardinalProperty(d, Window(windows[i]), "_NET_WM_PID", XA_CARDINAL)
            == static_cast<unsigned long>(pid))
            found = Window(windows[i]);
    }
    XFree(data);
    if (found == None)
        return false;
    activate(d, found);
    return true;
}

bool x11ActivateApplication(const QString &name)
{
    Display *d = x11Display();
    if (!d || name.isEmpty())
        return false;
    const X11IgnoredErrors ignored(d);
    const Window found = topmostWindowOf(d, name);
    if (found == None)
        return false;
    activate(d, found);
    return true;
}

}  // namespace macos
