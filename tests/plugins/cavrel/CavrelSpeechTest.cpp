// CereProcClass speaking through the real host: one word event per word and then the end event,
// echo with only its end event, stops after which nothing more arrives, a Speak during a stop that
// is spoken, markup characters spoken as written, saving to WAV files, and events that go nowhere
// once their object is gone.
#include "platform/framework/NotificationCentre.h"
#include "platform/kits/cprckit/cprckit.h"
#include "tests/plugins/cavrel/CavrelTestSupport.h"

#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace cavreltest;

TEST_F(CavrelTest, SpeakRaisesOneWordEventPerWordThenTheEnd)
{
    initWith("Clara");
    struct Case
    {
        const char *text;
        std::size_t words;
    };
    const Case cases[] = {
        { "one two three four", 4 },
        { "Hello there, how are you today?", 6 },
        // Two sentences are two spurts; the words of the second count from the end of the first.
        { "The first sentence ends here. And then comes the second one.", 11 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(spoken(c.text), wordsThenEnd(c.words)) << c.text;
    EXPECT_FALSE(call<bool()>(ct::kIsVoiceSpeaking));

    initWith("Hulda");
    EXPECT_EQ(spoken("en två tre"), wordsThenEnd(3));
}

TEST_F(CavrelTest, AnEmptySpeakRaisesNothing)
{
    initWith("Clara");
    EXPECT_FALSE(call<bool(QString)>(ct::kSpeak, QString()));
    settle(300);
    EXPECT_TRUE(events.empty());
}

TEST_F(CavrelTest, EchoRaisesOnlyItsEndEvent)
{
    initWith("Clara");
    for (const char *text : { "hello there", "" }) {
        events.clear();
        EXPECT_FALSE(call<bool(QString)>(ct::kEcho, QString::fromUtf8(text)));
        ASSERT_TRUE(waitFor(ct::kDidFinishSpeaking)) << text;
        settle(50);
        EXPECT_EQ(events, repeated(ct::kDidFinishSpeaking, 1)) << text;
    }
}

TEST_F(CavrelTest, MarkupCharactersInTheTextAreSpokenAsWritten)
{
    initWith("Clara");
    // Read as markup, each text would lose words: its comment, its elements, or the words
    // between tags. Spoken as written, it has more words than its visible text alone.
    struct Case
    {
        const char *text;
        const char *visible;
    };
    const Case cases[] = {
        { "one <!-- two three --> four", "one four" },
        { "a <b>bold</b> claim", "a bold claim" },
        { "x </prosody><prosody rate=\"20%\"> y z", "x y z" },
        { "fish &amp; chips", "fish & chips" },
    };
    for (const Case &c : cases)
        EXPECT_GT(wordsOf(c.text), wordsOf(c.visible)) << c.text;
    // Something that looks like a sentence end does not end the request early.
    EXPECT_EQ(spoken("before </s> after").back(), ct::kDidFinishSpeaking);
    EXPECT_EQ(count(ct::kDidFinishSpeaking), 1u);
}

TEST_F(CavrelTest, SpeakToFileWritesAWavAtTheVoicesRateThenRaisesTheSavingEvent)
{
    initWith("Hulda");
    const QString file = path(QStringLiteral("home/Desktop/saved speech.wav"));
    std::ofstream(file.toStdString()) << "an older file that the speech replaces";
    EXPECT_EQ(call<std::int64_t(fw::PluginFolderItem, QString)>(
                  ct::kSpeakToFile, fw::PluginFolderItem(file), QStringLiteral("hej på dig")),
        -1);
    // Saving in the background, until its end is told.
    EXPECT_TRUE(call<bool()>(ct::kIsVoiceSaving));
    EXPECT_EQ(count(ct::kDidFinishSavingAudio), 0u);
    ASSERT_TRUE(waitFor(ct::kDidFinishSavingAudio));
    EXPECT_FALSE(call<bool()>(ct::kIsVoiceSaving));
    settle(50);
    EXPECT_EQ(events, repeated(ct::kDidFinishSavingAudio, 1));

    // Three words take well over half a second.
    EXPECT_GT(wavSamples(file, 24000).size(), 12000u);
}

TEST_F(CavrelTest, SavedSpeechUsesTheRateSetWhenTheSaveStarted)
{
    initWith("Clara");
    const auto save = [&](std::int64_t wpm, const QString &name) {
        call<void(std::int64_t)>(ct::kSetRate, wpm);
        const QString file = path(name);
        events.clear();
        call<std::int64_t(fw::PluginFolderItem, QString)>(ct::kSpeakToFile,
            fw::PluginFolderItem(file), QStringLiteral("counting one two three four five six"));
        // A change of rate after the start does not reach the running save.
        call<void(std::int64_t)>(ct::kSetRate, 180);
        EXPECT_TRUE(waitFor(ct::kDidFinishSavingAudio));
        return wavSamples(file, 24000).size();
    };
    const std::size_t slow = save(90, QStringLiteral("slow.wav"));  // 50 %
    const std::size_t fast = save(360, QStringLiteral("fast.wav"));  // 200 %
    ASSERT_GT(fast, 0u);
    EXPECT_GT(slow, 2 * fast);
}

TEST_F(CavrelTest, AtOneHundredAndEightyWordsAMinuteTheVoiceKeepsItsOwnPace)
{
    const char *const text = "counting one two three four five six seven eight";
    // The voice's own pace: the same text through the engine kit, with no rate asked for.
    const QString own = path(QStringLiteral("own.wav"));
    {
        const std::unique_ptr<CPRCEN_engine, void (*)(CPRCEN_engine *)> engine(
            CPRCEN_engine_new(), &CPRCEN_engine_delete);
        ASSERT_EQ(CPRCEN_engine_load_voice(
                      engine.get(), (voices / kClara).string().c_str(), CPRCEN_LOAD_WHOLE),
            1);
        const CPRCEN_channel_handle channel
            = CPRCEN_engine_open_channel(engine.get(), "", "", "", "");
        ASSERT_NE(channel, 0);
        ASSERT_EQ(CPRCEN_engine_channel_to_file(
                      engine.get(), channel, own.toUtf8().constData(), CPRCEN_FILE_WAV),
            1);
        ASSERT_EQ(CPRCEN_engine_channel_speak(
                      engine.get(), channel, (std::string("<s>") + text + "</s>").c_str(), -1, 1),
            1);
    }
    initWith("Clara");
    const auto saved = [&](std::int64_t wpm, const QString &name) {
        call<void(std::int64_t)>(ct::kSetRate, wpm);
        const QString file = path(name);
        events.clear();
        call<std::int64_t(fw::PluginFolderItem, QString)>(
            ct::kSpeakToFile, fw::PluginFolderItem(file), QString::fromUtf8(text));
        EXPECT_TRUE(waitFor(ct::kDidFinishSavingAudio));
        return static_cast<double>(wavSamples(file, 24000).size());
    };
    const double normal = static_cast<double>(wavSamples(own, 24000).size());
    ASSERT_GT(normal, 24000.0);
    EXPECT_NEAR(saved(180, QStringLiteral("180.wav")) / normal, 1.0, 0.03);
}

TEST_F(CavrelTest, SpeakToFileWithoutAFileSavesNothing)
{
    initWith("Clara");
    EXPECT_EQ(call<std::int64_t(fw::PluginFolderItem, QString)>(
                  ct::kSpeakToFile, fw::PluginFolderItem(), QStringLiteral("nothing")),
        -1);
    EXPECT_FALSE(call<bool()>(ct::kIsVoiceSaving));
    settle(200);
    EXPECT_TRUE(events.empty());
}

TEST_F(CavrelTest, AVoiceThatIsNotLoadedSpeaksNothingButStillEnds)
{
    initWith("Clara");
    call<void(QString)>(ct::kSetVoice, QStringLiteral("Nobody"));
    EXPECT_TRUE(log().lines().contains(QStringLiteral("No CereProc voice named \"Nobody\"")));
    EXPECT_EQ(spoken("one two three"), wordsThenEnd(0));
}

TEST_F(CavrelTest, AnEventTypeNotificationRaisesOneWordEvent)
{
    initWith("Clara");
    std::thread([] {
        fw::NotificationCentre::defaultCentre().post("eventType", nullptr);
        fw::NotificationCentre::defaultCentre().post("otherType", nullptr);
    }).join();
    EXPECT_TRUE(events.empty());  // raised on the main thread, on a later turn
    ASSERT_TRUE(waitFor(ct::kWillSpeakWord));
    settle(50);
    EXPECT_EQ(events, repeated(ct::kWillSpeakWord, 1));

    // Once the object is gone its controller no longer observes.
    object.reset();
    fw::NotificationCentre::defaultCentre().post("eventType", nullptr);
    settle(50);
    EXPECT_EQ(events.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Stopping, at real-time pace

using CavrelStopTest = CavrelRealTimeTest;

TEST_F(CavrelStopTest, StopSpeakingRaisesNothingFurther)
{
    initWith("Clara");
    call<bool(QString)>(ct::kSpeak, QString::fromUtf8(kLongText));
    ASSERT_TRUE(waitFor(ct::kWillSpeakWord, 2));
    EXPECT_TRUE(call<bool()>(ct::kIsVoiceSpeaking));
    EXPECT_EQ(call<std::int64_t()>(ct::kStopSpeaking), -1);
    const std::size_t heard = events.size();
    settle(600);
    EXPECT_EQ(events.size(), heard);
    EXPECT_EQ(count(ct::kDidFinishSpeaking), 0u);
    EXPECT_FALSE(call<bool()>(ct::kIsVoiceSpeaking));
}

TEST_F(CavrelStopTest, WordsArePassedOnAsTheyAreHeardNotAllAtOnce)
{
    initWith("Clara");
    // The kit makes the whole text long before it is heard: words raised as soon as they are
    // made would all be there with the first one.
    const std::size_t words = QString::fromUtf8(kLongText).split(u' ').size();
    call<bool(QString)>(ct::kSpeak, QString::fromUtf8(kLongText));
    ASSERT_TRUE(waitFor(ct::kWillSpeakWord));
    settle(100);
    EXPECT_TRUE(call<bool()>(ct::kIsVoiceSpeaking));
    EXPECT_LT(count(ct::kWillSpeakWord), words / 2);
    EXPECT_EQ(count(ct::kDidFinishSpeaking), 0u);
}

TEST_F(CavrelStopTest, ASpeakWhileAStopIsUnderWayIsSpoken)
{
    initWith("Clara");
    // Speak while speaking stops the first request and speaks the second once it has ended.
    call<bool(QString)>(ct::kSpeak, QString::fromUtf8(kLongText));
    ASSERT_TRUE(waitFor(ct::kWillSpeakWord));
    events.clear();
    call<bool(QString)>(ct::kSpeak, QStringLiteral("alpha beta gamma"));
    ASSERT_TRUE(waitFor(ct::kDidFinishSpeaking));
    settle(50);
    EXPECT_EQ(events, wordsThenEnd(3));

    // The same after an explicit stop, with the stopped request still on its way out.
    call<bool(QString)>(ct::kSpeak, QString::fromUtf8(kLongText));
    ASSERT_TRUE(waitFor(ct::kWillSpeakWord, 4));
    call<std::int64_t()>(ct::kStopSpeaking);
    events.clear();
    call<bool(QString)>(ct::kSpeak, QStringLiteral("delta epsilon"));
    ASSERT_TRUE(waitFor(ct::kDidFinishSpeaking));
    settle(50);
    EXPECT_EQ(events, wordsThenEnd(2));
}

TEST_F(CavrelStopTest, OnlyTheLatestOfSeveralQuickSpeaksIsSpoken)
{
    initWith("Clara");
    call<bool(QString)>(ct::kSpeak, QString::fromUtf8(kLongText));
    call<bool(QString)>(ct::kSpeak, QString::fromUtf8(kLongText));
    call<bool(QString)>(ct::kSpeak, QStringLiteral("last one"));
    ASSERT_TRUE(waitFor(ct::kDidFinishSpeaking));
    settle(300);
    EXPECT_EQ(events, wordsThenEnd(2));
}

TEST_F(CavrelStopTest, EchoStopsSpeakingButIsNotStoppedItself)
{
    initWith("Clara");
    call<bool(QString)>(ct::kSpeak, QString::fromUtf8(kLongText));
    ASSERT_TRUE(waitFor(ct::kWillSpeakWord));
    events.clear();
    call<bool(QString)>(ct::kEcho, QStringLiteral("a short echo"));
    EXPECT_FALSE(call<bool()>(ct::kIsVoiceSpeaking));
    call<std::int64_t()>(ct::kStopSpeaking);
    ASSERT_TRUE(waitFor(ct::kDidFinishSpeaking));
    settle(100);
    EXPECT_EQ(events, repeated(ct::kDidFinishSpeaking, 1));
}

TEST_F(CavrelStopTest, ASaveGoesOnBesideSpeechAndAStop)
{
    initWith("Clara");
    call<bool(QString)>(ct::kSpeak, QString::fromUtf8(kLongText));
    const QString file = path(QStringLiteral("beside.wav"));
    call<std::int64_t(fw::PluginFolderItem, QString)>(
        ct::kSpeakToFile, fw::PluginFolderItem(file), QStringLiteral("saved while speaking"));
    ASSERT_TRUE(waitFor(ct::kWillSpeakWord));
    call<std::int64_t()>(ct::kStopSpeaking);
    ASSERT_TRUE(waitFor(ct::kDidFinishSavingAudio));
    EXPECT_FALSE(wavSamples(file, 24000).empty());
    EXPECT_EQ(count(ct::kDidFinishSpeaking), 0u);
}

TEST_F(CavrelStopTest, EventsOfARequestWhoseObjectIsGoneReachNobody)
{
    initWith("Clara");
    call<bool(QString)>(ct::kSpeak, QString::fromUtf8(kLongText));
    ASSERT_TRUE(waitFor(ct::kWillSpeakWord));
    object.reset();
    const std::size_t heard = events.size();
    settle(400);
    EXPECT_EQ(events.size(), heard);
}

}  // namespace
