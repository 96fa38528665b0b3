// The check at the caret of Word or Pages, and the homophone walk on from it through the
// document.
//
// The walk is one loop: every word it passes over is one turn, so a long run of correct words
// costs no stack. A compound-word error is shown as the pair, flagged as a homophone problem,
// wherever it is found (at the caret or on the walk), so that it is never walked past.
#include "analytics/GoogleAnalyticsMod.h"
#include "bridges/HandlerLibraries.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/PagesReadingCursorFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/SpellingDataFacet.h"
#include "checking/SpellingListsFacet.h"
#include "checking/SpellingModParts.h"
#include "core/App.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Guard.h"
#include "platform/framework/RegEx.h"
#include "platform/framework/Text.h"
#include "reading/ReadingFacet.h"
#include "reading/SegmentationFacet.h"
#include "reading/TextHelpersFacet.h"

namespace SpellingMod {

using LectavoMod::CurrentApplications;

namespace {

void trace(const QString &step)
{
    sessionCalls.append(step);
}

// Whether the text holds a letter of the languages the program checks; digits, dashes and
// letters of other scripts do not count.
bool hasLetter(const QString &text)
{
    static const fw::RegEx letters = [] {
        fw::RegEx re;
        re.setSearchPattern(QStringLiteral(
            "[a-zA-ZÀÈÌÒÙàèìòùÁÉÍÓÚÝáéíóúýÂÊÎÔÛâêîôûÃÑÕãñõÄËÏÖÜŸäëïöüÿçÇŒœßØøÅåÆæÞþÐð]"));
        return re;
    }();
    return letters.Search(text).has_value();
}

// A text taken from the document with the flags it gives the session.
struct Taken
{
    QString text;
    bool spaceAfter = false;
    bool capitalised = false;
};

Taken takenNow(const QString &text)
{
    return { text, checkHasSpaceAfter, checkCapitalisedWord };
}

void useFlags(const Taken &taken)
{
    checkHasSpaceAfter = taken.spaceAfter;
    checkCapitalisedWord = taken.capitalised;
}

// A Pages text counts as capitalised when its first character is its own capital form, so
// that an empty text and a first character without case count too.
bool pagesCapitalised(const QString &text)
{
    const QString first = text.left(1);
    return first == first.toUpper();
}

void runWordHandler(frmMain &m, const char *handler)
{
    bridges::callHandler(
        facets::wordBridge(m).lectavoWordScript.get(), QString::fromLatin1(handler), {});
}

// The word, and with compound words the pairs before and after it, at the caret.
struct AtCaret
{
    Taken word;
    Taken previous;
    Taken next;
};

// Whether the word and the pair Word gives as the word with the one before it show a caret
// inside the word: the pair then starts with the word instead of ending with it.
bool caretInsideWord(const QString &word, const QString &previousPair)
{
    const QStringList pair = previousPair.simplified().split(u' ');
    return pair.size() == 2 && fw::textEquals(pair.first(), word)
        && !fw::textEquals(pair.last(), word);
}

AtCaret takeFromWord(frmMain &m, bool compounds)
{
    AtCaret c;
    GlobalMod::DebugPrint(QStringLiteral("frmCheck opening. Checking in Word"));
    if (facets::reading(m).AtEndOfDoc(CurrentApplications::Word)) {
        // At the end the caret goes back onto the last word, over a final mark.
        runWordHandler(m, "movetoprevword");
        const QString moved = bridges::libraryProperty(
            facets::wordBridge(m).lectavoWordScript.get(), QStringLiteral("strtext"))
                                  .trimmed();
        if (!hasLetter(moved))
            runWordHandler(m, "movetoprevword");
    }
    c.word = takenNow(facets::reading(m).GetWord());
    if (compounds) {
        c.previous = takenNow(facets::reading(m).GetWordAndPrevWord());
        // With the caret inside a word, Word moves from that word's start, so the "previous"
        // pair is the word with the next one and the next pair begins a word on. The caret
        // goes to the word's start first: the pairs, the context and the change are then the
        // word's own.
        if (caretInsideWord(c.word.text, c.previous.text)) {
            runWordHandler(m, "movetoprevword");
            c.word = takenNow(facets::reading(m).GetWord());
            c.previous = takenNow(facets::reading(m).GetWordAndPrevWord());
        }
        c.next = takenNow(facets::reading(m).GetWordAndNextWord());
    }
    GlobalMod::DebugPrint(QStringLiteral("Now checking: ") + c.word.text);
    return c;
}

AtCaret takeFromPages(frmMain &m, bool compounds)
{
    AtCaret c;
    GlobalMod::DebugPrint(QStringLiteral("frmCheck opening. Checking in Pages"));
    QString word = facets::pagesReadingCursor(m).PagesGetWord(-1, true);
    GlobalMod::DebugPrint(QStringLiteral("s = \"") + word + u'"');
    if (word.isEmpty()
        && facets::pagesReadingCursor(m).pages_wordcount
            < facets::pagesReadingCursor(m).pages_currentwordindex) {
        --facets::pagesReadingCursor(m).pages_currentwordindex;
        word = facets::pagesReadingCursor(m).PagesGetWord(
            facets::pagesReadingCursor(m).pages_currentwordindex, true);
    }
    c.word = { word, false, pagesCapitalised(word) };
    if (compounds) {
        const std::int64_t index = facets::pagesReadingCursor(m).pages_currentwordindex;
        GlobalMod::DebugPrint(QStringLiteral("pages_currentwordindex = ") + QString::number(index));
        // Pages counts its words from 1: the first word has no word before it, and asking for
        // word 0 would give whatever text the library last held.
        if (index > 1) {
            c.previous.text
                = facets::pagesReadingCursor(m).PagesGetWord(index - 1, true) + u' ' + word;
            facets::pagesReadingCursor(m).pages_currentwordindex = index;
            c.previous.spaceAfter = true;
        } else {
            c.previous.text = word;
        }
        c.previous.capitalised = pagesCapitalised(c.previous.text);
        GlobalMod::DebugPrint(QStringLiteral("sPrev = ") + c.previous.text);
        c.next.text = word + u' '
            + facets::pagesReadingCursor(m).PagesGetWord(
                facets::pagesReadingCursor(m).pages_currentwordindex + 1, true);
        facets::pagesReadingCursor(m).pages_currentwordindex = index;
        c.next.capitalised = pagesCapitalised(c.next.text);
        GlobalMod::DebugPrint(QStringLiteral("sNext = ") + c.next.text);
    }
    GlobalMod::DebugPrint(QStringLiteral("Now checking: ") + word);
    return c;
}

void sendCheckSelected(const CheckItem &item)
{
    fw::Dictionary parameters;
    parameters.setValue(QStringLiteral("screen"), appStringFocusedWhenCheckOpened);
    parameters.setValue(QStringLiteral("homophone"), item.isHomophone);
    parameters.setValue(QStringLiteral("spelling_error"), item.isSpelling);
    GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("CheckSelected"),
        QStringLiteral("Feature"), QStringLiteral("Check"), parameters);
}

bool isSentenceMark(const QString &word)
{
    return word == u'.' || word == u'?' || word == u'!';
}

// The item in hand is about to be shown: it covers the word and the next one, or one word.
void setPairFlags(bool pairWithNext)
{
    wordAndNextIsCompWord = pairWithNext;
    wordAndPrevIsCompWord = false;
}

// The compound-word pair the walk tests: the word with the next word of the document. In
// Pages the next word comes from Pages itself and the cursor stays on the word.
QString pairWithNextWord(frmMain &m, const QString &word)
{
    if (currentAppFocused != CurrentApplications::Pages)
        return facets::reading(m).GetWordAndNextWord();
    const std::int64_t index = facets::pagesReadingCursor(m).pages_currentwordindex;
    const QString next = facets::pagesReadingCursor(m).PagesGetWord(index + 1, true);
    facets::pagesReadingCursor(m).pages_currentwordindex = index;
    // The last word makes no pair.
    const QString pair = next.isEmpty() ? QString() : word + u' ' + next;
    checkHasSpaceAfter = false;
    checkCapitalisedWord
        = facets::textHelpers(m).GetCaseTypeFromWord(word) != LectavoMod::CaseType::LowerCase;
    return pair;
}

void markPairWithNextWord(frmMain &m)
{
    if (currentAppFocused == CurrentApplications::Pages) {
        const std::int64_t index = facets::pagesReadingCursor(m).pages_currentwordindex;
        facets::pagesReadingCursor(m).PagesColourWord(index);
        facets::pagesReadingCursor(m).PagesColourWord(index + 1);
    } else {
        runWordHandler(m, "colourwordandnext");
    }
}

}  // namespace

void parts::launchAtCaret()
{
    frmMain &m = facets::mainWindow();
    const CurrentApplications app = currentAppFocused;
    const bool compounds = facets::spellingData(m).useCompoundWords;
    AtCaret c;
    if (app == CurrentApplications::Word)
        c = takeFromWord(m, compounds);
    else if (app == CurrentApplications::Pages)
        c = takeFromPages(m, compounds);

    CheckItem &item = currentItem();
    if (c.word.text.isEmpty()) {
        StopCheck(false);
        checkLoading = false;
        return;
    }
    if (!hasLetter(c.word.text)) {
        GlobalMod::DebugPrint(QStringLiteral("only punctuation - check next word: ") + c.word.text);
        if (facets::reading(m).AtEndOfDoc(app)) {
            StopCheck(false);
        } else {
            const QString next = facets::reading(m).MoveToNextWord(app, 0);
            item.word = next;
            LoadHomophoneInfo(next, false);
            LoadSpellingInfo(next, false);
            if (!checkingAWord) {
                // The checker could not tell: the session has ended there.
                checkLoading = false;
                return;
            }
            // The next word needs nothing: rather than wait for a window that never opens,
            // the homophone check walks on from it and the spelling check ends.
            if (!item.isSpelling && !item.isHomophone) {
                if (currentCheckMode == CheckModes::HomophonesAtCaret)
                    FindNextHomophone(false);
                else
                    StopCheck(false);
            }
        }
        checkLoading = false;
        return;
    }

    const QString word = facets::textHelpers(m).RemovePunctuation(c.word.text, true);
    item.word = word;
    const bool previousPair = compounds && facets::checkCommands(m).IsCompWord(c.previous.text);
    const bool nextPair
        = compounds && !previousPair && facets::checkCommands(m).IsCompWord(c.next.text);

    if (app == CurrentApplications::Word) {
        GlobalMod::DebugPrint(QStringLiteral("frmCheck opening. Colouring in Word"));
        if (previousPair) {
            useFlags(c.previous);
            runWordHandler(m, "colourwordandprev");
        } else if (nextPair) {
            useFlags(c.next);
            runWordHandler(m, "colourwordandnext");
        } else {
            useFlags(c.word);
            HighlightCurrentWord();
        }
    } else {
        GlobalMod::DebugPrint(QStringLiteral("frmCheck opening. Colouring in Pages"));
        const std::int64_t index = facets::pagesReadingCursor(m).pages_currentwordindex;
        if (previousPair) {
            useFlags(c.previous);
            facets::pagesReadingCursor(m).PagesColourWord(index - 1);
            facets::pagesReadingCursor(m).PagesColourWord(index);
        } else if (nextPair) {
            useFlags(c.next);
            facets::pagesReadingCursor(m).PagesColourWord(index);
            facets::pagesReadingCursor(m).PagesColourWord(index + 1);
        } else {
            useFlags(c.word);
            facets::pagesReadingCursor(m).PagesColourWord(index);
        }
    }

    QString pair;
    if (previousPair) {
        wordAndPrevIsCompWord = true;
        pair = c.previous.text;
    } else if (nextPair) {
        wordAndNextIsCompWord = true;
        pair = c.next.text;
    } else {
        wordAndPrevIsCompWord = false;
        wordAndNextIsCompWord = false;
        LoadHomophoneInfo(word, false);
    }
    const bool compoundError = !pair.isEmpty() && LoadCompWordInfo(pair);
    // A compound-word error is a homophone problem: it is shown, never walked past.
    if (compoundError)
        item.isHomophone = true;
    LoadSpellingInfo(word, false);
    if (!checkingAWord) {
        // The checker could not tell: the session has ended there.
        checkLoading = false;
        return;
    }
    LoadDictionaryInfo(word);
    if (currentCheckMode == CheckModes::SpellingAtCaret)
        sendCheckSelected(item);
    if (item.isSpelling || item.isHomophone) {
        // A misspelt word or a homophone opened the window as it was loaded; a compound-word
        // error that is spelt correctly is shown here, as the pair.
        if (compoundError && !item.isSpelling) {
            item.word = pair;
            LoadCheckUI();
        }
    } else if (currentCheckMode == CheckModes::SpellingAtCaret) {
        LoadCheckUI();
    } else if (!facets::reading(m).AtEndOfDoc(app)) {
        UnhighlightCurrentWord();
        FindNextHomophone(false);
    } else {
        // The word's mark does not stay behind in the document.
        UnhighlightCurrentWord();
        PopupMessage(App::strEndOfDocument(), App::strHomophoneCheckComplete(), false, true);
        checkLoading = false;
        StopCheck(false);
    }
    checkLoading = false;
}

void FindNextHomophone(bool afterChange)
{
    trace(QStringLiteral("FindNextHomophone(")
        + (afterChange ? QStringLiteral("True") : QStringLiteral("False")) + u')');
    fw::guard("SpellingMod.FindNextHomophone", [&] {
        frmMain &m = facets::mainWindow();
        const CurrentApplications app = currentAppFocused;
        const bool compounds = facets::spellingData(m).useCompoundWords;
        // The item left was the word with the next one: its second word is passed, once.
        if (compounds && wordAndNextIsCompWord && !afterChange)
            facets::reading(m).MoveToNextWord(app, 0);
        while (true) {
            const QString w = facets::reading(m).MoveToNextWord(app, 0);
            if (w.isEmpty()) {
                if (!facets::reading(m).AtEndOfDoc(app) && emptyStringCount < 5) {
                    ++emptyStringCount;
                    continue;
                }
                PopupMessage(
                    App::strEndOfDocument(), App::strHomophoneCheckComplete(), false, true);
                StopCheck(false);
                return;
            }
            emptyStringCount = 0;
            if (isSentenceMark(w))
                continue;
            currentCheckItem = std::make_shared<CheckItem>();
            CheckItem &item = *currentCheckItem;
            item.word = w;
            const std::optional<QStringList> list = GetSpellingSuggestionList(w);
            if (!list) {
                parts::endUnchecked("SpellingMod.FindNextHomophone");
                return;
            }
            if (list->isEmpty() || !fw::textEquals(list->last(), QStringLiteral("@correct@"))) {
                const QString how = list->isEmpty() ? QStringLiteral("no suggestions: ")
                                                    : QStringLiteral("some suggestions: ");
                GlobalMod::DebugPrint(
                    QStringLiteral("Word is incorrectly spelled with ") + how + w);
                item.isSpelling = true;
                item.alternativesSp = *list;
                setPairFlags(false);
                LoadSpellingInfo(w, true);
                return;
            }
            GlobalMod::DebugPrint(QStringLiteral("Word is correctly spelled: ") + w);
            item.isSpelling = false;
            item.alternativesSp.clear();
            if (compounds) {
                const QString pair = pairWithNextWord(m, w);
                if (facets::checkCommands(m).IsCompWord(pair)) {
                    GlobalMod::DebugPrint(QStringLiteral("1. Word is a compound word: ") + pair);
                    item.word = pair;
                    item.isHomophone = true;
                    setPairFlags(true);
                    markPairWithNextWord(m);
                    GetCompWordAlternatives(pair);
                    LoadCheckUI();
                    return;
                }
            }
            const QString number = compounds ? QStringLiteral("1. ") : QStringLiteral("2. ");
            if (facets::checkCommands(m).IsHomophone(w)) {
                GlobalMod::DebugPrint(number + QStringLiteral("Word is a homophone: ") + w);
                item.isHomophone = true;
                setPairFlags(false);
                LoadHomophoneInfo(w, true);
                return;
            }
            GlobalMod::DebugPrint(number
                + (compounds ? QStringLiteral("Word is not a compound word or homophone: ")
                             : QStringLiteral("Word is not a homophone: "))
                + w);
            item.isHomophone = false;
            item.alternativesHp.clear();
        }
    });
}

}  // namespace SpellingMod
