// What the engine plug-ins' tests share: a fresh host that has loaded the built plug-in, one
// object of its class with every event recorded by name in the order raised, the main loop turned
// until events arrive, and sound on the fast null sink unless a test asks for real-time pace.
// The engine classes all raise their end event first and their word event second in the table.
#pragma once

#include "platform/framework/PluginHost.h"
#include "platform/kits/cprckit/SoundFileReader.h"
#include "plugins/common/ClassTexts.h"
#include "support/Fixture.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace enginetest {

inline QString q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class EnginePluginTest : public testsupport::LectavoTest
{
protected:
    EnginePluginTest(const plugin::classtexts::ClassTexts &texts, const char *pluginFile)
        : texts_(texts)
        , pluginFile_(pluginFile)
    { }

    // The sound backend: "null-fast" hears everything at once, "null" at real-time pace (for
    // stopping or pausing speech while it is heard).
    virtual const char *audioBackend() const { return "null-fast"; }

    void SetUp() override
    {
        LectavoTest::SetUp();
        audio_ = std::make_unique<kittest::ScopedEnv>("LECTAVO_AUDIO", audioBackend());
        ASSERT_TRUE(host.loadPlugin(QStringLiteral(LECTAVO_BUILD_DIR "/lib/lectavo/plugins/")
            + QLatin1String(pluginFile_)));
        object = makeObject(events);
    }

    void TearDown() override
    {
        object.reset();
        audio_.reset();
        LectavoTest::TearDown();
    }

    std::unique_ptr<fw::PluginObject> makeObject(std::vector<std::string> &record)
    {
        auto o = std::make_unique<fw::PluginObject>(host, q(texts_.name));
        EXPECT_TRUE(o->isValid());
        for (std::string_view e : texts_.events) {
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

    std::string_view endEvent() const { return texts_.events[0]; }
    std::string_view wordEvent() const { return texts_.events[1]; }

    std::size_t count(std::string_view event) const
    {
        std::size_t n = 0;
        for (const std::string &e : events)
            n += e == event ? 1 : 0;
        return n;
    }

    // Turns the main loop until `n` events named `event` have arrived.
    bool waitFor(std::string_view event, std::size_t n = 1, int realMs = 20000)
    {
        return testsupport::pumpUntil(
            [&] {
                return count(event) >= n;
            },
            realMs);
    }

    // Turns the main loop for realMs, so that anything still on its way arrives.
    static void settle(int realMs) { testsupport::pumpFor(realMs); }

    static std::vector<std::string> repeated(std::string_view event, std::size_t n)
    {
        return std::vector<std::string>(n, std::string(event));
    }
    std::vector<std::string> wordsThenEnd(std::size_t words) const
    {
        std::vector<std::string> out = repeated(wordEvent(), words);
        out.emplace_back(endEvent());
        return out;
    }

    // The class is registered with the methods and events of its texts, in their order, and its
    // Name property reads as the empty text.
    void expectRegisteredAsInTheTable() const
    {
        const fw::PluginClass *c = host.findClass(q(texts_.name));
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->methods().size(), texts_.methods.size());
        for (std::size_t i = 0; i < texts_.methods.size(); ++i)
            EXPECT_EQ(c->methods()[i].declaration, q(texts_.methods[i]));
        ASSERT_EQ(c->events().size(), static_cast<qsizetype>(texts_.events.size()));
        for (std::size_t i = 0; i < texts_.events.size(); ++i)
            EXPECT_EQ(c->events()[static_cast<qsizetype>(i)], q(texts_.events[i]));
        EXPECT_EQ(c->constants().size(), texts_.constants.size());
        EXPECT_EQ(object->stringProperty(QStringLiteral("Name")), QString());
        EXPECT_NE(object->integerProperty(QStringLiteral("Handle")), 0);
        EXPECT_NE(object->integerProperty(QStringLiteral("DelegateHandle")), 0);
    }

    // The samples of a 16-bit mono PCM WAV file at `rate` Hz; none (with a failure) otherwise.
    static std::vector<std::int16_t> wavSamples(const QString &file, int rate)
    {
        const auto sound = kittest::readSound(file.toStdString());
        EXPECT_TRUE(sound) << file.toStdString();
        if (!sound)
            return {};
        EXPECT_EQ(sound->container, "RIFF");
        EXPECT_EQ(sound->format, 1);
        EXPECT_EQ(sound->channels, 1);
        EXPECT_EQ(sound->bits, 16);
        EXPECT_EQ(sound->rate, rate);
        return sound->samples;
    }

    fw::PluginHost host;
    std::unique_ptr<fw::PluginObject> object;
    std::vector<std::string> events;  // event names, in the order raised

private:
    const plugin::classtexts::ClassTexts &texts_;
    const char *pluginFile_;
    std::unique_ptr<kittest::ScopedEnv> audio_;
};

}  // namespace enginetest
