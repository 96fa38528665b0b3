// Where the stand-in engines' sound goes: a PCM output that takes chunks of 16-bit mono samples,
// says whether it still has sound to play, pauses, and stops at once. Both stand-in engines play
// through it. Until a device output is plugged in here, every output is the paced one: it plays
// nothing but consumes its samples at real-time pace (or at once in fast mode), so that "busy",
// pausing and the played position behave as with a device.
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
    // Samples played since the output was opened or last stopped.
    virtual std::int64_t played() const = 0;
    // True while queued sound is still to be heard (paused sound included).
    virtual bool busy() const = 0;
    // Holds or goes on with playback; queuing still works while paused.
    virtual void setPaused(bool paused) = 0;
    // Drops everything queued; busy() is false and played() 0 when this returns.
    virtual void stop() = 0;
};

// An output at sampleRate Hz (8000 to 192000); nullptr when none can be opened. Thread-safe: every
// member may be called from any thread. Fast mode (environment LECTAVO_AUDIO_FAST=1, read here)
// plays each chunk the moment it is queued.
std::unique_ptr<PcmOutput> openPcmOutput(int sampleRate);

}  // namespace cprckit
