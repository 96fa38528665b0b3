// What the word lookups' files share and nothing else uses: the failure number of an answer the
// checker could not give, the step that runs one statement on the spelling database, and the
// current check item. Main thread only.
#pragma once

#include "checking/SpellingMod.h"
#include "core/GlobalMod.h"
#include "platform/framework/Error.h"
#include "platform/framework/SQLiteDatabase.h"

namespace SpellingMod::parts {

// A spelling verdict that the checker could not give (no system number of its own).
inline constexpr int uncheckedNumber = 1011;

// Runs fn, one use of the spelling database; a database failure is logged as
// "<tag> DB Error (1): <message>" and the routine goes on. Other failures pass on.
template <typename F> void databaseStep(const char *tag, F &&fn)
{
    try {
        fn();
    } catch (const fw::DatabaseException &e) {
        GlobalMod::DebugPrint(QLatin1String(tag) + QStringLiteral(" DB Error (1): ") + e.message());
    } catch (const fw::DatabaseIOError &e) {
        GlobalMod::DebugPrint(QLatin1String(tag) + QStringLiteral(" DB Error (1): ") + e.message());
    }
}

// The checker could not tell whether a word is right (no dictionary for the profile's
// language, a failing one): logged as routine's failure, the user is told, and the session
// ends; corrections already made to copied text still go back.
void endUnchecked(const char *routine);

// ---- The session's document paths (Word and Pages), one file each ----

// The session works in a Word or Pages document rather than on copied text.
inline bool inDocument()
{
    return currentAppFocused == LectavoMod::CurrentApplications::Word
        || currentAppFocused == LectavoMod::CurrentApplications::Pages;
}
// The main window's grammar option is offered and ticked: the grammar check follows the spell
// check.
bool grammarOption();
// The change list's pair for word, if any (letter case ignored).
const ChangePair *changePairFor(const QString &word);

// The caret modes of the launch, once the session state is set (SpellCheckCaret.cpp).
void launchAtCaret();
// The start of a whole-document check, one step of it, and a change of the checked word in
// the document (SpellCheckDocument.cpp).
void checkAllDocument();
void loadDocumentError(std::int64_t number);
void changeInDocument(const QString &word, const QString &newWord, CheckItemTypes type);
// The text around the checked word in the document (SpellCheckContext.cpp).
QString documentPreContext(const QString &word);
QString documentPostContext(const QString &word);

// The session's check item; raises NilObjectError before the first check has made one.
inline CheckItem &currentItem()
{
    if (!currentCheckItem)
        throw fw::NilObjectError(QStringLiteral("There is no current check item"));
    return *currentCheckItem;
}

}  // namespace SpellingMod::parts
