// The marking of the checked word in Word and Pages: not built yet.
#include "checking/SpellingModParts.h"

namespace SpellingMod {

void HighlightCurrentWord()
{
    sessionCalls.append(QStringLiteral("HighlightCurrentWord"));
}

void UnhighlightCurrentWord()
{
    sessionCalls.append(QStringLiteral("UnhighlightCurrentWord"));
}

fw::Color GetSpellingFontColour()
{
    return fw::Color::RGB(0, 0, 255);
}

fw::Color GetSpellingHighlightColour()
{
    return fw::Color::RGB(255, 255, 255);
}

}  // namespace SpellingMod
