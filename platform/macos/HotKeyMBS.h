// Global hot keys: a key code with classic modifier bits (Command 256, Shift 512, Option
// 2048, Control 4096) registered system-wide while the object lives. On X11 an exclusive key is
// a key grab on the root window; a shared one is watched in the raw key events, so the front
// application still gets it; when the front application is this program and its menu bar
// takes the key, the menu acts alone. Command stands for the Control key. KeyDown and KeyUp
// are raised on the main thread with the object as sender.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace macos {

class HotKeyMBS
{
public:
    // Registers the combination; throws fw::Error when it cannot be registered.
    HotKeyMBS(std::int64_t keyCode, int modifiers, bool exclusive);
    ~HotKeyMBS();
    HotKeyMBS(const HotKeyMBS &) = delete;
    HotKeyMBS &operator=(const HotKeyMBS &) = delete;

    // The virtual key code of a key name ("F1", "s"), -1 when unknown.
    static std::int64_t KeyCodeForText(const QString &name);

    std::int64_t keyCode() const { return keyCode_; }
    int modifiers() const { return modifiers_; }

    // Takes the combination from every other program (on) or gives it back (off), for as long
    // as the key is wanted only by this program: while taken, the front application never
    // sees it and the key raises its events from the grab alone. True when the key is taken
    // after the call. When another program holds the combination the key stays shared and
    // one line is logged (once, until a grab succeeds again); without an X display, offscreen
    // or while system grabs are off (tests) nothing happens. Main thread only.
    bool setGrabbed(bool on);
    bool grabbed() const { return grabbed_; }

    std::function<void(HotKeyMBS &sender)> KeyDown;
    std::function<void(HotKeyMBS &sender)> KeyUp;

    // Raises the events of every hot key registered for the combination, as the system
    // does; the X11 source calls it, tests call it to press a hot key. False when none is.
    static bool deliver(std::int64_t keyCode, int modifiers, bool down);
    // The same for a key seen in the raw key events: only keys without a grab of their own.
    // The front window gets such a press too: while a window of the program has the keyboard
    // and its menu bar runs an item on the key, the hot keys raise nothing (false), so that
    // the press runs its command once. frontMayBeOwn false: the source knows the press went to
    // another application (the program's own idea of its focus may lag behind).
    static bool deliverWatched(
        std::int64_t keyCode, int modifiers, bool down, bool frontMayBeOwn = true);
    // Tests: false keeps new hot keys from grabbing keys of the X server (they are still
    // registered, and deliver raises their events).
    static void setSystemGrabs(bool on);

private:
    static bool deliverTo(
        std::int64_t keyCode, int modifiers, bool down, bool watchedOnly, bool frontMayBeOwn);

    std::int64_t keyCode_;
    int modifiers_;
    bool grabbed_ = false;
    bool refusalLogged_ = false;  // the refusal of the last grab was logged
};

}  // namespace macos
