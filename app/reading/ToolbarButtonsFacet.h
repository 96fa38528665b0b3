// The toolbar's button objects, owned here and lent to the window's toolbar, which holds them
// by pointer, and the native toolbar and window objects. Main thread only.
#pragma once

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

class ToolbarButtonsFacet
{
public:
    std::shared_ptr<MyNSButtonMBS> morePlayButton;  // nothing uses it yet
    std::shared_ptr<MyNSButtonMBS> morePredictButton;  // nothing uses it yet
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

    // Makes the twelve button objects (all but Dictionary) with caption, name, icon and style.
    void InitialiseToolbarButtons();

protected:
    ToolbarButtonsFacet() = default;
    ~ToolbarButtonsFacet() = default;

private:
    frmMain &self();
};

namespace facets {
// The ToolbarButtonsFacet of the one main window, or of w (for code outside the facets).
ToolbarButtonsFacet &toolbarButtons();
ToolbarButtonsFacet &toolbarButtons(frmMain &w);
const ToolbarButtonsFacet &toolbarButtons(const frmMain &w);
}  // namespace facets
