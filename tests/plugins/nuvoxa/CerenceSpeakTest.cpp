// Speaking through the real host: one word event per word (the last words included) and then
// one end event, all on the main loop on later turns; Stop in the middle and in the tail; a
// second utterance after a stop. The null sink plays at real-time pace here, so the word times
// and the tail are those of a real device.
#include "tests/plugins/nuvoxa/NuvoxaHostSupport.h"

#include <QStringList>

namespace nuvoxatest {
namespace {

using Clock = std::chrono::steady_clock;

class CerenceSpeakTest : public CerenceHostTest
{
protected:
    void SetUp() override
    {
        CerenceHostTest::SetUp();
        ASSERT_EQ(open(QStringLiteral("Ashby")), 0);
    }
    // Plays at real-time pace, whatever pace the process's controller played at before.
    ScopedEnv audio_ { "LECTAVO_AUDIO", "null" };
};

int wordCount(const QString &text)
{
    return static_cast<int>(text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

TEST_F(CerenceSpeakTest, EveryWordThenOneEndOnTheMainLoop)
{
    // About four seconds of speech: synthesis ends well before the last words are heard.
    const QString text = QStringLiteral(
        "Reading aloud helps many people follow a text word by word until the very last one");
    EXPECT_FALSE(speak(text));  // the class answers false however speaking goes
    EXPECT_TRUE(heard.events.empty());  // nothing is raised inside the call
    EXPECT_TRUE(isSpeaking());

    ASSERT_TRUE(waitForEnds(1));
    pumpFor(300);
    ASSERT_EQ(heard.words(), wordCount(text));
    EXPECT_EQ(heard.ends(), 1);
    EXPECT_EQ(heard.events.back().kind, Heard::End);
    for (const Heard::Event &e : heard.events)
        EXPECT_EQ(e.thread, std::this_thread::get_id());
    EXPECT_FALSE(isSpeaking());
}

TEST_F(CerenceSpeakTest, WordsComeAsTheyAreHeardNotAsTheyAreMade)
{
    const Clock::time_point start = Clock::now();
    const QString text = QStringLiteral("One two three four five six seven eight nine ten");
    speak(text);
    ASSERT_TRUE(waitForEnds(1));
    ASSERT_EQ(heard.words(), wordCount(text));
    // Ten words take seconds to say; synthesis makes them in a fraction of that. Spread over
    // the utterance, the last word comes long after the first.
    const auto first = heard.events.front().at - start;
    const auto last = heard.events[static_cast<std::size_t>(heard.words() - 1)].at - start;
    EXPECT_LT(first, std::chrono::milliseconds(1000));
    EXPECT_GT(last - first, std::chrono::milliseconds(1500));
}

TEST_F(CerenceSpeakTest, StopInTheMiddleSilencesAndEndsOnce)
{
    const QString text = QStringLiteral(
        "This is a long piece of text that would take many seconds to read aloud from the "
        "first word to the last one and the user stops it after a few words have been heard");
    const Clock::time_point start = Clock::now();
    speak(text);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return heard.words() >= 3;
    }));
    EXPECT_TRUE(isSpeaking());
    EXPECT_EQ(call<std::int64_t()>(ct::kStopSpeaking), kMinusOne);
    EXPECT_FALSE(isSpeaking());
    const int wordsAtStop = heard.words();
    // The end event was queued before the stop returned, long before the text could end.
    pumpFor(100);
    EXPECT_EQ(heard.ends(), 1);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(6));
    pumpFor(500);
    EXPECT_EQ(heard.ends(), 1);
    EXPECT_LE(heard.words(), wordsAtStop + 1);  // at most one already on its way
    EXPECT_EQ(heard.events.back().kind, Heard::End);
}

TEST_F(CerenceSpeakTest, StopInTheTailStillStopsAndEndsOnce)
{
    // About a second of speech: synthesis is over once the rest fits the buffer between it
    // and playback, within the first half second; the sound cannot be over before a second.
    const Clock::time_point start = Clock::now();
    speak(QStringLiteral("Hello there friend"));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return heard.words() >= 1 && Clock::now() - start >= std::chrono::milliseconds(500);
    }));
    // Synthesis is long over, but the speech is still heard: it counts as speaking and stops.
    EXPECT_TRUE(isSpeaking());
    call<std::int64_t()>(ct::kStopSpeaking);
    EXPECT_FALSE(isSpeaking());
    pumpFor(300);
    EXPECT_EQ(heard.ends(), 1);
    EXPECT_LE(heard.words(), 3);
    EXPECT_EQ(heard.events.back().kind, Heard::End);
}

TEST_F(CerenceSpeakTest, ASecondUtteranceAfterAStopSpeaksWhole)
{
    speak(QStringLiteral("The first utterance is stopped long before it can come to its end "
                         "because the user wants to hear something else instead"));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return heard.words() >= 2;
    }));
    call<std::int64_t()>(ct::kStopSpeaking);
    pumpFor(50);
    ASSERT_EQ(heard.ends(), 1);
    heard.events.clear();

    const QString second = QStringLiteral("And now the second one");
    speak(second);
    ASSERT_TRUE(waitForEnds(1));
    pumpFor(200);
    EXPECT_EQ(heard.words(), wordCount(second));
    EXPECT_EQ(heard.ends(), 1);
}

TEST_F(CerenceSpeakTest, SpeakingAgainEndsTheUtteranceBeforeFirst)
{
    speak(QStringLiteral("This first utterance is replaced by the next one before it ends"));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return heard.words() >= 1;
    }));
    const QString second = QStringLiteral("Then the second one is heard in full");
    speak(second);
    ASSERT_TRUE(waitForEnds(2));
    pumpFor(200);
    // The first one's end comes before every word of the second.
    std::size_t firstEnd = 0;
    while (heard.events[firstEnd].kind != Heard::End)
        ++firstEnd;
    int after = 0;
    for (std::size_t i = firstEnd + 1; i < heard.events.size(); ++i)
        after += heard.events[i].kind == Heard::Word;
    EXPECT_EQ(after, wordCount(second));
    EXPECT_EQ(heard.ends(), 2);
}

TEST_F(CerenceSpeakTest, AStopWithNothingSpeakingChangesNothingForTheNext)
{
    EXPECT_EQ(call<std::int64_t()>(ct::kStopSpeaking), kMinusOne);
    pumpFor(50);
    EXPECT_TRUE(heard.events.empty());
    const QString text = QStringLiteral("Still spoken");
    speak(text);
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_EQ(heard.words(), wordCount(text));
}

TEST_F(CerenceSpeakTest, AnEmptyTextEndsAtOnceWithoutWords)
{
    speak(QString());
    ASSERT_TRUE(waitForEnds(1, 5000));
    pumpFor(100);
    EXPECT_EQ(heard.words(), 0);
    EXPECT_EQ(heard.ends(), 1);
    EXPECT_FALSE(isSpeaking());
}

}  // namespace
}  // namespace nuvoxatest
