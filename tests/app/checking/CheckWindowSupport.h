// What the Check window's tests share: the problem words they show, the keys that paste
// corrected text back, and pictures compared pixel by pixel.
#pragma once

#include "checking/SpellingMod.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/Graphics.h"
#include "platform/macos/RemoteControlMBS.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace checkwindowtest {

// Keys sent to the front application: the text the clipboard held at each Command-V (what
// went back into the copied text's application), and what the user does once while the paste
// waits for that application.
class PasteKeys : public macos::KeyboardBackend
{
public:
    QString keyboardName() override { return QStringLiteral("test"); }
    QString textForKeyCode(std::int64_t, int) override { return {}; }
    bool pressKey(int charCode, std::int64_t) override
    {
        if (charCode == 118) {
            pasted << fw::Clipboard().Text();
            if (whilePasting)
                std::exchange(whilePasting, nullptr)();
        }
        return true;
    }
    bool pressModifier(Modifier, bool) override { return true; }
    QStringList pasted;
    std::function<void()> whilePasting;
};

inline SpellingMod::CheckItem misspelt(const QString &word, const QStringList &suggestions)
{
    SpellingMod::CheckItem item;
    item.word = word;
    item.isSpelling = true;
    item.alternativesSp = suggestions;
    return item;
}

inline SpellingMod::CheckItem homophone(const QString &word, const QStringList &group)
{
    SpellingMod::CheckItem item;
    item.word = word;
    item.isHomophone = true;
    item.alternativesHp = group;
    return item;
}

inline bool samePicture(const fw::Picture &a, const fw::Picture &b)
{
    if (a.isNull() || b.isNull() || a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!(a.pixelAt(x, y) == b.pixelAt(x, y)))
                return false;
    return true;
}

}  // namespace checkwindowtest
