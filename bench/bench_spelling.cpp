// The system spell checker beside raw Hunspell, in the same run, over the same British
// dictionary: the check of a 5,000-word English text (made from the shipped word-frequency
// list, one word in 25 a real misspelling), the guesses for each misspelling of a table of real
// phonetic misspellings (median and p99 per word), and how often the intended word comes first
// and among the first five (the intended word as the dictionary writes it, with a capital or a
// hyphen, counts; strictly counted beside it). The table is bench/data/phonetic-misspellings.tsv (misspelling TAB
// intended word, "#" lines skipped); a file given as the first argument replaces it, and
// --list-misses lists on stderr each pair whose intended word is not first, with its place, the
// checker's first five guesses and raw Hunspell's place. Beside them, the making of the guess index
// of the British and the Swedish dictionary, and its mapping from the file made at build time:
// their time and the heap they keep; and the loading of those dictionaries, from the program's
// compact copies and from the system's files.
#include "bench/Percentile.h"
#include "platform/macos/GuessIndex.h"
#include "platform/macos/NSSpellCheckerMBS.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <hunspell.hxx>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <random>

namespace {

QString tablePath = QStringLiteral(LECTAVO_SOURCE_DIR "/bench/data/phonetic-misspellings.tsv");
bool listMisses = false;
const QString dictionaries = QStringLiteral("/usr/share/hunspell");
const QString frequencies = QStringLiteral(LECTAVO_BUILD_DIR "/share/lectavo/Resources/Spelling");

struct Pair
{
    QString misspelling;
    QString intended;
};

struct Setup
{
    QTemporaryDir personal;
    std::vector<Pair> table;
    QString text;
    std::string textUtf8;
    std::unique_ptr<macos::NSSpellCheckerMBS> checker;
    std::unique_ptr<Hunspell> hunspell;
};

std::vector<Pair> readTable(const QString &path)
{
    std::vector<Pair> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.trimmed().split('\t');
        if (fields.size() >= 2)
            out.push_back({ QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]) });
    }
    return out;
}

// 5,000 words drawn by frequency from the 20,000 most frequent words the dictionary accepts, in
// sentences, with every 25th word one of the table's misspellings.
QString makeText(Hunspell &hunspell, const std::vector<Pair> &table)
{
    std::vector<std::string> words;
    std::vector<double> weights;
    std::ifstream in(frequencies.toStdString() + "/en.txt");
    std::string line;
    while (words.size() < 20000 && std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos)
            continue;
        const std::string word = line.substr(0, tab);
        if (!hunspell.spell(word))
            continue;
        words.push_back(word);
        weights.push_back(std::stod(line.substr(tab + 1)));
    }
    if (words.empty())
        return {};
    std::mt19937 random(20260305);
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    std::uniform_int_distribution<int> sentence(6, 18);
    QStringList out;
    int left = sentence(random);
    std::size_t misspelt = 0;
    for (int i = 0; i < 5000; ++i) {
        QString word = (i % 25 == 24 && !table.empty())
            ? table[misspelt++ % table.size()].misspelling
            : QString::fromStdString(words[pick(random)]);
        if (out.isEmpty() || out.last().endsWith(u'.'))
            word[0] = word[0].toUpper();
        if (--left == 0) {
            word += u'.';
            left = sentence(random);
        }
        out.append(word);
    }
    return out.join(u' ');
}

Setup &setup()
{
    static Setup *s = [] {
        auto *made = new Setup;
        made->table = readTable(tablePath);
        macos::NSSpellCheckerMBS::Folders folders { { dictionaries }, frequencies,
            made->personal.path() };
        made->checker = std::make_unique<macos::NSSpellCheckerMBS>(folders);
        made->checker->setLanguage(QStringLiteral("en_GB"));
        made->hunspell
            = std::make_unique<Hunspell>((dictionaries + "/en_GB.aff").toUtf8().constData(),
                (dictionaries + "/en_GB.dic").toUtf8().constData());
        made->text = makeText(*made->hunspell, made->table);
        made->textUtf8 = made->text.toStdString();
        // The guess index is made at the first guess: not part of any timing.
        made->checker->guessesForWord({ 0, 4 }, QStringLiteral("becos"), {});
        return made;
    }();
    return *s;
}

void BM_CheckText_Checker(benchmark::State &state)
{
    Setup &s = setup();
    std::size_t errors = 0;
    for (auto _ : state) {
        const auto results = s.checker->checkString(s.text, { 0, s.text.size() });
        errors = results ? results->size() : 0;
        benchmark::DoNotOptimize(errors);
    }
    state.counters["misspelt"] = double(errors);
}
BENCHMARK(BM_CheckText_Checker)->Unit(benchmark::kMillisecond);

void BM_CheckText_Hunspell(benchmark::State &state)
{
    Setup &s = setup();
    std::size_t errors = 0;
    for (auto _ : state) {
        errors = 0;
        const std::string &t = s.textUtf8;
        for (std::size_t i = 0; i < t.size();) {
            while (i < t.size() && (t[i] == ' ' || t[i] == '.'))
                ++i;
            std::size_t end = i;
            while (end < t.size() && t[end] != ' ' && t[end] != '.')
                ++end;
            if (end > i && !s.hunspell->spell(t.substr(i, end - i)))
                ++errors;
            i = end;
        }
        benchmark::DoNotOptimize(errors);
    }
    state.counters["misspelt"] = double(errors);
}
BENCHMARK(BM_CheckText_Hunspell)->Unit(benchmark::kMillisecond);

template <typename Guess> void timeGuesses(benchmark::State &state, Guess guess)
{
    Setup &s = setup();
    std::vector<double> times;
    for (auto _ : state) {
        for (const Pair &pair : s.table) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(guess(pair.misspelling));
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    state.counters["per_word_median_ms"] = percentile(times, 0.5);
    state.counters["per_word_p99_ms"] = percentile(times, 0.99);
    state.counters["words"] = double(s.table.size());
}

void BM_Guesses_Checker(benchmark::State &state)
{
    timeGuesses(state, [](const QString &word) {
        return setup().checker->guessesForWord({ 0, word.size() }, word, {});
    });
}
BENCHMARK(BM_Guesses_Checker)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_Guesses_Hunspell(benchmark::State &state)
{
    timeGuesses(state, [](const QString &word) {
        return setup().hunspell->suggest(word.toStdString());
    });
}
BENCHMARK(BM_Guesses_Hunspell)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Where the intended word stands among the guesses: 0 first, -1 not there. The table's words
// are in lower case and written as one: a guess that is the intended word as the British
// dictionary writes it, with its capital ("Asian", "Larry") or a hyphen ("room-mate" for
// "roommate"), is the intended word; strictly, only the very same text is.
int rankOf(const QStringList &guesses, const QString &intended, bool strict = false)
{
    if (strict)
        return int(guesses.indexOf(intended));
    const auto form = [](const QString &word) {
        return word.toLower().remove(u'-');
    };
    for (qsizetype i = 0; i < guesses.size(); ++i) {
        if (form(guesses[i]) == form(intended))
            return int(i);
    }
    return -1;
}

void BM_GuessQuality(benchmark::State &state)
{
    Setup &s = setup();
    int first = 0, topFive = 0, hunspellFirst = 0, hunspellTopFive = 0;
    int strictFirst = 0, strictTopFive = 0, hunspellStrictTopFive = 0;
    for (auto _ : state) {
        first = topFive = hunspellFirst = hunspellTopFive = 0;
        strictFirst = strictTopFive = hunspellStrictTopFive = 0;
        for (const Pair &pair : s.table) {
            const QStringList guesses
                = s.checker->guessesForWord({ 0, pair.misspelling.size() }, pair.misspelling, {});
            const int ours = rankOf(guesses, pair.intended);
            const int oursStrict = rankOf(guesses, pair.intended, true);
            QStringList raw;
            for (const std::string &g : s.hunspell->suggest(pair.misspelling.toStdString()))
                raw.append(QString::fromStdString(g));
            const int theirs = rankOf(raw, pair.intended);
            const int theirsStrict = rankOf(raw, pair.intended, true);
            first += ours == 0;
            topFive += ours >= 0 && ours < 5;
            strictFirst += oursStrict == 0;
            strictTopFive += oursStrict >= 0 && oursStrict < 5;
            hunspellFirst += theirs == 0;
            hunspellTopFive += theirs >= 0 && theirs < 5;
            hunspellStrictTopFive += theirsStrict >= 0 && theirsStrict < 5;
            if (listMisses && ours != 0) {
                std::fprintf(stderr, "miss: %s -> %s: place %d (Hunspell %d); guesses %s\n",
                    qPrintable(pair.misspelling), qPrintable(pair.intended), ours, theirs,
                    qPrintable(guesses.mid(0, 5).join(QStringLiteral(", "))));
            }
        }
    }
    const double n = s.table.empty() ? 1 : double(s.table.size());
    state.counters["first_pct"] = 100.0 * first / n;
    state.counters["top5_pct"] = 100.0 * topFive / n;
    state.counters["hunspell_first_pct"] = 100.0 * hunspellFirst / n;
    state.counters["hunspell_top5_pct"] = 100.0 * hunspellTopFive / n;
    state.counters["strict_first_pct"] = 100.0 * strictFirst / n;
    state.counters["strict_top5_pct"] = 100.0 * strictTopFive / n;
    state.counters["hunspell_strict_top5_pct"] = 100.0 * hunspellStrictTopFive / n;
    state.counters["pairs"] = double(s.table.size());
}
BENCHMARK(BM_GuessQuality)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Calls make once an iteration: its processor time (the machine is shared) and the heap what it
// returns keeps afterwards (mallinfo2, the bytes in use with it less those before it). make
// returns nullptr once it has skipped the benchmark with an error.
template <typename Make> void cpuAndHeap(benchmark::State &state, Make make)
{
    std::vector<double> cpu;
    double heapMb = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const std::size_t before = mallinfo2().uordblks;
        const double start = threadCpuMs();
        auto kept = make();
        cpu.push_back(threadCpuMs() - start);
        heapMb = double(mallinfo2().uordblks - before) / 1e6;
        if (!kept)
            break;
        benchmark::DoNotOptimize(kept);
    }
    state.counters["cpu_ms"] = percentile(cpu, 0.5);
    state.counters["heap_mb"] = heapMb;
}

// The guess index of a dictionary made as the checker makes it, from the shipped frequencies and
// Hunspell's dictionary file.
void BM_GuessIndexBuild(benchmark::State &state, const char *dictionary, const char *code)
{
    const std::string frequencyFile = frequencies.toStdString() + "/" + code + ".txt";
    const std::string dictionaryFile = dictionaries.toStdString() + "/" + dictionary + ".dic";
    cpuAndHeap(state, [&] {
        return macos::GuessIndex::build(frequencyFile, dictionaryFile, false);
    });
}
BENCHMARK_CAPTURE(BM_GuessIndexBuild, en_GB, "en_GB", "en")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_GuessIndexBuild, sv_SE, "sv_SE", "sv")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// The same index mapped from the file the resource tools wrote, as the checker takes it: the
// sources' hashes and the checks of every number, processor time, and the heap it keeps.
void BM_GuessIndexMap(benchmark::State &state, const char *dictionary, const char *code)
{
    const std::string frequencyFile = frequencies.toStdString() + "/" + code + ".txt";
    const std::string dictionaryFile = dictionaries.toStdString() + "/" + dictionary + ".dic";
    const std::string indexFile = frequencies.toStdString() + "/" + dictionary + ".guesses";
    cpuAndHeap(state, [&] {
        std::string why;
        auto index = macos::GuessIndex::map(
            indexFile, macos::GuessIndex::sourceOf(frequencyFile, dictionaryFile, false), why);
        if (!index)
            state.SkipWithError(("not mapped: " + why).c_str());
        return index;
    });
}
BENCHMARK_CAPTURE(BM_GuessIndexMap, en_GB, "en_GB", "en")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_GuessIndexMap, sv_SE, "sv_SE", "sv")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// The loading of a dictionary as the checker loads it at its first check (Hunspell alone, the
// guess index left out), from the program's compact copy or, given a frequency folder without
// one, from the system's dictionary: real and processor time, and the heap the loaded
// dictionary keeps (mallinfo2: the bytes in use, mapped blocks with them, less those before).
void BM_DictionaryLoad(benchmark::State &state, const char *dictionary, bool compact)
{
    QTemporaryDir personal;
    QTemporaryDir noCopies;
    std::vector<double> cpu;
    double heapMb = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const struct mallinfo2 before = mallinfo2();
        const double start = threadCpuMs();
        macos::NSSpellCheckerMBS checker(
            { { dictionaries }, compact ? frequencies : noCopies.path(), personal.path() });
        checker.setLanguage(QString::fromLatin1(dictionary));
        benchmark::DoNotOptimize(checker.checkWord(QStringLiteral("the")));
        cpu.push_back(threadCpuMs() - start);
        const struct mallinfo2 after = mallinfo2();
        heapMb = (double(after.uordblks) - double(before.uordblks) + double(after.hblkhd)
                     - double(before.hblkhd))
            / 1e6;
    }
    state.counters["cpu_ms"] = percentile(cpu, 0.5);
    state.counters["heap_mb"] = heapMb;
}
BENCHMARK_CAPTURE(BM_DictionaryLoad, en_GB_system, "en_GB", false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_DictionaryLoad, en_GB_compact, "en_GB", true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_DictionaryLoad, sv_SE_system, "sv_SE", false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_DictionaryLoad, sv_SE_compact, "sv_SE", true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--list-misses") == 0)
            listMisses = true;
        else
            tablePath = QString::fromLocal8Bit(argv[i]);
    }
    if (readTable(tablePath).empty()) {
        std::fprintf(stderr, "bench_spelling: no pairs in %s\n", qPrintable(tablePath));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
