// A screen scan from the end of the capture to the recognised text handed on (to the reader,
// or here to the clipboard and speech on the null sink): the OCR application's ready
// notification, the request, recognition, the completion and the bridge taking in the text,
// picture and word positions, over a private session bus. Tesseract's own time is shown
// apart, and the rest (bus, files, parsing) beside it.
#include "bench/Percentile.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/apps/ocr/Service.h"
#include "platform/framework/Scheduler.h"
#include "scanning/MyNSNotificationObserverMBS.h"
#include "scanning/OcravoMod.h"
#include "tests/support/PrivateBus.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A capture as the capture window leaves it: a few lines of text at 150 dpi.
QImage capture()
{
    QImage image(900, 260, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(int(std::lround(150 / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(150 / 0.0254)));
    QPainter p(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(28);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(20, 60, QStringLiteral("The screenshot reader reads what the capture shows,"));
    p.drawText(20, 120, QStringLiteral("word by word, with each word marked as it is spoken."));
    p.drawText(20, 180, QStringLiteral("This is the third line of the captured text."));
    return image;
}

void BM_CaptureToTextHandedOn(benchmark::State &state)
{
    qputenv("LECTAVO_AUDIO", "null");
    testsupport::PrivateBus bus;
    if (!bus.start()) {
        state.SkipWithError("no dbus-daemon");
        return;
    }
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    macos::DistributedNotificationCenter::setDefaultBus(bus.connect(QStringLiteral("program")));
    GlobalMod::resetState();
    OcravoMod::resetState();
    auto app = std::make_unique<App>();
    app->Start();
    app->mainWindow().tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
    OcravoMod::ListenForScanningNotifications();
    OcravoMod::State &s = OcravoMod::state();
    if (!s.defaultObserver) {
        state.SkipWithError("no observer");
        return;
    }
    {
        ocr::Service service(bus.connect(QStringLiteral("ocr")));
        QString error;
        if (!service.start(&error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        const QImage picture = capture();
        std::vector<double> totals, tesseract;
        for (auto _ : state) {
            state.PauseTiming();
            const QString file = OcravoMod::scanFolder().NativePath() + "/OCV_screenshot.png";
            picture.save(file, "PNG");
            s.defaultObserver->clearRequest();
            s.defaultObserver->scanType = OcravoMod::ScanTypes::Screen;
            s.defaultObserver->inputFilePath = file;
            s.haveScannedFromScreen = false;
            s.ssrText.clear();
            s.defaultObserver->startWaiting();  // as the capture window's scan starts it
            state.ResumeTiming();
            const auto start = Clock::now();
            service.announceReady();
            if (!testsupport::PrivateBus::waitFor(
                    [&] {
                        return s.haveScannedFromScreen;
                    },
                    60000)) {
                state.SkipWithError("no completion within 60 s");
                break;
            }
            totals.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            tesseract.push_back(service.lastRecognitionMs());
        }
        if (!totals.empty()) {
            state.counters["total_ms_p50"] = percentile(totals, 0.5);
            state.counters["tesseract_ms_p50"] = percentile(tesseract, 0.5);
            state.counters["rest_ms_p50"] = percentile(totals, 0.5) - percentile(tesseract, 0.5);
            state.counters["words"] = double(s.ssrText.split(QLatin1Char(' ')).size());
        }
    }
    app.reset();
    OcravoMod::resetState();
    macos::DistributedNotificationCenter::resetDefaultBus();
}
BENCHMARK(BM_CaptureToTextHandedOn)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char **argv)
{
    // Tesseract on one thread, as the OCR application runs it (its main starts itself again
    // the same way); a limit set by the caller is kept, to time other forms.
    if (!std::getenv("OMP_THREAD_LIMIT")) {
        ::setenv("OMP_THREAD_LIMIT", "1", 1);
        ::execv("/proc/self/exe", argv);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
