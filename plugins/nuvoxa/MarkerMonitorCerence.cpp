// The monitor thread looks at the audio clock every millisecond (the output reports how far it
// has played every 10 ms) and raises the due events without holding its lock, so a listener
// may take as long as it likes without blocking synthesis.
#include "plugins/nuvoxa/MarkerMonitorCerence.h"

#include <algorithm>
#include <chrono>

namespace nuvoxa {

namespace {
constexpr auto kPollInterval = std::chrono::milliseconds(1);
}

MarkerMonitorCerence::~MarkerMonitorCerence()
{
    Stop();
}

void MarkerMonitorCerence::setDelegate(WordListener *delegate)
{
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
}

void MarkerMonitorCerence::Start(const AudioClock *clock)
{
    std::lock_guard control(control_);
    end(Ending::Drop);
    {
        std::lock_guard lock(mutex_);
        mEventTimes_.clear();
        mQuit_ = Ending::None;
        clock_ = clock;
        mStartTime_ = GetTime();
    }
    thread_ = std::thread([this] {
        Monitor();
    });
}

void MarkerMonitorCerence::Stop()
{
    std::lock_guard control(control_);
    end(Ending::Drop);
}

void MarkerMonitorCerence::Finish()
{
    std::lock_guard control(control_);
    end(Ending::Drain);
}

void MarkerMonitorCerence::end(Ending how)
{
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) {
            mEventTimes_.clear();
            return;
        }
        mQuit_ = how;
        if (how == Ending::Drop)
            mEventTimes_.clear();
    }
    changed_.notify_all();
    thread_.join();
}

void MarkerMonitorCerence::AddEvent(std::uint64_t offsetNanoseconds)
{
    {
        std::lock_guard lock(mutex_);
        mEventTimes_.push_back(offsetNanoseconds);
    }
    changed_.notify_all();
}

void MarkerMonitorCerence::SetStartTime()
{
    std::lock_guard lock(mutex_);
    mStartTime_ = GetTime();
}

std::uint64_t MarkerMonitorCerence::GetTime()
{
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

std::size_t MarkerMonitorCerence::pendingCount() const
{
    std::lock_guard lock(mutex_);
    return mEventTimes_.size();
}

bool MarkerMonitorCerence::isRunning() const
{
    std::lock_guard control(control_);
    std::lock_guard lock(mutex_);
    return thread_.joinable() && mQuit_ == Ending::None;
}

std::uint64_t MarkerMonitorCerence::nowLocked() const
{
    return clock_ ? clock_->heardNanoseconds() : GetTime() - mStartTime_;
}

void MarkerMonitorCerence::Monitor()
{
    std::unique_lock lock(mutex_);
    while (mQuit_ == Ending::None) {
        const std::uint64_t now = nowLocked();
        // Strictly earlier: a word is due once some of its sound has been heard. Every time is
        // looked at, so one added late, and already past, is not held up by those before it.
        const auto notDue = std::stable_partition(
            mEventTimes_.begin(), mEventTimes_.end(), [now](std::uint64_t at) {
                return at < now;
            });
        const auto due = static_cast<std::size_t>(notDue - mEventTimes_.begin());
        if (due > 0) {
            mEventTimes_.erase(mEventTimes_.begin(), notDue);
            WordListener *listener = delegate_;
            lock.unlock();
            for (std::size_t i = 0; i < due; ++i)
                if (listener)
                    listener->willSpeakWord();
            lock.lock();
            continue;
        }
        changed_.wait_for(lock, kPollInterval, [&] {
            return mQuit_ != Ending::None;
        });
    }
    if (mQuit_ == Ending::Drain) {
        const std::size_t left = mEventTimes_.size();
        mEventTimes_.clear();
        WordListener *listener = delegate_;
        lock.unlock();
        for (std::size_t i = 0; i < left; ++i)
            if (listener)
                listener->willSpeakWord();
    }
}

}  // namespace nuvoxa
