// A huge selection of another application: a 50 MB PRIMARY held by another program on a
// private X server (Xvfb) that sends it in chunks, as toolkits send large selections.
// Read aloud: Play, then Stop once the voice has spoken for 3 s. Reported: the program's
// resident memory while idle before the first Play, its peak (VmHWM, reset before each Play)
// and the most it is once a Stop has run; the time from Play to the first text handed to the
// voice; and the longest time the main thread did not answer a 10 ms timer from Play to Stop,
// whole and beyond the reading's own fixed waits (the copy's and Stop's), which are timed apart.
// Checked: the Check command on it, to its message that the selection is too long to check;
// the peak over idle, the time to the message and the longest stall of the press.
#include "bench/SystemVoiceProgram.h"
#include "checking/CheckCommandsFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutWindow.h"
#include "partner/NeridaModTexts.h"
#include "platform/framework/MessageDialog.h"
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

double most(const std::vector<double> &v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

// The longest gap between a timer's ticks, whole and less the fixed waits that fell in it.
struct Stalls
{
    double whole = 0;
    double beyondWaits = 0;
};
Stalls longestStalls(const std::vector<Clock::time_point> &ticks,
    const std::vector<std::pair<Clock::time_point, Clock::time_point>> &waits)
{
    Stalls stalls;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        const double gap = ms(ticks[i] - ticks[i - 1]);
        double waited = 0;
        for (const auto &[from, to] : waits)
            if (from >= ticks[i - 1] && to <= ticks[i])
                waited += ms(to - from);
        stalls.whole = std::max(stalls.whole, gap);
        stalls.beyondWaits = std::max(stalls.beyondWaits, gap - waited);
    }
    return stalls;
}

// The other application, in front with the keyboard, holding the selection; false when it did
// not come up.
bool holdSelection(Child &owner)
{
    return owner.start({ LECTAVO_SELECTION_OWNER, "--bytes", std::to_string(kSelectionBytes) })
        && owner.line() == "ready";
}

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
            Child owner;
            if (!holdSelection(owner)) {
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

            const Stalls stalls = longestStalls(ticks, timing->waits);
            stall.push_back(stalls.whole);
            stallBeyond.push_back(stalls.beyondWaits);
        }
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

void BM_HugeSelectionChecked(benchmark::State &state)
{
    qputenv("LECTAVO_AUDIO", "null");
    {
        SystemVoiceProgram program;
        frmMain &w = program.app->mainWindow();
        facets::input(w).lectavoHasFocus = false;
        facets::input(w).currentApplicationType = LectavoMod::CurrentApplications::Other;
        facets::readingClipboard(w).selectionSource = macos::x11SelectionSource();
        fw::scheduler().pumpFor(300);
        QString told;
        fw::setMessageDialogResponder([&](const fw::MessageDialog &dialog, fw::DesktopWindow *) {
            told = dialog.Message;
            return fw::MessageDialog::Buttons::Action;
        });
        std::vector<double> idle, peak, toMessage, stall;
        for (auto _ : state) {
            Child owner;
            if (!holdSelection(owner)) {
                state.SkipWithError("the selection owner did not start");
                break;
            }
            fw::scheduler().pumpFor(200);
            idle.push_back(statusMb("VmRSS:"));
            resetPeakMemory();
            told.clear();
            std::vector<Clock::time_point> ticks;
            QTimer tick;
            QObject::connect(&tick, &QTimer::timeout, [&] {
                ticks.push_back(Clock::now());
            });
            tick.start(10);
            ticks.push_back(Clock::now());
            const auto start = Clock::now();
            facets::checkCommands(w).PressCheck(false);
            toMessage.push_back(ms(Clock::now() - start));
            fw::scheduler().pumpFor(100);
            tick.stop();
            ticks.push_back(Clock::now());
            peak.push_back(statusMb("VmHWM:"));
            if (told != App::strSelectionTooLongToCheck()) {
                state.SkipWithError("the check did not say the selection is too long");
                break;
            }
            stall.push_back(longestStalls(ticks, {}).whole);
        }
        fw::setMessageDialogResponder(nullptr);
        const double before = idle.empty() ? 0.0 : idle.front();
        state.counters["selection_mb"] = double(kSelectionBytes) / (1024 * 1024);
        state.counters["idle_rss_mb"] = before;
        state.counters["peak_rss_mb"] = most(peak);
        state.counters["peak_over_idle_mb"] = peak.empty() ? 0.0 : most(peak) - before;
        state.counters["press_to_message_ms"] = most(toMessage);
        state.counters["longest_stall_ms"] = most(stall);
    }
}
BENCHMARK(BM_HugeSelectionChecked)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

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
