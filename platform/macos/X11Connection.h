// The program's one connection to the X server, shared by every stand-in that needs X11
// (front-application tracking now; keyboard and mouse monitoring and synthesis later). It
// opens on first use from $DISPLAY and stays open; without a display it is null and users
// do nothing. Main thread only.
#pragma once

#include <QString>

#include <cstdint>

typedef struct _XDisplay Display;

namespace macos {

// The shared display, or nullptr when no X server can be reached (logged once).
Display *x11Display();

// While it lives, X errors of the display are ignored: another program's window can be gone by
// the time it is asked about (BadWindow), which Xlib's own handler answers by ending the whole
// program. A query about such a window then finds nothing.
class X11IgnoredErrors
{
public:
    explicit X11IgnoredErrors(Display *d);
    ~X11IgnoredErrors();
    X11IgnoredErrors(const X11IgnoredErrors &) = delete;
    X11IgnoredErrors &operator=(const X11IgnoredErrors &) = delete;

private:
    Display *d_;
    void (*previous_)() = nullptr;  // the handler before, as a plain function pointer
};

// The application a window's WM_CLASS (instance and class) names where the window's process
// alone cannot tell it: every window of the office suite belongs to one process, and only the
// class says which of its applications it is ("libreoffice-writer" is "Microsoft Word",
// "libreoffice-impress" is "Microsoft PowerPoint", letter case ignored). Empty otherwise.
QString applicationOfWindowClass(const QString &instance, const QString &windowClass);

// Names the windows of process pid that no window class names (applicationOfWindowClass) as
// application's: an office suite's slide show runs in a window of its own with a class of no
// application, and only the office can say that such a window is the show. pid 0 (or an empty
// application) takes the naming back. Each change has the front-application sources look
// again (posted to the event loop). Main thread only.
void x11NameProcessWindows(qint64 pid, const QString &application);
// How many times the naming has changed: a source that named the front window before a change
// names it again.
quint64 x11WindowNamingChanges();

// The front application as the window manager reports it: the application its WM_CLASS names
// (applicationOfWindowClass), else the application x11NameProcessWindows gave the window's
// process, else the active window's process name (_NET_WM_PID, read from /proc), else its
// WM_CLASS class; empty when unknown. d: the shared display when null.
QString x11ActiveApplicationName(Display *d = nullptr);
// The window manager's active window (_NET_ACTIVE_WINDOW), or 0 when none is set.
unsigned long x11ActiveWindow(Display *d = nullptr);

// The application that has the keyboard (the X input focus), named as
// x11ActiveApplicationName names it; empty when no window of an application has it. The
// window manager reports a switch before the keyboard follows. d: the shared display when null.
QString x11KeyboardFocusApplicationName(Display *d = nullptr);

// The window of the application named name (as x11ActiveApplicationName names it, letter case
// ignored) that its user has in front: the active window when it is one of the application's,
// else the application's topmost window; 0 when it has none. d: the shared display when null.
unsigned long x11FrontWindowOf(const QString &name, Display *d = nullptr);
// Whether window is top or lies inside it (a child window of any depth). d as above.
bool x11WindowWithin(unsigned long window, unsigned long top, Display *d = nullptr);

// Asks the window manager to activate the topmost window of the application named name (as
// x11ActiveApplicationName names it, letter case ignored); false when none is found.
bool x11ActivateApplication(const QString &name);
// The same for the topmost window of process pid (its _NET_WM_PID); false when it has none.
bool x11ActivateProcess(qint64 pid);

// The name of process pid's program: its name as the system keeps it, whole even where the
// system cuts it to 15 bytes (as for "gnome-calculator"); empty when the process is gone.
QString applicationNameOfProcess(qint64 pid);

}  // namespace macos
