// The controls of the main window as a whole: the settings pane's Close button and tab panel,
// the toolbar, the hidden key-code table, the interface-language chooser, and the window's
// timers (all created stopped).
#pragma once

#include "mainwindow/LayoutBuild.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/TabPanel.h"
#include "platform/framework/Timer.h"
#include "reading/LectavoToolbar.h"

class frmMain;

class LayoutWindowControls
{
public:
    // Closes the settings pane; Return and Escape press it.
    fw::DesktopButton &btnClose;
    // The toolbar, empty until the toolbar loading fills it.
    LectavoToolbar &tlbMain;
    // Never shown: one row a key code, with the characters of each modifier state.
    fw::DesktopListBox &lstKeycodes;
    // Hidden until the interface-language options show them.
    fw::DesktopLabel &lblUILanguage;
    fw::DesktopPopupMenu &cboUILanguage;
    // The settings pane: Speech, Highlight, View, Check, Predict and Scan panels.
    fw::DesktopTabPanel &tpSettings;

    // Periods in ms; each runs only once code sets its run mode.
    fw::Timer tmrHover { 500 };
    fw::Timer tmrClipboard { 200 };
    fw::Timer tmrTestSpeech { 300 };
    fw::Timer tmrSpellerInstaller { 1000 };
    fw::Timer tmrLoadToolbar { 200 };
    fw::Timer tmrShowPopover { 500 };
    fw::Timer tmrHidePopover { 6000 };
    fw::Timer tmrRestart { 500 };

protected:
    explicit LayoutWindowControls(fw::DesktopWindow &window);
    ~LayoutWindowControls() = default;
};

namespace facets {
// The LayoutWindowControls of the one main window, or of w (for code outside the facets).
LayoutWindowControls &windowControls();
LayoutWindowControls &windowControls(frmMain &w);
const LayoutWindowControls &windowControls(const frmMain &w);
}  // namespace facets

namespace layout {
// The window-level controls, in creation order: btnClose to tpSettings.
void createWindowControls(fw::DesktopWindow &window);
}  // namespace layout
