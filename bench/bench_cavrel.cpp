// The Cavrel plug-in's speed through the real host: time from Speak to the first word event (the
// first audio of the text is queued at the same moment), and the real-time factor of speaking a
// paragraph (seconds from Speak to the end event per second of speech), with the Clara voice.
#include "bench/PluginBenchSupport.h"
#include "plugins/common/ClassTexts.h"

#include <QTemporaryDir>

namespace {

namespace ct = plugin::classtexts::cereproc;
using pluginbench::Clock;

const QString kSentence
    = QStringLiteral("Reading aloud helps many people follow a text word by word.");

QString paragraph()
{
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QStringLiteral(
            "This sentence is read aloud with every word marked as it is spoken. ");
    return text;
}

// The plug-in with the Clara voice chosen, every event counted.
struct Cavrel : pluginbench::PluginBench
{
    Cavrel()
        : PluginBench("libCavrel.so", ct::kClassName)
    {
        if (!ok())
            return;
        for (std::string_view e : ct::kEvents)
            count(e);
        method<std::int64_t(QString)>(ct::kInitWithVoice)(object(), QStringLiteral("Clara"));
        ready = method<std::int64_t()>(ct::kGetVoiceCount)(object()) == 2;
    }
    bool ready = false;
};

void BM_CavrelTimeToFirstWord(benchmark::State &state)
{
    Cavrel p;
    if (!p.ready) {
        state.SkipWithError("the plug-in or its voices could not be loaded");
        return;
    }
    const auto speak = p.method<bool(QString)>(ct::kSpeak);
    const auto stop = p.method<std::int64_t()>(ct::kStopSpeaking);
    const std::string word(ct::kWillSpeakWord);
    for (auto _ : state) {
        const int before = p.seen(word);
        const auto start = Clock::now();
        speak(p.object(), kSentence);
        if (!p.waitFor(word, before + 1)) {
            state.SkipWithError("no word event");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(p.lastSeen(word) - start).count());
        stop(p.object());
    }
}
BENCHMARK(BM_CavrelTimeToFirstWord)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CavrelRealTimeFactor(benchmark::State &state)
{
    Cavrel p;
    QTemporaryDir dir;
    if (!p.ready || !dir.isValid()) {
        state.SkipWithError("the plug-in or its voices could not be loaded");
        return;
    }
    // How long the paragraph lasts when heard, from its saved speech.
    const QString file = dir.filePath(QStringLiteral("paragraph.wav"));
    p.method<std::int64_t(fw::PluginFolderItem, QString)>(ct::kSpeakToFile)(
        p.object(), fw::PluginFolderItem(file), paragraph());
    if (!p.waitFor(std::string(ct::kDidFinishSavingAudio), 1)) {
        state.SkipWithError("the speech was not saved");
        return;
    }
    const double speech = pluginbench::wavSeconds(file.toStdString(), 24000);
    const auto speak = p.method<bool(QString)>(ct::kSpeak);
    const std::string end(ct::kDidFinishSpeaking);
    double work = 0;
    for (auto _ : state) {
        const int before = p.seen(end);
        const auto start = Clock::now();
        speak(p.object(), paragraph());
        if (!p.waitFor(end, before + 1)) {
            state.SkipWithError("no end event");
            break;
        }
        work += std::chrono::duration<double>(p.lastSeen(end) - start).count();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["real_time_factor"] = speech > 0 && n > 0 ? work / n / speech : 0;
    state.counters["speech_seconds"] = speech;
}
BENCHMARK(BM_CavrelRealTimeFactor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return pluginbench::run(argc, argv);
}
