// The Check panel's spelling and homophone lists and its dialect list: loading them from the
// spelling database, and editing them. Main thread only.
#pragma once

#include <QString>

#include <cstdint>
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
    void LoadSpellingList();
    void LoadHomophoneList();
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
    Links links;
};

namespace facets {
// The SpellingListsFacet of the one main window, or of w (for code outside the facets).
SpellingListsFacet &spellingLists();
SpellingListsFacet &spellingLists(frmMain &w);
const SpellingListsFacet &spellingLists(const frmMain &w);
}  // namespace facets
