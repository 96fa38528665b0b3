// The settings pane's layout for the window's width: every control of every panel that the
// edition keeps, in window coordinates, from a few fixed spacings, the pane's width and the
// sizes the controls already have. Columns of options stack with their hidden members left
// out. Halvings and fractions of a width are truncated toward zero.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutScan.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutView.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/WindowLink.h"
#include "partner/NeridaMod.h"
#include "platform/framework/Guard.h"

#include <algorithm>
#include <cstdint>

namespace {

using i64 = std::int64_t;

// Lengths are held as 64-bit integers, so sums and differences of places are exact; only half and
// fraction pass through floating point.
constexpr i64 layoutGap = 4;  // between stacked controls, and label to pop-up
// Several formulas build on this value being counted once per nesting level. tpSettings starts one
// margin from the window's edge and the panels inside it start one margin further in, so 2 *
// layoutMargin is the left edge of the Speech panel in window coordinates. 3 * layoutMargin is
// that edge plus a margin of air before the next column. Giving a panel another inset means
// revisiting those sums too.
constexpr i64 layoutMargin = 10;  // insets of the panels and the close button
// Counted once for the tabs of tpSettings, and once more inside the Check and Predict panels,
// which have a row of tabs of their own.
constexpr i64 layoutTabHeader = 35;  // a tab panel's row of tabs
constexpr i64 layoutIndent = 20;  // a dependent option's indent
// Applies to two labels of the Predict panel's window page. The labels placed through groupLabel
// stand exactly level with their option.
constexpr i64 layoutNudge = 7;  // a group label's drop against its first option

// Truncation makes an odd length lose its half point: 7 gives 3, and -7 gives -3 rather than -4.
i64 half(i64 v)
{
    return static_cast<i64>(double(v) / 2.0);
}

// Because the result is cut and not rounded, two shares of one width can add up to a point less
// than the whole: for 581, the 0.4 share is 232 and the 0.6 share is 348, together 580. Columns
// built from such shares must not count on meeting exactly.
i64 fraction(i64 v, double f)
{
    return static_cast<i64>(double(v) * f);
}

// Reads the control's present place, so it is meaningful only after the control's top, and its
// height if that changes, have been set in the same run.
i64 bottom(const fw::DesktopUIControl &c)
{
    return c.Top() + c.Height();
}

// Touches the horizontal place alone. Top and height stay as they were, so a caller that needs a
// new row sets the top itself, and pages laid out with nothing but this call keep the vertical
// places they already had.
void column(fw::DesktopUIControl &c, i64 left, i64 width)
{
    c.setLeft(left);
    c.setWidth(width);
}

}  // namespace

// Works strictly from top to bottom: most steps read back the edges that earlier steps have just
// set, so moving a block can make it use places from the previous run. The Speech panel is laid
// out whichever tab is showing, because the Highlight and Check panels take widths and columns
// from it. The other panels are laid out only while their tab shows, so a change of tab needs a
// new run to place the newly shown controls.
void SettingsWindowFacet::ResizeSettings()
{
    fw::guard("frmMain.ResizeSettings", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.ResizeSettings"));
        // The wider of the window and the stored width wins, so a window narrower than the stored
        // width does not squeeze the pane. Text that is empty or not a whole number converts to 0,
        // which leaves the window's width to decide. A window of 600 with a stored "640" gives
        // 640, the width used in the examples below.
        const i64 paneWidth
            = std::max<i64>(links.window.Width(), App::widthSettings().trimmed().toLongLong());
        // The height does not follow the window's height. The close button, the panels' heights
        // and the rows of buttons at their feet are measured from this value.
        const auto paneHeight = static_cast<i64>(maxSettingsHeight);

        // Frame, interface-language row and the Speech panel.
        links.windowControls.tpSettings.setLeft(layoutMargin);
        // One margin is left free on both sides: a pane of 640 gives a frame from 10 to 630.
        links.windowControls.tpSettings.setWidth(paneWidth - 2 * layoutMargin);
        links.windowControls.tpSettings.setTop(0);
        // The button's own width is subtracted so that its right edge, not its left, lies one
        // margin inside the pane, in line with the right edge of the frame.
        links.windowControls.btnClose.setLeft(
            paneWidth - layoutMargin - links.windowControls.btnClose.Width());
        links.windowControls.btnClose.setTop(
            paneHeight - layoutMargin - links.windowControls.btnClose.Height());
        // Two margins are taken off because one lies under the close button and one between the
        // button and the frame. With a pane height of 544 and a button 24 high, the frame ends at
        // 500 and the button starts at 510.
        links.windowControls.tpSettings.setHeight(
            paneHeight - 2 * layoutMargin - links.windowControls.btnClose.Height());
        links.windowControls.lblUILanguage.setTop(links.windowControls.btnClose.Top());
        // The pop-up is set two points lower than its label.
        links.windowControls.cboUILanguage.setTop(links.windowControls.btnClose.Top() + 2);
        links.windowControls.lblUILanguage.setLeft(links.windowControls.tpSettings.Left());
        // The label must already have its left edge here, since the pop-up starts where the label
        // ends; a longer translated caption pushes the pop-up right if the label's width has grown
        // with it.
        links.windowControls.cboUILanguage.setLeft(links.windowControls.lblUILanguage.Left()
            + links.windowControls.lblUILanguage.Width() + layoutGap);
        // Places are window coordinates, not relative to the frame, so the frame's own top and
        // left are added in. For a pane of 640 the panel runs from 20 to 620 and is 600 wide,
        // which makes the half width below 300.
        links.speechControls.tpSpeech.setTop(
            links.windowControls.tpSettings.Top() + layoutTabHeader);
        links.speechControls.tpSpeech.setLeft(
            links.windowControls.tpSettings.Left() + layoutMargin);
        links.speechControls.tpSpeech.setWidth(
            links.windowControls.tpSettings.Width() - 2 * layoutMargin);
        // The header row above and one margin below are removed, so the panel ends one margin
        // above the frame's lower edge.
        links.speechControls.tpSpeech.setHeight(
            links.windowControls.tpSettings.Height() - layoutMargin - layoutTabHeader);
        // The middle of the Speech panel as it now stands, so that a run gives the same
        // places whatever width the run before it had (a middle taken from an earlier, wider
        // run leaves the test button without width).
        const i64 halfTabWidth = half(links.speechControls.tpSpeech.Width());

        // Voice and speed rows.
        links.speechControls.cboVoiceName.setWidth(halfTabWidth - layoutMargin);
        // The pop-up is centred on the middle of the panel: the two margins are the panel's left
        // edge, the half width leads to its middle, and half the pop-up's own width is taken back.
        // For a pane of 640 that is 20 + 300 - 145 = 175, so the pop-up, 290 wide, ends at 465.
        // Its width has to be set first.
        links.speechControls.cboVoiceName.setLeft(
            2 * layoutMargin + halfTabWidth - half(links.speechControls.cboVoiceName.Width()));
        links.speechControls.sldSpeed.setLeft(links.speechControls.cboVoiceName.Left());
        links.speechControls.sldSpeed.setWidth(links.speechControls.cboVoiceName.Width());
        // Starts two margins after the slider, which is the same column as the test button below,
        // as the slider and the voice pop-up share their edges.
        links.speechControls.lblSpeedValue.setLeft(links.speechControls.sldSpeed.Left()
            + links.speechControls.sldSpeed.Width() + 2 * layoutMargin);
        links.speechControls.lblVoiceName.setLeft(links.speechControls.tpSpeech.Left());
        // The label starts at the panel's left edge, two margins in, so subtracting three margins
        // makes it end one margin before the pop-up: 175 - 30 = 145 wide, from 20 to 165.
        links.speechControls.lblVoiceName.setWidth(
            links.speechControls.cboVoiceName.Left() - 3 * layoutMargin);
        links.speechControls.lblSpeed.setLeft(links.speechControls.lblVoiceName.Left());
        links.speechControls.lblSpeed.setWidth(links.speechControls.lblVoiceName.Width());
        links.speechControls.btnTest.setLeft(links.speechControls.cboVoiceName.Left()
            + links.speechControls.cboVoiceName.Width() + 2 * layoutMargin);
        // The button takes what is left of the row but stops growing at 100. At a pane of 640 it
        // starts at 485, has 115 to spare and gets 100; at 500 it starts at 380 and gets 80. The
        // space is counted up to the panel's width, which as a window coordinate lies two margins
        // short of the panel's right edge, so that strip stays free.
        links.speechControls.btnTest.setWidth(std::min<i64>(
            links.speechControls.tpSpeech.Width() - links.speechControls.btnTest.Left(), 100));

        // Echo options, one column; hidden ones leave no gap.
        i64 stackBottom = bottom(links.speechControls.sldSpeed);
        // Running state of the column: stackBottom is the lower edge of the last option placed,
        // captured by reference and moved on by each call. The order of the calls is therefore the
        // order on screen. An option that is skipped leaves stackBottom alone, and that is how the
        // next one closes up.
        const auto stack = [&](fw::DesktopUIControl &c, i64 left, i64 width, i64 space) {
            column(c, left, width);
            c.setTop(stackBottom + space);
            stackBottom = bottom(c);
        };
        if (links.speechControls.chkCharacters.Visible()) {
            // A shown options button stands beside it, in the test button's column: the
            // option ends a gap before it rather than under it.
            const i64 left = halfTabWidth + layoutMargin;
            // With a half width of 300 the option starts at 310. Beside a shown button whose
            // column starts at 485 it is 485 - 310 - 4 = 171 wide and ends at 481. Without the
            // button it gets the half width less the button's own width.
            const i64 width = links.speechControls.btnEditCharacters.Visible()
                ? links.speechControls.btnTest.Left() - left - layoutGap
                : halfTabWidth - links.speechControls.btnEditCharacters.Width();
            stack(links.speechControls.chkCharacters, left, width, layoutGap);
        }
        if (links.speechControls.btnEditCharacters.Visible()) {
            column(links.speechControls.btnEditCharacters, links.speechControls.btnTest.Left(),
                links.speechControls.btnTest.Width());
            // The button shares the option's row and does not move stackBottom, so the next option
            // is stacked under the checkbox and not under the button. It copies the top the option
            // has just been given, so it has to come after the stacking above.
            links.speechControls.btnEditCharacters.setTop(links.speechControls.chkCharacters.Top());
        }
        // The left edge is handed down: this option copies it from chkCharacters, and the options
        // after it copy theirs from chkWords. Moving chkCharacters sideways therefore moves the
        // whole column, and the Highlight panel's column with it. The width starts afresh at the
        // full half width, 300 in the example, so the column runs from 310 to 610.
        if (links.speechControls.chkWords.Visible())
            stack(links.speechControls.chkWords, links.speechControls.chkCharacters.Left(),
                halfTabWidth, layoutGap);
        if (links.speechControls.chkSentences.Visible())
            stack(links.speechControls.chkSentences, links.speechControls.chkWords.Left(),
                links.speechControls.chkWords.Width(), layoutGap);
        if (links.speechControls.chkEchoDictation.Visible())
            stack(links.speechControls.chkEchoDictation, links.speechControls.chkWords.Left(),
                links.speechControls.chkWords.Width(), layoutGap);

        // Reading and mouse options continue the column; each group's first option stands a
        // margin below the one above.
        const i64 optLeft = links.speechControls.chkWords.Left();
        // Read after chkWords has been placed. These two values serve the options that follow, so
        // the reading and mouse groups line up with the echo group.
        const i64 optWidth = links.speechControls.chkWords.Width();
        // The wider space belongs to this option and not to the group: if it is hidden, the next
        // shown option follows with the ordinary gap of 4 instead of the margin of 10. The same
        // holds for chkSelects below.
        if (links.speechControls.chkPause.Visible())
            stack(links.speechControls.chkPause, optLeft, optWidth, layoutMargin);
        if (links.speechControls.chkStopSentence.Visible())
            stack(links.speechControls.chkStopSentence, optLeft, optWidth, layoutGap);
        if (links.speechControls.chkSkipReferences.Visible())
            stack(links.speechControls.chkSkipReferences, optLeft, optWidth, layoutGap);
        if (links.speechControls.chkSelects.Visible())
            stack(links.speechControls.chkSelects, optLeft, optWidth, layoutMargin);
        if (links.speechControls.chkHover.Visible())
            stack(links.speechControls.chkHover, optLeft, optWidth, layoutGap);
        // The indent is added to the left edge and taken off the width, so the right edge stays in
        // line with the others: 330 plus 280 is still 610.
        if (links.speechControls.chkHoverSafari.Visible())
            stack(links.speechControls.chkHoverSafari, optLeft + layoutIndent,
                optWidth - layoutIndent, layoutGap);

        // Group labels, level with their first options.
        const auto groupLabel = [&](fw::DesktopUIControl &label,
                                    const fw::DesktopUIControl &first) {
            // A hidden label is left exactly where it was.
            if (!label.Visible())
                return;
            // The same sum as for the voice label: starting at the panel's edge, the label ends
            // one margin before its option. An option at 310 gives a label 280 wide, from 20 to
            // 300.
            column(label, links.speechControls.tpSpeech.Left(), first.Left() - 3 * layoutMargin);
            label.setTop(first.Top());
        };
        // These calls have to follow the stacking, since a label takes over the top its option has
        // received there. Called earlier, the labels would line up with the rows of the previous
        // run.
        groupLabel(links.speechControls.lblEcho, links.speechControls.chkCharacters);
        groupLabel(links.speechControls.lblReading, links.speechControls.chkPause);
        groupLabel(links.speechControls.lblMouse, links.speechControls.chkSelects);

        // Pronunciation page: columns only.
        column(links.speechControls.lstPronounce,
            links.speechControls.tpSpeech.Left() + layoutMargin,
            links.speechControls.tpSpeech.Width() - 2 * layoutMargin);
        // The two test buttons share the list's width, with one margin at each outer side and two
        // between them. A list from 30 to 610 is 580 wide, so each button gets 290 - 20 = 270: the
        // old one runs from 40 to 310, the new one from 330 to 600. An odd list width widens the
        // space in the middle by a point.
        links.speechControls.btnTestOld.setWidth(
            half(links.speechControls.lstPronounce.Width()) - 2 * layoutMargin);
        links.speechControls.btnTestNew.setWidth(links.speechControls.btnTestOld.Width());
        links.speechControls.btnTestOld.setLeft(
            links.speechControls.lstPronounce.Left() + layoutMargin);
        // Counted back from the list's right edge, so the button's width must be set before this.
        links.speechControls.btnTestNew.setLeft(links.speechControls.lstPronounce.Left()
            + links.speechControls.lstPronounce.Width() - links.speechControls.btnTestNew.Width()
            - layoutMargin);
        links.speechControls.segAddRemovePronounce.setLeft(
            links.speechControls.lstPronounce.Left());

        // Highlight panel: the Speech panel's option column; columns only.
        if (links.settingsTabs.tabHighlightShowing) {
            // The loop covers the four option buttons with indexes 0 to 3. Their tops are not
            // changed here, so their vertical places do not react to hidden options in the Speech
            // panel.
            for (int i = 0; i < 4; ++i)
                column(links.highlightControls.optHighlight(i),
                    links.speechControls.chkWords.Left(), links.speechControls.chkWords.Width());
            column(links.highlightControls.chkFocus, links.speechControls.chkWords.Left(),
                links.speechControls.chkWords.Width());
            // The rectangle is placed before the example text and the two colour buttons, which
            // copy its edges and so follow it if its column is ever changed.
            column(links.highlightControls.rctTextColour, links.speechControls.chkWords.Left(),
                links.speechControls.chkWords.Width());
            column(links.highlightControls.lblHighlightExample,
                links.highlightControls.rctTextColour.Left(),
                links.highlightControls.rctTextColour.Width());
            column(links.highlightControls.btnChangeTextColour,
                links.highlightControls.rctTextColour.Left(),
                links.highlightControls.rctTextColour.Width());
            column(links.highlightControls.btnChangeBackColour,
                links.highlightControls.rctTextColour.Left(),
                links.highlightControls.rctTextColour.Width());
            column(links.highlightControls.chkShowBackground, links.speechControls.chkWords.Left(),
                links.speechControls.chkWords.Width());
            // This label starts at the frame's edge, one margin further left than the Speech
            // panel's labels, so the same three margins leave two margins of air before the
            // options: with options at 310 it runs from 10 to 290. It comes before lblHighlight,
            // which copies its width.
            column(links.highlightControls.lblWordHighlightColour,
                links.windowControls.tpSettings.Left(),
                links.highlightControls.optHighlight(0).Left() - 3 * layoutMargin);
            column(links.highlightControls.lblHighlight, links.windowControls.tpSettings.Left(),
                links.highlightControls.lblWordHighlightColour.Width());
            // What is added on the left is taken off the width, so the advice still ends at the
            // frame's right edge: 15 + 615 = 630.
            column(links.highlightControls.lblHighlightAdvice,
                links.windowControls.tpSettings.Left() + 5,
                links.windowControls.tpSettings.Width() - 5);
        }

        // View panel.
        if (links.settingsTabs.tabViewShowing) {
            // Controls of this panel hang directly on the frame; there is no inner tab panel, so a
            // single header row is skipped.
            links.viewControls.lstToolbarButtons.setTop(
                links.windowControls.tpSettings.Top() + layoutTabHeader + layoutMargin);
            links.viewControls.lstToolbarButtons.setWidth(halfTabWidth);
            links.viewControls.lstToolbarButtons.setLeft(halfTabWidth + layoutMargin);
            // The list takes 55 percent of the frame's height, cut to a whole point: a height of
            // 505 gives 277. The rows under it are measured from its lower edge, so the height has
            // to be set before them.
            links.viewControls.lstToolbarButtons.setHeight(
                fraction(links.windowControls.tpSettings.Height(), 0.55));
            links.viewControls.lblToolbarButtons.setTop(links.viewControls.lstToolbarButtons.Top());
            column(links.viewControls.lblToolbarButtons, links.windowControls.tpSettings.Left(),
                links.viewControls.lstToolbarButtons.Left() - 3 * layoutMargin);
            // From here the rows form a chain, each top derived from the bottom of the one before.
            // The chain does not ask whether a control is visible, so a hidden one would still
            // take its space.
            links.viewControls.chkShowCaptions.setTop(
                bottom(links.viewControls.lstToolbarButtons) + layoutMargin);
            links.viewControls.chkShowCaptions.setLeft(links.viewControls.lstToolbarButtons.Left());
            links.viewControls.lblButtonSize.setTop(
                bottom(links.viewControls.chkShowCaptions) + layoutMargin);
            column(links.viewControls.lblButtonSize, links.viewControls.lblToolbarButtons.Left(),
                links.viewControls.lblToolbarButtons.Width());
            // The first size option is level with the caption and the second hangs under the
            // first, so the caption's height has no influence on the options.
            links.viewControls.optButtonSize(0).setTop(links.viewControls.lblButtonSize.Top());
            column(links.viewControls.optButtonSize(0), links.viewControls.lstToolbarButtons.Left(),
                links.viewControls.lstToolbarButtons.Width());
            links.viewControls.optButtonSize(1).setTop(
                bottom(links.viewControls.optButtonSize(0)) + layoutGap);
            column(links.viewControls.optButtonSize(1), links.viewControls.optButtonSize(0).Left(),
                links.viewControls.optButtonSize(0).Width());
        }

        // Check panel.
        if (links.settingsTabs.tabCheckShowing) {
            // The Check panel gets the same frame as the Speech panel. That is why the lists below
            // may take their width from tpSpeech and still fit this panel.
            links.checkControls.tpCheck.setTop(
                links.windowControls.tpSettings.Top() + layoutTabHeader);
            links.checkControls.tpCheck.setLeft(
                links.windowControls.tpSettings.Left() + layoutMargin);
            links.checkControls.tpCheck.setWidth(
                links.windowControls.tpSettings.Width() - 2 * layoutMargin);
            links.checkControls.tpCheck.setHeight(
                links.windowControls.tpSettings.Height() - layoutMargin - layoutTabHeader);
            const i64 listTop = links.checkControls.tpCheck.Top() + layoutTabHeader;
            // Puts a row of buttons so that it ends two margins above the frame's lower edge,
            // which is one margin above the Check panel's. The frame's height can stand for its
            // lower edge because its top was set to 0; another top would have to be added here.
            const auto buttonsTop = [&](const fw::DesktopUIControl &buttons) {
                return links.windowControls.tpSettings.Height() - 2 * layoutMargin
                    - buttons.Height();
            };
            // Height for a list that starts at listTop and ends one margin above its buttons. For
            // a frame 500 high and buttons 24 high, the panel is 455 high, the list 455 - 35 - 10
            // - 24 - 10 = 376. It runs from 70 to 446, and buttonsTop gives 456. The two lambdas
            // belong together: changing a margin in one opens or closes that space.
            const auto listHeight = [&](const fw::DesktopUIControl &buttons) {
                return links.checkControls.tpCheck.Height() - layoutTabHeader - layoutMargin
                    - buttons.Height() - layoutMargin;
            };

            if (links.settingsTabs.tabCheckHomophonesShowing) {
                links.checkControls.lstHomophones.setTop(listTop);
                links.checkControls.lstHomophones.setLeft(
                    links.checkControls.tpCheck.Left() + layoutMargin);
                links.checkControls.lstHomophones.setWidth(
                    links.speechControls.tpSpeech.Width() - 2 * layoutMargin);
                links.checkControls.segAddRemoveHomophones.setTop(
                    buttonsTop(links.checkControls.segAddRemoveHomophones));
                links.checkControls.segAddRemoveHomophones.setLeft(
                    links.checkControls.lstHomophones.Left());
                // The visibility of the colour button decides for all three parts of the example;
                // when it is hidden, the rectangle and the text are not moved either.
                if (links.checkControls.btnHomophoneColour.Visible()) {
                    // Works from right to left: the rectangle is flush with the list's right edge,
                    // and the button then stands one margin to its left. Their tops copy that of
                    // the add and remove buttons, which must therefore be placed first.
                    links.checkControls.rctHomophoneExample.setLeft(
                        links.checkControls.lstHomophones.Left()
                        + links.checkControls.lstHomophones.Width()
                        - links.checkControls.rctHomophoneExample.Width());
                    links.checkControls.rctHomophoneExample.setTop(
                        links.checkControls.segAddRemoveHomophones.Top());
                    // The example text stays inside its rectangle, one point in, as made.
                    links.checkControls.lblHomophoneExample.setLeft(
                        links.checkControls.rctHomophoneExample.Left() + 1);
                    links.checkControls.lblHomophoneExample.setTop(
                        links.checkControls.rctHomophoneExample.Top() + 1);
                    links.checkControls.btnHomophoneColour.setLeft(
                        links.checkControls.rctHomophoneExample.Left()
                        - links.checkControls.btnHomophoneColour.Width() - layoutMargin);
                    links.checkControls.btnHomophoneColour.setTop(
                        links.checkControls.segAddRemoveHomophones.Top());
                }
                links.checkControls.lstHomophones.setHeight(
                    listHeight(links.checkControls.segAddRemoveHomophones));
            }

            if (links.settingsTabs.tabCheckUserWordsShowing) {
                links.checkControls.lstUserWordLists.setTop(listTop);
                links.checkControls.lstUserWordLists.setLeft(
                    links.checkControls.tpCheck.Left() + layoutMargin);
                // Two fifths of the usable width, less the margin between the two lists. The
                // whole-number division comes first and drops its remainder before doubling: a
                // panel 600 wide gives 580 / 5 = 116, doubled 232, less 10 is 222.
                links.checkControls.lstUserWordLists.setWidth(
                    2 * ((links.speechControls.tpSpeech.Width() - 2 * layoutMargin) / 5)
                    - layoutMargin);
                links.checkControls.segAddRemoveUserWordLists.setTop(
                    buttonsTop(links.checkControls.segAddRemoveUserWordLists));
                links.checkControls.segAddRemoveUserWordLists.setLeft(
                    links.checkControls.lstUserWordLists.Left());
                links.checkControls.lstUserWordLists.setHeight(
                    listHeight(links.checkControls.segAddRemoveUserWordLists));
                links.checkControls.lstUserWords.setTop(listTop);
                links.checkControls.lstUserWords.setLeft(links.checkControls.lstUserWordLists.Left()
                    + links.checkControls.lstUserWordLists.Width() + layoutMargin);
                // The three margins are the one before the first list, the one between the lists
                // and the one after the second. With a first list 222 wide, this one starts at
                // 262, is 600 - 222 - 30 = 348 wide and ends at 610, where the single lists of the
                // other pages end too.
                links.checkControls.lstUserWords.setWidth(links.checkControls.tpCheck.Width()
                    - links.checkControls.lstUserWordLists.Width() - 3 * layoutMargin);
                const bool school = NeridaMod::state().isSchoolVersion;
                // The reference names the button row that fits the edition, in the common base
                // type, so the placing and the list height below are written once for both
                // variants.
                fw::DesktopUIControl &shown = school ? static_cast<fw::DesktopUIControl &>(
                                                  links.checkControls.segAddRemoveUserWordsSchool)
                                                     : links.checkControls.segAddRemoveUserWords;
                // Both rows are set on each run, one to the opposite of the other, so they are
                // never left shown on top of each other by this page.
                links.checkControls.segAddRemoveUserWords.setVisible(!school);
                links.checkControls.segAddRemoveUserWordsSchool.setVisible(school);
                shown.setTop(buttonsTop(shown));
                shown.setLeft(links.checkControls.lstUserWords.Left());
                // Uses the height of the row that is shown, as the two variants may differ in
                // height.
                links.checkControls.lstUserWords.setHeight(listHeight(shown));
            }

            if (links.settingsTabs.tabCheckSpellingsShowing) {
                links.checkControls.lstSpellings.setTop(listTop);
                links.checkControls.lstSpellings.setLeft(
                    links.checkControls.tpCheck.Left() + layoutMargin);
                links.checkControls.lstSpellings.setWidth(
                    links.speechControls.tpSpeech.Width() - 2 * layoutMargin);
                links.checkControls.segAddRemoveSpellings.setLeft(
                    links.checkControls.lstSpellings.Left());
                links.checkControls.segAddRemoveSpellings.setTop(
                    buttonsTop(links.checkControls.segAddRemoveSpellings));
                // Flush with the list's right edge, on the same row as the add and remove buttons,
                // whose top is copied next.
                links.checkControls.btnReport.setLeft(links.checkControls.lstSpellings.Width()
                    + links.checkControls.lstSpellings.Left()
                    - links.checkControls.btnReport.Width());
                links.checkControls.btnReport.setTop(
                    links.checkControls.segAddRemoveSpellings.Top());
                // Written out from the frame instead of through listHeight, with the same result:
                // for a frame of 500, a list top of 70 and buttons 24 high it is 500 - 70 - 30 -
                // 24 = 376.
                links.checkControls.lstSpellings.setHeight(links.windowControls.tpSettings.Height()
                    - links.checkControls.lstSpellings.Top() - 3 * layoutMargin
                    - links.checkControls.segAddRemoveSpellings.Height());
            }

            if (links.settingsTabs.tabCheckDialectShowing) {
                links.checkControls.chkCorrectDialect.setTop(
                    links.checkControls.tpCheck.Top() + layoutTabHeader + layoutMargin);
                links.checkControls.chkCorrectDialect.setLeft(
                    links.checkControls.tpCheck.Left() + layoutTabHeader);
                links.checkControls.chkCorrectDialect.setWidth(
                    links.checkControls.tpCheck.Width() - 2 * layoutMargin);
                // The list hangs under the checkbox, so its top depends on the checkbox's height
                // and not on listTop.
                links.checkControls.lstDialect.setTop(
                    bottom(links.checkControls.chkCorrectDialect) + layoutMargin);
                links.checkControls.lstDialect.setLeft(
                    links.checkControls.tpCheck.Left() + layoutMargin);
                links.checkControls.lstDialect.setWidth(
                    links.checkControls.chkCorrectDialect.Width());
                links.checkControls.segAddRemoveDialect.setTop(
                    buttonsTop(links.checkControls.segAddRemoveDialect));
                links.checkControls.segAddRemoveDialect.setLeft(
                    links.checkControls.lstDialect.Left());
                // As the list's top varies with the checkbox, its height is the space that remains
                // down to the buttons, less a margin, and both tops must be set first. With a
                // checkbox 20 high from 80, the list starts at 110; buttons at 456 leave it 336,
                // so it ends at 446 like the lists of the other pages.
                links.checkControls.lstDialect.setHeight(
                    links.checkControls.segAddRemoveDialect.Top()
                    - links.checkControls.lstDialect.Top() - layoutMargin);
            }

            if (links.settingsTabs.tabCheckDictionariesShowing) {
                links.checkControls.lstDictionaries.setTop(
                    links.checkControls.tpCheck.Top() + layoutTabHeader + layoutMargin);
                links.checkControls.lstDictionaries.setLeft(
                    links.checkControls.tpCheck.Left() + layoutMargin);
                links.checkControls.lstDictionaries.setWidth(
                    links.checkControls.tpCheck.Width() - 2 * layoutMargin);
                // There are no buttons to leave room for on this page. One header row accounts for
                // the tabs; the second covers the margin above the list and leaves 25 points free
                // beneath it.
                links.checkControls.lstDictionaries.setHeight(
                    links.checkControls.tpCheck.Height() - 2 * layoutTabHeader);
            }
        }

        // Predict panel: a label column and, from 40 % of the panel's width, an option column.
        if (links.settingsTabs.tabPredictShowing) {
            links.predictControls.tpPredict.setTop(
                links.windowControls.tpSettings.Top() + layoutTabHeader);
            links.predictControls.tpPredict.setHeight(
                links.windowControls.tpSettings.Height() - layoutMargin - layoutTabHeader);
            links.predictControls.tpPredict.setLeft(
                links.windowControls.tpSettings.Left() + layoutMargin);
            links.predictControls.tpPredict.setWidth(
                links.windowControls.tpSettings.Width() - 2 * layoutMargin);
            // For a panel 600 wide the option column is 360 wide and starts at 240 + 10 = 250. It
            // ends at 610, one margin inside the panel's right edge at 620. The start is used as a
            // window coordinate as it stands, without adding the panel's left edge.
            const i64 rightWidth = fraction(links.predictControls.tpPredict.Width(), 0.6);
            const i64 rightLeft
                = fraction(links.predictControls.tpPredict.Width(), 0.4) + layoutMargin;

            if (links.settingsTabs.tabPredictGeneralShowing) {
                column(links.predictControls.cboDictionaryName, rightLeft, rightWidth);
                // The casts to the common base let controls of different classes stand in one
                // braced list, whose elements must share a type. Only the column is set; the tops
                // on this page stay as they are.
                for (fw::DesktopUIControl *c :
                    { static_cast<fw::DesktopUIControl *>(
                          &links.predictControls.chkIncludeBasicDictionary),
                        static_cast<fw::DesktopUIControl *>(&links.predictControls.chkAutoAdd),
                        static_cast<fw::DesktopUIControl *>(
                            &links.predictControls.chkSpellcheckPredict),
                        static_cast<fw::DesktopUIControl *>(&links.predictControls.chkLearnFreq),
                        static_cast<fw::DesktopUIControl *>(
                            &links.predictControls.chkLearnWordOrder),
                        static_cast<fw::DesktopUIControl *>(
                            &links.predictControls.chkSavePredictOnExit) })
                    column(*c, links.predictControls.cboDictionaryName.Left(),
                        links.predictControls.cboDictionaryName.Width());
                // The label column again ends one margin before the options: 250 - 30 = 220 wide,
                // from 20 to 240.
                column(links.predictControls.lblPredictionDictionary,
                    links.predictControls.tpPredict.Left(),
                    links.predictControls.cboDictionaryName.Left() - 3 * layoutMargin);
                column(links.predictControls.lblLearnPrediction,
                    links.predictControls.lblPredictionDictionary.Left(),
                    links.predictControls.lblPredictionDictionary.Width());
                links.predictControls.segAddRemovePrediction.setLeft(
                    links.predictControls.cboDictionaryName.Left());
                // Flush with the right edge of the dictionary pop-up, while the add and remove
                // buttons are flush with its left edge.
                links.predictControls.btnEditPrediction.setLeft(
                    links.predictControls.cboDictionaryName.Width()
                    + links.predictControls.cboDictionaryName.Left()
                    - links.predictControls.btnEditPrediction.Width());
            }

            if (links.settingsTabs.tabPredictWindowShowing) {
                const i64 labelLeft = links.predictControls.tpPredict.Left();
                const i64 labelWidth = rightLeft - 3 * layoutMargin;
                // Running top of the next row on this page. Unlike stackBottom in the Speech panel
                // it already includes the space, so whoever places a row also decides how far the
                // next one stands off.
                i64 rowTop = links.predictControls.tpPredict.Top() + layoutTabHeader;
                // Places a control at the current top without moving rowTop on; a caller that
                // forgets to advance it puts the next row on the same spot.
                const auto row = [&](fw::DesktopUIControl &c) {
                    column(c, rightLeft, rightWidth);
                    c.setTop(rowTop);
                };

                // A hidden label switches off its whole group: its options are not placed and the
                // next group moves up to take the space.
                if (links.predictControls.lblOrderSuggestionList.Visible()) {
                    column(links.predictControls.lblOrderSuggestionList, labelLeft, labelWidth);
                    links.predictControls.lblOrderSuggestionList.setTop(rowTop + layoutNudge);
                    if (links.predictControls.optListWords(0).Visible()) {
                        row(links.predictControls.optListWords(0));
                        // Options within a group are one point apart, and the last one leaves a
                        // margin before the next group. With options 18 high from 70, the first
                        // ends at 88, the second runs from 89 to 107, and the next group starts at
                        // 117.
                        rowTop = bottom(links.predictControls.optListWords(0)) + 1;
                    }
                    if (links.predictControls.optListWords(1).Visible()) {
                        row(links.predictControls.optListWords(1));
                        rowTop = bottom(links.predictControls.optListWords(1)) + layoutMargin;
                    }
                }

                if (links.predictControls.lblPredictShow.Visible()) {
                    column(links.predictControls.lblPredictShow, labelLeft, labelWidth);
                    links.predictControls.lblPredictShow.setTop(rowTop + layoutNudge);
                    if (links.predictControls.chkShowIgnored.Visible()) {
                        row(links.predictControls.chkShowIgnored);
                        rowTop = bottom(links.predictControls.chkShowIgnored) + 1;
                    }
                    if (links.predictControls.chkPredictNextWord.Visible()) {
                        row(links.predictControls.chkPredictNextWord);
                        // Looks ahead to see whether this option is the last of its group. If
                        // another one is visible the next row follows after one point, otherwise
                        // the group ends with a space of 20.
                        const bool more = links.predictControls.chkPredictShowPictures.Visible()
                            || links.predictControls.chkSpellcheckAsYouType.Visible();
                        rowTop = bottom(links.predictControls.chkPredictNextWord)
                            + (more ? 1 : layoutIndent);
                    }
                    if (links.predictControls.chkPredictShowPictures.Visible()) {
                        row(links.predictControls.chkPredictShowPictures);
                        rowTop = bottom(links.predictControls.chkPredictShowPictures)
                            + (links.predictControls.chkSpellcheckAsYouType.Visible()
                                    ? 1
                                    : layoutIndent);
                    }
                    // These five are hidden on each pass through this branch, after the rows have
                    // been set. Showing one of them elsewhere lasts only until the next layout of
                    // this page.
                    links.predictControls.chkSpellcheckAsYouType.setVisible(false);
                    links.predictControls.chkGrammarCheck.setVisible(false);
                    links.predictControls.chkCorrectVisual.setVisible(false);
                    links.predictControls.chkWildcardPrediction.setVisible(false);
                    links.predictControls.chkCorrectivePrediction.setVisible(false);
                }

                if (links.predictControls.lblPredictColour.Visible()) {
                    column(links.predictControls.lblPredictColour, labelLeft, labelWidth);
                    // Level with the row, without the drop used for the two labels above, because
                    // a rectangle and not an option stands beside it.
                    links.predictControls.lblPredictColour.setTop(rowTop);
                    if (links.predictControls.rctPredictColour.Visible()) {
                        row(links.predictControls.rctPredictColour);
                        rowTop = bottom(links.predictControls.rctPredictColour) + layoutMargin;
                        if (links.predictControls.lblPredictExample.Visible()) {
                            // The example text lies over the rectangle, so it takes the same
                            // column and does not advance rowTop, which already points below the
                            // rectangle.
                            column(links.predictControls.lblPredictExample,
                                links.predictControls.rctPredictColour.Left(),
                                links.predictControls.rctPredictColour.Width());
                            // Inside the rectangle wherever the rows above put it.
                            links.predictControls.lblPredictExample.setTop(
                                links.predictControls.rctPredictColour.Top() + 1);
                        }
                    }
                    if (links.predictControls.btnChangePredictTextColour.Visible()) {
                        row(links.predictControls.btnChangePredictTextColour);
                        rowTop = bottom(links.predictControls.btnChangePredictTextColour)
                            + layoutMargin;
                    }
                    // The last row of the page, so rowTop need not be moved on.
                    if (links.predictControls.btnChangePredictBackColour.Visible())
                        row(links.predictControls.btnChangePredictBackColour);
                }
            }

            if (links.settingsTabs.tabPredictTrainingShowing) {
                // The same shares as rightLeft and rightWidth, so the options line up with those
                // of the other two pages; a change to the 40 to 60 split has to be made in both
                // places.
                column(links.predictControls.cboTrainingSource,
                    fraction(links.predictControls.tpPredict.Width(), 0.4) + layoutMargin,
                    fraction(links.predictControls.tpPredict.Width(), 0.6));
                const i64 left = links.predictControls.cboTrainingSource.Left();
                const i64 width = links.predictControls.cboTrainingSource.Width();
                for (fw::DesktopUIControl *c :
                    { static_cast<fw::DesktopUIControl *>(&links.predictControls.chkTrainNewWords),
                        static_cast<fw::DesktopUIControl *>(
                            &links.predictControls.chkTrainWordOrder),
                        static_cast<fw::DesktopUIControl *>(
                            &links.predictControls.chkTrainWordFreq),
                        static_cast<fw::DesktopUIControl *>(&links.predictControls.btnTrain),
                        static_cast<fw::DesktopUIControl *>(&links.predictControls.prgTraining) })
                    column(*c, left, width);
                // Keeps its own width and is pushed to the right edge of the column, where the
                // progress bar also ends.
                links.predictControls.btnCancelTraining.setLeft(
                    left + width - links.predictControls.btnCancelTraining.Width());
                column(links.predictControls.lblPredictionTraining,
                    links.predictControls.tpPredict.Left(), left - 3 * layoutMargin);
            }
        }

        // Scan panel.
        if (links.settingsTabs.tabScanShowing) {
            // Starts three header heights below the frame's top, at 105, with the first of them
            // covered by the row of tabs.
            links.scanControls.cboOmnipageLanguage.setTop(
                links.windowControls.tpSettings.Top() + 3 * layoutTabHeader);
            column(
                links.scanControls.cboOmnipageLanguage, halfTabWidth + layoutMargin, halfTabWidth);
            links.scanControls.lblScanLanguage.setTop(links.scanControls.cboOmnipageLanguage.Top());
            column(links.scanControls.lblScanLanguage, links.windowControls.tpSettings.Left(),
                links.scanControls.cboOmnipageLanguage.Left() - 3 * layoutMargin);
            // The labels carry the rows here: each label hangs a margin under the one before, and
            // the control beside it copies its top. With labels 20 high the rows start at 105, 135
            // and 165, however high the pop-up or the checkbox is.
            links.scanControls.lblScanResult.setTop(
                bottom(links.scanControls.lblScanLanguage) + layoutMargin);
            column(links.scanControls.lblScanResult, links.scanControls.lblScanLanguage.Left(),
                links.scanControls.lblScanLanguage.Width());
            links.scanControls.chkViewResult.setTop(links.scanControls.lblScanResult.Top());
            column(links.scanControls.chkViewResult, links.scanControls.cboOmnipageLanguage.Left(),
                links.scanControls.cboOmnipageLanguage.Width());
            links.scanControls.lblViewResult.setTop(
                bottom(links.scanControls.lblScanResult) + layoutMargin);
            column(links.scanControls.lblViewResult, links.scanControls.lblScanLanguage.Left(),
                links.scanControls.lblScanLanguage.Width());
            links.scanControls.optOpenScan(0).setTop(links.scanControls.lblViewResult.Top());
            column(links.scanControls.optOpenScan(0), links.scanControls.chkViewResult.Left(),
                links.scanControls.chkViewResult.Width());
            // The second option hangs under the first with the narrow gap, since the two form one
            // choice beside a single label.
            links.scanControls.optOpenScan(1).setTop(
                bottom(links.scanControls.optOpenScan(0)) + layoutGap);
            column(links.scanControls.optOpenScan(1), links.scanControls.chkViewResult.Left(),
                links.scanControls.chkViewResult.Width());
        }
    });
}
