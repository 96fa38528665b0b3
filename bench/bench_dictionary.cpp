// The system dictionary and the thesauri over the installed WordNet and Swedish thesaurus: a
// definition with the database opened afresh (the first look-up of a run), then warm
// look-ups of words with few and many senses, an inflected form and an unknown word; the
// thesauri's meanings; and the Word model's meanings script as the program runs it, compiled
// and run through the script host.
#include "platform/apps/docapps/WordApplication.h"
#include "platform/macos/AppleScript.h"
#include "platform/macos/DictionaryServiceMBS.h"
#include "platform/macos/Thesaurus.h"
#include "platform/macos/WordNet.h"

#include <benchmark/benchmark.h>

namespace {

// BM_Definition picks a word by its index, so its DenseRange must end at the last index, now 4.
const char *const words[] = { "bank", "happy", "houses", "run", "xqzzyvv" };

void BM_DefinitionFirstLookup(benchmark::State &state)
{
    for (auto _ : state) {
        // Built inside the loop so that opening the database is timed in every iteration. The
        // system's file cache may still be warm after the first one.
        const macos::WordNet fresh(macos::WordNet::defaultFolder());
        benchmark::DoNotOptimize(
            macos::DictionaryServiceMBS::definition(fresh, QStringLiteral("bank")));
    }
}
BENCHMARK(BM_DefinitionFirstLookup)->Unit(benchmark::kMicrosecond);

void BM_Definition(benchmark::State &state)
{
    const QString word = QString::fromUtf8(words[state.range(0)]);
    // An untimed look-up first, so that whatever the first call has to load stays out of the warm
    // figures.
    macos::DictionaryServiceMBS::TextDefinition(word, 0, word.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(macos::DictionaryServiceMBS::TextDefinition(word, 0, word.size()));
    state.SetLabel(words[state.range(0)]);
}
BENCHMARK(BM_Definition)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_Meanings(benchmark::State &state)
{
    // Each row is a language and a word; the registered range 0 to 3 covers the four rows.
    const char *const cases[][2]
        = { { "en", "happy" }, { "en", "bank" }, { "en", "run" }, { "sv", "glad" } };
    const auto &c = cases[state.range(0)];
    const macos::Thesaurus *thesaurus = macos::Thesaurus::forLanguage(QString::fromUtf8(c[0]));
    if (!thesaurus) {
        state.SkipWithError("no thesaurus");
        return;
    }
    const QString word = QString::fromUtf8(c[1]);
    // Run once untimed, for the same reason as in BM_Definition.
    thesaurus->meanings(word);
    for (auto _ : state)
        benchmark::DoNotOptimize(thesaurus->meanings(word));
    // The std::string comes first because two plain character pointers cannot be added.
    state.SetLabel(std::string(c[0]) + " " + c[1]);
}
BENCHMARK(BM_Meanings)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The host and the Word model are registered before the loop because the script's tell block has
// to find "Microsoft Word" when it runs. The open document gives it a selection whose language ID
// it can ask for.
void BM_WordMeaningsScript(benchmark::State &state)
{
    macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
    auto word = std::make_shared<docapps::WordApplication>();
    word->open(QStringLiteral("Document1"), QStringLiteral("I am happy today."));
    macos::registerScriptableApplication(word);
    // The script joins the list of meanings with "*", so two meanings a and b come back as "a*b",
    // and then restores the delimiters. An error inside the try block ends it quietly, leaving
    // strtext as it last was.
    const QStringList lines = { "property strtext : \"\"", "try",
        "   tell application \"Microsoft Word\"", "      set strtext to \"\"",
        "      set synInfo to get synonym info object item to check \"happy\" language ID "
        "(language ID of selection)",
        "      set strtext to meanings of synInfo", "      if (count of strtext) > 0 then",
        "        set defaultDelim to AppleScript's text item delimiters",
        "        set strtext to text items of strtext",
        "        set AppleScript's text item delimiters to \"*\"",
        "        set strtext to strtext as text",
        "        set AppleScript's text item delimiters to defaultDelim", "        return strtext",
        "      else", "        return strtext", "      end if", "   end tell", "end try" };
    for (auto _ : state) {
        // A new script each time, so compiling is timed along with running and strtext starts out
        // empty again.
        macos::NSAppleScriptMBS script(lines);
        fw::Dictionary errors;
        script.compile(errors);
        script.execute();
        // Reads the result from the script's property, not from what execute() returns.
        benchmark::DoNotOptimize(
            script.valueDescriptorForProperty(QStringLiteral("strtext")).stringValue());
    }
    // The host and the registered applications are shared by the whole process, so both are taken
    // down before another benchmark can run.
    macos::unregisterAllScriptableApplications();
    macos::setScriptHost(nullptr);
}
BENCHMARK(BM_WordMeaningsScript)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
