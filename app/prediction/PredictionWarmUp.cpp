// The first keys after a start as quick as the ones after them: what a key would do for the
// first time is done once the start-up is over, in the quiet moments before the first key, a
// step a turn of the event loop so that none holds the main thread for long. The window's first
// painting is done into a picture of its own, the corrective look-ups' statements are made, and
// the next words of each first letter's best word are read into the dictionary's own cache
// (with the letter's rows in alphabetical order, when the words are listed so).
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
#include <optional>
#include <vector>

namespace {

// The steps in order; after them, one for each open dictionary's next words, which goes on a
// first character a turn: the best word of each (a sentence's first words are the commonest,
// and those are each letter's first) has its next words read.
enum Step { kPaint, kLookups, kNextWords };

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

void PredictionFacet::warmUpLater(std::int64_t delayMs, int step, const QString &from)
{
    warmUpCall_ = fw::callLater(delayMs, [this, step, from] {
        warmUpCall_ = 0;
        warmUpStep(step, from);
    });
}

void PredictionFacet::warmUpStep(int step, const QString &from)
{
    // Prediction switched off: the warm-up gives way, and starts again when it is switched on.
    if (!bPredicting) {
        warmUp_ = WarmUp::NotStarted;
        return;
    }
    int next = step + 1;
    QString nextFrom;
    std::int64_t delay = 0;
    bool done = false;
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
        // Each open dictionary once (the chosen one may be the basic one), one after the other.
        const PredictionDictionariesFacet &d = links.predictionDictionaries;
        std::vector<fw::SQLiteDatabase *> open;
        for (const std::shared_ptr<fw::SQLiteDatabase> &db :
            { d.predictDBSubject, d.predictDBBase }) {
            if (db && db->IsConnected()
                && std::find(open.begin(), open.end(), db.get()) == open.end())
                open.push_back(db.get());
        }
        const std::size_t which = std::size_t(step - kNextWords);
        if (which >= open.size()) {
            done = true;
            return;
        }
        for (fw::SQLiteDatabase *db : open) {
            if (prediction::SuggestionCache::of(*db).warmingUp()) {
                next = step;
                nextFrom = from;
                delay = kWaitMs;
                return;
            }
        }
        fw::SQLiteDatabase &db = *open[which];
        try {
            // The dictionary's next first character, whose rows are held by now.
            const std::optional<QString> first = prediction::FirstMatchTextAfter(db, from);
            if (!first || first->isEmpty())
                return;
            const QChar c = first->at(0);
            if (prediction::SuggestionCache::beginsRowsOfItsOwn(c)) {
                const prediction::Patterns letter { QString(c) + u'%', {} };
                const std::vector<QString> best = prediction::MatchingWords(db, letter, false);
                if (!best.empty())
                    prediction::NextWords(db, best.front().toLower());
                // Words listed alphabetically: the letter's rows in that order are made now,
                // not at its first key (a few milliseconds for a letter of 20,000 rows).
                if (listedAlphabetically())
                    prediction::MatchingWords(db, letter, true);
            }
            const QString after = prediction::SuggestionCache::pastBeginning(c);
            if (after > from) {
                next = step;
                nextFrom = after;
            }
        } catch (const fw::DatabaseException &e) {
            GlobalMod::DebugPrint(
                QStringLiteral("frmMain.WarmUpFirstKeys DB Error: ") + e.message());
        } catch (const fw::DatabaseIOError &e) {
            GlobalMod::DebugPrint(
                QStringLiteral("frmMain.WarmUpFirstKeys DB Error: ") + e.message());
        }
    });
    if (done) {
        // What was open at the end: each step took what was open at its own turn.
        warmedChosen_ = links.predictionDictionaries.predictDBSubject;
        warmedBasic_ = links.predictionDictionaries.predictDBBase;
        warmedSpelling_ = links.settingsLoading.spellingDB;
        warmUp_ = WarmUp::Done;
        return;
    }
    warmUpLater(delay, next, nextFrom);
}
