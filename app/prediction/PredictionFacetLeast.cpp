// The prediction switch as far as the menus need it, until the prediction engine is built: it
// keeps the state and its indicators in the menus. The engine's other calls only log that they
// were asked.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LectavoMenu.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"

void PredictionFacet::PressPrediction(bool on)
{
    fw::guard("frmMain.PressPrediction", [&] {
        bPredicting = on;
        App &app = App::shared();
        app.menu().item(QStringLiteral("mnuPredict")).setHasCheckMark(on);
        if (app.predictStatusMenuItem) {
            app.predictStatusMenuItem->setIcon(LectavoMenu::picture(
                on ? QStringLiteral("predict_on_small") : QStringLiteral("predict_off_small")));
            app.predictStatusMenuItem->setHasCheckMark(on);
        }
        GlobalMod::DebugPrint(QStringLiteral("frmMain.PressPrediction %1").arg(on));
    });
}

namespace {
void notBuilt(const char *what)
{
    GlobalMod::DebugPrint(QStringLiteral("%1 (not built yet)").arg(QLatin1String(what)));
}
}  // namespace

void PredictionFacet::ShowPredictionPage(std::int64_t)
{
    notBuilt("frmMain.ShowPredictionPage");
}

void PredictionFacet::CompletePrediction(std::int64_t)
{
    notBuilt("frmMain.CompletePrediction");
}

void PredictionFacet::CompletePrediction(const QString &, const QString &)
{
    notBuilt("frmMain.CompletePrediction");
}

void PredictionFacet::PredictNextWord(const QString &)
{
    notBuilt("frmMain.PredictNextWord");
}

void PredictionFacet::AddPredictionWord(const QString &)
{
    notBuilt("frmMain.AddPredictionWord");
}
