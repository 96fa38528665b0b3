// Key positions: the X server numbers keys by their evdev position plus 8; the virtual key
// codes number the same positions on the program's original keyboard.
#include "platform/macos/KeyCodes.h"

#include <array>
#include <utility>

namespace macos::keys {

namespace {
// evdev position → virtual key code.
constexpr std::array<std::pair<unsigned int, std::int64_t>, 79> kTable { {
    { 1, 53 },
    { 2, 18 },
    { 3, 19 },
    { 4, 20 },
    { 5, 21 },
    { 6, 23 },
    { 7, 22 },
    { 8, 26 },
    { 9, 28 },
    { 10, 25 },
    { 11, 29 },
    { 12, 27 },
    { 13, 24 },
    { 14, 51 },
    { 15, 48 },
    { 16, 12 },
    { 17, 13 },
    { 18, 14 },
    { 19, 15 },
    { 20, 17 },
    { 21, 16 },
    { 22, 32 },
    { 23, 34 },
    { 24, 31 },
    { 25, 35 },
    { 26, 33 },
    { 27, 30 },
    { 28, 36 },
    { 29, 55 },
    { 30, 0 },
    { 31, 1 },
    { 32, 2 },
    { 33, 3 },
    { 34, 5 },
    { 35, 4 },
    { 36, 38 },
    { 37, 40 },
    { 38, 37 },
    { 39, 41 },
    { 40, 39 },
    { 41, 50 },
    { 42, 56 },
    { 43, 42 },
    { 44, 6 },
    { 45, 7 },
    { 46, 8 },
    { 47, 9 },
    { 48, 11 },
    { 49, 45 },
    { 50, 46 },
    { 51, 43 },
    { 52, 47 },
    { 53, 44 },
    { 54, 60 },
    { 56, 58 },
    { 57, 49 },
    { 58, 57 },
    { 59, 122 },
    { 60, 120 },
    { 61, 99 },
    { 62, 118 },
    { 63, 96 },
    { 64, 97 },
    { 65, 98 },
    { 66, 100 },
    { 67, 101 },
    { 68, 109 },
    { 86, 10 },
    { 87, 103 },
    { 88, 111 },
    { 96, 76 },
    { 97, 54 },
    { 100, 61 },
    { 103, 126 },
    { 105, 123 },
    { 106, 124 },
    { 108, 125 },
    { 125, 59 },
    { 126, 62 },
} };
// An X key code of 38 is evdev position 30, which the table turns into virtual code 0, the A key;
// so 0 is a real key here and cannot mean "none".
constexpr unsigned int kEvdevOffset = 8;
}  // namespace

std::int64_t fromX11KeyCode(unsigned int x11KeyCode)
{
    // The subtraction below is unsigned, so a code under 8 would wrap round to a huge position; it
    // is turned away first.
    if (x11KeyCode < kEvdevOffset)
        return NoKey;
    for (const auto &[evdev, code] : kTable)
        if (evdev == x11KeyCode - kEvdevOffset)
            return code;
    return NoKey;
}

// Searches the same table from the other side, which gives one answer because no virtual code
// appears in it twice. The smallest position is 1, so a found key gives at least 9 and 0 is free
// to mean "no key"; NoKey itself matches no row and also gives 0.
unsigned int toX11KeyCode(std::int64_t keyCode)
{
    for (const auto &[evdev, code] : kTable)
        if (code == keyCode)
            return evdev + kEvdevOffset;
    return 0;
}

namespace {
// The place in the array is the function key's number less one. The codes follow no order, so they
// must be listed and cannot be computed.
constexpr std::array<std::int64_t, 12> kFunctionKeys { 122, 120, 99, 118, 96, 97, 98, 100, 101, 109,
    103, 111 };
// The key that gives the letter or digit on the US keyboard.
constexpr std::array<std::pair<char, std::int64_t>, 36> kUsKeys { {
    { 'A', 0 },
    { 'S', 1 },
    { 'D', 2 },
    { 'F', 3 },
    { 'H', 4 },
    { 'G', 5 },
    { 'Z', 6 },
    { 'X', 7 },
    { 'C', 8 },
    { 'V', 9 },
    { 'B', 11 },
    { 'Q', 12 },
    { 'W', 13 },
    { 'E', 14 },
    { 'R', 15 },
    { 'Y', 16 },
    { 'T', 17 },
    { '1', 18 },
    { '2', 19 },
    { '3', 20 },
    { '4', 21 },
    { '6', 22 },
    { '5', 23 },
    { '9', 25 },
    { '7', 26 },
    { '8', 28 },
    { '0', 29 },
    { 'O', 31 },
    { 'U', 32 },
    { 'I', 34 },
    { 'P', 35 },
    { 'L', 37 },
    { 'J', 38 },
    { 'K', 40 },
    { 'N', 45 },
    { 'M', 46 },
} };
}  // namespace

std::int64_t keyCodeForText(const QString &name)
{
    const QString n = name.trimmed().toUpper();
    // The length test lets a lone "F" through to the letter table. Anything longer that starts
    // with F is decided here: "f7" reads index 6 and gives 98, while "F13" or "Foo" gives NoKey.
    if (n.size() >= 2 && n.startsWith(QLatin1Char('F'))) {
        bool ok = false;
        const int number = n.mid(1).toInt(&ok);
        if (ok && number >= 1 && number <= 12)
            return kFunctionKeys[std::size_t(number - 1)];
        return NoKey;
    }
    if (n == QLatin1String("SPACE"))
        return Space;
    if (n == QLatin1String("RETURN"))
        return Return;
    if (n.size() == 1) {
        for (const auto &[letter, code] : kUsKeys)
            if (n.at(0) == QLatin1Char(letter))
                return code;
    }
    return NoKey;
}

// The names must stay readable both by keyCodeForText, which ignores case, and by Qt's portable
// key names, since keySequenceFor parses them.
QString nameForKeyCode(std::int64_t keyCode)
{
    for (std::size_t i = 0; i < kFunctionKeys.size(); ++i)
        if (kFunctionKeys[i] == keyCode)
            return QStringLiteral("F%1").arg(i + 1);
    if (keyCode == Space)
        return QStringLiteral("Space");
    if (keyCode == Return)
        return QStringLiteral("Return");
    for (const auto &[letter, code] : kUsKeys)
        if (code == keyCode)
            return QString(QLatin1Char(letter));
    return {};
}

QKeySequence keySequenceFor(std::int64_t keyCode, int hotModifiers, const QString &text)
{
    const QString name = nameForKeyCode(keyCode);
    int key = 0;
    // The length tells "F7" from the letter F, which must still follow the layout.
    const bool functionKey = name.size() >= 2 && name.startsWith(QLatin1Char('F'));
    // The layout's character wins over the US name: code 12 is named Q, but with the text "a" the
    // sequence holds A. A space or control character is not above 0x20, so Space and Return fall
    // through to their names.
    if (!functionKey && text.size() == 1 && text.at(0).unicode() > 0x20) {
        key = int(text.at(0).toUpper().unicode());
    } else if (!name.isEmpty()) {
        const QKeySequence named = QKeySequence::fromString(name, QKeySequence::PortableText);
        if (named.count() == 1)
            key = named[0].key();
    }
    // Without a key the result is empty even when modifiers were given, so modifiers alone never
    // make a shortcut.
    if (key == 0)
        return {};
    // Code 98 with modifiers 256 becomes Ctrl+F7 in Qt's terms.
    Qt::KeyboardModifiers mods;
    if (hotModifiers & HotCommand)
        mods |= Qt::ControlModifier;
    if (hotModifiers & HotShift)
        mods |= Qt::ShiftModifier;
    if (hotModifiers & HotOption)
        mods |= Qt::AltModifier;
    if (hotModifiers & HotControl)
        mods |= Qt::MetaModifier;
    return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}

// The sideless flag stays set until both keys of a pair are up, while the device bits tell the
// sides apart. Left Shift alone gives 0x100 + 0x20000 + 0x2 = 0x20102.
std::int64_t ModifierKeys::flags() const
{
    std::int64_t f = FlagNonCoalesced;
    if (leftShift || rightShift)
        f |= FlagShift;
    if (leftShift)
        f |= DeviceLeftShift;
    if (rightShift)
        f |= DeviceRightShift;
    if (leftControl || rightControl)
        f |= FlagControl;
    if (leftControl)
        f |= DeviceLeftControl;
    if (rightControl)
        f |= DeviceRightControl;
    if (leftOption || rightOption)
        f |= FlagOption;
    if (leftOption)
        f |= DeviceLeftOption;
    if (rightOption)
        f |= DeviceRightOption;
    if (leftCommand || rightCommand)
        f |= FlagCommand;
    if (leftCommand)
        f |= DeviceLeftCommand;
    if (rightCommand)
        f |= DeviceRightCommand;
    if (capsLock)
        f |= FlagCapsLock;
    if (function)
        f |= FlagFunction;
    return f;
}

bool ModifierKeys::update(unsigned int x11KeyCode, bool down)
{
    // Codes below the offset become 0, which no case takes, rather than wrapping round.
    switch (x11KeyCode < kEvdevOffset ? 0 : x11KeyCode - kEvdevOffset) {
    case 42:
        leftShift = down;
        return true;
    case 54:
        rightShift = down;
        return true;
    // The physical Control key is recorded as Command, and the Super keys below as Control, in
    // agreement with the virtual codes kTable gives them.
    case 29:
        leftCommand = down;
        return true;
    case 97:
        rightCommand = down;
        return true;
    case 125:
        leftControl = down;
        return true;
    case 126:
        rightControl = down;
        return true;
    case 56:
        leftOption = down;
        return true;
    case 100:
        rightOption = down;
        return true;
    case 58:
        // This field holds the lock's state, not whether the key is held: each press flips it, and
        // a release changes nothing but still counts as a modifier event.
        if (down)
            capsLock = !capsLock;
        return true;
    default:
        return false;
    }
}

}  // namespace macos::keys
