// Segmentation and the pronunciation list must never be what the user waits for: the time
// SplitWords takes over a 10,000-word English text in each of its branches (plain text, the
// screenshot reader, and the Word, PowerPoint and Pages branches, which run the word-splitting
// patterns, with each engine's rules), and the time ApplyPronounce takes over it with a list of
// 40 rows. The main window is the program's own, with the patterns compiled as at start-up; the
// document branches get the words as their applications give them (Word's words from the Word
// model's own word rule, a slide's as the PowerPoint feed cuts them), made before the clock runs.
#include "core/App.h"
#include "core/LaunchFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "platform/apps/docapps/StyledText.h"
#include "reading/PronunciationFacet.h"
#include "reading/ReadingFacet.h"
#include "reading/SegmentationFacet.h"
#include "reading/SegmentationText.h"
#include "reading/VoiceSelectionFacet.h"
#include "reading/WordPatternsFacet.h"
#include "scanning/OcravoMod.h"

#include <QApplication>
#include <QRegularExpression>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <random>
#include <string>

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
        facets::launch(main()).tmrLaunch.setRunMode(
            fw::Timer::RunModes::Off);  // the rest of start-up is not measured
        facets::wordPatterns(main()).CompileWordPatterns();
        auto voice = std::make_shared<TTSVoice>();
        voice->voiceType = VoiceTypes::Cerence;
        facets::voiceSelection(main()).currentVoice = voice;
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
            facets::speechControls(main()).lstPronounce.AddRow(
                QStringList { QString::fromUtf8(row[0]), QString::fromUtf8(row[1]) });
    }
    frmMain &main() { return app.mainWindow(); }

    App app;
};

Program *program = nullptr;
const int kWords = 10'000;

// Word's words of the text: the Word model's word rule (a run of letters, digits and
// apostrophes, or one other character, each with the blanks after it).
QString wordWords(const QString &text)
{
    docapps::StyledText document(QLatin1Char('\r'));
    document.setText(text);
    QStringList words;
    for (const docapps::Span &span : document.spans(docapps::Unit::Word))
        words.append(document.mid(span));
    return words.join(segmentation::kListSeparator);
}

// A slide sentence's words as the PowerPoint feed cuts them: each with the blanks after it.
QString slideWords(const QString &text)
{
    QStringList words;
    static const QRegularExpression word(QStringLiteral("\\S+\\s*"));
    auto it = word.globalMatch(text);
    while (it.hasNext())
        words.append(it.next().captured());
    return words.join(segmentation::kListSeparator);
}

ScreenshotReaderText readerWords(const QString &text)
{
    ScreenshotReaderText reader;
    const QStringList words = text.split(QLatin1Char(' '));
    for (const QString &w : words) {
        OCRTextItem item;
        item.itemText = w;
        reader.wordItemArray.push_back(item);
    }
    OCRTextItem sentence;
    sentence.wordCount = words.size();
    reader.sentenceItemArray.push_back(sentence);
    reader.currentTextItemIndex = 0;
    return reader;
}

enum class Branch { PlainText, ScreenshotReader, Word, PowerPoint, Pages };

void splitWords(benchmark::State &state, Branch branch, VoiceTypes voice)
{
    const QString text = englishText(kWords);
    frmMain &w = program->main();
    facets::voiceSelection(w).currentVoice->voiceType = voice;
    facets::reading(w).highlightType = LectavoMod::HighlightTypes::Word;
    OcravoMod::state().screenshotReaderWindowShowing = branch == Branch::ScreenshotReader;
    switch (branch) {
    case Branch::PlainText:
    case Branch::ScreenshotReader:
        facets::input(w).currentApplicationType = LectavoMod::CurrentApplications::Other;
        break;
    case Branch::Word:
        facets::input(w).currentApplicationType = LectavoMod::CurrentApplications::Word;
        break;
    case Branch::PowerPoint:
        facets::input(w).currentApplicationType = LectavoMod::CurrentApplications::PowerPoint;
        break;
    case Branch::Pages:
        facets::input(w).currentApplicationType = LectavoMod::CurrentApplications::Pages;
        break;
    }
    const QString words = wordWords(text);
    const QString slide = slideWords(text);
    const ScreenshotReaderText reader = readerWords(text);
    facets::segmentation(w).wordListFeed = [&words] {
        return words;
    };
    facets::segmentation(w).slideWordsFeed = [&slide] {
        return slide;
    };
    facets::segmentation(w).screenshotReaderFeed = [&reader] {
        return reader;
    };
    std::size_t units = 0;
    for (auto _ : state) {
        const std::optional<WordItemList> list = facets::segmentation(w).SplitWords(text);
        units = list ? list->size() : 0;
        benchmark::DoNotOptimize(units);
    }
    if (units == 0)
        state.SkipWithError("the split gave no units");
    facets::segmentation(w).wordListFeed = nullptr;
    facets::segmentation(w).slideWordsFeed = nullptr;
    facets::segmentation(w).screenshotReaderFeed = nullptr;
    OcravoMod::state().screenshotReaderWindowShowing = false;
    state.counters["units"] = double(units);
    state.SetItemsProcessed(state.iterations() * kWords);
}

// Every branch, and the document branches with each engine's rules.
void registerSplitWords()
{
    struct Voice
    {
        const char *name;
        VoiceTypes type;
    };
    const Voice voices[] = { { "System", VoiceTypes::System }, { "Acapela", VoiceTypes::Acapela },
        { "Cerence", VoiceTypes::Cerence }, { "CereProc", VoiceTypes::CereProc },
        { "Online", VoiceTypes::Online } };
    const auto add = [](const std::string &name, Branch branch, VoiceTypes voice) {
        benchmark::RegisterBenchmark(("BM_SplitWords/" + name).c_str(),
            [branch, voice](benchmark::State &state) {
                splitWords(state, branch, voice);
            })
            ->Unit(benchmark::kMillisecond);
    };
    add("PlainText", Branch::PlainText, VoiceTypes::Cerence);
    add("ScreenshotReader", Branch::ScreenshotReader, VoiceTypes::Cerence);
    for (const auto &[name, branch] : { std::pair { "Word", Branch::Word },
             std::pair { "PowerPoint", Branch::PowerPoint }, std::pair { "Pages", Branch::Pages } })
        for (const Voice &v : voices)
            add(std::string(name) + '/' + v.name, branch, v.type);
}

void BM_ApplyPronounce(benchmark::State &state)
{
    const QString text = englishText(kWords);
    facets::input(program->main()).currentApplicationType = LectavoMod::CurrentApplications::Other;
    qsizetype length = 0;
    for (auto _ : state) {
        const QString spoken = facets::pronunciation(program->main()).ApplyPronounce(text);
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
    registerSplitWords();
    {
        Program p;
        program = &p;
        benchmark::RunSpecifiedBenchmarks();
        program = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
