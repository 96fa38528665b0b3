// The null sink and the choice of a sink. The null sink measures time on the steady clock and
// carries its deadline from write to write, so that a stream of short writes keeps real-time
// pace without drifting. With LECTAVO_AUDIO_RECORD naming a file, it appends to it the samples
// it has "played" (raw, native 16-bit), so that a test can tell what was heard.
#include "platform/audio/Sink.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>

namespace audio {

std::optional<Backend> requestedBackend(std::string_view value)
{
    if (value == "null")
        return Backend::Null;
    if (value == "null-fast")
        return Backend::NullFast;
    if (value == "pulse")
        return Backend::Pulse;
    return std::nullopt;
}

std::string_view backendName(Backend backend)
{
    switch (backend) {
    case Backend::Null:
        return "null";
    case Backend::NullFast:
        return "null-fast";
    case Backend::Pulse:
        return "pulse";
    }
    return "unknown";
}

namespace {

class NullSink : public Sink
{
public:
    NullSink(const Format &format, bool fast)
        : rate_(format.sampleRate)
        , channels_(format.channels)
        , fast_(fast)
    {
        if (const char *file = std::getenv("LECTAVO_AUDIO_RECORD"); file && *file)
            record_ = std::fopen(file, "ab");
    }
    ~NullSink() override
    {
        if (record_)
            std::fclose(record_);
    }
    NullSink(const NullSink &) = delete;
    NullSink &operator=(const NullSink &) = delete;

    Backend backend() const override { return fast_ ? Backend::NullFast : Backend::Null; }

    bool write(const std::int16_t *samples, std::size_t frames) override
    {
        std::unique_lock lock(mutex_);
        if (interrupted_)
            return false;
        if (fast_) {
            heard(samples, frames);
            return true;
        }
        const auto now = Clock::now();
        // After a pause the device starts afresh; it never owes time from before.
        if (deadline_ < now)
            deadline_ = now;
        deadline_ += std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(frames) / rate_));
        woken_.wait_until(lock, deadline_, [&] {
            return interrupted_;
        });
        if (interrupted_) {
            deadline_ = Clock::now();
            return false;
        }
        heard(samples, frames);
        return true;
    }

    std::uint64_t pendingFrames() override { return 0; }
    void flush() override { }

    void interrupt() override
    {
        {
            std::lock_guard lock(mutex_);
            interrupted_ = true;
        }
        woken_.notify_all();
    }

    void resume() override
    {
        std::lock_guard lock(mutex_);
        interrupted_ = false;
    }

private:
    using Clock = std::chrono::steady_clock;
    void heard(const std::int16_t *samples, std::size_t frames)
    {
        if (!record_)
            return;
        std::fwrite(samples, sizeof(std::int16_t), frames * std::size_t(channels_), record_);
        std::fflush(record_);
    }
    const int rate_;
    const int channels_;
    const bool fast_;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool interrupted_ = false;
    Clock::time_point deadline_ {};
    std::FILE *record_ = nullptr;
};

}  // namespace

std::unique_ptr<Sink> makeNullSink(const Format &format, bool fast)
{
    return std::make_unique<NullSink>(format, fast);
}

bool openPulseLibraryAhead()
{
    const char *env = std::getenv("LECTAVO_AUDIO");
    const std::optional<Backend> asked = requestedBackend(env ? env : "");
    if (asked == Backend::Null || asked == Backend::NullFast)
        return false;
    // Kept until the process ends, whose exit then waits for the opening to finish.
    static std::future<void> opening;
    static std::once_flag started;
    bool began = false;
    std::call_once(started, [&] {
        try {
            opening = std::async(std::launch::async, [] {
                std::string why;
                openPulseLibrary(why);
            });
            began = true;
        } catch (const std::exception &) {
            // No thread to be had: the first output opens it.
        }
    });
    return began;
}

std::unique_ptr<Sink> openSink(const Format &format, std::optional<Backend> backend,
    const std::string &streamName, std::string &note)
{
    note.clear();
    if (!backend) {
        const char *env = std::getenv("LECTAVO_AUDIO");
        backend = requestedBackend(env ? env : "");
    }
    if (backend == Backend::Null || backend == Backend::NullFast)
        return makeNullSink(format, backend == Backend::NullFast);
    std::string why;
    if (auto pulse = makePulseSink(format, streamName, why))
        return pulse;
    note = "no PulseAudio server answered (" + why + "); the null sink plays instead";
    return makeNullSink(format, false);
}

}  // namespace audio
