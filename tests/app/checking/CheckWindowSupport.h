// What the Check window's tests share: the problem words they show, and pictures compared
// pixel by pixel.
#pragma once

#include "checking/SpellingMod.h"
#include "platform/framework/Graphics.h"

#include <QString>
#include <QStringList>

namespace checkwindowtest {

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
