// The suggestions for the word being typed: the options as the controls say now, the
// dictionaries read through the engine's core, the words passed over, and page 0 shown. The
// typed word itself never goes to the log (the key monitor feeds it from every application);
// only its length does.
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"
#include "prediction/PredictionEngine.h"

void PredictionFacet::RefreshPredictWindow(const QString &word)
{
    frmMain &m = self();
    fw::guard("frmMain.RefreshPredictWindow", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.RefreshPredictWindow : ")
            + QString::number(word.size()) + QStringLiteral(" characters"));
        if (word.isEmpty() || !bPredicting) {
            if (bPredicting && m.tabPredictWindowShowing && m.chkPredictNextWord.Visible()
                && m.chkPredictNextWord.Value())
                PredictNextWord(QString());
            else
                hidePredictionWindow();
            return;
        }
        currentPredictPage = 0;
        predictionContenderList.clear();
        predictionBasicContenderList.clear();
        const bool leaveOutIgnored = m.chkShowIgnored.Visible() && !m.chkShowIgnored.Value();
        if (word.size() == 1) {
            showPredictionWindow();
            if (leaveOutIgnored)
                predictionIgnoreList.clear();
        }
        if (word.size() >= 2 && leaveOutIgnored) {
            for (int row = 0; row < kPredictionRows; ++row) {
                const QString shown = predictionRowText(row);
                if (!shown.isEmpty())
                    predictionIgnoreList.push_back(shown);
            }
        }
        prediction::SuggestionOptions options;
        options.leaveOutIgnored = leaveOutIgnored;
        options.alphabetical = m.optListWords.Count() > 0 && m.optListWords(0).Visible()
            && m.optListWords(0).Value();
        options.includeBasic
            = m.chkIncludeBasicDictionary.Enabled() && m.chkIncludeBasicDictionary.Value();
        const prediction::SuggestOutcome outcome = prediction::Suggest(m.predictDBSubject.get(),
            m.predictDBBase.get(), word, m.GetCaseTypeFromWord(word), m.phoneticRules, options,
            predictionIgnoreList, predictionContenderList, predictionBasicContenderList);
        if (outcome.failure != prediction::QueryFailure::None) {
            GlobalMod::DebugPrint(
                QStringLiteral("frmMain.RefreshPredictWindow DB Error (%1): ")
                    .arg(outcome.failure == prediction::QueryFailure::Chosen ? 1 : 2)
                + outcome.message);
            // The rows shown belong to the word before this key: a pick must not type them.
            hidePredictionWindow();
            return;
        }
        if (word.size() >= 2)
            AddCorrectivePredictions(word);
        ShowPredictionPage(currentPredictPage);
    });
}
