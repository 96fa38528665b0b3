// The peer of the speech engines' real-time factors: libespeak-ng alone, with nothing of ours
// around it, in a process of its own (espeak-ng keeps one global state, which the program's own
// synthesiser holds inside a benchmark). Arguments: the espeak-ng voice, words a minute, pitch,
// the number of runs and the text (UTF-8). After one run that is not counted, it synthesises the
// whole text in one call per run (synchronous output; the sound is counted, then dropped) and
// prints the seconds of work and the seconds of speech, each summed over the runs.
// With "--first-sample" before them it prints instead the median seconds from the call to the
// first sound espeak-ng hands over, each run stopped there; with "--first-sample-after-pause"
// the same, each run after a pause of 0.3 s, as the program's Play waits before it speaks; for
// the first sound espeak-ng is asked for as short a first stretch as the program's streamed
// synthesis asks for, so that both make the same length of sound before their first hand-over.
#include "platform/kits/espeak/EspeakSynth.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long long samples = 0;
bool stopAtFirst = false;
Clock::time_point firstSound;

int onSynth(short *, int count, espeak_EVENT *)
{
    if (count > 0 && samples == 0)
        firstSound = Clock::now();
    samples += count;
    return stopAtFirst && samples > 0 ? 1 : 0;
}

bool selectVoice(const char *voice)
{
    if (espeak_SetVoiceByName(voice) == EE_OK)
        return true;
    espeak_VOICE wanted {};
    wanted.languages = voice;
    return espeak_SetVoiceByProperties(&wanted) == EE_OK;
}

}  // namespace

int main(int argc, char **argv)
{
    const bool afterPause = argc == 7 && std::strcmp(argv[1], "--first-sample-after-pause") == 0;
    stopAtFirst = afterPause || (argc == 7 && std::strcmp(argv[1], "--first-sample") == 0);
    if (stopAtFirst) {
        --argc;
        ++argv;
    }
    if (argc != 6) {
        std::fprintf(stderr,
            "usage: %s [--first-sample | --first-sample-after-pause] voice words-a-minute pitch "
            "runs text\n",
            argv[0]);
        return 2;
    }
    const int rate
        = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0 || !selectVoice(argv[1])) {
        std::fprintf(stderr, "espeak-ng could not start with the voice %s\n", argv[1]);
        return 1;
    }
    espeak_SetSynthCallback(onSynth);
    if (stopAtFirst
        && espeak_ng_InitializeOutput(
               ENOUTPUT_MODE_SYNCHRONOUS, espeaksynth::kStreamedFirstStretchMs, nullptr)
            != ENS_OK) {
        std::fprintf(stderr, "espeak-ng could not take a first stretch of %d ms\n",
            espeaksynth::kStreamedFirstStretchMs);
        return 1;
    }
    espeak_SetParameter(espeakRATE, std::atoi(argv[2]), 0);
    espeak_SetParameter(espeakPITCH, std::atoi(argv[3]), 0);
    const int runs = std::atoi(argv[4]);
    const char *text = argv[5];
    const std::size_t size = std::strlen(text) + 1;
    double work = 0, speech = 0;
    std::vector<double> firsts;
    for (int run = 0; run <= runs; ++run) {
        samples = 0;
        if (afterPause)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto start = Clock::now();
        const espeak_ERROR result
            = espeak_Synth(text, size, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
        const auto end = Clock::now();
        if (stopAtFirst)
            espeak_Cancel();  // what the stop left of the text
        if (result != EE_OK && !(stopAtFirst && samples > 0))
            return 1;
        if (run == 0)
            continue;  // the voice's data is read on the first run
        if (stopAtFirst) {
            if (samples == 0)
                return 1;
            firsts.push_back(std::chrono::duration<double>(firstSound - start).count());
            continue;
        }
        work += std::chrono::duration<double>(end - start).count();
        speech += static_cast<double>(samples) / rate;
    }
    if (stopAtFirst) {
        std::sort(firsts.begin(), firsts.end());
        std::printf("%.9f\n", firsts.empty() ? 0.0 : firsts[firsts.size() / 2]);
        return 0;
    }
    std::printf("%.6f %.6f\n", work, speech);
    return 0;
}
