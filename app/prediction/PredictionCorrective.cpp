// The corrective entries of the suggestions: the typed word when it is spelt correctly, the
// words that sound like it and the spelling database's correction of it, in their own letter
// case, followed by the removal of duplicates when any was added.
#include "checking/CheckCommandsFacet.h"
#include "core/GlobalMod.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/Text.h"
#include "prediction/PredictionEngine.h"
#include "prediction/PredictionFacet.h"

#include <QSet>

#include <optional>

namespace {

// The first row's column of a look-up in the spelling database, or nothing; a database
// failure is logged with the refresh's line.
std::optional<QString> firstText(fw::SQLiteDatabase &db, const QString &sql, const QString &key)
{
    std::optional<QString> found;
    const auto run = [&] {
        db.SelectEach(sql, { key }, [&](sqlite3_stmt *row) {
            found = fw::SQLiteDatabase::TextColumn(row, 0);
            return false;
        });
    };
    try {
        run();
    } catch (const fw::DatabaseException &e) {
        GlobalMod::DebugPrint(
            QStringLiteral("frmMain.RefreshPredictWindow DB Error (1): ") + e.message());
    } catch (const fw::DatabaseIOError &e) {
        GlobalMod::DebugPrint(
            QStringLiteral("frmMain.RefreshPredictWindow DB Error (1): ") + e.message());
    }
    return found;
}

const QString kHomophones = QStringLiteral("SELECT related FROM tbl_HPhones WHERE key = ?");
const QString kCorrection = QStringLiteral("SELECT correction FROM tbl_Spelling WHERE error = ?");

bool homophoneLanguage(const QString &code)
{
    return fw::textEquals(code, QStringLiteral("sv"))
        || fw::textEquals(code.left(2), QStringLiteral("en"));
}

}  // namespace

void PredictionFacet::AddCorrectivePredictions(const QString &word)
{
    std::vector<QString> &list = predictionContenderList;
    bool correct = false;
    bool added = false;
    if (!word.contains(u'*') && !word.contains(u'_')
        && links.checkCommands.IsWordCorrectlySpelled(word)) {
        list.insert(list.begin(), word);
        correct = added = true;
    }
    const QString key = word.toLower();
    if (links.settingsLoading.spellingDB && homophoneLanguage(GlobalMod::state().appLanguage)) {
        if (const std::optional<QString> related
            = firstText(*links.settingsLoading.spellingDB, kHomophones, key)) {
            if (!correct)
                list.insert(list.begin(), word);
            if (!fw::textEquals(*related, word)) {
                // Trimmed: a blank after a comma would be typed before the word.
                const std::vector<QString> pieces = prediction::HomophonePieces(*related);
                list.insert(list.begin() + 1, pieces.begin(), pieces.end());
                added = true;
            }
        }
    }
    if (links.settingsLoading.spellingDB && !correct) {
        if (const std::optional<QString> correction
            = firstText(*links.settingsLoading.spellingDB, kCorrection, key)) {
            if (list.size() < 5)
                list.push_back(*correction);
            else
                list.insert(list.begin() + 4, *correction);
            added = true;
        }
    }
    if (!added)
        return;
    QSet<QString> kept;
    std::vector<QString> unique;
    unique.reserve(list.size());
    for (QString &entry : list) {
        QString folded = entry.toCaseFolded();
        if (kept.contains(folded))
            continue;
        kept.insert(std::move(folded));
        unique.push_back(std::move(entry));
    }
    list = std::move(unique);
}

void PredictionFacet::warmCorrectiveLookups()
{
    if (!links.settingsLoading.spellingDB || !links.settingsLoading.spellingDB->IsConnected())
        return;
    // No entry has an empty key: the statements are made and their first pages read, and
    // nothing is found.
    if (homophoneLanguage(GlobalMod::state().appLanguage))
        firstText(*links.settingsLoading.spellingDB, kHomophones, QString());
    firstText(*links.settingsLoading.spellingDB, kCorrection, QString());
}
