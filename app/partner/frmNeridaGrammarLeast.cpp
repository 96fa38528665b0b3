/*
 * Replaces two windows with bookkeeping. ShowModal raises the close flag, appends a snapshot of
 * results and copied text to openings, then runs whileShown, which may lower the flag before
 * control returns. HideFromUser counts its calls.
 */
#include "partner/frmNeridaGrammarLeast.h"

#include "checking/SpellingMod.h"
#include "core/GlobalMod.h"
#include "partner/NeridaMod.h"

namespace frmNeridaGrammar {

void ShowModal()
{
    // On opening the window is open and has not come to its end.
    SpellingMod::frmNeridaGrammarCloseButtonPressed = true;
    const auto &results = NeridaMod::state().neridaGrammarCheckDictionaries;
    // A missing result list is stored as an empty one, so the log shows 0.
    openings.push_back({ results.value_or(std::vector<fw::Dictionary> {}),
        SpellingMod::grammarCheckClipboard, SpellingMod::checkAnywhereText });
    GlobalMod::DebugPrint(QStringLiteral("frmNeridaGrammar shown with %1 results (not built yet)")
                              .arg(openings.back().results.size()));
    if (whileShown)
        whileShown();
}

}  // namespace frmNeridaGrammar

namespace frmNeridaSpellPrediction {

void HideFromUser()
{
    ++hideFromUserCalls;
    GlobalMod::DebugPrint(QStringLiteral("frmNeridaSpellPrediction.HideFromUser (not built yet)"));
}

}  // namespace frmNeridaSpellPrediction
