// The office's own thread: a queue of calls, each with its bound, and the state a caller or a
// stuck check reads under one lock. The thread's state is shared with the thread itself, so a
// thread left behind (stuck in a call at its owner's end) still has it.
#include "platform/apps/office/OfficeThread.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace office {

namespace {
using Clock = std::chrono::steady_clock;

// One call: whether it has ended, and whether its caller still waits for it.
struct Ticket
{
    bool done = false;
    bool waiting = false;
    bool givenUp = false;  // its caller's bound passed
};

struct Job
{
    std::function<void()> run;
    std::chrono::milliseconds bound;
    std::shared_ptr<Ticket> ticket;
};

// The office threads of the process that have not ended yet. Never destroyed: a thread left
// behind may end after the exit handlers ran.
struct Running
{
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};

Running &liveThreads()
{
    static auto *threads = new Running;
    return *threads;
}
}  // namespace

struct OfficeThread::State
{
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::deque<Job> queue;
    bool running = false;
    Clock::time_point runningUntil;  // the bound of the call running
    std::shared_ptr<Ticket> current;
    bool ending = false;
    std::shared_ptr<void> payload;

    bool stuckLocked() const
    {
        return running && (Clock::now() > runningUntil || (current && current->givenUp));
    }

    static void loop(const std::shared_ptr<State> &self)
    {
        std::unique_lock lock(self->mutex);
        for (;;) {
            self->changed.wait(lock, [&] {
                return self->ending || !self->queue.empty();
            });
            if (self->ending)
                break;
            Job job = std::move(self->queue.front());
            self->queue.pop_front();
            if (job.ticket->givenUp) {
                // Its caller has failed it already: not run late.
                job.ticket->done = true;
                lock.unlock();
                job.run = nullptr;
                lock.lock();
                self->changed.notify_all();
                continue;
            }
            self->running = true;
            self->runningUntil = Clock::now() + job.bound;
            self->current = job.ticket;
            // A caller queued behind it now waits for its bound too.
            self->changed.notify_all();
            lock.unlock();
            try {
                job.run();
            } catch (...) {
                // The job reports its own failures; nothing may end the thread.
            }
            // Its captures go here, on this thread, not under the lock.
            job.run = nullptr;
            lock.lock();
            self->running = false;
            self->current.reset();
            job.ticket->done = true;
            self->changed.notify_all();
        }
        self->queue.clear();
        auto payload = std::move(self->payload);
        lock.unlock();
        payload.reset();
        Running &threads = liveThreads();
        std::lock_guard count(threads.mutex);
        --threads.count;
        threads.ended.notify_all();
    }
};

OfficeThread::OfficeThread()
    : state_(std::make_shared<State>())
{
    {
        Running &threads = liveThreads();
        std::lock_guard count(threads.mutex);
        ++threads.count;
    }
    std::thread([state = state_] {
        State::loop(state);
    }).detach();
}

OfficeThread::~OfficeThread()
{
    // The thread is detached and ends by itself once the call it runs returns: never waited
    // for here, so a stuck call holds no one.
    std::lock_guard lock(state_->mutex);
    state_->ending = true;
    state_->changed.notify_all();
}

OfficeThread::Outcome OfficeThread::call(
    std::function<void()> job, std::chrono::milliseconds bound, const std::function<bool()> &giveUp)
{
    const auto until = Clock::now() + bound;
    auto ticket = std::make_shared<Ticket>();
    ticket->waiting = true;
    std::unique_lock lock(state_->mutex);
    if (state_->ending || state_->stuckLocked())
        return Outcome::Refused;
    state_->queue.push_back({ std::move(job), bound, ticket });
    state_->changed.notify_all();
    bool done = false;
    for (;;) {
        auto slice = giveUp ? std::min(until, Clock::now() + std::chrono::milliseconds(20)) : until;
        // Queued behind a call that may run past its bound: woken as it does, or as another
        // call starts ahead of this one.
        const std::shared_ptr<Ticket> ahead = state_->current != ticket ? state_->current : nullptr;
        if (ahead)
            slice = std::min(slice, state_->runningUntil + std::chrono::milliseconds(1));
        state_->changed.wait_until(lock, slice, [&] {
            return ticket->done || (state_->current != ahead && state_->current != ticket);
        });
        done = ticket->done;
        if (done || Clock::now() >= until)
            break;
        // The call ahead is past its bound: the office is busy, and this call would wait for
        // it in the queue. It fails now, as a call refused at the start would.
        if (state_->current != ticket && state_->stuckLocked())
            break;
        if (!giveUp)
            continue;
        lock.unlock();
        const bool stop = giveUp();
        lock.lock();
        if (stop) {
            done = ticket->done;
            break;
        }
    }
    ticket->waiting = false;
    ticket->givenUp = !done;
    return done ? Outcome::Done : Outcome::TimedOut;
}

bool OfficeThread::post(std::function<void()> job, std::chrono::milliseconds bound)
{
    std::lock_guard lock(state_->mutex);
    if (state_->ending || state_->stuckLocked())
        return false;
    state_->queue.push_back({ std::move(job), bound, std::make_shared<Ticket>() });
    state_->changed.notify_all();
    return true;
}

bool OfficeThread::stuck() const
{
    std::lock_guard lock(state_->mutex);
    return state_->stuckLocked();
}

bool OfficeThread::idle() const
{
    std::lock_guard lock(state_->mutex);
    return !state_->running && state_->queue.empty();
}

bool OfficeThread::waitIdle(std::chrono::milliseconds bound) const
{
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, bound, [&] {
        return !state_->running && state_->queue.empty();
    });
}

bool OfficeThread::waitAllEnded(std::chrono::milliseconds bound)
{
    Running &threads = liveThreads();
    std::unique_lock lock(threads.mutex);
    return threads.ended.wait_for(lock, bound, [&] {
        return threads.count == 0;
    });
}

OfficeThread::Gate OfficeThread::callerGate() const
{
    return [state = std::weak_ptr<State>(state_)](const std::function<void()> &fn) {
        const auto self = state.lock();
        if (!self)
            return false;
        std::lock_guard lock(self->mutex);
        if (!self->current || !self->current->waiting)
            return false;
        fn();
        return true;
    };
}

void OfficeThread::keep(std::shared_ptr<void> payload)
{
    std::lock_guard lock(state_->mutex);
    state_->payload = std::move(payload);
}

}  // namespace office
