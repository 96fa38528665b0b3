// What the Bravik tests share: the engine plug-in fixture over libBravik.so and AcapelaClass, with
// the shipped Acapela voices copied into the test's own system Speech folder, and the build tree's
// engine folder to start the engine from.
#pragma once

#include "tests/plugins/EngineTestSupport.h"

#include <filesystem>

namespace braviktest {

using enginetest::q;
namespace ct = plugin::classtexts::acapela;
namespace fs = std::filesystem;

inline const QString kEngineFolder = QStringLiteral(LECTAVO_BUILD_DIR "/lib/lectavo/engines");
inline const QString kEngineFile = kEngineFolder + QStringLiteral("/libacatts.so");

class BravikTest : public enginetest::EnginePluginTest
{
protected:
    BravikTest()
        : EnginePluginTest(plugin::classtexts::kAcapela, "libBravik.so")
    { }

    void SetUp() override
    {
        EnginePluginTest::SetUp();
        voices = fs::path(path(QStringLiteral("system")).toStdString()) / "Speech"
            / "Vantra Software" / "Acapela Voices";
        fs::create_directories(voices);
        fs::copy(
            fs::path(LECTAVO_BUILD_DIR) / "share/lectavo/Speech/Vantra Software/Acapela Voices",
            voices, fs::copy_options::recursive);
    }

    void TearDown() override
    {
        if (object)
            call<std::int64_t()>(ct::kStopSpeaking);
        object.reset();  // its finalizer closes the engine instance
        settle(20);
        EnginePluginTest::TearDown();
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

    fs::path voices;
};

class BravikRealTimeTest : public BravikTest
{
protected:
    const char *audioBackend() const override { return "null"; }

    static constexpr const char *kTenWords = "one two three four five six seven eight nine ten";
};

}  // namespace braviktest
