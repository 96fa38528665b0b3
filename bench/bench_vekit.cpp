// The stand-in speech engine kit with the shipped voices: how soon the first audio block of a
// 1,000-word text arrives, and how fast the whole text is synthesised against its length
// (real-time factor: synthesis time over audio time; below 1 is faster than speech).
#include "bench/EspeakPeer.h"
#include "tests/platform/kits/vekit/TestPlatform.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Reads the running program's own path through Linux's /proc and goes up two levels, so the
// working directory doesn't matter: /b/bench/x gives /b/share/lectavo/Speech/... A failed read
// throws.
std::filesystem::path voiceFolder()
{
    // The build tree: bench/ beside share/.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path()
        / "share/lectavo/Speech/Vantra Software/Cerence Voices";
}

std::u16string thousandWords()
{
    // The trailing space keeps repeated copies from running together. The text must stay ASCII, as
    // BM_RealTimeFactor narrows it unit by unit.
    const std::u16string sentence = u"Reading aloud helps many people follow a text, because "
                                    u"they hear each word while they see it marked on the page. ";
    std::u16string text;
    std::size_t words = 0;
    while (words < 1000) {
        text += sentence;
        words += 22;
    }
    return text;
}

// The state of one speak call, which onMessage reaches through the user pointer. It owns the
// buffers the kit writes into, so it must outlive the call; a fresh one for each iteration resets
// the flags and the sample count.
struct Run
{
    Clock::time_point start;
    Clock::time_point firstAudio;
    bool sawAudio = false;
    bool stopAtFirstAudio = false;
    VE_HINSTANCE instance {};
    std::size_t samples = 0;
    // Counted in bytes: 2000 bytes hold 1000 samples of 16 bits, the most that one block can
    // bring.
    std::vector<char> pcm = std::vector<char>(2000);
    std::vector<VE_MARKINFO> markers = std::vector<VE_MARKINFO>(100);
};

// Lends the kit the run's buffers on each request and takes stock when they come back filled. The
// same buffers serve every request, so each block overwrites the last and only its length is kept.
NUAN_ERROR onMessage(VE_HINSTANCE, void *user, VE_CALLBACKMSG *message)
{
    auto &run = *static_cast<Run *>(user);
    auto *out = static_cast<VE_OUTDATA *>(message->pParam);
    if (message->eMessage == VE_MSG_OUTBUFREQ) {
        out->pOutPcmBuf = run.pcm.data();
        out->cntPcmBufLen = run.pcm.size();
        out->pMrkList = run.markers.data();
        // This length is in bytes, unlike the vector's size.
        out->cntMrkListLen = run.markers.size() * sizeof(VE_MARKINFO);
    } else if (message->eMessage == VE_MSG_OUTBUFDONE) {
        // An empty block doesn't count as first audio. The clock is read before the stop, so the
        // cost of stopping stays out of the figure.
        if (!run.sawAudio && out->cntPcmBufLen > 0) {
            run.sawAudio = true;
            run.firstAudio = Clock::now();
            if (run.stopAtFirstAudio)
                ve_ttsStop(run.instance);
        }
        run.samples += out->cntPcmBufLen / 2;
    }
    return NUAN_OK;
}

// One class and instance with the English voice, markers on, for the whole benchmark.
class Kit
{
public:
    Kit()
        : platform_(voiceFolder())
    {
        install_ = platform_.install();
        install_.pILog = nullptr;
        // The steps depend on each other: a failed one leaves ok_ false, and the short circuits
        // here and at the parameter list skip the calls after it.
        ok_ = ve_ttsInitialize(&install_, &speech_) == NUAN_OK
            && ve_ttsOpen(speech_, &platform_, nullptr, &instance_) == NUAN_OK;
        VE_PARAM params[4] {};
        params[0].eID = VE_PARAM_MARKER_MODE;
        params[0].uValue.usValue = VE_MRK_ON;
        // Must match speak(), which passes the text as UTF-16 units.
        params[1].eID = VE_PARAM_TYPE_OF_CHAR;
        params[1].uValue.usValue = VE_TYPE_OF_CHAR_UTF16;
        params[2].eID = VE_PARAM_VOICE;
        std::snprintf(params[2].uValue.szStringValue, VE_MAX_STRING_LENGTH, "Ashby");
        params[3].eID = VE_PARAM_VOICE_QUALITY;
        std::snprintf(params[3].uValue.szStringValue, VE_MAX_STRING_LENGTH, "embedded-high");
        ok_ = ok_ && ve_ttsSetParamList(instance_, params, 4) == NUAN_OK;
    }
    ~Kit() { ve_ttsUnInitialize(speech_); }

    bool ok() const { return ok_; }

    // Speaks the text into run; false when the kit refused.
    bool speak(const std::u16string &text, Run &run)
    {
        // Set before synthesis starts, because onMessage may need the instance to stop it.
        run.instance = instance_;
        const VE_OUTDEVINFO device { &run, onMessage };
        ve_ttsSetOutDevice(instance_, &device);
        // The length is in bytes, two for each UTF-16 unit.
        const VE_INTEXT in { VE_NORM_TEXT, text.size() * 2, text.data() };
        run.start = Clock::now();
        // Callers read the run as soon as this returns, so they count on the callbacks having been
        // made by then.
        return ve_ttsProcessText2Speech(instance_, &in) == NUAN_OK;
    }

private:
    vekittest::TestPlatform platform_;
    VE_INSTALL install_ {};
    VE_HSPEECH speech_ {};
    VE_HINSTANCE instance_ {};
    bool ok_ = false;
};

void BM_TimeToFirstAudio(benchmark::State &state)
{
    Kit kit;
    if (!kit.ok()) {
        state.SkipWithError("the kit could not open the shipped voices");
        return;
    }
    const std::u16string text = thousandWords();
    double total = 0;
    for (auto _ : state) {
        Run run;
        run.stopAtFirstAudio = true;
        if (!kit.speak(text, run) || !run.sawAudio) {
            state.SkipWithError("no audio");
            return;
        }
        const double seconds = std::chrono::duration<double>(run.firstAudio - run.start).count();
        // Only the time up to the first block is reported, not the rest of the speak call.
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["first_audio_ms"] = 1000 * total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TimeToFirstAudio)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RealTimeFactor(benchmark::State &state)
{
    Kit kit;
    if (!kit.ok()) {
        state.SkipWithError("the kit could not open the shipped voices");
        return;
    }
    const std::u16string text = thousandWords();
    double synthesis = 0, audio = 0;
    for (auto _ : state) {
        Run run;
        const auto start = Clock::now();
        if (!kit.speak(text, run)) {
            state.SkipWithError("the synthesis failed");
            return;
        }
        // Covers the whole speak call, with the run's buffers allocated beforehand.
        synthesis += std::chrono::duration<double>(Clock::now() - start).count();
        audio += static_cast<double>(run.samples) / VE_SAMPLE_RATE;
    }
    // A ratio of totals, so longer runs weigh more: 3 s of work for 60 s of audio gives 0.05.
    // Without audio it is 0 rather than a division by zero.
    const double factor = audio > 0 ? synthesis / audio : 0;
    state.counters["audio_s"] = audio / static_cast<double>(state.iterations());
    state.counters["real_time_factor"] = factor;
    // Ashby speaks with espeak-ng's "en-gb" at pitch 45 and 170 words a minute; the text is
    // ASCII, so each UTF-16 unit is one byte of UTF-8.
    espeakpeer::reportBeside(
        state, factor, std::string(text.begin(), text.end()), { "en-gb", 170, 45 });
}
BENCHMARK(BM_RealTimeFactor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
