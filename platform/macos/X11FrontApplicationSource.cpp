// Watching the active window on the event loop.
#include "platform/macos/X11FrontApplicationSource.h"

#include "platform/macos/X11Connection.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>

namespace macos {

X11FrontApplicationSource::X11FrontApplicationSource()
{
    Display *d = x11Display();
    if (!d)
        return;
    XSelectInput(d, DefaultRootWindow(d), PropertyChangeMask);
    XFlush(d);
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(d), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, state = state_] {
        Display *display = x11Display();
        const Atom activeAtom = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        // The questions poll() asks read the server's replies, and with them any event that
        // came meanwhile: such an event waits in the queue with nothing left on the socket to
        // wake us, so the queue is looked at again after each poll.
        while (XPending(display) > 0) {
            bool changed = false;
            while (XPending(display) > 0) {
                XEvent e;
                XNextEvent(display, &e);
                if (e.type == PropertyNotify && e.xproperty.atom == activeAtom)
                    changed = true;
            }
            if (changed) {
                // A report can run the event loop, and the program can end in it, taking this
                // source with it.
                state->reporting = true;
                poll();
                if (!state->alive)
                    return;
                state->reporting = false;
            }
        }
    });
}

X11FrontApplicationSource::~X11FrontApplicationSource()
{
    state_->alive = false;
    // A notifier must not be deleted while it handles its own event.
    if (state_->reporting && notifier_) {
        notifier_->setEnabled(false);
        notifier_.release()->deleteLater();
    }
}

void X11FrontApplicationSource::catchUp()
{
    if (!notifier_ || state_->reporting)
        return;
    // Asked at every key: one question to the server, and the application's name only when
    // the active window is another than at the last report.
    if (!activeApplication) {
        const unsigned long active = x11ActiveWindow();
        // The same window may be another application's since its process's windows were named.
        if (active == lastWindow_ && x11WindowNamingChanges() == lastNaming_)
            return;
        lastWindow_ = active;
        lastNaming_ = x11WindowNamingChanges();
    }
    poll();
}

void X11FrontApplicationSource::poll()
{
    const QString name = activeApplication ? activeApplication() : x11ActiveApplicationName();
    if (name.isEmpty() || name == last_)
        return;
    last_ = name;
    if (Switched)
        Switched(name);
}

}  // namespace macos
