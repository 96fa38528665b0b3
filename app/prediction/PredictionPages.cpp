// One page of the suggestions in the prediction window's five rows: each row's
// word and, with pictures on, its picture; the more-marker while entries
// follow; then the window is shown, or hidden when the list is empty. The rows
// filled here are what a pick types.
#include "core/GlobalMod.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "platform/framework/Guard.h"
#include "prediction/PredictionFacet.h"
#include "prediction/frmPrediction.h"

void PredictionFacet::showPredictionWindow()
{
    frmPrediction::get().ShowToUser();
}

void PredictionFacet::hidePredictionWindow()
{
    // A window not made yet shows nothing: hiding it must not make one.
    if (frmPrediction::existing() && links.input.needs.HidePredictionWindow)
        links.input.needs.HidePredictionWindow();
}

QString PredictionFacet::predictionRowText(int row)
{
    frmPrediction *w = frmPrediction::existing();
    return w ? w->lblFSuggestion(row).Text() : QString();
}

void PredictionFacet::ShowPredictionPage(std::int64_t page)
{
    fw::guard("frmMain.ShowPredictionPage", [&] {
        GlobalMod::DebugPrint(
            QStringLiteral("frmMain.ShowPredictionPage page index = %1").arg(page));
        const std::int64_t first = kPredictionRows * page;
        const std::int64_t last = first + kPredictionRows - 1;
        const auto lastIndex = [&] {
            return static_cast<std::int64_t>(predictionContenderList.size()) - 1;
        };
        if (lastIndex() < first) {
            if (page == 0)
                hidePredictionWindow();
            return;
        }
        frmPrediction &w = frmPrediction::get();
        const bool pictures = links.predictControls.chkPredictShowPictures.Visible()
            && links.predictControls.chkPredictShowPictures.Value();
        for (std::int64_t i = first; i <= last; ++i) {
            const int row = static_cast<int>(i - first);
            fw::DesktopCanvas &fullSize = w.cnvSuggestionPictureFullSize(row);
            fw::DesktopCanvas &small = w.cnvSuggestionPicture(row);
            if (i <= lastIndex()) {
                w.lblFSuggestion(row).setText(predictionContenderList[static_cast<std::size_t>(i)]);
                if (pictures) {
                    ShowPicture(w.lblFSuggestion(row).Text(), fullSize, false);
                    if (fullSize.Backdrop().isNull())
                        small.setBackdrop(fw::Picture());
                    else
                        small.Refresh();
                } else {
                    fullSize.setBackdrop(fw::Picture());
                    small.setBackdrop(fw::Picture());
                }
                w.lblMore().setVisible(i < lastIndex());
            } else {
                w.lblFSuggestion(row).setText(QString());
                fullSize.setBackdrop(fw::Picture());
                small.setBackdrop(fw::Picture());
                w.lblMore().setVisible(false);
            }
        }
        showPredictionWindow();
    });
}
