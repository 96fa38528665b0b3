// The grammar check after the spell check, until it is built: it records that it was asked in
// SpellingMod::sessionCalls and does nothing more.
#include "checking/SpellingMod.h"
#include "core/GlobalMod.h"

namespace SpellingMod {

void GrammarCheckWholeDocument()
{
    sessionCalls.append(QStringLiteral("GrammarCheckWholeDocument"));
    GlobalMod::DebugPrint(QStringLiteral("SpellingMod.GrammarCheckWholeDocument (not built yet)"));
}

}  // namespace SpellingMod
