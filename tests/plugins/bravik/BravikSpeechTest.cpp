// AcapelaClass speaking through the real host: word events and the end event, pause and resume by
// repeated Speak calls, a stop that returns at once while the engine waits in a word report and
// leaves nothing more to arrive, speech written to WAV files, the rate, and the "eventType"
// notification.
#include "platform/framework/NotificationCentre.h"
#include "tests/plugins/bravik/BravikTestSupport.h"

#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

using namespace braviktest;
using namespace std::chrono_literals;

TEST_F(BravikTest, SpeakRaisesAWordEventPerWordThenTheEnd)
{
    initWith("Oliver22k_NT");
    EXPECT_TRUE(call<bool(QString)>(ct::kSpeak, QStringLiteral("one two three")));
    EXPECT_TRUE(call<bool()>(ct::kIsVoiceSpeaking));
    ASSERT_TRUE(waitFor(ct::kDidFinishSpeaking));
    settle(20);
    EXPECT_EQ(events, wordsThenEnd(3));
    EXPECT_FALSE(call<bool()>(ct::kIsVoiceSpeaking));

    // Word by word, with pauses: the same words.
    events.clear();
    EXPECT_TRUE(call<bool(QString, bool)>(ct::kSpeakWithPauses, QStringLiteral("four five"), true));
    ASSERT_TRUE(waitFor(ct::kDidFinishSpeaking));
    settle(20);
    EXPECT_EQ(events, wordsThenEnd(2));
}

TEST_F(BravikTest, SpeakingWithPausesHearsASilenceBetweenTheWords)
{
    // What the sound output heard, sample by sample.
    const QString heard = path(QStringLiteral("heard.raw"));
    const kittest::ScopedEnv record("LECTAVO_AUDIO_RECORD", heard.toUtf8().constData());
    initWith("Oliver22k_NT");
    // The stretches of silence of at least 300 ms at 22,050 Hz in what was heard.
    const auto longSilences = [&](bool withPauses) {
        QFile::remove(heard);
        events.clear();
        EXPECT_TRUE(call<bool(QString, bool)>(
            ct::kSpeakWithPauses, QStringLiteral("four five six"), withPauses));
        EXPECT_TRUE(waitFor(ct::kDidFinishSpeaking));
        settle(20);
        EXPECT_EQ(events, wordsThenEnd(3));
        QFile file(heard);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_GT(bytes.size(), 0);
        std::vector<std::int16_t> samples(std::size_t(bytes.size()) / sizeof(std::int16_t));
        std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(std::int16_t));
        int silences = 0;
        std::size_t run = 0;
        for (const std::int16_t sample : samples) {
            run = sample == 0 ? run + 1 : 0;
            silences += run == 6615 ? 1 : 0;
        }
        return silences;
    };
    EXPECT_EQ(longSilences(false), 0);
    // The engine's word-by-word pause, before each word but the first.
    EXPECT_EQ(longSilences(true), 2);
}

TEST_F(BravikTest, AnEmptySpeakStartsNothing)
{
    initWith("Oliver22k_NT");
    EXPECT_TRUE(call<bool(QString)>(ct::kSpeak, QString()));
    EXPECT_FALSE(call<bool()>(ct::kIsVoiceSpeaking));
    settle(200);
    EXPECT_TRUE(events.empty());
}

TEST_F(BravikTest, SpeakingWithoutAVoiceFailsAndIsLogged)
{
    ASSERT_EQ(initFrom(kEngineFolder), 0);
    EXPECT_FALSE(call<bool(QString)>(ct::kSpeak, QStringLiteral("no voice")));
    EXPECT_TRUE(log().lines().contains(QStringLiteral("Error while speaking: -22")));
    EXPECT_FALSE(call<bool()>(ct::kIsVoiceSpeaking));
}

TEST_F(BravikTest, SaveToFileWritesAWavWithoutWordEvents)
{
    initWith("Astrid22k_NT");
    const QString file = path(QStringLiteral("home/Desktop/sparad tal.wav"));
    EXPECT_EQ(call<std::int64_t(fw::PluginFolderItem, QString)>(
                  ct::kSaveToFile, fw::PluginFolderItem(file), QStringLiteral("hej på dig")),
        0);
    EXPECT_FALSE(call<bool()>(ct::kIsVoiceSaving));
    EXPECT_GT(wavSamples(file, 22050).size(), 11025u);
    settle(200);
    EXPECT_TRUE(events.empty());

    EXPECT_EQ(call<std::int64_t(fw::PluginFolderItem, QString)>(
                  ct::kSaveToFile, fw::PluginFolderItem(), QStringLiteral("nowhere")),
        -1);
    // Speech after a save has its word events again.
    call<bool(QString)>(ct::kSpeak, QStringLiteral("after saving"));
    ASSERT_TRUE(waitFor(ct::kDidFinishSpeaking));
    EXPECT_EQ(events, wordsThenEnd(2));
}

TEST_F(BravikTest, TheRateReachesTheEngine)
{
    initWith("Oliver22k_NT");
    const auto saved = [&](std::int64_t rate, const char *name) {
        call<void(std::int64_t)>(ct::kSetRate, rate);
        const QString file = path(QLatin1String(name));
        EXPECT_EQ(call<std::int64_t(fw::PluginFolderItem, QString)>(ct::kSaveToFile,
                      fw::PluginFolderItem(file), QStringLiteral("counting one two three four")),
            0);
        return wavSamples(file, 22050).size();
    };
    const std::size_t slow = saved(50, "slow.wav");
    const std::size_t fast = saved(200, "fast.wav");
    ASSERT_GT(fast, 0u);
    EXPECT_GT(slow, 2 * fast);

    // A rate the engine refuses is logged and costs the engine instance.
    call<void(std::int64_t)>(ct::kSetRate, 0);
    EXPECT_TRUE(log().lines().contains(
        QStringLiteral("Error while Set Settings (BABTTS_PARAM_SPEED): -10 (0)")));
    EXPECT_FALSE(call<bool(QString)>(ct::kSpeak, QStringLiteral("closed")));
}

TEST_F(BravikTest, AnEventTypeNotificationRaisesOneWordEvent)
{
    std::thread([] {
        fw::NotificationCentre::defaultCentre().post("eventType", nullptr);
    }).join();
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(waitFor(ct::kWillSpeakWord));
    settle(50);
    EXPECT_EQ(events, std::vector<std::string> { std::string(ct::kWillSpeakWord) });
}

// ---------------------------------------------------------------------------------------------
// At real-time pace

using BravikPauseTest = BravikRealTimeTest;

TEST_F(BravikPauseTest, ASecondSpeakPausesAndAThirdResumes)
{
    initWith("Oliver22k_NT");
    ASSERT_TRUE(call<bool(QString)>(ct::kSpeak, QString::fromUtf8(kTenWords)));
    ASSERT_TRUE(waitFor(ct::kWillSpeakWord, 2));
    EXPECT_TRUE(call<bool(QString)>(ct::kSpeak, QStringLiteral("not spoken")));  // pause
    settle(100);  // a word already on its way may still arrive
    const std::size_t held = events.size();
    settle(600);
    EXPECT_EQ(events.size(), held);
    EXPECT_TRUE(call<bool()>(ct::kIsVoiceSpeaking));
    EXPECT_TRUE(call<bool(QString)>(ct::kSpeak, QStringLiteral("not spoken")));  // resume
    ASSERT_TRUE(waitFor(ct::kDidFinishSpeaking));
    settle(20);
    // Every word of the first text, none of the others.
    EXPECT_EQ(events, wordsThenEnd(10));
}

TEST_F(BravikPauseTest, StopSpeakingReturnsAtOnceWhileAWordReportWaits)
{
    initWith("Oliver22k_NT");
    ASSERT_TRUE(call<bool(QString)>(ct::kSpeak, QString::fromUtf8(kTenWords)));
    // Without a turn of the main loop the engine's thread stays in its first word report.
    const auto start = std::chrono::steady_clock::now();
    while (fw::detail::waitingPosterCount() == 0 && std::chrono::steady_clock::now() - start < 10s)
        std::this_thread::sleep_for(1ms);
    ASSERT_GT(fw::detail::waitingPosterCount(), 0);

    // A stop that waited for that thread would never return: a watchdog says so.
    std::atomic<bool> returned { false };
    std::thread watchdog([&] {
        for (int i = 0; i < 1000 && !returned.load(); ++i)
            std::this_thread::sleep_for(10ms);
        if (!returned.load()) {
            std::fprintf(stderr, "StopSpeaking did not return while a word report waited\n");
            std::_Exit(1);
        }
    });
    EXPECT_EQ(call<std::int64_t()>(ct::kStopSpeaking), 0);
    returned = true;
    watchdog.join();

    EXPECT_FALSE(call<bool()>(ct::kIsVoiceSpeaking));
    // The waiting report was let go; neither it nor anything after it reaches the program.
    settle(500);
    EXPECT_EQ(fw::detail::waitingPosterCount(), 0);
    EXPECT_TRUE(events.empty());

    call<bool(QString)>(ct::kSpeak, QStringLiteral("and again"));
    ASSERT_TRUE(waitFor(ct::kDidFinishSpeaking));
    EXPECT_EQ(events, wordsThenEnd(2));
}

TEST_F(BravikPauseTest, ASaveStopsSpeechAndTheNextSpeakIsSpoken)
{
    initWith("Oliver22k_NT");
    ASSERT_TRUE(call<bool(QString)>(ct::kSpeak, QString::fromUtf8(kTenWords)));
    ASSERT_TRUE(waitFor(ct::kWillSpeakWord));
    const QString file = path(QStringLiteral("during.wav"));
    EXPECT_EQ(call<std::int64_t(fw::PluginFolderItem, QString)>(
                  ct::kSaveToFile, fw::PluginFolderItem(file), QStringLiteral("saved instead")),
        0);
    EXPECT_FALSE(wavSamples(file, 22050).empty());
    EXPECT_FALSE(call<bool()>(ct::kIsVoiceSpeaking));
    settle(300);
    events.clear();
    // Not taken as a pause of the speech the save ended.
    call<bool(QString)>(ct::kSpeak, QStringLiteral("spoken now"));
    ASSERT_TRUE(waitFor(ct::kDidFinishSpeaking));
    EXPECT_EQ(events, wordsThenEnd(2));
}

}  // namespace
