/*
 * Builds the Highlight panel of tpSettings and binds the controls that stand on it.
 * createHighlightControls makes the panel's own controls; chkShowBackground and lblHighlightAdvice
 * are made with other panels, so the constructor needs more than this function to have run. The
 * first radio button has its own helper, because NewOptHighlight makes another like it at run time
 * and hands it to the set.
 */
#include "mainwindow/LayoutHighlight.h"

#include "core/AppTexts.h"
#include "platform/framework/TabPanel.h"

namespace layout {

namespace {

Place highlightPanel(fw::DesktopWindow &window)
{
    return { &find<fw::DesktopTabPanel>(window, "tpSettings"), HighlightPanel };
}

// The index and the unselected state are fixed here, and the caption is read at each call. A
// button made later lands exactly on top of member 0 until the caller moves it.
fw::DesktopRadioButton &optHighlight0(fw::DesktopWindow &window)
{
    return radioButton(window, "optHighlight", 0, highlightPanel(window), { 261, 52, 174, 20 }, 1,
        AppTexts::strWord(), false);
}

}  // namespace

void createHighlightControls(fw::DesktopWindow &window)
{
    const Place panel = highlightPanel(window);
    optHighlight0(window);
    // The index, not the order of creation, tells the options apart: 2 is made before 1. Sentence
    // is the one that starts selected.
    radioButton(
        window, "optHighlight", 2, panel, { 261, 106, 174, 20 }, 3, AppTexts::strSentence(), true);
    radioButton(window, "optHighlight", 3, panel, { 261, 133, 174, 20 }, 4,
        AppTexts::strParagraph(), false);
    pushButton(window, "btnChangeTextColour", panel, { 265, 239, 225, 20 }, 8,
        AppTexts::strChangeTextColour());
    // Enabled only while "Show background colour" is ticked, and the box starts unticked: a
    // start that leaves the box off raises no change for the button to follow.
    pushButton(window, "btnChangeBackColour", panel, { 265, 270, 225, 20 }, 9,
        AppTexts::strChangeBackColour())
        .setEnabled(false);
    captionLabel(
        window, "lblHighlight", panel, { 49, 52, 204, 42 }, 0, AppTexts::strWordHighlight());
    captionLabel(window, "lblWordHighlightColour", panel, { 21, 203, 232, 59 }, 6,
        AppTexts::strWordHighlightColour());
    auto &example = exampleBox(window, "rctTextColour", panel, { 264, 200, 225, 27 }, 7);
    // One point shorter than the box at top and bottom (201 to 226 within 200 to 227), so the
    // label stays inside it.
    lineLabel(window, "lblHighlightExample", { &example }, { 264, 201, 225, 25 }, 0,
        AppTexts::strHighlightExample(), fw::TextAlignments::Center, kBlack);
    radioButton(
        window, "optHighlight", 1, panel, { 261, 79, 174, 20 }, 2, AppTexts::strWordTrail(), false);
    checkBox(window, "chkFocus", panel, { 261, 160, 198, 20 }, 5, AppTexts::strFocusSentence());
}

}  // namespace layout

LayoutHighlightControls::LayoutHighlightControls(fw::DesktopWindow &window)
    : optHighlight(window, QStringLiteral("optHighlight"))
    , btnChangeTextColour(layout::find<fw::DesktopButton>(window, "btnChangeTextColour"))
    , btnChangeBackColour(layout::find<fw::DesktopButton>(window, "btnChangeBackColour"))
    , lblHighlight(layout::find<fw::DesktopLabel>(window, "lblHighlight"))
    , lblWordHighlightColour(layout::find<fw::DesktopLabel>(window, "lblWordHighlightColour"))
    , rctTextColour(layout::find<fw::DesktopRectangle>(window, "rctTextColour"))
    , lblHighlightExample(layout::find<fw::DesktopLabel>(window, "lblHighlightExample"))
    , chkFocus(layout::find<fw::DesktopCheckBox>(window, "chkFocus"))
    , chkShowBackground(layout::find<fw::DesktopCheckBox>(window, "chkShowBackground"))
    , lblHighlightAdvice(layout::find<fw::DesktopLabel>(window, "lblHighlightAdvice"))
    , window_(window)
{ }

fw::DesktopRadioButton &LayoutHighlightControls::NewOptHighlight()
{
    // Made like the set's first member; the set adopts it and so gives it its handler.
    fw::DesktopRadioButton &member = layout::optHighlight0(window_);
    optHighlight.adopt(member);
    return member;
}
