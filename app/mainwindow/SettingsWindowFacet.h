// The settings pane below the toolbar: whether it is open, its height, which panels the edition
// keeps and where they stand. Only the stored state so far; main thread only.
#pragma once

#include <QString>

#include <cstdint>

class frmMain;

class SettingsWindowFacet
{
public:
    // The settings pane is being opened or closed; a second request meanwhile is ignored.
    bool doingSettings = false;
    // Height of the window with the settings pane open, in points.
    double maxSettingsHeight = 440.0;
    bool settingsShown = false;  // the settings pane is open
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

    // The speed slider sets speedRateChanged; the pane reads and clears it.
    friend class VoiceSelectionFacet;

    void ShowHideSettings(bool show);
    // The panels and menu items of the edition.
    void LoadSettingsTabs();
    void SetWindowTitle();
    void LoadTableHeadings();

protected:
    SettingsWindowFacet() = default;
    ~SettingsWindowFacet() = default;

private:
    frmMain &self();

    bool speedRateChanged = false;  // the speech rate was changed while the settings pane was open
};
