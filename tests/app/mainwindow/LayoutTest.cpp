// The main window right after it is made: its own properties, the state every control starts
// in before any setting is loaded, the handlers that keep the layout's controls in step, the
// control sets' run-time members, and what a failure while the controls are made does.
#include "app/mainwindow/LayoutFixture.h"
#include "core/AppTexts.h"
#include "core/LectavoMenu.h"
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

TEST_F(LayoutTest, TheWindowIsMadeHiddenAtItsDesignedSizeWithTheProgramsMenuBar)
{
    start();
    frmMain &w = main();
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(w.Width(), 550);
    EXPECT_EQ(w.Height(), 440);
    EXPECT_EQ(w.MinimumWidth(), 68);
    EXPECT_EQ(w.MinimumHeight(), 0);
    EXPECT_EQ(w.MaximumWidth(), 32000);
    EXPECT_EQ(w.MaximumHeight(), 32000);
    EXPECT_EQ(text(w.Title()), "Lectavo");
    EXPECT_TRUE(w.HasCloseButton());
    EXPECT_TRUE(w.HasMinimizeButton());
    EXPECT_FALSE(w.HasMaximizeButton());
    EXPECT_FALSE(w.Resizeable());
    EXPECT_EQ(w.DefaultLocation(), fw::DesktopWindow::Locations::MainScreen);
    EXPECT_FALSE(w.VisibleOnOpen());
    // The colour group stays, although the window paints the system's background.
    EXPECT_EQ(w.BackgroundColor(), fw::ColorGroup(fw::Color::RGB(230, 230, 230)));
    EXPECT_FALSE(w.HasBackgroundColor());
    EXPECT_EQ(w.MenuBar(), &app->menu());
    // No toolbar item yet, and every timer off at its period.
    EXPECT_EQ(w.tlbMain.Count(), 0);
    EXPECT_EQ(w.Toolbar(), &w.tlbMain);
    const struct
    {
        fw::Timer &timer;
        std::int64_t period;
    } timers[] = {
        { w.tmrHover, 500 },
        { w.tmrClipboard, 200 },
        { w.tmrTestSpeech, 300 },
        { w.tmrSpellerInstaller, 1000 },
        { w.tmrLoadToolbar, 200 },
        { w.tmrShowPopover, 500 },
        { w.tmrHidePopover, 6000 },
        { w.tmrRestart, 500 },
    };
    for (const auto &t : timers) {
        EXPECT_EQ(t.timer.Period(), t.period);
        EXPECT_EQ(t.timer.RunMode(), fw::Timer::RunModes::Off);
    }
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(LayoutTest, WindowLevelControlsStartAsDesigned)
{
    start();
    frmMain &w = main();
    EXPECT_TRUE(w.btnClose.Default());
    EXPECT_TRUE(w.btnClose.Cancel());

    EXPECT_FALSE(w.lstKeycodes.Visible());
    EXPECT_FALSE(w.lstKeycodes.Enabled());
    EXPECT_EQ(w.lstKeycodes.RowCount(), 0);
    EXPECT_TRUE(w.lstKeycodes.HasHeader());
    ASSERT_EQ(w.lstKeycodes.ColumnCount(), 6);
    const char *headings[]
        = { "Keycode", "Name", "+Shift", "+Option", "+Shift+Option", "+Control" };
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(text(w.lstKeycodes.HeaderAt(c)), headings[c]);

    EXPECT_FALSE(w.lblUILanguage.Visible());
    EXPECT_FALSE(w.cboUILanguage.Visible());
    ASSERT_EQ(w.cboUILanguage.RowCount(), 3);
    EXPECT_EQ(text(w.cboUILanguage.RowTextAt(0)), "System default");
    EXPECT_EQ(text(w.cboUILanguage.RowTextAt(1)), "Norsk Bokmål");
    EXPECT_EQ(text(w.cboUILanguage.RowTextAt(2)), "Nynorsk");
    EXPECT_EQ(w.cboUILanguage.SelectedRowIndex(), 0);
    EXPECT_FALSE(w.cboUILanguage.LockTop());
    EXPECT_TRUE(w.cboUILanguage.LockBottom());

    ASSERT_EQ(w.tpSettings.PanelCount(), 6);
    const char *panels[] = { "Speech", "Highlight", "View", "Check", "Predict", "Scan" };
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(text(w.tpSettings.CaptionAt(p)), panels[p]);
    EXPECT_EQ(w.tpSettings.SelectedPanelIndex(), 0);
    EXPECT_EQ(w.tpSettings.TabSize(), fw::DesktopTabPanel::TabSizes::Regular);
}

TEST_F(LayoutTest, HighlightPanelStartsWithSentenceSelectedAndBlackOnWhite)
{
    start();
    frmMain &w = main();
    ASSERT_EQ(w.optHighlight.Count(), 4);
    std::vector<int> selected;
    for (fw::DesktopRadioButton *m : w.optHighlight.members()) {
        if (m->Value())
            selected.push_back(m->Index());
    }
    EXPECT_EQ(selected, std::vector<int> { 2 });
    // Made in the order 0, 2, 3 and 1; they stand top to bottom 27 points apart.
    std::vector<int> order;
    for (fw::DesktopRadioButton *m : w.optHighlight.members())
        order.push_back(m->Index());
    EXPECT_EQ(order, (std::vector<int> { 0, 2, 3, 1 }));
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(w.optHighlight(i).Top() - w.optHighlight(i - 1).Top(), 27);

    EXPECT_EQ(w.lblHighlightExample.TextColor(), fw::ColorGroup(fw::Color::RGB(0, 0, 0)));
    EXPECT_EQ(w.rctTextColour.FillColor(), fw::ColorGroup(fw::Color::RGB(255, 255, 255)));
    EXPECT_EQ(w.rctTextColour.BorderColor(), fw::ColorGroup(fw::Color::RGB(0, 0, 0)));
    EXPECT_EQ(w.rctTextColour.BorderThickness(), 1.0);
    EXPECT_EQ(w.rctTextColour.CornerSize(), 8.0);
    EXPECT_EQ(w.lblHighlightExample.Parent(), &w.rctTextColour);
    EXPECT_EQ(w.lblHighlightExample.TextAlignment(), fw::TextAlignments::Center);
    EXPECT_TRUE(w.lblHighlight.Multiline());
    EXPECT_EQ(w.lblHighlight.TextAlignment(), fw::TextAlignments::Right);
    EXPECT_FALSE(w.chkFocus.Value());
    EXPECT_FALSE(w.chkShowBackground.Value());

    // The note at the foot of the panel: grey, 10 points, anchored to the bottom.
    EXPECT_TRUE(w.lblHighlightAdvice.Visible());
    EXPECT_EQ(w.lblHighlightAdvice.PanelIndex(), 1);
    EXPECT_EQ(w.lblHighlightAdvice.TextColor(), fw::ColorGroup(fw::Color::RGB(128, 128, 128)));
    EXPECT_EQ(w.lblHighlightAdvice.FontSize(), 10);
    EXPECT_TRUE(w.lblHighlightAdvice.LockBottom());
    EXPECT_FALSE(w.lblHighlightAdvice.LockTop());

    // Selecting another member clears Sentence: one radio group.
    w.optHighlight(1).setValue(true);
    EXPECT_FALSE(w.optHighlight(2).Value());
}

TEST_F(LayoutTest, TheHighlightNoteShowsItsWholeTextWithItsFootInPlace)
{
    // In the widths it was laid out for, the note is the one line of its design.
    start();
    EXPECT_EQ(main().lblHighlightAdvice.Top(), 365);
    EXPECT_EQ(main().lblHighlightAdvice.Height(), 13);
    EXPECT_FALSE(main().lblHighlightAdvice.Multiline());
    app.reset();

    // In the fonts of this machine it may need more room: it wraps upward.
    fw::TextMetrics::setFixed(false);
    start();
    const fw::DesktopLabel &note = main().lblHighlightAdvice;
    EXPECT_EQ(note.Top() + note.Height(), 378);
    EXPECT_EQ(note.Left(), 21);
    EXPECT_EQ(note.Width(), 475);
    const QWidget *shown = note.widget();
    if (note.Multiline())
        EXPECT_LE(shown->heightForWidth(475), note.Height());
    else
        EXPECT_LE(shown->sizeHint().width(), 475);
    EXPECT_GT(note.Top(), main().chkShowBackground.Top() + main().chkShowBackground.Height());
}

TEST_F(LayoutTest, CheckPanelListsAreEmptyAndTheSegmentsAreMomentaryIcons)
{
    start();
    frmMain &w = main();
    ASSERT_EQ(w.tpCheck.PanelCount(), 5);
    const char *panels[] = { "Homophones", "User Words", "Spelling", "Dialect", "Dictionaries" };
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(text(w.tpCheck.CaptionAt(p)), panels[p]);
    EXPECT_EQ(w.tpCheck.SelectedPanelIndex(), 0);
    EXPECT_EQ(w.tpCheck.TabSize(), fw::DesktopTabPanel::TabSizes::Small);

    // The homophone list: a heading of one space over a 5% column; the last is wider than
    // the list, so it scrolls sideways.
    EXPECT_EQ(w.lstHomophones.ColumnCount(), 4);
    EXPECT_EQ(text(w.lstHomophones.HeaderAt(0)), " ");
    EXPECT_EQ(text(w.lstHomophones.HeaderAt(3)), "Description");
    EXPECT_EQ(text(w.lstHomophones.ColumnWidths()), "5%, 20%,40%,150%");
    EXPECT_TRUE(w.lstHomophones.HasHorizontalScrollbar());
    EXPECT_TRUE(w.lstHomophones.ColumnsResizable());
    EXPECT_EQ(w.lstHomophones.DefaultRowHeight(), 22);
    EXPECT_EQ(text(w.lstSpellings.HeaderAt(0)), "Misspelt word");
    EXPECT_EQ(text(w.lstDialect.HeaderAt(1)), "Municipal");
    EXPECT_FALSE(w.lstUserWords.HasHeader());
    EXPECT_FALSE(w.lstUserWords.HasHorizontalScrollbar());
    for (fw::DesktopListBox *l : { &w.lstHomophones, &w.lstSpellings, &w.lstUserWords,
             &w.lstUserWordLists, &w.lstDialect, &w.lstDictionaries })
        EXPECT_EQ(l->RowCount(), 0) << text(l->Name());

    EXPECT_FALSE(w.waitHomophones.Visible());
    EXPECT_FALSE(w.waitSpellings.Visible());
    EXPECT_EQ(w.waitHomophones.Parent(), &w.lstHomophones);
    EXPECT_FALSE(w.chkCorrectDialect.Value());
    EXPECT_EQ(w.lblHomophoneExample.TextColor(), fw::ColorGroup(fw::Color::RGB(0, 0, 0)));

    const struct
    {
        fw::DesktopSegmentedButton &button;
        int segments;
    } buttons[] = {
        { w.segAddRemoveDialect, 2 },
        { w.segAddRemoveHomophones, 2 },
        { w.segAddRemoveSpellings, 2 },
        { w.segAddRemoveUserWordLists, 3 },
        { w.segAddRemoveUserWords, 3 },
        { w.segAddRemoveUserWordsSchool, 2 },
        { w.segAddRemovePrediction, 2 },
        { w.segAddRemovePronounce, 2 },
    };
    for (const auto &b : buttons) {
        SCOPED_TRACE(text(b.button.Name()));
        ASSERT_EQ(b.button.SegmentCount(), b.segments);
        EXPECT_EQ(b.button.Width(), 28 * b.segments);
        for (int s = 0; s < b.segments; ++s) {
            EXPECT_EQ(b.button.SegmentAt(s).Width, 28);
            EXPECT_FALSE(b.button.SegmentAt(s).Icon.isNull());
            EXPECT_TRUE(b.button.SegmentAt(s).Caption.isEmpty());
        }
        EXPECT_EQ(b.button.SelectionStyle(), fw::DesktopSegmentedButton::SelectionStyles::None);
    }
    int pressed = -1;
    w.segAddRemoveHomophones.Pressed = [&](int segment) {
        pressed = segment;
    };
    w.segAddRemoveHomophones.PressSegment(1);
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(w.segAddRemoveHomophones.SegmentAt(0).Selected);
    EXPECT_FALSE(w.segAddRemoveHomophones.SegmentAt(1).Selected);
}

TEST_F(LayoutTest, PredictPanelStartsEmptyUncheckedWithThePartnerOptionsHidden)
{
    start();
    frmMain &w = main();
    ASSERT_EQ(w.tpPredict.PanelCount(), 3);
    EXPECT_EQ(text(w.tpPredict.CaptionAt(0)), "General");
    EXPECT_EQ(text(w.tpPredict.CaptionAt(1)), "Window");
    EXPECT_EQ(text(w.tpPredict.CaptionAt(2)), "Training");
    EXPECT_EQ(w.tpPredict.SelectedPanelIndex(), 0);
    EXPECT_EQ(w.cboDictionaryName.RowCount(), 0);
    EXPECT_EQ(w.cboTrainingSource.RowCount(), 0);
    EXPECT_TRUE(w.optListWords(1).Value());
    EXPECT_FALSE(w.optListWords(0).Value());
    for (fw::DesktopCheckBox *c : { &w.chkAutoAdd, &w.chkSpellcheckPredict, &w.chkLearnWordOrder,
             &w.chkLearnFreq, &w.chkSavePredictOnExit, &w.chkShowIgnored, &w.chkTrainNewWords,
             &w.chkTrainWordOrder, &w.chkTrainWordFreq, &w.chkPredictNextWord,
             &w.chkIncludeBasicDictionary, &w.chkPredictShowPictures })
        EXPECT_FALSE(c->Value()) << text(c->Name());
    for (fw::DesktopUIControl *c : std::vector<fw::DesktopUIControl *> { &w.prgTraining,
             &w.btnCancelTraining, &w.chkSpellcheckAsYouType, &w.chkGrammarCheck,
             &w.chkCorrectVisual, &w.chkWildcardPrediction, &w.chkCorrectivePrediction })
        EXPECT_FALSE(c->Visible()) << text(c->Name());
    // Enabled though no training option is ticked, until one of them changes.
    EXPECT_TRUE(w.btnTrain.Enabled());
    EXPECT_EQ(w.prgTraining.MaximumValue(), 100);
    EXPECT_EQ(w.prgTraining.Value(), 0);
    EXPECT_FALSE(w.prgTraining.Indeterminate());
    EXPECT_EQ(w.rctPredictColour.FillColor(), fw::ColorGroup(fw::Color::RGB(255, 255, 255)));
    EXPECT_EQ(w.lblPredictExample.Parent(), &w.rctPredictColour);

    w.optListWords(0).setValue(true);
    EXPECT_FALSE(w.optListWords(1).Value());
}

TEST_F(LayoutTest, TheTrainButtonIsEnabledExactlyWhileATrainingOptionIsTicked)
{
    start();
    frmMain &w = main();
    w.chkTrainWordOrder.setValue(true);
    EXPECT_TRUE(w.btnTrain.Enabled());
    w.chkTrainWordFreq.setValue(true);
    w.chkTrainWordOrder.setValue(false);
    EXPECT_TRUE(w.btnTrain.Enabled());
    w.chkTrainWordFreq.setValue(false);
    EXPECT_FALSE(w.btnTrain.Enabled());
    w.chkTrainNewWords.setValue(true);
    EXPECT_TRUE(w.btnTrain.Enabled());
    w.chkTrainNewWords.setValue(false);
    EXPECT_FALSE(w.btnTrain.Enabled());
    // While settings are loaded the handlers still keep the button in step.
    w.loading = true;
    w.chkTrainWordFreq.setValue(true);
    EXPECT_TRUE(w.btnTrain.Enabled());
    w.loading = false;
}

TEST_F(LayoutTest, CancelTrainingKeepsTheArrowOverItWhileTheWindowWaits)
{
    start();
    frmMain &w = main();
    ASSERT_TRUE(w.btnCancelTraining.MouseEnter);
    w.btnCancelTraining.MouseEnter();
    EXPECT_EQ(w.btnCancelTraining.MouseCursor(), fw::MouseCursors::Standard);
    w.btnCancelTraining.MouseExit();
    EXPECT_EQ(w.btnCancelTraining.MouseCursor(), fw::MouseCursors::Wait);
}

TEST_F(LayoutTest, SpeechPanelStartsAtOneHundredEightyWordsAMinuteWithTheRateHidden)
{
    start();
    frmMain &w = main();
    ASSERT_EQ(w.tpSpeech.PanelCount(), 2);
    EXPECT_EQ(text(w.tpSpeech.CaptionAt(0)), "Voice");
    EXPECT_EQ(text(w.tpSpeech.CaptionAt(1)), "Pronounce");
    EXPECT_EQ(w.tpSpeech.SelectedPanelIndex(), 0);
    EXPECT_EQ(w.sldSpeed.Value(), 180);
    EXPECT_EQ(w.sldSpeed.MinimumValue(), 55);
    EXPECT_EQ(w.sldSpeed.MaximumValue(), 305);
    EXPECT_EQ(w.sldSpeed.LineStep(), 5);
    EXPECT_EQ(w.sldSpeed.PageStep(), 20);
    EXPECT_TRUE(w.sldSpeed.AllowLiveScrolling());
    EXPECT_EQ(w.sldSpeed.TickMarkStyle(), fw::DesktopSlider::TickMarkStyles::None);
    EXPECT_EQ(text(w.lblSpeedValue.Text()), "180 wpm");
    w.sldSpeed.setValue(1000);
    EXPECT_EQ(w.sldSpeed.Value(), 305);
    w.sldSpeed.setValue(0);
    EXPECT_EQ(w.sldSpeed.Value(), 55);
    // The label follows the slider.
    EXPECT_EQ(text(w.lblSpeedValue.Text()), "55 wpm");

    EXPECT_EQ(w.cboVoiceName.RowCount(), 0);
    EXPECT_EQ(w.lstPronounce.RowCount(), 0);
    EXPECT_TRUE(w.lstPronounce.HasHeader());
    EXPECT_EQ(w.lstPronounce.ColumnCount(), 2);
    EXPECT_FALSE(w.lstPronounce.HasHorizontalScrollbar());
    EXPECT_EQ(text(w.btnTest.Caption()), "Play");
    EXPECT_FALSE(w.btnEditCharacters.Visible());
    EXPECT_FALSE(w.lblSpeedValue.Visible());
    EXPECT_EQ(w.lblSpeedValue.FontSize(), 11);
    EXPECT_EQ(w.lblSpeedValue.TextColor(), fw::ColorGroup(fw::Color::RGB(128, 128, 128)));
    for (fw::DesktopCheckBox *c :
        { &w.chkHover, &w.chkSelects, &w.chkStopSentence, &w.chkPause, &w.chkSentences, &w.chkWords,
            &w.chkCharacters, &w.chkHoverSafari, &w.chkEchoDictation, &w.chkSkipReferences })
        EXPECT_FALSE(c->Value()) << text(c->Name());

    // The rate shows while the pointer is over the slider.
    ASSERT_TRUE(w.sldSpeed.MouseEnter);
    w.sldSpeed.MouseEnter();
    EXPECT_TRUE(w.lblSpeedValue.Visible());
    w.sldSpeed.MouseExit();
    EXPECT_FALSE(w.lblSpeedValue.Visible());
}

TEST_F(LayoutTest, TheSpeechLabelsEndWhereTheNextBegins)
{
    // Each caption label ends where the one below begins, so they never cover each other.
    start();
    frmMain &w = main();
    EXPECT_EQ(w.lblVoiceName.Top() + w.lblVoiceName.Height(), w.lblSpeed.Top());
    EXPECT_EQ(w.lblSpeed.Top() + w.lblSpeed.Height(), w.lblEcho.Top());
    EXPECT_EQ(w.lblVoiceName.Top(), 73);
    EXPECT_EQ(w.lblSpeed.Top(), 100);
}

TEST_F(LayoutTest, ViewAndScanPanelsStartWithTheirFirstChoicesSelected)
{
    start();
    frmMain &w = main();
    EXPECT_EQ(w.lstToolbarButtons.RowCount(), 0);
    EXPECT_FALSE(w.lstToolbarButtons.HasHeader());
    EXPECT_TRUE(w.lstToolbarButtons.AllowRowReordering());
    EXPECT_EQ(w.lstToolbarButtons.ColumnTypeAt(0), fw::DesktopListBox::CellTypes::CheckBox);
    EXPECT_FALSE(w.lstToolbarButtons.LockLeft());
    EXPECT_TRUE(w.lstToolbarButtons.LockRight());
    EXPECT_FALSE(w.chkShowCaptions.Value());
    EXPECT_TRUE(w.optButtonSize(0).Value());
    EXPECT_FALSE(w.optButtonSize(1).Value());
    EXPECT_TRUE(w.optButtonSize(1).LockRight() && w.optButtonSize(1).LockBottom());
    EXPECT_FALSE(w.optButtonSize(1).LockLeft() || w.optButtonSize(1).LockTop());
    EXPECT_EQ(w.chkShowBackground.PanelIndex(), 1);  // the Highlight panel, not View

    EXPECT_TRUE(w.optOpenScan(0).Value());
    EXPECT_FALSE(w.optOpenScan(1).Value());
    EXPECT_TRUE(w.optOpenScan(0).Enabled() && w.optOpenScan(1).Enabled());
    EXPECT_TRUE(w.lblViewResult.Enabled());
    EXPECT_FALSE(w.chkViewResult.Value());
    EXPECT_EQ(w.cboOmnipageLanguage.RowCount(), 0);
    // Member 1 stands 32 points below member 0.
    EXPECT_EQ(w.optOpenScan(1).Top() - w.optOpenScan(0).Top(), 32);
}

TEST_F(LayoutTest, RunTimeMembersCopyTheFirstMemberAndShareTheSetsHandler)
{
    start();
    frmMain &w = main();
    std::vector<QString> changed;
    w.optHighlight.ValueChanged = [&](fw::DesktopRadioButton &m) {
        changed.push_back(m.Caption() + QString::number(m.Index()) + (m.Value() ? "+" : "-"));
    };
    fw::DesktopRadioButton &word = w.NewOptHighlight();
    EXPECT_EQ(word.Index(), 0);
    EXPECT_EQ(text(word.Name()), "optHighlight");
    EXPECT_EQ(text(word.Caption()), "Word");
    EXPECT_EQ(word.Left(), 261);
    EXPECT_EQ(word.Top(), 52);
    EXPECT_EQ(word.PanelIndex(), 1);
    EXPECT_FALSE(word.Value());
    EXPECT_EQ(w.optHighlight.Count(), 5);
    word.setValue(true);
    // The member cleared, then the new one: both through the set's one handler.
    EXPECT_EQ(changed, (std::vector<QString> { "Sentence2-", "Word0+" }));

    fw::DesktopRadioButton &regular = w.NewOptButtonSize();
    EXPECT_EQ(regular.Index(), 0);
    EXPECT_EQ(text(regular.Caption()), "Regular");
    EXPECT_EQ(regular.PanelIndex(), 2);

    fw::DesktopRadioButton &alphabetical = w.NewOptListWords();
    EXPECT_EQ(alphabetical.Index(), 0);
    EXPECT_EQ(text(alphabetical.Caption()), "List words alphabetically");
    EXPECT_FALSE(alphabetical.Value());

    // The scan set's run-time member copies the member made first, as number 0, and has no
    // handler.
    fw::DesktopRadioButton &scan = w.NewOptOpenScan();
    EXPECT_EQ(scan.Index(), 0);
    EXPECT_EQ(text(scan.Caption()), "In Folivo");
    EXPECT_FALSE(scan.Value());
    EXPECT_FALSE(scan.ValueChanged);
    EXPECT_EQ(w.optOpenScan.Count(), 2);
}

TEST_F(LayoutTest, AFailingCreationGroupIsLoggedAndStopsTheLaterGroupsAndTheWindow)
{
    std::vector<int> groups;
    struct Hook
    {
        explicit Hook(std::function<void(int)> hook) { LayoutFacet::creationGroupHook() = hook; }
        ~Hook() { LayoutFacet::creationGroupHook() = {}; }
    } hook([&](int group) {
        groups.push_back(group);
        if (group == 2)
            throw fw::Error(17, QStringLiteral("picture missing"));
    });
    EXPECT_THROW(start(), fw::Error);
    EXPECT_EQ(groups, (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ(log().failures(),
        QStringList { QStringLiteral("frmMain.CreateControls (2) Error (17): picture missing") });
}

}  // namespace
