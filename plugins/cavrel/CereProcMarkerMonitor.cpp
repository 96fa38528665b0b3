// The monitor thread sleeps until the oldest pending word is due (or until it is told to stop),
// passes it on without holding the lock, and leaves at least 100 µs between two words that are due
// together. Times are absolute points on the monotonic clock, computed once when added.
#include "plugins/cavrel/CereProcMarkerMonitor.h"

namespace cavrel {

namespace {
constexpr auto kBetweenWords = std::chrono::microseconds(100);
}

CereProcMarkerMonitor::~CereProcMarkerMonitor()
{
    Stop();
}

double CereProcMarkerMonitor::GetTime()
{
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

void CereProcMarkerMonitor::Start(std::shared_ptr<WordListener> listener, std::uint64_t request)
{
    const std::lock_guard control(control_);
    endThread();
    std::lock_guard lock(mutex_);
    mEventTimes.clear();
    mStartTime = Clock::now();
    mQuit = false;
    draining_ = false;
    listener_ = std::move(listener);
    request_ = request;
    thread_ = std::thread([this] {
        Monitor();
    });
}

void CereProcMarkerMonitor::AddEvent(double offset)
{
    {
        std::lock_guard lock(mutex_);
        if (mQuit)
            return;
        mEventTimes.push_back(mStartTime
            + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(offset)));
    }
    changed_.notify_all();
}

void CereProcMarkerMonitor::Stop()
{
    const std::lock_guard control(control_);
    endThread();
}

void CereProcMarkerMonitor::Finish()
{
    const std::lock_guard control(control_);
    {
        std::unique_lock lock(mutex_);
        if (!mQuit) {
            draining_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] {
                return mQuit || (mEventTimes.empty() && !calling_);
            });
        }
    }
    endThread();
}

bool CereProcMarkerMonitor::running() const
{
    std::lock_guard lock(mutex_);
    return !mQuit;
}

std::size_t CereProcMarkerMonitor::pending() const
{
    std::lock_guard lock(mutex_);
    return mEventTimes.size();
}

void CereProcMarkerMonitor::endThread()
{
    {
        std::lock_guard lock(mutex_);
        mQuit = true;
        mEventTimes.clear();
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
    std::lock_guard lock(mutex_);
    listener_.reset();
}

void CereProcMarkerMonitor::Monitor()
{
    std::unique_lock lock(mutex_);
    while (!mQuit) {
        if (mEventTimes.empty()) {
            changed_.notify_all();  // a Finish waits for the queue to empty
            changed_.wait(lock, [&] {
                return mQuit || !mEventTimes.empty();
            });
            continue;
        }
        const Clock::time_point due = mEventTimes.front();
        // A word is due once the clock has passed its time.
        if (!draining_ && Clock::now() <= due) {
            changed_.wait_until(lock, due + std::chrono::nanoseconds(1), [&] {
                return mQuit || draining_;
            });
            continue;
        }
        mEventTimes.pop_front();
        const std::shared_ptr<WordListener> listener = listener_;
        const std::uint64_t request = request_;
        calling_ = true;
        lock.unlock();
        try {
            if (listener)
                listener->cereProcEngineWillSpeakWord(request);
        } catch (...) {
            // The listener only posts; a failure to post loses this one word.
        }
        std::this_thread::sleep_for(kBetweenWords);
        lock.lock();
        calling_ = false;
        changed_.notify_all();
    }
}

}  // namespace cavrel
