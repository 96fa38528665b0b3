// The spell-check session's operations that the word lookups hand over to, until the session is
// built (it replaces this file whole): each logs that it was asked and records the call in
// SpellingMod::sessionCalls; none does anything more. The one-line input window likewise.
#include "checking/SpellingMod.h"
#include "checking/frmInputLeast.h"
#include "core/GlobalMod.h"

namespace {

QString yesNo(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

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

void LoadCheckUI()
{
    asked(QStringLiteral("LoadCheckUI"));
}

void StopCheck(bool fullEnd)
{
    asked(QStringLiteral("StopCheck(") + yesNo(fullEnd) + u')');
}

void FindNextSpellingError()
{
    asked(QStringLiteral("FindNextSpellingError"));
}

void MoveToNextError(bool advance)
{
    asked(QStringLiteral("MoveToNextError(") + yesNo(advance) + u')');
}

void PopupMessage(const QString &message, const QString &explanation, bool withGrammarButton,
    bool overCheckWindow)
{
    asked(QStringLiteral("PopupMessage(") + message + QStringLiteral(", ") + explanation
        + QStringLiteral(", ") + yesNo(withGrammarButton) + QStringLiteral(", ")
        + yesNo(overCheckWindow) + u')');
}

}  // namespace SpellingMod

namespace frmInput {

void ShowModal(const Opening &opening)
{
    openings.push_back(opening);
    GlobalMod::DebugPrint(
        QStringLiteral("frmInput opened in mode %1 (not built yet)").arg(opening.inputType));
}

}  // namespace frmInput
