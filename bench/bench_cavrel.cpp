// The Cavrel plug-in's speed through the real host: time from Speak to the first word event (the
// first audio of the text is queued at the same moment), and the real-time factor of speaking a
// paragraph (seconds from Speak to the end event per second of speech), with the Clara voice.
#include "bench/PluginBenchSupport.h"
#include "plugins/common/ClassTexts.h"

#include <QTemporaryDir>

namespace {

namespace ct = plugin::classtexts::cereproc;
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
    pluginbench::timeToFirstWord(state, p, ct::kSpeak, ct::kStopSpeaking, ct::kWillSpeakWord);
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
        p.object(), fw::PluginFolderItem(file), pluginbench::paragraph());
    if (!p.waitFor(std::string(ct::kDidFinishSavingAudio), 1)) {
        state.SkipWithError("the speech was not saved");
        return;
    }
    // Clara speaks with espeak-ng's "en+f3" at pitch 50.
    pluginbench::realTimeFactor(state, p, ct::kSpeak, ct::kDidFinishSpeaking,
        pluginbench::wavSeconds(file.toStdString(), 24000), { "en+f3", 175, 50 });
}
BENCHMARK(BM_CavrelRealTimeFactor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return pluginbench::run(argc, argv);
}
