// Which sink an output plays on: LECTAVO_AUDIO's choice, else PulseAudio when a server
// answers, else the null sink, with the reason kept.
#include "platform/audio/PcmOutput.h"
#include "platform/audio/Sink.h"
#include "support/Fixture.h"
#include "support/Waits.h"
#include "tests/platform/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <optional>
#include <string>

namespace {

using audio::Backend;

// Sets an environment variable for one scope.
class ScopedEnv
{
public:
    // The old value is read in the initialisers, before the body changes it. A null value takes
    // the variable away for the scope. Only the pointer to the name is kept, so the name must
    // outlive the object, as a literal does.
    ScopedEnv(const char *name, const char *value)
        : name_(name)
        , saved_(qgetenv(name))
        , wasSet_(qEnvironmentVariableIsSet(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        // qgetenv gives an empty array both for an unset variable and for an empty one, so wasSet_
        // decides between putting back and removing.
        if (wasSet_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }

private:
    const char *name_;
    QByteArray saved_;
    bool wasSet_;
};

using SinkSelectionTest = testsupport::LectavoTest;

TEST_F(SinkSelectionTest, TheEnvironmentNamesTheBackend)
{
    const struct
    {
        const char *value;
        std::optional<Backend> backend;
    } cases[] = {
        { "null", Backend::Null },
        { "null-fast", Backend::NullFast },
        { "pulse", Backend::Pulse },
        { "", std::nullopt },
        { "auto", std::nullopt },
        { "NULL", std::nullopt },
        { "alsa", std::nullopt },
    };
    // Names match exactly: "NULL" and "alsa" name no backend, just as "auto" does not.
    for (const auto &c : cases)
        EXPECT_EQ(audio::requestedBackend(c.value), c.backend) << c.value;
}

// The program opens the library once its start-up is done, so that its first sound does not
// wait for the opening; the null sink needs none.
TEST_F(SinkSelectionTest, ThePulseAudioLibraryIsOpenedAheadOnAThreadUnlessTheNullSinkIsAsked)
{
    for (const char *value : { "null", "null-fast" }) {
        const ScopedEnv env("LECTAVO_AUDIO", value);
        EXPECT_FALSE(audio::openPulseLibraryAhead()) << value;
    }
    const ScopedEnv env("LECTAVO_AUDIO", nullptr);
    EXPECT_TRUE(audio::openPulseLibraryAhead());
    EXPECT_FALSE(audio::openPulseLibraryAhead()) << "opened once";
    // RTLD_NOLOAD yields a handle only if the library is already loaded, so this check watches the
    // other thread's work without doing it itself.
    const auto mapped = [] {
        return dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_NOLOAD) != nullptr;
    };
    EXPECT_TRUE(testsupport::pumpEventsUntil(mapped, 10'000));
    std::string why;
    EXPECT_TRUE(audio::openPulseLibrary(why)) << why;
    EXPECT_TRUE(why.empty());
}

TEST_F(SinkSelectionTest, TheTestsRunOnTheNullSink)
{
    for (const auto &[value, backend] :
        { std::pair { "null", Backend::Null }, std::pair { "null-fast", Backend::NullFast } }) {
        const ScopedEnv env("LECTAVO_AUDIO", value);
        const audio::PcmOutput out({ 22050, 1 });
        EXPECT_EQ(out.backend(), backend) << value;
        // An empty note means that the choice was met and there is no fallback to explain.
        EXPECT_TRUE(out.note().empty());
    }
}

TEST_F(SinkSelectionTest, WithoutAnAnsweringServerTheNullSinkPlaysAndSaysWhy)
{
    // Names a socket that is not there, so the test does not reach a server running on the
    // machine.
    const ScopedEnv server("PULSE_SERVER", "unix:/nonexistent/lectavo-test/native");
    // Both the explicit request and the automatic choice end on the null sink.
    for (const char *value : { "pulse", static_cast<const char *>(nullptr) }) {
        const ScopedEnv env("LECTAVO_AUDIO", value);
        const audio::PcmOutput out({ 22050, 1 });
        EXPECT_EQ(out.backend(), Backend::Null);
        EXPECT_NE(out.note().find("no PulseAudio server answered"), std::string::npos)
            << out.note();
    }
}

TEST_F(SinkSelectionTest, PulseAudioPlaysWhenAServerAnswers)
{
    // Declared before the output, so it is destroyed after it.
    const audiotest::PulseServer server(path(QStringLiteral("pulse")));
    if (!server.running())
        GTEST_SKIP() << server.why().toStdString();
    const ScopedEnv env("LECTAVO_AUDIO", nullptr);
    const audio::PcmOutput out({ 22050, 1 });
    EXPECT_EQ(out.backend(), Backend::Pulse) << out.note();
    EXPECT_TRUE(out.note().empty());
}

}  // namespace
