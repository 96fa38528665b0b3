// The first keys after a start as quick as the ones after them: what a key would do for the
// first time is done once the start-up is over, in the quiet moments before the first key, a
// step a turn of the event loop so that none holds the main thread for long. The window's first
// painting is done into a picture of its own, the corrective look-ups' statements are made, and
// the next words of each first letter's best word are read into the dictionary's own cache.
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/Scheduler.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionEngine.h"
#include "prediction/PredictionFacet.h"
#include "prediction/SuggestionCache.h"
#include "prediction/frmPrediction.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The steps in order; after them, one step for each first letter's next words.
enum Step { kPaint, kLookups, kNextWords };

// The letters whose best word's next words are read: a sentence's first words are the commonest
// ones, and those are each letter's first.
const QString &firstLetters()
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    return letters;
}

// How long a step waits for what it needs before it looks again: the prediction window's launch,
// and the rows being read on their own thread (a letter's rows read here instead would hold the
// main thread for milliseconds).
constexpr std::int64_t kWaitMs = 50;

}  // namespace

PredictionFacet::~PredictionFacet()
{
    if (warmUpCall_)
        fw::cancelCall(warmUpCall_);
}

void PredictionFacet::WarmUpFirstKeys()
{
    if (warmUp_ == WarmUp::Running || !bPredicting || links.launch.loading)
        return;
    const PredictionDictionariesFacet &d = links.predictionDictionaries;
    const auto same = [](const std::weak_ptr<fw::SQLiteDatabase> &warmed,
                          const std::shared_ptr<fw::SQLiteDatabase> &open) {
        return warmed.lock() == open;
    };
    if (warmUp_ == WarmUp::Done && same(warmedChosen_, d.predictDBSubject)
        && same(warmedBasic_, d.predictDBBase)
        && same(warmedSpelling_, links.settingsLoading.spellingDB))
        return;
    warmUp_ = WarmUp::Running;
    warmUpLater(0, kPaint);
}

void PredictionFacet::warmUpLater(std::int64_t delayMs, int step)
{
    warmUpCall_ = fw::callLater(delayMs, [this, step] {
        warmUpCall_ = 0;
        warmUpStep(step);
    });
}

void PredictionFacet::warmUpStep(int step)
{
    // Prediction switched off: the warm-up gives way, and starts again when it is switched on.
    if (!bPredicting) {
        warmUp_ = WarmUp::NotStarted;
        return;
    }
    int next = step + 1;
    std::int64_t delay = 0;
    fw::guard("frmMain.WarmUpFirstKeys", [&] {
        if (step == kPaint) {
            // A window the launch has not placed and parked yet is waited for; one not made
            // (an edition that makes it at the first suggestion) is left alone.
            frmPrediction *window = frmPrediction::existing();
            if (window && window->loading) {
                next = step;
                delay = kWaitMs;
            } else if (window) {
                window->PaintAhead();
            }
            return;
        }
        if (step == kLookups) {
            warmCorrectiveLookups();
            return;
        }
        const qsizetype letter = step - kNextWords;
        if (letter >= firstLetters().size())
            return;
        // Each open dictionary once (the chosen one may be the basic one).
        const PredictionDictionariesFacet &d = links.predictionDictionaries;
        std::vector<fw::SQLiteDatabase *> open;
        for (const std::shared_ptr<fw::SQLiteDatabase> &db :
            { d.predictDBSubject, d.predictDBBase }) {
            if (db && db->IsConnected()
                && std::find(open.begin(), open.end(), db.get()) == open.end())
                open.push_back(db.get());
        }
        for (fw::SQLiteDatabase *db : open) {
            if (prediction::SuggestionCache::of(*db).warmingUp()) {
                next = step;
                delay = kWaitMs;
                return;
            }
        }
        for (fw::SQLiteDatabase *db : open) {
            try {
                const std::vector<QString> best = prediction::MatchingWords(*db,
                    prediction::Patterns { QString(firstLetters().at(letter)) + u'%', {} }, false);
                if (!best.empty())
                    prediction::NextWords(*db, best.front().toLower());
            } catch (const fw::DatabaseException &e) {
                GlobalMod::DebugPrint(
                    QStringLiteral("frmMain.WarmUpFirstKeys DB Error: ") + e.message());
            } catch (const fw::DatabaseIOError &e) {
                GlobalMod::DebugPrint(
                    QStringLiteral("frmMain.WarmUpFirstKeys DB Error: ") + e.message());
            }
        }
    });
    if (next - kNextWords >= firstLetters().size()) {
        // What was open at the end: each step took what was open at its own turn.
        warmedChosen_ = links.predictionDictionaries.predictDBSubject;
        warmedBasic_ = links.predictionDictionaries.predictDBBase;
        warmedSpelling_ = links.settingsLoading.spellingDB;
        warmUp_ = WarmUp::Done;
        return;
    }
    warmUpLater(delay, next);
}
