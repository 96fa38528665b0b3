// The check of a whole Word or Pages document and the change of a word in it: not built yet.
#include "checking/SpellingModParts.h"

namespace SpellingMod {

void parts::checkAllDocument()
{
    GlobalMod::DebugPrint(
        QStringLiteral("SpellingMod.CheckAll: a whole document is not built yet"));
    StopCheck(false);
}

void parts::loadDocumentError(std::int64_t)
{
    StopCheck(false);
}

void parts::changeInDocument(const QString &, const QString &, CheckItemTypes) { }

std::int64_t GetDocumentSpellCheckErrorCount()
{
    return 0;
}

}  // namespace SpellingMod
