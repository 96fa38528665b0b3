// Switches of the front application on X11: the root window's _NET_ACTIVE_WINDOW is watched
// through the shared connection on the event loop, and each change of the active window's
// application is reported once. Without a display it reports nothing.
#pragma once

#include "platform/macos/FrontApplication.h"

#include <functional>
#include <memory>

class QSocketNotifier;

namespace macos {

class X11FrontApplicationSource : public FrontApplicationSource
{
public:
    X11FrontApplicationSource();
    ~X11FrontApplicationSource() override;
    // Reads the active window now and reports it when its application has changed. No active
    // window (the window manager's state between two windows, as when a dialog of the same
    // program opens) is no switch: the application before it stays the front one.
    void poll();
    // Where poll reads the active application (x11ActiveApplicationName; tests give theirs).
    std::function<QString()> activeApplication;

protected:
    // Polls, unless a report is under way (it is then caught up already).
    void catchUp() override;

private:
    // Shared with the event handler, which outlives the source when a report ends the
    // program: the handler then stops, and the notifier goes once its event is over.
    struct State
    {
        bool alive = true;
        bool reporting = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::unique_ptr<QSocketNotifier> notifier_;
    QString last_;
    unsigned long lastWindow_ = 0;  // the active window when a key last caught up
    quint64 lastNaming_ = 0;  // x11WindowNamingChanges() then
};

}  // namespace macos
