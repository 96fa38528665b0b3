// Reading aloud on the real event loop with the system voice on the null sink:
// - the time from Play in a plain application to the first sound handed to the output, not
//   counting the clipboard timer's 200 ms (Play's own copy and the timer's speaking are);
//   the fixed waits on the way (0.1 s after the copy and after each switch of application)
//   are reported on their own, and the figure without them, beside raw espeak-ng's time from
//   its call to its first sound on the same text, voice and rate, in a process of its own in
//   the same run (and, for comparison, the same after a pause as long as the fixed waits), and
//   the share of Plays whose first sound the voice made ahead, during the clipboard timer's wait;
// - the highlight lag per word over a 300-word Word document: from the moment the null sink
//   reports a word's first sample heard to the document's highlight step for that word.
#include "bench/EspeakPeer.h"
#include "bench/Percentile.h"
#include "bench/QtBenchMain.h"
#include "bench/SystemVoiceProgram.h"
#include "bridges/WordBridgeFacet.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/LaunchFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutWindow.h"
#include "platform/apps/docapps/WordApplication.h"
#include "platform/framework/Scheduler.h"
#include "platform/macos/ScriptHost.h"
#include "platform/macos/SpeechSynthesizerMBS.h"
#include "platform/macos/X11Selection.h"
#include "reading/EngineClasses.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "reading/WordPatternsFacet.h"

#include <QApplication>

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using macos::NSSpeechSynthesizerMBS;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

class Selected : public macos::SelectionSource
{
public:
    QString primarySelection() override { return text; }
    QString frontWindowClass() override { return QStringLiteral("gedit Gedit"); }
    bool sendControlC() override { return false; }
    QString text;
};

// Word, timing each highlight step.
class TimedWord : public docapps::WordApplication
{
public:
    QVariant runHandler(macos::HandlerInvocation &call) override
    {
        if (call.name.compare(QLatin1String("nextword"), Qt::CaseInsensitive) == 0)
            steps.push_back(Clock::now());
        return WordApplication::runHandler(call);
    }
    std::vector<Clock::time_point> steps;
};

// The real event loop, adding up the time the main thread spends in fixed waits.
class WaitCountingScheduler : public fw::QtScheduler
{
public:
    void sleep(std::int64_t ms) override
    {
        const auto start = Clock::now();
        QtScheduler::sleep(ms);
        waited += Clock::now() - start;
    }
    Clock::duration waited {};
};

struct Program : SystemVoiceProgram
{
    Program()
    {
        frmMain &w = app->mainWindow();
        facets::input(w).lectavoHasFocus = false;
    }
};

void BM_PlayToFirstSound(benchmark::State &state)
{
    qputenv("LECTAVO_AUDIO", "null");
    auto owned = std::make_unique<WaitCountingScheduler>();
    WaitCountingScheduler *counting = owned.get();
    auto previous = fw::setScheduler(std::move(owned));
    {
        Program program;
        frmMain &w = program.app->mainWindow();
        auto selected = std::make_shared<Selected>();
        selected->text = QStringLiteral("The quick brown fox jumps over the lazy dog.");
        facets::readingClipboard(w).selectionSource = selected;
        facets::input(w).currentApplicationType = LectavoMod::CurrentApplications::Other;

        std::atomic<Clock::rep> firstSound { 0 };
        std::atomic<int> madeAhead { 0 };
        NSSpeechSynthesizerMBS::setTimingProbe(
            [&](NSSpeechSynthesizerMBS::TimingMark mark, std::int64_t, std::int64_t) {
                if (mark == NSSpeechSynthesizerMBS::TimingMark::FirstSound)
                    firstSound = Clock::now().time_since_epoch().count();
                else if (mark == NSSpeechSynthesizerMBS::TimingMark::SoundAheadUsed)
                    ++madeAhead;
            });
        Clock::time_point timerFired;
        facets::windowControls(w).tmrClipboard.Action = [&] {
            timerFired = Clock::now();
            facets::readingClipboard(w).tmrClipboard_Action();
        };
        std::vector<double> totals;
        std::vector<double> waits;
        std::vector<double> withoutWaits;
        for (auto _ : state) {
            firstSound = 0;
            counting->waited = {};
            const auto start = Clock::now();
            facets::reading(w).PressPlay(QStringLiteral("bench"));
            const auto returned = Clock::now();
            const auto deadline = Clock::now() + std::chrono::seconds(10);
            while (firstSound.load() == 0 && Clock::now() < deadline)
                fw::scheduler().pumpFor(1);
            if (firstSound.load() == 0) {
                state.SkipWithError("no sound within 10 s");
                break;
            }
            const Clock::time_point sound { Clock::duration(firstSound.load()) };
            // Nothing sleeps between Play's return and the timer, so every wait counted is on
            // the measured road.
            const double total = ms(returned - start) + ms(sound - timerFired);
            totals.push_back(total);
            waits.push_back(ms(counting->waited));
            withoutWaits.push_back(total - ms(counting->waited));
            facets::speaking(w).ShutUp(QStringLiteral("bench"));
            fw::scheduler().pumpFor(20);
        }
        NSSpeechSynthesizerMBS::setTimingProbe(nullptr);
        state.counters["play_to_first_sound_ms"] = percentile(totals, 0.5);
        state.counters["play_to_first_sound_max_ms"] = percentile(totals, 1.0);
        state.counters["fixed_waits_ms"] = percentile(waits, 0.5);
        state.counters["without_fixed_waits_ms"] = percentile(withoutWaits, 0.5);
        state.counters["without_fixed_waits_max_ms"] = percentile(withoutWaits, 1.0);
        // Of the Plays, those whose first sound the voice made during the wait.
        state.counters["first_sound_made_ahead"]
            = totals.empty() ? 0 : double(madeAhead.load()) / double(totals.size());
        // The system voice's espeak-ng voice is the last part of its identifier, its "/"
        // written as "_".
        const auto &nssp = facets::voiceSelection(w).nssp;
        QString voice = nssp->voice().section(QLatin1Char('.'), -1);
        voice.replace(voice.indexOf(QLatin1Char('_')), voice.contains(QLatin1Char('_')) ? 1 : 0,
            QStringLiteral("/"));
        const double peer = espeakpeer::firstSampleMs(
            selected->text.toStdString(), { voice.toStdString(), int(nssp->Rate()), 50 });
        state.counters["espeak_first_sample_ms"] = peer;
        state.counters["vs_espeak"] = peer > 0 ? percentile(withoutWaits, 0.5) / peer : 0;
        // For comparison only: raw espeak-ng's first sample when each call comes after a pause
        // as long as the program's fixed waits (its data no longer in the caches then).
        state.counters["espeak_first_sample_after_pause_ms"] = espeakpeer::firstSampleMs(
            selected->text.toStdString(), { voice.toStdString(), int(nssp->Rate()), 50 }, 11, true);
    }
    fw::setScheduler(std::move(previous));
}
BENCHMARK(BM_PlayToFirstSound)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

void BM_HighlightLagPerWord(benchmark::State &state)
{
    qputenv("LECTAVO_AUDIO", "null-fast");
    macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
    auto word = std::make_shared<TimedWord>();
    macos::registerScriptableApplication(word);
    {
        Program program;
        frmMain &w = program.app->mainWindow();
        facets::wordPatterns(w).CompileWordPatterns();
        facets::installedSoftware(w).wordExists = true;
        facets::wordBridge(w).InitWordAppleScript();
        facets::reading(w).highlightType = LectavoMod::HighlightTypes::Word;
        facets::input(w).currentApplicationType = LectavoMod::CurrentApplications::Word;
        QString text;
        for (int s = 0; s < 30; ++s)  // 300 words
            text += QStringLiteral("The quick brown fox jumps over the lazy dog today. ");

        std::mutex m;
        std::vector<Clock::time_point> heard;
        NSSpeechSynthesizerMBS::setTimingProbe(
            [&](NSSpeechSynthesizerMBS::TimingMark mark, std::int64_t, std::int64_t heardAtNs) {
                if (mark != NSSpeechSynthesizerMBS::TimingMark::WordDelivered)
                    return;
                std::lock_guard lock(m);
                heard.push_back(Clock::time_point { std::chrono::nanoseconds(heardAtNs) });
            });
        std::vector<double> lags;
        for (auto _ : state) {
            word->open(QStringLiteral("Bench"), text.trimmed());
            word->steps.clear();
            heard.clear();
            facets::reading(w).PressPlay(QStringLiteral("bench"));
            const auto deadline = Clock::now() + std::chrono::seconds(120);
            while (!(facets::reading(w).quitTalking
                       && facets::speaking(w).currentVoiceStatus == LectavoMod::VoiceStatus::Idle)
                && Clock::now() < deadline)
                fw::scheduler().pumpFor(1);
            if (!facets::reading(w).quitTalking) {
                state.SkipWithError("the pass did not end within 120 s");
                break;
            }
            std::lock_guard lock(m);
            const std::size_t n = std::min(heard.size(), word->steps.size());
            for (std::size_t i = 0; i < n; ++i)
                lags.push_back(ms(word->steps[i] - heard[i]));
        }
        NSSpeechSynthesizerMBS::setTimingProbe(nullptr);
        state.counters["words"] = double(lags.size()) / double(state.iterations());
        state.counters["lag_median_ms"] = percentile(lags, 0.5);
        state.counters["lag_p99_ms"] = percentile(lags, 0.99);
        state.counters["lag_max_ms"] = percentile(lags, 1.0);
    }
    macos::unregisterScriptableApplication(QStringLiteral("Microsoft Word"));
    macos::setScriptHost(nullptr);
}
BENCHMARK(BM_HighlightLagPerWord)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    return bench::runQtBenchmarks(argc, argv);
}
