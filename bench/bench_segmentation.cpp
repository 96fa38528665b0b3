// Segmentation and the pronunciation list must never be what the user waits for: the time
// SplitWords takes over a 10,000-word English text (the plain-text branch, and Pages for
// comparison), and the time ApplyPronounce takes over it with a list of 40 rows. The main
// window is the program's own, with the patterns compiled as at start-up.
#include "core/App.h"
#include "mainwindow/frmMain.h"

#include <QApplication>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <random>

namespace {

// English prose of a given number of words, the same for every run: sentences of 5 to 20
// words with commas, apostrophes, hyphenated words, numbers and the odd date or range.
QString englishText(int words)
{
    static const char *const vocabulary[] = { "the", "of", "and", "a", "to", "in", "is", "you",
        "that", "it", "he", "was", "for", "on", "are", "as", "with", "his", "they", "I", "at", "be",
        "this", "have", "from", "or", "one", "had", "by", "word", "but", "not", "what", "all",
        "were", "we", "when", "your", "can", "said", "there", "use", "an", "each", "which", "she",
        "do", "how", "their", "if", "will", "up", "other", "about", "out", "many", "then", "them",
        "these", "so", "some", "her", "would", "make", "like", "him", "into", "time", "has", "look",
        "two", "more", "write", "go", "see", "number", "no", "way", "could", "people", "my", "than",
        "first", "water", "been", "call", "who", "oil", "its", "now", "find", "long", "down", "day",
        "did", "get", "come", "made", "may", "part", "colour", "reading", "neighbour", "favourite",
        "school", "teacher", "don't", "it's", "well-known", "1990-1995", "12/05/2023", "42", "3.5",
        "children", "library", "Monday", "London", "programme", "behaviour", "centre", "theatre",
        "organise" };
    std::mt19937 random(20260305);
    std::uniform_int_distribution<int> pick(0, int(std::size(vocabulary)) - 1);
    std::uniform_int_distribution<int> sentenceLength(5, 20);
    QStringList out;
    int left = 0;
    for (int i = 0; i < words; ++i) {
        if (left == 0)
            left = sentenceLength(random);
        QString word = QString::fromUtf8(vocabulary[pick(random)]);
        if (left == sentenceLength.max() || out.isEmpty() || out.last().endsWith(u'.'))
            word[0] = word[0].toUpper();
        --left;
        if (left == 0)
            word += u'.';
        else if (pick(random) % 9 == 0)
            word += u',';
        out.append(word);
    }
    return out.join(u' ');
}

struct Program
{
    Program()
    {
        app.Start();
        main().tmrLaunch.setRunMode(
            fw::Timer::RunModes::Off);  // the rest of start-up is not measured
        main().CompileWordPatterns();
        auto voice = std::make_shared<TTSVoice>();
        voice->voiceType = VoiceTypes::Cerence;
        main().currentVoice = voice;
        static const char *const rows[][2] = { { "colour", "color" }, { "neighbour", "neighbor" },
            { "favourite", "favorite" }, { "programme", "program" }, { "behaviour", "behavior" },
            { "centre", "center" }, { "theatre", "theater" }, { "organise", "organize" },
            { "NY", "New York" }, { "UK", "United Kingdom" }, { "e.g.", "for example" },
            { "i.e.", "that is" }, { "etc", "et cetera" }, { "Mr", "Mister" }, { "Mrs", "Missis" },
            { "Dr", "Doctor" }, { "St", "Saint" }, { "km", "kilometres" }, { "kg", "kilograms" },
            { "cm", "centimetres" }, { "&", "and" }, { "%", "percent" }, { "+", "plus" },
            { "=", "equals" }, { "@", "at" }, { "lol", "laugh out loud" }, { "btw", "by the way" },
            { "asap", "as soon as possible" }, { "FAQ", "F A Q" }, { "GIF", "jif" },
            { "SQL", "sequel" }, { "Lectavo", "Lek-tah-vo" }, { "Worcester", "Wooster" },
            { "Leicester", "Lester" }, { "Thames", "Tems" }, { "Greenwich", "Grennich" },
            { "quay", "key" }, { "choir", "kwire" }, { "colonel", "kernel" }, { "yacht", "yot" } };
        for (const auto &row : rows)
            main().lstPronounce.AddRow(
                QStringList { QString::fromUtf8(row[0]), QString::fromUtf8(row[1]) });
    }
    frmMain &main() { return app.mainWindow(); }

    App app;
};

Program *program = nullptr;
const int kWords = 10'000;

void splitWords(benchmark::State &state, LectavoMod::CurrentApplications kind)
{
    const QString text = englishText(kWords);
    program->main().currentApplicationType = kind;
    std::size_t units = 0;
    for (auto _ : state) {
        const std::optional<WordItemList> list = program->main().SplitWords(text);
        units = list ? list->size() : 0;
        benchmark::DoNotOptimize(units);
    }
    state.counters["units"] = double(units);
    state.SetItemsProcessed(state.iterations() * kWords);
}

void BM_SplitWordsPlainText(benchmark::State &state)
{
    splitWords(state, LectavoMod::CurrentApplications::Other);
}
BENCHMARK(BM_SplitWordsPlainText)->Unit(benchmark::kMillisecond);

void BM_SplitWordsPages(benchmark::State &state)
{
    splitWords(state, LectavoMod::CurrentApplications::Pages);
}
BENCHMARK(BM_SplitWordsPages)->Unit(benchmark::kMillisecond);

void BM_ApplyPronounce(benchmark::State &state)
{
    const QString text = englishText(kWords);
    program->main().currentApplicationType = LectavoMod::CurrentApplications::Other;
    qsizetype length = 0;
    for (auto _ : state) {
        const QString spoken = program->main().ApplyPronounce(text);
        length = spoken.size();
        benchmark::DoNotOptimize(length);
    }
    state.counters["characters"] = double(length);
    state.SetItemsProcessed(state.iterations() * kWords);
}
BENCHMARK(BM_ApplyPronounce)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        Program p;
        program = &p;
        benchmark::RunSpecifiedBenchmarks();
        program = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
