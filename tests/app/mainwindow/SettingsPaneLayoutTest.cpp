// The settings pane laid out for the window's width: the places of the controls at the
// settings width and wider, the columns that close up over hidden options, and the whole
// pane free of overlapping or empty controls in every edition, in English and in Swedish,
// with a picture of every panel in the build folder's screenshots/.
#include "app/mainwindow/LayoutFixture.h"
#include "app/mainwindow/LayoutProblems.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutScan.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutView.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "mainwindow/WindowLink.h"
#include "partner/NeridaMod.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using layouttest::text;

// Gives the tests one step, layOut, that can be repeated on the same window at different widths.
// The expected numbers are pixels worked out from the window's width: the pane is 20 narrower than
// the window and the Speech, Check and Predict panels 20 narrower again.
class SettingsPaneLayoutTest : public layouttest::LayoutTest
{
protected:
    // The pane laid out in a window of that width, from the controls as they stand.
    void layOut(std::int64_t width)
    {
        // The width has to be set first, because ResizeSettings takes no arguments and works from
        // the window as it stands.
        facets::window(main()).setWidth(width);
        facets::settingsWindow(main()).ResizeSettings();
    }
};

// Checks the box of a control; -1 leaves that value unchecked (the layout keeps it as made).
void expectBox(const fw::DesktopUIControl &c, std::int64_t left, std::int64_t top,
    std::int64_t width, std::int64_t height)
{
    // The checks below report lines inside this helper, so the trace adds the control's name to
    // tell which box failed.
    SCOPED_TRACE(text(layoutcheck::nameOf(c)));
    if (left >= 0) {
        EXPECT_EQ(c.Left(), left);
    }
    if (top >= 0) {
        EXPECT_EQ(c.Top(), top);
    }
    // Only exactly -1 skips the width, unlike the other three, where any negative value does. A
    // control's width can itself come out negative from a wrong subtraction, and such a value has
    // to reach the comparison.
    if (width != -1) {
        EXPECT_EQ(c.Width(), width);
    }
    if (height >= 0) {
        EXPECT_EQ(c.Height(), height);
    }
}
// A plain pass-through to expectBox, written in the style of the test macros; each argument is
// used once, so expressions such as H - 120 are fine.
#define EXPECT_BOX(control, l, t, wd, h) expectBox((control), (l), (t), (wd), (h))

TEST_F(SettingsPaneLayoutTest, TheFrameVoiceRowsAndEchoOptionsAtTheSettingsWidth)
{
    start(LectavoType::Main);
    frmMain &w = main();
    // A narrow window is laid out as if it had the settings width.
    layOut(300);
    // At 300 the numbers are those of a window 550 wide: 550 - 20 = 530 for the pane.
    EXPECT_BOX(facets::windowControls(w).tpSettings, 10, 0, 530, 400);
    // The close button ends level with the pane's right edge, 423 + 117 = 540 = 10 + 530, and
    // stands 10 below its bottom at 400.
    EXPECT_BOX(facets::windowControls(w).btnClose, 423, 410, 117, 20);
    EXPECT_BOX(facets::windowControls(w).lblUILanguage, 10, 410, -1, -1);
    EXPECT_BOX(facets::windowControls(w).cboUILanguage, 127, 412, -1, -1);
    // The panel is 530 - 20 = 510 wide, so its middle is 255. The right column starts 10 past it,
    // at 265, and is 255 wide, which ends it at 520.
    EXPECT_BOX(facets::speechControls(w).tpSpeech, 20, 35, 510, 355);
    EXPECT_BOX(facets::speechControls(w).cboVoiceName, 153, 70, 245, 23);
    EXPECT_BOX(facets::speechControls(w).sldSpeed, 153, 103, 245, 26);
    EXPECT_BOX(facets::speechControls(w).lblSpeedValue, 418, 101, -1, -1);
    EXPECT_BOX(facets::speechControls(w).lblVoiceName, 20, -1, 123, -1);
    EXPECT_BOX(facets::speechControls(w).lblSpeed, 20, -1, 123, -1);
    // The test button follows the voice list after 20: 153 + 245 + 20 = 418.
    EXPECT_BOX(facets::speechControls(w).btnTest, 418, 70, 92, 20);
    // Narrower than the options below it even while the button beside it is hidden. The rows are
    // 20 high with 4 between them, so they step by 24: 133, 157, 181, 205.
    EXPECT_BOX(facets::speechControls(w).chkCharacters, 265, 133, 171, 20);
    EXPECT_BOX(facets::speechControls(w).chkWords, 265, 157, 255, 20);
    EXPECT_BOX(facets::speechControls(w).chkSentences, 265, 181, 255, 20);
    EXPECT_BOX(facets::speechControls(w).chkEchoDictation, 265, 205, 255, 20);

    // The same places on every run at that width, whatever ran before.
    layOut(700);
    // Going wide and back proves that the layout starts from the window's width and not from
    // places left by the previous run.
    layOut(550);
    EXPECT_BOX(facets::speechControls(w).cboVoiceName, 153, 70, 245, 23);
    EXPECT_BOX(facets::speechControls(w).btnTest, 418, 70, 92, 20);
    EXPECT_BOX(facets::speechControls(w).chkCharacters, 265, 133, 171, 20);
}

TEST_F(SettingsPaneLayoutTest, AWiderWindowWidensThePaneAndKeepsEveryButtonWide)
{
    start(LectavoType::Main);
    frmMain &w = main();
    layOut(700);
    // The whole 150 extra pixels go to the pane, 530 + 150 = 680, while the close button keeps its
    // 117 and moves right with the edge, 573 + 117 = 690.
    EXPECT_BOX(facets::windowControls(w).tpSettings, 10, 0, 680, 400);
    EXPECT_BOX(facets::windowControls(w).btnClose, 573, 410, 117, 20);
    EXPECT_BOX(facets::speechControls(w).tpSpeech, 20, 35, 660, 355);
    // The Speech panel's middle moves with it: 330.
    EXPECT_BOX(facets::speechControls(w).cboVoiceName, 190, -1, 320, -1);
    // Still 20 after the list, 190 + 320 + 20 = 530, and wider by 8 than at the settings width.
    EXPECT_BOX(facets::speechControls(w).btnTest, 530, -1, 100, -1);
    EXPECT_BOX(facets::speechControls(w).chkWords, 340, -1, 330, -1);
    // Back at the settings width after the wide run, the test button keeps its width (a
    // middle taken from the wider run would leave it -20 wide).
    layOut(550);
    // Checked apart from the exact width below, so that a button turned inside out is reported as
    // such.
    EXPECT_GT(facets::speechControls(w).btnTest.Width(), 0);
    EXPECT_BOX(facets::speechControls(w).btnTest, 418, -1, 92, -1);
}

TEST_F(SettingsPaneLayoutTest, TheOptionsButtonStandsBesideTheCharactersOption)
{
    start(LectavoType::Main);
    frmMain &w = main();
    // Made visible before the layout, since the width of the characters option depends on whether
    // this button shows.
    facets::speechControls(w).btnEditCharacters.setVisible(true);
    layOut(550);
    EXPECT_BOX(facets::speechControls(w).btnEditCharacters, 418, 133, 92, -1);
    // Up to a gap before the button, not under it.
    EXPECT_BOX(facets::speechControls(w).chkCharacters, 265, 133, 149, -1);
}

// Hides options, lays out once and looks at the top of one control further down, the probe, which
// moves only if the column closes up.
TEST_F(SettingsPaneLayoutTest, HiddenOptionsLeaveNoGapInTheColumn)
{
    struct Case
    {
        // Names the case in a failure's trace.
        const char *what;
        QStringList hidden;
        // The name of the control whose top is compared after the layout.
        const char *probe;
        std::int64_t top;
    };
    // B = 225: the bottom of the four echo options.
    const Case cases[] = {
        { "all shown", {}, "chkHoverSafari", 225 + 136 },
        { "characters hidden", { "chkCharacters" }, "chkWords", 133 },
        { "every echo option hidden",
            { "chkCharacters", "chkWords", "chkSentences", "chkEchoDictation" }, "chkPause",
            129 + 10 },
        { "pause hidden: the next reading option follows at the gap", { "chkPause" },
            "chkStopSentence", 225 + 4 },
        { "hover hidden", { "chkHover" }, "chkHoverSafari", 225 + 88 + 20 + 4 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh application for each case, so that controls hidden by the one before are shown
        // again.
        start(LectavoType::Main);
        frmMain &m = main();
        for (const QString &hidden : c.hidden)
            facets::window(m).ControlByName(hidden)->setVisible(false);
        layOut(550);
        EXPECT_EQ(facets::window(m).ControlByName(QLatin1String(c.probe))->Top(), c.top);
        // The application goes first and the global state after it, so the next start begins from
        // defaults. The reference m must not be used beyond this point.
        app.reset();
        GlobalMod::resetState();
    }
    start(LectavoType::Main);
    frmMain &m = main();
    layOut(550);
    // The groups below the echo options with nothing hidden. Rows inside a group step by 24; a new
    // group adds 10 instead of 4, so the pause option is at 225 + 10 = 235 and chkSelects at 283 +
    // 20 + 10 = 313.
    EXPECT_BOX(facets::speechControls(m).chkPause, 265, 235, 255, -1);
    EXPECT_BOX(facets::speechControls(m).chkStopSentence, 265, 259, 255, -1);
    EXPECT_BOX(facets::speechControls(m).chkSkipReferences, 265, 283, 255, -1);
    EXPECT_BOX(facets::speechControls(m).chkSelects, 265, 313, 255, -1);
    EXPECT_BOX(facets::speechControls(m).chkHover, 265, 337, 255, -1);
    // Indented by 20 under the hover option and narrower by the same 20, so both end at 520.
    EXPECT_BOX(facets::speechControls(m).chkHoverSafari, 285, 361, 235, -1);
    // Each group label shares the top of its group's first option: 133, 235 and 313.
    EXPECT_BOX(facets::speechControls(m).lblEcho, 20, 133, 235, -1);
    EXPECT_BOX(facets::speechControls(m).lblReading, 20, 235, 235, -1);
    EXPECT_BOX(facets::speechControls(m).lblMouse, 20, 313, 235, -1);
}

TEST_F(SettingsPaneLayoutTest, PronunciationAndHighlightColumnsAtTheSettingsWidth)
{
    start(LectavoType::Main);
    frmMain &w = main();
    layOut(550);
    // Fills the panel between margins, 30 to 520; it ends at 106 + 207 = 313, and the buttons
    // follow 15 below, at 328.
    EXPECT_BOX(facets::speechControls(w).lstPronounce, 30, 106, 490, 207);
    // The two test buttons share the list's width as equal halves, 10 in from either side and 20
    // apart: 40 to 265 and 285 to 510.
    EXPECT_BOX(facets::speechControls(w).btnTestOld, 40, 70, 225, -1);
    EXPECT_BOX(facets::speechControls(w).btnTestNew, 285, 70, 225, -1);
    EXPECT_BOX(facets::speechControls(w).segAddRemovePronounce, 30, 328, -1, -1);
    // The four choices and the controls below them use the Speech panel's right column, 265 and
    // 255 wide, so a change to that middle moves this panel too.
    for (int i = 0; i < 4; ++i)
        EXPECT_BOX(facets::highlightControls(w).optHighlight(i), 265, -1, 255, 20);
    EXPECT_BOX(facets::highlightControls(w).chkFocus, 265, 160, 255, -1);
    EXPECT_BOX(facets::highlightControls(w).rctTextColour, 265, 200, 255, -1);
    EXPECT_BOX(facets::highlightControls(w).lblHighlightExample, 265, -1, 255, -1);
    EXPECT_BOX(facets::highlightControls(w).btnChangeTextColour, 265, 239, 255, -1);
    EXPECT_BOX(facets::highlightControls(w).btnChangeBackColour, 265, 270, 255, -1);
    EXPECT_BOX(facets::highlightControls(w).chkShowBackground, 265, 302, 255, -1);
    EXPECT_BOX(facets::highlightControls(w).lblWordHighlightColour, 10, -1, 235, -1);
    EXPECT_BOX(facets::highlightControls(w).lblHighlight, 10, -1, 235, -1);
    // The advice runs across both columns, from 15 to the pane's right edge at 540.
    EXPECT_BOX(facets::highlightControls(w).lblHighlightAdvice, 15, -1, 525, -1);
}

TEST_F(SettingsPaneLayoutTest, ViewAndCheckPanelsInAPaneOf540By380)
{
    start(LectavoType::Main);
    frmMain &w = main();
    // Set before the layout, which takes the pane's height from it: 420 less 40 leaves 380.
    facets::settingsWindow(w).maxSettingsHeight = 420;  // a pane 380 high
    layOut(560);  // and 540 wide: the Speech panel 520, its middle 260
    // The boxes below are all worked out from these two numbers, so the test stops here if they
    // are wrong.
    ASSERT_EQ(facets::windowControls(w).tpSettings.Width(), 540);
    ASSERT_EQ(facets::windowControls(w).tpSettings.Height(), 380);
    // The right column again, now from a middle of 260: it starts at 270 and is 260 wide. The list
    // ends at 45 + 209 = 254 and the captions option follows 10 below.
    EXPECT_BOX(facets::viewControls(w).lstToolbarButtons, 270, 45, 260, 209);
    EXPECT_BOX(facets::viewControls(w).lblToolbarButtons, 10, 45, 240, -1);
    EXPECT_BOX(facets::viewControls(w).chkShowCaptions, 270, 264, -1, -1);
    EXPECT_BOX(facets::viewControls(w).lblButtonSize, 10, 305, 240, -1);
    EXPECT_BOX(facets::viewControls(w).optButtonSize(0), 270, 305, 260, -1);
    EXPECT_BOX(facets::viewControls(w).optButtonSize(1), 270, 329, 260, -1);
    EXPECT_BOX(facets::checkControls(w).tpCheck, 20, 35, 520, 335);
    // The lists here take the pane's height less 120, 380 - 120 = 260, so they end at 330, and the
    // button row stands 10 below, at 380 - 40 = 340.
    EXPECT_BOX(facets::checkControls(w).lstHomophones, 30, 70, 500, 260);
    EXPECT_BOX(facets::checkControls(w).segAddRemoveHomophones, 30, 340, -1, -1);
    EXPECT_BOX(facets::checkControls(w).rctHomophoneExample, 361, 340, -1, -1);
    EXPECT_BOX(facets::checkControls(w).btnHomophoneColour, 152, 340, -1, -1);
    // The two lists side by side: 30 + 190 = 220, then 10 between them, then 230 + 300 = 530, the
    // same right edge as the homophones list.
    EXPECT_BOX(facets::checkControls(w).lstUserWordLists, 30, 70, 190, 260);
    EXPECT_BOX(facets::checkControls(w).segAddRemoveUserWordLists, 30, 340, -1, -1);
    EXPECT_BOX(facets::checkControls(w).lstUserWords, 230, 70, 300, 260);
    EXPECT_BOX(facets::checkControls(w).segAddRemoveUserWords, 230, 340, -1, -1);
    // Both button sets belong to the same place under the words, so exactly one of them may be
    // visible.
    EXPECT_TRUE(facets::checkControls(w).segAddRemoveUserWords.Visible());
    EXPECT_FALSE(facets::checkControls(w).segAddRemoveUserWordsSchool.Visible());

    // The school variant swaps the two button sets for the words.
    NeridaMod::state().isSchoolVersion = true;
    // The swap is made by the layout itself; setting the flag changes nothing on the window until
    // this run.
    layOut(560);
    EXPECT_FALSE(facets::checkControls(w).segAddRemoveUserWords.Visible());
    EXPECT_TRUE(facets::checkControls(w).segAddRemoveUserWordsSchool.Visible());
    EXPECT_BOX(facets::checkControls(w).segAddRemoveUserWordsSchool, 230, 340, -1, -1);
    // The flag is global state and not part of the window, so it is put back by hand. The EXPECT
    // checks above do not return early, so this line is reached even if one fails.
    NeridaMod::state().isSchoolVersion = false;
}

TEST_F(SettingsPaneLayoutTest, SpellingsDialectsDictionariesAndPredictionAtTheSettingsWidth)
{
    start(LectavoType::Main);
    frmMain &w = main();
    layOut(550);
    // The rows below are written from the pane's height, to show which controls hang from its
    // bottom edge: the lists grow with it and the buttons keep 40 above it.
    const std::int64_t H = facets::windowControls(w).tpSettings.Height();
    ASSERT_EQ(H, 400);
    EXPECT_BOX(facets::checkControls(w).lstSpellings, 30, 70, 490, H - 120);
    EXPECT_BOX(facets::checkControls(w).segAddRemoveSpellings, 30, H - 40, -1, -1);
    EXPECT_BOX(facets::checkControls(w).btnReport, 349, H - 40, -1, -1);
    EXPECT_BOX(facets::checkControls(w).chkCorrectDialect, 55, 80, 490, -1);
    // Starts 40 lower than the spellings list to leave room for the option above it and is 40
    // shorter, so both end at 350.
    EXPECT_BOX(facets::checkControls(w).lstDialect, 30, 110, 490, H - 160);
    EXPECT_BOX(facets::checkControls(w).segAddRemoveDialect, 30, H - 40, -1, -1);
    // Ends at 80 + 285 = 365, lower than the lists that have a button row beneath them.
    EXPECT_BOX(facets::checkControls(w).lstDictionaries, 30, 80, 490, H - 115);
    EXPECT_BOX(facets::predictControls(w).tpPredict, 20, 35, 510, H - 45);
    // The Predict panel is split at two fifths, not at the middle: 510 gives 204 and 306. Labels
    // run from 20 to 204, and controls start 10 further on, at 214, and end at 520.
    EXPECT_BOX(facets::predictControls(w).cboDictionaryName, 214, -1, 306, -1);
    EXPECT_BOX(facets::predictControls(w).chkSavePredictOnExit, 214, -1, 306, -1);
    EXPECT_BOX(facets::predictControls(w).lblPredictionDictionary, 20, -1, 184, -1);
    EXPECT_BOX(facets::predictControls(w).lblLearnPrediction, 20, -1, 184, -1);
    EXPECT_BOX(facets::predictControls(w).segAddRemovePrediction, 214, -1, -1, -1);
    EXPECT_BOX(facets::predictControls(w).btnEditPrediction, 397, -1, -1, -1);
    // Labels in this panel stand 7 lower than the first control of their group: 77 beside 70 here,
    // and 152 beside 145 below.
    EXPECT_BOX(facets::predictControls(w).lblOrderSuggestionList, 20, 77, 184, -1);
    EXPECT_BOX(facets::predictControls(w).optListWords(0), 214, 70, 306, 32);
    EXPECT_BOX(facets::predictControls(w).optListWords(1), 214, 103, 306, 32);
    // The display group from the hand-over row 145; the partner options stay hidden, so
    // the last display option is followed by the indent.
    EXPECT_BOX(facets::predictControls(w).lblPredictShow, 20, 152, 184, -1);
    // The rows of this group step by 33: 145, 178, 211.
    EXPECT_BOX(facets::predictControls(w).chkShowIgnored, 214, 145, 306, -1);
    EXPECT_BOX(facets::predictControls(w).chkPredictNextWord, 214, 178, 306, -1);
    EXPECT_BOX(facets::predictControls(w).chkPredictShowPictures, 214, 211, 306, -1);
    EXPECT_BOX(facets::predictControls(w).lblPredictColour, 20, 263, 184, -1);
    EXPECT_BOX(facets::predictControls(w).rctPredictColour, 214, 263, 306, -1);
    // The example texts keep to their rectangles.
    EXPECT_BOX(facets::predictControls(w).lblPredictExample, 214, 264, 306, -1);
    EXPECT_BOX(facets::checkControls(w).lblHomophoneExample, 352, 361, -1, -1);
    EXPECT_BOX(facets::predictControls(w).btnChangePredictTextColour, 214, 300, 306, -1);
    EXPECT_BOX(facets::predictControls(w).btnChangePredictBackColour, 214, 330, 306, -1);
    EXPECT_BOX(facets::predictControls(w).cboTrainingSource, 214, 87, 306, -1);
    EXPECT_BOX(facets::predictControls(w).btnTrain, 214, 219, 306, -1);
    // Narrower than the train button but ending at the same edge, 341 + 179 = 520.
    EXPECT_BOX(facets::predictControls(w).btnCancelTraining, 341, 292, 179, -1);
    EXPECT_BOX(facets::predictControls(w).lblPredictionTraining, 20, -1, 184, -1);

    // Fractions are truncated: a pane 589 wide makes the Predict panel 549 wide.
    layOut(589);
    // A window of 589 gives a pane of 569 and a Predict panel of 549. Two fifths are 219.6, cut to
    // 219, plus 10 is 229; three fifths are 329.4, cut to 329. Rounding would put the left at 230.
    EXPECT_BOX(facets::predictControls(w).cboDictionaryName, 229, -1, 329, -1);
}

TEST_F(SettingsPaneLayoutTest, TheScanPanelAtTheSettingsWidth)
{
    start(LectavoType::Main);
    frmMain &w = main();
    layOut(550);
    EXPECT_BOX(facets::scanControls(w).cboOmnipageLanguage, 265, 105, 255, -1);
    // The label is 38 high, more than one row, and sets the next one: 105 + 38 + 10 = 153. The
    // step from 153 to 201 is the same 48.
    EXPECT_BOX(facets::scanControls(w).lblScanLanguage, 10, 105, 235, 38);
    EXPECT_BOX(facets::scanControls(w).lblScanResult, 10, 153, 235, -1);
    EXPECT_BOX(facets::scanControls(w).chkViewResult, 265, 153, 255, -1);
    EXPECT_BOX(facets::scanControls(w).lblViewResult, 10, 201, 235, -1);
    EXPECT_BOX(facets::scanControls(w).optOpenScan(0), 265, 201, 255, 20);
    EXPECT_BOX(facets::scanControls(w).optOpenScan(1), 265, 225, 255, -1);
}

TEST_F(SettingsPaneLayoutTest, PanelsTheEditionLeftOutAreNotTouched)
{
    start(LectavoType::SE);
    frmMain &w = main();
    // Run first, so that the places noted below are those the layout finds once the edition's tabs
    // are settled.
    facets::settingsTabs(w).LoadSettingsTabs();
    // Notes where the controls stand before the layout; the test compares with these and not with
    // fixed numbers, since only a change matters.
    const auto predict = facets::predictControls(w).tpPredict.Left();
    const auto spellings = facets::checkControls(w).lstSpellings.Width();
    layOut(700);
    EXPECT_EQ(facets::predictControls(w).tpPredict.Left(), predict);
    EXPECT_EQ(facets::checkControls(w).lstSpellings.Width(), spellings);
    // Shows that the layout did run at 700, 700 - 20 - 20 = 660; without this the two checks above
    // would also pass if nothing had happened.
    EXPECT_EQ(facets::speechControls(w).tpSpeech.Width(), 660);
}

// The automated check on the pane of every edition, as the start-up leaves it and laid out
// at the settings width and wider, in English and in Swedish.
class EditionPaneTest : public SettingsPaneLayoutTest,
                        public ::testing::WithParamInterface<std::tuple<int, const char *>>
{ };

// Opens the pane the way the program does, through ShowHideSettings, and lets the layout check
// look for empty or overlapping controls in the whole window.
TEST_P(EditionPaneTest, NoVisibleControlIsEmptyOrCoversAnotherAtEitherWidth)
{
    const auto [edition, language] = GetParam();
    // The edition comes as a plain number because the parameter list is made of ints; it has to be
    // a valid LectavoType value.
    start(static_cast<LectavoType>(edition), QLatin1String(language));
    frmMain &w = main();
    // Every edition but Pomerel gets its Scan tab. Both flags are set before LoadSettingsTabs,
    // which builds the tabs from them.
    facets::toolbarChoices(w).toolScanShowing = edition != int(LectavoType::Pomerel);
    facets::settingsTabs(w).tabScanShowing = facets::toolbarChoices(w).toolScanShowing;
    facets::speechControls(w).btnEditCharacters.setVisible(
        true);  // as the settings show it where letter sounds exist
    facets::settingsTabs(w).LoadSettingsTabs();
    // A window far smaller than the pane, so a later width or height that fits cannot be left over
    // from the start.
    facets::window(w).setWidth(300);
    facets::window(w).setHeight(0);
    for (std::int64_t width : { 550, 700 }) {
        SCOPED_TRACE(width);
        // Closed before each width, so that the second pass opens the pane anew instead of finding
        // it already open.
        facets::settingsWindow(w).ShowHideSettings(false);
        facets::window(w).setWidth(width);
        facets::settingsWindow(w).ShowHideSettings(true);
        ASSERT_EQ(facets::window(w).Width(), width);
        // The height comes from opening the pane, as the window was given 0: 400 for the pane and
        // 40 for the row below it.
        ASSERT_EQ(facets::window(w).Height(), 440);
        // Collects every problem as text, one per line in the message, so a single run shows them
        // all.
        const QStringList found = layoutcheck::problems(facets::window(w));
        EXPECT_TRUE(found.isEmpty()) << text(found.join(QLatin1Char('\n')));
    }
}

// Four editions by two languages make eight tests, each run at both widths.
INSTANTIATE_TEST_SUITE_P(EditionsAndLanguages, EditionPaneTest,
    ::testing::Combine(::testing::Values(0, 1, 2, 3), ::testing::Values("en-GB", "sv")));

// Pictures of every panel of the pane at both widths, as this machine's fonts draw them:
// screenshots/settings-pane-<width>-<panel>.png (the main edition, English) and
// screenshots/settings-pane-sv-<width>-<panel>.png (the edition delivered, Swedish).
TEST_F(SettingsPaneLayoutTest, EveryPanelOfTheLaidOutPaneRendersToAPicture)
{
    // The other tests rely on text measures that do not vary; pictures and the search for clipped
    // texts need the real fonts. It is switched before the start, so the controls are measured
    // with them from the beginning.
    fw::TextMetrics::setFixed(false);
    struct Run
    {
        // The edition to start; it also decides below whether the Scan tab is shown.
        LectavoType edition;
        const char *language;
        // Starts the file name, so the two runs do not overwrite each other's pictures.
        const char *prefix;
    };
    for (const Run &run : { Run { LectavoType::Main, "en-GB", "settings-pane-" },
             Run { LectavoType::Pomerel, "sv", "settings-pane-sv-" } }) {
        SCOPED_TRACE(run.prefix);
        start(run.edition, QLatin1String(run.language));
        GlobalMod::QueryRowColours();
        frmMain &w = main();
        facets::toolbarChoices(w).toolScanShowing = run.edition == LectavoType::Main;
        facets::settingsTabs(w).tabScanShowing = facets::toolbarChoices(w).toolScanShowing;
        facets::settingsTabs(w).LoadSettingsTabs();
        facets::window(w).Show();
        const QString folder = QStringLiteral(LECTAVO_BUILD_DIR "/screenshots");
        // QImage::save does not create folders, so the path is made first; mkpath also succeeds if
        // it is already there.
        ASSERT_TRUE(QDir().mkpath(folder));
        for (std::int64_t width : { 550, 700 }) {
            facets::settingsWindow(w).ShowHideSettings(false);
            facets::window(w).setWidth(width);
            facets::settingsWindow(w).ShowHideSettings(true);
            // Checked once per width, before any tab is selected, and reported without stopping,
            // so the pictures that would show the clipping are still written.
            const QStringList clipped = layoutcheck::clippedTexts(facets::window(w));
            EXPECT_TRUE(clipped.isEmpty()) << width << "\n" << text(clipped.join('\n'));
            for (int tab = 0; tab < facets::windowControls(w).tpSettings.PanelCount(); ++tab) {
                facets::windowControls(w).tpSettings.setSelectedPanelIndex(tab);
                QString caption = facets::windowControls(w).tpSettings.CaptionAt(tab).toLower();
                // Finds the tab panel nested in this tab, if there is one. Speech is known by its
                // caption, with case ignored, Check and Predict by their index. The Predict index
                // counts only while that tab is showing, since otherwise it could not be relied on
                // to mean this tab.
                fw::DesktopTabPanel *inner = caption == App::strSpeech().toLower()
                    ? &facets::speechControls(w).tpSpeech
                    : tab == facets::settingsTabs(w).settingsTabCheckIndex
                    ? &facets::checkControls(w).tpCheck
                    : facets::settingsTabs(w).tabPredictShowing
                        && tab == facets::settingsTabs(w).settingsTabPredictIndex
                    ? &facets::predictControls(w).tpPredict
                    : nullptr;
                // A tab without a nested panel still gets one pass, and so one picture.
                const int pages = inner ? inner->PanelCount() : 1;
                for (int page = 0; page < pages; ++page) {
                    // The name is the tab's number, followed by the page's where there are pages:
                    // page 1 of tab 2 at 550 becomes settings-pane-550-2-1.png in the English run.
                    QString name = QString::number(tab);
                    if (inner) {
                        inner->setSelectedPanelIndex(page);
                        name += QLatin1Char('-') + QString::number(page);
                    }
                    // Handling one event can queue another, such as a repaint after a change of
                    // page, so the queue is emptied several times before the picture is taken.
                    for (int i = 0; i < 5; ++i)
                        QCoreApplication::processEvents();
                    // Draws the widget into a picture directly, so other windows on the screen
                    // cannot show up in it.
                    const QImage shot = facets::window(w).contentWidget()->grab().toImage();
                    ASSERT_FALSE(shot.isNull());
                    // The image counts device pixels, so this equality expects a display scale of
                    // 1.
                    EXPECT_EQ(shot.width(), width);
                    EXPECT_TRUE(shot.save(folder + QLatin1Char('/') + QLatin1String(run.prefix)
                        + QString::number(width) + QLatin1Char('-') + name + ".png"));
                }
            }
        }
        // The window of this run is gone after this line; the state is reset after it, so the next
        // edition and language start from defaults.
        app.reset();
        GlobalMod::resetState();
    }
}

}  // namespace
