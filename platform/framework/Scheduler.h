// The one scheduler behind timers, deferred calls, posted calls, the clock and the waits.
// It holds a deadline queue (ties run in arming order) and a queue of calls posted from any
// thread. QtScheduler runs it on the Qt event loop in real time; ManualScheduler on a virtual
// clock that tests advance by hand, so a 60-second wait is tested in microseconds.
// Every entry point is main-thread only unless it says otherwise.
#pragma once

#include <QDateTime>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace fw {

using CallId = std::uint64_t;  // 0 is never a valid id

class Scheduler
{
public:
    Scheduler();
    virtual ~Scheduler();
    Scheduler(const Scheduler &) = delete;
    Scheduler &operator=(const Scheduler &) = delete;

    // Monotonic time in ms since the scheduler started.
    std::int64_t now() const { return nowNs() / 1'000'000; }
    // The same clock in microseconds, for spacing steps closer than a millisecond.
    std::int64_t nowUs() const { return nowNs() / 1'000; }
    // Local date and time; under the manual clock it moves with the virtual time.
    virtual QDateTime currentDateTime() const = 0;

    // Runs fn once on the main thread after delayMs (0: at the next pump, never at once).
    // A key groups calls for cancelByKey. Returns the call's id.
    CallId callLater(std::int64_t delayMs, std::function<void()> fn, std::string key = {});
    // Cancels a pending call; false when it already ran or was cancelled.
    bool cancel(CallId id);
    // Cancels every pending call with this key; returns how many.
    int cancelByKey(const std::string &key);
    bool isPending(CallId id) const;

    // Any thread, never waits: fn runs on the main thread, calls from one thread in order.
    // Threads must stop posting before the scheduler is destroyed.
    void post(std::function<void()> fn);

    // Lets queued events run once: posted calls, due calls, Qt's events. Re-entrant.
    virtual void pumpOnce() = 0;
    // Keeps the loop running for ms: everything due in that time runs. Re-entrant.
    virtual void pumpFor(std::int64_t ms) = 0;
    // Lets queued events run until none is pending, for at most ms: returns at once when the
    // loop is idle. A call due later than now is not waited for. Re-entrant.
    virtual void pumpUpTo(std::int64_t ms) = 0;
    // Waits ms without running any event.
    virtual void sleep(std::int64_t ms) = 0;

    // When the earliest pending call is due, in ms of now() (rounded up); -1 when none is.
    std::int64_t nextDueMs() const;

protected:
    virtual std::int64_t nowNs() const = 0;
    // The earliest deadline may have changed (Qt: re-arm the timer).
    virtual void deadlinesChanged() { }
    // A call was posted into an empty queue (Qt: wake the loop). Any thread.
    virtual void wake() { }

    // Runs the posted calls, then every entry due at or before limitNs in deadline order,
    // draining posted calls before each. Returns whether anything ran.
    bool runDue(std::int64_t limitNs);
    bool drainPosted();
    // Deadline of the earliest pending entry, or -1.
    std::int64_t earliestDeadlineNs() const;

private:
    struct Key
    {
        std::int64_t deadlineNs;
        std::uint64_t seq;
        bool operator<(const Key &o) const
        {
            return deadlineNs != o.deadlineNs ? deadlineNs < o.deadlineNs : seq < o.seq;
        }
    };
    struct Entry
    {
        CallId id;
        std::string key;
        std::function<void()> fn;
    };
    void runGuarded(const std::function<void()> &fn);

    std::map<Key, Entry> entries_;
    std::map<CallId, Key> byId_;
    std::uint64_t nextSeq_ = 1;

    std::mutex postedMutex_;
    std::deque<std::function<void()>> posted_;
    bool wakePending_ = false;
};

// Real time on the Qt event loop: one precise QTimer armed for the earliest deadline.
class QtScheduler : public Scheduler
{
public:
    QtScheduler();
    ~QtScheduler() override;

    QDateTime currentDateTime() const override;
    void pumpOnce() override;
    void pumpFor(std::int64_t ms) override;
    void pumpUpTo(std::int64_t ms) override;
    void sleep(std::int64_t ms) override;

protected:
    std::int64_t nowNs() const override;
    void deadlinesChanged() override;
    void wake() override;

private:
    class Driver;
    void onTimer();
    std::int64_t startNs_ = 0;
    std::unique_ptr<Driver> driver_;
};

// Virtual time for tests: nothing runs until the test pumps or advances.
class ManualScheduler : public Scheduler
{
public:
    explicit ManualScheduler(QDateTime start = QDateTime(QDate(2026, 3, 5), QTime(9, 0)));

    QDateTime currentDateTime() const override;
    void setCurrentDateTime(const QDateTime &dt);

    // Moves virtual time on by ms, running everything due on the way in deadline order.
    void advance(std::int64_t ms);
    // Runs posted and due work without moving time.
    void pumpOnce() override;
    void pumpFor(std::int64_t ms) override { advance(ms); }
    // Runs what is pending now, again and again until nothing is, without moving time; Qt's
    // own events are given at most ms of real time.
    void pumpUpTo(std::int64_t ms) override;
    // Moves time on without running anything.
    void sleep(std::int64_t ms) override;

protected:
    std::int64_t nowNs() const override { return nowNs_; }

private:
    // Whether any Qt event was handled.
    bool processQtEvents();
    std::int64_t nowNs_ = 0;
    QDateTime startDateTime_;
};

// The scheduler in use. Without one installed, a QtScheduler is made on first use.
// Any thread may call it for post(); install only on the main thread while no thread posts.
Scheduler &scheduler();
// Installs a scheduler (nullptr: back to the default); returns the previous one.
std::unique_ptr<Scheduler> setScheduler(std::unique_ptr<Scheduler> s);

// Shorthands for the scheduler in use.
inline std::int64_t nowMs()
{
    return scheduler().now();
}
inline QDateTime currentDateTime()
{
    return scheduler().currentDateTime();
}
inline CallId callLater(std::int64_t delayMs, std::function<void()> fn, std::string key = {})
{
    return scheduler().callLater(delayMs, std::move(fn), std::move(key));
}
inline bool cancelCall(CallId id)
{
    return scheduler().cancel(id);
}
inline int cancelCallLater(const std::string &key)
{
    return scheduler().cancelByKey(key);
}
inline void post(std::function<void()> fn)
{
    scheduler().post(std::move(fn));
}
// "Let queued events run" once.
inline void doEvents()
{
    scheduler().pumpOnce();
}
// A pause during which events run.
inline void doEventsFor(std::int64_t ms)
{
    scheduler().pumpFor(ms);
}
// "Let pending events run for up to ms": returns as soon as none is pending.
inline void doEventsUpTo(std::int64_t ms)
{
    scheduler().pumpUpTo(ms);
}
// A pause during which the main thread waits and runs nothing.
inline void sleepMs(std::int64_t ms)
{
    scheduler().sleep(ms);
}

}  // namespace fw
