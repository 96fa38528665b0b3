/*
 * Runs an Action once or repeatedly through the scheduler, with at most one call pending. Every
 * countdown starts in arm(), which cancels the previous call first; when the call comes due,
 * fire() runs the Action and then arms the next tick of a Multiple timer. A pending_ of 0 means
 * nothing is scheduled, which is how fire() sees whether the Action has already re-armed the
 * timer.
 */
#include "platform/framework/Timer.h"

#include "platform/framework/Guard.h"

namespace fw {

Timer::Timer(std::int64_t periodMs)
    : period_(periodMs)
{ }

Timer::~Timer()
{
    // The scheduled call captures this, so it must be cancelled before the object goes.
    disarm();
}

void Timer::setPeriod(std::int64_t ms)
{
    if (ms == period_)
        return;
    period_ = ms;
    // Inside the Action nothing is pending yet; fire() then uses the new period for the next tick.
    if (pending_ != 0)
        arm(period_);
}

void Timer::setRunMode(RunModes mode)
{
    const RunModes old = mode_;
    mode_ = mode;
    if (mode == RunModes::Off) {
        disarm();
    } else if (old == RunModes::Off && !inAction_) {
        arm(period_);
    } else if (inAction_ && pending_ == 0) {
        // Re-armed from inside its own Action: counts from now.
        arm(period_);
    }
}

void Timer::Reset()
{
    if (mode_ != RunModes::Off && !inAction_)
        arm(period_);
}

void Timer::arm(std::int64_t delayMs)
{
    disarm();
    dueMs_ = scheduler().now() + delayMs;
    pending_ = scheduler().callLater(delayMs, [this] {
        fire();
    });
}

void Timer::disarm()
{
    if (pending_ != 0) {
        scheduler().cancel(pending_);
        pending_ = 0;
    }
}

void Timer::fire()
{
    pending_ = 0;
    if (mode_ == RunModes::Off)
        return;
    const std::int64_t due = dueMs_;
    if (mode_ == RunModes::Single)
        mode_ = RunModes::Off;

    // Expires when the Action destroys the timer; no member may be touched after that.
    const std::weak_ptr<int> alive = alive_;
    const std::function<void()> action = Action;  // the Action may replace itself
    inAction_ = true;
    if (action)
        guard("Timer.Action", action);  // a stray exception must not leave the timer stuck
    if (alive.expired())
        return;
    inAction_ = false;

    if (mode_ == RunModes::Multiple && pending_ == 0) {
        const std::int64_t now = scheduler().now();
        // Counting from the due time avoids drift. With period 100 and due 1000, an Action ending
        // at 1030 gives 1100, a delay of 70; one ending at 1250 gives 1350.
        std::int64_t next = due + period_;
        if (next <= now)
            next = now + period_;
        arm(next - now);
        // arm() reads the clock again and may set a slightly later time; the exact one is put
        // back.
        dueMs_ = next;
    }
}

}  // namespace fw
