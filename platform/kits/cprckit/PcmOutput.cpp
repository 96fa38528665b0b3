// The paced PCM output: a clock, not a device. The played position advances with the monotonic
// clock while sound is queued and not paused, and never passes what was queued; so it needs no
// thread of its own.
#include "platform/kits/cprckit/PcmOutput.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace cprckit {

namespace {

using Clock = std::chrono::steady_clock;

class PacedOutput final : public PcmOutput
{
public:
    PacedOutput(int rate, bool fast)
        : rate_(rate)
        , fast_(fast)
    { }

    void queue(const std::int16_t *, std::size_t count) override
    {
        std::lock_guard lock(mutex_);
        if (count == 0)
            return;
        const Clock::time_point now = Clock::now();
        // An output that ran dry starts its clock again with the new sound.
        if (playedAt(now) >= queued_) {
            playedBase_ = queued_;
            runStart_ = now;
        }
        queued_ += static_cast<std::int64_t>(count);
    }

    std::int64_t played() const override
    {
        std::lock_guard lock(mutex_);
        return playedAt(Clock::now());
    }

    bool busy() const override
    {
        std::lock_guard lock(mutex_);
        return playedAt(Clock::now()) < queued_;
    }

    void setPaused(bool paused) override
    {
        std::lock_guard lock(mutex_);
        if (paused == paused_)
            return;
        const Clock::time_point now = Clock::now();
        playedBase_ = playedAt(now);
        runStart_ = now;
        paused_ = paused;
    }

    void stop() override
    {
        std::lock_guard lock(mutex_);
        queued_ = 0;
        playedBase_ = 0;
        runStart_ = Clock::now();
        paused_ = false;
    }

private:
    // Call with mutex_ held.
    std::int64_t playedAt(Clock::time_point now) const
    {
        if (fast_ && !paused_)
            return queued_;
        if (paused_)
            return playedBase_;
        const auto elapsed
            = std::chrono::duration_cast<std::chrono::nanoseconds>(now - runStart_).count();
        const std::int64_t sinceStart = elapsed * rate_ / 1'000'000'000;
        return std::min(queued_, playedBase_ + sinceStart);
    }

    const std::int64_t rate_;
    const bool fast_;
    mutable std::mutex mutex_;
    std::int64_t queued_ = 0;  // samples queued since opened or stopped
    std::int64_t playedBase_ = 0;  // samples played when runStart_ was taken
    Clock::time_point runStart_ = Clock::now();
    bool paused_ = false;
};

}  // namespace

std::unique_ptr<PcmOutput> openPcmOutput(int sampleRate)
{
    if (sampleRate < 8000 || sampleRate > 192000)
        return nullptr;
    const char *fast = std::getenv("LECTAVO_AUDIO_FAST");
    return std::make_unique<PacedOutput>(sampleRate, fast && std::strcmp(fast, "1") == 0);
}

}  // namespace cprckit
