// The translations with the shipped files, English documents under a Swedish interface: the
// set-up alone (TranslationMod.LoadXML: the table, the root rules and the irregular forms),
// one lookup each of a word in the table, a word found through a rule, one found through an
// irregular form and an unknown word, and the whole settings load beside the same load whose
// resources have no translation files (the set-up then stops at the missing table), the two
// taking turns in the same run. The load's fixed waits run on a manual clock, so the figures
// are the work it does.
#include "bench/Percentile.h"
#include "bench/QtBenchMain.h"
#include "checking/TranslationMod.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "core/frmSplash.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/Localization.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "prediction/PredictionFacet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

const QString shipped = QStringLiteral(LECTAVO_BUILD_DIR "/share/lectavo/Resources");

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// A program of the Swedish-market edition's English product, ready for settings loads, with
// its special folders in a temporary root.
class Program
{
public:
    Program()
    {
        const QString r = root_.path();
        for (const char *name : { "home", "config", "data", "cache", "tmp", "system", "runtime",
                 "support", "Applications" })
            QDir().mkpath(r + u'/' + QLatin1String(name));
        QFile::setPermissions(r + QStringLiteral("/runtime"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("HOME", (r + QStringLiteral("/home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (r + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (r + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CACHE_HOME", (r + QStringLiteral("/cache")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", (r + QStringLiteral("/runtime")).toUtf8());
        qputenv("TMPDIR", (r + QStringLiteral("/tmp")).toUtf8());
        qputenv("LECTAVO_SYSTEM_ROOT", (r + QStringLiteral("/system")).toUtf8());
        qputenv("LECTAVO_RESOURCES", shipped.toUtf8());

        // The shipped resources but for the translation files.
        without_ = r + QStringLiteral("/without");
        QDir().mkpath(without_);
        for (const QString &name :
            QDir(shipped).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (name != QStringLiteral("Translations"))
                QFile::link(shipped + u'/' + name, without_ + u'/' + name);
        }

        fw::setScheduler(std::make_unique<fw::ManualScheduler>());
        fw::setInterfaceLanguage(QStringLiteral("sv"));
        GlobalMod::state().appID = QStringLiteral("com.vantrasoftware.Lectavo");
        App::Options options;
        options.edition = LectavoType::Pomerel;
        app_ = std::make_unique<App>(options);
        app_->Start();
        app_->currentPomerelTarget = PomerelType::English;
        frmMain &w = app_->mainWindow();
        facets::launch(w).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        GlobalMod::state().appLanguage = QStringLiteral("en-GB");
        GlobalMod::state().applicationsDirectory
            = fw::FolderItem(r + QStringLiteral("/Applications"));
        macos::NSUserDefaultsMBS::setStandardIdentifier(GlobalMod::state().appID);
        facets::settingsLoading(w).userPrefs = macos::NSUserDefaultsMBS::standardUserDefaults();
        facets::settingsStoring(w).appSupportFolder
            = fw::FolderItem(r + QStringLiteral("/support"));
        facets::settingsStoring(w).preferencesFolder = fw::SpecialFolder::Preferences();
        facets::prediction(w).screenWidth = 1280;
        facets::prediction(w).maxScreenHeight = 800;
        facets::launch(w).loading = true;
    }
    ~Program()
    {
        app_.reset();
        // The splash window is the program's own, kept beyond the App.
        frmSplash::reset();
        fw::setScheduler(nullptr);
    }

    frmMain &window() { return app_->mainWindow(); }
    void useResources(bool withTranslations)
    {
        qputenv("LECTAVO_RESOURCES", (withTranslations ? shipped : without_).toUtf8());
    }

private:
    QTemporaryDir root_;
    QString without_;
    std::unique_ptr<App> app_;
};

// Made in main, after the application object and gone before it.
std::unique_ptr<Program> theProgram;

Program &program()
{
    return *theProgram;
}

void BM_TranslationSetUp(benchmark::State &state)
{
    Program &p = program();
    p.useResources(true);
    for (auto _ : state)
        TranslationMod::LoadXML();
    const TranslationMod::State &s = TranslationMod::state();
    state.counters["on"] = s.translationsEnabled ? 1 : 0;
    state.counters["entries"] = double(s.translationDictionary.size());
    state.counters["rules"] = double(s.wordRules.size());
    state.counters["irregular"] = double(s.irregularWords.size());
}
BENCHMARK(BM_TranslationSetUp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Lookup(benchmark::State &state, const char *word)
{
    Program &p = program();
    p.useResources(true);
    TranslationMod::LoadXML();
    const QString w = QString::fromUtf8(word);
    QString result;
    for (auto _ : state) {
        result = TranslationMod::GetTranslation(w);
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(result.isEmpty() ? std::string("(none)") : result.toStdString());
}
BENCHMARK_CAPTURE(BM_Lookup, direct, "house")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Lookup, rule, "houses")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Lookup, irregular, "children")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Lookup, unknown, "qwzx")->Unit(benchmark::kMicrosecond);

// The settings load with the translation set-up and without it, in turns, so that the load of
// the machine weighs on both alike.
void BM_SettingsLoadBeside(benchmark::State &state)
{
    Program &p = program();
    frmMain &w = p.window();
    // The first load copies the profile's files; both kinds of load then find them there.
    p.useResources(true);
    facets::settingsLoading(w).LoadSettings();
    std::vector<double> with;
    std::vector<double> without;
    std::vector<double> added;
    bool on = true;
    for (auto _ : state) {
        double times[2] = {};
        for (int turn = 0; turn < 2; ++turn) {
            const bool translations = (turn == 0) == (with.size() % 2 == 0);
            p.useResources(translations);
            const auto start = Clock::now();
            facets::settingsLoading(w).LoadSettings();
            times[translations ? 0 : 1] = ms(Clock::now() - start);
            if (translations)
                on = on && TranslationMod::state().translationsEnabled;
        }
        with.push_back(times[0]);
        without.push_back(times[1]);
        added.push_back(times[0] - times[1]);
    }
    p.useResources(true);
    state.counters["with_median_ms"] = percentile(with, 0.5);
    state.counters["without_median_ms"] = percentile(without, 0.5);
    state.counters["added_median_ms"] = percentile(added, 0.5);
    state.counters["added_p90_ms"] = percentile(added, 0.9);
    state.counters["translations_on"] = on ? 1 : 0;
}
BENCHMARK(BM_SettingsLoadBeside)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    qputenv("LECTAVO_AUDIO", "null");
    qputenv("LECTAVO_OFFLINE", "1");
    return bench::runQtBenchmarks(
        argc, argv,
        [] {
            theProgram = std::make_unique<Program>();
        },
        [] {
            theProgram.reset();
        });
}
