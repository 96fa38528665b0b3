// The translation of the X server's keys into the virtual key codes and modifier-flag words
// the input handlers compare.
#include "platform/macos/KeyCodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace macos::keys;

// X key codes: the evdev position plus 8.
constexpr unsigned int x(unsigned int evdev)
{
    return evdev + 8;
}

TEST(KeyCodes, XKeysMapToTheKeyCodesTheHandlersName)
{
    struct Case
    {
        unsigned int evdev;
        std::int64_t code;
    };
    for (const Case &c : { Case { 14, Backspace }, Case { 28, Return }, Case { 96, Enter },
             Case { 105, Left }, Case { 106, Right }, Case { 108, Down }, Case { 103, Up },
             Case { 57, Space }, Case { 30, 0 }, Case { 46, 8 }, Case { 52, 47 }, Case { 59, 122 },
             Case { 63, 96 }, Case { 65, 98 }, Case { 66, 100 } })
        EXPECT_EQ(fromX11KeyCode(x(c.evdev)), c.code) << c.evdev;
    EXPECT_EQ(fromX11KeyCode(3), NoKey);
    EXPECT_EQ(fromX11KeyCode(x(200)), NoKey);
    // And back, for synthesis.
    EXPECT_EQ(toX11KeyCode(Backspace), x(14));
    EXPECT_EQ(toX11KeyCode(47), x(52));
    EXPECT_EQ(toX11KeyCode(1000), 0u);
}

TEST(KeyCodes, KeyNamesGiveTheirKeyCodes)
{
    EXPECT_EQ(keyCodeForText("F1"), 122);
    EXPECT_EQ(keyCodeForText("f5"), 96);
    EXPECT_EQ(keyCodeForText("F7"), 98);
    EXPECT_EQ(keyCodeForText("F8"), 100);
    EXPECT_EQ(keyCodeForText("s"), 1);
    EXPECT_EQ(keyCodeForText("S"), 1);
    EXPECT_EQ(keyCodeForText("F13"), NoKey);
    EXPECT_EQ(keyCodeForText("Fx"), NoKey);
    EXPECT_EQ(keyCodeForText("ß"), NoKey);
}

TEST(KeyCodes, KeyCodesGiveTheNamesTheyAreFoundBy)
{
    for (const char *name : { "F1", "F7", "F8", "F12", "S", "A", "0", "Space", "Return" })
        EXPECT_EQ(
            nameForKeyCode(keyCodeForText(QString::fromLatin1(name))), QString::fromLatin1(name));
    EXPECT_TRUE(nameForKeyCode(Backspace).isEmpty());
    EXPECT_TRUE(nameForKeyCode(NoKey).isEmpty());
}

TEST(KeyCodes, HotKeysBecomeTheKeysQtShortcutsSee)
{
    struct Case
    {
        const char *key;
        int modifiers;
        const char *layoutText;  // what the key gives on the layout, "" for nothing
        const char *keys;  // Qt's portable notation, "" for none
    };
    const std::vector<Case> cases {
        { "F7", HotCommand, "", "Ctrl+F7" },
        { "F8", HotCommand, "", "Ctrl+F8" },
        { "s", HotCommand | HotOption, "", "Ctrl+Alt+S" },
        { "s", HotCommand | HotOption, "s", "Ctrl+Alt+S" },
        // A layout that puts another letter on the key: Qt's shortcuts follow the layout.
        { "s", HotCommand | HotOption, "o", "Ctrl+Alt+O" },
        // Function keys have no layout text that counts.
        { "F7", HotCommand, "x", "Ctrl+F7" },
        { "F1", 0, "", "F1" },
        { "s", HotShift | HotControl, "", "Meta+Shift+S" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(keySequenceFor(keyCodeForText(QString::fromLatin1(c.key)), c.modifiers,
                      QString::fromUtf8(c.layoutText)),
            QKeySequence::fromString(QString::fromLatin1(c.keys), QKeySequence::PortableText))
            << c.key << " " << c.modifiers << " " << c.layoutText;
    EXPECT_TRUE(keySequenceFor(Backspace, HotCommand).isEmpty());
    EXPECT_TRUE(keySequenceFor(NoKey, HotCommand).isEmpty());
}

TEST(KeyCodes, ModifierKeysMakeTheFlagWordsByKeyAndSide)
{
    struct Case
    {
        std::vector<unsigned int> down;  // evdev positions held
        std::int64_t flags;
    };
    const std::vector<Case> cases {
        { {}, 0x100 }, { { 29 }, 0x100108 },  // left Control: Command alone
        { { 97 }, 0x100110 },  // right Control
        { { 125 }, 0x40101 },  // left Super: Control alone
        { { 126 }, 0x42100 },  // right Super
        { { 42, 125 }, 0x60103 },  // Shift with it
        { { 56 }, 0x80120 },  // left Alt: Option
        { { 100 }, 0x80140 },  // AltGr
        { { 29, 97 }, 0x100118 },  // both Control keys
    };
    for (const Case &c : cases) {
        ModifierKeys keys;
        for (unsigned int evdev : c.down)
            EXPECT_TRUE(keys.update(x(evdev), true));
        EXPECT_EQ(keys.flags(), c.flags);
    }
    // A release takes the key's bits away; Caps Lock toggles; a letter is no modifier.
    ModifierKeys keys;
    keys.update(x(29), true);
    keys.update(x(29), false);
    EXPECT_EQ(keys.flags(), 0x100);
    keys.update(x(58), true);
    keys.update(x(58), false);
    keys.update(x(125), true);
    EXPECT_EQ(keys.flags(), 0x50101);
    EXPECT_FALSE(keys.update(x(30), true));
}

}  // namespace
