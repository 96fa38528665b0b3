/*
 * Polls the X server until a hidden window is free to be mapped again. waitUntilWithdrawn combines
 * two signs, the WM_STATE property and the window's parent, and gives up with a log entry when the
 * time runs out. It blocks the calling thread and runs no Qt events meanwhile.
 */
#include "platform/framework/WindowWithdrawal.h"

#include "platform/framework/SystemLog.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <thread>

namespace fw::detail {

namespace {

// The window's WM_STATE: 0 Withdrawn, 1 Normal, 3 Iconic; -1 when it has none.
long wmState(Display *display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    long state = -1;
    // Xlib hands out format 32 items as longs, also where a long has 64 bits, hence the cast. A
    // missing property yields no items and leaves state at -1.
    if (XGetWindowProperty(display, window, property, 0, 1, False, AnyPropertyType, &type, &format,
            &items, &after, &data)
            == Success
        && data && format == 32 && items >= 1)
        state = long(reinterpret_cast<const unsigned long *>(data)[0]);
    if (data)
        XFree(data);
    return state;
}

// Whether the window stands in the root window again: a reparenting manager puts it back there
// last when it lets it go.
bool atRoot(Display *display, Window window)
{
    Window root = None;
    Window parent = None;
    Window *children = nullptr;
    unsigned int count = 0;
    // A failed query counts as let go, so it cannot hold up the wait.
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return true;
    if (children)
        XFree(children);
    return parent == root;
}

}  // namespace

bool waitUntilWithdrawn(const QWidget &window, int maxMs)
{
    const auto *x11
        = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Checked before winId, which would otherwise create a native window.
    if (!x11 || !x11->display() || !window.testAttribute(Qt::WA_WState_Created))
        return true;
    Display *display = x11->display();
    const Window id = Window(window.winId());
    const Atom property = XInternAtom(display, "WM_STATE", False);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (wmState(display, id, property) <= 0 && atRoot(display, id))
            return true;
        // Tested after the state, so even a maxMs of 0 looks once.
        if (waited.elapsed() >= maxMs) {
            systemLog(QStringLiteral("The window manager still holds the hidden window \"%1\" "
                                     "after %2 ms: it is shown again anyway")
                          .arg(window.windowTitle())
                          .arg(maxMs));
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace fw::detail
