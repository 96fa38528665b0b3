// What the Cavrel tests share: the engine plug-in fixture over libCavrel.so and CereProcClass,
// with the shipped voice files copied into the test's own system Speech folder. The engine and
// its requests are process-wide, so each test ends with nothing left running.
#pragma once

#include "tests/plugins/EngineTestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

namespace cavreltest {

using enginetest::q;
namespace ct = plugin::classtexts::cereproc;
namespace fs = std::filesystem;

inline const char *const kHulda = "cerevoice_hulda_6.1.1_24k_cerewave.voice";
inline const char *const kClara = "cerevoice_clara_6.1.1_24k_cerewave.voice";

class CavrelTest : public enginetest::EnginePluginTest
{
protected:
    CavrelTest()
        : EnginePluginTest(plugin::classtexts::kCereProc, "libCavrel.so")
    { }

    void SetUp() override
    {
        EnginePluginTest::SetUp();
        voices = fs::path(path(QStringLiteral("system")).toStdString()) / "Speech"
            / "Vantra Software" / "CereProc Voices";
        fs::create_directories(voices);
        const fs::path shipped
            = fs::path(LECTAVO_BUILD_DIR) / "share/lectavo/Speech/Vantra Software/CereProc Voices";
        for (const char *file : { kHulda, kClara })
            fs::copy_file(shipped / file, voices / file);
    }

    void TearDown() override
    {
        // Leaves nothing of this test running in the process-wide engine.
        if (!object)
            object = makeObject(events);
        call<std::int64_t()>(ct::kStopSpeaking);
        EXPECT_TRUE(testsupport::pumpUntil([&] {
            return !call<bool()>(ct::kIsVoiceSpeaking) && !call<bool()>(ct::kIsVoiceSaving);
        }));
        EnginePluginTest::TearDown();
    }

    // Init, and the voice chosen by name.
    void initWith(const char *voice)
    {
        EXPECT_EQ(call<std::int64_t()>(ct::kInit), -1);
        call<void(QString)>(ct::kSetVoice, QString::fromUtf8(voice));
    }

    // Speaks text and waits for its end; the events it raised, in order.
    std::vector<std::string> spoken(const std::string &text)
    {
        events.clear();
        EXPECT_FALSE(call<bool(QString)>(ct::kSpeak, QString::fromStdString(text)));
        EXPECT_TRUE(waitFor(ct::kDidFinishSpeaking)) << text;
        settle(20);
        return events;
    }

    std::size_t wordsOf(const std::string &text)
    {
        std::size_t words = 0;
        for (const std::string &e : spoken(text))
            words += e == ct::kWillSpeakWord ? 1 : 0;
        return words;
    }

    fs::path voices;
};

// Speech heard at real-time pace, so that it can be stopped while it is heard.
class CavrelRealTimeTest : public CavrelTest
{
protected:
    const char *audioBackend() const override { return "null"; }

    static constexpr const char *kLongText
        = "This sentence is long enough to keep the voice busy for several seconds, so that a "
          "test has all the time it needs to stop it while it is being heard.";
};

}  // namespace cavreltest
