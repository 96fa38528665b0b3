// Where the stand-in engines' sound goes: a PCM output that takes chunks of 16-bit mono samples,
// says whether it still has sound to play, pauses, and stops at once. Both stand-in engines play
// through it; it plays on the audio layer's output (PulseAudio, or the null sink, which consumes
// its samples at real-time pace or at once), so "busy", pausing and the played position follow
// what has really been heard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace cprckit {

class PcmOutput
{
public:
    virtual ~PcmOutput() = default;

    // Copies count samples behind what is queued; never blocks. Playback starts at once when idle.
    virtual void queue(const std::int16_t *samples, std::size_t count) = 0;
    // Samples heard since the output was opened or last stopped.
    virtual std::int64_t played() const = 0;
    // True while queued sound is still to be heard (paused sound included).
    virtual bool busy() const = 0;
    // Holds or goes on with playback; queuing still works while paused.
    virtual void setPaused(bool paused) = 0;
    // Drops everything queued; busy() is false and played() 0 when this returns.
    virtual void stop() = 0;
};

// An output at sampleRate Hz (8000 to 192000); nullptr for a rate outside that range. The backend
// is the one the audio layer chooses (LECTAVO_AUDIO, read at each opening: "null-fast" hears each
// chunk as soon as the output's thread takes it). Thread-safe: every member may be called from any
// thread.
std::unique_ptr<PcmOutput> openPcmOutput(int sampleRate);

}  // namespace cprckit
