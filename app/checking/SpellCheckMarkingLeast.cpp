// The marking of the checked word in Word and Pages and the walk on from the caret, until they
// are built: each records that it was asked in SpellingMod::sessionCalls and does nothing more.
// Copied text is never marked, so a check of copied text does not reach them.
#include "checking/SpellingMod.h"
#include "core/GlobalMod.h"

namespace {

void asked(const QString &call)
{
    SpellingMod::sessionCalls.append(call);
    GlobalMod::DebugPrint(
        QStringLiteral("SpellingMod.") + call + QStringLiteral(" (not built yet)"));
}

}  // namespace

namespace SpellingMod {

void HighlightCurrentWord()
{
    asked(QStringLiteral("HighlightCurrentWord"));
}

void UnhighlightCurrentWord()
{
    asked(QStringLiteral("UnhighlightCurrentWord"));
}

void FindNextHomophone(bool afterChange)
{
    asked(QStringLiteral("FindNextHomophone(")
        + (afterChange ? QStringLiteral("True") : QStringLiteral("False")) + u')');
}

}  // namespace SpellingMod
