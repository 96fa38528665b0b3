// Event monitors: a global monitor sees copies of the input events sent to other
// applications, a local monitor those sent to the program's own windows. Global events come
// from the X server (X11Input); local ones from the program's own Qt windows. Tests inject
// either kind. Events are delivered on the main thread, one at a time.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace macos {

struct NSPointMBS
{
    double X = 0.0;
    double Y = 0.0;
};

struct NSEventMBS
{
    // Event types; a mask has bit n set for type n.
    static constexpr std::int64_t LeftMouseDown = 1;
    static constexpr std::int64_t LeftMouseUp = 2;
    static constexpr std::int64_t RightMouseDown = 3;
    static constexpr std::int64_t MouseMoved = 5;
    static constexpr std::int64_t KeyDown = 10;
    static constexpr std::int64_t KeyUp = 11;
    static constexpr std::int64_t FlagsChanged = 12;

    std::int64_t type = 0;
    QString characters;  // the text the key produced, modifiers applied
    std::int64_t keyCode = -1;  // the virtual key code
    std::int64_t modifierFlags = 0x100;  // the whole flag word, device bits included

    // The pointer now, in global points with the origin at the lower-left corner of the main
    // screen and y growing upwards.
    static NSPointMBS mouseLocation();
    // Tests: the pointer position mouseLocation answers (nullopt: the real pointer again).
    static void setMouseLocationForTesting(std::optional<NSPointMBS> point);
};

class NSEventMonitorMBS
{
public:
    NSEventMonitorMBS();
    virtual ~NSEventMonitorMBS();
    NSEventMonitorMBS(const NSEventMonitorMBS &) = delete;
    NSEventMonitorMBS &operator=(const NSEventMonitorMBS &) = delete;

    // Starts the monitor for the event types in mask; false when no source can deliver them
    // (no X server: the reason is logged once).
    bool addGlobalMonitorForEventsMatchingMask(std::uint64_t mask);
    bool addLocalMonitorForEventsMatchingMask(std::uint64_t mask);

    // Hands one event to every monitor whose mask holds its type. The sources call these;
    // tests call them to inject events. deliverLocal returns the event the window receives.
    static void deliverGlobal(const NSEventMBS &event);
    static NSEventMBS deliverLocal(const NSEventMBS &event);

protected:
    virtual void GlobalEvent(const NSEventMBS &event);
    virtual NSEventMBS LocalEvent(const NSEventMBS &event);

private:
    std::uint64_t globalMask_ = 0;
    std::uint64_t localMask_ = 0;
};

}  // namespace macos
