// The Check window of the first spell check after the start beside a later one's: the time from
// the Check command (the toolbar's button, pressed while another application's text is
// selected) until its window is shown and painted, less the command's fixed pauses (the return
// to that application and the copy, kCheckPausesMs; the whole time is reported beside it).
// Each sample is a fresh process of this benchmark (a first check is first only once): the
// program starts there with its start-up run to its end on the real clock, in a home of its
// own, then waits as a user would before the first check (none, or two seconds), checks the
// text, ends the check, and checks it again. The text holds one misspelt word of the profile's
// language; the other application's selection reaches the program as the X server gives it
// (PRIMARY, owned by the application in front).
#include "bench/Percentile.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/CheckWindowFacet.h"
#include "checking/SpellingMod.h"
#include "checking/frmCheck.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/Process.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "platform/macos/X11Selection.h"
#include "reading/ReadingClipboardFacet.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char *const kChild = "--one-run";

constexpr int kPicks = 6;

// The Check command's fixed pauses before it looks at the text, in ms: the return to the
// user's application (the button took the focus) and the copy's wait for the selection.
constexpr double kCheckPausesMs = 100 + 100;

// The selection of the application in front.
class FrontSelection : public macos::SelectionSource
{
public:
    QString primarySelection() override { return text; }
    QString frontWindowClass() override { return QStringLiteral("mousepad mousepad"); }
    bool sendControlC() override { return false; }
    QString text;
};

// The process's resident memory in MB (VmRSS), 0 when it cannot be read.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// In the child: ms from the Check command until the window is shown and painted, its pauses
// included (-1 when none opened); with picks, the ms of each pick of another suggestion, as a
// click selects it, until the window has painted it (none when the window offers fewer than two
// suggestions).
double timeCheck(frmMain &w, const QString &text, std::vector<double> *picks = nullptr,
    std::uint64_t *pickWalks = nullptr)
{
    auto selection = std::make_shared<FrontSelection>();
    selection->text = text;
    facets::readingClipboard(w).selectionSource = selection;
    // The toolbar's button was clicked: the program has the focus.
    facets::input(w).lectavoHasFocus = true;
    QElapsedTimer clock;
    clock.start();
    facets::checkCommands(w).PressCheck(false);
    frmCheck::Window *window = frmCheck::existing();
    if (!window)
        return -1;
    window->widget()->repaint();
    QCoreApplication::processEvents();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (picks && window->lstAlternativesSp.RowCount() >= 2) {
        const std::uint64_t walks = fw::Process::TableWalks();
        for (int i = 0; i < kPicks; ++i) {
            clock.restart();
            window->lstAlternativesSp.setSelectedRowIndex(1 - i % 2);
            window->widget()->repaint();
            QCoreApplication::processEvents();
            picks->push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        if (pickWalks)
            *pickWalks = fw::Process::TableWalks() - walks;
    }
    SpellingMod::StopCheck(false);
    return ms;
}

// The child: prints "first later memory dictionary pickWalks idleWalks pick..." (ms with the
// pauses, MB, the spelling dictionary's name, the readings of the process table during the
// picks and during the wait before the check), or nothing when the program did not get ready.
int runOnce(int argc, char **argv, int waitMs, int edition)
{
    QTemporaryDir root;
    const QString r = root.path();
    for (const char *name : { "home", "config", "data", "cache", "tmp", "runtime" })
        QDir().mkpath(r + u'/' + QLatin1String(name));
    QFile::setPermissions(r + QStringLiteral("/runtime"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const auto &[variable, folder] :
        { std::pair("HOME", "home"), std::pair("XDG_CONFIG_HOME", "config"),
            std::pair("XDG_DATA_HOME", "data"), std::pair("XDG_CACHE_HOME", "cache"),
            std::pair("XDG_RUNTIME_DIR", "runtime"), std::pair("TMPDIR", "tmp") })
        qputenv(variable, (r + u'/' + QLatin1String(folder)).toUtf8());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    App::Options options;
    options.edition = static_cast<LectavoType>(edition);
    App app(options);
    app.Start();
    frmMain &w = app.mainWindow();
    QElapsedTimer clock;
    clock.start();
    while (!facets::launch(w).programLoaded && clock.elapsed() < 60'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!facets::launch(w).programLoaded)
        return 1;
    clock.restart();
    const std::uint64_t walksBefore = fw::Process::TableWalks();
    while (clock.elapsed() < waitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const std::uint64_t idleWalks = fw::Process::TableWalks() - walksBefore;
    fw::setMessageDialogResponder([](const fw::MessageDialog &, fw::DesktopWindow *) {
        return fw::MessageDialog::Buttons::Action;
    });
    const QString language = SpellingMod::GetDictionaryLanguage();
    const QString text = language.startsWith(QLatin1String("sv"))
        ? QStringLiteral("Hon skriver en mening med ett felstavadt ord.")
        : QStringLiteral("She writes a sentence with one mispelt word.");
    std::vector<double> picks;
    std::uint64_t pickWalks = 0;
    const double first = timeCheck(w, text, &picks, &pickWalks);
    const double later = timeCheck(w, text);
    const QString dictionary = macos::NSSpellCheckerMBS::dictionaryFor(
        language, macos::NSSpellCheckerMBS().availableLanguages());
    std::printf("%f %f %f %s %llu %llu", first, later, residentMb(), qPrintable(dictionary),
        static_cast<unsigned long long>(pickWalks), static_cast<unsigned long long>(idleWalks));
    for (const double pick : picks)
        std::printf(" %f", pick);
    std::printf("\n");
    return 0;
}

// The floor's resident memory in MB for the dictionary, from a process of its own; 0 when it
// did not answer.
double floorMb(const QString &dictionary)
{
    QProcess floor;
    floor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    floor.setProcessEnvironment(environment);
    const QString base = QStringLiteral("/usr/share/hunspell/") + dictionary;
    floor.start(QStringLiteral(LECTAVO_SPELLING_FLOOR),
        { base + QStringLiteral(".aff"), base + QStringLiteral(".dic") });
    if (!floor.waitForFinished(60'000)) {
        floor.kill();
        return 0;
    }
    return floor.readAllStandardOutput().trimmed().toDouble();
}

void BM_FirstCheckWindowBesideALaterOne(benchmark::State &state)
{
    const int waitMs = int(state.range(0));
    const int edition = int(state.range(1));
    std::vector<double> firsts, laters, memory, picks;
    double pickWalks = 0, idleWalks = 0;
    QString dictionary;
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
            { QString::fromLatin1(kChild), QString::number(waitMs), QString::number(edition) });
        if (!child.waitForFinished(120'000) || child.exitCode() != 0) {
            child.kill();
            state.SkipWithError("the program did not get ready or check");
            return;
        }
        const QList<QByteArray> fields = child.readAllStandardOutput().simplified().split(' ');
        const double first = fields.value(0).toDouble();
        const double later = fields.value(1).toDouble();
        if (fields.size() < 6 || first <= 0 || later <= 0) {
            state.SkipWithError("no Check window opened");
            return;
        }
        firsts.push_back(first - kCheckPausesMs);
        laters.push_back(later - kCheckPausesMs);
        memory.push_back(fields.value(2).toDouble());
        dictionary = QString::fromLatin1(fields.value(3));
        pickWalks += fields.value(4).toDouble();
        idleWalks += fields.value(5).toDouble();
        for (qsizetype i = 6; i < fields.size(); ++i)
            picks.push_back(fields.value(i).toDouble());
        state.SetIterationTime(first / 1000);
    }
    // Beyond the command's pauses, and with them, as the user waits.
    state.counters["check_pauses_ms"] = kCheckPausesMs;
    state.counters["first_with_pauses_ms"] = percentile(firsts, 0.5) + kCheckPausesMs;
    state.counters["first_ms"] = percentile(firsts, 0.5);
    state.counters["first_max_ms"] = percentile(firsts, 1.0);
    state.counters["later_ms"] = percentile(laters, 0.5);
    state.counters["later_max_ms"] = percentile(laters, 1.0);
    // Each pick selects another suggestion; the window's own opening is not among them.
    if (!picks.empty()) {
        state.counters["pick_ms"] = percentile(picks, 0.5);
        state.counters["pick_max_ms"] = percentile(picks, 1.0);
        // Readings of the whole process table, over all the runs' picks.
        state.counters["pick_table_walks"] = pickWalks;
        state.counters["picks"] = double(picks.size());
    }
    // Readings of the process table while the program waited, at rest, before the first check.
    if (waitMs > 0)
        state.counters["idle_table_walks_per_10s"]
            = idleWalks / (double(waitMs) * double(firsts.size())) * 10'000;
    state.counters["memory_mb"] = percentile(memory, 0.5);
    const double floor = floorMb(dictionary);
    state.counters["floor_mb"] = floor;
    if (floor > 0)
        state.counters["memory_ratio"] = percentile(memory, 0.5) / floor;
    state.SetLabel(dictionary.toStdString());
}
// Waits before the first check, in ms, and the edition: 3 the Swedish-market one (its Swedish
// profile), 0 the main one (English).
BENCHMARK(BM_FirstCheckWindowBesideALaterOne)
    ->Args({ 0, 3 })
    ->Args({ 2000, 3 })
    ->Args({ 0, 0 })
    ->Args({ 2000, 0 })
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], kChild) == 0)
        return runOnce(argc, argv, std::atoi(argv[2]), std::atoi(argv[3]));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
