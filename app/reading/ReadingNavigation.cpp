// Single words at the Word insertion point, and the next word of Word or of the Pages reading
// cursor, for the end-of-piece check, the spell check and the word lookups.
#include "bridges/HandlerLibraries.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/PagesReadingCursorFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "checking/SpellingMod.h"
#include "core/GlobalMod.h"
#include "platform/framework/Guard.h"
#include "platform/framework/RegEx.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/TextHelpersFacet.h"
#include "reading/WordPatternsFacet.h"

namespace {

using Apps = LectavoMod::CurrentApplications;

// The handler's own answer is dropped: the word comes back through the script's strtext property,
// so the call has to come before the property is read. The text is returned untrimmed, because the
// callers still need its trailing space.
QString askWord(frmMain &w, const char *handler)
{
    bridges::callHandler(
        facets::wordBridge(w).lectavoWordScript.get(), QString::fromLatin1(handler), {});
    return bridges::libraryProperty(
        facets::wordBridge(w).lectavoWordScript.get(), QStringLiteral("strtext"));
}

QString boolWord(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// The flags of the check session, from the raw answer.
void setCheckFlags(frmMain &w, const QString &s)
{
    // Read before any trimming: "word " sets the flag, "word" clears it. A caller that trimmed
    // first would lose the space after the word.
    SpellingMod::checkHasSpaceAfter = s.endsWith(QLatin1Char(' '));
    // Whatever is not wholly lower case counts as capitalised here, not just a leading capital.
    SpellingMod::checkCapitalisedWord
        = facets::textHelpers(w).GetCaseTypeFromWord(s) != LectavoMod::CaseType::LowerCase;
}

}  // namespace

// While a document is being read aloud only the trimmed word is returned. The check flags are then
// left as they were, so a lookup during reading does not disturb them.
QString ReadingFacet::GetWord()
{
    frmMain &w = self();
    return fw::guard("frmMain.GetWord", [&]() -> QString {
        QString s = askWord(w, "getword");
        if (links.speaking.currentVoiceStatus != LectavoMod::VoiceStatus::ReadingDocument) {
            // Cleaned before the flags are set, so here they describe the cleaned word. The
            // two-word methods below pass the raw answer instead.
            s = links.textHelpers.RemoveWordStyledText(s);
            setCheckFlags(w, s);
            GlobalMod::DebugPrint(QStringLiteral("GetWord = ") + s);
            GlobalMod::DebugPrint(QStringLiteral("checkCapitalisedWord = ")
                + boolWord(SpellingMod::checkCapitalisedWord));
        }
        return s.trimmed();
    });
}

QString ReadingFacet::GetWordAndNextWord()
{
    frmMain &w = self();
    return fw::guard("frmMain.GetWordAndNextWord", [&]() -> QString {
        const QString s = askWord(w, "getwordandnextword");
        // The flags describe the whole two-word answer, so the space looked for is the one at its
        // very end.
        setCheckFlags(w, s);
        GlobalMod::DebugPrint(QStringLiteral("frmMain.GetWordAndNextWord = ") + s);
        GlobalMod::DebugPrint(QStringLiteral("checkCapitalisedWord = ")
            + boolWord(SpellingMod::checkCapitalisedWord));
        return s.trimmed();
    });
}

QString ReadingFacet::GetWordAndPrevWord()
{
    frmMain &w = self();
    return fw::guard("frmMain.GetWordAndPrevWord", [&]() -> QString {
        const QString s = askWord(w, "getwordandprevword");
        setCheckFlags(w, s);
        GlobalMod::DebugPrint(QStringLiteral("frmMain.GetWordAndPrevWord = ") + s);
        GlobalMod::DebugPrint(QStringLiteral("checkCapitalisedWord = ")
            + boolWord(SpellingMod::checkCapitalisedWord));
        return s.trimmed();
    });
}

// The limit counts for Pages alone. An empty result can mean skipped punctuation, the end of the
// range, or an application other than these two.
QString ReadingFacet::MoveToNextWord(LectavoMod::CurrentApplications app, std::int64_t limit)
{
    frmMain &w = self();
    return fw::guard("frmMain.MoveToNextWord", [&]() -> QString {
        QString result;
        if (app == Apps::Word) {
            const QString s = askWord(w, "movetonextword");
            // "a " has two characters and comes back as "a" with the space flag set. A single
            // character goes through the punctuation test below.
            if (s.size() > 1) {
                SpellingMod::checkHasSpaceAfter = s.endsWith(QLatin1Char(' '));
                result = s.trimmed();
            } else {
                const QString t = s.trimmed();
                // A hyphen or a quotation mark is returned as a word before the punctuation search
                // can drop it.
                if (t == QLatin1String("-")
                    || links.textHelpers.RemoveWordStyledText(t) == QLatin1String("\""))
                    result = t;
                else if (links.wordPatterns.regExPunctuationIncApos
                    && links.wordPatterns.regExPunctuationIncApos->Search(t))
                    result = QString();
                else
                    result = t;
            }
        } else if (app == Apps::Pages) {
            SpellingMod::checkHasSpaceAfter = false;
            // A limit of 0 or less means the whole document: with 120 words, limit 0 gives 120 and
            // limit 40 gives 40.
            const std::int64_t last = limit > 0 ? limit : links.pagesReadingCursor.pages_wordcount;
            // The index moves only when there is a next word. At 120 of 120 the test 121 <= 120
            // fails, the index stays and the result is empty, which AtEndOfDoc relies on when it
            // compares the two numbers.
            if (links.pagesReadingCursor.pages_currentwordindex + 1 <= last) {
                ++links.pagesReadingCursor.pages_currentwordindex;
                result = links.pagesReadingCursor.PagesGetWord(
                    links.pagesReadingCursor.pages_currentwordindex, true);
            }
        }
        GlobalMod::DebugPrint(QStringLiteral("frmMain.MoveToNextWord: ") + result);
        return result;
    });
}
