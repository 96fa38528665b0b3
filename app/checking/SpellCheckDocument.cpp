// The check of every spelling error of a Word or Pages document, and the change of the checked
// word in the document.
//
// Word numbers its errors from 1 and counts them itself; for Pages the program checks the body
// text and keeps the errors in appleSpellCheckingErrors (numbered from 0). Every step counts
// afresh, so a change shifts the numbers and the walk loads the same number again after one.
// The walk is a loop: an error the ignore list or the change list takes is passed or changed
// on the way, never by calling back into the walk, so a long run of them costs no stack. A
// change-list pair is applied at most once at a number; an error it did not clear is passed.
#include "bridges/HandlerLibraries.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/PagesReadingCursorFacet.h"
#include "checking/SpellingDataFacet.h"
#include "checking/SpellingListsFacet.h"
#include "checking/SpellingModParts.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/GlobalModScripts.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"
#include "platform/macos/AppleScript.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "reading/ReadingFacet.h"
#include "reading/SegmentationFacet.h"
#include "reading/TextHelpersFacet.h"

#include <optional>

namespace SpellingMod {

using LectavoMod::CurrentApplications;

namespace {

// The last count failed: Word did not answer, or Pages' text could not be read or checked.
// The walk then ends with an error, never with "No mistakes found!".
bool countFailed = false;

const QString wordTell = QStringLiteral("tell application \"Microsoft Word\"");

bool inWord()
{
    return currentAppFocused == CurrentApplications::Word;
}

// The step's script: error K's text, with the selection put on it so that what is read at the
// selection afterwards (the word's flags, its context, the marking) is the error's.
QStringList selectErrorScript(std::int64_t k)
{
    return { wordTell,
        QStringLiteral("    set mistakeRange to spelling error ") + QString::number(k)
            + QStringLiteral(" of text object of active document"),
        QStringLiteral("    set strtext to (content of mistakeRange as text)"),
        QStringLiteral("    select mistakeRange"), QStringLiteral("    return"),
        QStringLiteral("end tell") };
}

QStringList wrapWord(const QStringList &body)
{
    return QStringList { QStringLiteral("try"), QStringLiteral("  ") + wordTell } + body
        + QStringList { QStringLiteral("  end tell"), QStringLiteral("end try") };
}

// Word's change of the checked word into newWord. Only the text is replaced: the word keeps
// the user's own colour and highlight.
QStringList wordChangeScript(const QString &word, QString newWord)
{
    const frmMain &m = facets::mainWindow();
    const bool previousPair = facets::spellingData(m).useCompoundWords && wordAndPrevIsCompWord;
    const bool nextPair = facets::spellingData(m).useCompoundWords && wordAndNextIsCompWord;
    const bool hyphenated = word.contains(u'-');
    const bool checkAll = currentCheckMode == CheckModes::SpellingAll;
    // Error K's range holds the word alone, without the blank after it.
    if (checkHasSpaceAfter && (previousPair || nextPair || hyphenated || !checkAll))
        newWord += u' ';
    const QString literal = macos::scriptTextLiteral(newWord);
    const auto line = [](const QString &text) -> QString {
        return QStringLiteral("    ") + text;
    };
    if (previousPair)
        return wrapWord({ line(QStringLiteral("set myRange to text object of selection")),
            line(QStringLiteral(
                "set myRange to move start of range myRange by a word item count -1")),
            line(QStringLiteral("set myRange to move end of range myRange by a word item count 1")),
            line(QStringLiteral("set words 1 thru 2 of myRange to ") + literal),
            line(QStringLiteral(
                "set myRange to move start of range myRange by a word item count 1")),
            line(QStringLiteral("set myRange to change start of range myRange")) });
    if (nextPair)
        return wrapWord({ line(QStringLiteral("set myRange to text object of selection")),
            line(QStringLiteral("set myRange to move end of range myRange by a word item count 2")),
            line(QStringLiteral("set words 1 thru 2 of myRange to ") + literal),
            line(QStringLiteral("set myRange to change start of range myRange")) });
    if (hyphenated) {
        const QString n = QString::number(2 * word.count(u'-') + 1);
        return wrapWord({ line(QStringLiteral("set myRange to text object of selection")),
            line(QStringLiteral("set myRange to move end of range myRange by a word item count ")
                + n),
            line(QStringLiteral("set words 1 thru ") + n + QStringLiteral(" of myRange to ")
                + literal),
            line(QStringLiteral("set myRange to change start of range myRange")) });
    }
    if (checkAll)
        return wrapWord({ line(QStringLiteral("set mistakeRange to spelling error ")
                              + QString::number(checkAllIndex)
                              + QStringLiteral(" of text object of active document")),
            line(QStringLiteral("set content of mistakeRange to ") + literal) });
    return wrapWord({ line(QStringLiteral("set myRange to text object of selection")),
        line(QStringLiteral("set word 1 of myRange to ") + literal) });
}

QString pagesSetWord(std::int64_t i, const QString &literal)
{
    return QStringLiteral("      set word ") + QString::number(i)
        + QStringLiteral(" of body text of front document to ") + literal;
}

// Pages' change of word pages_currentwordindex (and its compound neighbour) into newWord.
QStringList pagesChangeScript(const QString &newWord)
{
    const frmMain &m = facets::mainWindow();
    const std::int64_t i = facets::pagesReadingCursor(m).pages_currentwordindex;
    const QString literal = macos::scriptTextLiteral(newWord);
    const QString empty = macos::scriptTextLiteral(QString());
    QStringList body;
    if (facets::spellingData(m).useCompoundWords && wordAndPrevIsCompWord)
        body << pagesSetWord(i, literal) << pagesSetWord(i - 1, empty);
    else if (facets::spellingData(m).useCompoundWords && wordAndNextIsCompWord)
        body << pagesSetWord(i + 1, empty) << pagesSetWord(i, literal);
    else
        body << pagesSetWord(i, literal);
    return QStringList { QStringLiteral("try"), QStringLiteral("  tell application \"Pages\"") }
    + body + QStringList { QStringLiteral("  end tell"), QStringLiteral("end try") };
}

// The session's copy of the Pages words after a homophone change of word I.
void updatePagesWordCopy(const QString &newWord)
{
    frmMain &m = facets::mainWindow();
    auto &words = facets::pagesReadingCursor(m).pages_alltext;
    const std::int64_t i = facets::pagesReadingCursor(m).pages_currentwordindex;
    const auto at = [&](std::int64_t index) {
        if (index < 0 || index >= std::int64_t(words.size()))
            throw fw::OutOfBoundsError(
                QStringLiteral("no word %1 in the copy of the Pages words").arg(index + 1));
        return words.begin() + std::ptrdiff_t(index);
    };
    *at(i - 1) = newWord;
    if (facets::spellingData(m).useCompoundWords && wordAndPrevIsCompWord) {
        words.erase(at(i - 2));
        --facets::pagesReadingCursor(m).pages_currentwordindex;
        --facets::pagesReadingCursor(m).pages_wordcount;
    } else if (facets::spellingData(m).useCompoundWords && wordAndNextIsCompWord) {
        words.erase(at(i));
        --facets::pagesReadingCursor(m).pages_wordcount;
    }
}

// Changes the checked word in the document, its marking taken off first; a spelling
// correction goes into the report once the script ran. Whether it ran.
bool changeDocumentWord(const QString &word, const QString &newWord, CheckItemTypes type)
{
    UnhighlightCurrentWord();
    bool ran = false;
    if (inWord()) {
        QStringList lines = wordChangeScript(word, newWord);
        GlobalMod::RunApplescript(lines, ran);
    } else {
        QStringList lines = pagesChangeScript(newWord);
        GlobalMod::RunApplescript(lines, ran);
        const frmMain &m = facets::mainWindow();
        if (ran && facets::spellingData(m).useCompoundWords
            && (wordAndPrevIsCompWord || wordAndNextIsCompWord))
            bridges::callHandler(facets::pagesPowerPointBridge(m).lectavoPagesScript.get(),
                QStringLiteral("replacedoublespaces"), {});
    }
    if (!ran) {
        GlobalMod::DebugPrint(
            QStringLiteral("SpellingMod.ChangeWord: the change script did not run"));
        return false;
    }
    if (type == CheckItemTypes::Spelling && !newWord.isEmpty()
        && newWord.compare(word, Qt::CaseSensitive) != 0)
        facets::spellingData().UpdateSpellingsReportData(word, newWord, true);
    return true;
}

// The walk runs only when the count found errors, so its end has problems to report even
// when the user corrected every one: "No mistakes found!" belongs to a document with none.
void showEndMessage()
{
    if (countFailed)
        PopupMessage(App::strErrorNoTextFound(), QString(), false, false);
    else
        PopupMessage(App::strEndOfDocument(), App::strSpellCheckComplete(), false, false);
}

void endWalk()
{
    if (inWord()) {
        StopCheck(false);
        if (parts::grammarOption()) {
            GrammarCheckWholeDocument();
            return;
        }
        showEndMessage();
        return;
    }
    // The Check window closes and the session ends before the grammar check, as in Word.
    StopCheck(true);
    if (parts::grammarOption()) {
        GrammarCheckWholeDocument();
        return;
    }
    showEndMessage();
}

// The Pages errors of the body text as the checker finds them, without those whose first
// suggestion is their own text without punctuation and blanks.
std::vector<SpellingErrorItem> pagesErrors(const QString &text)
{
    frmMain &m = facets::mainWindow();
    SetupSpeller(false);
    if (!spellChecker)
        throw fw::NilObjectError(QStringLiteral("There is no spell checker"));
    const auto results = spellChecker->checkString(text, { 0, text.size() });
    if (!results)
        throw fw::Error(parts::uncheckedNumber,
            QStringLiteral("The spelling of the document could not be checked"));
    const QString language = GetDictionaryLanguage();
    std::vector<SpellingErrorItem> errors;
    for (const macos::NSTextCheckingResult &result : *results) {
        if (result.resultType != 2 && result.resultType != 512)
            continue;
        SpellingErrorItem item;
        item.errorLocation = result.range.location;
        item.errorLength = result.range.length;
        item.errorString = text.mid(result.range.location, result.range.length);
        if (result.resultType == 2)
            item.corrections = spellChecker->guessesForWord(result.range, text, language);
        if (!item.corrections.isEmpty()
            && fw::textEquals(item.corrections.first(),
                facets::textHelpers(m).RemovePunctuation(item.errorString, true)))
            continue;
        errors.push_back(std::move(item));
    }
    return errors;
}

std::int64_t countPagesErrors()
{
    countFailed = false;
    try {
        frmMain &m = facets::mainWindow();
        macos::NSAppleScriptMBS *library
            = facets::pagesPowerPointBridge(m).lectavoPagesScript.get();
        if (!library)
            throw fw::NilObjectError(QStringLiteral("There is no Pages library"));
        // A call the library's try block ended early (no front document) leaves strtext as an
        // earlier call left it: only the text of a call that answered is read.
        fw::Dictionary failure;
        const macos::NSAppleEventDescriptorMBS answer
            = library->executeSubroutine(QStringLiteral("getalltextasis"), {}, failure);
        if (failure.KeyCount() > 0 || answer.isNull())
            throw fw::Error(-1728, QStringLiteral("Pages gave no text of a front document"));
        const QString text = bridges::libraryProperty(library, QStringLiteral("strtext"));
        appleSpellCheckingErrors = pagesErrors(text);
        return std::int64_t(appleSpellCheckingErrors.size()) - 1;
    } catch (...) {
        fw::detail::reportCurrentException("SpellingMod.GetDocumentSpellCheckErrorCount");
        // Never a count over an earlier document's errors.
        appleSpellCheckingErrors.clear();
        countFailed = true;
        return -1;
    }
}

}  // namespace

void parts::checkAllDocument()
{
    checkHasSpaceAfter = false;
    checkAllCount = GetDocumentSpellCheckErrorCount();
    const std::int64_t threshold = inWord() ? 0 : -1;
    if (checkAllCount > threshold) {
        LoadCheckAllError(inWord() ? 1 : 0);
        return;
    }
    StopCheck(false);
    if (countFailed)
        PopupMessage(App::strErrorNoTextFound(), QString(), false, false);
    else if (parts::grammarOption())
        GrammarCheckWholeDocument();
    else
        PopupMessage(App::strSpellCheckComplete(), App::strNoMistakesFound(), false, false);
}

void parts::loadDocumentError(std::int64_t number)
{
    frmMain &m = facets::mainWindow();
    // A change-list pair applied at a number, and the count before it: a pair that cleared
    // its error leaves one error fewer, and the next error now stands at that number.
    std::optional<std::int64_t> countBeforeChange;
    // Each change that clears an error makes one fewer; this bounds a pair whose replacement
    // brings new errors with it.
    std::optional<std::int64_t> changesLeft;
    while (true) {
        checkAllCount = GetDocumentSpellCheckErrorCount();
        if (!changesLeft)
            changesLeft = checkAllCount + 1;
        if (countBeforeChange) {
            if (checkAllCount >= *countBeforeChange)
                ++number;  // still there: passed, never changed twice
            countBeforeChange.reset();
        }
        if (number > checkAllCount) {
            endWalk();
            return;
        }
        checkAllIndex = number;
        CheckItem &item = currentItem();
        // The word as the document holds it, which a change replaces (in Pages its word
        // at the error's place).
        QString documentWord;
        if (inWord()) {
            QStringList lines = selectErrorScript(number);
            item.word = GlobalMod::RunApplescript(lines);
            item.alternativesSp.clear();
            HighlightCurrentWord();
            facets::reading(m).GetWord();
            documentWord = item.word;
        } else {
            if (number < 0 || number >= std::int64_t(appleSpellCheckingErrors.size()))
                throw fw::OutOfBoundsError(QStringLiteral("no Pages error %1").arg(number));
            const SpellingErrorItem &error = appleSpellCheckingErrors.at(std::size_t(number));
            documentWord = facets::pagesReadingCursor(m).PagesGetWord(error.errorLocation, false);
            facets::pagesReadingCursor(m).PagesColourWord(
                facets::pagesReadingCursor(m).pages_currentwordindex);
            item.word = error.errorString;
            item.alternativesSp.clear();
        }
        const QString w = item.word;
        if (StringIsEqualToAnyOfArray(w, spellCheckIgnoreList)) {
            UnhighlightCurrentWord();
            ++number;
            continue;
        }
        const ChangePair *pair = parts::changePairFor(w);
        if (pair && *changesLeft > 0) {
            --*changesLeft;
            // Word takes the replacement as stored; Pages in the letter case of the word.
            const QString replacement
                = inWord() ? pair->replacement : RecaseLike(pair->replacement, w);
            countBeforeChange = checkAllCount;
            changeDocumentWord(documentWord, replacement, CheckItemTypes::Spelling);
            continue;
        }
        LoadSpellingInfo(w, false);
        return;
    }
}

void parts::changeInDocument(const QString &word, const QString &newWord, CheckItemTypes type)
{
    // A change the document did not take is told, as in copied text; the walk goes on.
    if (!changeDocumentWord(word, newWord, type) && type != CheckItemTypes::Meaning)
        PopupMessage(App::strWordNotChangedInDocument(), QString(), false, true);
    if (type == CheckItemTypes::Meaning || currentCheckMode == CheckModes::SpellingAtCaret) {
        StopCheck(false);
        return;
    }
    if (type == CheckItemTypes::Homophone) {
        // A copy that does not hold the word is logged; the walk still goes on.
        if (!inWord())
            fw::guard("SpellingMod.ChangeWord", [&] {
                updatePagesWordCopy(newWord);
            });
        FindNextHomophone(true);
        return;
    }
    if (currentCheckMode == CheckModes::SpellingAll)
        LoadCheckAllError(checkAllIndex);
    else
        FindNextHomophone(true);
}

std::int64_t GetDocumentSpellCheckErrorCount()
{
    if (currentAppFocused == CurrentApplications::Pages)
        return countPagesErrors();
    countFailed = false;
    if (!inWord())
        return 0;
    QStringList lines { wordTell,
        QStringLiteral(
            "  set strtext to count of spelling errors of text object of active document"),
        QStringLiteral("end tell") };
    bool ran = false;
    bool ok = false;
    const std::int64_t count = GlobalMod::RunApplescript(lines, ran).trimmed().toLongLong(&ok);
    if (ran && ok)
        return count;
    // No document, or Word not running: no errors to walk, and no success to report.
    fw::reportFailure("SpellingMod.GetDocumentSpellCheckErrorCount", -1728,
        QStringLiteral("Word gave no count of the spelling errors of a document"));
    countFailed = true;
    return 0;
}

}  // namespace SpellingMod
