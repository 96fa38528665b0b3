// The least bodies of the calls the input handling makes into subsystems whose routines are
// not declared yet: the prediction engine. Each logs that it was asked; the
// owner's real routine takes its place in InputFacet::needs when it is built.
#include "core/GlobalMod.h"
#include "input/InputFacet.h"
#include "platform/framework/MessageDialog.h"

void installLeastNeeds(InputFacet::Needs &needs)
{
    const auto note = [](const char *what) {
        GlobalMod::DebugPrint(QStringLiteral("%1 (not built yet)").arg(QLatin1String(what)));
    };
    needs.UpdatePredictedWordData = [note](const QString &) {
        note("frmMain.UpdatePredictedWordData");
    };
    needs.PredictNextWord = [note](const QString &) {
        note("frmMain.PredictNextWord");
    };
    needs.CompletePrediction = [note](std::int64_t) {
        note("frmMain.CompletePrediction");
    };
    needs.partnerWindowHidden = [] {
        return true;
    };
    needs.TellUser = [](const QString &message) {
        fw::MessageBox(message);
    };
}
