// The check session: its launch, the check of a whole copied text word by word, moving on,
// the end messages and the end, where corrected copied text goes back to its application.
//
// Copied text keeps its white space as it was copied (the runs of spaces between the words,
// the line ends, what stood before and after it), so that pasting it back changes only the
// words the user corrected. The walk over a whole text is a loop: errors that the ignore list
// or the change list take are passed on the way, never by calling back into the walk, so a
// long run of them costs no stack.
#include "analytics/GoogleAnalyticsMod.h"
#include "bridges/HandlerLibraries.h"
#include "bridges/WordBridgeFacet.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/CheckWindowFacet.h"
#include "checking/SpellingDataFacet.h"
#include "checking/SpellingListsFacet.h"
#include "checking/SpellingMod.h"
#include "checking/SpellingModParts.h"
#include "checking/frmCheck.h"
#include "core/App.h"
#include "core/FrontApplication.h"
#include "core/GlobalMod.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/WindowLink.h"
#include "partner/NeridaModTexts.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/Error.h"
#include "platform/framework/FreedMemory.h"
#include "platform/framework/Guard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/Text.h"
#include "platform/macos/RemoteControlMBS.h"
#include "platform/macos/X11Selection.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/ReadingFacet.h"
#include "reading/SegmentationFacet.h"
#include "reading/TextHelpersFacet.h"

namespace SpellingMod {

using LectavoMod::CurrentApplications;

namespace {

QString yesNo(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

void trace(const QString &step)
{
    sessionCalls.append(step);
}

// After a check's window is up, while the user reads it.
constexpr std::int64_t kGiveBackAfterCheckMs = 500;

// What the check read and let go (the copied text's words, the guesses' working memory, pages of
// the databases) lies in the middle of the main heap, under what stays, where the allocator
// keeps it resident: its pages go back to the system once the window is up, off the steps
// the user waits for.
void giveBackMemoryLater()
{
    static const std::string key = "SpellingMod.giveBackMemory";
    fw::scheduler().cancelByKey(key);
    fw::callLater(
        kGiveBackAfterCheckMs,
        [] {
            fw::giveBackFreedMemory();
        },
        key);
}

bool isAllMode(CheckModes mode)
{
    return mode == CheckModes::SpellingAll || mode == CheckModes::HomophonesAll;
}

bool isLineEnd(const QString &entry)
{
    return entry == QLatin1String("\r\n") || entry == QLatin1String("\r")
        || entry == QLatin1String("\n");
}

// The copied text without its outer white space, cut into its words and line ends; the run of
// white space after each entry goes into gaps as it stands. Any white space ends a word (tabs,
// no-break spaces, the other Unicode spaces): a word never holds one, so changing a word
// never changes the text beside it.
void splitCopiedText(const QString &body, QStringList &entries, QStringList &gaps)
{
    entries.clear();
    gaps.clear();
    QString word;
    const auto endWord = [&] {
        if (!word.isEmpty()) {
            entries.append(word);
            gaps.append(QString());
            word.clear();
        }
    };
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (c == u'\r' || c == u'\n') {
            endWord();
            const bool pair = c == u'\r' && i + 1 < body.size() && body.at(i + 1) == u'\n';
            entries.append(pair ? QStringLiteral("\r\n") : QString(c));
            gaps.append(QString());
            if (pair)
                ++i;
        } else if (c.isSpace()) {
            endWord();
            if (gaps.isEmpty())
                gaps.append(QString());  // cannot happen: the text begins with no space
            gaps.last().append(c);
        } else {
            word.append(c);
        }
    }
    endWord();
}

QString joinCopiedText()
{
    QString text;
    for (qsizetype j = 0; j < checkAnywhereTextArray.size(); ++j) {
        text += checkAnywhereTextArray.at(j);
        if (j < checkAnywhereTextGaps.size())
            text += checkAnywhereTextGaps.at(j);
        else if (j + 1 < checkAnywhereTextArray.size() && !isLineEnd(checkAnywhereTextArray.at(j))
            && !isLineEnd(checkAnywhereTextArray.at(j + 1)))
            text += u' ';
    }
    return text;
}

// What a change did to the copied text.
enum class CopiedChange { None, Changed, Removed };

// Changes entry i of the copied text; the text is joined again when anything changed.
CopiedChange changeCopiedText(
    std::int64_t i, const QString &word, const QString &newWord, CheckItemTypes type)
{
    if (i < 0 || i >= checkAnywhereTextArray.size())
        throw fw::OutOfBoundsError(QStringLiteral("no word %1 in the copied text").arg(i));
    const auto at = qsizetype(i);
    CopiedChange result = CopiedChange::None;
    if (type == CheckItemTypes::Homophone && facets::spellingData().useCompoundWords
        && wordAndNextIsCompWord && at + 1 < checkAnywhereTextArray.size()) {
        // The word and the next one make the compound: the word goes, the next becomes the
        // right form. The white space before the word stays.
        // What stands before the first word in its entry (an opening bracket, a quotation
        // mark) stays before the right form.
        const QString first = word.section(u' ', 0, 0);
        const QString &entry = checkAnywhereTextArray.at(at);
        const qsizetype firstAt
            = first.isEmpty() ? -1 : entry.indexOf(first, 0, Qt::CaseInsensitive);
        const QString before = firstAt > 0 ? entry.left(firstAt) : QString();
        checkAnywhereTextArray.removeAt(at);
        if (at < checkAnywhereTextGaps.size())
            checkAnywhereTextGaps.removeAt(at);
        const QString second = word.section(u' ', 1, 1);
        QString &next = checkAnywhereTextArray[at];
        const qsizetype found
            = second.isEmpty() ? -1 : next.indexOf(second, 0, Qt::CaseInsensitive);
        if (found >= 0)
            next.replace(found, second.size(), newWord);
        next.prepend(before);
        result = CopiedChange::Changed;
    } else if (type != CheckItemTypes::Meaning) {
        QString &entry = checkAnywhereTextArray[at];
        const qsizetype found = word.isEmpty() ? -1 : entry.indexOf(word, 0, Qt::CaseInsensitive);
        if (found >= 0) {
            entry.replace(found, word.size(), newWord);
            result = CopiedChange::Changed;
            if (entry.isEmpty()) {
                // A deleted word takes its spaces with it.
                checkAnywhereTextArray.removeAt(at);
                if (at < checkAnywhereTextGaps.size())
                    checkAnywhereTextGaps.removeAt(at);
                result = CopiedChange::Removed;
            }
        }
    }
    if (result != CopiedChange::None) {
        checkAnywhereText = joinCopiedText();
        mistakesCorrected = true;
    }
    return result;
}

void recordCorrection(const QString &word, const QString &newWord, CheckItemTypes type)
{
    if (type == CheckItemTypes::Spelling && !newWord.isEmpty()
        && newWord.compare(word, Qt::CaseSensitive) != 0)
        facets::spellingData().UpdateSpellingsReportData(word, newWord, true);
}

// The session's messages that tell of something that went wrong; the others tell of a check
// that came to its end.
bool reportsAFault(const QString &message)
{
    for (const QString &fault : QStringList { App::strErrorNoTextSelected(),
             App::strErrorNoTextFound(), App::strSelectionTooLongToCheck(),
             App::strCorrectedTextNotPasted(), App::strWordNotChanged(),
             App::strSpellingNotChecked(), NeridaMod::strNRGrammarCheckFailed() })
        if (message == fault)
            return true;
    return false;
}

void endCopiedTextWalk()
{
    if (currentCheckMode == CheckModes::SpellingAll) {
        if (parts::grammarOption())
            GrammarCheckWholeDocument();
        else
            PopupMessage(
                App::strEndOfSelection(), App::strSpellCheckComplete(), false, frmCheckShowing);
    } else {
        PopupMessage(
            App::strEndOfSelection(), App::strHomophoneCheckComplete(), false, frmCheckShowing);
    }
    StopCheck(true);
}

// Keeps the key monitor deaf to the program's own keystrokes and the modifiers up again,
// whatever happens in between.
class SyntheticKeys
{
public:
    SyntheticKeys()
        : w_(facets::mainWindow())
    {
        facets::input(w_).listenForKeyPresses = false;
    }
    ~SyntheticKeys()
    {
        if (command_)
            macos::RemoteControlMBS::MacPressCommandKey(false);
        if (option_)
            macos::RemoteControlMBS::MacPressOptionKey(false);
        facets::input(w_).listenForKeyPresses = true;
    }
    SyntheticKeys(const SyntheticKeys &) = delete;
    SyntheticKeys &operator=(const SyntheticKeys &) = delete;
    void commandOption(bool down)
    {
        macos::RemoteControlMBS::MacPressCommandKey(down);
        command_ = down;
        macos::RemoteControlMBS::MacPressOptionKey(down);
        option_ = down;
    }

private:
    frmMain &w_;
    bool command_ = false;
    bool option_ = false;
};

// Whether the Word library holds a mark it has not taken off yet.
bool wordMarkOutstanding()
{
    const auto &library = facets::wordBridge().lectavoWordScript;
    return library
        && bridges::libraryProperty(library.get(), QStringLiteral("markedsteps")).toLongLong() > 0;
}

}  // namespace

bool parts::grammarOption()
{
    const frmMain &m = facets::mainWindow();
    return facets::predictControls(m).chkGrammarCheck.Visible()
        && facets::predictControls(m).chkGrammarCheck.Value();
}

void parts::endUnchecked(const char *routine)
{
    GlobalMod::DebugPrint(QLatin1String(routine) + QStringLiteral(" Error (")
        + QString::number(uncheckedNumber)
        + QStringLiteral("): The spelling of the word could not be checked; the check ends"));
    PopupMessage(App::strSpellingNotChecked(), QString(), false, frmCheckShowing);
    if (inDocument()) {
        UnhighlightCurrentWord();
        StopCheck(false);
    } else {
        StopCheck(true);
    }
}

const ChangePair *parts::changePairFor(const QString &word)
{
    for (const ChangePair &pair : spellCheckChangeList)
        if (fw::textEquals(pair.word, word))
            return &pair;
    return nullptr;
}

void LaunchCheck(CheckModes mode, CurrentApplications app)
{
    fw::guard("SpellingMod.LaunchCheck", [&] {
        // Where the check did not start from the Check command, the guesses still load beside
        // the dictionary rather than after it.
        PrepareSpeller();
        checkLoading = true;
        wordAndPrevIsCompWord = false;
        wordAndNextIsCompWord = false;
        checkingAWord = true;
        currentAppFocused = app;
        currentCheckMode = mode;
        // Each session walks with fresh counters and its own end.
        emptyStringCount = 0;
        sameWordCount = 0;
        previousCheckedWord.clear();
        needToClose = false;
        problemsFound = false;
        currentCheckItem = std::make_shared<CheckItem>();
        if (isAllMode(mode)) {
            CheckAll();
            checkLoading = false;
            giveBackMemoryLater();
            return;
        }
        parts::launchAtCaret();
        checkLoading = false;
        giveBackMemoryLater();
    });
}

void CheckAll()
{
    fw::guard("SpellingMod.CheckAll", [&] {
        if (parts::inDocument()) {
            parts::checkAllDocument();
            return;
        }
        GlobalMod::DebugPrint(QStringLiteral("new text to process"));
        if (facets::checkCommands().copiedTextTooLong) {
            // Walked word by word and pasted back whole, it would hold the program for long
            // and a copy of it many times over: the user is told to check a part of it.
            GlobalMod::DebugPrint(QStringLiteral("the selection is too long to check, exit"));
            PopupMessage(App::strSelectionTooLongToCheck(), QString(), false, false);
            StopCheck(false);
            return;
        }
        const QString copied = facets::checkCommands().copiedText;
        checkHasSpaceAfter = !copied.isEmpty() && copied.back() == u' ';
        const QString body = copied.trimmed();
        if (body.isEmpty()) {
            GlobalMod::DebugPrint(QStringLiteral("no new text found, exit"));
            PopupMessage(App::strErrorNoTextSelected(), QString(), false, false);
            StopCheck(false);
            return;
        }
        const qsizetype start = copied.indexOf(body.front());
        checkAnywhereLeading = copied.left(start);
        checkAnywhereTrailing = copied.mid(start + body.size());
        checkAnywhereText = body;
        splitCopiedText(body, checkAnywhereTextArray, checkAnywhereTextGaps);
        checkAnywhereTextIndex = 0;
        mistakesCorrected = false;
        LoadCheckAllError(0);
    });
}

void LoadCheckAllError(std::int64_t number)
{
    fw::guard("SpellingMod.LoadCheckAllError", [&] {
        if (parts::inDocument()) {
            parts::loadDocumentError(number);
            return;
        }
        frmMain &m = facets::mainWindow();
        const auto lastIndex = [] {
            return std::int64_t(checkAnywhereTextArray.size()) - 1;
        };
        checkAnywhereTextIndex = number;
        bool spellingError = false;
        QString w;
        QString pairText;
        std::int64_t i = number;
        for (; i <= lastIndex(); ++i) {
            const QString entry = checkAnywhereTextArray.at(qsizetype(i));
            // A word the dictionary knows with its dots ("t.ex.") is checked as written;
            // without them it would be another word ("tex") or none.
            w = facets::checkCommands(m).WordWithItsDots(entry);
            if (w.isEmpty())
                w = facets::textHelpers(m).RemovePunctuation(entry, false);
            currentCheckItem = std::make_shared<CheckItem>();
            // A pair found at an earlier turn is no pair here.
            wordAndNextIsCompWord = false;
            currentCheckItem->word = w;
            pairText.clear();
            // A line end is no word, and so no error.
            const bool correct
                = isLineEnd(entry) || facets::checkCommands(m).IsWordCorrectlySpelled(w);
            if (!correct) {
                checkAllIndex = i;
                GlobalMod::DebugPrint(
                    QStringLiteral("SpellingMod.LoadCheckAllError Incorrect: ") + w);
                spellingError = true;
                if (StringIsEqualToAnyOfArray(w, spellCheckIgnoreList)) {
                    problemsFound = true;
                    checkAnywhereTextIndex = i + 1;
                    continue;
                }
                if (const ChangePair *pair = parts::changePairFor(w)) {
                    // Changed here and passed: the next turn takes the entry after it, so
                    // a pair is applied once at each position.
                    problemsFound = true;
                    const QString newWord = RecaseLike(pair->replacement, w);
                    const CopiedChange change
                        = changeCopiedText(i, w, newWord, CheckItemTypes::Spelling);
                    if (change != CopiedChange::None)
                        recordCorrection(w, newWord, CheckItemTypes::Spelling);
                    if (change == CopiedChange::Removed)
                        --i;
                    checkAnywhereTextIndex = i + 1;
                    continue;
                }
                break;
            }
            GlobalMod::DebugPrint(QStringLiteral("SpellingMod.LoadCheckAllError Correct: ") + w);
            if (currentCheckMode == CheckModes::SpellingAll || isLineEnd(entry)) {
                checkAnywhereTextIndex = i + 1;
                continue;
            }
            if (facets::spellingData(m).useCompoundWords) {
                if (i < lastIndex())
                    pairText = w + u' '
                        + facets::textHelpers(m).RemovePunctuation(
                            checkAnywhereTextArray.at(qsizetype(i + 1)), false);
                if (!pairText.isEmpty() && facets::checkCommands(m).IsCompWord(pairText)) {
                    wordAndNextIsCompWord = true;
                    checkAllIndex = i;
                    spellingError = false;
                    GlobalMod::DebugPrint(
                        QStringLiteral("SpellingMod.LoadCheckAllError Compound word: ") + pairText);
                    break;
                }
                if (facets::checkCommands(m).IsHomophone(w)) {
                    wordAndNextIsCompWord = false;
                    checkAllIndex = i;
                    spellingError = false;
                    GlobalMod::DebugPrint(
                        QStringLiteral("SpellingMod.LoadCheckAllError Homophone: ") + w);
                    break;
                }
                checkAnywhereTextIndex = i + 1;
            } else if (!facets::checkCommands(m).IsHomophone(w)) {
                checkAnywhereTextIndex = i + 1;
                GlobalMod::DebugPrint(
                    QStringLiteral("SpellingMod.LoadCheckAllError Not homophone: ") + w);
            } else {
                checkAllIndex = i;
                spellingError = false;
                GlobalMod::DebugPrint(
                    QStringLiteral("SpellingMod.LoadCheckAllError Homophone: ") + w);
                break;
            }
        }
        GlobalMod::DebugPrint(
            QStringLiteral("SpellingMod.LoadCheckAllError checkAnywhereTextIndex = ")
            + QString::number(checkAnywhereTextIndex) + QStringLiteral(" LastRowIndex = ")
            + QString::number(lastIndex()));
        if (lastIndex() < checkAnywhereTextIndex) {
            endCopiedTextWalk();
            return;
        }
        const auto capitalised = [&](const QString &c) {
            checkCapitalisedWord
                = facets::textHelpers(m).GetCaseTypeFromWord(c) != LectavoMod::CaseType::LowerCase;
        };
        if (currentCheckMode == CheckModes::SpellingAll || spellingError) {
            capitalised(w);
            LoadSpellingInfo(w, false);
        } else if (facets::spellingData(m).useCompoundWords && wordAndNextIsCompWord) {
            // The pair's first word tells: "Note book" starts a sentence.
            capitalised(w);
            // A compound-word error is shown like a homophone, or the session would wait for
            // a window that never opens.
            if (LoadCompWordInfo(pairText)) {
                currentCheckItem->isHomophone = true;
                LoadCheckUI();
            }
        } else {
            capitalised(w);
            LoadHomophoneInfo(w, false);
        }
    });
}

void FindNextSpellingError()
{
    trace(QStringLiteral("FindNextSpellingError"));
    fw::guard("SpellingMod.FindNextSpellingError", [&] {
        const frmMain &m = facets::mainWindow();
        while (true) {
            ++checkAnywhereTextIndex;
            const bool past = checkAnywhereTextIndex >= checkAnywhereTextArray.size();
            const QString w
                = past ? QString() : checkAnywhereTextArray.at(qsizetype(checkAnywhereTextIndex));
            checkCapitalisedWord
                = facets::textHelpers(m).GetCaseTypeFromWord(w) != LectavoMod::CaseType::LowerCase;
            if (w.size() < 2) {
                if (past) {
                    PopupMessage(App::strEndOfSelection(), App::strSpellCheckComplete(), false,
                        frmCheckShowing);
                    StopCheck(true);
                    return;
                }
                continue;
            }
            emptyStringCount = 0;
            sameWordCount = w == previousCheckedWord ? sameWordCount + 1 : 0;
            if (sameWordCount == 100) {
                // The same word a hundred times over: the walk ends as at the end of the text,
                // and the corrections made so far still go back.
                PopupMessage(
                    App::strEndOfSelection(), App::strSpellCheckComplete(), false, frmCheckShowing);
                StopCheck(true);
                return;
            }
            previousCheckedWord = w;
            currentCheckItem = std::make_shared<CheckItem>();
            currentCheckItem->word = w;
            const std::optional<QStringList> list = GetSpellingSuggestionList(w);
            if (!list) {
                parts::endUnchecked("SpellingMod.FindNextSpellingError");
                return;
            }
            if (list->isEmpty() || list->last() != QLatin1String("@correct@")) {
                currentCheckItem->isSpelling = true;
                currentCheckItem->alternativesSp = *list;
                LoadCheckUI();
                return;
            }
            currentCheckItem->word.clear();
            currentCheckItem->isSpelling = false;
        }
    });
}

void MoveToNextError(bool advance)
{
    trace(QStringLiteral("MoveToNextError(") + yesNo(advance) + u')');
    fw::guard("SpellingMod.MoveToNextError", [&] {
        if (currentAppFocused != CurrentApplications::Word
            && currentAppFocused != CurrentApplications::Pages) {
            LoadCheckAllError(checkAnywhereTextIndex + 1);
            return;
        }
        UnhighlightCurrentWord();
        switch (currentCheckMode) {
        case CheckModes::HomophonesAtCaret:
        case CheckModes::HomophonesAll:
            FindNextHomophone(false);
            break;
        case CheckModes::SpellingAll:
            LoadCheckAllError(advance ? checkAllIndex + 1 : checkAllIndex);
            break;
        case CheckModes::SpellingAtCaret:
            StopCheck(false);
            break;
        }
    });
}

void LoadCheckUI()
{
    trace(QStringLiteral("LoadCheckUI"));
    fw::guard("SpellingMod.LoadCheckUI", [&] {
        // An open window shows the next word in place: the session goes on, so nothing of its
        // end (the exit event, Word's refresh) belongs here.
        if (currentCheckItem)
            LoadContextText(currentCheckItem->word);
        checkingAWord = true;
        problemsFound = true;
        frmCheck::Show();
    });
}

void PopupMessage(const QString &message, const QString &explanation, bool withGrammarButton,
    bool overCheckWindow)
{
    trace(QStringLiteral("PopupMessage(") + message + QStringLiteral(", ") + explanation
        + QStringLiteral(", ") + yesNo(withGrammarButton) + QStringLiteral(", ")
        + yesNo(overCheckWindow) + u')');
    fw::guard("SpellingMod.PopupMessage", [&] {
        fw::MessageDialog dialog;
        // The stop sign is for what went wrong; a check that came to its end is good news.
        dialog.IconType = reportsAFault(message) ? fw::MessageDialog::IconTypes::Stop
                                                 : fw::MessageDialog::IconTypes::Note;
        dialog.ActionButton.Caption = QStringLiteral("OK");
        if (!message.isEmpty())
            dialog.Message = message;
        if (!explanation.isEmpty())
            dialog.Explanation = explanation;
        // The second button starts the grammar check, where the caller offers it.
        dialog.AlternateActionButton.Caption = NeridaMod::strNRStartGrammarCheck();
        dialog.AlternateActionButton.Visible = withGrammarButton;
        dialog.CancelButton.Visible = false;
        frmMain &m = facets::mainWindow();
        frmCheck::Window *check = overCheckWindow ? frmCheck::existing() : nullptr;
        const fw::MessageDialog::Button *pressed = check && check->Visible()
            ? dialog.ShowModalWithin(*check)
            : (!overCheckWindow && facets::window(m).Visible())
            ? dialog.ShowModalWithin(facets::window(m))
            : dialog.ShowModal();
        if (pressed == &dialog.ActionButton)
            RecordSpellcheckComplete();
        else if (withGrammarButton && pressed == &dialog.AlternateActionButton)
            GrammarCheckWholeDocument();
    });
}

void RecordSpellcheckComplete() { }

void StopCheck(bool fullEnd)
{
    trace(QStringLiteral("StopCheck(") + yesNo(fullEnd) + u')');
    fw::guard("SpellingMod.StopCheck", [&] {
        // A word the session marked in Word gets its colours back however the session ends:
        // one that never opened its window, or ended on a failure, would leave it coloured.
        if (!fullEnd && currentAppFocused == CurrentApplications::Word && wordMarkOutstanding())
            UnhighlightCurrentWord();
        if (fullEnd) {
            if (currentAppFocused == CurrentApplications::Word
                || currentAppFocused == CurrentApplications::Pages)
                UnhighlightCurrentWord();
            if (currentAppFocused == CurrentApplications::Word)
                facets::reading().MoveToNextWord(CurrentApplications::Word, 0);
            if (currentAppFocused != CurrentApplications::Word
                && currentAppFocused != CurrentApplications::Pages)
                CompleteCheckAnywhere();
        }
        if (bNeedToResetSpelling)
            RefreshWordSpellChecker();
        if (isAllMode(currentCheckMode))
            GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("SpellcheckExited"),
                QStringLiteral("Feature"), QStringLiteral("Spellcheck"), std::nullopt);
        frmCheck::Close();
        // The session's corrections are kept at once: a crash or a forced quit later would
        // lose them otherwise.
        facets::spellingData().SaveSpellingsReport("SpellingMod.StopCheck");
        fw::doEventsFor(100);
        checkingAWord = false;
    });
}

void CompleteCheckAnywhere()
{
    fw::guard("SpellingMod.CompleteCheckAnywhere", [&] {
        trace(QStringLiteral("CompleteCheckAnywhere"));
        GlobalMod::DebugPrint(
            QStringLiteral("SpellingMod.CompleteCheckAnywhere ") + yesNo(mistakesCorrected));
        QString trailing = checkAnywhereTrailing;
        if (trailing.isEmpty() && checkHasSpaceAfter)
            trailing = QStringLiteral(" ");
        const bool corrected = mistakesCorrected && !checkAnywhereText.isEmpty();
        const QString text = checkAnywhereLeading + checkAnywhereText + trailing;
        const std::function<bool()> selectionHolds = std::move(checkAnywhereSelectionHolds);
        // The copy is taken before the paste: the paste lets events run while it waits for
        // the application, and a Close pressed then ends the session again with nothing left
        // to paste a second time.
        mistakesCorrected = false;
        checkAnywhereText.clear();
        checkAnywhereTextArray.clear();
        checkAnywhereTextGaps.clear();
        checkAnywhereLeading.clear();
        checkAnywhereTrailing.clear();
        checkAnywhereSelectionHolds = nullptr;
        checkAnywhereTextIndex = 0;
        if (!corrected)
            return;
        // The user's text is not logged, only its size.
        GlobalMod::DebugPrint(
            QStringLiteral("SpellingMod.CompleteCheckAnywhere checkAnywhereText = ")
            + QString::number(text.size() - trailing.size()) + QStringLiteral(" characters"));
        frmMain &m = facets::mainWindow();
        facets::readingClipboard(m).SwitchToApp(appStringFocusedWhenCheckOpened);
        if (!facets::checkWindow(m).PasteThisText(
                text, false, appStringFocusedWhenCheckOpened, selectionHolds)) {
            // The corrections are not lost: they wait on the clipboard.
            fw::Clipboard board;
            board.setText(text);
            board.Close();
            // The window would show the old word behind the message until its OK.
            frmCheck::Close();
            PopupMessage(App::strCorrectedTextNotPasted(), QString(), false, false);
        }
    });
}

void RefreshWordSpellChecker()
{
    fw::guard("SpellingMod.RefreshWordSpellChecker", [&] {
        GlobalMod::DebugPrint(QStringLiteral("SpellingMod.RefreshWordSpellChecker"));
        facets::readingClipboard().PressCommandTab();
        // Return and Escape typed into any other application would land in its document; the
        // refresh waits for a session that ends with Word in front.
        if (!GlobalMod::FrontApplicationIs(QStringLiteral("Microsoft Word"))) {
            GlobalMod::DebugPrint(QStringLiteral(
                "SpellingMod.RefreshWordSpellChecker: Word is not in front; no keystrokes"));
            return;
        }
        // The office's Writer, standing for Word, has no such command: the Return would add a
        // paragraph to the user's document. It takes up its dictionaries itself.
        const auto &selection = facets::readingClipboard().selectionSource;
        if (selection && macos::isOfficeWindowClass(selection->frontWindowClass())) {
            GlobalMod::DebugPrint(QStringLiteral(
                "SpellingMod.RefreshWordSpellChecker: the office stands for Word; no keystrokes"));
            bNeedToResetSpelling = false;
            return;
        }
        {
            SyntheticKeys keys;
            keys.commandOption(true);
            macos::RemoteControlMBS::MacPressKey(108, 37);
            fw::doEvents();
            fw::sleepMs(100);
            keys.commandOption(false);
            fw::doEvents();
            fw::sleepMs(100);
            macos::RemoteControlMBS::MacPressKey(13, 36);
            macos::RemoteControlMBS::MacPressKey(27, 53);
        }
        bNeedToResetSpelling = false;
    });
}

bool StringIsEqualToAnyOfArray(const QString &text, const QStringList &list)
{
    return fw::guard("SpellingMod.StringIsEqualToAnyOfArray", [&] {
        for (const QString &entry : list)
            if (fw::textEquals(entry, text))
                return true;
        return false;
    });
}

QString RecaseLike(const QString &replacement, const QString &word)
{
    switch (facets::textHelpers().GetCaseTypeFromWord(word)) {
    case LectavoMod::CaseType::UpperCase:
        return replacement.toUpper();
    case LectavoMod::CaseType::TitleCase:
        return replacement.isEmpty() ? replacement
                                     : replacement.left(1).toUpper() + replacement.mid(1);
    case LectavoMod::CaseType::LowerCase:
        break;
    }
    return replacement;
}

void ChangeWord(const QString &word, const QString &newWord, CheckItemTypes type)
{
    fw::guard("SpellingMod.ChangeWord", [&] {
        if (parts::inDocument()) {
            parts::changeInDocument(word, newWord, type);
            return;
        }
        const CopiedChange change = changeCopiedText(checkAnywhereTextIndex, word, newWord, type);
        // Only a change that was made counts in the report. One that could not be made (the
        // word is not in its place of the text as written) is told, or the text would come
        // back unchanged without a word; the walk then goes on as after a change.
        if (change != CopiedChange::None)
            recordCorrection(word, newWord, type);
        else if (type != CheckItemTypes::Meaning) {
            GlobalMod::DebugPrint(
                QStringLiteral("SpellingMod.ChangeWord: not in the text: ") + word);
            PopupMessage(App::strWordNotChanged(), QString(), false, true);
        }
        if (change == CopiedChange::Removed)
            --checkAnywhereTextIndex;  // the next word now stands where the deleted one stood
        MoveToNextError(false);
    });
}

void ChangeAllWords(const QString &word, const QString &newWord)
{
    fw::guard("SpellingMod.ChangeAllWords", [&] {
        spellCheckChangeList.push_back({ word, newWord });
        ChangeWord(word, newWord, CheckItemTypes::Spelling);
    });
}

void LoadContextText(const QString &word)
{
    fw::guard("SpellingMod.LoadContextText", [&] {
        contextpreword = GetPreContextText(word);
        contextpostword = GetPostContextText(word);
    });
}

QString GetPreContextText(const QString &word)
{
    return fw::guard("SpellingMod.GetPreContextText", [&]() -> QString {
        QString text;
        if (parts::inDocument()) {
            text = parts::documentPreContext(word);
        } else {
            const std::int64_t i = checkAnywhereTextIndex;
            for (std::int64_t j = std::max<std::int64_t>(0, i - 6);
                 j < i && j < checkAnywhereTextArray.size(); ++j)
                text += checkAnywhereTextArray.at(qsizetype(j)) + u' ';
        }
        // Only the line the word stands on.
        text.replace(u'\r', u'\n');
        const qsizetype lineEnd = text.lastIndexOf(u'\n');
        if (lineEnd >= 0)
            text = text.mid(lineEnd + 1);
        return text;
    });
}

QString GetPostContextText(const QString &word)
{
    return fw::guard("SpellingMod.GetPostContextText", [&]() -> QString {
        QString text;
        if (parts::inDocument()) {
            text = parts::documentPostContext(word);
        } else {
            const std::int64_t i = checkAnywhereTextIndex;
            const bool pair = facets::spellingData().useCompoundWords && wordAndNextIsCompWord;
            const std::int64_t start = pair ? i + 2 : i + 1;
            const std::int64_t end
                = std::min<std::int64_t>(pair ? i + 7 : i + 6, checkAnywhereTextArray.size() - 1);
            for (std::int64_t j = start; j <= end; ++j)
                text += u' ' + checkAnywhereTextArray.at(qsizetype(j));
        }
        text.replace(u'\r', u'\n');
        const qsizetype lineEnd = text.indexOf(u'\n');
        if (lineEnd >= 0)
            text = text.left(lineEnd + 1);
        return text;
    });
}

}  // namespace SpellingMod
