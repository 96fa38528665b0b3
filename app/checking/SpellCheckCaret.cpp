// The check at the caret of Word or Pages and the homophone walk from it: not built yet.
#include "checking/SpellingModParts.h"

namespace SpellingMod {

void parts::launchAtCaret()
{
    GlobalMod::DebugPrint(
        QStringLiteral("SpellingMod.LaunchCheck: the check at the caret is not built yet"));
    StopCheck(false);
}

void FindNextHomophone(bool afterChange)
{
    sessionCalls.append(QStringLiteral("FindNextHomophone(")
        + (afterChange ? QStringLiteral("True") : QStringLiteral("False")) + u')');
}

}  // namespace SpellingMod
