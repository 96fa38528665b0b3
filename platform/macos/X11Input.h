// Global keyboard and mouse input over X11: connections of its own (the front-application
// source reads and drops every other event on the shared one) that watch XInput 2 raw key,
// button and motion events on the root window, translate them to monitor events (virtual key
// codes, modifier-flag words, characters through XKB), hold the hot-key grabs and send
// keystrokes with XTest. Keys and buttons come on two connections, which ask for different
// XInput versions (see startMonitoring). A Wayland session is logged: global input needs X11.
// Without a display everything answers "not available". Main thread only.
#pragma once

#include "platform/macos/RemoteControlMBS.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

typedef struct _XDisplay Display;

namespace macos {

class X11Input
{
public:
    static X11Input &shared();

    // Connects (to display, or $DISPLAY when empty) and starts delivering global events on
    // the event loop; false, with the reason logged once, when it cannot.
    bool startMonitoring(const QString &display = {});
    // Reads and delivers the events that have arrived (the event loop does this by itself).
    void processPending();
    // Ends monitoring, releases every grab and closes the connection.
    void close();

    // The pointer in top-left global points with the main screen's height; nullopt without
    // a connection.
    std::optional<std::pair<QPoint, double>> pointer();

    // What a key grab came to.
    enum class GrabResult {
        Grabbed,  // the combination now comes to this program alone
        Taken,  // another client holds it (the server refused with BadAccess); nothing held
        // No display, a key with no X key, or an offscreen program on the display it
        // inherited ($DISPLAY): nothing was asked
        Unavailable,
    };
    // Key grabs for the hot keys (classic modifier bits) on the root window, each with every
    // Caps Lock and Num Lock variant, so that the key comes whatever lock is on. Grabbed keys
    // reach HotKeyMBS::deliver. Never fails the connection: the server's refusal is the
    // result. Ungrabbing what is not held does nothing.
    GrabResult grab(std::int64_t keyCode, int modifiers);
    void ungrab(std::int64_t keyCode, int modifiers);

    // The layout and keystrokes of this connection (connects on first use).
    std::shared_ptr<KeyboardBackend> keyboard();

    // The message logged for a Wayland session.
    static QString waylandMessage();

    ~X11Input();

private:
    X11Input();
    struct State;
    std::unique_ptr<State> d_;
    bool connect(const QString &display);
    // Reads and delivers the events that have arrived on one of the connections.
    void deliverEvents(Display *x);
    // Has the event loop deliver the connection's events (once, for monitoring and grabs).
    void watchConnection();
};

}  // namespace macos
