// The least bodies of the calls the input handling makes into subsystems whose routines are
// not declared yet: the prediction window. Each logs that it was asked; the
// owner's real routine takes its place in InputFacet::needs when it is built.
#include "core/GlobalMod.h"
#include "input/InputFacet.h"
#include "platform/framework/MessageDialog.h"

void installLeastNeeds(InputFacet::Needs &needs)
{
    const auto note = [](const char *what) {
        GlobalMod::DebugPrint(QStringLiteral("%1 (not built yet)").arg(QLatin1String(what)));
    };
    needs.HidePredictionWindow = [note] {
        note("frmPrediction.HideFromUser");
    };
    // No prediction window exists yet: it counts as hidden, off every screen.
    needs.predictionWindowHidden = [] {
        return true;
    };
    needs.partnerWindowHidden = [] {
        return true;
    };
    needs.predictionWindowBounds = [] {
        return QRect(-100000, -100000, 0, 0);
    };
    needs.TellUser = [](const QString &message) {
        fw::MessageBox(message);
    };
}
