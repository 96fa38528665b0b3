// What the engine plug-ins' benchmarks share: the built plug-in loaded by the real host, one
// object of its class with its events counted, the build tree's voices, sound on the fast null
// sink (so that a text is heard as fast as it is made), and a main loop turned by hand.
#pragma once

#include "bench/EspeakPeer.h"
#include "platform/framework/PluginHost.h"
#include "platform/framework/Scheduler.h"

#include <QCoreApplication>
#include <QString>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace pluginbench {

using Clock = std::chrono::steady_clock;

inline QString q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class PluginBench
{
public:
    PluginBench(const char *pluginFile, std::string_view className)
    {
        ok_ = host_.loadPlugin(
            QStringLiteral(LECTAVO_BUILD_DIR "/lib/lectavo/plugins/") + QLatin1String(pluginFile));
        if (!ok_)
            return;
        object_ = std::make_unique<fw::PluginObject>(host_, q(className));
        ok_ = object_->isValid();
    }

    bool ok() const { return ok_; }

    // Counts each of these events, with the time of the latest.
    void count(std::string_view event)
    {
        const std::string name(event);
        object_->setEventHandler(q(event), [this, name] {
            ++counts_[name];
            last_[name] = Clock::now();
        });
    }
    int seen(const std::string &event) const
    {
        const auto it = counts_.find(event);
        return it == counts_.end() ? 0 : it->second;
    }
    Clock::time_point lastSeen(const std::string &event) const { return last_.at(event); }

    template <typename Signature, typename... A> auto method(std::string_view declaration) const
    {
        return object_->method<Signature>(declaration);
    }
    fw::PluginObject &object() { return *object_; }

    // Turns the main loop until `event` has been seen `n` times in all; false after 30 s.
    bool waitFor(const std::string &event, int n)
    {
        const auto start = Clock::now();
        while (seen(event) < n) {
            fw::scheduler().pumpOnce();
            QCoreApplication::processEvents();
            if (Clock::now() - start > std::chrono::seconds(30))
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return true;
    }

private:
    fw::PluginHost host_;
    std::unique_ptr<fw::PluginObject> object_;
    std::map<std::string, int> counts_;
    std::map<std::string, Clock::time_point> last_;
    bool ok_ = false;
};

// What the benchmarks speak: one sentence, and a paragraph of six.
inline const QString kSentence
    = QStringLiteral("Reading aloud helps many people follow a text word by word.");
inline QString paragraph()
{
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QStringLiteral(
            "This sentence is read aloud with every word marked as it is spoken. ");
    return text;
}

// Times Speak of the sentence up to its first word event, then stops the speech, in each
// iteration.
inline void timeToFirstWord(benchmark::State &state, PluginBench &p, std::string_view speak,
    std::string_view stop, std::string_view wordEvent)
{
    const auto speakIt = p.method<bool(QString)>(speak);
    const auto stopIt = p.method<std::int64_t()>(stop);
    const std::string word(wordEvent);
    for (auto _ : state) {
        const int before = p.seen(word);
        const auto start = Clock::now();
        speakIt(p.object(), kSentence);
        if (!p.waitFor(word, before + 1)) {
            state.SkipWithError("no word event");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(p.lastSeen(word) - start).count());
        stopIt(p.object());
    }
}

// Speaks the paragraph to its end event in each iteration and reports the real-time factor
// against `speechSeconds`, the paragraph's length when heard, beside raw espeak-ng's with the
// voice's espeak-ng voice.
inline void realTimeFactor(benchmark::State &state, PluginBench &p, std::string_view speak,
    std::string_view endEvent, double speechSeconds, const espeakpeer::Voice &voice)
{
    const auto speakIt = p.method<bool(QString)>(speak);
    const std::string end(endEvent);
    double work = 0;
    for (auto _ : state) {
        const int before = p.seen(end);
        const auto start = Clock::now();
        speakIt(p.object(), paragraph());
        if (!p.waitFor(end, before + 1)) {
            state.SkipWithError("no end event");
            break;
        }
        work += std::chrono::duration<double>(p.lastSeen(end) - start).count();
    }
    const auto n = static_cast<double>(state.iterations());
    const double factor = speechSeconds > 0 && n > 0 ? work / n / speechSeconds : 0;
    state.counters["real_time_factor"] = factor;
    state.counters["speech_seconds"] = speechSeconds;
    espeakpeer::reportBeside(state, factor, paragraph().toStdString(), voice);
}

// The benchmarks' main: the environment, the application object and the benchmark run.
inline int run(int argc, char **argv)
{
    ::setenv("LECTAVO_AUDIO", "null-fast", 1);
    ::setenv("LECTAVO_SYSTEM_ROOT", LECTAVO_BUILD_DIR "/share/lectavo", 1);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Seconds of speech in a 16-bit mono WAV file of `rate` Hz, from its size; 0 when it is missing.
inline double wavSeconds(const std::string &path, int rate)
{
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    return size > 44 ? static_cast<double>(size - 44) / 2.0 / rate : 0;
}

}  // namespace pluginbench
