/*
 * Builds the View panel's toolbar list, caption option and size buttons, plus one check box for
 * the Highlight panel, and binds LayoutViewControls to the View controls by name. tpSettings must
 * exist first, and createViewControls must have run before the constructor.
 */
#include "mainwindow/LayoutView.h"

#include "core/AppTexts.h"
#include "platform/framework/TabPanel.h"

namespace layout {

namespace {

Place viewPanel(fw::DesktopWindow &window)
{
    return { &find<fw::DesktopTabPanel>(window, "tpSettings"), ViewPanel };
}

// Keeps its distance to the panel's right and bottom edges.
void anchorRightBottom(fw::DesktopUIControl &c)
{
    // Left and top are released because a control locked to two opposite edges would stretch with
    // the panel instead of moving.
    c.setLockLeft(false);
    c.setLockTop(false);
    c.setLockRight(true);
    c.setLockBottom(true);
}

// Used at creation and again by NewOptButtonSize, so a button made at run time has the same place,
// caption, selection and locks as the first.
fw::DesktopRadioButton &optButtonSize0(fw::DesktopWindow &window)
{
    auto &regular = radioButton(window, "optButtonSize", 0, viewPanel(window),
        { 262, 315, 259, 20 }, 4, AppTexts::strRegular(), true);
    anchorRightBottom(regular);
    return regular;
}

}  // namespace

void createViewControls(fw::DesktopWindow &window)
{
    const Place panel = viewPanel(window);
    auto &buttons = listBox(window, "lstToolbarButtons", panel, { 262, 58, 259, 195 }, 1, 2);
    // Of the 259 width, about 26 goes to the check box column and 233 to the caption.
    buttons.setColumnWidths(QStringLiteral("10%,90%"));
    buttons.setColumnTypeAt(0, fw::DesktopListBox::CellTypes::CheckBox);
    buttons.setDefaultRowHeight(22);
    buttons.setAllowRowReordering(true);
    buttons.setHasFocusRing(true);
    buttons.setColumnsResizable(false);
    buttons.setHasHorizontalScrollbar(false);
    // Only the horizontal locks change: the list follows the panel's right edge, while the
    // controls under it follow the bottom edge too.
    buttons.setLockLeft(false);
    buttons.setLockRight(true);

    captionLabel(
        window, "lblToolbarButtons", panel, { 32, 58, 218, 64 }, 0, AppTexts::strButtons());
    anchorRightBottom(checkBox(
        window, "chkShowCaptions", panel, { 262, 265, 256, 31 }, 2, AppTexts::strShowCaptions()));
    captionLabel(
        window, "lblButtonSize", panel, { 32, 315, 218, 64 }, 3, AppTexts::strButtonSize());
    optButtonSize0(window);
    anchorRightBottom(radioButton(
        window, "optButtonSize", 1, panel, { 262, 338, 259, 20 }, 5, AppTexts::strSmall(), false));

    // Belongs to the Highlight panel, so it names its own place instead of using panel.
    // LayoutViewControls keeps no reference to it.
    checkBox(window, "chkShowBackground",
        { &find<fw::DesktopTabPanel>(window, "tpSettings"), HighlightPanel }, { 261, 302, 229, 20 },
        10, AppTexts::strShowBackground());
}

}  // namespace layout

LayoutViewControls::LayoutViewControls(fw::DesktopWindow &window)
    : lstToolbarButtons(layout::find<fw::DesktopListBox>(window, "lstToolbarButtons"))
    , lblToolbarButtons(layout::find<fw::DesktopLabel>(window, "lblToolbarButtons"))
    , chkShowCaptions(layout::find<fw::DesktopCheckBox>(window, "chkShowCaptions"))
    , lblButtonSize(layout::find<fw::DesktopLabel>(window, "lblButtonSize"))
    , optButtonSize(window, QStringLiteral("optButtonSize"))
    , window_(window)
{ }

fw::DesktopRadioButton &LayoutViewControls::NewOptButtonSize()
{
    fw::DesktopRadioButton &member = layout::optButtonSize0(window_);
    // Adopting makes the new button a member of the set; without it the button would stand in the
    // window but outside optButtonSize.
    optButtonSize.adopt(member);
    return member;
}
