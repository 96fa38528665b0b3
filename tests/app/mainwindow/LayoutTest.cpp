// The main window right after it is made: its own properties, the state every control starts
// in before any setting is loaded, the handlers that keep the layout's controls in step, the
// control sets' run-time members, and what a failure while the controls are made does.
#include "app/mainwindow/LayoutFixture.h"
#include "core/AppTexts.h"
#include "core/LaunchFacet.h"
#include "core/LectavoMenu.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutFacet.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutScan.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutView.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/WindowLink.h"
#include "partner/NeridaModTexts.h"
#include "platform/framework/Error.h"

#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using layouttest::LayoutTest;
using layouttest::text;

// Nothing but start() runs before the checks, so they see the window as creation leaves it, with
// no setting applied and no event of a user.
TEST_F(LayoutTest, TheWindowIsMadeHiddenAtItsDesignedSizeWithTheProgramsMenuBar)
{
    start();
    frmMain &w = main();
    EXPECT_FALSE(facets::window(w).Visible());
    EXPECT_EQ(facets::window(w).Width(), 550);
    EXPECT_EQ(facets::window(w).Height(), 440);
    // The limits are wide, 68 to 32000 across, yet they do not make the window sizable: Resizeable
    // is false below.
    EXPECT_EQ(facets::window(w).MinimumWidth(), 68);
    EXPECT_EQ(facets::window(w).MinimumHeight(), 0);
    EXPECT_EQ(facets::window(w).MaximumWidth(), 32000);
    EXPECT_EQ(facets::window(w).MaximumHeight(), 32000);
    // The edition's own name (the Swedish-market edition is Pomerel).
    EXPECT_EQ(text(facets::window(w).Title()),
        static_cast<LectavoType>(LECTAVO_EDITION) == LectavoType::Pomerel ? "Pomerel" : "Lectavo");
    EXPECT_TRUE(facets::window(w).HasCloseButton());
    EXPECT_TRUE(facets::window(w).HasMinimizeButton());
    EXPECT_FALSE(facets::window(w).HasMaximizeButton());
    EXPECT_FALSE(facets::window(w).Resizeable());
    EXPECT_EQ(facets::window(w).DefaultLocation(), fw::DesktopWindow::Locations::MainScreen);
    EXPECT_FALSE(facets::window(w).VisibleOnOpen());
    // The colour group stays, although the window paints the system's background.
    EXPECT_EQ(facets::window(w).BackgroundColor(), fw::ColorGroup(fw::Color::RGB(230, 230, 230)));
    EXPECT_FALSE(facets::window(w).HasBackgroundColor());
    // The addresses are compared: the window uses the App's own menu object, so a change to that
    // menu is a change to the window's bar.
    EXPECT_EQ(facets::window(w).MenuBar(), &app->menu());
    // No toolbar item yet, and every timer off at its period.
    EXPECT_EQ(facets::windowControls(w).tlbMain.Count(), 0);
    // The window's toolbar is the control tlbMain itself, which exists from the start although it
    // has no items.
    EXPECT_EQ(facets::window(w).Toolbar(), &facets::windowControls(w).tlbMain);
    // The rows hold references, so the loop below looks at the window's own timers and not at
    // copies.
    const struct
    {
        fw::Timer &timer;
        std::int64_t period;
    } timers[] = {
        { facets::windowControls(w).tmrHover, 500 },
        { facets::windowControls(w).tmrClipboard, 200 },
        { facets::windowControls(w).tmrTestSpeech, 300 },
        { facets::windowControls(w).tmrSpellerInstaller, 1000 },
        { facets::windowControls(w).tmrLoadToolbar, 200 },
        { facets::windowControls(w).tmrShowPopover, 500 },
        { facets::windowControls(w).tmrHidePopover, 6000 },
        { facets::windowControls(w).tmrRestart, 500 },
    };
    for (const auto &t : timers) {
        // The period is set although the timer is off, so the code that starts a timer finds its
        // interval already in place.
        EXPECT_EQ(t.timer.Period(), t.period);
        EXPECT_EQ(t.timer.RunMode(), fw::Timer::RunModes::Off);
    }
    // A failure while controls are made is written to the log, so an empty log shows that every
    // group was made without an error.
    EXPECT_TRUE(log().failures().isEmpty());
}

// Looks at the controls that stand on the window itself, outside the settings panels.
TEST_F(LayoutTest, WindowLevelControlsStartAsDesigned)
{
    start();
    frmMain &w = main();
    // One button takes both roles, the default one and the cancelling one.
    EXPECT_TRUE(facets::windowControls(w).btnClose.Default());
    EXPECT_TRUE(facets::windowControls(w).btnClose.Cancel());

    // The list is out of use at the start: hidden, disabled and without rows. Its header and
    // columns are set up all the same, so it can be filled without further preparation.
    EXPECT_FALSE(facets::windowControls(w).lstKeycodes.Visible());
    EXPECT_FALSE(facets::windowControls(w).lstKeycodes.Enabled());
    EXPECT_EQ(facets::windowControls(w).lstKeycodes.RowCount(), 0);
    EXPECT_TRUE(facets::windowControls(w).lstKeycodes.HasHeader());
    // An ASSERT, because the loop below reads six headings by number and would reach past the last
    // column if there were fewer.
    ASSERT_EQ(facets::windowControls(w).lstKeycodes.ColumnCount(), 6);
    const char *headings[]
        = { "Keycode", "Name", "+Shift", "+Option", "+Shift+Option", "+Control" };
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(text(facets::windowControls(w).lstKeycodes.HeaderAt(c)), headings[c]);

    EXPECT_FALSE(facets::windowControls(w).lblUILanguage.Visible());
    EXPECT_FALSE(facets::windowControls(w).cboUILanguage.Visible());
    // The popup is filled while it is still hidden. Row 0 is the system default and is the one
    // selected, so no language is chosen until someone picks another row.
    ASSERT_EQ(facets::windowControls(w).cboUILanguage.RowCount(), 3);
    EXPECT_EQ(text(facets::windowControls(w).cboUILanguage.RowTextAt(0)), "System default");
    EXPECT_EQ(text(facets::windowControls(w).cboUILanguage.RowTextAt(1)), "Norsk Bokmål");
    EXPECT_EQ(text(facets::windowControls(w).cboUILanguage.RowTextAt(2)), "Nynorsk");
    EXPECT_EQ(facets::windowControls(w).cboUILanguage.SelectedRowIndex(), 0);
    // Locked to the bottom and not to the top, the popup keeps its distance from the window's
    // lower edge.
    EXPECT_FALSE(facets::windowControls(w).cboUILanguage.LockTop());
    EXPECT_TRUE(facets::windowControls(w).cboUILanguage.LockBottom());

    // The order matters as well as the count: a control's PanelIndex is a position in this row, so
    // 1 means Highlight and 3 means Check. Moving a panel would shift the meaning of those
    // numbers.
    ASSERT_EQ(facets::windowControls(w).tpSettings.PanelCount(), 6);
    const char *panels[] = { "Speech", "Highlight", "View", "Check", "Predict", "Scan" };
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(text(facets::windowControls(w).tpSettings.CaptionAt(p)), panels[p]);
    EXPECT_EQ(facets::windowControls(w).tpSettings.SelectedPanelIndex(), 0);
    EXPECT_EQ(
        facets::windowControls(w).tpSettings.TabSize(), fw::DesktopTabPanel::TabSizes::Regular);
}

TEST_F(LayoutTest, HighlightPanelStartsWithSentenceSelectedAndBlackOnWhite)
{
    start();
    frmMain &w = main();
    ASSERT_EQ(facets::highlightControls(w).optHighlight.Count(), 4);
    // The numbers of the selected members are collected, not just counted, so a failure shows
    // which ones were on.
    std::vector<int> selected;
    for (fw::DesktopRadioButton *m : facets::highlightControls(w).optHighlight.members()) {
        if (m->Value())
            selected.push_back(m->Index());
    }
    // Exactly one member is on, the one numbered 2, whose caption is Sentence.
    EXPECT_EQ(selected, std::vector<int> { 2 });
    // Made in the order 0, 2, 3 and 1; they stand top to bottom 27 points apart.
    std::vector<int> order;
    for (fw::DesktopRadioButton *m : facets::highlightControls(w).optHighlight.members())
        order.push_back(m->Index());
    // members() goes by order of creation, so its second entry is the member numbered 2. Code that
    // wants a certain member has to ask by number, as optHighlight(2) does, and not by position.
    EXPECT_EQ(order, (std::vector<int> { 0, 2, 3, 1 }));
    // Here the members are taken by number, which gives the tops 52, 79, 106 and 133. The loop
    // starts at 1 because each is compared with the one before it.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(facets::highlightControls(w).optHighlight(i).Top()
                - facets::highlightControls(w).optHighlight(i - 1).Top(),
            27);

    EXPECT_EQ(facets::highlightControls(w).lblHighlightExample.TextColor(),
        fw::ColorGroup(fw::Color::RGB(0, 0, 0)));
    EXPECT_EQ(facets::highlightControls(w).rctTextColour.FillColor(),
        fw::ColorGroup(fw::Color::RGB(255, 255, 255)));
    EXPECT_EQ(facets::highlightControls(w).rctTextColour.BorderColor(),
        fw::ColorGroup(fw::Color::RGB(0, 0, 0)));
    EXPECT_EQ(facets::highlightControls(w).rctTextColour.BorderThickness(), 1.0);
    EXPECT_EQ(facets::highlightControls(w).rctTextColour.CornerSize(), 8.0);
    // The example text is a child of the coloured rectangle and not its sibling, so lying on top
    // of it is no overlap in the layout check.
    EXPECT_EQ(facets::highlightControls(w).lblHighlightExample.Parent(),
        &facets::highlightControls(w).rctTextColour);
    EXPECT_EQ(facets::highlightControls(w).lblHighlightExample.TextAlignment(),
        fw::TextAlignments::Center);
    EXPECT_TRUE(facets::highlightControls(w).lblHighlight.Multiline());
    EXPECT_EQ(facets::highlightControls(w).lblHighlight.TextAlignment(), fw::TextAlignments::Right);
    EXPECT_FALSE(facets::highlightControls(w).chkFocus.Value());
    EXPECT_FALSE(facets::highlightControls(w).chkShowBackground.Value());
    // The background colour is chosen only while its box is ticked.
    EXPECT_FALSE(facets::highlightControls(w).btnChangeBackColour.Enabled());

    // The note at the foot of the panel: grey, 10 points, anchored to the bottom.
    EXPECT_TRUE(facets::highlightControls(w).lblHighlightAdvice.Visible());
    // Panel 1 is Highlight in the order of the settings panels.
    EXPECT_EQ(facets::highlightControls(w).lblHighlightAdvice.PanelIndex(), 1);
    EXPECT_EQ(facets::highlightControls(w).lblHighlightAdvice.TextColor(),
        fw::ColorGroup(fw::Color::RGB(128, 128, 128)));
    EXPECT_EQ(facets::highlightControls(w).lblHighlightAdvice.FontSize(), 10);
    // Locked at the foot only, the note keeps its distance from the lower edge, like the language
    // popup.
    EXPECT_TRUE(facets::highlightControls(w).lblHighlightAdvice.LockBottom());
    EXPECT_FALSE(facets::highlightControls(w).lblHighlightAdvice.LockTop());

    // Selecting another member clears Sentence: one radio group.
    facets::highlightControls(w).optHighlight(1).setValue(true);
    // The test never touches member 2 itself; the group clears it when member 1 is set.
    EXPECT_FALSE(facets::highlightControls(w).optHighlight(2).Value());
}

// Starts the App twice, first with the fixed text measures and then with the real fonts, because
// the note gets its place and height while the window is made.
TEST_F(LayoutTest, TheHighlightNoteShowsItsWholeTextWithItsFootInPlace)
{
    // In the widths it was laid out for, the note is the one line of its design.
    start();
    EXPECT_EQ(facets::highlightControls(main()).lblHighlightAdvice.Top(), 365);
    EXPECT_EQ(facets::highlightControls(main()).lblHighlightAdvice.Height(), 13);
    EXPECT_FALSE(facets::highlightControls(main()).lblHighlightAdvice.Multiline());
    // The first window has to go before the measures change and a second one is started; its note
    // would keep the place it was given.
    app.reset();

    // In the fonts of this machine it may need more room: it wraps upward.
    fw::TextMetrics::setFixed(false);
    // Started only after the switch to the real fonts, as the note is not laid out again later.
    start();
    const fw::DesktopLabel &note = facets::highlightControls(main()).lblHighlightAdvice;
    // The foot stays at 365 + 13 = 378 however many lines there are. A note 26 high would thus
    // begin at 352.
    EXPECT_EQ(note.Top() + note.Height(), 378);
    EXPECT_EQ(note.Left(), 21);
    EXPECT_EQ(note.Width(), 475);
    // The Qt widget behind the label is asked how much room the text needs, independent of the box
    // the layout gave it.
    const QWidget *shown = note.widget();
    // A wrapped note has to fit in height at its width of 475, an unwrapped one in width. Either
    // way no part of the text is cut.
    if (note.Multiline())
        EXPECT_LE(shown->heightForWidth(475), note.Height());
    else
        EXPECT_LE(shown->sizeHint().width(), 475);
    // Growing upward has a limit: chkShowBackground ends at 302 + 20 = 322, and the note must
    // begin below that.
    EXPECT_GT(note.Top(),
        facets::highlightControls(main()).chkShowBackground.Top()
            + facets::highlightControls(main()).chkShowBackground.Height());
}

// Covers the whole Check panel, and with it the add and remove buttons of the Predict and Speech
// panels, since all of these are built to one pattern.
TEST_F(LayoutTest, CheckPanelListsAreEmptyAndTheSegmentsAreMomentaryIcons)
{
    start();
    frmMain &w = main();
    ASSERT_EQ(facets::checkControls(w).tpCheck.PanelCount(), 5);
    const char *panels[] = { "Homophones", "User Words", "Spelling", "Dialect", "Dictionaries" };
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(text(facets::checkControls(w).tpCheck.CaptionAt(p)), panels[p]);
    EXPECT_EQ(facets::checkControls(w).tpCheck.SelectedPanelIndex(), 0);
    // The inner tabs are small where those of tpSettings are regular.
    EXPECT_EQ(facets::checkControls(w).tpCheck.TabSize(), fw::DesktopTabPanel::TabSizes::Small);

    // The homophone list: a heading of one space over a 5% column; the last is wider than
    // the list, so it scrolls sideways.
    EXPECT_EQ(facets::checkControls(w).lstHomophones.ColumnCount(), 4);
    // The heading is a single space and not an empty text, and the comparison is exact.
    EXPECT_EQ(text(facets::checkControls(w).lstHomophones.HeaderAt(0)), " ");
    EXPECT_EQ(text(facets::checkControls(w).lstHomophones.HeaderAt(3)), "Description");
    // The widths are compared as the text they were set with, including the blank after the first
    // comma. They add up to 215% of the list's width, which is why the list needs its horizontal
    // scrollbar.
    EXPECT_EQ(text(facets::checkControls(w).lstHomophones.ColumnWidths()), "5%, 20%,40%,150%");
    EXPECT_TRUE(facets::checkControls(w).lstHomophones.HasHorizontalScrollbar());
    EXPECT_TRUE(facets::checkControls(w).lstHomophones.ColumnsResizable());
    EXPECT_EQ(facets::checkControls(w).lstHomophones.DefaultRowHeight(), 22);
    EXPECT_EQ(text(facets::checkControls(w).lstSpellings.HeaderAt(0)), "Misspelt word");
    EXPECT_EQ(text(facets::checkControls(w).lstDialect.HeaderAt(1)), "Municipal");
    EXPECT_FALSE(facets::checkControls(w).lstUserWords.HasHeader());
    EXPECT_FALSE(facets::checkControls(w).lstUserWords.HasHorizontalScrollbar());
    // No list has rows yet, and each failure names its list, since the loop's line alone would not
    // tell which one it was.
    for (fw::DesktopListBox *l :
        { &facets::checkControls(w).lstHomophones, &facets::checkControls(w).lstSpellings,
            &facets::checkControls(w).lstUserWords, &facets::checkControls(w).lstUserWordLists,
            &facets::checkControls(w).lstDialect, &facets::checkControls(w).lstDictionaries })
        EXPECT_EQ(l->RowCount(), 0) << text(l->Name());

    // The progress wheels exist from the start and stay hidden until something shows them. The one
    // for homophones is a child of its list, so a hidden list takes it along.
    EXPECT_FALSE(facets::checkControls(w).waitHomophones.Visible());
    EXPECT_FALSE(facets::checkControls(w).waitSpellings.Visible());
    EXPECT_EQ(
        facets::checkControls(w).waitHomophones.Parent(), &facets::checkControls(w).lstHomophones);
    EXPECT_FALSE(facets::checkControls(w).chkCorrectDialect.Value());
    EXPECT_EQ(facets::checkControls(w).lblHomophoneExample.TextColor(),
        fw::ColorGroup(fw::Color::RGB(0, 0, 0)));

    // Holds each button by reference with the number of segments it must have; the buttons come
    // from three different panels.
    const struct
    {
        fw::DesktopSegmentedButton &button;
        int segments;
    } buttons[] = {
        { facets::checkControls(w).segAddRemoveDialect, 2 },
        { facets::checkControls(w).segAddRemoveHomophones, 2 },
        { facets::checkControls(w).segAddRemoveSpellings, 2 },
        { facets::checkControls(w).segAddRemoveUserWordLists, 3 },
        { facets::checkControls(w).segAddRemoveUserWords, 3 },
        { facets::checkControls(w).segAddRemoveUserWordsSchool, 2 },
        { facets::predictControls(w).segAddRemovePrediction, 2 },
        { facets::speechControls(w).segAddRemovePronounce, 2 },
    };
    for (const auto &b : buttons) {
        SCOPED_TRACE(text(b.button.Name()));
        // Ends the test if the count is wrong, since the loop below asks for the segments by
        // number.
        ASSERT_EQ(b.button.SegmentCount(), b.segments);
        // The button is exactly as wide as its segments together: 56 for two and 84 for three, the
        // widths the layout gives it. Adding a segment means widening the button too.
        EXPECT_EQ(b.button.Width(), 28 * b.segments);
        for (int s = 0; s < b.segments; ++s) {
            EXPECT_EQ(b.button.SegmentAt(s).Width, 28);
            // A segment shows an icon and no caption, so a missing picture would leave it blank.
            EXPECT_FALSE(b.button.SegmentAt(s).Icon.isNull());
            EXPECT_TRUE(b.button.SegmentAt(s).Caption.isEmpty());
        }
        EXPECT_EQ(b.button.SelectionStyle(), fw::DesktopSegmentedButton::SelectionStyles::None);
    }
    // Starts at -1, so that a handler that is not called cannot be mistaken for a press of segment
    // 0.
    int pressed = -1;
    // Takes the place of whatever handler the button had, so only this test answers the press. It
    // writes to a local variable by reference, which is valid until the test body ends.
    facets::checkControls(w).segAddRemoveHomophones.Pressed = [&](int segment) {
        pressed = segment;
    };
    // The press is made by code. It must reach the handler with its number and leave neither
    // segment selected, because the style is None.
    facets::checkControls(w).segAddRemoveHomophones.PressSegment(1);
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(facets::checkControls(w).segAddRemoveHomophones.SegmentAt(0).Selected);
    EXPECT_FALSE(facets::checkControls(w).segAddRemoveHomophones.SegmentAt(1).Selected);
}

// The partner options and the controls of a running training exist from the start but are hidden;
// the other options are shown unticked.
TEST_F(LayoutTest, PredictPanelStartsEmptyUncheckedWithThePartnerOptionsHidden)
{
    start();
    frmMain &w = main();
    ASSERT_EQ(facets::predictControls(w).tpPredict.PanelCount(), 3);
    EXPECT_EQ(text(facets::predictControls(w).tpPredict.CaptionAt(0)), "General");
    EXPECT_EQ(text(facets::predictControls(w).tpPredict.CaptionAt(1)), "Window");
    EXPECT_EQ(text(facets::predictControls(w).tpPredict.CaptionAt(2)), "Training");
    EXPECT_EQ(facets::predictControls(w).tpPredict.SelectedPanelIndex(), 0);
    EXPECT_EQ(facets::predictControls(w).cboDictionaryName.RowCount(), 0);
    EXPECT_EQ(facets::predictControls(w).cboTrainingSource.RowCount(), 0);
    // Of the two ways to list words, member 1 is the one selected at the start.
    EXPECT_TRUE(facets::predictControls(w).optListWords(1).Value());
    EXPECT_FALSE(facets::predictControls(w).optListWords(0).Value());
    for (fw::DesktopCheckBox *c :
        { &facets::predictControls(w).chkAutoAdd, &facets::predictControls(w).chkSpellcheckPredict,
            &facets::predictControls(w).chkLearnWordOrder, &facets::predictControls(w).chkLearnFreq,
            &facets::predictControls(w).chkSavePredictOnExit,
            &facets::predictControls(w).chkShowIgnored,
            &facets::predictControls(w).chkTrainNewWords,
            &facets::predictControls(w).chkTrainWordOrder,
            &facets::predictControls(w).chkTrainWordFreq,
            &facets::predictControls(w).chkPredictNextWord,
            &facets::predictControls(w).chkIncludeBasicDictionary,
            &facets::predictControls(w).chkPredictShowPictures })
        EXPECT_FALSE(c->Value()) << text(c->Name());
    // The element type is written out because the pointers are of different classes; a plain
    // braced list, as in the loop above, needs them all alike.
    for (fw::DesktopUIControl *c : std::vector<fw::DesktopUIControl *> {
             &facets::predictControls(w).prgTraining, &facets::predictControls(w).btnCancelTraining,
             &facets::predictControls(w).chkSpellcheckAsYouType,
             &facets::predictControls(w).chkGrammarCheck,
             &facets::predictControls(w).chkCorrectVisual,
             &facets::predictControls(w).chkWildcardPrediction,
             &facets::predictControls(w).chkCorrectivePrediction })
        EXPECT_FALSE(c->Visible()) << text(c->Name());
    // Enabled though no training option is ticked, until one of them changes.
    EXPECT_TRUE(facets::predictControls(w).btnTrain.Enabled());
    // The bar runs from 0 to 100 and shows a definite amount, so it can be given percentages as
    // they are.
    EXPECT_EQ(facets::predictControls(w).prgTraining.MaximumValue(), 100);
    EXPECT_EQ(facets::predictControls(w).prgTraining.Value(), 0);
    EXPECT_FALSE(facets::predictControls(w).prgTraining.Indeterminate());
    EXPECT_EQ(facets::predictControls(w).rctPredictColour.FillColor(),
        fw::ColorGroup(fw::Color::RGB(255, 255, 255)));
    EXPECT_EQ(facets::predictControls(w).lblPredictExample.Parent(),
        &facets::predictControls(w).rctPredictColour);

    // Selecting member 0 must clear member 1, as both belong to one radio group.
    facets::predictControls(w).optListWords(0).setValue(true);
    EXPECT_FALSE(facets::predictControls(w).optListWords(1).Value());
}

// Follows the handlers of the three training options through ticking and clearing, with two ticked
// at once in between.
TEST_F(LayoutTest, TheTrainButtonIsEnabledExactlyWhileATrainingOptionIsTicked)
{
    start();
    frmMain &w = main();
    // The button is already enabled when the window is made, so this step alone proves little; the
    // proof begins where the last tick is removed and the button goes off.
    facets::predictControls(w).chkTrainWordOrder.setValue(true);
    EXPECT_TRUE(facets::predictControls(w).btnTrain.Enabled());
    // The second option is ticked before the first is cleared, so one is on throughout. The button
    // has to depend on all the options: judging by the one just cleared would turn it off here.
    facets::predictControls(w).chkTrainWordFreq.setValue(true);
    facets::predictControls(w).chkTrainWordOrder.setValue(false);
    EXPECT_TRUE(facets::predictControls(w).btnTrain.Enabled());
    // Now no option is left, and the button must go off for the first time.
    facets::predictControls(w).chkTrainWordFreq.setValue(false);
    EXPECT_FALSE(facets::predictControls(w).btnTrain.Enabled());
    // The third option gets its own round, so a handler missing from just this box would be
    // noticed.
    facets::predictControls(w).chkTrainNewWords.setValue(true);
    EXPECT_TRUE(facets::predictControls(w).btnTrain.Enabled());
    facets::predictControls(w).chkTrainNewWords.setValue(false);
    EXPECT_FALSE(facets::predictControls(w).btnTrain.Enabled());
    // While settings are loaded the handlers still keep the button in step.
    facets::launch(w).loading = true;
    // The button was off before this tick, so it can only have come on through the handler, even
    // with the loading flag set.
    facets::predictControls(w).chkTrainWordFreq.setValue(true);
    EXPECT_TRUE(facets::predictControls(w).btnTrain.Enabled());
    facets::launch(w).loading = false;
}

// Calls the button's pointer handlers directly, without moving a real pointer.
TEST_F(LayoutTest, CancelTrainingKeepsTheArrowOverItWhileTheWindowWaits)
{
    start();
    frmMain &w = main();
    // Ends the test when no handler is set, as the next line calls it.
    ASSERT_TRUE(facets::predictControls(w).btnCancelTraining.MouseEnter);
    facets::predictControls(w).btnCancelTraining.MouseEnter();
    EXPECT_EQ(
        facets::predictControls(w).btnCancelTraining.MouseCursor(), fw::MouseCursors::Standard);
    // No training is running here and the cursor still becomes Wait, so leaving the button sets it
    // whatever the state. The button is hidden at the start, which keeps the pointer from reaching
    // it then.
    facets::predictControls(w).btnCancelTraining.MouseExit();
    EXPECT_EQ(facets::predictControls(w).btnCancelTraining.MouseCursor(), fw::MouseCursors::Wait);
}

TEST_F(LayoutTest, SpeechPanelStartsAtOneHundredEightyWordsAMinuteWithTheRateHidden)
{
    start();
    frmMain &w = main();
    ASSERT_EQ(facets::speechControls(w).tpSpeech.PanelCount(), 2);
    EXPECT_EQ(text(facets::speechControls(w).tpSpeech.CaptionAt(0)), "Voice");
    EXPECT_EQ(text(facets::speechControls(w).tpSpeech.CaptionAt(1)), "Pronounce");
    EXPECT_EQ(facets::speechControls(w).tpSpeech.SelectedPanelIndex(), 0);
    // The slider spans 55 to 305 and starts in the middle, 125 from either end. One line step is
    // 5, so 25 of them lead from the start to an end.
    EXPECT_EQ(facets::speechControls(w).sldSpeed.Value(), 180);
    EXPECT_EQ(facets::speechControls(w).sldSpeed.MinimumValue(), 55);
    EXPECT_EQ(facets::speechControls(w).sldSpeed.MaximumValue(), 305);
    EXPECT_EQ(facets::speechControls(w).sldSpeed.LineStep(), 5);
    EXPECT_EQ(facets::speechControls(w).sldSpeed.PageStep(), 20);
    EXPECT_TRUE(facets::speechControls(w).sldSpeed.AllowLiveScrolling());
    EXPECT_EQ(facets::speechControls(w).sldSpeed.TickMarkStyle(),
        fw::DesktopSlider::TickMarkStyles::None);
    // The label already carries the rate while it is hidden, so it is right the first time it is
    // shown.
    EXPECT_EQ(text(facets::speechControls(w).lblSpeedValue.Text()), "180 wpm");
    // A value beyond the range is brought back to the nearest end and not refused: 1000 becomes
    // 305, and 0 becomes 55.
    facets::speechControls(w).sldSpeed.setValue(1000);
    EXPECT_EQ(facets::speechControls(w).sldSpeed.Value(), 305);
    facets::speechControls(w).sldSpeed.setValue(0);
    EXPECT_EQ(facets::speechControls(w).sldSpeed.Value(), 55);
    // The label follows the slider.
    EXPECT_EQ(text(facets::speechControls(w).lblSpeedValue.Text()), "55 wpm");

    EXPECT_EQ(facets::speechControls(w).cboVoiceName.RowCount(), 0);
    EXPECT_EQ(facets::speechControls(w).lstPronounce.RowCount(), 0);
    EXPECT_TRUE(facets::speechControls(w).lstPronounce.HasHeader());
    EXPECT_EQ(facets::speechControls(w).lstPronounce.ColumnCount(), 2);
    EXPECT_FALSE(facets::speechControls(w).lstPronounce.HasHorizontalScrollbar());
    EXPECT_EQ(text(facets::speechControls(w).btnTest.Caption()), "Play");
    // Hidden at the start, although the layout gives it a place next to the voice options.
    EXPECT_FALSE(facets::speechControls(w).btnEditCharacters.Visible());
    EXPECT_FALSE(facets::speechControls(w).lblSpeedValue.Visible());
    EXPECT_EQ(facets::speechControls(w).lblSpeedValue.FontSize(), 11);
    EXPECT_EQ(facets::speechControls(w).lblSpeedValue.TextColor(),
        fw::ColorGroup(fw::Color::RGB(128, 128, 128)));
    for (fw::DesktopCheckBox *c : { &facets::speechControls(w).chkHover,
             &facets::speechControls(w).chkSelects, &facets::speechControls(w).chkStopSentence,
             &facets::speechControls(w).chkPause, &facets::speechControls(w).chkSentences,
             &facets::speechControls(w).chkWords, &facets::speechControls(w).chkCharacters,
             &facets::speechControls(w).chkHoverSafari, &facets::speechControls(w).chkEchoDictation,
             &facets::speechControls(w).chkSkipReferences })
        EXPECT_FALSE(c->Value()) << text(c->Name());

    // The rate shows while the pointer is over the slider.
    ASSERT_TRUE(facets::speechControls(w).sldSpeed.MouseEnter);
    // The handler is called directly, as a test has no pointer to move. Entering shows the label
    // and leaving hides it again, which is the state it began in.
    facets::speechControls(w).sldSpeed.MouseEnter();
    EXPECT_TRUE(facets::speechControls(w).lblSpeedValue.Visible());
    facets::speechControls(w).sldSpeed.MouseExit();
    EXPECT_FALSE(facets::speechControls(w).lblSpeedValue.Visible());
}

TEST_F(LayoutTest, TheSpeechLabelsEndWhereTheNextBegins)
{
    // Each caption label ends where the one below begins, so they never cover each other.
    start();
    frmMain &w = main();
    // Top plus height must equal the next top: 73 + 27 = 100. The layout check counts boxes that
    // only touch as separate, so the labels use all the room without being reported.
    EXPECT_EQ(facets::speechControls(w).lblVoiceName.Top()
            + facets::speechControls(w).lblVoiceName.Height(),
        facets::speechControls(w).lblSpeed.Top());
    EXPECT_EQ(
        facets::speechControls(w).lblSpeed.Top() + facets::speechControls(w).lblSpeed.Height(),
        facets::speechControls(w).lblEcho.Top());
    // The places themselves are checked too, since labels moved by the same amount would still
    // touch each other.
    EXPECT_EQ(facets::speechControls(w).lblVoiceName.Top(), 73);
    EXPECT_EQ(facets::speechControls(w).lblSpeed.Top(), 100);
}

TEST_F(LayoutTest, ViewAndScanPanelsStartWithTheirFirstChoicesSelected)
{
    start();
    frmMain &w = main();
    EXPECT_EQ(facets::viewControls(w).lstToolbarButtons.RowCount(), 0);
    EXPECT_FALSE(facets::viewControls(w).lstToolbarButtons.HasHeader());
    EXPECT_TRUE(facets::viewControls(w).lstToolbarButtons.AllowRowReordering());
    // Each row of the toolbar list starts with a check box, and the rows can be dragged into
    // another order.
    EXPECT_EQ(facets::viewControls(w).lstToolbarButtons.ColumnTypeAt(0),
        fw::DesktopListBox::CellTypes::CheckBox);
    // Locked to the right edge and not to the left, the list moves with that edge instead of
    // growing wider.
    EXPECT_FALSE(facets::viewControls(w).lstToolbarButtons.LockLeft());
    EXPECT_TRUE(facets::viewControls(w).lstToolbarButtons.LockRight());
    EXPECT_FALSE(facets::viewControls(w).chkShowCaptions.Value());
    // The first size is selected at the start, and the other one is clear.
    EXPECT_TRUE(facets::viewControls(w).optButtonSize(0).Value());
    EXPECT_FALSE(facets::viewControls(w).optButtonSize(1).Value());
    // Both edges are asked for together, right and bottom, and the check after it rules out the
    // other two. Locked on opposite sides, the button would be stretched when its surroundings
    // grow.
    EXPECT_TRUE(facets::viewControls(w).optButtonSize(1).LockRight()
        && facets::viewControls(w).optButtonSize(1).LockBottom());
    EXPECT_FALSE(facets::viewControls(w).optButtonSize(1).LockLeft()
        || facets::viewControls(w).optButtonSize(1).LockTop());
    EXPECT_EQ(facets::highlightControls(w).chkShowBackground.PanelIndex(),
        1);  // the Highlight panel, not View

    EXPECT_TRUE(facets::scanControls(w).optOpenScan(0).Value());
    EXPECT_FALSE(facets::scanControls(w).optOpenScan(1).Value());
    // Both places for opening a scan can be chosen from the start, with member 0 selected.
    EXPECT_TRUE(facets::scanControls(w).optOpenScan(0).Enabled()
        && facets::scanControls(w).optOpenScan(1).Enabled());
    EXPECT_TRUE(facets::scanControls(w).lblViewResult.Enabled());
    EXPECT_FALSE(facets::scanControls(w).chkViewResult.Value());
    EXPECT_EQ(facets::scanControls(w).cboOmnipageLanguage.RowCount(), 0);
    // Member 1 stands 32 points below member 0.
    EXPECT_EQ(
        facets::scanControls(w).optOpenScan(1).Top() - facets::scanControls(w).optOpenScan(0).Top(),
        32);
}

// Adds a member to each of four control sets and looks at what it takes over from the first member
// and what it does not: the caption, place and panel are copied, the new member starts unselected.
TEST_F(LayoutTest, RunTimeMembersCopyTheFirstMemberAndShareTheSetsHandler)
{
    start();
    frmMain &w = main();
    // Keeps one entry per change, made of caption, number and "+" or "-" for the new value, so
    // both the order and the direction of the changes can be checked.
    std::vector<QString> changed;
    // Set before the new member is made. The handler belongs to the whole set and is given the
    // member that changed, so a member added later is served by it as well.
    facets::highlightControls(w).optHighlight.ValueChanged = [&](fw::DesktopRadioButton &m) {
        changed.push_back(m.Caption() + QString::number(m.Index()) + (m.Value() ? "+" : "-"));
    };
    fw::DesktopRadioButton &word = facets::highlightControls(w).NewOptHighlight();
    // The new member has number 0 like the one it copies, so the number no longer names a single
    // member. The reference returned by the call is the sure way to reach the new one.
    EXPECT_EQ(word.Index(), 0);
    EXPECT_EQ(text(word.Name()), "optHighlight");
    EXPECT_EQ(text(word.Caption()), "Word");
    EXPECT_EQ(word.Left(), 261);
    EXPECT_EQ(word.Top(), 52);
    EXPECT_EQ(word.PanelIndex(), 1);
    EXPECT_FALSE(word.Value());
    // One more than the four the window was made with: this set takes the new member in.
    EXPECT_EQ(facets::highlightControls(w).optHighlight.Count(), 5);
    // One call gives two changes, because selecting the new member also clears Sentence, number 2,
    // in the same group.
    word.setValue(true);
    // The member cleared, then the new one: both through the set's one handler.
    EXPECT_EQ(changed, (std::vector<QString> { "Sentence2-", "Word0+" }));

    // The same holds for the button sizes: number 0 again, the first member's caption, and panel
    // 2, which is View.
    fw::DesktopRadioButton &regular = facets::viewControls(w).NewOptButtonSize();
    EXPECT_EQ(regular.Index(), 0);
    EXPECT_EQ(text(regular.Caption()), "Regular");
    EXPECT_EQ(regular.PanelIndex(), 2);

    fw::DesktopRadioButton &alphabetical = facets::predictControls(w).NewOptListWords();
    EXPECT_EQ(alphabetical.Index(), 0);
    EXPECT_EQ(text(alphabetical.Caption()), "List words alphabetically");
    // Not selected, so making the member leaves the choice at the start, member 1, as it was.
    EXPECT_FALSE(alphabetical.Value());

    // The scan set's run-time member copies the member made first, as number 0, and has no
    // handler.
    fw::DesktopRadioButton &scan = facets::scanControls(w).NewOptOpenScan();
    // Differs from the three sets above in its caption's source and its handler, so it is checked
    // separately.
    EXPECT_EQ(scan.Index(), 0);
    EXPECT_EQ(text(scan.Caption()), "In Folivo");
    EXPECT_FALSE(scan.Value());
    EXPECT_FALSE(scan.ValueChanged);
    // The count is still that of members 0 and 1. Unlike the highlight set, which grew to five,
    // this one does not count the new member, and the returned reference is how the test reaches
    // it.
    EXPECT_EQ(facets::scanControls(w).optOpenScan.Count(), 2);
}

// Makes the creation of the controls fail on purpose at the third group, and checks how far it
// went, what the caller got and what was logged.
TEST_F(LayoutTest, AFailingCreationGroupIsLoggedAndStopsTheLaterGroupsAndTheWindow)
{
    std::vector<int> groups;
    // Ties the hook to a scope. The hook is shared by every window made in this process, and this
    // one refers to local variables, so the destructor has to clear it however the test ends; a
    // later test would otherwise call into variables that are gone.
    struct Hook
    {
        explicit Hook(std::function<void(int)> hook) { LayoutFacet::creationGroupHook() = hook; }
        ~Hook() { LayoutFacet::creationGroupHook() = {}; }
    } hook([&](int group) {
        // The group is noted before the error is thrown, so the failing group is in the list as
        // well.
        groups.push_back(group);
        if (group == 2)
            throw fw::Error(17, QStringLiteral("picture missing"));
    });
    // The error is not swallowed where it is logged: it travels on out of start(), so the caller
    // learns that there is no usable window.
    EXPECT_THROW(start(), fw::Error);
    // Groups 0 and 1 were announced before the error and group 2 raised it; no later number
    // appears, so creation stopped there.
    EXPECT_EQ(groups, (std::vector<int> { 0, 1, 2 }));
    // Exactly one line is logged, made of the place, the group's number in brackets, the error's
    // number and its message. A second line would mean that the same error was logged again on its
    // way out.
    EXPECT_EQ(log().failures(),
        QStringList { QStringLiteral("frmMain.CreateControls (2) Error (17): picture missing") });
}

}  // namespace
