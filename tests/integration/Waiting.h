// Waiting on the programs a test runs: for a condition, and for a child to end.
#pragma once

#include "support/Fixture.h"

#include <QProcess>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace integration {

// Whether done() became true within ms, asked every 50 ms: for asserting that something does
// not happen in a span.
inline bool happensWithin(const std::function<bool()> &done, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// Whether done() became true, waiting up to ms or the hang bound, whichever is longer: a
// program on a loaded machine may take long over what it must do, and the wait ends as soon as
// it has done it.
inline bool waitUntil(const std::function<bool()> &done, int ms = testsupport::kHangMs)
{
    return happensWithin(done, std::max(ms, testsupport::kHangMs));
}

// Stops a child process: politely, then for good.
inline void stop(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(3000);
    }
}

}  // namespace integration
