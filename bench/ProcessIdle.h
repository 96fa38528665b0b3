// A running program's processor time and its settling: the benchmarks that start the program
// read what it holds once it has gone idle.
#pragma once

#include <QFile>
#include <QList>

#include <chrono>
#include <optional>
#include <thread>
#include <unistd.h>

namespace bench {

// The processor time of a process and all its threads so far, in ms; nullopt when it is gone.
inline std::optional<double> cpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    const double ticks = fields.at(11).toDouble() + fields.at(12).toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Waits until the process has used at most 5 ms of processor time over a whole second, for at
// most mostWait; false when it never did or is gone.
inline bool waitUntilIdle(qint64 pid, std::chrono::seconds mostWait)
{
    constexpr double idleCpuMs = 5;
    constexpr auto window = std::chrono::milliseconds(1000);
    const auto until = std::chrono::steady_clock::now() + mostWait;
    std::optional<double> before = cpuMs(pid);
    while (before && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(window);
        const std::optional<double> now = cpuMs(pid);
        if (!now)
            return false;
        if (*now - *before <= idleCpuMs)
            return true;
        before = now;
    }
    return false;
}

}  // namespace bench
