// One stream of 16-bit PCM to the sound device (or the null sink): buffers are queued from any
// thread and played in order on the output's own thread, which reports how far playback has
// got and each buffer once it has been heard. It stops at once or after what is queued, and
// can start again. Every member function may be called from any thread.
#pragma once

#include "platform/audio/AudioFormat.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace audio {

class Sink;

struct OutputOptions
{
    std::optional<Backend> backend;  // none: LECTAVO_AUDIO, then PulseAudio, then null
    std::string streamName = "Speech";
};

class PcmOutput
{
public:
    // Called on the output's thread when a buffer has been heard (played) or dropped by a stop
    // (not played). It may call any member but the destructor; stop() from here returns
    // without waiting.
    using BufferDone = std::function<void(std::uint64_t id, bool played)>;
    // Called on the output's thread each time the output comes to a stop.
    using Stopped = std::function<void()>;

    explicit PcmOutput(Format format, OutputOptions options = {});
    // Stops at once and ends the output's thread.
    ~PcmOutput();
    PcmOutput(const PcmOutput &) = delete;
    PcmOutput &operator=(const PcmOutput &) = delete;

    const Format &format() const { return format_; }
    // The backend playing now: the null sink takes over from a device that fails.
    Backend backend() const;
    // Why the output runs on the null sink although PulseAudio was asked for; empty otherwise.
    const std::string &note() const { return note_; }

    // Set these before the first buffer is queued.
    void setBufferDone(BufferDone callback);
    void setStopped(Stopped callback);

    // Queues a copy of `sampleCount` samples (whole frames). Returns the buffer's id, above 0;
    // 0 when the output is stopped or stopping, or the count is not whole frames.
    std::uint64_t enqueue(const std::int16_t *samples, std::size_t sampleCount);
    std::uint64_t enqueue(std::vector<std::int16_t> samples);

    // Stops at once: drops every queued buffer and what the device holds, and returns when the
    // device is silent (at once when called on the output's own thread).
    void stop();
    // Plays what is queued, then stops; returns at once. Buffers queued later are refused.
    void stopAfterQueue();
    // After a stop, accepts buffers again. A running output is left as it is.
    void start();

    // Between start and stop: true while running or playing out its queue.
    bool isRunning() const;
    // Whether some queued frame has not been heard yet.
    bool isPlaying() const;
    // Frames heard since the output was made ("played up to"); dropped frames do not count.
    std::uint64_t playedFrames() const;
    // Frames accepted since the output was made.
    std::uint64_t queuedFrames() const;

    // Waits until every queued frame has been heard or dropped; false when the timeout came
    // first.
    bool waitUntilIdle(std::chrono::milliseconds timeout) const;

private:
    enum class State { Running, Draining, Stopped };
    struct Buffer
    {
        std::uint64_t id = 0;
        std::vector<std::int16_t> samples;
        std::size_t writtenFrames = 0;
        std::uint64_t endFrame = 0;  // position of its last frame + 1
    };

    void run();
    bool onOwnThread() const { return std::this_thread::get_id() == thread_.get_id(); }

    const Format format_;
    Backend backend_ = Backend::Null;
    std::string note_;
    std::unique_ptr<Sink> sink_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<Buffer> queue_;  // not yet fully written
    std::deque<Buffer> inDevice_;  // written, not yet heard
    State state_ = State::Running;
    bool stopRequested_ = false;
    std::uint64_t stopsDone_ = 0;  // stops the thread has carried out
    bool quit_ = false;
    std::uint64_t nextId_ = 1;
    std::uint64_t queuedFrames_ = 0;
    std::uint64_t writtenFrames_ = 0;  // positions of frames handed to the sink
    std::uint64_t playedFrames_ = 0;
    BufferDone bufferDone_;
    Stopped stopped_;

    std::thread thread_;
};

}  // namespace audio
