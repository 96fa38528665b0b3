// The first suggestions of a run, which the program no longer reads ahead inside its start-up:
// on a dictionary connection just opened, the first word of each first letter reads that
// letter's rows, which is what the first word typed before the program's reading ahead is done
// costs (the program reads them on a thread of its own once idle with prediction on, or one
// first letter per turn of the event loop where it cannot). Beside it the same word once all the rows are
// read, and the reading of all of them at once (PrimeSuggestions). The shipped basic
// dictionaries, copied to a folder of the run; the query is the one the program runs for a
// word of two letters. Beside the times, the heap the rows held take (the heap's growth over
// the reading, less SQLite's own).
#include "bench/Percentile.h"
#include "bench/QtBenchMain.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/SQLiteDatabase.h"
#include "prediction/PredictionEngine.h"
#include "prediction/SuggestionCache.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <benchmark/benchmark.h>
#include <functional>
#include <malloc.h>
#include <vector>

namespace {

const QString resources = QStringLiteral(LECTAVO_BUILD_DIR "/share/lectavo/Resources");

// A connection to a copy of the language's shipped basic dictionary, as the program opens one.
class Dictionary
{
public:
    explicit Dictionary(const char *code)
    {
        const QString copy = folder_.filePath(QStringLiteral("base.db"));
        QFile::copy(
            resources + u'/' + QLatin1String(code) + QStringLiteral(".lproj/Prediction/base.db"),
            copy);
        db_.setDatabaseFile(fw::FolderItem(copy));
        db_.Connect();
        db_.BeginTransaction();
    }
    fw::SQLiteDatabase &db() { return db_; }

private:
    QTemporaryDir folder_;
    fw::SQLiteDatabase db_;
};

double msOf(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

void BM_FirstSuggestionOfEachLetter(benchmark::State &state, const char *code)
{
    std::vector<double> first, primed, priming;
    std::size_t rows = 0;
    double rowsBytes = 0, rowsHeld = 0;
    for (auto _ : state) {
        Dictionary cold(code);
        Dictionary warm(code);
        const std::size_t heapBefore = mallinfo2().uordblks;
        const sqlite3_int64 sqliteBefore = sqlite3_memory_used();
        priming.push_back(msOf([&] {
            prediction::PrimeSuggestions(warm.db());
        }));
        rowsBytes = double(mallinfo2().uordblks - heapBefore)
            - double(sqlite3_memory_used() - sqliteBefore);
        rowsHeld = double(prediction::SuggestionCache::of(warm.db()).rowsHeld());
        for (char16_t c = u'a'; c <= u'z'; ++c) {
            const prediction::Patterns patterns { QString(QChar(c)) + u'e' + u'%', {} };
            std::vector<QString> words;
            first.push_back(msOf([&] {
                words = prediction::MatchingWords(cold.db(), patterns, false);
            }));
            primed.push_back(msOf([&] {
                words = prediction::MatchingWords(warm.db(), patterns, false);
            }));
            rows += words.size();
        }
        state.SetIterationTime(priming.back() / 1000);
    }
    benchmark::DoNotOptimize(rows);
    state.counters["first_median_ms"] = percentile(first, 0.5);
    state.counters["first_max_ms"] = percentile(first, 1.0);
    state.counters["primed_median_ms"] = percentile(primed, 0.5);
    state.counters["primed_max_ms"] = percentile(primed, 1.0);
    state.counters["priming_ms"] = percentile(priming, 0.5);
    state.counters["rows_held"] = rowsHeld;
    state.counters["rows_mb"] = rowsBytes / 1e6;
    state.counters["bytes_per_row"] = rowsHeld > 0 ? rowsBytes / rowsHeld : 0;
}
BENCHMARK_CAPTURE(BM_FirstSuggestionOfEachLetter, en_GB, "en-GB")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstSuggestionOfEachLetter, sv, "sv")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
