// A screen scan from the end of the capture to the first word spoken: the OCR application's
// ready notification, the request, recognition, the completion and the bridge taking in the
// text, picture and word positions over a private session bus, the text handed on (to the
// screenshot reader, which opens over the capture and reads its first item, or to the clipboard
// and speech) and the system voice on the null sink, up to the engine reporting the first
// word's start. Tesseract's own time is shown apart, and the rest beside it.
#include "bench/Percentile.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "platform/apps/ocr/Service.h"
#include "platform/framework/Scheduler.h"
#include "platform/macos/SpeechSynthesizerMBS.h"
#include "reading/EngineClasses.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/TTSVoice.h"
#include "reading/VoiceSelectionFacet.h"
#include "scanning/MyNSNotificationObserverMBS.h"
#include "scanning/OcravoMod.h"
#include "scanning/ScreenshotReaderFacet.h"
#include "tests/support/PrivateBus.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <optional>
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

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Where the finished scan's text goes: the screenshot reader (the OCR application's version
// allows it and the reader option is on) or the clipboard and straight to speech.
enum class Road { Reader, Clipboard };

// The program's own speech, noting when the text reaches the system voice.
class TimedSpeech : public ReadingSpeech
{
public:
    void systemSpeak(frmMain &w, const QString &text) override
    {
        if (!handedOn)
            handedOn = Clock::now();
        ReadingSpeech::systemSpeak(w, text);
    }
    std::optional<Clock::time_point> handedOn;
};

void BM_CaptureToFirstWord(benchmark::State &state, Road road)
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
    frmMain &w = app->mainWindow();
    facets::launch(w).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
    auto voice = std::make_shared<TTSVoice>();
    voice->voiceType = VoiceTypes::System;
    facets::voiceSelection(w).currentVoice = voice;
    facets::voiceSelection(w).nssp = std::make_shared<MyNSSpeechSynthesizerMBS>();
    facets::reading(w).highlightType = LectavoMod::HighlightTypes::Word;
    auto owned = std::make_unique<TimedSpeech>();
    TimedSpeech &speech = *owned;
    facets::speaking(w).readingSpeech = std::move(owned);
    OcravoMod::ListenForScanningNotifications();
    OcravoMod::State &s = OcravoMod::state();
    if (!s.defaultObserver) {
        state.SkipWithError("no observer");
        return;
    }
    // As the launch leaves them with the OCR application of the build tree, or without the
    // reader.
    s.useReadingWindow = road == Road::Reader;
    s.ocravoAppVersion = road == Road::Reader ? 2.0 : 1.0;
    s.ssrRect = fw::Rect { 100, 100, 900, 260 };

    // The engine's word events reach the main thread here, just before the program's handler.
    std::optional<Clock::time_point> firstWord;
    macos::NSSpeechSynthesizerMBS::setTimingProbe(
        [&](macos::NSSpeechSynthesizerMBS::TimingMark mark, std::int64_t, std::int64_t) {
            if (mark == macos::NSSpeechSynthesizerMBS::TimingMark::WordDelivered && speech.handedOn
                && !firstWord)
                firstWord = Clock::now();
        });
    const auto silence = [&] {
        if (road == Road::Reader)
            facets::screenshotReader(w).CloseScreenshotReader();
        facets::speaking(w).ShutUp(QStringLiteral("bench"));
        fw::scheduler().pumpFor(20);
    };
    {
        ocr::Service service(bus.connect(QStringLiteral("ocr")));
        QString error;
        if (!service.start(&error)) {
            state.SkipWithError(error.toStdString().c_str());
            macos::NSSpeechSynthesizerMBS::setTimingProbe(nullptr);
            return;
        }
        const QImage picture = capture();
        std::vector<double> handedOn, spoken, tesseract;
        for (auto _ : state) {
            state.PauseTiming();
            silence();
            const QString file = OcravoMod::scanFolder().NativePath() + "/OCV_screenshot.png";
            picture.save(file, "PNG");
            s.defaultObserver->clearRequest();
            s.defaultObserver->scanType = OcravoMod::ScanTypes::Screen;
            s.defaultObserver->inputFilePath = file;
            s.haveScannedFromScreen = false;
            s.ssrText.clear();
            speech.handedOn.reset();
            firstWord.reset();
            s.defaultObserver->startWaiting();  // as the capture window's scan starts it
            state.ResumeTiming();
            const auto start = Clock::now();
            service.announceReady();
            if (!testsupport::PrivateBus::waitFor(
                    [&] {
                        return firstWord.has_value();
                    },
                    60000)) {
                state.SkipWithError(
                    speech.handedOn ? "no word event within 60 s" : "no speech within 60 s");
                break;
            }
            // The road is the one named: the reader open over the capture and reading its
            // item, or the clipboard's text being spoken.
            using Status = LectavoMod::VoiceStatus;
            const bool onRoad = road == Road::Reader ? s.screenshotReaderWindowShowing
                    && facets::speaking(w).currentVoiceStatus == Status::ReadingDocument
                                                     : !s.screenshotReaderWindowShowing
                    && facets::speaking(w).currentVoiceStatus == Status::ClipboardText;
            if (!onRoad) {
                state.SkipWithError("the text went another way");
                break;
            }
            handedOn.push_back(ms(*speech.handedOn - start));
            spoken.push_back(ms(*firstWord - start));
            tesseract.push_back(service.lastRecognitionMs());
        }
        silence();
        if (!spoken.empty()) {
            const double recognition = percentile(tesseract, 0.5);
            state.counters["total_ms_p50"] = percentile(handedOn, 0.5);
            state.counters["tesseract_ms_p50"] = recognition;
            state.counters["rest_ms_p50"] = percentile(handedOn, 0.5) - recognition;
            state.counters["first_word_ms_p50"] = percentile(spoken, 0.5);
            state.counters["first_word_rest_ms_p50"] = percentile(spoken, 0.5) - recognition;
            std::vector<double> toWord;
            for (std::size_t i = 0; i < spoken.size(); ++i)
                toWord.push_back(spoken[i] - handedOn[i]);
            state.counters["voice_to_word_ms_p50"] = percentile(toWord, 0.5);
            state.counters["words"] = double(s.ssrText.split(QLatin1Char(' ')).size());
        }
    }
    macos::NSSpeechSynthesizerMBS::setTimingProbe(nullptr);
    facets::voiceSelection(w).nssp.reset();
    app.reset();
    OcravoMod::resetState();
    macos::DistributedNotificationCenter::resetDefaultBus();
}
BENCHMARK_CAPTURE(BM_CaptureToFirstWord, reader, Road::Reader)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_CaptureToFirstWord, clipboard, Road::Clipboard)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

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
