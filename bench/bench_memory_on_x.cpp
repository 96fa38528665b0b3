// Memory of the main edition as a user has it on a desktop: with word prediction on, after a
// paragraph typed into Mousepad and a Check of it, beside a minimal Qt window's (bench/peers/
// MinimalWindow.cpp) on the same desktop in the same run. Each sample starts a private X server
// (Xvfb) with openbox and a session bus of its own, the program in a fresh home with its English
// or Swedish profile, and Mousepad; xdotool types the paragraph a key at a time, selects it and
// presses the toolbar's Check. After each step the program is left until it has used no
// processor time for a while, then its resident (RSS), proportional (PSS) and anonymous sizes
// are read from /proc/<pid>/smaps_rollup, and from smaps the pages of the prediction
// dictionary's file that are resident in its mapping (the system's file cache, counted by RSS
// and PSS alike); once more after fifteen seconds at rest in the Check window.
// LECTAVO_BENCH_DISPLAY=N puts the private X servers on display :N (one at a time) instead of
// the first free number; LECTAVO_BENCH_SMAPS=folder keeps a copy of the program's smaps at each
// reading there (<language>-<iteration>-<moment>.smaps), for the breakdown by mapping.
#include "bench/Percentile.h"
#include "bench/ProcessIdle.h"
#include "bench/QtBenchMain.h"
#include "tests/integration/DesktopTools.h"
#include "tests/support/XServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kMostIdleWait = std::chrono::seconds(60);
// After the Check, the time the user reads its window before memory is read again.
constexpr auto kRest = std::chrono::seconds(15);

// About seventy words a language, with the misspellings a Check stops at.
const char *const kEnglish
    = "The children play in the park near the river while their parents talk about the "
      "weather. We wrote a leter to our friends about the holiday, and the sun was lovely "
      "every day. Tomorrow I will go to the shop to buy some bread, milk and apples for the "
      "family, and then we will walk home together becuase the bus is late. She writes a "
      "sentence with one mispelt word.";
const char *const kSwedish
    = "Barnen leker i parken vid floden medan deras föräldrar pratar om vädret. Vi skrev ett "
      "brev till våra vänner om semestern, och solen sken varje dag. I morgon ska jag gå till "
      "affären för att köpa bröd, mjölk och äpplen till familjen, och sedan går vi hem "
      "tilsammans eftersom bussen är sen. Hon skriver en mening med ett felstavadt ord.";

struct Memory
{
    double rss = 0, pss = 0, anonymous = 0, dictionaryFile = 0;  // MB
};

// The process's memory now; dictionaryFile counts the resident pages of mapped files whose
// names end in ".db".
Memory memoryOf(qint64 pid)
{
    Memory m;
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (rollup.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() < 2)
                continue;
            const double mb = parts.at(1).toDouble() / 1024;
            if (parts.at(0) == "Rss:")
                m.rss = mb;
            else if (parts.at(0) == "Pss:")
                m.pss = mb;
            else if (parts.at(0) == "Anonymous:")
                m.anonymous = mb;
        }
    }
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (smaps.open(QIODevice::ReadOnly)) {
        bool database = false;
        for (const QByteArray &line : smaps.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.isEmpty())
                continue;
            if (parts.at(0).contains('-') && !parts.at(0).endsWith(':'))
                database = parts.size() >= 6 && parts.last().endsWith(".db");
            else if (database && parts.at(0) == "Rss:" && parts.size() >= 2)
                m.dictionaryFile += parts.at(1).toDouble() / 1024;
        }
    }
    return m;
}

// A copy of the process's smaps as named, in LECTAVO_BENCH_SMAPS's folder when it is set.
void keepSmaps(qint64 pid, const QString &name)
{
    const QString folder = qEnvironmentVariable("LECTAVO_BENCH_SMAPS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    QFile copy(QDir(folder).filePath(name + QStringLiteral(".smaps")));
    if (smaps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
        copy.write(smaps.readAll());
}

void stop(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(10'000)) {
        p.kill();
        p.waitForFinished(5'000);
    }
}

// Runs until done() holds or ms have passed; whether it held.
template <typename F> bool waitFor(F done, int ms)
{
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// One desktop: Xvfb, openbox and a session bus, with a home whose folders the processes get.
class Trial
{
public:
    ~Trial()
    {
        for (QProcess *p : { &editor, &program })
            stop(*p);
        stop(manager_);
        if (busPid_ > 0)
            ::kill(pid_t(busPid_), SIGTERM);
    }

    // An explanation when the desktop did not come up, else empty.
    QString start()
    {
        if (!root_.isValid())
            return QStringLiteral("no temporary folder");
        if (const QString missing
            = tools.find({ "openbox", "dbus-daemon", "mousepad", "xdotool", "xprop", "xwininfo" });
            !missing.isEmpty())
            return missing + QStringLiteral(" is not installed");
        bool given = false;
        const int number = qEnvironmentVariableIntValue("LECTAVO_BENCH_DISPLAY", &given);
        if (!server_.start(QStringLiteral("1280x800x24"), given ? number : -1))
            return QStringLiteral("Xvfb did not start");
        for (const char *f : { "home", "config", "data", "cache", "runtime", "tmp" })
            QDir().mkpath(root_.filePath(QLatin1String(f)));
        QFile::setPermissions(root_.filePath(QStringLiteral("runtime")),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env_ = QProcessEnvironment::systemEnvironment();
        for (const auto &[variable, folder] :
            std::map<QString, QString> { { QStringLiteral("HOME"), QStringLiteral("home") },
                { QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("config") },
                { QStringLiteral("XDG_DATA_HOME"), QStringLiteral("data") },
                { QStringLiteral("XDG_CACHE_HOME"), QStringLiteral("cache") },
                { QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("runtime") },
                { QStringLiteral("TMPDIR"), QStringLiteral("tmp") } })
            env_.insert(variable, root_.filePath(folder));
        env_.insert(QStringLiteral("DISPLAY"), server_.display());
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env_.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        QProcess bus;
        bus.setProcessEnvironment(env_);
        bus.start(tools.path("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--fork"),
                QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1") });
        if (!bus.waitForFinished(30'000))
            return QStringLiteral("dbus-daemon did not start");
        const QList<QByteArray> lines = bus.readAllStandardOutput().trimmed().split('\n');
        if (lines.size() < 2)
            return QStringLiteral("dbus-daemon gave no address");
        busPid_ = lines.at(1).trimmed().toLongLong();
        env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(lines.at(0)));
        tools.setEnvironment(env_);
        manager_.setProcessEnvironment(env_);
        manager_.start(tools.path("openbox"), { QStringLiteral("--sm-disable") });
        if (!manager_.waitForStarted(30'000))
            return QStringLiteral("openbox did not start");
        // openbox has taken the display once it names itself on the root window.
        if (!waitFor(
                [&] {
                    return tools
                        .run("xprop",
                            { QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") })
                        .contains(QLatin1String("window id"));
                },
                30'000))
            return QStringLiteral("openbox did not take the display");
        return {};
    }

    // Starts executable in the home with the preferences given (an XML property list's dict
    // body); false when it did not get ready.
    bool startProgram(const QString &executable, const QByteArray &preferences)
    {
        QFile prefs(root_.filePath(QStringLiteral("config/com.vantrasoftware.Lectavo.plist")));
        if (!prefs.open(QIODevice::WriteOnly))
            return false;
        prefs.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            + preferences + "</dict></plist>\n");
        prefs.close();
        QProcessEnvironment env = env_;
        env.insert(QStringLiteral("LECTAVO_READY_FILE"), root_.filePath(QStringLiteral("ready")));
        env.insert(QStringLiteral("LECTAVO_AUDIO"), QStringLiteral("null"));
        env.insert(QStringLiteral("LECTAVO_OFFLINE"), QStringLiteral("1"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.setStandardOutputFile(QProcess::nullDevice());
        program.start(executable, {});
        return program.waitForStarted(10'000)
            && waitFor(
                [&] {
                    return QFile::exists(root_.filePath(QStringLiteral("ready")))
                        || program.state() == QProcess::NotRunning;
                },
                120'000)
            && program.state() == QProcess::Running;
    }

    // Mousepad on an empty file, in front with the keyboard; false when it did not come up.
    bool startEditor()
    {
        const QString file = root_.filePath(QStringLiteral("home/paragraph.txt"));
        QFile(file).open(QIODevice::WriteOnly);
        editor.setProcessEnvironment(env_);
        editor.start(tools.path("mousepad"), { file });
        if (!editor.waitForStarted(10'000))
            return false;
        QString window;
        if (!waitFor(
                [&] {
                    window = windowOf(editor.processId(), QStringLiteral("Mousepad"));
                    return !window.isEmpty();
                },
                60'000))
            return false;
        tools.run(
            "xdotool", { QStringLiteral("windowactivate"), QStringLiteral("--sync"), window });
        return true;
    }

    // The first visible window of process pid whose name matches pattern (xdotool's), or empty.
    QString windowOf(qint64 pid, const QString &pattern)
    {
        return tools
            .run("xdotool",
                { QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"),
                    pattern })
            .split(u'\n', Qt::SkipEmptyParts)
            .value(0);
    }

    // Selects the editor's text and presses the toolbar's Check (the first button: the
    // preferences put it there); false when no Check window or message opened.
    bool check()
    {
        tools.key(QStringLiteral("ctrl+a"));
        const QString toolbar = windowOf(program.processId(), QStringLiteral("^Lectavo$"));
        if (toolbar.isEmpty())
            return false;
        const QString info = tools.run("xwininfo", { QStringLiteral("-id"), toolbar });
        int left = 0, top = 0;
        for (const QString &line : info.split(u'\n')) {
            if (line.contains(QLatin1String("Absolute upper-left X:")))
                left = line.section(u':', 1).trimmed().toInt();
            else if (line.contains(QLatin1String("Absolute upper-left Y:")))
                top = line.section(u':', 1).trimmed().toInt();
        }
        tools.run("xdotool",
            { QStringLiteral("mousemove"), QString::number(left + 33), QString::number(top + 27),
                QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("click"),
                QStringLiteral("1") });
        // The Check window, or the message that the selection holds no misspelling.
        return waitFor(
            [&] {
                return !windowOf(program.processId(), QStringLiteral("Check")).isEmpty()
                    || tools
                           .run("xdotool",
                               { QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                   QStringLiteral("--pid"), QString::number(program.processId()),
                                   QStringLiteral("--name"), QStringLiteral("^Lectavo$") })
                           .split(u'\n', Qt::SkipEmptyParts)
                           .size()
                    > 1;
            },
            60'000);
    }

    integration::DesktopTools tools;
    QProcess program;
    QProcess editor;

private:
    QTemporaryDir root_;
    testsupport::XServer server_;
    QProcess manager_;
    QProcessEnvironment env_;
    qint64 busPid_ = 0;
};

// The minimal window's memory once idle, on a desktop of its own; 0 when it did not come up.
double floorMb()
{
    Trial t;
    if (!t.start().isEmpty())
        return 0;
    if (!t.startProgram(QStringLiteral(LECTAVO_MINIMAL_WINDOW), {}))
        return 0;
    if (!bench::waitUntilIdle(t.program.processId(), kMostIdleWait))
        return 0;
    return memoryOf(t.program.processId()).rss;
}

void BM_MemoryAfterTypingAndCheckOnX(benchmark::State &state)
{
    const bool swedish = state.range(0) == 1;
    const QByteArray preferences = QByteArray("<key>predict</key><true/>"
                                              "<key>ToolbarOrder</key><array><string>toolCheck"
                                              "</string></array>")
        + (swedish ? QByteArray("<key>languageProfileList</key><array><string>sv</string>"
                                "<string>en-GB</string></array><key>languageProfile</key>"
                                "<string>sv</string>")
                   : QByteArray());
    std::vector<double> startedRss, typedRss, typedPss, rss, pss, anonymous, file, floors;
    std::vector<double> restedRss, restedPss, restedFile;
    for (auto _ : state) {
        floors.push_back(floorMb());
        Trial t;
        if (const QString problem = t.start(); !problem.isEmpty()) {
            state.SkipWithError(problem.toStdString().c_str());
            return;
        }
#ifdef LECTAVO_MAIN_EDITION_PROGRAM
        const QString program = QStringLiteral(LECTAVO_MAIN_EDITION_PROGRAM);
#else
        const QString program;
#endif
        if (program.isEmpty() || !t.startProgram(program, preferences)) {
            state.SkipWithError("the program did not get ready");
            return;
        }
        const qint64 pid = t.program.processId();
        if (!bench::waitUntilIdle(pid, kMostIdleWait)) {
            state.SkipWithError("the program did not come to rest after its start");
            return;
        }
        const QString sample
            = QStringLiteral("%1-%2-").arg(swedish ? "sv" : "en-GB").arg(startedRss.size());
        keepSmaps(pid, sample + QStringLiteral("started"));
        startedRss.push_back(memoryOf(pid).rss);
        if (!t.startEditor()) {
            state.SkipWithError("Mousepad did not come up");
            return;
        }
        const auto typing = Clock::now();
        t.tools.type(QString::fromUtf8(swedish ? kSwedish : kEnglish), 50);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - typing).count());
        bench::waitUntilIdle(pid, kMostIdleWait);
        keepSmaps(pid, sample + QStringLiteral("typed"));
        const Memory typed = memoryOf(pid);
        typedRss.push_back(typed.rss);
        typedPss.push_back(typed.pss);
        if (!t.check()) {
            state.SkipWithError("no Check window opened");
            return;
        }
        bench::waitUntilIdle(pid, kMostIdleWait);
        keepSmaps(pid, sample + QStringLiteral("checked"));
        const Memory m = memoryOf(pid);
        rss.push_back(m.rss);
        pss.push_back(m.pss);
        anonymous.push_back(m.anonymous);
        file.push_back(m.dictionaryFile);
        // The Check window read for a while, no key typed.
        std::this_thread::sleep_for(kRest);
        keepSmaps(pid, sample + QStringLiteral("rested"));
        const Memory rested = memoryOf(pid);
        restedRss.push_back(rested.rss);
        restedPss.push_back(rested.pss);
        restedFile.push_back(rested.dictionaryFile);
    }
    state.counters["started_rss_mb"] = percentile(startedRss, 0.5);
    state.counters["typed_rss_mb"] = percentile(typedRss, 0.5);
    state.counters["typed_pss_mb"] = percentile(typedPss, 0.5);
    state.counters["checked_rss_mb"] = percentile(rss, 0.5);
    state.counters["checked_rss_max_mb"] = percentile(rss, 1.0);
    state.counters["checked_pss_mb"] = percentile(pss, 0.5);
    state.counters["checked_anonymous_mb"] = percentile(anonymous, 0.5);
    state.counters["checked_database_pages_mb"] = percentile(file, 0.5);
    state.counters["rested_rss_mb"] = percentile(restedRss, 0.5);
    state.counters["rested_pss_mb"] = percentile(restedPss, 0.5);
    state.counters["rested_database_pages_mb"] = percentile(restedFile, 0.5);
    const double floor = percentile(floors, 0.5);
    state.counters["floor_rss_mb"] = floor;
    if (floor > 0)
        state.counters["checked_rss_ratio"] = percentile(rss, 0.5) / floor;
    double load[3] = { 0, 0, 0 };
    if (getloadavg(load, 3) > 0)
        state.counters["load_average_1min"] = load[0];
    state.SetLabel(swedish ? "sv" : "en-GB");
}
// The profile: 0 English (British), 1 Swedish.
BENCHMARK(BM_MemoryAfterTypingAndCheckOnX)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
