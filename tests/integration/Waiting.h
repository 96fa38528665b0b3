// Waiting on the programs a test runs: for a condition, and for a child to end.
#pragma once

#include "support/Fixture.h"

#include <QByteArray>
#include <QFile>
#include <QList>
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

// Whether the program's main thread waits for events now: blocked in poll(2) (its event loop,
// the GLib one Qt uses here) with a time-out other than 0. A routine that lets queued events
// run in its middle polls without waiting, and one that pauses sleeps: neither counts, so this
// holds only once the program has done with what it was doing. False where the kernel does not
// tell (no /proc, another user's process).
inline bool waitsForEvents(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/syscall").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // "7 <fds> <count> <time-out> ...": the system call's number and its arguments in hex.
    const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
    if (fields.size() < 4 || fields[0] != QByteArrayLiteral("7"))
        return false;
    bool ok = false;
    const auto timeout = static_cast<int>(fields[3].toULongLong(&ok, 16));
    return ok && timeout != 0;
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
