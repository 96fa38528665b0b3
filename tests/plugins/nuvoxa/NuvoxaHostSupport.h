// What the Nuvoxa tests through the real plug-in host share: the built plug-in and its shipped
// voices, and a fixture with a host that has loaded the plug-in and made one CerenceClass
// object whose events are counted on the main loop. The plug-in's speech controller lives for
// the whole process, so every case closes the engine again when it ends.
#pragma once

#include "platform/framework/PluginHost.h"
#include "plugins/common/ClassTexts.h"
#include "support/Fixture.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace nuvoxatest {

namespace ct = plugin::classtexts::cerence;

inline QString pluginFile()
{
    return QStringLiteral(LECTAVO_BUILD_DIR "/lib/lectavo/plugins/libNuvoxa.so");
}

inline QString shippedVoices()
{
    return QStringLiteral(LECTAVO_BUILD_DIR "/share/lectavo/Speech/Vantra Software/Cerence Voices");
}

// 32-bit results as the host receives them.
inline constexpr std::int64_t kMinusOne = 4294967295;

// What one object heard, in order, on which thread.
struct Heard
{
    enum Kind { Word, End };
    struct Event
    {
        Kind kind;
        std::thread::id thread;
        std::chrono::steady_clock::time_point at;
    };
    std::vector<Event> events;

    int count(Kind kind) const
    {
        int n = 0;
        for (const Event &e : events)
            n += e.kind == kind;
        return n;
    }
    int words() const { return count(Word); }
    int ends() const { return count(End); }
};

// Sets an environment variable for the life of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const char *value)
        : name_(name)
    {
        if (qEnvironmentVariableIsSet(name))
            saved_ = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (saved_)
            qputenv(name_, *saved_);
        else
            qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *name_;
    std::optional<QByteArray> saved_;
};

class CerenceHostTest : public testsupport::LectavoTest
{
protected:
    template <typename Signature> fw::PluginMethod<Signature> method(std::string_view text) const
    {
        auto m = host.bind<Signature>(ct::kClassName, text);
        EXPECT_TRUE(m.isBound()) << m.error().toStdString();
        return m;
    }

    // Calls a method of `object` by its declaration text.
    template <typename Signature, typename... A> auto call(std::string_view text, const A &...args)
    {
        return method<Signature>(text)(*object, args...);
    }

    void SetUp() override
    {
        LectavoTest::SetUp();
        ASSERT_TRUE(host.loadPlugin(pluginFile()));
        object = makeObject(heard);
        ASSERT_TRUE(object && object->isValid());
    }

    void TearDown() override
    {
        if (object && object->isValid()) {
            call<std::int64_t()>(ct::kStopSpeaking);
            call<std::int64_t()>(ct::kCloseCerence);
        }
        testsupport::pumpFor(20);
        others.clear();
        object.reset();
        LectavoTest::TearDown();
    }

    // An object of the class whose events are written down in `into`.
    std::unique_ptr<fw::PluginObject> makeObject(Heard &into)
    {
        auto o = std::make_unique<fw::PluginObject>(host, QStringLiteral("CerenceClass"));
        if (!o->isValid())
            return o;
        const auto note = [&into](Heard::Kind kind) {
            into.events.push_back(
                { kind, std::this_thread::get_id(), std::chrono::steady_clock::now() });
        };
        o->setEventHandler(QStringLiteral("willSpeakWord"), [note] {
            note(Heard::Word);
        });
        o->setEventHandler(QStringLiteral("didFinishSpeaking"), [note] {
            note(Heard::End);
        });
        return o;
    }

    // Opens the engine over the shipped voices.
    std::int64_t open(
        const QString &voice, const QString &quality = QStringLiteral("embedded-high"))
    {
        return call<std::int64_t(QString, QString, fw::PluginFolderItem)>(
            ct::kInitWithPath, voice, quality, fw::PluginFolderItem(shippedVoices()));
    }

    bool speak(const QString &text) { return call<bool(QString)>(ct::kSpeak, text); }
    bool isSpeaking() { return call<bool()>(ct::kIsVoiceSpeaking); }

    // Pumps the main loop until `ends` end events have been heard.
    bool waitForEnds(int ends, int ms = 30000)
    {
        return testsupport::pumpUntil(
            [&] {
                return heard.ends() >= ends;
            },
            ms);
    }
    // Lets the main loop run for ms, so that late events would show.
    void pumpFor(int ms) { testsupport::pumpFor(ms); }

    fw::PluginHost host;
    Heard heard;
    std::unique_ptr<fw::PluginObject> object;
    std::vector<std::unique_ptr<fw::PluginObject>> others;
};

}  // namespace nuvoxatest
