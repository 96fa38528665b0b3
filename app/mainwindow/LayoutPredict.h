// The Predict panel of the settings pane: an inner tab panel, tpPredict, with the General
// panel (the dictionary and learning while typing), the Window panel (the order, content and
// colours of the suggestion list, and the partner edition's five options, hidden) and the
// Training panel. The option controls are the options: nothing else holds their values.
// The fill of rctPredictColour and the text colour of lblPredictExample show the suggestion
// list's colours.
#pragma once

#include "mainwindow/LayoutBuild.h"
#include "platform/framework/ControlSet.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/TabPanel.h"

class frmMain;

class LayoutPredictControls
{
public:
    // General, Window, Training.
    fw::DesktopTabPanel &tpPredict;
    fw::DesktopButton &btnTrain;
    fw::DesktopPopupMenu &cboTrainingSource;
    fw::DesktopLabel &lblPredictionTraining;
    fw::DesktopPopupMenu &cboDictionaryName;
    fw::DesktopLabel &lblPredictionDictionary;
    fw::DesktopLabel &lblLearnPrediction;
    fw::DesktopCheckBox &chkAutoAdd;
    fw::DesktopCheckBox &chkSpellcheckPredict;
    fw::DesktopCheckBox &chkLearnWordOrder;
    fw::DesktopCheckBox &chkLearnFreq;
    fw::DesktopCheckBox &chkSavePredictOnExit;
    fw::DesktopCheckBox &chkShowIgnored;
    // 0 alphabetically, 1 by likelihood.
    fw::ControlSet<fw::DesktopRadioButton> optListWords;
    fw::DesktopButton &btnChangePredictBackColour;
    fw::DesktopButton &btnChangePredictTextColour;
    fw::DesktopLabel &lblPredictColour;
    fw::DesktopRectangle &rctPredictColour;
    fw::DesktopLabel &lblPredictExample;  // stands in rctPredictColour
    fw::DesktopLabel &lblOrderSuggestionList;
    fw::DesktopButton &btnEditPrediction;
    fw::DesktopCheckBox &chkTrainNewWords;
    fw::DesktopCheckBox &chkTrainWordOrder;
    fw::DesktopCheckBox &chkTrainWordFreq;
    fw::DesktopCheckBox &chkPredictNextWord;
    fw::DesktopLabel &lblPredictShow;
    fw::DesktopProgressBar &prgTraining;
    fw::DesktopButton &btnCancelTraining;
    fw::DesktopCheckBox &chkIncludeBasicDictionary;
    fw::DesktopCheckBox &chkPredictShowPictures;
    fw::DesktopSegmentedButton &segAddRemovePrediction;
    fw::DesktopCheckBox &chkSpellcheckAsYouType;
    fw::DesktopCheckBox &chkCorrectVisual;
    fw::DesktopCheckBox &chkGrammarCheck;
    fw::DesktopCheckBox &chkCorrectivePrediction;
    fw::DesktopCheckBox &chkWildcardPrediction;

    // A new member of optListWords made from the layout at run time: member 0
    // ("List words alphabetically") with its place and state. The set has no handler.
    fw::DesktopRadioButton &NewOptListWords();

    // The training options set btnTrain through EnableTrainButton.
    void chkTrainNewWords_ValueChanged();
    void chkTrainWordOrder_ValueChanged();
    void chkTrainWordFreq_ValueChanged();
    // Train is enabled exactly while one of the training options is ticked and the dictionary
    // editor is not open (a training would commit the editor's changes).
    void EnableTrainButton();
    // The pointer is an arrow over Cancel Training while the window shows the wait cursor.
    void btnCancelTraining_MouseEnter();
    void btnCancelTraining_MouseExit();

protected:
    explicit LayoutPredictControls(fw::DesktopWindow &window);
    ~LayoutPredictControls() = default;
    void connectPredictControls();

private:
    fw::DesktopWindow &window_;
};

namespace facets {
// The LayoutPredictControls of the one main window, or of w (for code outside the facets).
LayoutPredictControls &predictControls();
LayoutPredictControls &predictControls(frmMain &w);
const LayoutPredictControls &predictControls(const frmMain &w);
}  // namespace facets

namespace layout {
// First: tpPredict to optListWords; Rest: btnChangePredictBackColour to the Highlight
// panel's note lblHighlightAdvice.
void createPredictControls(fw::DesktopWindow &window, Stretch stretch);
}  // namespace layout
