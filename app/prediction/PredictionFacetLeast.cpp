// The prediction window's part of the engine, until the window is built: its rows read as
// empty, showing and hiding go through the input's hide call, and the pages and completions
// only log that they were asked.
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"

namespace {
void notBuilt(const char *what)
{
    GlobalMod::DebugPrint(QStringLiteral("%1 (not built yet)").arg(QLatin1String(what)));
}
}  // namespace

void PredictionFacet::showPredictionWindow()
{
    notBuilt("frmPrediction.ShowToUser");
}

void PredictionFacet::hidePredictionWindow()
{
    if (self().needs.HidePredictionWindow)
        self().needs.HidePredictionWindow();
}

QString PredictionFacet::predictionRowText(int)
{
    return QString();
}

void PredictionFacet::ShowPredictionPage(std::int64_t)
{
    notBuilt("frmMain.ShowPredictionPage");
}

void PredictionFacet::CompletePrediction(std::int64_t)
{
    notBuilt("frmMain.CompletePrediction");
}
