// The spelling report window is built on its own; until it is, the button only logs.
#include "checking/SpellingListsFacet.h"
#include "core/GlobalMod.h"

void SpellingListsFacet::showSpellingReportWindow()
{
    GlobalMod::DebugPrint(QStringLiteral("frmSpellingReport is not built yet"));
}
