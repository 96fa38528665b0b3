// The system speech synthesizer over espeak-ng: its voices and their identifiers, one word event
// per word with the word's UTF-16 range and the whole text, then the end event; a stop ends
// with the flag false and nothing of the stopped utterance after it; speech to an AIFF file.
#include "platform/macos/SpeechSynthesizerMBS.h"
#include "support/Fixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using macos::NSSpeechSynthesizerMBS;

class RecordingSynthesizer : public NSSpeechSynthesizerMBS
{
public:
    struct Word
    {
        std::int64_t position;
        std::int64_t length;
        QString text;
    };
    std::vector<Word> words;
    std::vector<bool> ends;
    std::vector<std::string> order;  // "word" and "end" as they came

protected:
    void willSpeakWord(std::int64_t position, std::int64_t length, const QString &text) override
    {
        words.push_back({ position, length, text });
        order.emplace_back("word");
    }
    void didFinishSpeaking(bool finished) override
    {
        ends.push_back(finished);
        order.emplace_back("end");
    }
};

class SpeechSynthesizerTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        saved_ = qgetenv("LECTAVO_AUDIO");
        qputenv("LECTAVO_AUDIO", "null-fast");
        ASSERT_GT(NSSpeechSynthesizerMBS::availableVoicesCount(), 0);
    }
    void TearDown() override
    {
        qputenv("LECTAVO_AUDIO", saved_);
        LectavoTest::TearDown();
    }
    // The identifier of the voice of a language ("en-GB").
    static QString voiceOf(const QString &language)
    {
        for (std::int64_t i = 0; i < NSSpeechSynthesizerMBS::availableVoicesCount(); ++i) {
            const QString id = NSSpeechSynthesizerMBS::availableVoice(i);
            if (NSSpeechSynthesizerMBS::attributesForVoice(id)->Language.compare(
                    language, Qt::CaseInsensitive)
                == 0)
                return id;
        }
        return {};
    }

private:
    QByteArray saved_;
};

TEST_F(SpeechSynthesizerTest, VoicesCarryTheIdentifiersOfTheSystemsOwnVoices)
{
    const std::int64_t n = NSSpeechSynthesizerMBS::availableVoicesCount();
    for (std::int64_t i = 0; i < n; ++i) {
        const QString id = NSSpeechSynthesizerMBS::availableVoice(i);
        EXPECT_TRUE(id.startsWith(QStringLiteral("com.apple.voice.premium."))) << id.toStdString();
        // The fourth part never marks a voice as compact.
        EXPECT_NE(id.split(QLatin1Char('.')).value(3), QStringLiteral("compact"));
        const auto attributes = NSSpeechSynthesizerMBS::attributesForVoice(id);
        ASSERT_TRUE(attributes);
        EXPECT_EQ(attributes->Identifier, id);
        EXPECT_FALSE(attributes->Name.isEmpty());
        EXPECT_EQ(attributes->LocaleIdentifier,
            QString(attributes->Language).replace(QLatin1Char('-'), QLatin1Char('_')));
    }
    EXPECT_TRUE(NSSpeechSynthesizerMBS::availableVoice(n).isEmpty());
    EXPECT_TRUE(NSSpeechSynthesizerMBS::availableVoice(-1).isEmpty());
    EXPECT_EQ(NSSpeechSynthesizerMBS::attributesForVoice(QStringLiteral("no.such.voice")), nullptr);
    EXPECT_TRUE(NSSpeechSynthesizerMBS::attributesForVoice(NSSpeechSynthesizerMBS::defaultVoice()));
    EXPECT_FALSE(voiceOf(QStringLiteral("en-GB")).isEmpty());
}

TEST_F(SpeechSynthesizerTest, AnUnknownVoiceIsRefusedAndTheVoiceKept)
{
    NSSpeechSynthesizerMBS s;
    const QString before = s.voice();
    EXPECT_FALSE(s.setVoice(QStringLiteral("com.apple.voice.premium.xx.none")));
    EXPECT_EQ(s.voice(), before);
    const QString gb = voiceOf(QStringLiteral("en-GB"));
    EXPECT_TRUE(s.setVoice(gb));
    EXPECT_EQ(s.voice(), gb);
}

TEST_F(SpeechSynthesizerTest, EachWordIsAnnouncedWithItsRangeThenTheEnd)
{
    struct Case
    {
        QString language;
        QString text;
        std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    };
    const std::vector<Case> cases {
        { QStringLiteral("en-GB"), QStringLiteral("Hello world"), { { 0, 5 }, { 6, 5 } } },
        { QStringLiteral("en-GB"), QStringLiteral("The cat sat."),
            { { 0, 3 }, { 4, 3 }, { 8, 3 } } },
        // Ranges count UTF-16 units, not the bytes espeak-ng reads.
        { QStringLiteral("sv"), QStringLiteral("Ödla äter gärna"),
            { { 0, 4 }, { 5, 4 }, { 10, 5 } } },
    };
    for (const Case &c : cases) {
        RecordingSynthesizer s;
        ASSERT_TRUE(s.setVoice(voiceOf(c.language)));
        ASSERT_TRUE(s.startSpeakingString(c.text));
        EXPECT_TRUE(s.isSpeaking());
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            return !s.ends.empty();
        }));
        EXPECT_FALSE(s.isSpeaking());
        ASSERT_EQ(s.words.size(), c.ranges.size()) << c.text.toStdString();
        for (std::size_t i = 0; i < c.ranges.size(); ++i) {
            EXPECT_EQ(s.words[i].position, c.ranges[i].first) << c.text.toStdString() << " " << i;
            EXPECT_EQ(s.words[i].length, c.ranges[i].second) << c.text.toStdString() << " " << i;
            EXPECT_EQ(s.words[i].text, c.text);
        }
        EXPECT_EQ(s.ends, std::vector<bool> { true });
        EXPECT_EQ(s.order.back(), "end");
    }
}

TEST_F(SpeechSynthesizerTest, AnEmptyTextEndsAtOnce)
{
    RecordingSynthesizer s;
    ASSERT_TRUE(s.startSpeakingString(QString()));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return !s.ends.empty();
    }));
    EXPECT_TRUE(s.words.empty());
    EXPECT_EQ(s.ends, std::vector<bool> { true });
}

TEST_F(SpeechSynthesizerTest, AStopEndsWithTheFlagFalseAndSilencesTheRest)
{
    qputenv("LECTAVO_AUDIO", "null");  // heard at real-time pace, so the stop comes mid-way
    RecordingSynthesizer s;
    ASSERT_TRUE(s.setVoice(voiceOf(QStringLiteral("en-GB"))));
    ASSERT_TRUE(s.startSpeakingString(
        QStringLiteral("One two three four five six seven eight nine ten eleven twelve.")));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return s.words.size() >= 2;
    }));
    s.stopSpeaking();
    const std::size_t heard = s.words.size();
    testsupport::pumpUntil(
        [] {
            return false;
        },
        300);
    EXPECT_EQ(s.ends, std::vector<bool> { false });
    EXPECT_EQ(s.words.size(), heard);
    EXPECT_LT(heard, 12u);
    EXPECT_FALSE(s.isSpeaking());
}

TEST_F(SpeechSynthesizerTest, ANewUtteranceReplacesTheOldWithoutItsEvents)
{
    qputenv("LECTAVO_AUDIO", "null");
    RecordingSynthesizer s;
    ASSERT_TRUE(s.setVoice(voiceOf(QStringLiteral("en-GB"))));
    ASSERT_TRUE(s.startSpeakingString(QStringLiteral("A long first sentence that is cut off.")));
    ASSERT_TRUE(s.startSpeakingString(QStringLiteral("Second words")));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return !s.ends.empty();
    }));
    ASSERT_EQ(s.words.size(), 2u);
    EXPECT_EQ(s.words[1].position, 7);
    EXPECT_EQ(s.words[0].text, QStringLiteral("Second words"));
    EXPECT_EQ(s.ends, std::vector<bool> { true });
}

TEST_F(SpeechSynthesizerTest, SpeechToAnAiffFile)
{
    RecordingSynthesizer s;
    const QString file = path(QStringLiteral("speech.aiff"));
    ASSERT_TRUE(s.startSpeakingStringToURL(QStringLiteral("Saved words"), file));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return !s.ends.empty();
    }));
    EXPECT_EQ(s.ends, std::vector<bool> { true });
    EXPECT_TRUE(s.words.empty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    ASSERT_GT(data.size(), 1000);
    EXPECT_EQ(data.left(4), QByteArray("FORM"));
    EXPECT_EQ(data.mid(8, 8), QByteArray("AIFFCOMM"));

    // A folder that does not exist: nothing written, the end says so.
    RecordingSynthesizer t;
    ASSERT_TRUE(t.startSpeakingStringToURL(
        QStringLiteral("Lost"), path(QStringLiteral("missing/speech.aiff"))));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return !t.ends.empty();
    }));
    EXPECT_EQ(t.ends, std::vector<bool> { false });
}

}  // namespace
