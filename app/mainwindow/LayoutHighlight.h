// The Highlight panel of the settings pane: the unit the reading highlight marks (the radio
// set optHighlight: 0 Word, 1 Word trail, 2 Sentence, 3 Paragraph), the focus sentence, and
// the highlight colours. The example box holds those colours: the text colour of
// lblHighlightExample is the highlight's text colour, the fill of rctTextColour its background.
#pragma once

#include "mainwindow/LayoutBuild.h"
#include "platform/framework/ControlSet.h"

class frmMain;

class LayoutHighlightControls
{
public:
    fw::ControlSet<fw::DesktopRadioButton> optHighlight;
    fw::DesktopButton &btnChangeTextColour;
    fw::DesktopButton &btnChangeBackColour;
    fw::DesktopLabel &lblHighlight;
    fw::DesktopLabel &lblWordHighlightColour;
    fw::DesktopRectangle &rctTextColour;
    fw::DesktopLabel &lblHighlightExample;  // stands in rctTextColour
    fw::DesktopCheckBox &chkFocus;
    // Made with the View panel's controls and the Predict panel's, but standing here.
    fw::DesktopCheckBox &chkShowBackground;
    fw::DesktopLabel &lblHighlightAdvice;

    // A new member of optHighlight made from the layout at run time: member 0 ("Word") with
    // its place and state, sharing the set's handler.
    fw::DesktopRadioButton &NewOptHighlight();

protected:
    explicit LayoutHighlightControls(fw::DesktopWindow &window);
    ~LayoutHighlightControls() = default;

private:
    fw::DesktopWindow &window_;
};

namespace facets {
// The LayoutHighlightControls of the one main window, or of w (for code outside the facets).
LayoutHighlightControls &highlightControls();
LayoutHighlightControls &highlightControls(frmMain &w);
const LayoutHighlightControls &highlightControls(const frmMain &w);
}  // namespace facets

namespace layout {
// The Highlight panel's own controls, in creation order (optHighlight 0, 2, 3, the colours,
// then optHighlight 1 and chkFocus).
void createHighlightControls(fw::DesktopWindow &window);
}  // namespace layout
