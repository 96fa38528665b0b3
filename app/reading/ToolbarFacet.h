// The toolbar: its buttons, their order, captions, icons and sizes, docking, and the dispatch
// of button presses. The buttons are owned here and lent to the window's toolbar, which holds
// them by pointer. Only the stored state so far; main thread only.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class frmMain;
class MyNSButtonMBS;

namespace fw {
class DesktopToolbarButton;
}  // namespace fw

namespace macos {
class NSToolbarMBS;
class NSWindowMBS;
}  // namespace macos

class ToolbarFacet
{
public:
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
    std::shared_ptr<fw::DesktopToolbarButton> toolDictionary;  // the Dictionary toolbar button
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

    // Rebuilds the toolbar; its menu items follow the toolbar flags.
    void LoadToolbar();
    // Brings the toolbar window back out of the tray.
    void ShowToolbar();
    void UpdateToolbarStatus();
    // Switches off the showing flags of the buttons the edition lacks (SE: Font, Spacing,
    // Homophones, Check, Predict, Extras; Pomerel: Play, Stop, Scan, Dictate, Font, Spacing,
    // Predict, Save Audio, Extras) and, in every edition, the Dictionary button's. Never
    // switches a flag on. Logs "frmMain.SetBuildToolShowing".
    void SetBuildToolShowing();

protected:
    ToolbarFacet() = default;
    ~ToolbarFacet() = default;

private:
    frmMain &self();
};
