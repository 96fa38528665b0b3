// The Scan panel of the settings pane: the recognition language of the OCR application (its
// row index is the language index the OCR application uses), whether a scan's result is
// opened afterwards, and where a PDF result opens (the radio set optOpenScan: 0 the default
// application, 1 the maker's PDF reader).
#pragma once

#include "mainwindow/LayoutBuild.h"
#include "platform/framework/ControlSet.h"
#include "platform/framework/ListBox.h"

class frmMain;

class LayoutScanControls
{
public:
    fw::ControlSet<fw::DesktopRadioButton> optOpenScan;
    fw::DesktopLabel &lblViewResult;
    fw::DesktopCheckBox &chkViewResult;
    fw::DesktopLabel &lblScanResult;
    fw::DesktopPopupMenu &cboOmnipageLanguage;
    fw::DesktopLabel &lblScanLanguage;

    // A new member of optOpenScan made at run time from the design of the member made first
    // (member 1, "In Folivo", not selected), numbered 0, without a handler. Nothing calls it;
    // it is kept with the set's other constructor.
    fw::DesktopRadioButton &NewOptOpenScan();

protected:
    explicit LayoutScanControls(fw::DesktopWindow &window);
    ~LayoutScanControls() = default;

private:
    fw::DesktopWindow &window_;
};

namespace facets {
// The LayoutScanControls of the one main window, or of w (for code outside the facets).
LayoutScanControls &scanControls();
LayoutScanControls &scanControls(frmMain &w);
const LayoutScanControls &scanControls(const frmMain &w);
}  // namespace facets

namespace layout {
// First: optOpenScan(1) to lblScanResult; Rest: cboOmnipageLanguage and lblScanLanguage.
void createScanControls(fw::DesktopWindow &window, Stretch stretch);
}  // namespace layout
