// Start-up and idle memory of the built program, in the edition built and in the main edition,
// beside a minimal Qt window's (bench/peers/MinimalWindow.cpp), all started in turn in the same
// run, each start a fresh process in a fresh home (a first start, as a new user's is).
// The program's start-up is the time from its spawn until it is ready (its start-up has ended
// with the toolbar shown, as it tells through the file named by LECTAVO_READY_FILE), less the
// fixed waits it is given (kFixedWaits). The floor is the minimal window's whole life, from its
// spawn until it has exited after showing its window; the ratio is the one over the other.
// Idle memory: once ready, each process is left until it has used no processor time for a
// while (the program's loading beside it included), then its resident and proportional set
// sizes are read from /proc/<pid>/smaps_rollup; the minimal window is measured the same way.
#include "bench/Percentile.h"
#include "bench/ProcessIdle.h"
#include "bench/QtBenchMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The waits of the start-up that are fixed, in ms: the launch timer, the window title's two
// pauses in the settings section and again in the settings pane's closing, and the engines'
// settling before a voice is made current.
constexpr double kFixedWaits = 1000 + 2 * 100 + 2 * 100 + 500;

constexpr auto kMostIdleWait = std::chrono::seconds(30);

struct Sample
{
    double ms = -1;  // spawn to ready, or to exit for the floor; negative: it failed
    double rssMb = 0;  // idle, when measured
    double pssMb = 0;
};

// Rss and Pss of a process in MB, from smaps_rollup.
std::pair<double, double> memoryMb(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return { 0, 0 };
    double rss = 0, pss = 0;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        if (parts.at(0) == "Rss:")
            rss = parts.at(1).toDouble() / 1024;
        else if (parts.at(0) == "Pss:")
            pss = parts.at(1).toDouble() / 1024;
    }
    return { rss, pss };
}

class Starter
{
public:
    Starter(const QString &program, bool quitsWhenReady)
        : program_(program)
        , quitsWhenReady_(quitsWhenReady)
    { }

    // One start in a home of its own. Ends the process once it is ready (once measured, with
    // memory) or, for the floor, waits for its own exit.
    Sample startOnce(bool memory)
    {
        QTemporaryDir root;
        const QString ready = root.filePath(QStringLiteral("ready"));
        QProcess process;
        process.setProcessEnvironment(environment(root, memory));
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        Sample sample;
        const auto start = Clock::now();
        process.start(program_, {});
        if (!process.waitForStarted(10'000))
            return sample;
        const bool timedToExit = quitsWhenReady_ && !memory;
        double took = -1;
        while (Clock::now() - start < std::chrono::minutes(1)) {
            if (!timedToExit && QFile::exists(ready)) {
                took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                break;
            }
            if (process.state() == QProcess::NotRunning) {
                if (timedToExit && process.exitStatus() == QProcess::NormalExit
                    && process.exitCode() == 0 && QFile::exists(ready))
                    took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                break;
            }
            process.waitForFinished(1);
        }
        if (took >= 0 && memory && process.state() == QProcess::Running) {
            if (!bench::waitUntilIdle(process.processId(), kMostIdleWait))
                took = -1;
            else
                std::tie(sample.rssMb, sample.pssMb) = memoryMb(process.processId());
        }
        sample.ms = took;
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(30'000)) {
                process.kill();
                process.waitForFinished(5'000);
            }
        }
        return sample;
    }

private:
    QProcessEnvironment environment(const QTemporaryDir &root, bool memory) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *folder : { "home", "config", "data", "cache", "runtime", "tmp" })
            QDir(root.path()).mkpath(QString::fromLatin1(folder));
        QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("TMPDIR"), root.filePath(QStringLiteral("tmp")));
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LECTAVO_READY_FILE"), root.filePath(QStringLiteral("ready")));
        if (quitsWhenReady_ && !memory)
            env.insert(QStringLiteral("LECTAVO_QUIT_WHEN_READY"), QStringLiteral("1"));
        return env;
    }

    QString program_;
    bool quitsWhenReady_ = false;
};

struct Series
{
    std::vector<double> ms, beyond, rss, pss;

    void add(const Sample &s, bool withWaits)
    {
        ms.push_back(s.ms);
        beyond.push_back(withWaits ? s.ms - kFixedWaits : s.ms);
    }
    void addMemory(const Sample &s)
    {
        rss.push_back(s.rssMb);
        pss.push_back(s.pssMb);
    }
};

void report(
    benchmark::State &state, const char *name, const Series &s, double floorMs, double floorRss)
{
    const std::string n(name);
    const double beyond = percentile(s.beyond, 0.5);
    state.counters[n + "_ms"] = percentile(s.ms, 0.5);
    state.counters[n + "_max_ms"] = percentile(s.ms, 1.0);
    state.counters[n + "_beyond_waits_ms"] = beyond;
    state.counters[n + "_ratio"] = floorMs > 0 ? beyond / floorMs : 0;
    state.counters[n + "_idle_rss_mb"] = percentile(s.rss, 0.5);
    state.counters[n + "_idle_pss_mb"] = percentile(s.pss, 0.5);
    state.counters[n + "_rss_ratio"] = floorRss > 0 ? percentile(s.rss, 0.5) / floorRss : 0;
}

void BM_StartupBesideAMinimalWindow(benchmark::State &state)
{
    std::vector<std::pair<const char *, Starter>> programs;
    programs.emplace_back("shipped", Starter(QStringLiteral(LECTAVO_PROGRAM), false));
#ifdef LECTAVO_MAIN_EDITION_PROGRAM
    if (QFileInfo::exists(QStringLiteral(LECTAVO_MAIN_EDITION_PROGRAM)))
        programs.emplace_back("main", Starter(QStringLiteral(LECTAVO_MAIN_EDITION_PROGRAM), false));
#endif
    Starter window(QStringLiteral(LECTAVO_MINIMAL_WINDOW), true);
    // The first start of each fills the page cache; it is not counted.
    bool warm = window.startOnce(false).ms >= 0;
    for (auto &[name, program] : programs)
        warm = warm && program.startOnce(false).ms >= 0;
    if (!warm) {
        state.SkipWithError("a start did not get ready within a minute");
        return;
    }
    Series floor, floorMemory;
    std::vector<Series> series(programs.size());
    // Turns: the floor's time, its memory, then each program with its memory, so that the
    // machine's load weighs on all alike.
    for (auto _ : state) {
        const Sample f = window.startOnce(false);
        const Sample fm = window.startOnce(true);
        if (f.ms < 0 || fm.ms < 0) {
            state.SkipWithError("the minimal window did not start and exit within a minute");
            return;
        }
        floor.add(f, false);
        floorMemory.addMemory(fm);
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const Sample p = programs[i].second.startOnce(true);
            if (p.ms < 0) {
                state.SkipWithError("the program did not get ready, or idle, within a minute");
                return;
            }
            series[i].add(p, true);
            series[i].addMemory(p);
            if (i == 0)
                state.SetIterationTime(p.ms / 1000);
        }
    }
    const double floorMs = percentile(floor.ms, 0.5);
    const double floorRss = percentile(floorMemory.rss, 0.5);
    state.counters["fixed_waits_ms"] = kFixedWaits;
    state.counters["floor_spawn_to_exit_ms"] = floorMs;
    state.counters["floor_max_ms"] = percentile(floor.ms, 1.0);
    state.counters["floor_idle_rss_mb"] = floorRss;
    state.counters["floor_idle_pss_mb"] = percentile(floorMemory.pss, 0.5);
    for (std::size_t i = 0; i < programs.size(); ++i)
        report(state, programs[i].first, series[i], floorMs, floorRss);
    double load[3] = { 0, 0, 0 };
    if (getloadavg(load, 3) > 0)
        state.counters["load_average_1min"] = load[0];
}
BENCHMARK(BM_StartupBesideAMinimalWindow)
    ->UseManualTime()
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
