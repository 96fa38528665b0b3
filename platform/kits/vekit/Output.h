// Delivery of one synthesis to the caller's output callback: audio in the blocks the callback
// offers, each word marker in the block that holds the word's first sample, and the begin, end
// and stop rules. Runs on the synthesising thread; only the stop flag comes from elsewhere.
#pragma once

#include "platform/kits/espeak/EspeakSynth.h"
#include "platform/kits/vekit/KitMemory.h"
#include "platform/kits/vekit/SpeechText.h"
#include "platform/kits/vekit/vekit.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vekit {

class Output
{
public:
    Output(VE_HINSTANCE instance, const VE_OUTDEVINFO &device, const std::atomic<bool> &stop,
        bool markers, const SpeechText &text, Heap heap);

    // VE_MSG_BEGINPROCESS; false when the synthesis must not go on.
    bool begin();
    // Takes samples of the synthesis and the words whose sound starts in them; false when the
    // synthesis must end (a stop, or the callback refused). Throws std::bad_alloc.
    bool take(
        const int16_t *samples, std::size_t count, const std::vector<espeaksynth::WordMark> &words);
    // Delivers the last, partly filled block.
    bool finish();
    // VE_MSG_ENDPROCESS; always sent once begin() was.
    void end();

    NUAN_ERROR error() const { return error_; }
    int64_t samplesDelivered() const { return samplesDelivered_; }
    int64_t markersDelivered() const { return markersDelivered_; }

private:
    bool send(uint32_t kind, void *param);
    bool request();
    bool deliver();
    bool put(const int16_t *samples, std::size_t count);
    bool mark(const espeaksynth::WordMark &word);
    const char *keepText(std::string_view word);

    VE_HINSTANCE instance_;
    VE_OUTDEVINFO device_;
    const std::atomic<bool> &stop_;
    const bool markers_;
    const SpeechText &text_;
    Heap heap_;
    NUAN_ERROR error_ = NUAN_OK;

    VE_OUTDATA block_ {};
    bool open_ = false;  // block_ holds buffers offered and not yet delivered
    std::size_t room_ = 0, filled_ = 0;  // in samples
    std::size_t markRoom_ = 0, marks_ = 0;  // in markers
    int64_t position_ = 0;  // the next sample, from the start of the synthesis
    uint64_t lastMark_ = 0;
    int64_t samplesDelivered_ = 0, markersDelivered_ = 0;
    // Word texts of the markers; chunks never move, so the pointers stay valid.
    HVector<HVector<char>> texts_;
};

}  // namespace vekit
