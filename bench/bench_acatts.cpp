// The Acapela-style engine library's speed, loaded as the plug-in loads it: time from an
// asynchronous speak to its first word message (the first word's sound is ready; the output plays
// in fast mode so nothing waits for real time), and the real-time factor of writing speech to a
// WAV file (seconds of work per second of speech).
#include "bench/EspeakPeer.h"
#include "platform/kits/acatts/acatts.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <mutex>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The pointer types come from the header's declarations through decltype, which is unevaluated, so
// a changed signature is followed here without linking to the library. Each pointer stays null
// until start() has resolved it.
struct Engine
{
    void *library = nullptr;
    decltype(&::BabTTS_Init) init = nullptr;
    decltype(&::BabTTS_Uninit) uninit = nullptr;
    decltype(&::BabTTS_Create) create = nullptr;
    decltype(&::BabTTS_Open) open = nullptr;
    decltype(&::BabTTS_SetSettings) setSettings = nullptr;
    decltype(&::BabTTS_SetCallback) setCallback = nullptr;
    decltype(&::BabTTS_Speak) speak = nullptr;
    decltype(&::BabTTS_Reset) reset = nullptr;
    decltype(&::BabTTS_Write) write = nullptr;
    BabTtsInstance *instance = nullptr;

    // Must return true before another member is used. The environment is set before dlopen, so it
    // is already in place when the library's code first runs.
    bool start()
    {
        ::setenv("LECTAVO_AUDIO", "null-fast", 1);
        ::setenv("LECTAVO_SYSTEM_ROOT", LECTAVO_BUILD_DIR "/share/lectavo", 1);
        library = dlopen(LECTAVO_BUILD_DIR "/lib/lectavo/engines/libacatts.so", RTLD_NOW);
        if (!library)
            return false;
        // The generic lambda takes each pointer by reference and casts the symbol to that
        // pointer's own type. decltype(fn) is a reference here, so the reference has to be removed
        // before the cast.
        const auto get = [&](auto &fn, const char *name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(library, name));
            return fn != nullptr;
        };
        if (!(get(init, "BabTTS_Init") && get(uninit, "BabTTS_Uninit")
                && get(create, "BabTTS_Create") && get(open, "BabTTS_Open")
                && get(setSettings, "BabTTS_SetSettings") && get(setCallback, "BabTTS_SetCallback")
                && get(speak, "BabTTS_Speak") && get(reset, "BabTTS_Reset")
                && get(write, "BabTTS_Write")))
            return false;
        if (init() != 1 || !(instance = create()))
            return false;
        return open(instance, "Oliver22k_NT", BABTTS_USEDEFDICT) == E_BABTTS_NOERROR;
    }
    // uninit is still null when the library did not load, so a failed start() can be destroyed
    // too.
    ~Engine()
    {
        if (uninit)
            uninit();
    }
};

// Shared by the benchmark and the engine's callback, with the mutex guarding both seen and at. The
// time is taken inside the callback, so the waiting thread's wake-up is not counted.
struct FirstWord
{
    std::mutex mutex;
    std::condition_variable heard;
    bool seen = false;
    Clock::time_point at;

    static std::int32_t callback(
        BabTtsInstance *, std::uint32_t message, std::uint64_t self, std::uint64_t)
    {
        auto *w = reinterpret_cast<FirstWord *>(self);
        if (message == BABTTS_MSG_WORD) {
            std::lock_guard lock(w->mutex);
            // Later words of the same sentence leave the time alone until the benchmark clears
            // seen again.
            if (!w->seen) {
                w->seen = true;
                w->at = Clock::now();
                w->heard.notify_all();
            }
        }
        return 0;
    }
};

void BM_AcattsTimeToFirstWord(benchmark::State &state)
{
    Engine engine;
    if (!engine.start()) {
        state.SkipWithError("the engine library or its voices could not be loaded");
        return;
    }
    FirstWord first;
    // Passes the address of first as an integer, which the callback casts back to reach this
    // object.
    engine.setSettings(engine.instance, BABTTS_PARAM_CBINSTANCE,
        static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(&first)));
    engine.setCallback(engine.instance, &FirstWord::callback, ACATTS_CALLBACK_FUNCTION);
    const char *text = "Reading aloud helps many people follow a text word by word.";
    for (auto _ : state) {
        // The flag is cleared under the lock, which is released before speak because the callback
        // takes the same mutex.
        std::unique_lock lock(first.mutex);
        first.seen = false;
        lock.unlock();
        const auto start = Clock::now();
        engine.speak(engine.instance, text, 0x40400048);
        lock.lock();
        // The predicate also covers a word that arrived before the wait began, whose notification
        // would otherwise be missed.
        if (!first.heard.wait_for(lock, std::chrono::seconds(10), [&] {
                return first.seen;
            })) {
            state.SkipWithError("no word message");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(first.at - start).count());
        // Released before reset, so a callback arriving meanwhile is not blocked on the mutex.
        lock.unlock();
        engine.reset(engine.instance);
    }
}
BENCHMARK(BM_AcattsTimeToFirstWord)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AcattsRealTimeFactor(benchmark::State &state)
{
    Engine engine;
    if (!engine.start()) {
        state.SkipWithError("the engine library or its voices could not be loaded");
        return;
    }
    std::string text;
    for (int i = 0; i < 6; ++i)
        text += "This sentence is read aloud with every word marked as it is spoken. ";
    const std::string file = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp")
        + "/lectavo-bench-acatts.wav";
    double work = 0, speech = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (engine.write(engine.instance, text.c_str(), file.c_str(), 0x10008)
            != E_BABTTS_NOERROR) {
            state.SkipWithError("the file could not be written");
            break;
        }
        // Added up before the file is opened, so reading its size does not count as work.
        work += std::chrono::duration<double>(Clock::now() - start).count();
        std::ifstream wav(file, std::ios::binary | std::ios::ate);
        // Opened at its end, the file gives its size as the position. Less the 44-byte header, at
        // 2 bytes a sample and 22050 samples a second, 441044 bytes make 10 s.
        speech += static_cast<double>(static_cast<long long>(wav.tellg()) - 44) / 2 / 22050;
    }
    std::remove(file.c_str());
    // Both totals cover the same iterations, so their ratio needs no division by the count: 1 s of
    // work for 20 s of speech gives 0.05.
    const double factor = speech > 0 ? work / speech : 0;
    state.counters["real_time_factor"] = factor;
    // The mean per iteration; the lower bound of 1 avoids dividing by zero when no iteration was
    // completed.
    state.counters["speech_seconds"]
        = speech / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    // Oliver speaks with espeak-ng's "en" at pitch 45.
    espeakpeer::reportBeside(state, factor, text, { "en", 175, 45 });
}
BENCHMARK(BM_AcattsRealTimeFactor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
