// The words that followed the word just finished, from the chosen dictionary first and then
// the basic one, each once. After a failed query the window is hidden: its rows belong to the
// list that was emptied, and a function key must not type them.
#include "core/GlobalMod.h"
#include "mainwindow/LayoutPredict.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/Text.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionEngine.h"
#include "prediction/PredictionFacet.h"
#include "reading/TextHelpersFacet.h"

#include <optional>

namespace {

// The next words of one dictionary, or nothing when its query failed (logged).
std::optional<std::vector<QString>> nextWords(
    fw::SQLiteDatabase &db, const QString &word, int statement)
{
    try {
        return prediction::NextWords(db, word);
    } catch (const fw::DatabaseException &e) {
        GlobalMod::DebugPrint(
            QStringLiteral("frmMain.PredictNextWord DB Error (%1): ").arg(statement) + e.message());
    } catch (const fw::DatabaseIOError &e) {
        GlobalMod::DebugPrint(
            QStringLiteral("frmMain.PredictNextWord DB Error (%1): ").arg(statement) + e.message());
    }
    return std::nullopt;
}

}  // namespace

void PredictionFacet::PredictNextWord(const QString &word)
{
    // What the window shows from here on is this word's: nothing is owed to a completion's end.
    refreshAfterCompletion = false;
    bool emptied = false;  // the list the window's rows came from is gone
    bool drawn = false;
    fw::guard("frmMain.PredictNextWord", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.PredictNextWord : ") + word);
        const QString cleaned = links.textHelpers.RemovePunctuation(fw::trim(word), false);
        if (cleaned.isEmpty()) {
            hidePredictionWindow();
            drawn = true;
            return;
        }
        currentPredictPage = 0;
        predictionContenderList.clear();
        emptied = true;
        const QString key = cleaned.toLower();
        bool included = links.predictControls.chkIncludeBasicDictionary.Enabled()
            && links.predictControls.chkIncludeBasicDictionary.Value();
        if (!dictionariesOpen("frmMain.PredictNextWord", included))
            return;
        // The window comes up with the first page (ShowPredictionPage), never empty before it.
        std::vector<QString> basicWords;
        if (included) {
            std::optional<std::vector<QString>> found
                = nextWords(*links.predictionDictionaries.predictDBBase, key, 1);
            if (!found)
                return;
            basicWords = std::move(*found);
        }
        const std::optional<std::vector<QString>> chosen
            = nextWords(*links.predictionDictionaries.predictDBSubject, key, 2);
        if (!chosen)
            return;
        prediction::MergeWithoutDuplicates(predictionContenderList, *chosen);
        if (included)
            prediction::MergeWithoutDuplicates(predictionContenderList, basicWords);
        drawn = true;
        ShowPredictionPage(currentPredictPage);
    });
    if (emptied && !drawn)
        hidePredictionWindow();
}
