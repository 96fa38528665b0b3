// What the input handling asks of the prediction window: whether it is parked, where it
// stands on the screen (a click inside it is no click elsewhere) and parking it. Each
// reference reaches the program's one window, which makes it when none is open.
#include "input/InputFacet.h"
#include "prediction/frmPrediction.h"

#include <cmath>

void installPredictionWindowNeeds(InputFacet::Needs &needs)
{
    needs.HidePredictionWindow = [] {
        frmPrediction::get().HideFromUser();
    };
    needs.predictionWindowHidden = [] {
        return frmPrediction::get().hiddenFromUser;
    };
    needs.predictionWindowBounds = [] {
        const fw::Rect b = frmPrediction::get().Bounds();
        return QRect(int(std::trunc(b.Left)), int(std::trunc(b.Top)), int(std::trunc(b.Width)),
            int(std::trunc(b.Height)));
    };
}
