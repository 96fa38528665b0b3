// A page of suggestions shown with their pictures, as a keystroke shows it: ShowPredictionPage
// fills the prediction window's five rows, each with ShowPicture, over the shipped pictures and
// word-to-picture maps, in an English profile (a file named after the word, else the map) and a
// Swedish one (the map only). Three kinds of page: five words with pictures shown for the first
// time since a change of appearance (nothing seen before), the same page shown again (as the
// next keystroke shows many of the same words), and five words without pictures shown again.
// A page shown again still looks each word's file up on disk; only the composing is saved.
// Each page is shown in the light appearance; the first-time page runs after a change to dark
// and back, which is not timed.
#include "bench/QtBenchMain.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "core/frmSplash.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/MapItem.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsLoadingRules.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Localization.h"
#include "platform/framework/Scheduler.h"
#include "prediction/PredictionFacet.h"
#include "prediction/frmPrediction.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QString shipped = QStringLiteral(LECTAVO_BUILD_DIR "/share/lectavo/Resources");

std::vector<MapItem> shippedMap(const QString &code)
{
    QFile file(shipped + u'/' + code + QStringLiteral(".lproj/pictures.ini"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<MapItem> out;
    for (auto &[lookup, mapsTo] :
        settingsload::parseSingleEqualsLines(QString::fromUtf8(file.readAll())))
        out.push_back(MapItem { lookup, mapsTo });
    return out;
}

// A program with its prediction window, pictures on, its special folders in a temporary root.
class Program
{
public:
    Program()
    {
        const QString r = root_.path();
        for (const char *name : { "home", "config", "data", "cache", "tmp", "system", "runtime" })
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
        fw::setScheduler(std::make_unique<fw::ManualScheduler>());
        fw::setInterfaceLanguage(QStringLiteral("en-GB"));
        fw::setDarkModeOverride(false);
        app_ = std::make_unique<App>(App::Options {});
        app_->Start();
        frmMain &w = app_->mainWindow();
        facets::launch(w).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        facets::prediction(w).screenWidth = 1280;
        facets::prediction(w).maxScreenHeight = 800;
        facets::predictControls(w).chkPredictShowPictures.setVisible(true);
        facets::predictControls(w).chkPredictShowPictures.setValue(true);
        fw::Picture::setResourceFolder(shipped + QStringLiteral("/Pictures"));
    }
    ~Program()
    {
        app_.reset();
        frmSplash::reset();
        fw::setDarkModeOverride(std::nullopt);
        fw::setScheduler(nullptr);
    }

    frmMain &window() { return app_->mainWindow(); }

    // The profile of code with its shipped map.
    void useProfile(const QString &code)
    {
        GlobalMod::state().appLanguage = code;
        facets::predictionSettings(window()).picturesArray = shippedMap(code);
    }

    // How many rows of the page shown have a picture.
    int pictured()
    {
        int n = 0;
        for (int row = 0; row < 5; ++row)
            n += frmPrediction::get().cnvSuggestionPictureFullSize(row).Backdrop().isNull() ? 0 : 1;
        return n;
    }

private:
    QTemporaryDir root_;
    std::unique_ptr<App> app_;
};

// Made in main, after the application object and gone before it.
std::unique_ptr<Program> theProgram;

// Five words of the map that have a picture, spread over it (the last entry among them): the
// further down, the longer a walk through the map takes to find them.
std::vector<QString> picturedWords(const QString &code)
{
    const std::vector<MapItem> map = shippedMap(code);
    const QString folder = shipped + QStringLiteral("/Pictures/");
    std::vector<QString> out;
    // From the end, at least a fifth of the map apart.
    std::size_t next = map.size();
    for (std::size_t i = map.size(); i-- > 0 && out.size() < 5;) {
        if (i >= next || !QFileInfo(folder + map[i].mapsTo + QStringLiteral(".png")).isFile())
            continue;
        out.push_back(map[i].lookup);
        next = i + 1 > map.size() / 5 ? i + 1 - map.size() / 5 : 0;
    }
    return out;
}

std::vector<QString> unpicturedWords(const QString &code)
{
    if (code == QStringLiteral("sv"))
        return { QStringLiteral("eftersom"), QStringLiteral("fast"), QStringLiteral("huruvida"),
            QStringLiteral("dock"), QStringLiteral("därför") };
    return { QStringLiteral("because"), QStringLiteral("although"), QStringLiteral("whether"),
        QStringLiteral("however"), QStringLiteral("therefore") };
}

enum class Page { FirstTime, Again, WithoutPictures };

void BM_PageWithPictures(benchmark::State &state, const char *code, Page page)
{
    Program &p = *theProgram;
    const QString language = QLatin1String(code);
    p.useProfile(language);
    const std::vector<QString> words
        = page == Page::WithoutPictures ? unpicturedWords(language) : picturedWords(language);
    if (words.size() != 5) {
        state.SkipWithError("no five words for the page (are the pictures built?)");
        return;
    }
    frmMain &w = p.window();
    facets::prediction(w).predictionContenderList = words;
    facets::prediction(w).ShowPredictionPage(0);
    for (auto _ : state) {
        if (page == Page::FirstTime) {
            state.PauseTiming();
            fw::setDarkModeOverride(true);
            fw::setDarkModeOverride(false);
            state.ResumeTiming();
        }
        facets::prediction(w).ShowPredictionPage(0);
    }
    state.counters["pictures"] = p.pictured();
    state.counters["map_entries"] = double(facets::predictionSettings(w).picturesArray.size());
}
BENCHMARK_CAPTURE(BM_PageWithPictures, english_first_time, "en-GB", Page::FirstTime)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PageWithPictures, english_again, "en-GB", Page::Again)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PageWithPictures, english_without_pictures, "en-GB", Page::WithoutPictures)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PageWithPictures, swedish_first_time, "sv", Page::FirstTime)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PageWithPictures, swedish_again, "sv", Page::Again)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PageWithPictures, swedish_without_pictures, "sv", Page::WithoutPictures)
    ->Unit(benchmark::kMicrosecond);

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
