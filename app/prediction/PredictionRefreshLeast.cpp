// The least of the suggestions' refresh that the toolbar needs, until the prediction window is
// built: it logs the call. The typed word itself never goes to the log (it may be a password
// typed in another application); only its length does.
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"

void PredictionFacet::RefreshPredictWindow(const QString &word)
{
    fw::guard("frmMain.RefreshPredictWindow", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.RefreshPredictWindow : ")
            + QString::number(word.size()) + QStringLiteral(" characters"));
    });
}
