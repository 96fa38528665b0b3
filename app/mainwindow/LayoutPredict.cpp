/*
 * Builds the inner tab panel tpPredict, binds its controls and keeps the Train button in step with
 * the training options. createPredictControls works in two stretches; the second looks up
 * tpPredict by name and also makes the note of the Highlight panel. The LayoutPredictControls
 * constructor then finds the controls by name, after which LayoutFacet calls
 * connectPredictControls to attach the handlers. From then on a change of one of the three
 * training check boxes leads to EnableTrainButton, which reads all three afresh, while two mouse
 * handlers set the cursor over btnCancelTraining.
 */
#include "mainwindow/LayoutPredict.h"

#include "core/AppTexts.h"
#include "core/GlobalModTexts.h"
#include "partner/NeridaModTexts.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Guard.h"
#include "prediction/frmEditPredictionDictionary.h"

#include <cmath>
#include <cstdint>

namespace layout {

namespace {

Place on(fw::DesktopWindow &window, int panel)
{
    return { &find<fw::DesktopTabPanel>(window, "tpPredict"), panel };
}

// The note is one line wide in the font it was laid out for. Where the interface's font is
// wider, it wraps instead of losing its end, and grows upward into the free space above it,
// keeping its foot and its width.
void fitNote(fw::DesktopLabel &note)
{
    const double needed = fw::TextMetrics::width(note.Text(), note.font());
    const double width = double(note.Width());
    // Past this point there are at least two lines: a text barely over the width already needs 1 /
    // 0.85 = 1.18 lines, rounded up. The width must be above zero, as it is the divisor.
    if (needed <= width)
        return;
    // Words wrap, so a line holds a little less than the whole width.
    const int lines = int(std::ceil(needed / (0.85 * width)));
    // A line as high as the font, and a point between lines.
    const auto height
        = std::int64_t(std::ceil(lines * (fw::TextMetrics::height(note.font()) + 1.0)));
    // Taken before top and height change, since both feed it. Example: a text 600 wide in a width
    // of 475 gives 600 / 403.75 = 1.49, so 2 lines; with a font height of 12 that is 26 points.
    // The foot of 365 + 13 = 378 stays, and the top moves up to 352.
    const std::int64_t foot = note.Top() + note.Height();
    note.setMultiline(true);
    note.setTop(foot - height);
    note.setHeight(height);
}

// Shared by createFirst and NewOptListWords, so both make the same button: index 0, unselected, at
// one place. A copy made later covers member 0 until it is moved.
fw::DesktopRadioButton &optListWords0(fw::DesktopWindow &window)
{
    return radioButton(window, "optListWords", 0, on(window, WindowPanel), { 272, 71, 225, 32 }, 1,
        AppTexts::strListAlphabetically(), false);
}

void createFirst(fw::DesktopWindow &window)
{
    auto &predict = make<fw::DesktopTabPanel>(window, "tpPredict",
        { &find<fw::DesktopTabPanel>(window, "tpSettings"), PredictPanel }, { 21, 41, 509, 328 },
        0);
    // The caption order, General, Window, Training, must agree with the panel numbers passed to
    // on; carriage returns separate the tabs.
    predict.setTabDefinition(AppTexts::strGeneral() + QLatin1Char('\r') + AppTexts::strWindow()
        + QLatin1Char('\r') + AppTexts::strTraining());
    predict.setTabSize(fw::DesktopTabPanel::TabSizes::Small);
    predict.setSelectedPanelIndex(0);

    // These places can be taken only once tpPredict exists, because on looks it up by name.
    const Place general = on(window, GeneralPanel);
    const Place list = on(window, WindowPanel);
    const Place training = on(window, TrainingPanel);
    pushButton(
        window, "btnTrain", training, { 258, 219, 263, 20 }, 5, AppTexts::strBeginTraining());
    make<fw::DesktopPopupMenu>(window, "cboTrainingSource", training, { 258, 87, 263, 24 }, 1);
    captionLabel(window, "lblPredictionTraining", training, { 35, 92, 211, 73 }, 0,
        AppTexts::strTrainFrom());
    make<fw::DesktopPopupMenu>(window, "cboDictionaryName", general, { 274, 79, 244, 23 }, 1);
    captionLabel(window, "lblPredictionDictionary", general, { 52, 83, 204, 54 }, 0,
        AppTexts::strPredictionDictionary());
    captionLabel(window, "lblLearnPrediction", general, { 56, 187, 204, 59 }, 5,
        AppTexts::strLearnPrediction());
    checkBox(window, "chkAutoAdd", general, { 278, 182, 232, 32 }, 6, AppTexts::strAutoAdd());
    checkBox(window, "chkSpellcheckPredict", general, { 278, 217, 232, 32 }, 7,
        AppTexts::strSpellcheckPredict());
    // Made before chkLearnFreq but placed below it: the tab positions, 8 for the box at 253 and 9
    // for this one at 289, follow the places on the panel and not the order of creation.
    checkBox(window, "chkLearnWordOrder", general, { 278, 289, 232, 32 }, 9,
        AppTexts::strLearnWordOrder());
    checkBox(window, "chkLearnFreq", general, { 278, 253, 232, 32 }, 8,
        AppTexts::strLearnWordFrequency());
    checkBox(window, "chkSavePredictOnExit", general, { 278, 325, 232, 32 }, 10,
        AppTexts::strSavePredict());
    checkBox(window, "chkShowIgnored", list, { 272, 145, 225, 32 }, 4, AppTexts::strIgnoredWords());
    optListWords0(window);
    radioButton(
        window, "optListWords", 1, list, { 272, 104, 225, 32 }, 2, AppTexts::strListLikely(), true);
}

void createRest(fw::DesktopWindow &window)
{
    const Place general = on(window, GeneralPanel);
    const Place list = on(window, WindowPanel);
    const Place training = on(window, TrainingPanel);
    pushButton(window, "btnChangePredictBackColour", list, { 272, 321, 225, 20 }, 15,
        AppTexts::strChangeBackColour());
    pushButton(window, "btnChangePredictTextColour", list, { 272, 290, 225, 20 }, 14,
        AppTexts::strChangeTextColour());
    captionLabel(
        window, "lblPredictColour", list, { 52, 257, 208, 51 }, 12, AppTexts::strPredictColour());
    auto &example = exampleBox(window, "rctPredictColour", list, { 272, 254, 225, 27 }, 13);
    lineLabel(window, "lblPredictExample", { &example }, { 281, 255, 216, 25 }, 0,
        AppTexts::strPredictExample(), fw::TextAlignments::Center, kBlack);
    captionLabel(window, "lblOrderSuggestionList", list, { 52, 77, 208, 54 }, 0,
        AppTexts::strOrderSuggestionList());
    pushButton(
        window, "btnEditPrediction", general, { 395, 112, 123, 20 }, 3, GlobalMod::strEdit());
    checkBox(window, "chkTrainNewWords", training, { 258, 127, 263, 20 }, 2,
        AppTexts::strLearnNewWords());
    checkBox(window, "chkTrainWordOrder", training, { 258, 154, 263, 20 }, 3,
        AppTexts::strLearnWordOrder());
    checkBox(window, "chkTrainWordFreq", training, { 258, 181, 263, 20 }, 4,
        AppTexts::strLearnWordFrequency());
    checkBox(window, "chkPredictNextWord", list, { 273, 178, 224, 32 }, 5, AppTexts::strNextWord());
    captionLabel(
        window, "lblPredictShow", list, { 52, 151, 208, 53 }, 3, AppTexts::strShowPredict());

    auto &progress
        = make<fw::DesktopProgressBar>(window, "prgTraining", training, { 258, 256, 263, 22 }, 6);
    // The bar counts from 0 to 100, so progress has to be scaled to that range before it is set.
    progress.setMaximumValue(100);
    progress.setValue(0);
    progress.setIndeterminate(false);
    progress.setAllowTabStop(false);
    // The bar and the cancel button below start hidden; the code that runs a training has to show
    // them.
    progress.setVisible(false);

    auto &cancel = pushButton(window, "btnCancelTraining", training, { 342, 292, 179, 20 }, 7,
        AppTexts::strCancelTraining());
    cancel.setVisible(false);

    checkBox(window, "chkIncludeBasicDictionary", general, { 278, 137, 232, 32 }, 4,
        AppTexts::strIncludeBasicDictionary());
    checkBox(window, "chkPredictShowPictures", list, { 273, 210, 224, 32 }, 6,
        AppTexts::strShowPictures());

    auto &addRemove = make<fw::DesktopSegmentedButton>(
        window, "segAddRemovePrediction", general, { 274, 114, 56, 20 }, 2);
    addIconSegments(addRemove, { "plus", "minus" });

    // The partner edition's options, over the labels' column; the settings pane places them.
    struct Hidden
    {
        const char *name;
        Box box;
        int tab;
        QString caption;
    };
    // The rows are not in tab order: positions 7 to 11 follow the top edges 157, 189, 222, 257 and
    // 290, and the colour controls above go on from 12. Some of these boxes overlap lblPredictShow
    // and lblPredictColour, so they must not be shown at these places while those labels are
    // visible.
    const Hidden partner[] = {
        { "chkSpellcheckAsYouType", { 41, 157, 224, 32 }, 7,
            NeridaMod::strNRSpellcheckAsYouType() },
        { "chkCorrectVisual", { 41, 222, 224, 32 }, 9, NeridaMod::strNRCorrectVisual() },
        { "chkGrammarCheck", { 41, 189, 224, 32 }, 8, NeridaMod::strNRGrammarCheck() },
        { "chkCorrectivePrediction", { 41, 290, 224, 32 }, 11,
            NeridaMod::strNRCorrectivePrediction() },
        { "chkWildcardPrediction", { 41, 257, 224, 32 }, 10, NeridaMod::strNRWildcardPrediction() },
    };
    // Made without a test of the edition and only hidden, because the constructor binds a
    // reference to each of them by name.
    for (const Hidden &h : partner)
        checkBox(window, h.name, list, h.box, h.tab, h.caption).setVisible(false);

    // The Highlight panel's note, made last of this stretch.
    auto &advice = lineLabel(window, "lblHighlightAdvice",
        { &find<fw::DesktopTabPanel>(window, "tpSettings"), HighlightPanel }, { 21, 365, 475, 13 },
        11, AppTexts::strHighlightAdvice(), fw::TextAlignments::Default, kGrey);
    // The size comes before fitNote, which measures the text in the label's font.
    advice.setFontSize(10);
    advice.setLockTop(false);
    advice.setLockBottom(true);
    fitNote(advice);
}

}  // namespace

// Call with First, then with Rest. LayoutFacet::CreateControls puts them into creation groups 1
// and 2, so a failure is reported under the group whose stretch was running.
void createPredictControls(fw::DesktopWindow &window, Stretch stretch)
{
    if (stretch == Stretch::First)
        createFirst(window);
    else
        createRest(window);
}

}  // namespace layout

// Each string must repeat the name used at creation. optListWords is a set and is given its
// members' shared name, while the other controls are found one by one; window_ is kept for making
// further members of the set.
LayoutPredictControls::LayoutPredictControls(fw::DesktopWindow &window)
    : tpPredict(layout::find<fw::DesktopTabPanel>(window, "tpPredict"))
    , btnTrain(layout::find<fw::DesktopButton>(window, "btnTrain"))
    , cboTrainingSource(layout::find<fw::DesktopPopupMenu>(window, "cboTrainingSource"))
    , lblPredictionTraining(layout::find<fw::DesktopLabel>(window, "lblPredictionTraining"))
    , cboDictionaryName(layout::find<fw::DesktopPopupMenu>(window, "cboDictionaryName"))
    , lblPredictionDictionary(layout::find<fw::DesktopLabel>(window, "lblPredictionDictionary"))
    , lblLearnPrediction(layout::find<fw::DesktopLabel>(window, "lblLearnPrediction"))
    , chkAutoAdd(layout::find<fw::DesktopCheckBox>(window, "chkAutoAdd"))
    , chkSpellcheckPredict(layout::find<fw::DesktopCheckBox>(window, "chkSpellcheckPredict"))
    , chkLearnWordOrder(layout::find<fw::DesktopCheckBox>(window, "chkLearnWordOrder"))
    , chkLearnFreq(layout::find<fw::DesktopCheckBox>(window, "chkLearnFreq"))
    , chkSavePredictOnExit(layout::find<fw::DesktopCheckBox>(window, "chkSavePredictOnExit"))
    , chkShowIgnored(layout::find<fw::DesktopCheckBox>(window, "chkShowIgnored"))
    , optListWords(window, QStringLiteral("optListWords"))
    , btnChangePredictBackColour(
          layout::find<fw::DesktopButton>(window, "btnChangePredictBackColour"))
    , btnChangePredictTextColour(
          layout::find<fw::DesktopButton>(window, "btnChangePredictTextColour"))
    , lblPredictColour(layout::find<fw::DesktopLabel>(window, "lblPredictColour"))
    , rctPredictColour(layout::find<fw::DesktopRectangle>(window, "rctPredictColour"))
    , lblPredictExample(layout::find<fw::DesktopLabel>(window, "lblPredictExample"))
    , lblOrderSuggestionList(layout::find<fw::DesktopLabel>(window, "lblOrderSuggestionList"))
    , btnEditPrediction(layout::find<fw::DesktopButton>(window, "btnEditPrediction"))
    , chkTrainNewWords(layout::find<fw::DesktopCheckBox>(window, "chkTrainNewWords"))
    , chkTrainWordOrder(layout::find<fw::DesktopCheckBox>(window, "chkTrainWordOrder"))
    , chkTrainWordFreq(layout::find<fw::DesktopCheckBox>(window, "chkTrainWordFreq"))
    , chkPredictNextWord(layout::find<fw::DesktopCheckBox>(window, "chkPredictNextWord"))
    , lblPredictShow(layout::find<fw::DesktopLabel>(window, "lblPredictShow"))
    , prgTraining(layout::find<fw::DesktopProgressBar>(window, "prgTraining"))
    , btnCancelTraining(layout::find<fw::DesktopButton>(window, "btnCancelTraining"))
    , chkIncludeBasicDictionary(
          layout::find<fw::DesktopCheckBox>(window, "chkIncludeBasicDictionary"))
    , chkPredictShowPictures(layout::find<fw::DesktopCheckBox>(window, "chkPredictShowPictures"))
    , segAddRemovePrediction(
          layout::find<fw::DesktopSegmentedButton>(window, "segAddRemovePrediction"))
    , chkSpellcheckAsYouType(layout::find<fw::DesktopCheckBox>(window, "chkSpellcheckAsYouType"))
    , chkCorrectVisual(layout::find<fw::DesktopCheckBox>(window, "chkCorrectVisual"))
    , chkGrammarCheck(layout::find<fw::DesktopCheckBox>(window, "chkGrammarCheck"))
    , chkCorrectivePrediction(layout::find<fw::DesktopCheckBox>(window, "chkCorrectivePrediction"))
    , chkWildcardPrediction(layout::find<fw::DesktopCheckBox>(window, "chkWildcardPrediction"))
    , window_(window)
{ }

fw::DesktopRadioButton &LayoutPredictControls::NewOptListWords()
{
    fw::DesktopRadioButton &member = layout::optListWords0(window_);
    optListWords.adopt(member);
    return member;
}

// Runs in the body of LayoutFacet's constructor, when the references are bound. The handlers
// capture this, so they may only run while the facet is alive. Connecting does not call
// EnableTrainButton: btnTrain keeps its state until a check box changes or other code calls it.
void LayoutPredictControls::connectPredictControls()
{
    chkTrainNewWords.ValueChanged = [this] {
        chkTrainNewWords_ValueChanged();
    };
    chkTrainWordOrder.ValueChanged = [this] {
        chkTrainWordOrder_ValueChanged();
    };
    chkTrainWordFreq.ValueChanged = [this] {
        chkTrainWordFreq_ValueChanged();
    };
    btnCancelTraining.MouseEnter = [this] {
        btnCancelTraining_MouseEnter();
    };
    btnCancelTraining.MouseExit = [this] {
        btnCancelTraining_MouseExit();
    };
}

// Example: with only word frequency ticked and no editor open, the test is true and Train is
// enabled; with the editor open the second half is false. The handlers here react only to the
// check boxes, so code that opens or closes the editor has to call this as well.
void LayoutPredictControls::EnableTrainButton()
{
    // A training commits the chosen dictionary's transaction, which holds the open dictionary
    // editor's undo: Train waits for the editor to close.
    btnTrain.setEnabled(
        (chkTrainNewWords.Value() || chkTrainWordFreq.Value() || chkTrainWordOrder.Value())
        && !frmEditPredictionDictionary::existing());
}

// The three check box handlers do the same work and differ only in the name given to guard, which
// has to match the control.
void LayoutPredictControls::chkTrainNewWords_ValueChanged()
{
    fw::guard("frmMain.chkTrainNewWords.ValueChanged", [&] {
        EnableTrainButton();
    });
}

void LayoutPredictControls::chkTrainWordOrder_ValueChanged()
{
    fw::guard("frmMain.chkTrainWordOrder.ValueChanged", [&] {
        EnableTrainButton();
    });
}

void LayoutPredictControls::chkTrainWordFreq_ValueChanged()
{
    fw::guard("frmMain.chkTrainWordFreq.ValueChanged", [&] {
        EnableTrainButton();
    });
}

// Gives the normal cursor over the button, so that it reads as clickable; the exit handler below
// puts the wait cursor back.
void LayoutPredictControls::btnCancelTraining_MouseEnter()
{
    btnCancelTraining.setMouseCursor(fw::MouseCursors::Standard);
}

// Sets the wait cursor without looking whether a training is running, so the button should be
// visible only during one.
void LayoutPredictControls::btnCancelTraining_MouseExit()
{
    btnCancelTraining.setMouseCursor(fw::MouseCursors::Wait);
}
