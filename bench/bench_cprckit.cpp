// The CereVoice-style kit's speed: time from a speak call to its first piece of audio, and the
// real-time factor of synthesis (seconds of work per second of speech; below 1 is faster than
// speech), with the shipped English voice.
#include "bench/EspeakPeer.h"
#include "platform/kits/cprckit/cprckit.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

const std::string kSentence = "Reading aloud helps many people follow a text word by word.";

// Carries no markup, because the real-time benchmark also hands this text to the espeak-ng
// comparison. The repeated sentence makes the run long enough for start-up costs to weigh little.
std::string plainParagraph()
{
    std::string text;
    for (int i = 0; i < 6; ++i)
        text += "This sentence is read aloud with every word marked as it is spoken. ";
    return text;
}

// The same words as plainParagraph(), wrapped for the kit, so both synthesizers speak identical
// text.
std::string paragraph()
{
    return "<s><prosody rate=\"100%\">" + plainParagraph() + "</prosody></s>";
}

// The kit gets this object's address as its callback data, so it must stay in place for as long as
// the channel can speak.
struct Listener
{
    CPRCEN_engine *engine = nullptr;
    CPRCEN_channel_handle channel = 0;
    bool stopAtFirstAudio = false;
    Clock::time_point firstAudio;
    // Cleared before each timed speak call; while it is set, later pieces leave firstAudio alone.
    bool heard = false;
    long long samples = 0;

    static void callback(CPRC_abuf *abuf, void *userdata)
    {
        auto *l = static_cast<Listener *>(userdata);
        const int n = CPRC_abuf_added_wav_sz(abuf);
        // A call that adds no samples does not count as audio.
        if (n > 0 && !l->heard) {
            l->heard = true;
            l->firstAudio = Clock::now();
            // Drops the rest of the sentence, so an iteration does not synthesize it all. The time
            // is already taken, so the reset is not part of it.
            if (l->stopAtFirstAudio)
                CPRCEN_engine_channel_reset(l->engine, l->channel);
        }
        l->samples += n;
    }
};

class Kit
{
public:
    Kit()
    {
        engine_ = CPRCEN_engine_new();
        const std::string voice = std::string(LECTAVO_BUILD_DIR)
            + "/share/lectavo/Speech/Vantra Software/CereProc Voices/"
              "cerevoice_clara_6.1.1_24k_cerewave.voice";
        // Failure is only recorded here; callers must test ready() before they speak.
        loaded_ = CPRCEN_engine_load_voice(engine_, voice.c_str(), 2) == 1;
        listener.engine = engine_;
        listener.channel = CPRCEN_engine_open_channel(engine_, "", "", "Clara", "");
        // Set last, since the callback uses the listener's engine and channel for its reset.
        CPRCEN_engine_set_callback(engine_, listener.channel, &listener, &Listener::callback);
    }
    ~Kit() { CPRCEN_engine_delete(engine_); }

    bool ready() const { return loaded_ && listener.channel != 0; }
    // Both benchmarks read the listener as soon as this returns, so they count on the callbacks
    // having run during the call.
    void speak(const std::string &markup)
    {
        CPRCEN_engine_channel_speak(
            engine_, listener.channel, markup.c_str(), static_cast<int>(markup.size()), 1);
    }
    // The kit gives the rate as text, and std::stoi throws when that is not a number.
    int rate() const
    {
        return std::stoi(CPRCEN_channel_get_voice_info(engine_, listener.channel, "SAMPLE_RATE"));
    }

    Listener listener;

private:
    CPRCEN_engine *engine_ = nullptr;
    bool loaded_ = false;
};

void BM_CprcTimeToFirstAudio(benchmark::State &state)
{
    Kit kit;
    if (!kit.ready()) {
        state.SkipWithError("the stand-in voice could not be loaded");
        return;
    }
    kit.listener.stopAtFirstAudio = true;
    const std::string markup = "<s><prosody rate=\"100%\">" + kSentence + "</prosody></s>";
    for (auto _ : state) {
        // Without this, firstAudio would keep the previous iteration's time, which lies before the
        // new start.
        kit.listener.heard = false;
        const auto start = Clock::now();
        kit.speak(markup);
        if (!kit.listener.heard) {
            state.SkipWithError("no audio");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(kit.listener.firstAudio - start).count());
    }
}
BENCHMARK(BM_CprcTimeToFirstAudio)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CprcRealTimeFactor(benchmark::State &state)
{
    Kit kit;
    if (!kit.ready()) {
        state.SkipWithError("the stand-in voice could not be loaded");
        return;
    }
    const std::string markup = paragraph();
    // Summed over all iterations, so the factor is total work over total speech: 0.5 s of work for
    // 25 s of speech gives 0.02.
    double work = 0, speech = 0;
    for (auto _ : state) {
        kit.listener.samples = 0;
        const auto start = Clock::now();
        kit.speak(markup);
        work += std::chrono::duration<double>(Clock::now() - start).count();
        // Samples become seconds: at a rate of 24000, 48000 samples are 2 s.
        speech += static_cast<double>(kit.listener.samples) / kit.rate();
    }
    const double factor = speech > 0 ? work / speech : 0;
    state.counters["real_time_factor"] = factor;
    state.counters["speech_seconds"] = speech / static_cast<double>(state.iterations());
    // Clara speaks with espeak-ng's "en+f3" at pitch 50.
    espeakpeer::reportBeside(state, factor, plainParagraph(), { "en+f3", 175, 50 });
}
BENCHMARK(BM_CprcRealTimeFactor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
