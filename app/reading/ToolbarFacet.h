// The toolbar: its buttons, their order, captions, icons and sizes, docking, the dispatch of
// button presses, the View panel's button list and the reading-highlight background option.
// The buttons are owned here and lent to the window's toolbar, which holds them by pointer.
// Main thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class frmMain;
class MyNSButtonMBS;
class ToolbarCommands;

namespace fw {
class DesktopListBox;
class DesktopToolbarButton;
class DesktopWindow;
class Graphics;
}  // namespace fw

namespace macos {
class NSToolbarMBS;
class NSWindowMBS;
}  // namespace macos

class CheckCommandsFacet;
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
class SettingsLoadingFacet;
class SettingsWindowFacet;
class SpeakingFacet;
class SpeechOptionsFacet;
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
        FormattingFacet &formatting;
        LayoutHighlightControls &highlightControls;
        InputFacet &input;
        LanguagesFacet &languages;
        LaunchFacet &launch;
        PagesPowerPointBridgeFacet &pagesPowerPointBridge;
        LayoutPredictControls &predictControls;
        PredictionFacet &prediction;
        ReadingFacet &reading;
        SettingsLoadingFacet &settingsLoading;
        SettingsWindowFacet &settingsWindow;
        SpeakingFacet &speaking;
        LayoutSpeechControls &speechControls;
        SpeechOptionsFacet &speechOptions;
        ToolbarChoicesFacet &toolbarChoices;
        LayoutViewControls &viewControls;
        fw::DesktopWindow &window;
        LayoutWindowControls &windowControls;
        WordBridgeFacet &wordBridge;
    };

    // Height of the window showing the toolbar only, in points; set when the toolbar captions are
    // laid out.
    double minBoundsHeight = 0.0;
    std::shared_ptr<MyNSButtonMBS> morePlayButton;  // nothing uses it yet
    std::shared_ptr<MyNSButtonMBS> morePredictButton;  // nothing uses it yet
    std::int64_t oldWidth = 0;  // window width before the settings pane widened it
    bool settingsHaveChangedWidth = false;  // opening the settings pane widened the window
    std::shared_ptr<macos::NSToolbarMBS> tlb;  // the native toolbar object of the main window
    std::shared_ptr<fw::DesktopToolbarButton> toolCheck;  // the Check toolbar button
    std::shared_ptr<fw::DesktopToolbarButton> toolDictate;  // the Dictate toolbar button
    std::shared_ptr<fw::DesktopToolbarButton> toolDictionary;  // never made: no edition has it
    std::shared_ptr<fw::DesktopToolbarButton> toolExtras;  // the Extras toolbar button
    std::shared_ptr<fw::DesktopToolbarButton> toolFont;  // the Font toolbar button
    std::shared_ptr<fw::DesktopToolbarButton> toolHomophones;  // the Homophones toolbar button
    std::shared_ptr<fw::DesktopToolbarButton> toolPlay;  // the Play toolbar button
    std::shared_ptr<fw::DesktopToolbarButton> toolPredict;  // the Predict toolbar button
    std::shared_ptr<fw::DesktopToolbarButton> toolSaveAudio;  // the Save Audio toolbar button
    std::shared_ptr<fw::DesktopToolbarButton> toolScan;  // the Scan toolbar button
    // The Settings toolbar button; it has no showing flag.
    std::shared_ptr<fw::DesktopToolbarButton> toolSettings;
    std::shared_ptr<fw::DesktopToolbarButton> toolSpacing;  // the Spacing toolbar button
    std::shared_ptr<fw::DesktopToolbarButton> toolStop;  // the Stop toolbar button
    std::shared_ptr<macos::NSWindowMBS> win;  // the native window object of the main window

    // Buttons and rebuild.
    // Makes the twelve button objects (all but Dictionary) with caption, name, icon and style.
    void InitialiseToolbarButtons();
    // Switches off the showing flags of the buttons the edition lacks (SE: Font, Spacing,
    // Homophones, Check, Predict, Extras; Pomerel: Play, Stop, Scan, Dictate, Font, Spacing,
    // Predict, Save Audio, Extras) and, in every edition, the Dictionary button's. Never
    // switches a flag on. Logs "frmMain.SetBuildToolShowing".
    void SetBuildToolShowing();
    // Rebuilds the toolbar: the shown buttons in the order of the View panel's rows, then
    // Settings; the menu items follow the showing flags; captions, width and icons after.
    void LoadToolbar();

    // The View panel's button list.
    // Fills lstToolbarButtons from the saved order ("ToolbarOrder") or the edition's default:
    // one ticked row per offered button. Called once a run, when the settings pane is set up.
    void LoadToolbarButtonList();
    // Ticks or clears the row of one button: found by its identifier (the row's tag) or,
    // failing that, by its label.
    void SetToolbarButtonChecked(const QString &button, bool state);
    // Applies the new check-box state of row: the showing flag, the menu item, Play and Stop
    // kept together, the usage event "OptionVisibilityChanged", and a rebuild.
    void ToolbarButtonListCheckChanged(std::int64_t row);
    // The order to save under "ToolbarOrder": the rows' identifiers, with the identifiers of
    // the saved order that this run did not offer kept in their places.
    QStringList ToolbarOrderToSave();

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
    void lstToolbarButtons_CellAction(std::int64_t row, std::int64_t column);
    bool lstToolbarButtons_PaintCellBackground(fw::Graphics &g, std::int64_t row);
    bool lstToolbarButtons_CellPressed();
    bool lstToolbarButtons_KeyDown(const QString &key);
    bool lstToolbarButtons_DragReorderRows();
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
    // Identifiers of the saved order that got no row in this run, with the number of rows
    // that stood before each in the saved order.
    std::vector<std::pair<int, QString>> unofferedOrder_;
    Links links;
};

namespace facets {
// The ToolbarFacet of the one main window, or of w (for code outside the facets).
ToolbarFacet &toolbar();
ToolbarFacet &toolbar(frmMain &w);
const ToolbarFacet &toolbar(const frmMain &w);
}  // namespace facets
