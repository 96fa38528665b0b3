// The spell-check session's module: the state of the program's one check session (there is no
// session object), the shared system spell checker, and the word lookups the session and the
// Check window ask about one word: the suggestion list, homophone groups and descriptions,
// compound-word errors, and the user's exceptions. Main thread only; every routine guards
// itself, logs its failures as "SpellingMod.<routine> Error (<number>): <message>" and gives
// its neutral result.
//
// A lookup never reports a word as correctly spelt when the checker could not tell: such an
// answer is "unknown", which the lookups give as no list at all (std::nullopt).
#pragma once

#include "core/LectavoMod.h"
#include "platform/framework/Color.h"
#include "platform/framework/Dictionary.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace macos {
class NSSpellCheckerMBS;
}  // namespace macos

namespace SpellingMod {

enum class CheckModes : std::int64_t {
    SpellingAtCaret = 0,  // the word at the caret of Word or Pages
    HomophonesAtCaret = 1,  // homophones from the caret on
    SpellingAll = 2,  // every spelling error of the document or the copied text
    HomophonesAll = 3,  // every homophone of the selected or copied text
};

// Which of the Check window's lists a change was chosen from.
enum class CheckItemTypes : std::int64_t { Spelling = 0, Homophone = 1, Meaning = 2 };

// The problem word that the Check window shows.
struct CheckItem
{
    QString word;  // as the document holds it; for a compound-word error the pair of words
    QStringList alternativesSp;  // spelling suggestions, in order
    QStringList alternativesHp;  // the homophone group, or the right form of a compound error
    QStringList alternativesDict;  // the word's meanings
    bool isSpelling = false;  // a spelling error or a repeated word
    bool isHomophone = false;  // a homophone or a compound-word error
    // alternativesHp holds the right form of a compound-word error rather than a homophone
    // group, whose row 0 is the word itself: its row 0 is a change.
    bool isCompoundError = false;
    bool hasMeaning = false;  // meanings were found
};

// One error the system spell checker found in a whole text.
struct SpellingErrorItem
{
    QStringList corrections;  // the checker's guesses, in its order
    qsizetype errorLocation = 0;  // where the error stands in the checked text, UTF-16 units
    qsizetype errorLength = 0;
    QString errorString;  // the erroneous text, cut from the checked text
};

// ---- The session's state, with the values it has at program start ----

inline bool checkingAWord = false;  // a session is showing, or about to show, a problem word
inline bool checkCapitalisedWord = false;  // the current word has a capital first letter
// The word last taken from the document ended with a space before it was trimmed.
inline bool checkHasSpaceAfter = false;
// The words of copied text being checked, and the one being checked.
inline QStringList checkAnywhereTextArray;
inline std::int64_t checkAnywhereTextIndex = 0;
// The copied text as it is to be pasted back, and whether a change was made in it.
inline QString checkAnywhereText;
inline bool mistakesCorrected = false;
// Whether this session has met a problem (shown, or passed by the ignore or change list): its
// end then says where it stopped, never "No mistakes found!", even when all were corrected.
inline bool problemsFound = false;

inline CheckModes currentCheckMode = CheckModes::SpellingAtCaret;
inline LectavoMod::CurrentApplications currentAppFocused = LectavoMod::CurrentApplications::Other;
// The problem word of the session; none before the first check.
inline std::shared_ptr<CheckItem> currentCheckItem;
// The error shown in a check of all errors: 1-based among Word's errors, 0-based in
// appleSpellCheckingErrors for Pages.
inline std::int64_t checkAllIndex = 0;
inline std::vector<SpellingErrorItem> appleSpellCheckingErrors;
inline bool isDuplicateError = false;  // the current word repeats the word before it
// Set when the lookup of a copied text's last word ends the session. Nothing here clears it:
// the launch of a session must set it back to false each time before it reads it, or every
// later session of copied text would stop after its first word.
inline bool needToClose = false;
// The current problem is a compound-word error of the word and its previous, or next, word.
inline bool wordAndPrevIsCompWord = false;
inline bool wordAndNextIsCompWord = false;
// Word's custom dictionary was changed, so Word's spelling marks are refreshed at the end.
inline bool bNeedToResetSpelling = false;
inline QString currentselectedword;  // the word chosen in one of the Check window's lists

// The words the user chose to ignore, in lower case; kept for the program run, never saved.
inline QStringList spellCheckIgnoreList;
// The program's one system spell checker, made by SetupSpeller and kept for the run.
inline std::shared_ptr<macos::NSSpellCheckerMBS> spellChecker;

// The grammar check after the spell check.
// The grammar check works on a copy (copied text, or a Word or Pages selection) rather than on
// the whole body of a Word or Pages document.
inline bool grammarCheckClipboard = false;
// The partner grammar window is open, or was closed by the user before the end of its list.
inline bool frmNeridaGrammarCloseButtonPressed = true;

// ---- The running session (its window, the walks, the change list) ----

inline bool checkLoading = false;  // a launch is filling the check item; the window not yet open
inline bool frmCheckShowing = false;  // the Check window is open
inline std::int64_t checkAllCount = 0;  // the document's spelling errors, as last counted
// The walk on from the caret: empty words in a row, and the same word met again in a row. Each
// launch starts them afresh, so that one session's walk never ends the next one early.
inline std::int64_t emptyStringCount = 0;
inline QString previousCheckedWord;
inline std::int64_t sameWordCount = 0;
// The text around the checked word that the Check window shows.
inline QString contextpreword;
inline QString contextpostword;
// The pairs the user chose to change everywhere: the wrong word, its replacement. Kept for the
// program run.
struct ChangePair
{
    QString word;
    QString replacement;
};
inline std::vector<ChangePair> spellCheckChangeList;
// The white space of the copied text as it was copied, so that the text goes back with it:
// what stood before its first word and after its last one, and the run of white space after
// each entry of checkAnywhereTextArray (one entry each).
inline QString checkAnywhereLeading;
inline QString checkAnywhereTrailing;
inline QStringList checkAnywhereTextGaps;
// The application the copied text was taken from.
inline QString appStringFocusedWhenCheckOpened;
// Whether that application still has the checked text selected, so that a paste replaces it;
// unset when the text came from no application's selection.
inline std::function<bool()> checkAnywhereSelectionHolds;

// What the session did, in order, one entry a step ("StopCheck(True)"): the marking, the
// Check window, the moves and the end messages. Tests read it.
inline QStringList sessionCalls;

// Every value above back to its starting value (tests).
void resetState();

// ---- The system spell checker ----

// Makes the shared checker when there is none, or a new one when force is true (automatic
// language identification off, its languages logged), then sets its language to the profile's.
void SetupSpeller(bool force);
// The shared checker (made as SetupSpeller does) loads the profile's dictionary and its guesses
// on a thread of its own, so that the first check does not wait for them; returns at once.
void PrepareSpeller();
// The checker's name of the profile's language: "nb" for "nb" and "nb-no", "nn_NO" for "nn" and
// "nn-no", "en_GB" for "en-gb" (letter case ignored); any other code unchanged.
QString GetDictionaryLanguage();
// The system checker's answer for a word: exactly {"@correct@"} when the word is spelt correctly
// (or ignored for the run); else its guesses, best first, re-cased for a capitalised word
// (TitlecaseSuggestion) unless the language is "de"; empty when it has none. nullopt when the
// checker cannot tell (no dictionary, a failing one), which is logged.
// withGuesses false: a misspelt word gets an empty list, its guesses not made (Hunspell's own,
// where the index has none, take tens of milliseconds).
std::optional<QStringList> GetMacSpellingCorrections(const QString &word, bool withGuesses = true);
// The first character in upper case, every other in lower case ('new YORK': 'New york'), with
// the case mappings of no locale. The text unchanged on failure.
QString TitlecaseFirstWord(const QString &text);
// A suggestion for a word with a capital first letter: TitlecaseFirstWord, unless the
// suggestion has capitals of its own after its first character ("McDonald", "iPhone", "New
// York"), which it keeps as they are.
QString TitlecaseSuggestion(const QString &suggestion);

// ---- Spelling suggestions ----

// The suggestion list of a word: the user's corrections first, then the checker's suggestions,
// no entry twice (an entry that equals an earlier one, trimmed, exactly), no empty entry. The
// verdict is the last entry: "@correct@", "@duplicate@" (a repeated word), else misspelt; an
// empty list is misspelt without a suggestion. nullopt when the checker could not tell or the
// lookup failed.
std::optional<QStringList> GetSpellingSuggestionList(const QString &word);
// The corrections of the user's spelling list for the word in lower case, in the database's
// order; re-cased when the word starts with a capital and the profile language is not "de".
// Empty without a database or after a database failure (logged).
QStringList GetSpellingsFromDatabase(const QString &word);
// The checker's answer: suggestions joined by "*", or "@correct@" or "@duplicate@" alone, or ""
// for a misspelt word without suggestions; Word's answer for a word in Word (not in the partner
// edition), else the system checker's. nullopt when the checker could not tell: the script did
// not run, or Word could not read the word's spelling errors, or the system checker failed.
std::optional<QString> GetSpellingList(const QString &word, LectavoMod::CurrentApplications app);
// Loads the word and its suggestions into the current check item and moves the session on:
// the Check window for a misspelt or repeated word (coloured first when highlight is true);
// for a correct word of copied text the next word, or the end of the check. A lookup that
// cannot tell is logged and shows nothing.
void LoadSpellingInfo(const QString &word, bool highlight);

// The source lines of the script that asks Word about one word. Without movesAroundSelection
// (during a prediction training or while a check shows words) the lines that move the range
// around the selection are left out. The answer is "@correct@", "@duplicate@", the
// suggestions joined by "*", "@misspelt@" (misspelt without suggestions) or "@unknown@" (Word
// could not read the word's spelling errors); "" when the script did not get that far.
QStringList WordSuggestionScript(const QString &word, bool movesAroundSelection);

// ---- Homophones ----

// When the word is a homophone, fills the current check item with its group (the item's word
// first, then the group re-cased to the word's letter case, no entry twice in any case) and
// shows the Check window (coloured first when highlight is true); else marks the item as no
// homophone.
void LoadHomophoneInfo(const QString &word, bool highlight);
// The description of one word of a group (for a listed compound-word error, its example),
// formatted; "" when there is none.
QString GetHomophoneDescription(const QString &word);
// Line breaks in a description: before each "1. " to "9. " in the Swedish-market edition and
// wherever its resources are used, two in place of each " | " in an English profile.
QString FormatHomophoneDescription(const QString &text);
// The word is no homophone from now on: its row in the spelling database and its tick in the
// main window's homophone list; then the session moves on.
void IgnoreHomophone(const QString &word);

// ---- Compound-word errors ----

// When compound words are in use and the text is a listed wrong form: the text into the current
// check item with its right form (GetCompWordAlternatives of the trimmed text); true then.
bool LoadCompWordInfo(const QString &text);
// The right form of the first entry whose wrong form is text (letter case ignored) as the
// current check item's only alternativesHp, title-cased for a capitalised word, and the item
// marked as a compound-word error; none, and no mark, when no entry matches.
void GetCompWordAlternatives(const QString &text);

// ---- Meanings, synonyms and definitions ----

// The word's meanings from Word's thesaurus into the current check item (alternativesDict, in
// Word's order; hasMeaning when Word answered anything). Word is asked only in a check in Word;
// elsewhere the item has no meanings.
void LoadDictionaryInfo(const QString &word);
// The synonyms of the word's meaning number meaning (counted from 1), in Word's order; empty
// when Word is not installed or not running (it is never started for this) or has none;
// nullopt after a failure.
std::optional<QStringList> GetSynonyms(const QString &word, std::int64_t meaning);
// The description of the first entry of the language's own definitions whose word is the word
// (letter case ignored, nothing trimmed); "" when there is none.
QString GetDefinition(const QString &word);
// The system dictionary's definition of the word in lower case, else of the word as it is;
// "" for an empty word, in a profile whose language the dictionary does not cover, or when
// neither is found.
QString GetAppleDefinition(const QString &word);
// The source lines of the scripts that ask Word for a word's meanings, and for the synonyms of
// its meaning number meaning.
QStringList MeaningsScript(const QString &word);
QStringList SynonymsScript(const QString &word, std::int64_t meaning);

// ---- The user's exceptions ----

// Ignores the word for the run (the ignore list; outside Word the system checker too), then
// moves on.
void IgnoreAllSpelling(const QString &word);
// Accepts the word as correct: the usage event, the system checker learns it, and in Word also
// Word's custom dictionary; then moves on. An empty word only sends the event.
void AddFalseMisspelling(const QString &word);
// Asks for a correction of the user's own in the one-line input window (modal).
void AddSpellingSuggestion();
// Appends the word as a line (UTF-16LE, CR LF) to the custom dictionary that Word uses for its
// selection's language. Only an existing regular file (a link to one included) is written,
// replaced whole so that its earlier content survives any failure; a word with a control
// character is refused. bNeedToResetSpelling is set unless the word was refused or the file
// could not be read or written.
void AddWordToCustomWordDictionary(const QString &word);
// The source lines of the script that asks Word for that dictionary's POSIX path.
QStringList CustomDictionaryScript();

// ---- The check session ----

// Starts a session of mode over the document of app (Word, Pages) or over the main window's
// copiedText (any other application). The counters of the walks start afresh.
void LaunchCheck(CheckModes mode, LectavoMod::CurrentApplications app);
// The start of a check of the whole text: for copied text its words, then the first problem.
void CheckAll();
// Loads the first problem from number on (copied text: a word index from 0); at the end of the
// text the end message and the full end. Errors the change list takes are changed on the way,
// each position at most once, in a loop of constant depth.
void LoadCheckAllError(std::int64_t number);
// The copied text goes back to its application when it was corrected; the copy is cleared.
void CompleteCheckAnywhere();
// Nothing to do; called when a check was completed.
void RecordSpellcheckComplete();
// Makes Word take up its changed custom dictionary: keystrokes only while Word is in front.
void RefreshWordSpellChecker();
// The text around the checked word into contextpreword and contextpostword.
void LoadContextText(const QString &word);
QString GetPreContextText(const QString &word);
QString GetPostContextText(const QString &word);
// Replaces the checked word by newWord (empty: deletes it), records a spelling correction in
// the report once it was made, and moves the session on.
void ChangeWord(const QString &word, const QString &newWord, CheckItemTypes type);
// Adds the pair to the change list and changes the word.
void ChangeAllWords(const QString &word, const QString &newWord);
// Whether text equals an entry of list, letter case ignored.
bool StringIsEqualToAnyOfArray(const QString &text, const QStringList &list);
// The replacement of a change-list pair in the letter case of the word it replaces: all
// capitals, a capital first letter, or as stored.
QString RecaseLike(const QString &replacement, const QString &word);
// Removes the marking of the current word from the front document.
void UnhighlightCurrentWord();
// Walks on from the caret to the next homophone.
void FindNextHomophone(bool afterChange);

// The spelling errors of the front document: Word's count (errors numbered from 1), or for
// Pages the last index of appleSpellCheckingErrors, which it fills afresh (-1: none); 0 for any
// other application.
std::int64_t GetDocumentSpellCheckErrorCount();
// The colour of the marking, and of its background, from the settings pane's examples.
fw::Color GetSpellingFontColour();
fw::Color GetSpellingHighlightColour();
// Pages words first to last (numbered from 1) of the main window's word copy, joined by single
// spaces, with one space after (before: true) or before them.
QString PagesGetWordRange(std::int64_t first, std::int64_t last, bool before);

// ---- Operations of the session the lookups hand over to ----

// Colours the current check item's word in the front document (Word, Pages).
void HighlightCurrentWord();
// Shows the Check window for the current check item.
void LoadCheckUI();
// Ends the check (fullEnd: unmark, move on in Word, paste copied text back).
void StopCheck(bool fullEnd);
// Moves a check of copied text on to its next misspelt word.
void FindNextSpellingError();
// Moves on from the current problem (advance: past it in a check of all errors).
void MoveToNextError(bool advance);
// A modal message; withGrammarButton offers the grammar check, overCheckWindow places it.
void PopupMessage(const QString &message, const QString &explanation, bool withGrammarButton,
    bool overCheckWindow);

// ---- The grammar check after the spell check ----

// The grammar check over the text that was checked: the selection or the whole body of the
// Word or Pages document, or the copied text (copied afresh when there is none). Its problems
// go to the partner grammar window; then "Text check complete!" (unless the user closed that
// window early) and, for copied text, the paste-back. A failure is logged and shown as an
// error, and copied text is still pasted back with its spelling corrections.
void GrammarCheckWholeDocument();
// One result per grammar problem of the text, sentence by sentence: the checker's details of
// the problem and "SentenceRange" (the sentence's TextRange in the text, UTF-16 units, without
// the blanks after it) and "SentenceText" (the sentence so trimmed). nullopt after a failure.
std::optional<std::vector<fw::Dictionary>> GetGrammarCheckResults(const QString &text);
// The sentences of a text as the grammar check takes them, each without the blanks around it,
// with its place in the text (UTF-16 units).
struct GrammarSentence
{
    qsizetype location = 0;
    qsizetype length = 0;
    QString text;
};
std::vector<GrammarSentence> GrammarSentences(const QString &text);
// The text as the grammar check takes it: its last sentence ends with ".", "!" or "?" and a
// blank (". " is added after a text that ends otherwise, except in a blank).
QString GrammarCheckText(const QString &text);

}  // namespace SpellingMod
