// The device under an output: blocking writes at the device's pace, what it still holds, and a
// flush. A sink is used by one thread at a time (the output's own), except interrupt(), which
// any thread may call. The null sink and the PulseAudio sink keep one contract.
#pragma once

#include "platform/audio/AudioFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace audio {

class Sink
{
public:
    virtual ~Sink() = default;
    virtual Backend backend() const = 0;

    // Plays `frames` frames (frames × channels samples). Returns once the sink has taken them:
    // the null sink when their playing time has passed, PulseAudio when its buffer had room.
    // false when the device failed (error() says why) or interrupt() cut the wait short.
    virtual bool write(const std::int16_t *samples, std::size_t frames) = 0;
    // Frames taken but not yet heard.
    virtual std::uint64_t pendingFrames() = 0;
    // Drops every frame taken but not yet heard.
    virtual void flush() = 0;
    // Any thread: a write waiting now returns at once, and so does the next one, until
    // resume(). Used to stop at once.
    virtual void interrupt() = 0;
    virtual void resume() = 0;

    const std::string &error() const { return error_; }

protected:
    std::string error_;
};

// A null sink: real-time pace, or at once when fast.
std::unique_ptr<Sink> makeNullSink(const Format &format, bool fast);
// A PulseAudio stream, or nullptr with the server's reason in `why` when none answers.
std::unique_ptr<Sink> makePulseSink(
    const Format &format, const std::string &streamName, std::string &why);

// Opens the PulseAudio library now, on the calling thread, when it is not open yet: true when
// it could be had, else false with why. Any thread; makePulseSink opens it too.
bool openPulseLibrary(std::string &why);

// Opens the PulseAudio library on a thread of its own, unless LECTAVO_AUDIO asks for the null
// sink, so that the first output later made does not wait for the opening. Returns at once:
// true when this call began the opening; false when the null sink is asked for, when there is
// no thread to be had, or when an earlier call began it. The thread ends before the process.
bool openPulseLibraryAhead();

// Opens the sink for an output: `backend` when given, else the one LECTAVO_AUDIO asks for,
// else PulseAudio when a server answers, else the null sink. Never fails: when PulseAudio
// does not answer, `note` says why and the null sink plays instead.
std::unique_ptr<Sink> openSink(const Format &format, std::optional<Backend> backend,
    const std::string &streamName, std::string &note);

}  // namespace audio
