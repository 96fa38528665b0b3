// The first suggestions of a run, which the program no longer reads ahead inside its start-up:
// on a dictionary connection just opened, the first word of each first letter reads that
// letter's rows, which is what the first word typed before the program's reading ahead is done
// costs (the program reads them on a thread of its own once idle with prediction on, or one
// first letter per turn of the event loop where it cannot). Beside it the same word once all the rows are
// read, and the reading of all of them at once (PrimeSuggestions). The shipped basic
// dictionaries, copied to a folder of the run; the query is the one the program runs for a
// word of two letters.
#include "bench/Percentile.h"
#include "bench/QtBenchMain.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/SQLiteDatabase.h"
#include "prediction/PredictionEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <functional>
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
    for (auto _ : state) {
        Dictionary cold(code);
        Dictionary warm(code);
        priming.push_back(msOf([&] {
            prediction::PrimeSuggestions(warm.db());
        }));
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
}
BENCHMARK_CAPTURE(BM_FirstSuggestionOfEachLetter, en_GB, "en-GB")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstSuggestionOfEachLetter, sv, "sv")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The next words of common words after a pause long enough for the quiet time's letting go of
// mapped pages (ReleaseMappedPages), beside the same look-up as while typing ("mapped"). The
// dictionaries are read into their connections' own caches, without a mapping, so the pause
// lets go of nothing: the two show that a look-up after a pause costs no more.
void BM_NextWordsAfterThePagesWereLetGo(benchmark::State &state, const char *code)
{
    std::vector<QString> words;
    for (const char *w : QByteArray(code) == "sv"
            ? std::vector<const char *> { "och", "i", "att", "det", "som", "en", "p\xc3\xa5",
                "\xc3\xa4r" }
            : std::vector<const char *> { "the", "and", "of", "to", "a", "in", "we", "it" })
        words.push_back(QString::fromUtf8(w));
    std::vector<double> mapped, letGo;
    std::size_t found = 0;
    for (auto _ : state) {
        Dictionary d(code);
        prediction::PrimeSuggestions(d.db());
        for (const QString &w : words)
            found += prediction::NextWords(d.db(), w).size();  // the pages read once
        for (const QString &w : words) {
            mapped.push_back(msOf([&] {
                found += prediction::NextWords(d.db(), w).size();
            }));
            prediction::ReleaseMappedPages(d.db());
            letGo.push_back(msOf([&] {
                found += prediction::NextWords(d.db(), w).size();
            }));
        }
        state.SetIterationTime(percentile(letGo, 0.5) / 1000);
    }
    benchmark::DoNotOptimize(found);
    state.counters["mapped_median_ms"] = percentile(mapped, 0.5);
    state.counters["mapped_max_ms"] = percentile(mapped, 1.0);
    state.counters["let_go_median_ms"] = percentile(letGo, 0.5);
    state.counters["let_go_max_ms"] = percentile(letGo, 1.0);
}
BENCHMARK_CAPTURE(BM_NextWordsAfterThePagesWereLetGo, en_GB, "en-GB")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NextWordsAfterThePagesWereLetGo, sv, "sv")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
