// The yield point of a loop over words or rows: queued events of the event loop run there,
// once intervalMs have passed since they last ran (0: at every iteration). One pump costs as
// much as segmenting several words, so a long loop pumps a few times per frame rather than
// per word. Reading the clock costs about as much as segmenting a short word too, so while
// iterations are quick (the clock has not moved between two readings) it is read only every
// few iterations, at most every kMostSkipped + 1. Code that calls a yield point re-reads
// whatever an event may change.
#pragma once

#include "platform/framework/Scheduler.h"

#include <algorithm>
#include <cstdint>

class YieldPoint
{
public:
    explicit YieldPoint(std::int64_t intervalMs)
        : intervalMs_(intervalMs)
        , last_(fw::nowMs())
    { }

    // The end of one iteration. Returns whether queued events ran.
    bool operator()()
    {
        if (intervalMs_ > 0) {
            if (toSkip_ > 0) {
                --toSkip_;
                return false;
            }
            const std::int64_t now = fw::nowMs();
            // Quick iterations read the clock less and less often; a slow one, every time.
            skip_ = now == lastRead_ ? std::min<std::int64_t>(2 * skip_ + 1, kMostSkipped) : 0;
            toSkip_ = skip_;
            lastRead_ = now;
            if (now - last_ < intervalMs_)
                return false;
        }
        fw::doEvents();
        last_ = fw::nowMs();
        lastRead_ = last_;
        ++pumps_;
        return true;
    }
    // How many times queued events have run here: what was read before may have changed
    // whenever this moves on.
    std::int64_t pumps() const { return pumps_; }

private:
    static constexpr std::int64_t kMostSkipped = 7;

    std::int64_t intervalMs_;
    std::int64_t last_;
    std::int64_t pumps_ = 0;
    std::int64_t lastRead_ = last_;  // the clock at its last reading
    std::int64_t skip_ = 0;  // iterations left unread after each reading
    std::int64_t toSkip_ = 0;
};
