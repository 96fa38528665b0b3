// The key codes and modifier words the input handlers compare: the positional virtual key
// codes of the program's original keyboard model and its modifier-flag words, with the
// translation from the X server's key codes (evdev positions). On this desktop Control plays
// the part of Command (shortcuts, hot keys, "a modifier alone stops speech"), the Super key
// that of Control, Alt and AltGr that of Option.
#pragma once

#include <QKeySequence>
#include <QString>

#include <cstdint>

namespace macos::keys {

// Virtual key codes the handlers name.
inline constexpr std::int64_t Backspace = 51;
inline constexpr std::int64_t Return = 36;
inline constexpr std::int64_t Enter = 76;  // the numeric keypad's Enter
inline constexpr std::int64_t Left = 123;
inline constexpr std::int64_t Right = 124;
inline constexpr std::int64_t Down = 125;
inline constexpr std::int64_t Up = 126;
inline constexpr std::int64_t Space = 49;
inline constexpr std::int64_t NoKey = -1;

// Modifier-flag word bits: the device-independent flags and the per-key device bits.
inline constexpr std::int64_t FlagCapsLock = 0x10000;
inline constexpr std::int64_t FlagShift = 0x20000;
inline constexpr std::int64_t FlagControl = 0x40000;
inline constexpr std::int64_t FlagOption = 0x80000;
inline constexpr std::int64_t FlagCommand = 0x100000;
inline constexpr std::int64_t FlagFunction = 0x800000;
inline constexpr std::int64_t FlagNonCoalesced = 0x100;  // carried by every word
inline constexpr std::int64_t DeviceLeftControl = 0x1;
inline constexpr std::int64_t DeviceLeftShift = 0x2;
inline constexpr std::int64_t DeviceRightShift = 0x4;
inline constexpr std::int64_t DeviceLeftCommand = 0x8;
inline constexpr std::int64_t DeviceRightCommand = 0x10;
inline constexpr std::int64_t DeviceLeftOption = 0x20;
inline constexpr std::int64_t DeviceRightOption = 0x40;
inline constexpr std::int64_t DeviceRightControl = 0x2000;

// Classic event-modifier bits of the hot keys, and the key-translation states (>> 8).
inline constexpr int HotCommand = 256;
inline constexpr int HotShift = 512;
inline constexpr int HotOption = 2048;
inline constexpr int HotControl = 4096;
inline constexpr int StateShift = 2;
inline constexpr int StateOption = 8;
inline constexpr int StateControl = 16;

// The virtual key code of an X key code (evdev position + 8), or NoKey.
std::int64_t fromX11KeyCode(unsigned int x11KeyCode);
// The X key code of a virtual key code, or 0 when the key has none.
unsigned int toX11KeyCode(std::int64_t keyCode);
// The virtual key code of a key name: "F1" to "F12", a single letter or digit ("s"), "Space",
// "Return"; NoKey for any other name. Letter case is ignored.
std::int64_t keyCodeForText(const QString &name);
// The name keyCodeForText reads back as the key ("F7", "S", "Space"); empty for other keys.
QString nameForKeyCode(std::int64_t keyCode);
// The keys as Qt's shortcuts see a press of the key with classic hot-key modifiers: Command
// is Control, Option Alt, Control the Super key. text is what the key gives on the current
// layout (a letter key follows the layout, as Qt's shortcuts do); empty takes the key's name.
// Empty for a key that has neither.
QKeySequence keySequenceFor(std::int64_t keyCode, int hotModifiers, const QString &text = {});

// Which modifier keys are down, by side, plus the Caps Lock state; makes the flag word.
struct ModifierKeys
{
    bool leftShift = false, rightShift = false;
    bool leftControl = false, rightControl = false;  // the mac Control (the Super keys here)
    bool leftOption = false, rightOption = false;
    bool leftCommand = false, rightCommand = false;  // the mac Command (the Control keys here)
    bool capsLock = false;
    bool function = false;
    std::int64_t flags() const;
    // Updates the record for a modifier key going down or up; false when the X key is no
    // modifier (the record is then unchanged).
    bool update(unsigned int x11KeyCode, bool down);
};

}  // namespace macos::keys
