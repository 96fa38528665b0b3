// What the tests of the plug-in's speech code without a host share: a speech controller of the
// test's own over the shipped voices, its events posted to the test's main loop and counted,
// and its log lines kept. The engine's log is written to a file of the test's own.
#pragma once

#include "plugins/nuvoxa/CerenceSpeech.h"
#include "plugins/nuvoxa/HostLink.h"
#include "plugins/nuvoxa/TextConversion.h"
#include "plugins/nuvoxa/platform/vplatform.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace nuvoxatest {

inline std::string shippedVoiceFolder()
{
    return LECTAVO_BUILD_DIR "/share/lectavo/Speech/Vantra Software/Cerence Voices";
}

// The delegate's events as the main loop sees them.
class CountingDelegate final : public nuvoxa::SpeechDelegate
{
public:
    void didFinishSpeaking() override { events.push_back('E'); }
    void willSpeakWord() override { events.push_back('w'); }
    int words() const { return static_cast<int>(std::count(events.begin(), events.end(), 'w')); }
    int ends() const { return static_cast<int>(std::count(events.begin(), events.end(), 'E')); }
    std::string events;  // main thread only
};

class SpeechEngineTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        nuvoxa::setHostLink({ [](std::function<void()> fn) {
                                 fw::post(std::move(fn));
                                 return true;
                             },
            [this](std::string_view line) {
                std::lock_guard lock(linesMutex_);
                lines_.emplace_back(line);
            } });
        speech
            = std::make_unique<nuvoxa::CerenceSpeech>(audio::OutputOptions { backend(), "Test" });
        speech->setDelegate(delegate);
    }

    void TearDown() override
    {
        speech.reset();
        vplatform_testing::failAllocationsAfter(-1);
        nuvoxa::setHostLink({});
        LectavoTest::TearDown();
    }

    // The output's pace; the real-time null sink unless a test asks for another.
    virtual audio::Backend backend() const { return audio::Backend::Null; }

    nuvoxa::cerence &tts() { return *speech->TTS(); }
    NUAN_ERROR open(const std::string &voice = "Ashby")
    {
        return speech->initVocalizerWithVoiceAndPath(voice, "embedded-high", shippedVoiceFolder());
    }
    void speak(const std::string &text) { speech->speakString(nuvoxa::toUtf16(text)); }

    bool waitForEnds(int ends, int ms = 30000)
    {
        return testsupport::pumpUntil(
            [&] {
                return delegate->ends() >= ends;
            },
            ms);
    }
    void pumpFor(int ms) { testsupport::pumpFor(ms); }

    std::vector<std::string> lines() const
    {
        std::lock_guard lock(linesMutex_);
        return lines_;
    }
    bool logged(const std::string &line) const
    {
        const auto all = lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }

    std::shared_ptr<CountingDelegate> delegate = std::make_shared<CountingDelegate>();
    std::unique_ptr<nuvoxa::CerenceSpeech> speech;

private:
    mutable std::mutex linesMutex_;
    std::vector<std::string> lines_;
};

// The engine's own log lines while it lives, read back from a file.
class EngineLog
{
public:
    EngineLog()
        : file_(std::tmpfile())
        , enable_("VPLATFORM_LOG_ENABLE", "1")
    {
        vplatform_testing::setLogOutput(file_);
    }
    ~EngineLog()
    {
        vplatform_testing::setLogOutput(nullptr);
        if (file_)
            std::fclose(file_);
    }
    EngineLog(const EngineLog &) = delete;
    EngineLog &operator=(const EngineLog &) = delete;

    std::string text() const
    {
        std::fflush(file_);
        std::rewind(file_);
        std::string all;
        char chunk[4096];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file_)) > 0;)
            all.append(chunk, n);
        return all;
    }

private:
    struct Env
    {
        Env(const char *n, const char *v)
            : name(n)
        {
            ::setenv(n, v, 1);
        }
        ~Env() { ::unsetenv(name); }
        const char *name;
    };
    std::FILE *file_;
    Env enable_;
};

// What the engine's log says of the last synthesis that ran to its end: the samples and word
// markers it delivered.
struct SynthesisEnd
{
    unsigned long long samples = 0;
    int words = -1;
};
inline SynthesisEnd lastSynthesisEnd(const std::string &log)
{
    SynthesisEnd last;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        SynthesisEnd e;
        int stopped = 1;
        if (std::sscanf(line.c_str(), "EVENT 102: samples=%llu, words=%d, stopped=%d", &e.samples,
                &e.words, &stopped)
                == 3
            && stopped == 0)
            last = e;
    }
    return last;
}

}  // namespace nuvoxatest
