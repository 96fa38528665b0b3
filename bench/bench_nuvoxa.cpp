// The Nuvoxa plug-in's speech path, without a host: time from Speak to the first sample heard,
// and the real-time factor of Speak on a text of 1,000 words (seconds from Speak until the
// last sample has been played, per second of speech). The output runs in its fast mode, so
// what is measured is synthesis, the buffer between it and playback, and playback's own work.
#include "bench/EspeakPeer.h"
#include "plugins/nuvoxa/CerenceSpeech.h"
#include "plugins/nuvoxa/HostLink.h"
#include "plugins/nuvoxa/TextConversion.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char *kVoices
    = LECTAVO_BUILD_DIR "/share/lectavo/Speech/Vantra Software/Cerence Voices";

// Events run at once on the thread that raised them; the benchmark only counts.
std::unique_ptr<nuvoxa::CerenceSpeech> openSpeech()
{
    nuvoxa::setHostLink({ [](std::function<void()> fn) {
                             fn();
                             return true;
                         },
        [](std::string_view) {} });
    auto speech = std::make_unique<nuvoxa::CerenceSpeech>(
        audio::OutputOptions { audio::Backend::NullFast, "Benchmark" });
    if (speech->initVocalizerWithVoiceAndPath("Ashby", "embedded-high", kVoices) != NUAN_OK)
        return nullptr;
    return speech;
}

std::string thousandWords()
{
    static const char *sentences[] = {
        "Reading aloud helps many people follow a text word by word.",
        "The highlight moves on as each word is heard, so the eye keeps its place.",
        "Long documents are read a sentence at a time, and the reader may stop at any moment.",
        "Numbers such as 1984 and 3.14 are spoken as a listener expects to hear them.",
    };
    std::string text;
    int words = 0;
    for (int i = 0; words < 1000; ++i) {
        const std::string s = sentences[i % 4];
        int inSentence = 1;
        for (char c : s)
            inSentence += c == ' ';
        text += s + " ";
        words += inSentence;
    }
    return text;
}

bool waitUntilSilent(nuvoxa::CerenceSpeech &speech, std::chrono::seconds limit)
{
    const Clock::time_point end = Clock::now() + limit;
    while (speech.isSpeaking()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void BM_NuvoxaTimeToFirstAudio(benchmark::State &state)
{
    auto speech = openSpeech();
    if (!speech) {
        state.SkipWithError("the shipped voices could not be opened");
        return;
    }
    const std::u16string text = nuvoxa::toUtf16(thousandWords());
    nuvoxa::playBack &playback = *speech->playBackInstance();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        speech->speakString(text);
        while (playback.heardFrames() == 0 && Clock::now() - start < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        speech->stopSpeakingImmediately();
    }
}
BENCHMARK(BM_NuvoxaTimeToFirstAudio)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_NuvoxaRealTimeFactor(benchmark::State &state)
{
    auto speech = openSpeech();
    if (!speech) {
        state.SkipWithError("the shipped voices could not be opened");
        return;
    }
    const std::u16string text = nuvoxa::toUtf16(thousandWords());
    double work = 0, heard = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        speech->speakString(text);
        if (!waitUntilSilent(*speech, std::chrono::seconds(600))) {
            state.SkipWithError("the utterance did not end");
            break;
        }
        work += std::chrono::duration<double>(Clock::now() - start).count();
        heard
            += static_cast<double>(speech->playBackInstance()->heardFrames()) / nuvoxa::kSampleRate;
    }
    const double factor = heard > 0 ? work / heard : 0;
    state.counters["real_time_factor"] = factor;
    state.counters["speech_seconds"]
        = heard / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    // Ashby speaks with espeak-ng's "en-gb" at pitch 45 and 170 words a minute.
    espeakpeer::reportBeside(state, factor, thousandWords(), { "en-gb", 170, 45 });
}
BENCHMARK(BM_NuvoxaRealTimeFactor)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
