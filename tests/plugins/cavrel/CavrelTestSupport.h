// What the Cavrel tests share: a fresh host that has loaded the built plug-in, one CereProcClass
// object with every event recorded in order, the shipped voice files copied into the test's own
// system Speech folder, and sound on the fast null sink unless a test asks for real-time pace.
// The engine and its requests are process-wide, so each test ends with nothing left running.
#pragma once

#include "platform/framework/PluginHost.h"
#include "platform/kits/cprckit/SoundFileReader.h"
#include "plugins/common/ClassTexts.h"
#include "support/Fixture.h"

#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cavreltest {

namespace ct = plugin::classtexts::cereproc;
namespace fs = std::filesystem;

inline const char *const kHulda = "cerevoice_hulda_6.1.1_24k_cerewave.voice";
inline const char *const kClara = "cerevoice_clara_6.1.1_24k_cerewave.voice";

inline QString q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class CavrelTest : public testsupport::LectavoTest
{
protected:
    // The sound backend for the test: "null-fast" hears everything at once, "null" at real-time
    // pace (for stopping speech while it is heard).
    virtual const char *audioBackend() const { return "null-fast"; }

    void SetUp() override
    {
        LectavoTest::SetUp();
        audio_ = std::make_unique<kittest::ScopedEnv>("LECTAVO_AUDIO", audioBackend());
        voices = fs::path(path(QStringLiteral("system")).toStdString()) / "Speech"
            / "Vantra Software" / "CereProc Voices";
        fs::create_directories(voices);
        const fs::path shipped
            = fs::path(LECTAVO_BUILD_DIR) / "share/lectavo/Speech/Vantra Software/CereProc Voices";
        for (const char *file : { kHulda, kClara })
            fs::copy_file(shipped / file, voices / file);
        ASSERT_TRUE(
            host.loadPlugin(QStringLiteral(LECTAVO_BUILD_DIR "/lib/lectavo/plugins/libCavrel.so")));
        makeObject();
    }

    void TearDown() override
    {
        // Leaves nothing of this test running in the process-wide engine.
        if (!object)
            makeObject();
        call<std::int64_t()>(ct::kStopSpeaking);
        EXPECT_TRUE(testsupport::pumpUntil([&] {
            return !call<bool()>(ct::kIsVoiceSpeaking) && !call<bool()>(ct::kIsVoiceSaving);
        }));
        object.reset();
        audio_.reset();
        LectavoTest::TearDown();
    }

    void makeObject()
    {
        events.clear();
        object = std::make_unique<fw::PluginObject>(host, QStringLiteral("CereProcClass"));
        ASSERT_TRUE(object->isValid());
        for (std::string_view e : ct::kEvents) {
            object->setEventHandler(q(e), [this, e] {
                events.emplace_back(e);
            });
        }
    }

    template <typename Signature, typename... A>
    typename std::function<Signature>::result_type call(std::string_view declaration, A &&...args)
    {
        const auto m = object->method<Signature>(declaration);
        EXPECT_TRUE(m.isBound()) << m.error().toStdString();
        return m(*object, std::forward<A>(args)...);
    }

    // Init, and the voice chosen by name.
    void initWith(const char *voice)
    {
        EXPECT_EQ(call<std::int64_t()>(ct::kInit), -1);
        call<void(QString)>(ct::kSetVoice, QString::fromUtf8(voice));
    }

    std::size_t count(std::string_view event) const
    {
        std::size_t n = 0;
        for (const std::string &e : events)
            n += e == event ? 1 : 0;
        return n;
    }

    // Pumps the main loop until `n` events named `event` have arrived.
    bool waitFor(std::string_view event, std::size_t n = 1, int realMs = 20000)
    {
        return testsupport::pumpUntil(
            [&] {
                return count(event) >= n;
            },
            realMs);
    }

    // Pumps the main loop for `realMs`, so that anything still on its way arrives.
    static void settle(int realMs)
    {
        testsupport::pumpUntil(
            [] {
                return false;
            },
            realMs);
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

    fw::PluginHost host;
    std::unique_ptr<fw::PluginObject> object;
    std::vector<std::string> events;  // event names, in the order raised
    fs::path voices;

private:
    std::unique_ptr<kittest::ScopedEnv> audio_;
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
