// The settings pane below the toolbar: opening and closing it (the window grows to the pane's
// height and at least the settings width, and gives the width back on closing), the reports
// of panel changes, the layout of every control of the pane for the window's width, and the
// lists' headings. The panels each edition keeps are SettingsTabsFacet's. Main thread only.
#pragma once

#include <QString>

#include <cstdint>

class frmMain;

namespace fw {
class DesktopTabPanel;
class DesktopWindow;
}  // namespace fw

class FormattingFacet;
class LaunchFacet;
class LayoutCheckControls;
class LayoutHighlightControls;
class LayoutPredictControls;
class LayoutScanControls;
class LayoutSpeechControls;
class LayoutViewControls;
class LayoutWindowControls;
class PredictionTrainingFacet;
class PronunciationFacet;
class SettingsTabsFacet;
class SpellingListsFacet;
class ToolbarFacet;
class WordInputFacet;

class SettingsWindowFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        LayoutCheckControls &checkControls;
        FormattingFacet &formatting;
        LayoutHighlightControls &highlightControls;
        LaunchFacet &launch;
        LayoutPredictControls &predictControls;
        PredictionTrainingFacet &predictionTraining;
        PronunciationFacet &pronunciation;
        LayoutScanControls &scanControls;
        SettingsTabsFacet &settingsTabs;
        LayoutSpeechControls &speechControls;
        SpellingListsFacet &spellingLists;
        ToolbarFacet &toolbar;
        LayoutViewControls &viewControls;
        fw::DesktopWindow &window;
        LayoutWindowControls &windowControls;
        WordInputFacet &wordInput;
    };

    // The settings pane is being opened or closed; a second request meanwhile is ignored.
    bool doingSettings = false;
    // Height of the window with the settings pane open, in points.
    double maxSettingsHeight = 440.0;
    bool settingsShown = false;  // the settings pane is open

    // The speed slider sets speedRateChanged; the pane reads and clears it.
    friend class VoiceSelectionFacet;

    // Opens (true) or closes (false) the settings pane; the one way every caller does so.
    // Does nothing while the program quits or while another opening or closing runs.
    void ShowHideSettings(bool show);
    // The close button: cancels a running prediction training, then closes the pane.
    void btnClose_Pressed();
    // The full title when it fits the window's width, else the short one, else none.
    void SetWindowTitle();
    // The headings of the pronunciation, homophone and spelling lists, and the colour panel's
    // title, in the interface language; once, at start.
    void LoadTableHeadings();
    // Places every control of the pane for the window's width (at least the settings width).
    void ResizeSettings();

    // The window's size as the pane sizes it. On Linux the content area is measured (the
    // frame and the toolbar lie outside it): the pane is open when the content is
    // maxSettingsHeight high and closed when it is 0 high. A negative value changes nothing.
    std::int64_t HeightGet(const fw::DesktopWindow &window);
    void HeightSet(fw::DesktopWindow &window, double value);
    std::int64_t WidthGet(const fw::DesktopWindow &window);
    void WidthSet(fw::DesktopWindow &window, double value);

    // The panel changes of the four tab panels: log, refresh the Check lists where needed and
    // report the panel now shown under its English title.
    void tpSettings_PanelChanged();
    void tpSpeech_PanelChanged();
    void tpCheck_PanelChanged();
    void tpPredict_PanelChanged();
    // Reports the panel of that caption as "SettingsTabSelected", by its English title.
    void LogSettingsTabChanged(const QString &caption);

protected:
    explicit SettingsWindowFacet(const Links &uses)
        : links(uses)
    { }
    ~SettingsWindowFacet() = default;
    // Connects the close button and the four tab panels' changes.
    void connectSettingsWindowControls();

private:
    frmMain &self();
    void openPane();
    void closePane();
    void panelChanged(const char *tag, fw::DesktopTabPanel &panel, bool refreshCheck);

    bool speedRateChanged = false;  // the speech rate was changed while the settings pane was open
    Links links;
};

namespace facets {
// The SettingsWindowFacet of the one main window, or of w (for code outside the facets).
SettingsWindowFacet &settingsWindow();
SettingsWindowFacet &settingsWindow(frmMain &w);
const SettingsWindowFacet &settingsWindow(const frmMain &w);
}  // namespace facets
