// The Check window of the first spell check after the start beside a later one's: the time from
// the check of a copied text until its window is shown and painted. Each sample is a fresh
// process of this benchmark (a first check is first only once): the program starts there with
// its start-up run to its end on the real clock, in a home of its own, then waits as a user
// would before the first check (none, or two seconds), checks the text, ends the check, and
// checks it again. The text holds one misspelt word of the profile's language.
#include "bench/Percentile.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/CheckWindowFacet.h"
#include "checking/SpellingMod.h"
#include "checking/frmCheck.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/MessageDialog.h"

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

// In the child: ms from the check until the window is shown and painted; -1 when none opened.
double timeCheck(frmMain &w, const QString &text)
{
    facets::checkCommands(w).copiedText = text;
    QElapsedTimer clock;
    clock.start();
    SpellingMod::LaunchCheck(
        SpellingMod::CheckModes::SpellingAll, LectavoMod::CurrentApplications::Other);
    frmCheck::Window *window = frmCheck::existing();
    if (!window)
        return -1;
    window->widget()->repaint();
    QCoreApplication::processEvents();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    SpellingMod::StopCheck(false);
    return ms;
}

// The child: prints "first later" in ms, or nothing when the program did not get ready.
int runOnce(int argc, char **argv, int waitMs)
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
    App app(App::Options {});
    app.Start();
    frmMain &w = app.mainWindow();
    QElapsedTimer clock;
    clock.start();
    while (!facets::launch(w).programLoaded && clock.elapsed() < 60'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!facets::launch(w).programLoaded)
        return 1;
    clock.restart();
    while (clock.elapsed() < waitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    fw::setMessageDialogResponder([](const fw::MessageDialog &, fw::DesktopWindow *) {
        return fw::MessageDialog::Buttons::Action;
    });
    const QString text = SpellingMod::GetDictionaryLanguage().startsWith(QLatin1String("sv"))
        ? QStringLiteral("Hon skriver en mening med ett felstavadt ord.")
        : QStringLiteral("She writes a sentence with one mispelt word.");
    const double first = timeCheck(w, text);
    const double later = timeCheck(w, text);
    std::printf("%f %f\n", first, later);
    return 0;
}

void BM_FirstCheckWindowBesideALaterOne(benchmark::State &state)
{
    const int waitMs = int(state.range(0));
    std::vector<double> firsts, laters;
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
            { QString::fromLatin1(kChild), QString::number(waitMs) });
        if (!child.waitForFinished(120'000) || child.exitCode() != 0) {
            child.kill();
            state.SkipWithError("the program did not get ready or check");
            return;
        }
        double first = -1, later = -1;
        if (std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf", &first, &later) != 2
            || first < 0 || later < 0) {
            state.SkipWithError("no Check window opened");
            return;
        }
        firsts.push_back(first);
        laters.push_back(later);
        state.SetIterationTime(first / 1000);
    }
    state.counters["first_ms"] = percentile(firsts, 0.5);
    state.counters["first_max_ms"] = percentile(firsts, 1.0);
    state.counters["later_ms"] = percentile(laters, 0.5);
    state.counters["later_max_ms"] = percentile(laters, 1.0);
}
// Waits before the first check, in ms.
BENCHMARK(BM_FirstCheckWindowBesideALaterOne)
    ->Arg(0)
    ->Arg(2000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], kChild) == 0)
        return runOnce(argc, argv, std::atoi(argv[2]));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
