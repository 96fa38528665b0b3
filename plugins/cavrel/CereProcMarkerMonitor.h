// The word-marker monitor: the kit synthesises a text well before it is heard, so the times of its
// words are kept here and each word is passed on, on the monitor's own thread, once its time has
// come. One monitor serves the process, one speaking request at a time; at most one monitor thread
// runs, and the times are kept under a lock in a queue without a fixed limit.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace cavrel {

// Told of each word whose time has come, on the monitor thread; must return quickly and never
// wait for the main thread.
class WordListener
{
public:
    virtual ~WordListener() = default;
    // request: the number the monitor was started with.
    virtual void cereProcEngineWillSpeakWord(std::uint64_t request) = 0;
};

class CereProcMarkerMonitor
{
public:
    using Clock = std::chrono::steady_clock;

    CereProcMarkerMonitor() = default;
    ~CereProcMarkerMonitor();  // stops
    CereProcMarkerMonitor(const CereProcMarkerMonitor &) = delete;
    CereProcMarkerMonitor &operator=(const CereProcMarkerMonitor &) = delete;

    // Seconds on the monotonic clock, with their fraction.
    static double GetTime();

    // Ends any earlier run, empties the queue, takes now as the origin of the word offsets and
    // starts the monitor thread, which tells listener of each word with `request`. Any thread.
    void Start(std::shared_ptr<WordListener> listener, std::uint64_t request);
    // A word due `offset` seconds after the origin. Ignored while the monitor is not running (a
    // late word of a stopped request). Offsets must come in rising order. Any thread.
    void AddEvent(double offset);
    // Drops every pending word and ends the thread; when it returns no word is being passed on.
    // Any thread but the monitor's own.
    void Stop();
    // Passes on every pending word now, in order, then stops: for a request whose sound has
    // been heard to its end. Any thread but the monitor's own.
    void Finish();

    bool running() const;
    std::size_t pending() const;

private:
    void Monitor();
    void endThread();  // call with control_ held

    std::mutex control_;  // serialises Start, Stop and Finish; held while the thread is joined
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Clock::time_point> mEventTimes;
    Clock::time_point mStartTime {};
    bool mQuit = true;
    bool draining_ = false;
    bool calling_ = false;
    std::shared_ptr<WordListener> listener_;
    std::uint64_t request_ = 0;
    std::thread thread_;
};

}  // namespace cavrel
