// The stand-in engines' output over the audio layer's PCM output. The audio layer has no pause, so
// this keeps a copy of every queued sample not yet heard: a pause stops the audio output (which
// drops what it held, never counting it as heard) and a resume queues the unheard rest again.
// Positions are the audio output's heard frames, counted from the last stop of this output.
#include "platform/kits/cprckit/PcmOutput.h"

#include "platform/audio/PcmOutput.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

namespace cprckit {

namespace {

class AudioOutput final : public PcmOutput
{
public:
    explicit AudioOutput(int rate)
        : out_(audio::Format { rate, 1 })
        , base_(out_.playedFrames())
    { }

    void queue(const std::int16_t *samples, std::size_t count) override
    {
        if (!samples || count == 0)
            return;
        std::lock_guard lock(mutex_);
        forgetHeard();
        unheard_.push_back({ queued_, std::vector<std::int16_t>(samples, samples + count) });
        queued_ += static_cast<std::int64_t>(count);
        if (!paused_)
            out_.enqueue(samples, count);
    }

    std::int64_t played() const override
    {
        std::lock_guard lock(mutex_);
        return heard();
    }

    bool busy() const override
    {
        std::lock_guard lock(mutex_);
        return heard() < queued_;
    }

    void setPaused(bool paused) override
    {
        std::lock_guard lock(mutex_);
        if (paused == paused_)
            return;
        paused_ = paused;
        if (paused) {
            // Once stopped, the heard position is final: what the device dropped is unheard.
            out_.stop();
            return;
        }
        out_.start();
        forgetHeard();
        const std::int64_t from = heard();
        for (const Chunk &c : unheard_) {
            const auto skip = static_cast<std::size_t>(std::max<std::int64_t>(from - c.start, 0));
            if (skip < c.samples.size())
                out_.enqueue(c.samples.data() + skip, c.samples.size() - skip);
        }
    }

    void stop() override
    {
        std::lock_guard lock(mutex_);
        out_.stop();
        out_.start();
        base_ = out_.playedFrames();
        queued_ = 0;
        unheard_.clear();
        paused_ = false;
    }

private:
    struct Chunk
    {
        std::int64_t start;  // position of its first sample
        std::vector<std::int16_t> samples;
    };

    // Call with mutex_ held.
    std::int64_t heard() const { return static_cast<std::int64_t>(out_.playedFrames() - base_); }

    // Call with mutex_ held: drops the copies of chunks heard to their end.
    void forgetHeard()
    {
        const std::int64_t h = heard();
        while (!unheard_.empty()
            && unheard_.front().start + static_cast<std::int64_t>(unheard_.front().samples.size())
                <= h)
            unheard_.pop_front();
    }

    audio::PcmOutput out_;
    mutable std::mutex mutex_;
    std::uint64_t base_;  // the audio output's heard frames at the last stop
    std::int64_t queued_ = 0;  // samples queued since opened or stopped
    std::deque<Chunk> unheard_;
    bool paused_ = false;
};

}  // namespace

std::unique_ptr<PcmOutput> openPcmOutput(int sampleRate)
{
    if (sampleRate < 8000 || sampleRate > 192000)
        return nullptr;
    return std::make_unique<AudioOutput>(sampleRate);
}

}  // namespace cprckit
