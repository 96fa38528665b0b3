// The Check window: one problem word of the check session at a time, on up to three tabs
// (Homophones, Spelling, Meanings), with the side pane of its lookups and the buttons that
// hand the user's decision back to the session. The session asks for it through
// frmCheck::Show (CheckWindowFacet.h); each problem word gets a newly made window, so nothing
// of one window's state passes to the next: the place, the expanded state and the hover-speech
// switch live in the main window. Main thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/GroupBox.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/TabPanel.h"
#include "platform/framework/Timer.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace frmCheck {

struct DefinitionWords;

class Window : public fw::DesktopWindow
{
public:
    Window();
    ~Window() override;

    // The panels of tpCheck as they are made.
    enum Panels { HomophonesPanel = 0, SpellingPanel = 1, MeaningsPanel = 2 };

    // The content sizes the window takes: the side pane expanded or collapsed, and with or
    // without the translation line along the bottom.
    static constexpr std::int64_t kExpandedWidth = 687;
    static constexpr std::int64_t kCollapsedWidth = 396;
    static constexpr std::int64_t kHeightWithTranslation = 398;
    static constexpr std::int64_t kHeightWithoutTranslation = 378;

    // Hover speech: the text the timer speaks next, and the list row last queued (-1: none).
    QString speakHoverText;
    int spokenRow = -1;
    // A list entered or left, or a field or text area left: the row and the queued text are
    // forgotten and speech stops, so nothing queued less than a second ago is spoken.
    void HoverEntryExit();
    // The row of list under the pointer at x, y (the list's coordinates), queued once for
    // each arrival on it.
    void ListboxMouseMove(fw::DesktopListBox &list, int x, int y);
    // tmrSpeak's Action: speaks the queued text while hover speech is on.
    void tmrSpeak_Action();
    // Turns hover speech off or on; the press is left to the canvas (false).
    bool cnvMute_MouseDown(int x, int y);
    // The definition as it is read aloud: each line followed by another ends in ": ", unless
    // it ends in a full stop or is an empty line after another.
    static QString DefinitionForSpeech(const QString &definition);

    // The translation box: its insets, its scroll bar only for a text longer than one line,
    // and the wheel only for such a text.
    void txtTranslation_Opening();
    void txtTranslation_TextChanged();
    bool txtTranslation_MouseWheel(int x, int y, int deltaX, int deltaY);
    // Whether the translation, measured as one unwrapped line in the box's font, is wider
    // than the box less its insets.
    bool TranslationNeedsMoreThanOneLine() const;

    // The mute canvas's picture from the hover-speech switch and the appearance.
    void UpdateMuteButton();
    // The Meanings tab without meanings: "No suggestions" in the place of its list.
    void DisplayNoMeanings();
    // The side pane expanded (true) or collapsed; the state is kept in the main window.
    void ChangeWindowWidth(bool expand);
    // The height the translation line asks for.
    void ChangeWindowHeight();
    // The side pane for word (any white space around it trimmed): it becomes the lookup word
    // SpellingMod::currentselectedword and names the Dictionary button; the context sentence
    // shows it in bold in the problem word's place; the definition and, while translation is
    // on, the translation line are looked up for it. Failures are logged and leave the pane
    // as far as it got, with the waiting wheel hidden.
    void UpdateLookup(const QString &word);
    // Styles every occurrence of text (letter case ignored) that starts a line of
    // txtDefinition other than the first: italic when italic, else bold.
    void FormatDefinitionLine(const QString &text, bool italic);
    // Ends the session, as the Close button and the Escape key do.
    void PressClose();

    // The commands. Each hands the decision to the session and touches no control after that:
    // the session may close this window and open the next one meanwhile.
    void btnNextHp_Pressed();
    void btnNextSp_Pressed();
    void btnChangeHp_Pressed();
    void btnChangeDi_Pressed();
    void btnChangeSp_Pressed();
    void btnChangeAllSp_Pressed();
    void btnIgnoreAllSp_Pressed();
    void btnIgnoreAllHp_Pressed();
    bool cnvAddSpellingSuggestion_MouseDown(int x, int y);
    bool cnvAddFalseMisspelling_MouseDown(int x, int y);
    void btnDictionary_Pressed();
    void btnSpellCheckAll_Pressed();

    // The lists' selections: what belongs to the chosen item (description, synonyms, lookup)
    // and the Change buttons' states. Their lookups wait while the opening runs.
    void lstAlternativesHp_SelectionChanged();
    void lstAlternativesSp_SelectionChanged();
    void lstMeaningsDi_SelectionChanged();
    void lstSynonymsSp_SelectionChanged();
    void lstSynonymsDi_SelectionChanged();
    bool txtWordDi_MouseDown(int x, int y);

    // The tab panel and its controls, in the order they are made.
    fw::DesktopTabPanel &tpCheck;
    fw::DesktopLabel &lblWordHp;
    fw::DesktopTextField &txtWordHp;
    fw::DesktopLabel &lblAlternativesHp;
    fw::DesktopListBox &lstAlternativesHp;
    fw::DesktopLabel &lblDescriptionHp;
    fw::DesktopTextArea &txtDescriptionHp;
    fw::DesktopButton &btnNextHp;
    fw::DesktopButton &btnChangeHp;
    fw::DesktopCanvas &imgWord;
    fw::DesktopListBox &lstAlternativesSp;
    fw::DesktopListBox &lstMeaningsDi;
    fw::DesktopLabel &lblNoSuggestionsDi;
    fw::DesktopLabel &lblNoSuggestionsSp;
    fw::DesktopTextField &txtWordSp;
    fw::DesktopListBox &lstSynonymsSp;
    fw::DesktopTextField &txtWordDi;
    fw::DesktopListBox &lstSynonymsDi;
    fw::DesktopCanvas &imgWordDi;
    fw::DesktopButton &btnChangeDi;
    fw::DesktopButton &btnNextSp;
    fw::DesktopButton &btnChangeSp;
    fw::DesktopCanvas &imgWordSp;
    fw::DesktopLabel &lblSynonymsSp;
    fw::DesktopLabel &lblAlternativesSp;
    fw::DesktopLabel &lblWordSp;
    fw::DesktopLabel &lblWordDi;
    fw::DesktopLabel &lblMeaningsDi;
    fw::DesktopLabel &lblSynonymsDi;
    fw::DesktopCanvas &cnvAddSpellingSuggestion;
    // The side pane, the window's buttons and the canvases at the top.
    fw::DesktopCanvas &cnvAddFalseMisspelling;
    fw::DesktopButton &btnIgnoreAllSp;
    fw::DesktopButton &btnChangeAllSp;
    fw::DesktopButton &btnIgnoreAllHp;
    fw::DesktopButton &btnClose;
    fw::DesktopButton &btnDictionary;
    fw::DesktopGroupBox &gbExtra;
    fw::DesktopTextArea &txtContext;
    fw::DesktopLabel &LabelContext;
    fw::DesktopLabel &LabelDefinition;
    fw::DesktopTextArea &txtDefinition;
    fw::DesktopProgressWheel &progWheelDefWaiting;
    fw::Timer tmrSpeak;
    fw::DesktopCanvas &cnvMute;
    fw::DesktopCanvas &cnvExpand;
    fw::DesktopButton &btnSpellCheckAll;
    fw::DesktopTextArea &txtTranslation;

protected:
    void Opening() override;
    void Closing() override;
    // The window manager's close ends the session as Close does; quitting only closes.
    bool CancelClosing(bool appQuitting) override;

private:
    bool dictionaryHandler_ = false;  // a desktop application opens dict: addresses
    // Close, Escape and the window manager's close: the session's end, one at a time.
    void endSession();
    void Layout();
    void connectEvents();
    void connectHoverEvents();
    void connectSizeEvents();
    // Entering a word field or text area: speech under way stops and text waits for tmrSpeak.
    void queueHoverText(const QString &text, const char *caller);
    void paintPlus(fw::DesktopCanvas &canvas, fw::Graphics &g);
    // The Meanings tab's Change is enabled while the lookup word differs from the word.
    void setMeaningsChangeState();
    static void fillSynonyms(fw::DesktopListBox &list, const QString &text, std::int64_t meaning);
    // The context sentence for the lookup word and the position where it starts in it (-1:
    // nothing bold).
    QString contextSentence(const QString &word, qsizetype &bold) const;
    // The definition of the lookup word in txtDefinition, rewritten and styled; ends with the
    // waiting wheel hidden. Raises on failure.
    void showDefinition(const QString &givenWord, const DefinitionWords &words);

    bool endingSession_ = false;  // endSession runs
};

// The texts that shape a system dictionary's definition for a language profile: sentence
// ends, word classes (set in italic at a line's start), break markers (a line starts before
// each) and headings (set in bold at a line's start), each in the order it is applied.
struct DefinitionWords
{
    QStringList sentenceEnds;
    QStringList wordClasses;
    QStringList breakMarkers;
    QStringList headings;
};
// The lists for the language code (compared whole: "nb" and "nn", "sv", any other).
DefinitionWords DefinitionWordsFor(const QString &language);

// A system dictionary's one-line definition rewritten into short lines: numbered senses, word
// classes and section headings each start a line, and a headword line that begins with
// givenWord (letter case ignored) becomes word, with its word class on the next line. The
// line break is "\n".
QString RewriteDefinition(const QString &definition, const QString &givenWord, const QString &word,
    const QString &language, const DefinitionWords &words);

// The address the Dictionary button opens for word: "dict://" and the word's UTF-8 bytes,
// each outside the unreserved characters (letters, digits, "-", ".", "_", "~") written as
// "%" and two upper-case hexadecimal digits.
QString DictionaryAddress(const QString &word);
// Whether the desktop has an application that opens "dict:" addresses, found as the desktop
// finds one for x-scheme-handler/dict: a default or an added association of a mimeapps.list
// (the user's, then the system's configuration and applications folders, the current
// desktop's own lists first), or a desktop entry that lists the type and that no list removes
// (as a folder's mimeinfo.cache gives them, when it is newer than the folder); either way an
// application entry that is not hidden and whose TryExec program is present. The folders follow
// the XDG variables. The answer is kept while none of the folders and files it was read from
// changes. A failure is logged and answers false. Main thread only; called for each window, when
// it is made.
bool DesktopHasDictionaryHandler();
// The same over these applications folders alone (their entries and lists).
bool DesktopHasDictionaryHandler(const QStringList &applicationFolders);
// Tests: the applications folders looked in instead of the desktop's (nullopt: the desktop's).
inline std::optional<QStringList> dictionaryHandlerFolders;

}  // namespace frmCheck
