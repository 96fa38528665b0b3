// The Bravik plug-in's speed through the real host, with the engine library loaded at run time:
// time from Speak to the first word event (sent when the first word is heard), and the real-time
// factor of speaking a paragraph (seconds from Speak to the end event per second of speech) and
// of saving it to a WAV file, with the Oliver voice.
#include "bench/PluginBenchSupport.h"
#include "plugins/common/ClassTexts.h"

#include <QTemporaryDir>

namespace {

namespace ct = plugin::classtexts::acapela;
using pluginbench::Clock;

// The plug-in with the engine started and the Oliver voice chosen, every event counted.
struct Bravik : pluginbench::PluginBench
{
    Bravik()
        : PluginBench("libBravik.so", ct::kClassName)
    {
        if (!ok())
            return;
        for (std::string_view e : ct::kEvents)
            count(e);
        const fw::PluginFolderItem engines(
            QStringLiteral(LECTAVO_BUILD_DIR "/lib/lectavo/engines"));
        ready
            = method<std::int64_t(fw::PluginFolderItem)>(ct::kInitWithPath)(object(), engines) == 0
            && method<std::int64_t(QString)>(ct::kSetVoiceUsingID)(
                   object(), QStringLiteral("Oliver22k_NT"))
                == 0;
    }
    // Seconds of speech in the text, from its saved WAV file; the time the save took in `took`.
    double saved(const QString &text, const QString &file, double &took)
    {
        const auto start = Clock::now();
        method<std::int64_t(fw::PluginFolderItem, QString)>(ct::kSaveToFile)(
            object(), fw::PluginFolderItem(file), text);
        took = std::chrono::duration<double>(Clock::now() - start).count();
        return pluginbench::wavSeconds(file.toStdString(), 22050);
    }
    bool ready = false;
};

void BM_BravikTimeToFirstWord(benchmark::State &state)
{
    Bravik p;
    if (!p.ready) {
        state.SkipWithError("the engine library or its voices could not be loaded");
        return;
    }
    pluginbench::timeToFirstWord(state, p, ct::kSpeak, ct::kStopSpeaking, ct::kWillSpeakWord);
}
BENCHMARK(BM_BravikTimeToFirstWord)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BravikRealTimeFactor(benchmark::State &state)
{
    Bravik p;
    QTemporaryDir dir;
    if (!p.ready || !dir.isValid()) {
        state.SkipWithError("the engine library or its voices could not be loaded");
        return;
    }
    double saving = 0;
    const double speech
        = p.saved(pluginbench::paragraph(), dir.filePath(QStringLiteral("p.wav")), saving);
    // Oliver speaks with espeak-ng's "en" at pitch 45.
    pluginbench::realTimeFactor(
        state, p, ct::kSpeak, ct::kDidFinishSpeaking, speech, { "en", 175, 45 });
    state.counters["save_real_time_factor"] = speech > 0 ? saving / speech : 0;
}
BENCHMARK(BM_BravikRealTimeFactor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return pluginbench::run(argc, argv);
}
