// The toolbar: building it from the buttons the edition offers and the user shows, captions,
// icons and sizes, docking, the dispatch of button presses and the reading-highlight
// background option. The button objects are ToolbarButtonsFacet's, the View panel's button
// list ToolbarButtonListFacet's. Main thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class frmMain;
class ToolbarCommands;

namespace fw {
class DesktopListBox;
class DesktopToolbarButton;
class DesktopWindow;
class Graphics;
}  // namespace fw

class CheckCommandsFacet;
class DictationFacet;
class FormattingFacet;
class InputFacet;
class LanguagesFacet;
class LaunchFacet;
class LayoutCheckControls;
class LayoutHighlightControls;
class LayoutPredictControls;
class LayoutSpeechControls;
class LayoutViewControls;
class LayoutWindowControls;
class PagesPowerPointBridgeFacet;
class PredictionFacet;
class ReadingFacet;
class SaveToAudioFacet;
class SettingsLoadingFacet;
class SettingsTabsFacet;
class SettingsWindowFacet;
class SpeakingFacet;
class ToolbarButtonListFacet;
class ToolbarButtonsFacet;
class ToolbarChoicesFacet;
class WordBridgeFacet;

class ToolbarFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        CheckCommandsFacet &checkCommands;
        LayoutCheckControls &checkControls;
        DictationFacet &dictation;
        FormattingFacet &formatting;
        LayoutHighlightControls &highlightControls;
        InputFacet &input;
        LanguagesFacet &languages;
        LaunchFacet &launch;
        PagesPowerPointBridgeFacet &pagesPowerPointBridge;
        LayoutPredictControls &predictControls;
        PredictionFacet &prediction;
        ReadingFacet &reading;
        SaveToAudioFacet &saveToAudio;
        SettingsLoadingFacet &settingsLoading;
        SettingsTabsFacet &settingsTabs;
        SettingsWindowFacet &settingsWindow;
        SpeakingFacet &speaking;
        LayoutSpeechControls &speechControls;
        ToolbarButtonListFacet &toolbarButtonList;
        ToolbarButtonsFacet &toolbarButtons;
        ToolbarChoicesFacet &toolbarChoices;
        LayoutViewControls &viewControls;
        fw::DesktopWindow &window;
        LayoutWindowControls &windowControls;
        WordBridgeFacet &wordBridge;
    };

    // Height of the window showing the toolbar only, in points; set when the toolbar captions are
    // laid out.
    double minBoundsHeight = 0.0;
    std::int64_t oldWidth = 0;  // window width before the settings pane widened it
    bool settingsHaveChangedWidth = false;  // opening the settings pane widened the window

    // Rebuilding.
    // Switches off the showing flags of the buttons the edition lacks (SE: Font, Spacing,
    // Homophones, Check, Predict, Extras; Pomerel: Play, Stop, Scan, Dictate, Font, Spacing,
    // Predict, Save Audio, Extras) and, in every edition, the Dictionary button's. Never
    // switches a flag on. Logs "frmMain.SetBuildToolShowing".
    void SetBuildToolShowing();
    // Rebuilds the toolbar: the shown buttons in the order of the View panel's rows, then
    // Settings; the menu items follow the showing flags; captions, width and icons after.
    void LoadToolbar();

    // Presses, positions and state.
    void tlbMain_Pressed(fw::DesktopToolbarButton &item);
    // The screen x of the left edge of button n (1 = leftmost; past the last: the last); the
    // window's left edge when there is no such button.
    std::int64_t GetLeftOfToolbarButtonNumber(std::int64_t n);
    // Font, Spacing and Homophones follow the front application.
    void UpdateToolbarStatus();

    // Captions, size and icons.
    void ShowButtonCaptions(bool show);
    void RefreshToolbarIcons();

    // Docking: brings the toolbar window back out of the tray.
    void ShowToolbar();

    // The handlers of the toolbar's controls.
    void tmrLoadToolbar_Action();
    void chkShowCaptions_ValueChanged();
    void optButtonSize_ValueChanged(std::int64_t index);
    void chkShowBackground_ValueChanged();

    // The commands a press reaches; the main window's own unless a test installs others
    // (nullptr: back to the main window's).
    void setToolbarCommands(ToolbarCommands *commands);
    ToolbarCommands &toolbarCommands();
    // Where the pointer is, in points from the window's left edge (tests replace it).
    std::function<std::int64_t()> pointerX;

protected:
    explicit ToolbarFacet(const Links &uses);
    ~ToolbarFacet();
    // Binds the handlers above to the controls and the appearance.
    void connectToolbarControls();

private:
    frmMain &self();
    void showPopup(const QString &menuName);
    bool settingsPaneFullyOpen();

    std::unique_ptr<ToolbarCommands> ownCommands_;
    ToolbarCommands *commands_ = nullptr;
    Links links;
};

namespace facets {
// The ToolbarFacet of the one main window, or of w (for code outside the facets).
ToolbarFacet &toolbar();
ToolbarFacet &toolbar(frmMain &w);
const ToolbarFacet &toolbar(const frmMain &w);
}  // namespace facets
