/*
 * Keeps the dictionary's state without drawing anything: Show counts an opening, sets the main
 * window's flag and passes its lookupWord to LookupDefinition, which records and prints it.
 */
#include "partner/frmNeridaDictionaryLeast.h"

#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"

namespace frmNeridaDictionary {

void Show()
{
    frmMain &w = frmMain::shared();
    ++openings;
    w.frmNeridaDictionaryShown = true;
    LookupDefinition(w.lookupWord);
}

void LookupDefinition(const QString &word)
{
    lookups.append(word);
    GlobalMod::DebugPrint(
        QStringLiteral("frmNeridaDictionary.LookupDefinition %1 (not built yet)").arg(word));
}

void Close()
{
    frmMain::shared().frmNeridaDictionaryShown = false;
}

}  // namespace frmNeridaDictionary
