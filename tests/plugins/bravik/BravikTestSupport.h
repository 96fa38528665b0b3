// What the Bravik tests share: a fresh host that has loaded the built plug-in, one AcapelaClass
// object with every event recorded in order, the shipped Acapela voices copied into the test's own
// system Speech folder, the engine folder of the build tree, and sound on the fast null sink unless
// a test asks for real-time pace.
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

namespace braviktest {

namespace ct = plugin::classtexts::acapela;
namespace fs = std::filesystem;

inline const QString kEngineFolder = QStringLiteral(LECTAVO_BUILD_DIR "/lib/lectavo/engines");
inline const QString kEngineFile = kEngineFolder + QStringLiteral("/libacatts.so");

inline QString q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class BravikTest : public testsupport::LectavoTest
{
protected:
    virtual const char *audioBackend() const { return "null-fast"; }

    void SetUp() override
    {
        LectavoTest::SetUp();
        audio_ = std::make_unique<kittest::ScopedEnv>("LECTAVO_AUDIO", audioBackend());
        voices = fs::path(path(QStringLiteral("system")).toStdString()) / "Speech"
            / "Vantra Software" / "Acapela Voices";
        fs::create_directories(voices);
        fs::copy(
            fs::path(LECTAVO_BUILD_DIR) / "share/lectavo/Speech/Vantra Software/Acapela Voices",
            voices, fs::copy_options::recursive);
        ASSERT_TRUE(
            host.loadPlugin(QStringLiteral(LECTAVO_BUILD_DIR "/lib/lectavo/plugins/libBravik.so")));
        object = makeObject(events);
    }

    void TearDown() override
    {
        if (object)
            call<std::int64_t()>(ct::kStopSpeaking);
        object.reset();  // its finalizer closes the engine
        settle(20);
        audio_.reset();
        LectavoTest::TearDown();
    }

    std::unique_ptr<fw::PluginObject> makeObject(std::vector<std::string> &record)
    {
        auto o = std::make_unique<fw::PluginObject>(host, q(ct::kClassName));
        EXPECT_TRUE(o->isValid());
        for (std::string_view e : ct::kEvents) {
            o->setEventHandler(q(e), [&record, e] {
                record.emplace_back(e);
            });
        }
        return o;
    }

    template <typename Signature, typename... A>
    typename std::function<Signature>::result_type call(std::string_view declaration, A &&...args)
    {
        return callOn<Signature>(*object, declaration, std::forward<A>(args)...);
    }
    template <typename Signature, typename... A>
    typename std::function<Signature>::result_type callOn(
        fw::PluginObject &o, std::string_view declaration, A &&...args)
    {
        const auto m = o.method<Signature>(declaration);
        EXPECT_TRUE(m.isBound()) << m.error().toStdString();
        return m(o, std::forward<A>(args)...);
    }

    std::int64_t initFrom(const QString &folderOrFile)
    {
        return call<std::int64_t(fw::PluginFolderItem)>(
            ct::kInitWithPath, fw::PluginFolderItem(folderOrFile));
    }

    // Init from the build tree's engine folder, and the voice chosen by ID.
    void initWith(const char *voiceId)
    {
        ASSERT_EQ(initFrom(kEngineFolder), 0);
        ASSERT_EQ(call<std::int64_t(QString)>(ct::kSetVoiceUsingID, QString::fromUtf8(voiceId)), 0);
    }

    std::size_t count(std::string_view event) const
    {
        std::size_t n = 0;
        for (const std::string &e : events)
            n += e == event ? 1 : 0;
        return n;
    }

    bool waitFor(std::string_view event, std::size_t n = 1, int realMs = 20000)
    {
        return testsupport::pumpUntil(
            [&] {
                return count(event) >= n;
            },
            realMs);
    }

    static void settle(int realMs)
    {
        testsupport::pumpUntil(
            [] {
                return false;
            },
            realMs);
    }

    static std::vector<std::string> wordsThenEnd(std::size_t words)
    {
        std::vector<std::string> out(words, std::string(ct::kWillSpeakWord));
        out.emplace_back(ct::kDidFinishSpeaking);
        return out;
    }

    fw::PluginHost host;
    std::unique_ptr<fw::PluginObject> object;
    std::vector<std::string> events;  // event names, in the order raised
    fs::path voices;

private:
    std::unique_ptr<kittest::ScopedEnv> audio_;
};

class BravikRealTimeTest : public BravikTest
{
protected:
    const char *audioBackend() const override { return "null"; }

    static constexpr const char *kTenWords = "one two three four five six seven eight nine ten";
};

}  // namespace braviktest
