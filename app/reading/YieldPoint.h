// The yield point of a loop over words or rows: queued events of the event loop run there,
// once intervalMs have passed since they last ran (0: at every iteration). One pump costs as
// much as segmenting several words, so a long loop pumps a few times per frame rather than
// per word. Code that calls a yield point re-reads whatever an event may change.
#pragma once

#include "platform/framework/Scheduler.h"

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
        if (fw::nowMs() - last_ < intervalMs_)
            return false;
        fw::doEvents();
        last_ = fw::nowMs();
        return true;
    }

private:
    std::int64_t intervalMs_;
    std::int64_t last_;
};
