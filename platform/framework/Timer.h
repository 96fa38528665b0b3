// A timer control: Period in ms, RunMode Off, Single or Multiple, and an Action that runs on
// the main thread through the scheduler. Main thread only.
// - Setting RunMode to Single or Multiple from Off starts the countdown; Off stops it.
// - Single sets RunMode back to Off before its Action runs, so re-arming it inside the Action
//   fires one full period later.
// - Multiple is never re-entered: the next period is counted only once the Action returns,
//   and a tick missed while the Action ran is dropped, not run in a burst.
#pragma once

#include "platform/framework/Scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace fw {

class Timer
{
public:
    enum class RunModes { Off = 0, Single = 1, Multiple = 2 };

    explicit Timer(std::int64_t periodMs = 1000);
    ~Timer();
    Timer(const Timer &) = delete;
    Timer &operator=(const Timer &) = delete;

    std::int64_t Period() const { return period_; }
    // Changing the period of a running timer starts its countdown again.
    void setPeriod(std::int64_t ms);

    RunModes RunMode() const { return mode_; }
    void setRunMode(RunModes mode);

    // Starts the countdown of a running timer again from now.
    void Reset();

    // The Action event. May stop, re-arm or destroy its own timer.
    std::function<void()> Action;

private:
    void arm(std::int64_t delayMs);
    void disarm();
    void fire();

    std::int64_t period_ = 1000;
    RunModes mode_ = RunModes::Off;
    CallId pending_ = 0;
    std::int64_t dueMs_ = 0;  // when the pending tick was due, in scheduler time
    bool inAction_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // lets fire() see its own deletion
};

}  // namespace fw
