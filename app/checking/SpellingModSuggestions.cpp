// The suggestion list of a misspelt word: the user's own corrections from the spelling database,
// then Word's or the system checker's answer, and loading the verdict into the session's check
// item. An answer the checker could not give is "unknown" all the way up: no list, never a
// correct word.
#include "checking/SpellingMod.h"
#include "checking/SpellingModParts.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/macos/AppleScript.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionTrainingFacet.h"

namespace SpellingMod {

namespace {

using LectavoMod::CurrentApplications;

// Markers such as "@correct@" travel in the same string or list as suggestions, so a verdict has
// to be told from a word by comparing the whole entry.
bool isMarker(const QString &entry, const char *marker)
{
    return entry.compare(QLatin1String(marker), Qt::CaseInsensitive) == 0;
}

// The checker's answer for the suggestion list: the stored guesses of the error shown in a
// check of all errors of a Pages document, else a new answer.
std::optional<QString> checkerAnswer(const QString &word)
{
    // Both branches answer in one form: suggestions joined by "*", with an empty string for a
    // misspelt word that has none.
    if (currentAppFocused == CurrentApplications::Pages
        && currentCheckMode == CheckModes::SpellingAll) {
        // The index is checked before the cast to an unsigned type. The error raised here makes
        // the suggestion list unknown, so LoadSpellingInfo ends the session instead of showing
        // another error's guesses.
        if (checkAllIndex < 0 || checkAllIndex >= std::int64_t(appleSpellCheckingErrors.size()))
            throw fw::OutOfBoundsError(
                QStringLiteral("There is no spelling error %1").arg(checkAllIndex));
        return appleSpellCheckingErrors[std::size_t(checkAllIndex)].corrections.join(u'*');
    }
    return GetSpellingList(word, currentAppFocused);
}

}  // namespace

// The result has four meanings that callers must keep apart: no value is an unknown verdict, an
// empty list is a misspelt word without suggestions, a marker as the last entry is a verdict of
// correct or duplicate, and other entries are suggestions in the order to show them.
std::optional<QStringList> GetSpellingSuggestionList(const QString &word)
{
    return fw::guard(
        "SpellingMod.GetSpellingSuggestionList",
        [&]() -> std::optional<QStringList> {
            // The checker is asked before the database, so an unknown verdict stays unknown even
            // if the user has a correction stored for the word.
            const std::optional<QString> answer = checkerAnswer(word);
            if (!answer)
                return std::nullopt;  // logged where the checker failed
            const QStringList corrections = GetSpellingsFromDatabase(word);
            QStringList list;
            if (corrections.isEmpty()
                && (isMarker(*answer, "@correct@") || isMarker(*answer, "@duplicate@"))) {
                // The lone marker becomes the whole list, in lower case.
                list.append(answer->toLower());
            } else {
                // The pieces are taken whole, so a correction of the user's own may hold a "*".
                QStringList pieces = corrections;
                // The checker's answer follows the user's own corrections, which therefore rank
                // first. With the correction "their" and the answer "there*their" the pieces are
                // their, there, their, and the list ends as their, there. Splitting an empty
                // answer would give one empty piece, not none.
                if (!answer->isEmpty())
                    pieces += answer->split(u'*');
                for (const QString &piece : std::as_const(pieces)) {
                    // An empty piece would be an empty row among the suggestions.
                    if (piece.isEmpty())
                        continue;
                    // The comparison respects letter case, so "Polish" and "polish" both stay in
                    // the list.
                    const bool repeated
                        = std::any_of(list.cbegin(), list.cend(), [&](const QString &entry) {
                              return entry.trimmed() == piece;
                          });
                    if (!repeated)
                        list.append(piece);
                }
            }
            GlobalMod::DebugPrint(QStringLiteral("SpellingMod.GetSpellingSuggestionList search "
                                                 "word = ")
                + word + QStringLiteral(" result = ") + list.join(u','));
            return list;
        },
        std::nullopt);
}

// Returns the user's stored corrections for a word, in the order the query gives them. A database
// that is not open and one that fails both give an empty list, so the checker's answer is then
// used alone.
QStringList GetSpellingsFromDatabase(const QString &word)
{
    QStringList corrections;
    fw::guard("SpellingMod.GetSpellingsFromDatabase", [&] {
        const std::shared_ptr<fw::SQLiteDatabase> db = facets::settingsLoading().spellingDB;
        if (!db)
            return;
        // The lookup goes by the lower-case form, so "Teh" and "teh" find the same rows.
        const QString lower = word.toLower();
        // A first letter that differs from its lower-case form is a capital; a digit or a sign
        // does not differ and counts as none. The empty test must stay in front, since at(0) needs
        // a character.
        const bool capitalised = !word.isEmpty() && word.at(0) != lower.at(0);
        // With the app language "de" the stored letter case is kept even for a capitalised word;
        // otherwise TitlecaseSuggestion adapts each correction to it.
        const bool recase = capitalised
            && GlobalMod::state().appLanguage.compare(QLatin1String("de"), Qt::CaseInsensitive)
                != 0;
        parts::databaseStep("SpellingMod.GetSpellingsFromDatabase", [&] {
            fw::RowSet rows = db->SelectSQL(
                QStringLiteral("SELECT correction FROM tbl_Spelling WHERE error = ?"), { lower });
            QStringList found;
            for (; !rows.AfterLastRow(); rows.MoveToNextRow()) {
                const QString correction = rows.ColumnAt(0).StringValue();
                found.append(recase ? TitlecaseSuggestion(correction) : correction);
            }
            rows.Close();
            // Handed over only after the rows have been read, so a failure halfway gives no
            // corrections, not part of them.
            corrections = found;
        });
    });
    return corrections;
}

// Returns one string: suggestions joined by "*", a marker, or an empty string for a misspelt word
// without suggestions. No value means that the checker failed, which must not be confused with the
// empty string.
std::optional<QString> GetSpellingList(const QString &word, LectavoMod::CurrentApplications app)
{
    return fw::guard(
        "SpellingMod.GetSpellingList",
        [&]() -> std::optional<QString> {
            // Word's own checker is used only when the app is Word and the target is not Nerida.
            // The other cases go to the system checker below.
            if (App::shared().currentTarget != LectavoType::Nerida
                && app == CurrentApplications::Word) {
                const frmMain &m = facets::mainWindow();
                // The range is moved around the selection only when no training runs and no single
                // word is being checked.
                QStringList lines = WordSuggestionScript(
                    word, !facets::predictionTraining(m).isTraining && !checkingAWord);
                // The script's outer try block has no error branch, so an error inside it ends in
                // no returned text. That is why an empty answer is a failure here, while a
                // misspelt word without suggestions has a marker.
                const QString answer = GlobalMod::RunApplescript(lines);
                // Only a script that ran to its end answers at all.
                if (answer.isEmpty() || isMarker(answer, "@unknown@"))
                    throw fw::Error(parts::uncheckedNumber,
                        QStringLiteral("Word could not check the spelling of the word"));
                // The script's marker is turned into the empty string, which is also what the
                // system checker's branch gives for an empty list.
                if (isMarker(answer, "@misspelt@"))
                    return QString();
                return answer;
            }
            const std::optional<QStringList> corrections = GetMacSpellingCorrections(word);
            if (!corrections)
                return std::nullopt;
            // One correction gives itself, several are joined as "there*their", and an empty list
            // gives an empty string.
            return corrections->join(u'*');
        },
        std::nullopt);
}

// Asks for the suggestion list and turns it into the state of the current check item. A misspelt
// or duplicate word is shown in the Check window; a correct one is passed over, which in copied
// text also moves the check on or ends it.
void LoadSpellingInfo(const QString &word, bool highlight)
{
    fw::guard("SpellingMod.LoadSpellingInfo", [&] {
        CheckItem &item = parts::currentItem();
        item.word = word;
        // Cleared before the question, so that a misspelt word without suggestions, a duplicate or
        // an unknown verdict does not keep the suggestions of the word before.
        item.alternativesSp.clear();
        const std::optional<QStringList> list = GetSpellingSuggestionList(item.word);
        if (!list) {
            // An unknown verdict ends the session: going on would pass the word as correct, and
            // showing it would call it misspelt.
            parts::endUnchecked("SpellingMod.LoadSpellingInfo");
            return;
        }
        // The word is coloured before the Check window shows it, never after.
        const auto show = [&] {
            if (highlight)
                HighlightCurrentWord();
            LoadCheckUI();
        };
        // This test has to come first, because the later branches call last(), which needs a list
        // that is not empty.
        if (list->isEmpty()) {
            item.isSpelling = true;
            isDuplicateError = false;
            show();
        } else if (isMarker(list->last(), "@correct@")) {
            isDuplicateError = false;
            item.isSpelling = false;
            // In a Word or Pages document the routine stops at the verdict; the stepping below
            // works on the word array of copied text only.
            if (currentAppFocused != CurrentApplications::Other)
                return;
            // True on the last word: with 3 words and index 2 it compares 2 < 3 and the check
            // ends, with index 1 it compares 2 < 2 and goes on to the next word.
            if (checkAnywhereTextArray.size() - 1 < checkAnywhereTextIndex + 1) {
                needToClose = true;
                const frmMain &m = facets::mainWindow();
                // The option counts only while it is both shown and ticked, so a tick left in a
                // hidden box starts no grammar check.
                if (facets::predictControls(m).chkGrammarCheck.Visible()
                    && facets::predictControls(m).chkGrammarCheck.Value()) {
                    // The grammar check works on the corrected copy, which the end of the
                    // session pastes back and clears: it goes first.
                    GrammarCheckWholeDocument();
                    StopCheck(true);
                } else {
                    // Without a grammar check the session is stopped first and the closing message
                    // follows; its text depends on whether the check found problems.
                    StopCheck(true);
                    if (problemsFound)
                        PopupMessage(
                            App::strEndOfSelection(), App::strSpellCheckComplete(), false, false);
                    else
                        PopupMessage(
                            App::strSpellCheckComplete(), App::strNoMistakesFound(), false, false);
                }
            } else {
                FindNextSpellingError();
            }
        } else if (isMarker(list->last(), "@duplicate@")) {
            // A duplicate counts as a spelling error, so it is shown like one; isDuplicateError
            // tells it apart, and its suggestion list stays empty.
            item.isSpelling = true;
            isDuplicateError = true;
            show();
        } else {
            item.isSpelling = true;
            isDuplicateError = false;
            item.alternativesSp = *list;
            show();
        }
    });
}

// Builds the AppleScript that lets Word judge a word. The script writes the word over word 1 of a
// range in the active document, reads Word's errors and suggestions for it, undoes the edit and
// returns the suggestions joined by "*" or one of the markers. The lines are only built here;
// GetSpellingList runs them.
QStringList WordSuggestionScript(const QString &word, bool movesAroundSelection)
{
    // Moves: a line that moves the range around the selection; Word and TrimmedWord: the lines
    // that carry the word, after the text given.
    enum Kind { Always, Moves, Word, TrimmedWord };
    // One script line and the rule for using it. The text of a Word or TrimmedWord line is
    // unfinished: the loop below adds the word to it.
    struct Line
    {
        Kind kind;
        const char *text;
    };
    // The order of the rows is the order of the script. The errors must be read between writing
    // the word and the undo, and the undo takes back one step, so a second edit in the script
    // would need its own. The duplicate test runs only for a misspelt word without suggestions, by
    // comparing it with the word before. An unreadable error list is tested first, so it cannot
    // end as "@correct@".
    static const Line script[] = {
        { Always, "try" },
        { Always, "  tell application \"Microsoft Word\"" },
        { Always, "    set myRange to text object of selection" },
        { Moves, "    set behindpunct to false" },
        { Moves, "    if selection start of selection is not 0 then" },
        { Moves, "      set myRange to move start of range myRange by a word item count -1" },
        { Moves, "      if content of word 1 of myRange is return then" },
        { Moves, "        set myRange to move start of range myRange by a word item count -1" },
        { Moves, "        set behindpunct to true" },
        { Moves, "      end if" },
        { Moves, "      set lastword to content of word 1 of myRange" },
        { Moves,
            "      if length of lastword is equal to 1 and (lastword is \" \" or lastword is "
            "\".\"  or lastword is \"?\"  or lastword is \"!\") then" },
        { Moves, "        set myRange to move start of range myRange by a word item count -1" },
        { Moves, "        set behindpunct to true" },
        { Moves, "      end if" },
        { Moves, "    end if" },
        { Word, "    set content of word 1 of myRange to " },
        // Spelling errors that Word cannot read leave the word's spelling unknown, not correct.
        { Always, "    set errorsUnread to false" },
        { Always, "    try" },
        { Always, "      set sp1 to spelling errors of word 1 of myRange" },
        { Always, "    on error" },
        { Always, "      set sp1 to \"\"" },
        { Always, "      set errorsUnread to true" },
        { Always, "    end try" },
        { Always, "    if (count of sp1) is greater than 0 then" },
        { Always,
            "      set strtext to list of (text range spelling suggestions word 1 of myRange)" },
        { Always, "    end if" },
        { Moves, "    set myRange to move start of range myRange by a word item count 1" },
        { Moves, "    if behindpunct is true then" },
        { Moves, "      set myRange to move start of range myRange by a word item count 1" },
        { Moves, "    end if" },
        { Always, "    undo active document times 1" },
        { Moves, "    collapse range text object of selection direction collapse end" },
        { Always, "    if errorsUnread is true then" },
        { Always, "      set strtext to \"@unknown@\"" },
        { Always, "    else if (count of sp1) = 0 then" },
        { Always, "      set strtext to \"@correct@\"" },
        { Always, "    else" },
        { Always, "      if (count of strtext) is equal to 0 then" },
        // Misspelt without suggestions has an answer of its own, so that no answer means that
        // the script did not run to its end.
        { Always, "        set strtext to \"@misspelt@\"" },
        { Always, "        if selection start of selection is not 0 then" },
        { Always, "          set myRange to move start of range myRange by a word item count -1" },
        { Always, "          set previousWord to my trim(content of word 1 of myRange as text)" },
        { TrimmedWord, "          set currentWord to my trim(" },
        { Always, "          if previousWord is equal to currentWord then" },
        { Always, "            set strtext to \"@duplicate@\"" },
        { Always, "          end if" },
        { Always, "        end if" },
        { Always, "      end if" },
        { Always, "    end if" },
        // The suggestions are joined whole: "don't" and "they're" stay one suggestion each.
        { Always, "    set txdl to AppleScript's text item delimiters" },
        { Always, "    set AppleScript's text item delimiters to \"*\"" },
        { Always, "    set strtext to strtext as text" },
        { Always, "    set AppleScript's text item delimiters to txdl" },
        { Always, "    return strtext" },
        { Always, "  end tell" },
        { Always, "end try" },
        { Always, "on trim(someText)" },
        { Always, "  repeat until someText does not start with \" \"" },
        { Always, "    set someText to text 2 thru -1 of someText" },
        { Always, "  end repeat" },
        { Always, "  repeat until someText does not end with \" \"" },
        { Always, "    set someText to text 1 thru -2 of someText" },
        { Always, "  end repeat" },
        { Always, "  return someText" },
        { Always, "end trim" },
    };
    QStringList lines;
    for (const Line &line : script) {
        const QString text = QString::fromUtf8(line.text);
        switch (line.kind) {
        case Always:
            lines.append(text);
            break;
        case Moves:
            // The Moves rows hold whole if blocks and are the only ones to use behindpunct, so
            // leaving them all out still gives a valid script. A new row inside such a block needs
            // the same kind.
            if (movesAroundSelection)
                lines.append(text);
            break;
        case Word:
            // The blank is added because Word counts the space after a word as part of it; without
            // one the replaced word would run into the next. The word goes in through
            // scriptTextLiteral so that it stands as a text literal in the script.
            lines.append(text + macos::scriptTextLiteral(word + u' '));
            break;
        case TrimmedWord:
            // Here the word goes without the blank, since it is compared with a trimmed word, and
            // the bracket closes the call that the row's text opens.
            lines.append(text + macos::scriptTextLiteral(word) + u')');
            break;
        }
    }
    return lines;
}

}  // namespace SpellingMod
