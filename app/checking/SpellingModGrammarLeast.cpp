// The session's paste-back that the grammar check ends with, until the session builds it: it
// records the call in SpellingMod::sessionCalls and does nothing more.
#include "checking/SpellingMod.h"
#include "core/GlobalMod.h"

namespace SpellingMod {

void CompleteCheckAnywhere()
{
    sessionCalls.append(QStringLiteral("CompleteCheckAnywhere"));
    GlobalMod::DebugPrint(QStringLiteral("SpellingMod.CompleteCheckAnywhere (not built yet)"));
}

}  // namespace SpellingMod
