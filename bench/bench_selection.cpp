// Reading a huge selection of another application aloud: a 50 MB PRIMARY held by another
// program on a private X server (Xvfb) that sends it in chunks, as toolkits send large
// selections. Play, then Stop once the voice has spoken for 3 s. Reported: the program's
// resident memory while idle before the first Play, its peak (VmHWM, reset before each Play)
// and the most it is once a Stop has run; the time from Play to the first text handed to the voice; and the longest
// time the main thread did not answer a 10 ms timer from Play to Stop, whole and beyond the
// reading's own fixed waits (the copy's pauses and Stop's), which are timed apart.
#include "bench/SystemVoiceProgram.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutWindow.h"
#include "platform/framework/Scheduler.h"
#include "platform/macos/X11Selection.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kSelectionBytes = 50u * 1024 * 1024;
constexpr int kSpeakingMs = 3000;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// A field of /proc/self/status in MB, 0 when it cannot be read.
double statusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toDouble()
                / 1024;
    return 0;
}

void resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// A child process with its standard output on a pipe; ended and reaped when it goes.
class Child
{
public:
    bool start(const std::vector<std::string> &arguments)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char *> argv;
        for (const std::string &a : arguments)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        const int failed = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
        return failed == 0;
    }
    // Its first line of output, without the line end; empty when it ended first.
    std::string line()
    {
        std::string text;
        char c = 0;
        while (::read(out_, &c, 1) == 1 && c != '\n')
            text += c;
        return text;
    }
    ~Child()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// The real event loop, timing the main thread's fixed waits.
class WaitTimingScheduler : public fw::QtScheduler
{
public:
    void sleep(std::int64_t ms) override
    {
        const auto start = Clock::now();
        QtScheduler::sleep(ms);
        waits.emplace_back(start, Clock::now());
    }
    std::vector<std::pair<Clock::time_point, Clock::time_point>> waits;
};

Child xvfb;

// The system voice, noting when it is first handed text.
class NotingSpeech : public ReadingSpeech
{
public:
    void systemSpeak(frmMain &w, const QString &text) override
    {
        spoken = true;
        ReadingSpeech::systemSpeak(w, text);
    }
    bool spoken = false;
};

void BM_HugeSelectionPlayAndStop(benchmark::State &state)
{
    qputenv("LECTAVO_AUDIO", "null");
    auto owned = std::make_unique<WaitTimingScheduler>();
    WaitTimingScheduler *timing = owned.get();
    auto previous = fw::setScheduler(std::move(owned));
    {
        SystemVoiceProgram program;
        frmMain &w = program.app->mainWindow();
        facets::input(w).lectavoHasFocus = false;
        facets::input(w).currentApplicationType = LectavoMod::CurrentApplications::Other;
        facets::readingClipboard(w).selectionSource = macos::x11SelectionSource();
        fw::scheduler().pumpFor(300);

        auto noting = std::make_unique<NotingSpeech>();
        NotingSpeech &speech = *noting;
        facets::speaking(w).readingSpeech = std::move(noting);
        bool &firstText = speech.spoken;
        std::vector<double> idle, peak, afterStop, toText, stall, stallBeyond;
        for (auto _ : state) {
            // The other application, in front with the keyboard, holding the selection.
            Child owner;
            if (!owner.start(
                    { LECTAVO_SELECTION_OWNER, "--bytes", std::to_string(kSelectionBytes) })
                || owner.line() != "ready") {
                state.SkipWithError("the selection owner did not start");
                break;
            }
            fw::scheduler().pumpFor(200);
            idle.push_back(statusMb("VmRSS:"));
            resetPeakMemory();
            firstText = false;
            timing->waits.clear();

            std::vector<Clock::time_point> ticks;
            QTimer tick;
            QObject::connect(&tick, &QTimer::timeout, [&] {
                ticks.push_back(Clock::now());
            });
            tick.start(10);
            ticks.push_back(Clock::now());
            const auto start = Clock::now();
            facets::reading(w).PressPlay(QStringLiteral("bench"));
            const auto deadline = Clock::now() + std::chrono::seconds(120);
            while (!firstText && Clock::now() < deadline)
                fw::scheduler().pumpFor(5);
            if (!firstText) {
                state.SkipWithError("the voice had no text within 120 s");
                break;
            }
            toText.push_back(ms(Clock::now() - start));
            // The voice makes the sound of its piece ahead meanwhile, and holds it.
            fw::scheduler().pumpFor(kSpeakingMs);
            peak.push_back(statusMb("VmHWM:"));
            facets::speaking(w).PressStop(QStringLiteral("bench"), true);
            fw::scheduler().pumpFor(500);
            tick.stop();
            ticks.push_back(Clock::now());
            afterStop.push_back(statusMb("VmRSS:"));

            double longest = 0, beyond = 0;
            for (std::size_t i = 1; i < ticks.size(); ++i) {
                const double gap = ms(ticks[i] - ticks[i - 1]);
                double waited = 0;
                for (const auto &[from, to] : timing->waits)
                    if (from >= ticks[i - 1] && to <= ticks[i])
                        waited += ms(to - from);
                longest = std::max(longest, gap);
                beyond = std::max(beyond, gap - waited);
            }
            stall.push_back(longest);
            stallBeyond.push_back(beyond);
        }
        const auto most = [](const std::vector<double> &v) {
            return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
        };
        state.counters["selection_mb"] = double(kSelectionBytes) / (1024 * 1024);
        // Idle as before the first Play: what each Stop leaves is measured against that.
        const double before = idle.empty() ? 0.0 : idle.front();
        state.counters["idle_rss_mb"] = before;
        state.counters["peak_rss_mb"] = most(peak);
        state.counters["after_stop_rss_mb"] = most(afterStop);
        state.counters["after_stop_over_idle_mb"]
            = afterStop.empty() ? 0.0 : most(afterStop) - before;
        state.counters["play_to_voice_text_ms"] = most(toText);
        state.counters["longest_stall_ms"] = most(stall);
        state.counters["longest_stall_beyond_fixed_waits_ms"] = most(stallBeyond);
    }
    fw::setScheduler(std::move(previous));
}
BENCHMARK(BM_HugeSelectionPlayAndStop)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    // A private X server: the selection goes between two X clients, and the program's clipboard
    // is its own.
    if (!xvfb.start(
            { "Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24" })) {
        std::fprintf(stderr, "Xvfb could not start\n");
        return 1;
    }
    const std::string number = xvfb.line();
    if (number.empty()) {
        std::fprintf(stderr, "Xvfb gave no display\n");
        return 1;
    }
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
