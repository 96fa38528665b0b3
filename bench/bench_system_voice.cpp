// The system voice's speech path on the real event loop, sound at the null sink's real-time pace:
// the time from a speak call to its first sound handed to the output and to its first word event,
// and the lag of every word event behind the word's sound: from the moment the null sink has
// played up to the word's first sample (the pieces of sound end at word starts, so the output
// reports that moment itself) to the event reaching the main thread. Also its real-time factor
// on the fast null sink (seconds from the speak call to the end event per second of speech),
// beside raw espeak-ng's with the same text and voice.
#include "bench/EspeakPeer.h"
#include "bench/Percentile.h"
#include "bench/QtBenchMain.h"
#include "platform/framework/Scheduler.h"
#include "platform/kits/espeak/EspeakSynth.h"
#include "platform/macos/SpeechSynthesizerMBS.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using macos::NSSpeechSynthesizerMBS;

class Voice : public NSSpeechSynthesizerMBS
{
public:
    int words = 0;
    bool ended = false;

protected:
    void willSpeakWord(std::int64_t, std::int64_t, const QString &) override { ++words; }
    void didFinishSpeaking(bool) override { ended = true; }
};

void BM_SystemVoiceWordTiming(benchmark::State &state)
{
    qputenv("LECTAVO_AUDIO", "null");
    std::atomic<Clock::rep> firstSound { 0 };
    Clock::time_point firstWord;
    std::vector<double> lags;
    std::vector<double> toSound;
    std::vector<double> toWord;
    NSSpeechSynthesizerMBS::setTimingProbe(
        [&](NSSpeechSynthesizerMBS::TimingMark mark, std::int64_t, std::int64_t heardAtNs) {
            const auto now = Clock::now();
            if (mark == NSSpeechSynthesizerMBS::TimingMark::FirstSound) {
                firstSound = now.time_since_epoch().count();
                return;
            }
            if (firstWord == Clock::time_point {})
                firstWord = now;
            // From the moment the word's first sample was heard to its event on the main thread.
            const Clock::time_point heard { std::chrono::nanoseconds(heardAtNs) };
            lags.push_back(std::chrono::duration<double, std::milli>(now - heard).count());
        });
    Voice voice;
    for (auto _ : state) {
        voice.ended = false;
        firstSound = 0;
        firstWord = {};
        const auto start = Clock::now();
        voice.startSpeakingString(QStringLiteral(
            "The quick brown fox jumps over the lazy dog while the river runs past the old mill."));
        while (!voice.ended)
            fw::scheduler().pumpFor(2);
        const Clock::time_point sound { Clock::duration(firstSound.load()) };
        toSound.push_back(std::chrono::duration<double, std::milli>(sound - start).count());
        toWord.push_back(std::chrono::duration<double, std::milli>(firstWord - start).count());
    }
    NSSpeechSynthesizerMBS::setTimingProbe(nullptr);
    state.counters["first_sound_ms"] = percentile(toSound, 0.5);
    state.counters["first_word_ms"] = percentile(toWord, 0.5);
    state.counters["lag_median_ms"] = percentile(lags, 0.5);
    state.counters["lag_p99_ms"] = percentile(lags, 0.99);
    state.counters["lag_max_ms"] = percentile(lags, 1.0);
    state.counters["words"] = double(lags.size());
}
BENCHMARK(BM_SystemVoiceWordTiming)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

// The paragraph the engines' benchmarks speak.
QString paragraph()
{
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QStringLiteral(
            "This sentence is read aloud with every word marked as it is spoken. ");
    return text;
}

// The system voice of British English, and the espeak-ng voice behind it.
struct BritishVoice
{
    QString identifier;
    std::string synthesisVoice;
};

std::optional<BritishVoice> britishVoice()
{
    for (const espeaksynth::VoiceInfo &v : espeaksynth::voices()) {
        if (v.language != "en-gb" || v.identifier.rfind("mb/", 0) == 0)
            continue;
        QString id = QString::fromStdString(v.identifier);
        id.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
        return BritishVoice { QStringLiteral("com.apple.voice.premium.en-GB.") + id, v.identifier };
    }
    return std::nullopt;
}

// Seconds of speech in an AIFF file of 16-bit mono sound at rate, from its COMM chunk.
double aiffSeconds(const QString &path, int rate)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(26);
    if (head.size() < 26 || !head.startsWith("FORM") || head.mid(12, 4) != "COMM")
        return 0;
    return double(qFromBigEndian<quint32>(head.constData() + 22)) / rate;
}

void BM_SystemVoiceRealTimeFactor(benchmark::State &state)
{
    qputenv("LECTAVO_AUDIO", "null-fast");
    const std::optional<BritishVoice> british = britishVoice();
    Voice voice;
    QTemporaryDir dir;
    if (!british || !voice.setVoice(british->identifier) || !dir.isValid()) {
        state.SkipWithError("no British English voice");
        return;
    }
    const QString text = paragraph();
    const QString file = dir.filePath(QStringLiteral("paragraph.aiff"));
    voice.startSpeakingStringToURL(text, file);
    while (!voice.ended)
        fw::scheduler().pumpFor(2);
    const double speech = aiffSeconds(file, espeaksynth::sampleRate());
    double work = 0;
    for (auto _ : state) {
        voice.ended = false;
        const auto start = Clock::now();
        voice.startSpeakingString(text);
        while (!voice.ended)
            fw::scheduler().pumpFor(1);
        work += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double factor = speech > 0 ? work / double(state.iterations()) / speech : 0;
    state.counters["real_time_factor"] = factor;
    state.counters["speech_seconds"] = speech;
    espeakpeer::reportBeside(
        state, factor, text.toStdString(), { british->synthesisVoice, int(voice.Rate()), 50 });
}
BENCHMARK(BM_SystemVoiceRealTimeFactor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
