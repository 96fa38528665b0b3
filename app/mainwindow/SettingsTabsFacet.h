// The settings pane's panels each edition keeps: which panels of the pane and of its Check and
// Predict tabs exist, their indexes once the others are removed, and the removal at start.
// Main thread only.
#pragma once

#include <cstdint>

class frmMain;

class LayoutCheckControls;
class LayoutPredictControls;
class LayoutScanControls;
class LayoutSpeechControls;
class LayoutWindowControls;
class ToolbarButtonListFacet;
class ToolbarChoicesFacet;

class SettingsTabsFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        LayoutCheckControls &checkControls;
        LayoutPredictControls &predictControls;
        LayoutScanControls &scanControls;
        LayoutSpeechControls &speechControls;
        ToolbarButtonListFacet &toolbarButtonList;
        ToolbarChoicesFacet &toolbarChoices;
        LayoutWindowControls &windowControls;
    };

    std::int64_t settingsTabCheckIndex = 3;  // panel index of the Check panel in tpSettings
    std::int64_t settingsTabHighlightIndex = 1;  // panel index of the Highlight panel in tpSettings
    std::int64_t settingsTabPredictIndex = 4;  // panel index of the Predict panel in tpSettings
    std::int64_t settingsTabScanIndex = 5;  // panel index of the Scan panel in tpSettings
    // Panel index of the Speech panel in tpSettings; nothing reads it yet.
    std::int64_t settingsTabSpeechIndex = 0;
    std::int64_t settingsTabViewIndex = 2;  // panel index of the View panel in tpSettings
    bool tabCheckDialectShowing = true;  // the Dialect panel of tpCheck exists in this edition
    // The Dictionaries panel of tpCheck exists in this edition.
    bool tabCheckDictionariesShowing = true;
    // The Homophones panel of tpCheck exists in this edition.
    bool tabCheckHomophonesShowing = true;
    bool tabCheckShowing = true;  // the Check panel of tpSettings exists in this edition
    bool tabCheckSpellingsShowing = true;  // the Spelling panel of tpCheck exists in this edition
    bool tabCheckUserWordsShowing = true;  // the User Words panel of tpCheck exists in this edition
    bool tabHighlightShowing = true;  // the Highlight panel of tpSettings exists in this edition
    bool tabPredictGeneralShowing = true;  // the General panel of tpPredict exists in this edition
    bool tabPredictShowing = true;  // the Predict panel of tpSettings exists in this edition
    // The Training panel of tpPredict exists in this edition.
    bool tabPredictTrainingShowing = true;
    bool tabPredictWindowShowing = true;  // the Window panel of tpPredict exists in this edition
    bool tabScanShowing = true;  // the Scan panel of tpSettings exists in this edition
    bool tabViewShowing = true;  // the View panel of tpSettings exists; nothing changes it

    // The panels and menu items of the edition; once, at start.
    void LoadSettingsTabs();

protected:
    explicit SettingsTabsFacet(const Links &uses)
        : links(uses)
    { }
    ~SettingsTabsFacet() = default;

private:
    // The parts of LoadSettingsTabs.
    void removeSettingsTab(std::int64_t index);
    void dropScanTab();
    void dropPredictTab();
    void dropPartnerCheckPages();
    Links links;
};

namespace facets {
// The SettingsTabsFacet of the one main window, or of w (for code outside the facets).
SettingsTabsFacet &settingsTabs();
SettingsTabsFacet &settingsTabs(frmMain &w);
const SettingsTabsFacet &settingsTabs(const frmMain &w);
}  // namespace facets
