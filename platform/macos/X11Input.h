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

    // Key grabs for the hot keys (classic modifier bits); false when the combination cannot
    // be grabbed (no display, another client holds it, a key with no X key).
    bool grab(std::int64_t keyCode, int modifiers);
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
