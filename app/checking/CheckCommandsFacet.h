// The Check, Homophones and Dictionary commands, the homophones' marking in the document, and
// the word tests the check, the marking and prediction share. Main thread only.
#pragma once

#include <QString>

#include <cstdint>

class frmMain;

namespace macos {
enum class SpellingVerdict;
}  // namespace macos

class InputFacet;
class LayoutCheckControls;
class LayoutViewControls;
class PagesPowerPointBridgeFacet;
class PagesReadingCursorFacet;
class PartnerWindowsFacet;
class ReadingClipboardFacet;
class ReadingFacet;
class SettingsLoadingFacet;
class SettingsTabsFacet;
class SpellingDataFacet;
class TextHelpersFacet;
class ToolbarChoicesFacet;
class ToolbarFacet;
class WordBridgeFacet;

class CheckCommandsFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        LayoutCheckControls &checkControls;
        InputFacet &input;
        PagesPowerPointBridgeFacet &pagesPowerPointBridge;
        PagesReadingCursorFacet &pagesReadingCursor;
        PartnerWindowsFacet &partnerWindows;
        ReadingFacet &reading;
        ReadingClipboardFacet &readingClipboard;
        SettingsLoadingFacet &settingsLoading;
        SettingsTabsFacet &settingsTabs;
        SpellingDataFacet &spellingData;
        TextHelpersFacet &textHelpers;
        ToolbarFacet &toolbar;
        ToolbarChoicesFacet &toolbarChoices;
        LayoutViewControls &viewControls;
        WordBridgeFacet &wordBridge;
    };

    // The text copied from the front application for a check or a dictionary look-up.
    QString copiedText;
    // The most of another application's selection a check takes (UTF-16 units); a longer one
    // is not read whole and the check says so (copiedTextTooLong).
    static constexpr qsizetype kMostChecked = 1'000'000;
    bool copiedTextTooLong = false;
    // Number of homophones found by the last homophone status check.
    std::int64_t homophonesCount = 0;
    QString lookupWord;  // the word of the last dictionary look-up
    void PressCheck(bool homophones);
    void PressHomophones();
    void PressDictionary();
    void ShowHomophones();
    void ClearHomophones();
    // Counts the homophone entries, then reloads the toolbar and its menu state.
    void CheckHomophoneStatus();
    // Whether the word is a homophone that is reported: the Check tab with its homophone list
    // is offered and its row (key: the word in lower case) has ignore 0. False without a
    // database (no log line) and after a database failure (logged).
    bool IsHomophone(const QString &word);
    // Whether the text is a listed wrong form of a compound word (letter case ignored); false
    // while the Check tab with its homophone list is not offered.
    bool IsCompWord(const QString &text);
    // The system checker's verdict on a word in the profile's language: Correct also for an
    // empty word and for a word on the session's ignore list (letter case ignored); Unknown when
    // the checker cannot tell (no dictionary, a failing one).
    macos::SpellingVerdict WordSpellingVerdict(const QString &word);
    // WordSpellingVerdict is Correct. An unknown verdict is no correct word: the whole-text
    // check must not report "No mistakes found!" when it could not check.
    bool IsWordCorrectlySpelled(const QString &word);
    // The word of a piece of copied text ("t.ex.,", "(bl.a.") with its dots, where the profile's
    // dictionary knows it so ("t.ex.", "bl.a.", "osv."); empty for any other piece, whose word
    // is checked without its punctuation. Empty when the checker cannot tell.
    QString WordWithItsDots(const QString &entry);
    // The system checker's suggestion list is exactly "@correct@": false when the checker
    // cannot tell, so prediction never learns a word it could not check.
    bool IsCorrectlySpelled(const QString &word);

protected:
    explicit CheckCommandsFacet(const Links &uses)
        : links(uses)
    { }
    ~CheckCommandsFacet() = default;

private:
    frmMain &self();
    // Copies the front application's selection into copiedText for a check of it, leaving the
    // user's clipboard as it was, and notes that application for the paste-back with how to
    // tell that it still has the text selected.
    void copyForCheck();
    Links links;
};

namespace facets {
// The CheckCommandsFacet of the one main window, or of w (for code outside the facets).
CheckCommandsFacet &checkCommands();
CheckCommandsFacet &checkCommands(frmMain &w);
const CheckCommandsFacet &checkCommands(const frmMain &w);
}  // namespace facets
