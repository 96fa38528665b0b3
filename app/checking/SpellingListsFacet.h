// The Check panel's spelling and homophone lists and its dialect list: loading them from the
// spelling database, and editing them. Main thread only.
#pragma once

#include <QMetaObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class frmMain;

namespace fw {
class Graphics;
}  // namespace fw

class CheckCommandsFacet;
class LanguagesFacet;
class LaunchFacet;
class LayoutCheckControls;
class LayoutWindowControls;
class PartnerSpellerFacet;
class SettingsLoadingFacet;
class SettingsTabsFacet;
class ToolbarFacet;

class SpellingListsFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        CheckCommandsFacet &checkCommands;
        LayoutCheckControls &checkControls;
        LanguagesFacet &languages;
        LaunchFacet &launch;
        PartnerSpellerFacet &partnerSpeller;
        SettingsLoadingFacet &settingsLoading;
        SettingsTabsFacet &settingsTabs;
        ToolbarFacet &toolbar;
        LayoutWindowControls &windowControls;
    };

    // Panel index of the Homophones panel in tpCheck once the edition's panels are removed; the
    // Check-panel refresh loads the homophone list when this panel is shown.
    std::int64_t checkTabHomophoneIndex = 0;
    // Panel index of the Spelling panel in tpCheck once the edition's panels are removed; the
    // Check-panel refresh loads the spelling list when this panel is shown.
    std::int64_t checkTabSpellingIndex = 1;
    // The spelling report window is open; set by that window's opening and closing.
    bool frmSpellingReportOpen = false;
    // The cells of the homophone row being edited, before the edit.
    std::vector<QString> selectedHomophoneEntry;
    // The cells of the spelling row being edited, before the edit.
    std::vector<QString> selectedSpellingEntry;
    // lstSpellings was filled from this profile's database (set by the list loading, cleared
    // by the settings load).
    bool spellingsListLoaded = false;

    // Refills the spelling or homophone list when the Check tab shows it and it is empty; not
    // while the program starts. Never raises.
    void RefreshCheckTab();
    // The lists from the spelling database: the spelling pairs by correction (letter case
    // ignored), then error; the homophones by key. Empty without a database. Never raise.
    // The spelling list is read a page at a time: the first page here, the next each time
    // the user scrolls to within a screen of the rows read so far.
    void LoadSpellingList();
    void LoadHomophoneList();
    // A pair stored from outside the list's reading (added by a check, or typed into the list)
    // that the list shows already: the page that reaches it leaves it out.
    void SpellingPairListed(const QString &error, const QString &correction);
    // Every stored pair has been read into the spelling list.
    bool spellingListComplete() const { return spellingsListLoaded && !nextSpellingPage_; }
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
    // Where the spelling list's next page begins, in the list's order: after the last pair
    // read (its correction, its misspelling and its row id); none once every pair is read.
    struct SpellingPageStart
    {
        QString correction;
        QString error;
        std::int64_t rowId = 0;
    };
    std::optional<SpellingPageStart> nextSpellingPage_;
    std::set<std::pair<QString, QString>> spellingsListedAhead_;
    QMetaObject::Connection spellingsScrolled_;
    // Reads the next page into the spelling list; false after a database failure.
    bool readSpellingPage();
    // Reads the next page when the list shows its last rows.
    void spellingListScrolled();
    Links links;
};

namespace facets {
// The SpellingListsFacet of the one main window, or of w (for code outside the facets).
SpellingListsFacet &spellingLists();
SpellingListsFacet &spellingLists(frmMain &w);
const SpellingListsFacet &spellingLists(const frmMain &w);
}  // namespace facets
