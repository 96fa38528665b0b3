// Keystroke synthesis and the current keyboard layout: the names and texts of the keys by
// virtual key code, and key and modifier presses sent to the front application. On X11 the
// layout is read through XKB and presses are sent with XTest; tests install a backend that
// records. Main thread only.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace macos {

// What stands behind RemoteControlMBS.
class KeyboardBackend
{
public:
    enum class Modifier { Shift, Option, Control, Command };
    virtual ~KeyboardBackend() = default;
    virtual QString keyboardName() = 0;
    // The text of the key under modifier state (Shift 2, Option 8, Control 16, summed).
    virtual QString textForKeyCode(std::int64_t keyCode, int modifierState) = 0;
    // Presses and releases the key; false when it cannot be sent.
    virtual bool pressKey(int charCode, std::int64_t keyCode) = 0;
    virtual bool pressModifier(Modifier modifier, bool down) = 0;
    // Whether a key other than a modifier or lock key is held down now; false when that
    // cannot be told.
    virtual bool nonModifierKeyHeld() { return false; }
    // Ends the keyboard grab of this program's that a held hot key began, if any.
    virtual void releaseKeyboardGrab() { }
};

struct RemoteControlMBS
{
    static QString MacKeyboardName();
    static QString MacDisplayNameForKeyCode(std::int64_t keyCode);
    static QString MacTextForKeyCode(std::int64_t keyCode, int keyAction, int modifierState);
    static bool MacPressKey(int charCode, std::int64_t virtualKey);
    static bool MacPressShiftKey(bool down);
    static bool MacPressOptionKey(bool down);
    static bool MacPressControlKey(bool down);
    static bool MacPressCommandKey(bool down);
    // Waits, with events running, until no key but modifiers is held, for at most ms, then
    // ends any keyboard grab of this program's. A hot key held down keeps the keyboard grabbed
    // for this program until it is released, and the keys sent meanwhile would come back
    // here instead of reaching the front application. True when the keys were up in time.
    static bool WaitForKeysUp(std::int64_t ms);

    // Tests: the backend in place of the X server's (nullptr: the X server's again).
    static void setBackendForTesting(std::shared_ptr<KeyboardBackend> backend);
};

}  // namespace macos
