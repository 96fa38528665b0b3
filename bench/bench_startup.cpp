// Start-up of the built program beside a minimal Qt window's (bench/peers/MinimalWindow.cpp),
// started in turn in the same run, each a fresh process: the time from the start of the process
// until it is ready (the program: its start-up has ended with the toolbar shown; the window:
// shown with its event loop running), as each tells through the file named by
// LECTAVO_READY_FILE. The program's start-up is also given without the fixed waits it is given
// (kFixedWaits), and as a ratio to the minimal window's. The program starts with a home of its
// own whose settings an unmeasured first start has made, as a user's second start would.
#include "bench/Percentile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The waits of the start-up that are fixed, in ms: the launch timer, the window title's two
// pauses in the settings section and again in the settings pane's closing, and the engines'
// settling before a voice is made current.
constexpr double kFixedWaits = 1000 + 2 * 100 + 2 * 100 + 500;

class Starter
{
public:
    explicit Starter(const QString &program)
        : program_(program)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *folder : { "home", "config", "data", "cache", "runtime", "tmp" })
            QDir(root_.path()).mkpath(QString::fromLatin1(folder));
        QFile::setPermissions(root_.filePath(QStringLiteral("runtime")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("HOME"), root_.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root_.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), root_.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root_.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("TMPDIR"), root_.filePath(QStringLiteral("tmp")));
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LECTAVO_READY_FILE"), readyFile());
        env_ = env;
    }

    // Starts the program and ends it once it is ready; ms from the start until ready, or a
    // negative value when it was not ready within a minute.
    double startOnce()
    {
        QFile::remove(readyFile());
        QProcess process;
        process.setProcessEnvironment(env_);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        const auto start = Clock::now();
        process.start(program_, {});
        if (!process.waitForStarted(10'000))
            return -1;
        double took = -1;
        while (Clock::now() - start < std::chrono::minutes(1)) {
            if (QFile::exists(readyFile())) {
                took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                break;
            }
            if (process.state() == QProcess::NotRunning)
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        process.terminate();
        if (!process.waitForFinished(30'000)) {
            process.kill();
            process.waitForFinished(5'000);
        }
        return took;
    }

private:
    QString readyFile() const { return root_.filePath(QStringLiteral("ready")); }

    QString program_;
    QTemporaryDir root_;
    QProcessEnvironment env_;
};

void BM_StartupBesideAMinimalWindow(benchmark::State &state)
{
    Starter program(QStringLiteral(LECTAVO_PROGRAM));
    Starter window(QStringLiteral(LECTAVO_MINIMAL_WINDOW));
    // The first start of each makes the settings and fills the caches; it is not counted.
    if (program.startOnce() < 0 || window.startOnce() < 0) {
        state.SkipWithError("a start did not get ready within a minute");
        return;
    }
    std::vector<double> programMs, windowMs, beyond;
    for (auto _ : state) {
        const double w = window.startOnce();
        const double p = program.startOnce();
        if (w < 0 || p < 0) {
            state.SkipWithError("a start did not get ready within a minute");
            return;
        }
        windowMs.push_back(w);
        programMs.push_back(p);
        beyond.push_back(p - kFixedWaits);
        state.SetIterationTime(p / 1000);
    }
    const double window50 = percentile(windowMs, 0.5);
    state.counters["program_ms"] = percentile(programMs, 0.5);
    state.counters["program_max_ms"] = percentile(programMs, 1.0);
    state.counters["fixed_waits_ms"] = kFixedWaits;
    state.counters["beyond_waits_ms"] = percentile(beyond, 0.5);
    state.counters["window_ms"] = window50;
    state.counters["window_max_ms"] = percentile(windowMs, 1.0);
    state.counters["ratio"] = window50 > 0 ? percentile(beyond, 0.5) / window50 : 0;
}
BENCHMARK(BM_StartupBesideAMinimalWindow)
    ->UseManualTime()
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
