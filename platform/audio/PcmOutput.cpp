// The output's thread writes the queue to the sink in chunks of 10 ms, so that a stop takes
// effect within one chunk, and after each chunk it takes the frames the device still holds
// from the written position to learn how far playback has got. Positions count every accepted
// frame; a stop marks the frames it drops, which are then never counted as heard.
#include "platform/audio/PcmOutput.h"

#include "platform/audio/Sink.h"

#include <algorithm>
#include <utility>

namespace audio {

namespace {
constexpr auto kPollInterval = std::chrono::milliseconds(10);
}

PcmOutput::PcmOutput(Format format, OutputOptions options)
    : format_(isValid(format) ? format : Format {})
{
    sink_ = openSink(format_, options.backend, options.streamName, note_);
    backend_ = sink_->backend();
    thread_ = std::thread([this] {
        run();
    });
}

PcmOutput::~PcmOutput()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        stopRequested_ = true;
        sink_->interrupt();
    }
    changed_.notify_all();
    thread_.join();
}

Backend PcmOutput::backend() const
{
    std::lock_guard lock(mutex_);
    return backend_;
}

void PcmOutput::setBufferDone(BufferDone callback)
{
    std::lock_guard lock(mutex_);
    bufferDone_ = std::move(callback);
}

void PcmOutput::setStopped(Stopped callback)
{
    std::lock_guard lock(mutex_);
    stopped_ = std::move(callback);
}

std::uint64_t PcmOutput::enqueue(const std::int16_t *samples, std::size_t sampleCount)
{
    if (!samples && sampleCount > 0)
        return 0;
    return enqueue(std::vector<std::int16_t>(samples, samples + sampleCount));
}

std::uint64_t PcmOutput::enqueue(std::vector<std::int16_t> samples)
{
    const auto channels = static_cast<std::size_t>(format_.channels);
    if (samples.size() % channels != 0)
        return 0;
    std::uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Running || quit_)
            return 0;
        Buffer b;
        b.id = id = nextId_++;
        queuedFrames_ += samples.size() / channels;
        b.endFrame = queuedFrames_;
        b.samples = std::move(samples);
        queue_.push_back(std::move(b));
    }
    changed_.notify_all();
    return id;
}

void PcmOutput::stop()
{
    std::unique_lock lock(mutex_);
    if (state_ == State::Stopped && queue_.empty() && inDevice_.empty())
        return;
    const std::uint64_t target = stopsDone_ + 1;
    stopRequested_ = true;
    sink_->interrupt();
    changed_.notify_all();
    if (onOwnThread())
        return;
    changed_.wait(lock, [&] {
        return stopsDone_ >= target;
    });
}

void PcmOutput::stopAfterQueue()
{
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Running)
            return;
        state_ = State::Draining;
    }
    changed_.notify_all();
}

void PcmOutput::start()
{
    std::lock_guard lock(mutex_);
    if (state_ == State::Stopped)
        state_ = State::Running;
}

bool PcmOutput::isRunning() const
{
    std::lock_guard lock(mutex_);
    return state_ != State::Stopped;
}

bool PcmOutput::isPlaying() const
{
    std::lock_guard lock(mutex_);
    return !queue_.empty() || !inDevice_.empty();
}

std::uint64_t PcmOutput::playedFrames() const
{
    std::lock_guard lock(mutex_);
    return playedFrames_;
}

std::uint64_t PcmOutput::queuedFrames() const
{
    std::lock_guard lock(mutex_);
    return queuedFrames_;
}

bool PcmOutput::waitUntilIdle(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        return queue_.empty() && inDevice_.empty();
    });
}

void PcmOutput::run()
{
    const auto channels = static_cast<std::size_t>(format_.channels);
    const std::size_t chunkFrames = std::max(1, format_.sampleRate / 100);
    std::uint64_t heardPosition = 0;  // every frame before it has been heard or dropped
    std::vector<std::pair<std::uint64_t, bool>> done;
    bool cameToStop = false;
    // Whether the device has played everything written: a sound server that plays on through
    // an empty buffer then runs ahead of the written position, and would skip the next sound as
    // already past; a flush, with nothing left unheard, brings the two together again.
    bool quiet = true;

    // Under the lock: what the device still holds tells how far playback has got.
    const auto heardUpTo = [&](std::uint64_t pending) {
        const std::uint64_t position = writtenFrames_ - std::min(pending, writtenFrames_);
        if (position > heardPosition) {
            playedFrames_ += position - heardPosition;
            heardPosition = position;
        }
        while (!inDevice_.empty() && inDevice_.front().endFrame <= heardPosition) {
            done.emplace_back(inDevice_.front().id, true);
            inDevice_.pop_front();
        }
    };

    std::unique_lock lock(mutex_);
    for (;;) {
        // Callbacks run without the lock, so that they may call the output.
        if (!done.empty() || cameToStop) {
            const auto finished = std::move(done);
            done.clear();
            const bool stopped = std::exchange(cameToStop, false);
            const BufferDone onBuffer = bufferDone_;
            const Stopped onStop = stopped_;
            changed_.notify_all();
            lock.unlock();
            for (const auto &[id, played] : finished)
                if (onBuffer)
                    onBuffer(id, played);
            if (stopped && onStop)
                onStop();
            lock.lock();
            continue;
        }

        if (stopRequested_) {
            lock.unlock();
            sink_->flush();
            lock.lock();
            for (const auto *list : { &inDevice_, &queue_ })
                for (const Buffer &b : *list)
                    done.emplace_back(b.id, false);
            inDevice_.clear();
            queue_.clear();
            heardPosition = writtenFrames_ = queuedFrames_;
            cameToStop = state_ != State::Stopped;
            state_ = State::Stopped;
            stopRequested_ = false;
            ++stopsDone_;
            sink_->resume();
            quiet = true;
            changed_.notify_all();
            if (quit_)
                break;
            continue;
        }
        if (quit_)
            break;

        if (!queue_.empty() && quiet) {
            quiet = false;
            lock.unlock();
            sink_->flush();
            lock.lock();
            continue;
        }
        if (!queue_.empty()) {
            // The front buffer stays in place while it is written: only this thread removes
            // buffers, and queueing more does not move it.
            Buffer &b = queue_.front();
            const std::size_t frames
                = std::min(chunkFrames, b.samples.size() / channels - b.writtenFrames);
            const std::int16_t *from = b.samples.data() + b.writtenFrames * channels;
            bool ok = true;
            std::uint64_t pending = 0;
            lock.unlock();
            if (frames > 0) {
                ok = sink_->write(from, frames);
                pending = sink_->pendingFrames();
            }
            lock.lock();
            if (!ok && stopRequested_)
                continue;  // interrupted by a stop, which drops this buffer anyway
            if (!ok) {
                // A failed device must not stop the speech: its time still passes, silently.
                sink_ = makeNullSink(format_, backend_ == Backend::NullFast);
                backend_ = sink_->backend();
            }
            b.writtenFrames += frames;
            writtenFrames_ += frames;
            if (b.writtenFrames * channels == b.samples.size()) {
                inDevice_.push_back(std::move(b));
                queue_.pop_front();
            }
            heardUpTo(pending);
            continue;
        }

        if (!inDevice_.empty()) {
            // Nothing left to write, but the device is still sounding: ask it again soon.
            lock.unlock();
            const std::uint64_t pending = sink_->pendingFrames();
            lock.lock();
            heardUpTo(pending);
            if (!inDevice_.empty() && done.empty())
                changed_.wait_for(lock, kPollInterval, [&] {
                    return quit_ || stopRequested_ || !queue_.empty();
                });
            continue;
        }

        quiet = true;
        if (state_ == State::Draining) {
            state_ = State::Stopped;
            cameToStop = true;
            continue;
        }
        changed_.notify_all();
        changed_.wait(lock, [&] {
            return quit_ || stopRequested_ || !queue_.empty() || state_ == State::Draining;
        });
    }
}

}  // namespace audio
