#include "platform/framework/PaletteWindow.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

// After Qt's headers: Xlib's macros would rename Qt's own names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace fw::detail {

namespace {

// Qt's X11 platform reads the window types to announce from this property of the window,
// as bits; Toolbar is 0x08. It puts them before the type of the window's own flags.
constexpr const char *kWindowTypeProperty = "_q_xcb_wm_window_type";
constexpr int kToolbarType = 0x08;

Display *x11Display()
{
    const auto *x11
        = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

}  // namespace

void presentAsPalette(QWidget &window)
{
    Display *display = x11Display();
    if (!display)
        return;
    const ::Window id = ::Window(window.winId());
    QWindow *handle = window.windowHandle();
    if (!handle || handle->property(kWindowTypeProperty).toInt() == kToolbarType)
        return;
    handle->setProperty(kWindowTypeProperty, kToolbarType);
    // The native window was made before the property was there: the types Qt would now
    // announce, the toolbar first (a window manager takes the first type it knows).
    const Atom types[] = { XInternAtom(display, "_NET_WM_WINDOW_TYPE_TOOLBAR", False),
        XInternAtom(display, "_NET_WM_WINDOW_TYPE_UTILITY", False),
        XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False) };
    XChangeProperty(display, id, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
        PropModeReplace, reinterpret_cast<const unsigned char *>(types), 3);
    XFlush(display);
}

void showNoTitle(const QWidget &window)
{
    Display *display = x11Display();
    if (!display || !window.testAttribute(Qt::WA_WState_Created))
        return;
    const ::Window id = ::Window(window.winId());
    const unsigned char *none = reinterpret_cast<const unsigned char *>("");
    XChangeProperty(display, id, XInternAtom(display, "_NET_WM_NAME", False),
        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace, none, 0);
    XChangeProperty(display, id, XA_WM_NAME, XA_STRING, 8, PropModeReplace, none, 0);
    XFlush(display);
}

}  // namespace fw::detail
