// The suggestions for the word being typed: the options as the controls say now, the
// dictionaries read through the engine's core, the words passed over, and page 0 shown. The
// typed word itself never goes to the log (the key monitor feeds it from every application);
// only its length does.
#include "core/GlobalMod.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionEngine.h"
#include "prediction/PredictionFacet.h"
#include "reading/TextHelpersFacet.h"

bool PredictionFacet::dictionariesOpen(const char *tag, bool &includeBasic)
{
    const auto open = [](const std::shared_ptr<fw::SQLiteDatabase> &db) {
        return db && db->IsConnected();
    };
    QString missing;
    if (!open(links.predictionDictionaries.predictDBSubject))
        missing = QStringLiteral("No prediction dictionary is open");
    else if (includeBasic && !open(links.predictionDictionaries.predictDBBase))
        missing = QStringLiteral("The basic prediction dictionary is not open");
    if (missing.isEmpty()) {
        missingDictionaryLogged = false;
        return true;
    }
    if (!missingDictionaryLogged) {
        fw::reportFailure(tag, fw::NilObjectError::Number,
            missing + QStringLiteral("; prediction goes without it until one is"));
        missingDictionaryLogged = true;
    }
    includeBasic = false;
    return open(links.predictionDictionaries.predictDBSubject);
}

bool PredictionFacet::listedAlphabetically() const
{
    return links.predictControls.optListWords.Count() > 0
        && links.predictControls.optListWords(0).Visible()
        && links.predictControls.optListWords(0).Value();
}

void PredictionFacet::RefreshPredictWindow(const QString &word)
{
    refreshAfterCompletion = false;
    fw::guard("frmMain.RefreshPredictWindow", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.RefreshPredictWindow : ")
            + QString::number(word.size()) + QStringLiteral(" characters"));
        if (word.isEmpty() || !bPredicting) {
            if (bPredicting && links.settingsTabs.tabPredictWindowShowing
                && links.predictControls.chkPredictNextWord.Visible()
                && links.predictControls.chkPredictNextWord.Value())
                PredictNextWord(QString());
            else
                hidePredictionWindow();
            return;
        }
        currentPredictPage = 0;
        predictionContenderList.clear();
        predictionBasicContenderList.clear();
        bool includeBasic = links.predictControls.chkIncludeBasicDictionary.Enabled()
            && links.predictControls.chkIncludeBasicDictionary.Value();
        // Without a dictionary there is nothing to offer: no empty window, and no line at
        // every key.
        if (!dictionariesOpen("frmMain.RefreshPredictWindow", includeBasic)) {
            hidePredictionWindow();
            return;
        }
        const bool leaveOutIgnored = links.predictControls.chkShowIgnored.Visible()
            && !links.predictControls.chkShowIgnored.Value();
        // The window comes up with the first page (ShowPredictionPage), never empty before it.
        if (word.size() == 1 && leaveOutIgnored)
            predictionIgnoreList.clear();
        if (word.size() >= 2 && leaveOutIgnored) {
            for (int row = 0; row < kPredictionRows; ++row) {
                const QString shown = predictionRowText(row);
                if (!shown.isEmpty())
                    predictionIgnoreList.push_back(shown);
            }
        }
        prediction::SuggestionOptions options;
        options.leaveOutIgnored = leaveOutIgnored;
        options.alphabetical = listedAlphabetically();
        options.includeBasic = includeBasic;
        const prediction::SuggestOutcome outcome = prediction::Suggest(
            links.predictionDictionaries.predictDBSubject.get(),
            links.predictionDictionaries.predictDBBase.get(), word,
            links.textHelpers.GetCaseTypeFromWord(word), links.predictionSettings.phoneticRules,
            options, predictionIgnoreList, predictionContenderList, predictionBasicContenderList);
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
