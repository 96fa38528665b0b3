// Times the word events of an utterance: synthesis adds the moment each word starts, measured
// in nanoseconds of its audio, and a monitor thread raises one word event for each moment that
// the audio clock has passed, oldest first. The audio clock is how much of the utterance has
// been heard, so events follow the sound, whatever the output's latency or a stall. One
// monitor thread at a time; every member may be called from any thread but the monitor's own.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace nuvoxa {

// Nanoseconds of the current utterance's audio that have been heard. Any thread.
class AudioClock
{
public:
    virtual std::uint64_t heardNanoseconds() const = 0;

protected:
    ~AudioClock() = default;
};

// Who hears the word events; called on the monitor thread.
class WordListener
{
public:
    virtual void willSpeakWord() = 0;

protected:
    ~WordListener() = default;
};

class MarkerMonitorCerence
{
public:
    MarkerMonitorCerence() = default;
    // Ends the monitor thread, dropping what is pending.
    ~MarkerMonitorCerence();
    MarkerMonitorCerence(const MarkerMonitorCerence &) = delete;
    MarkerMonitorCerence &operator=(const MarkerMonitorCerence &) = delete;

    // Set at the start of each utterance; none: the events go nowhere.
    void setDelegate(WordListener *delegate);

    // At the start of an utterance's audio: drops what is pending and starts a monitor thread
    // (after the previous one has ended). Without a clock the monotonic clock since this call
    // stands in for the audio.
    void Start(const AudioClock *clock = nullptr);
    // The utterance was stopped: pending word times are dropped and the thread ends; no event
    // comes after this returns.
    void Stop();
    // The utterance has been heard to its end: an event for every pending time, then the thread
    // ends. Every event has been raised when this returns.
    void Finish();
    // One word, starting offsetNanoseconds into the utterance's audio. Times come in order.
    void AddEvent(std::uint64_t offsetNanoseconds);
    // Makes now the start of the audio when no audio clock is given.
    void SetStartTime();

    // The monotonic clock in nanoseconds.
    static std::uint64_t GetTime();
    std::size_t pendingCount() const;
    bool isRunning() const;

private:
    enum class Ending { None, Drop, Drain };
    void Monitor();
    void end(Ending how);
    std::uint64_t nowLocked() const;

    mutable std::mutex control_;  // Start, Stop and Finish one at a time; taken before mutex_
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::uint64_t> mEventTimes_;  // pending word times, oldest first
    Ending mQuit_ = Ending::None;
    std::uint64_t mStartTime_ = 0;
    const AudioClock *clock_ = nullptr;
    WordListener *delegate_ = nullptr;
    std::thread thread_;
};

}  // namespace nuvoxa
