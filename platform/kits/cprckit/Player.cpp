// The kit's sample player: a queue of sample buffers in front of one PCM output. Buffers are
// copied into the output when cued, so a disposable buffer is freed at once; "busy" and "stop"
// are the output's.
#include "platform/kits/cprckit/PcmOutput.h"
#include "platform/kits/cprckit/cprckit.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

struct CPRC_sc_audio
{
    std::vector<std::int16_t> samples;
};

struct CPRC_sc_player
{
    std::unique_ptr<cprckit::PcmOutput> output;
};

extern "C" {

CPRC_sc_player *CPRC_sc_player_new(int sampleRate)
{
    try {
        auto output = cprckit::openPcmOutput(sampleRate);
        if (!output) {
            std::fprintf(stderr, "CPRC_sc_player_new: no audio output at %d Hz\n", sampleRate);
            return nullptr;
        }
        return new CPRC_sc_player { std::move(output) };
    } catch (...) {
        return nullptr;
    }
}

void CPRC_sc_player_delete(CPRC_sc_player *player)
{
    if (!player)
        return;
    player->output->stop();
    delete player;
}

CPRC_sc_audio *CPRC_sc_audio_short_disposable(const short *samples, int count)
{
    if (count < 0 || (count > 0 && !samples))
        return nullptr;
    try {
        return new CPRC_sc_audio { std::vector<std::int16_t>(samples, samples + count) };
    } catch (...) {
        return nullptr;
    }
}

int CPRC_sc_audio_cue(CPRC_sc_player *player, CPRC_sc_audio *audio)
{
    const std::unique_ptr<CPRC_sc_audio> owned(audio);
    if (!player || !audio)
        return 0;
    player->output->queue(owned->samples.data(), owned->samples.size());
    return 1;
}

int CPRC_sc_audio_busy(CPRC_sc_player *player)
{
    return player && player->output->busy() ? 1 : 0;
}

int CPRC_sc_audio_stop(CPRC_sc_player *player)
{
    if (!player)
        return 0;
    player->output->stop();
    return 1;
}

void CPRC_sc_sleep_msecs(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // extern "C"
