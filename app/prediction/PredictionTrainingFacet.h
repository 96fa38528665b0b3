// Training the chosen prediction dictionary from a whole text (the front Word or Pages
// document, or the clipboard) through the learning, and stopping it. Main thread only.
#pragma once

class frmMain;

class InputFacet;
class LayoutPredictControls;
class PagesPowerPointBridgeFacet;
class PredictionDictionariesFacet;
class WordBridgeFacet;

namespace fw {
class DesktopWindow;
}  // namespace fw

class PredictionTrainingFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        InputFacet &input;
        PagesPowerPointBridgeFacet &pagesPowerPointBridge;
        LayoutPredictControls &predictControls;
        PredictionDictionariesFacet &predictionDictionaries;
        fw::DesktopWindow &window;
        WordBridgeFacet &wordBridge;
    };

    bool cancelPredictTraining = false;  // request to stop a running prediction training
    bool isTraining = false;  // a prediction training is running

    // Trains the chosen dictionary from the whole text of the source chosen in
    // cboTrainingSource, piece by piece through the learning, yielding to the event loop after
    // each; returns when it has ended. Pumps events.
    void btnTrain_Pressed();
    // Stops a running training before its next piece; while quitting it commits what was
    // learned. Pumps events.
    void CancelTraining();
    void btnCancelTraining_Pressed();

protected:
    explicit PredictionTrainingFacet(const Links &uses)
        : links(uses)
    { }
    ~PredictionTrainingFacet() = default;

private:
    frmMain &self();
    // Enables or disables what must not change the dictionaries under a running training.
    void setDictionaryControlsForTraining(bool training);
    Links links;
};

namespace facets {
// The PredictionTrainingFacet of the one main window, or of w (for code outside the facets).
PredictionTrainingFacet &predictionTraining();
PredictionTrainingFacet &predictionTraining(frmMain &w);
const PredictionTrainingFacet &predictionTraining(const frmMain &w);
}  // namespace facets
