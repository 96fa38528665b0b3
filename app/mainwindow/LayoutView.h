// The View panel of the settings pane: which buttons the toolbar shows and in which order
// (lstToolbarButtons: a check box column and the caption, each row's tag the button's name),
// the captions, and the button size (the radio set optButtonSize: 0 Regular, 1 Small).
#pragma once

#include "mainwindow/LayoutBuild.h"
#include "platform/framework/ControlSet.h"
#include "platform/framework/ListBox.h"

class frmMain;

class LayoutViewControls
{
public:
    fw::DesktopListBox &lstToolbarButtons;
    fw::DesktopLabel &lblToolbarButtons;
    fw::DesktopCheckBox &chkShowCaptions;
    fw::DesktopLabel &lblButtonSize;
    fw::ControlSet<fw::DesktopRadioButton> optButtonSize;

    // A new member of optButtonSize made from the layout at run time: member 0 ("Regular"),
    // selected, sharing the set's handler.
    fw::DesktopRadioButton &NewOptButtonSize();

protected:
    explicit LayoutViewControls(fw::DesktopWindow &window);
    ~LayoutViewControls() = default;

private:
    fw::DesktopWindow &window_;
};

namespace facets {
// The LayoutViewControls of the one main window, or of w (for code outside the facets).
LayoutViewControls &viewControls();
LayoutViewControls &viewControls(frmMain &w);
const LayoutViewControls &viewControls(const frmMain &w);
}  // namespace facets

namespace layout {
// lstToolbarButtons to optButtonSize(1), then the Highlight panel's chkShowBackground.
void createViewControls(fw::DesktopWindow &window);
}  // namespace layout
