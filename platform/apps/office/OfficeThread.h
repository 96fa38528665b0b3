// The thread the office is called on: one per connection, running its calls one after the
// other, so that a busy or stopped office holds this thread and never the main thread. A caller
// that needs the answer waits for it with a bound; past the bound the call counts as failed,
// and while any call has run past its own bound the thread is taken as stuck: calls are
// refused at once instead of queuing behind it. A stuck thread is never waited for at its end:
// it is left to finish on its own (the office's bridge is ended so that it does) and takes what
// it holds with it. No UNO here: the office side hands it plain functions.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace office {

class OfficeThread
{
public:
    enum class Outcome {
        Done,  // the call ran to its end within the bound
        TimedOut,  // the bound passed first; the call may still be running
        Refused,  // the thread is stuck or ending: the call was not queued
    };

    OfficeThread();
    // Ends the thread once its current call is over, without waiting for it; calls queued and
    // not begun are dropped.
    ~OfficeThread();
    OfficeThread(const OfficeThread &) = delete;
    OfficeThread &operator=(const OfficeThread &) = delete;

    // Runs job on the thread after the calls queued before it and waits for it at most bound
    // (counted from now), and no longer once giveUp (asked every few milliseconds) says so,
    // which counts as the bound passing, and no longer once the call it is queued behind runs
    // past that call's own bound. A job that raises counts as done; it catches what it must
    // report.
    Outcome call(std::function<void()> job, std::chrono::milliseconds bound,
        const std::function<bool()> &giveUp = {});
    // Queues job without waiting; bound is how long it may run before the thread counts as
    // stuck. False when refused.
    bool post(std::function<void()> job, std::chrono::milliseconds bound);
    // Whether a call has run past its bound.
    bool stuck() const;
    // Whether nothing is queued or running.
    bool idle() const;
    // Waits at most bound for the thread to be idle; true when it is.
    bool waitIdle(std::chrono::milliseconds bound) const;
    // A gate for the jobs: called on the thread inside a job, it runs fn while the caller of
    // call() still waits for that job, so that what only the caller's thread may touch (its X
    // display, say) is used while that thread is held; false (fn not run) for a posted job or
    // once the caller has given up.
    using Gate = std::function<bool(const std::function<void()> &fn)>;
    Gate callerGate() const;
    // Kept until the thread ends and let go on it: what the jobs use (the office's objects,
    // whose release is itself an office call).
    void keep(std::shared_ptr<void> payload);

    // Waits at most bound for every office thread of the process to end (its call over and
    // what it kept let go); true when none runs any more. The process must not end while one
    // still runs: a call that returns during the libraries' exit handlers uses what they took
    // down.
    static bool waitAllEnded(std::chrono::milliseconds bound);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace office
