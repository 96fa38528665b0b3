// The speech controller without a host: the output falls silent at a stop, in the middle and in
// the tail; every marker the engine delivers becomes one word event, before the end event; one
// utterance at a time; closing, opening and their failures.
#include "tests/plugins/nuvoxa/NuvoxaEngineSupport.h"

namespace nuvoxatest {
namespace {

using Clock = std::chrono::steady_clock;
using SpeechControllerTest = SpeechEngineTest;

TEST_F(SpeechControllerTest, EveryDeliveredMarkerBecomesOneWordEventBeforeTheEnd)
{
    EngineLog engineLog;
    ASSERT_EQ(open(), NUAN_OK);
    speak("Every word of this text is heard and raised as an event to its end");
    ASSERT_TRUE(waitForEnds(1));
    pumpFor(100);
    const int delivered = lastSynthesisEnd(engineLog.text()).words;
    ASSERT_GT(delivered, 10);
    EXPECT_EQ(delegate->events, std::string(static_cast<std::size_t>(delivered), 'w') + "E");
}

TEST_F(SpeechControllerTest, AStopInTheMiddleSilencesTheOutput)
{
    ASSERT_EQ(open(), NUAN_OK);
    speak("A long text that is stopped while it is being read aloud, well before its end, so "
          "that most of it is never heard at all by anybody");
    nuvoxa::playBack &playback = *speech->playBackInstance();
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return playback.heardFrames() > nuvoxa::kSampleRate / 2;
    }));
    EXPECT_TRUE(tts().isSynthesizing());
    speech->stopSpeakingImmediately();
    EXPECT_FALSE(speech->isSpeaking());
    EXPECT_FALSE(tts().isSynthesizing());
    audio::PcmOutput *output = playback.output();
    ASSERT_NE(output, nullptr);
    const std::uint64_t played = output->playedFrames();
    EXPECT_FALSE(output->isPlaying());
    pumpFor(300);
    EXPECT_EQ(output->playedFrames(), played);  // nothing more was heard
    EXPECT_EQ(delegate->ends(), 1);
    EXPECT_EQ(delegate->events.back(), 'E');
}

TEST_F(SpeechControllerTest, AStopInTheTailSilencesTheOutput)
{
    ASSERT_EQ(open(), NUAN_OK);
    speak("Short enough to be made at once");
    nuvoxa::playBack &playback = *speech->playBackInstance();
    // Synthesis is over while most of the sound is still to be heard.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return !tts().isSynthesizing();
    }));
    EXPECT_TRUE(speech->isSpeaking());
    EXPECT_TRUE(playback.output()->isPlaying());
    speech->stopSpeakingImmediately();
    const std::uint64_t played = playback.output()->playedFrames();
    pumpFor(300);
    EXPECT_EQ(playback.output()->playedFrames(), played);
    EXPECT_EQ(delegate->ends(), 1);
}

TEST_F(SpeechControllerTest, ATextLongerThanTheBufferIsPlayedWhole)
{
    EngineLog engineLog;
    ASSERT_EQ(open(), NUAN_OK);
    const Clock::time_point start = Clock::now();
    speak("Four seconds or so of speech, many times what the buffer between synthesis and "
          "playback holds, all of it heard");
    ASSERT_TRUE(waitForEnds(1));
    const auto samples = lastSynthesisEnd(engineLog.text()).samples;
    ASSERT_GT(samples, 0u);
    EXPECT_EQ(speech->playBackInstance()->heardFrames(), samples);
    // Heard at its own pace: no sooner than its length.
    EXPECT_GE(Clock::now() - start,
        std::chrono::milliseconds(samples * 1000 / nuvoxa::kSampleRate - 100));
}

// The process keeps one controller for good, so the output must not keep the pace of the
// first utterance: each utterance plays on the backend LECTAVO_AUDIO asks for when it starts.
TEST_F(SpeechControllerTest, EachUtterancePlaysOnTheBackendAskedForWhenItStarts)
{
    speech = std::make_unique<nuvoxa::CerenceSpeech>(audio::OutputOptions { std::nullopt, "Test" });
    speech->setDelegate(delegate);
    ASSERT_EQ(open(), NUAN_OK);
    const std::pair<const char *, audio::Backend> turns[]
        = { { "null-fast", audio::Backend::NullFast }, { "null", audio::Backend::Null },
              { "null", audio::Backend::Null }, { "null-fast", audio::Backend::NullFast } };
    int ends = 0;
    for (const auto &[asked, backend] : turns) {
        setEnv("LECTAVO_AUDIO", QString::fromLatin1(asked));
        speak("Two words");
        ASSERT_TRUE(waitForEnds(++ends)) << asked;
        const audio::PcmOutput *output = speech->playBackInstance()->output();
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->backend(), backend) << "utterance " << ends << ", asked " << asked;
    }
}

TEST_F(SpeechControllerTest, CloseWhileSpeakingEndsTheUtteranceFirst)
{
    ASSERT_EQ(open(), NUAN_OK);
    speak("Closed while it is still being read aloud to the user");
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return delegate->words() >= 1;
    }));
    EXPECT_EQ(speech->closeVocalizer(), NUAN_OK);
    EXPECT_FALSE(speech->isSpeaking());
    pumpFor(100);
    EXPECT_EQ(delegate->ends(), 1);
    EXPECT_EQ(speech->closeVocalizer(), NUAN_OK);  // a second close does nothing
}

TEST_F(SpeechControllerTest, SpeakingWithoutAnOpenEngineStillEnds)
{
    speak("Nobody opened the engine");
    ASSERT_TRUE(waitForEnds(1, 5000));
    EXPECT_EQ(delegate->events, "E");
    speech->stopSpeakingImmediately();  // waits for the synthesis thread, which logs
    EXPECT_TRUE(logged("speakString: Error (vauto_ttsProcessText2Speech) : 0x80000008"));
}

TEST_F(SpeechControllerTest, AnEventWithoutADelegateGoesNowhere)
{
    ASSERT_EQ(open(), NUAN_OK);
    speech->setDelegate(nullptr);
    speak("Heard by nobody");
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return !speech->isSpeaking();
    }));
    pumpFor(50);
    EXPECT_TRUE(delegate->events.empty());
}

TEST_F(SpeechControllerTest, OpeningNormalisesTheQualityOnlyOnThePathRoad)
{
    struct Case
    {
        const char *given;
        const char *passed;
    };
    const Case cases[] = {
        { "EMBEDDED-PRO", "embedded-pro" },
        { "Embedded-High", "embedded-high" },
        { "embedded-PREMIUM", "embedded-premium" },
        { "embedded-middle", "embedded-middle" },
        { "", "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(nuvoxa::CerenceSpeech::normalisedQuality(c.given), c.passed) << c.given;
    EXPECT_EQ(speech->initVocalizerWithVoiceAndPath("Ashby", "EMBEDDED-HIGH", shippedVoiceFolder()),
        NUAN_OK);
    EXPECT_EQ(speech->initVocalizerWithVoiceAndPath("Ashby", "embedded-pro", shippedVoiceFolder()),
        NUAN_E_NOTFOUND);  // the voice has no such quality
}

TEST_F(SpeechControllerTest, AnEmptyVoiceOpensTheListsOnly)
{
    EXPECT_EQ(speech->initVocalizerWithVoiceAndPath("", "embedded-high", shippedVoiceFolder()),
        NUAN_E_INVALIDPARAM);
    // The program opens so at every start to list the voices: that is no failure to log.
    EXPECT_EQ(lines(), std::vector<std::string>());
    const std::vector<std::string> names = speech->getVoiceNameList();
    EXPECT_EQ(names, (std::vector<std::string> { "Marlow-Ml", "Ashby", "Sixten" }));
    const std::vector<nuvoxa::CerenceVoice> voices = speech->getVoiceList();
    ASSERT_EQ(voices.size(), 3u);
    EXPECT_EQ(voices[2].voiceLanguage, "Swedish");
    EXPECT_FALSE(voices[2].isLocatedWithinApp);  // opened from another folder
    // A voice that is named and missing is a failure, and said so.
    EXPECT_EQ(open("Nobody"), NUAN_E_NOTFOUND);
    EXPECT_EQ(lines(),
        std::vector<std::string> { "openVocalizer:withVoice:andQuality: Error "
                                   "(vauto_ttsSetParamList: VAUTO_PARAM_INITMODE) : 0x80000014" });
}

TEST_F(SpeechControllerTest, OutOfMemoryWhileOpeningIsAnsweredAndLogged)
{
    vplatform_testing::failAllocationsAfter(0);
    EXPECT_EQ(open(), NUAN_E_OUTOFMEMORY);
    EXPECT_TRUE(logged("openVocalizer:withVoice:andQuality: Failed to allocate memory"));
    vplatform_testing::failAllocationsAfter(-1);
    EXPECT_EQ(open(), NUAN_OK);
}

TEST_F(SpeechControllerTest, OutOfMemoryForTheListsGivesEmptyListsNotAnExit)
{
    ASSERT_EQ(open(), NUAN_OK);
    ASSERT_EQ(tts().GetLanguageCount(), 3u);
    // Memory runs out at every point in turn, in the engine or in the controller: the lists
    // are whole or empty, and the program lives on.
    for (long left = 0; left < 12; ++left) {
        vplatform_testing::failAllocationsAfter(left);
        const std::uint32_t languages = tts().GetLanguageCount();
        vplatform_testing::failAllocationsAfter(left);
        const std::string name = tts().GetVoiceName(1, 0);
        vplatform_testing::failAllocationsAfter(-1);
        EXPECT_TRUE(languages == 0 || languages == 3) << left;
        EXPECT_TRUE(name.empty() || name == "Ashby") << left;
    }
    EXPECT_TRUE(logged("GetVoiceList Failed to allocate memory"));
    EXPECT_EQ(tts().GetVoiceName(1, 0), "Ashby");
}

TEST_F(SpeechControllerTest, AVoiceFolderWithoutVoicesOpensAnEmptyEngine)
{
    EXPECT_EQ(speech->initVocalizerWithVoiceAndPath(
                  "Ashby", "embedded-high", path("nowhere").toStdString()),
        NUAN_E_NOTFOUND);
    EXPECT_EQ(tts().GetLanguageCount(), 0u);
    EXPECT_EQ(tts().GetVoiceCount(0), 0u);
}

}  // namespace
}  // namespace nuvoxatest
