// Spelling and homophone lists: the lists' panels, the language's own dictionary and its
// compound words, the spelling report, and the text copied for a check. Only the stored state so
// far; main thread only.
#pragma once

#include "checking/CompoundWord.h"
#include "checking/TooltipDictionaryItem.h"
#include "platform/framework/FolderItem.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class frmMain;

namespace fw {
class DesktopWindow;
class Graphics;
class XMLDocument;
}  // namespace fw
namespace macos {
enum class SpellingVerdict;
}  // namespace macos

class InputFacet;
class LanguagesFacet;
class LaunchFacet;
class LayoutCheckControls;
class LayoutViewControls;
class LayoutWindowControls;
class PagesPowerPointBridgeFacet;
class PartnerSpellerFacet;
class PartnerWindowsFacet;
class ReadingClipboardFacet;
class ReadingFacet;
class SegmentationFacet;
class SettingsLoadingFacet;
class SettingsStoringFacet;
class SettingsWindowFacet;
class ToolbarFacet;
class WordBridgeFacet;

class SpellingListsFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        LayoutCheckControls &checkControls;
        InputFacet &input;
        LanguagesFacet &languages;
        LaunchFacet &launch;
        PagesPowerPointBridgeFacet &pagesPowerPointBridge;
        PartnerSpellerFacet &partnerSpeller;
        PartnerWindowsFacet &partnerWindows;
        ReadingFacet &reading;
        ReadingClipboardFacet &readingClipboard;
        SegmentationFacet &segmentation;
        SettingsLoadingFacet &settingsLoading;
        SettingsStoringFacet &settingsStoring;
        SettingsWindowFacet &settingsWindow;
        ToolbarFacet &toolbar;
        LayoutViewControls &viewControls;
        fw::DesktopWindow &window;
        LayoutWindowControls &windowControls;
        WordBridgeFacet &wordBridge;
    };

    // Panel index of the Homophones panel in tpCheck once the edition's panels are removed; the
    // Check-panel refresh loads the homophone list when this panel is shown.
    std::int64_t checkTabHomophoneIndex = 0;
    // Panel index of the Spelling panel in tpCheck once the edition's panels are removed; the
    // Check-panel refresh loads the spelling list when this panel is shown.
    std::int64_t checkTabSpellingIndex = 1;
    // The compound-word errors of the language, built from "CompoundWords.xml".
    std::vector<CompoundWord> compoundWordList;
    QString compWordXML;  // text of the compound-word file as read
    std::shared_ptr<fw::XMLDocument> compWordXMLdoc;  // the parsed compound-word file
    // The text copied from the front application for a check or a dictionary look-up.
    QString copiedText;
    fw::FolderItem dictionaryFile;  // the language's own dictionary file "TooltipDictionary.xml"
    std::shared_ptr<fw::XMLDocument> dictionaryXMLdoc;  // the parsed dictionary file
    // The spelling report window is open; set by that window's opening and closing.
    bool frmSpellingReportOpen = false;
    // Number of homophones found by the last homophone status check.
    std::int64_t homophonesCount = 0;
    QString lookupWord;  // the word of the last dictionary look-up
    // The cells of the homophone row being edited, before the edit.
    std::vector<QString> selectedHomophoneEntry;
    // The cells of the spelling row being edited, before the edit.
    std::vector<QString> selectedSpellingEntry;
    // lstSpellings was filled from this profile's database (set by the list loading, cleared
    // by the settings load).
    bool spellingsListLoaded = false;
    fw::FolderItem spellingsReportFile;  // the language's "spellingsReport.xml"
    std::shared_ptr<fw::XMLDocument> spellingsReportXMLDoc;  // the parsed spelling report
    // The definitions of the language's own dictionary.
    std::vector<TooltipDictionaryItem> tooltipDictionaryList;
    // A compound-word file is present for the active language profile.
    bool useCompoundWords = false;

    // The profile's spelling report "spellingsReport.xml" into spellingsReportXMLDoc, made
    // (an empty SpellingCorrections document) when missing or empty; a report that is not
    // readable XML, or no regular file, is set aside under another name and a new one made.
    // The folder's entry is removed or set aside, never what a link there names. A report
    // that cannot be reached leaves no report in memory, so nothing is saved over it. Only
    // when the Check tab has its spelling list. Failures are logged, never raised.
    void LoadSpellingXML();
    // The compound-word file into compWordXML and compWordXMLdoc: the language folder's in
    // the Swedish-market edition when it has one, else the one in pomerelFolder when
    // usePomerel. A missing file leaves both as they were; text that is not XML leaves a new,
    // empty document. Only when the Check tab has its homophone list. Whether a file was read
    // into compWordXMLdoc in this call. Failures are logged, never raised.
    bool LoadCompWordXML();
    // The language's definitions "TooltipDictionary.xml" (pomerelFolder's when usePomerel and
    // it has one, else the program's resources) into dictionaryFile, dictionaryXMLdoc and
    // tooltipDictionaryList. An entry without its key or definition ends the reading, the
    // entries before it kept. Failures are logged, never raised.
    void LoadDictionaryXML();
    // Refills the spelling or homophone list when the Check tab shows it and it is empty; not
    // while the program starts. Never raises.
    void RefreshCheckTab();
    // The lists from the spelling database: the spelling pairs by correction (letter case
    // ignored), then error; the homophones by key. Empty without a database. Never raise.
    void LoadSpellingList();
    void LoadHomophoneList();
    // ---- The Check panel's lists (SpellingListsPanel.cpp, SpellingListsDialect.cpp) ----
    // Binds the handlers below to the Check panel's controls.
    void connectSpellingListControls();
    // Unbinds them: the window's teardown takes controls down while others still raise events.
    void disconnectSpellingListControls();
    // The spelling list: an edit is held from the start of a cell's editing and stored by its
    // end, each edit changing only the record of its own row; the add segment appends a
    // placeholder row, the remove segment deletes the selected row's pair.
    void lstSpellings_CellFocusReceived(int row, int column);
    void lstSpellings_CellAction(int row, int column);
    bool lstSpellings_PaintCellBackground(fw::Graphics &g, int row, int column);
    void segAddRemoveSpellings_Pressed(int segmentIndex);
    // The homophone list, in the same way; a check-box change stores its own row.
    void lstHomophones_CellFocusReceived(int row, int column);
    void lstHomophones_CellAction(int row, int column);
    bool lstHomophones_PaintCellBackground(fw::Graphics &g, int row, int column);
    void segAddRemoveHomophones_Pressed(int segmentIndex);
    // Shows the spelling report window.
    void btnReport_Pressed();
    // The dialect panel: the check box enables the list and opens the dialect window for an
    // empty list; a removal rewrites the partner speller's dialects as an addition does.
    void chkCorrectDialect_ValueChanged();
    void lstDialect_SelectionChanged();
    void segAddRemoveDialect_Pressed(int segmentIndex);
    bool lstDialect_PaintCellBackground(fw::Graphics &g, int row, int column);
    bool lstDictionaries_PaintCellBackground(fw::Graphics &g, int row, int column);

    void PressCheck(bool homophones);
    void PressHomophones();
    void PressDictionary();
    void ShowHomophones();
    void ClearHomophones();
    // Counts the homophone entries, then reloads the toolbar and its menu state.
    void CheckHomophoneStatus();
    // Adds an earlier version's spelling list ("error=correction" lines) or homophone list
    // (XML) to a spelling database, on a connection of its own and in one transaction, each
    // entry unless the database holds it; true when it was committed (a list that does not
    // exist adds nothing and counts as merged), false when there is no database or the merge
    // failed (then nothing of it is kept). The list file stays. Never raise.
    bool MergeSpellings(const fw::FolderItem &listFile, const fw::FolderItem &databaseFile);
    bool MergeHomophones(const fw::FolderItem &listFile, const fw::FolderItem &databaseFile);

    // ---- Word tests of the check, the homophone marking and prediction (WordTests.cpp) ----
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
    // The system checker's suggestion list is exactly "@correct@": false when the checker
    // cannot tell, so prediction never learns a word it could not check.
    bool IsCorrectlySpelled(const QString &word);

    // The spelling database and the spelling report.
    // The text with every apostrophe doubled, as inside a single-quoted SQL literal. Values
    // from documents, files and the user are bound as parameters instead, never quoted.
    static QString SanitiseSQLText(const QString &text);
    // Stores a user's pair in tbl_Spelling unless it is there: the misspelling lower-cased
    // and trimmed (as every lookup asks for it), the correction trimmed, under the interface
    // language when that is not the profile's. A pair with an empty word is not kept. A
    // newly stored pair joins lstSpellings, sorted by correction, once that list was read.
    // Failures are logged, never raised.
    void AddMisspelling(const QString &misspelling, const QString &correction);
    // Counts one more correction of misspelling by correction in the report in memory (add),
    // or removes the pair's first entry; both lower-cased and trimmed, and nothing done when
    // either is empty. Failures are logged, never raised.
    void UpdateSpellingsReportData(const QString &misspelling, const QString &correction, bool add);
    // Writes the report in memory to spellingsReportFile, replacing the file whole (never a
    // half-written report); the check session calls it at the end of each session and the
    // settings save at quit and profile switch. Whether it was written; failures are logged
    // under tag, never raised.
    bool SaveSpellingsReport(const char *tag = "frmMain.SaveSpellingsReport");

protected:
    explicit SpellingListsFacet(const Links &uses)
        : links(uses)
    { }
    ~SpellingListsFacet() = default;

private:
    frmMain &self();
    // The row whose values selectedSpellingEntry or selectedHomophoneEntry hold carries this
    // tag; rows move when the list is sorted, and a row's tag moves with it.
    std::int64_t heldSpellingTag_ = 0;
    std::int64_t heldHomophoneTag_ = 0;
    std::int64_t lastHeldTag_ = 0;
    Links links;
};

namespace facets {
// The SpellingListsFacet of the one main window, or of w (for code outside the facets).
SpellingListsFacet &spellingLists();
SpellingListsFacet &spellingLists(frmMain &w);
const SpellingListsFacet &spellingLists(const frmMain &w);
}  // namespace facets
