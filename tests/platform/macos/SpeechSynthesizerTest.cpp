// The system speech synthesizer over espeak-ng: its voices and their identifiers, one word event
// per word with the word's UTF-16 range and the whole text, then the end event; a stop ends
// with the flag false and nothing of the stopped utterance after it; speech to an AIFF file.
// The voices are listed without espeak-ng in the process, which is opened ahead when asked.
#include "platform/kits/espeak/EspeakSynth.h"
#include "platform/macos/SpeechSynthesizerMBS.h"
#include "support/Fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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

// Counts the events of synthesizers that may be destroyed at any moment; the counts outlive them.
struct EventCounts
{
    int words = 0;
    int ends = 0;
};

class CountingSynthesizer : public NSSpeechSynthesizerMBS
{
public:
    explicit CountingSynthesizer(EventCounts &counts)
        : counts_(counts)
    { }

protected:
    void willSpeakWord(std::int64_t, std::int64_t, const QString &) override { ++counts_.words; }
    void didFinishSpeaking(bool) override { ++counts_.ends; }

private:
    EventCounts &counts_;
};

// Whether data is a whole AIFF file: its FORM size and its sound chunk's size match its length.
bool wholeAiff(const QByteArray &data)
{
    if (data.size() < 20 || data.left(4) != "FORM" || data.mid(8, 8) != "AIFFCOMM")
        return false;
    const auto form = qFromBigEndian<quint32>(data.constData() + 4);
    const qsizetype ssnd = 20 + qsizetype(qFromBigEndian<quint32>(data.constData() + 16));
    if (form + 8 != quint32(data.size()) || ssnd + 8 > data.size() || data.mid(ssnd, 4) != "SSND")
        return false;
    const auto sound = qFromBigEndian<quint32>(data.constData() + ssnd + 4);
    return ssnd + 8 + qsizetype(sound) == data.size();
}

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

// Whether a file whose name contains part is mapped into this process.
bool mapped(const char *part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}

// Run in a process of its own, where nothing has spoken: exits with 0 when the voices are
// listed without espeak-ng in the process and the opening ahead brings it in; else with the
// number of the step that went otherwise.
[[noreturn]] void listThenOpenAhead()
{
    if (mapped("libespeak-ng.so"))
        std::_Exit(1);
    if (NSSpeechSynthesizerMBS::availableVoicesCount() <= 0)
        std::_Exit(2);
    if (mapped("libespeak-ng.so") || mapped("libpulse"))
        std::_Exit(3);
    NSSpeechSynthesizerMBS::openSpeechAhead(true);
    const auto until
        = std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::kHangMs);
    while (!mapped("libespeak-ng.so") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::_Exit(mapped("libespeak-ng.so") ? 0 : 4);
}

TEST(SpeechLibraryOpening, TheVoicesAreListedWithoutItAndItOpensAheadWhenAsked)
{
    // A fresh process: another test here may have spoken already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(listThenOpenAhead(), ::testing::ExitedWithCode(0), "");
}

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

TEST_F(SpeechSynthesizerTest, VoicesReportTheirLanguageWithARegionAndNoneOfFictionIsOffered)
{
    // Identifiers as earlier versions gave them; the language now with its region.
    const std::pair<const char *, const char *> cases[] = {
        { "com.apple.voice.premium.en-GB.gmw_en", "en-GB" },
        { "com.apple.voice.premium.en-US.gmw_en-US", "en-US" },
        { "com.apple.voice.premium.en-029.gmw_en-029", "en-029" },
        { "com.apple.voice.premium.en-GB-x-rp.gmw_en-GB-x-rp", "en-GB-x-rp" },
        { "com.apple.voice.premium.sv.gmq_sv", "sv-SE" },
        { "com.apple.voice.premium.nb.gmq_nb", "nb-NO" },
        { "com.apple.voice.premium.es.roa_es", "es-ES" },
        { "com.apple.voice.premium.fr-FR.roa_fr", "fr-FR" },
        { "com.apple.voice.premium.cy.cel_cy", "cy-GB" },
        { "com.apple.voice.premium.ka.ccs_ka", "ka-GE" },
        { "com.apple.voice.premium.eo.art_eo", "eo" },
        { "com.apple.voice.premium.ia.art_ia", "ia" },
        { "com.apple.voice.premium.io.art_io", "io" },
    };
    for (const auto &[id, language] : cases) {
        const auto a = NSSpeechSynthesizerMBS::attributesForVoice(QString::fromLatin1(id));
        ASSERT_TRUE(a) << id;
        EXPECT_EQ(a->Language, QString::fromLatin1(language)) << id;
    }
    const QStringList names { "Quenya", "Sindarin", "Klingon", "Lang_Belta", "Pyash", "Lojban",
        "Lingua Franca Nova" };
    int offered = 0;
    for (std::int64_t i = 0; i < NSSpeechSynthesizerMBS::availableVoicesCount(); ++i) {
        const QString id = NSSpeechSynthesizerMBS::availableVoice(i);
        const auto a = NSSpeechSynthesizerMBS::attributesForVoice(id);
        ASSERT_TRUE(a);
        EXPECT_FALSE(names.contains(a->Name)) << id.toStdString();
        EXPECT_EQ(a->Name, a->Name.trimmed()) << id.toStdString();
        if (id.contains(QStringLiteral(".art_")))
            ++offered;
    }
    // Esperanto, Interlingua and Ido of espeak-ng's constructed languages.
    EXPECT_EQ(offered, 3);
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
        { QStringLiteral("sv-SE"), QStringLiteral("Ödla äter gärna"),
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
    testsupport::pumpFor(300);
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

// The same voice speaks again after an utterance that came to its end, with its words and its
// end, whatever the output does once it has nothing left to play.
TEST_F(SpeechSynthesizerTest, AnUtteranceAfterOneThatEndedIsSpokenToo)
{
    for (const char *backend : { "null", "null-fast" }) {
        qputenv("LECTAVO_AUDIO", backend);
        RecordingSynthesizer s;
        ASSERT_TRUE(s.setVoice(voiceOf(QStringLiteral("en-GB"))));
        for (int round = 1; round <= 3; ++round) {
            const std::size_t wordsBefore = s.words.size();
            ASSERT_TRUE(s.startSpeakingString(QStringLiteral("Hello there")));
            ASSERT_TRUE(testsupport::pumpUntil([&] {
                return s.ends.size() == std::size_t(round);
            })) << backend
                << " round " << round << " never ended";
            EXPECT_EQ(s.words.size() - wordsBefore, 2u) << backend << " round " << round;
            EXPECT_TRUE(s.ends.back()) << backend << " round " << round;
        }
    }
}

TEST_F(SpeechSynthesizerTest, AnUtteranceToldOfAheadIsSpokenAndAStopInItsFirstSoundStillStops)
{
    qputenv("LECTAVO_AUDIO", "null");
    {
        // Told, and gone at once.
        RecordingSynthesizer gone;
        gone.prepareToSpeak();
    }
    RecordingSynthesizer s;
    ASSERT_TRUE(s.setVoice(voiceOf(QStringLiteral("en-GB"))));
    // Told and given nothing: nothing happens.
    s.prepareToSpeak();
    testsupport::pumpFor(20);
    EXPECT_TRUE(s.ends.empty());
    EXPECT_FALSE(s.isSpeaking());
    // Told, then given one, at once and after the thread has gone back to sleep.
    for (const int later : { 0, 20 }) {
        const std::size_t ends = s.ends.size();
        s.prepareToSpeak();
        testsupport::pumpFor(later);
        ASSERT_TRUE(s.startSpeakingString(QStringLiteral("Hello there")));
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            return s.ends.size() > ends;
        }));
        EXPECT_TRUE(s.ends.back()) << later;
    }
    ASSERT_EQ(s.words.size(), 4u);
    // Stopped at once, in its first stretch of sound: it ends with the flag false and says
    // none of its words, and the next one is spoken whole.
    s.prepareToSpeak();
    ASSERT_TRUE(s.startSpeakingString(QStringLiteral("One two three four five six seven.")));
    s.stopSpeaking();
    testsupport::pumpFor(300);
    EXPECT_EQ(s.ends, (std::vector<bool> { true, true, false }));
    EXPECT_EQ(s.words.size(), 4u);
    s.prepareToSpeak();
    ASSERT_TRUE(s.startSpeakingString(QStringLiteral("Again")));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return s.ends.size() == 4;
    }));
    EXPECT_TRUE(s.ends.back());
    ASSERT_EQ(s.words.size(), 5u);
    EXPECT_EQ(s.words.back().text, QStringLiteral("Again"));
}

TEST_F(SpeechSynthesizerTest, AnUtteranceToldOfForLaterIsSpokenAsAnyAndTheWaitSaysNothing)
{
    {
        // Told, and gone before the time.
        RecordingSynthesizer gone;
        gone.prepareToSpeak(50);
    }
    RecordingSynthesizer s;
    ASSERT_TRUE(s.setVoice(voiceOf(QStringLiteral("en-GB"))));
    // The thread wakes shortly before the time and has the voice ready: no sound, no event.
    s.prepareToSpeak(20);
    testsupport::pumpFor(60);
    EXPECT_TRUE(s.words.empty());
    EXPECT_TRUE(s.ends.empty());
    EXPECT_FALSE(s.isSpeaking());
    // Given its text about when it was told, and also before.
    for (const int after : { 30, 0 }) {
        const std::size_t ends = s.ends.size();
        s.prepareToSpeak(30);
        testsupport::pumpFor(after);
        ASSERT_TRUE(s.startSpeakingString(QStringLiteral("Hello there")));
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            return s.ends.size() > ends;
        }));
        EXPECT_TRUE(s.ends.back()) << after;
    }
    ASSERT_EQ(s.words.size(), 4u);
    EXPECT_EQ(s.words[2].text, QStringLiteral("Hello there"));
    // A time told while it speaks neither cuts nor repeats what it says.
    ASSERT_TRUE(s.startSpeakingString(QStringLiteral("One two three four.")));
    s.prepareToSpeak(5);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return s.ends.size() == 3;
    }));
    EXPECT_TRUE(s.ends.back());
    EXPECT_EQ(s.words.size(), 8u);
}

// Holds the voice's thread where it reports a likely text's first sound made ahead, until the
// test has done what it does while that sound is held; and tells whether an utterance took it.
class HeldAhead
{
public:
    HeldAhead()
    {
        NSSpeechSynthesizerMBS::setTimingProbe(
            [this](NSSpeechSynthesizerMBS::TimingMark mark, std::int64_t samples, std::int64_t) {
                if (mark == NSSpeechSynthesizerMBS::TimingMark::SoundAheadUsed)
                    ++used;
                if (mark != NSSpeechSynthesizerMBS::TimingMark::SoundMadeAhead)
                    return;
                EXPECT_GT(samples, 0);
                std::unique_lock lock(m_);
                made_ = true;
                changed_.notify_all();
                changed_.wait(lock, [&] {
                    return released_;
                });
            });
    }
    ~HeldAhead()
    {
        release();
        NSSpeechSynthesizerMBS::setTimingProbe(nullptr);
    }
    // Whether the first sound was made within 10 s; the thread stays held.
    bool waitUntilMade()
    {
        std::unique_lock lock(m_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
            return made_;
        });
    }
    void release()
    {
        std::lock_guard lock(m_);
        released_ = true;
        changed_.notify_all();
    }
    std::atomic<int> used { 0 };

private:
    std::mutex m_;
    std::condition_variable changed_;
    bool made_ = false;
    bool released_ = false;
};

// The words and end an utterance of text has when nothing was made ahead: the oracle.
std::vector<std::pair<std::int64_t, std::int64_t>> rangesOf(const RecordingSynthesizer &s)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (const auto &word : s.words)
        out.emplace_back(word.position, word.length);
    return out;
}

TEST_F(SpeechSynthesizerTest, ALikelyTextsFirstSoundMadeAheadStartsThatUtteranceOnlyAndWhole)
{
    const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog.");
    std::vector<std::pair<std::int64_t, std::int64_t>> fresh;
    {
        RecordingSynthesizer s;
        ASSERT_TRUE(s.setVoice(voiceOf(QStringLiteral("en-GB"))));
        ASSERT_TRUE(s.startSpeakingString(text));
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            return !s.ends.empty();
        }));
        fresh = rangesOf(s);
        ASSERT_EQ(fresh.size(), 9u);
    }
    const struct
    {
        const char *name;
        QString spoken;
        double rate;  // set after the text was told
        bool takesIt;
    } cases[] = {
        { "the same text", text, 175, true },
        { "another text", QStringLiteral("The quick brown cat."), 175, false },
        { "the same text at another rate", text, 250, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSynthesizer s;
        ASSERT_TRUE(s.setVoice(voiceOf(QStringLiteral("en-GB"))));
        HeldAhead held;
        s.prepareToSpeak(10, text);
        ASSERT_TRUE(held.waitUntilMade());
        s.setRate(c.rate);
        ASSERT_TRUE(s.startSpeakingString(c.spoken));
        held.release();
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            return !s.ends.empty();
        }));
        EXPECT_EQ(held.used.load(), c.takesIt ? 1 : 0);
        EXPECT_EQ(s.ends, std::vector<bool> { true });
        if (c.spoken == text) {
            // Every word once, in order, with its range: nothing of the sound made ahead is
            // lost or said twice.
            EXPECT_EQ(rangesOf(s), fresh);
        } else {
            ASSERT_EQ(s.words.size(), 4u);
            EXPECT_EQ(s.words[3].position, 16);
            EXPECT_EQ(s.words[3].text, c.spoken);
        }
    }
}

// The texts the engine is given to synthesise, in order.
class EngineInput
{
public:
    EngineInput()
    {
        espeaksynth::setInputProbe([this](const std::string &text) {
            std::lock_guard lock(m_);
            texts_.push_back(text);
        });
    }
    ~EngineInput() { espeaksynth::setInputProbe(nullptr); }
    std::vector<std::string> texts()
    {
        std::lock_guard lock(m_);
        return texts_;
    }

private:
    std::mutex m_;
    std::vector<std::string> texts_;
};

TEST_F(SpeechSynthesizerTest, TheWaitForAnUtteranceGivesTheEngineNoTextAndALateOneIsMadeOnce)
{
    const QString text = QStringLiteral("Hello there, my friend.");
    RecordingSynthesizer s;
    ASSERT_TRUE(s.setVoice(voiceOf(QStringLiteral("en-GB"))));
    EngineInput input;
    // Told of an utterance without its text: the voice is made ready, and nothing the engine
    // could make heard is asked of it.
    s.prepareToSpeak(10);
    testsupport::pumpFor(60);
    EXPECT_TRUE(input.texts().empty()) << input.texts().front();
    EXPECT_TRUE(s.words.empty());
    // Told with its text, and given it well after the time told (as a clipboard that another
    // program is slow to give): the sound made ahead starts it, and its text went to the
    // engine once.
    HeldAhead held;
    s.prepareToSpeak(10, text);
    ASSERT_TRUE(held.waitUntilMade());
    held.release();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    ASSERT_TRUE(s.startSpeakingString(text));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return !s.ends.empty();
    }));
    EXPECT_EQ(held.used.load(), 1);
    EXPECT_EQ(input.texts(), std::vector<std::string> { text.toStdString() });
    EXPECT_EQ(s.ends, std::vector<bool> { true });
    EXPECT_EQ(s.words.size(), 4u);
}

TEST_F(SpeechSynthesizerTest, ASoundMadeAheadThatNoUtteranceTakesIsDroppedAndTheEngineFreed)
{
    const QString text = QStringLiteral("Hello there");
    RecordingSynthesizer s;
    ASSERT_TRUE(s.setVoice(voiceOf(QStringLiteral("en-GB"))));
    {
        HeldAhead held;
        s.prepareToSpeak(10, text);
        ASSERT_TRUE(held.waitUntilMade());
        held.release();
        // Another voice on the same engine speaks meanwhile, and nothing of the held sound
        // comes out of either.
        RecordingSynthesizer other;
        ASSERT_TRUE(other.setVoice(voiceOf(QStringLiteral("en-GB"))));
        ASSERT_TRUE(other.startSpeakingString(QStringLiteral("Good day")));
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            return !other.ends.empty();
        }));
        EXPECT_EQ(other.words.size(), 2u);
        EXPECT_TRUE(s.words.empty());
        EXPECT_TRUE(s.ends.empty());
        EXPECT_FALSE(s.isSpeaking());
        // Given its text long after, it is spoken afresh.
        testsupport::pumpFor(30);
        ASSERT_TRUE(s.startSpeakingString(text));
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            return !s.ends.empty();
        }));
        EXPECT_EQ(held.used.load(), 0);
    }
    EXPECT_EQ(s.ends, std::vector<bool> { true });
    EXPECT_EQ(s.words.size(), 2u);
}

TEST_F(SpeechSynthesizerTest, AStopInTheFirstSoundMadeAheadStopsAndGoingWhileItIsHeldIsSafe)
{
    qputenv("LECTAVO_AUDIO", "null");  // heard at real-time pace, so the stop comes mid-way
    const QString text
        = QStringLiteral("One two three four five six seven eight nine ten eleven twelve.");
    {
        RecordingSynthesizer s;
        ASSERT_TRUE(s.setVoice(voiceOf(QStringLiteral("en-GB"))));
        HeldAhead held;
        s.prepareToSpeak(10, text);
        ASSERT_TRUE(held.waitUntilMade());
        ASSERT_TRUE(s.startSpeakingString(text));
        held.release();
        s.stopSpeaking();
        testsupport::pumpFor(300);
        EXPECT_EQ(s.ends, std::vector<bool> { false });
        EXPECT_LT(s.words.size(), 12u);
        EXPECT_FALSE(s.isSpeaking());
        // The next utterance is spoken whole.
        ASSERT_TRUE(s.startSpeakingString(QStringLiteral("Again")));
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            return s.ends.size() == 2;
        }));
        EXPECT_TRUE(s.ends.back());
        ASSERT_FALSE(s.words.empty());
        EXPECT_EQ(s.words.back().text, QStringLiteral("Again"));
    }
    EventCounts counts;
    {
        HeldAhead held;
        auto gone = std::make_unique<CountingSynthesizer>(counts);
        gone->prepareToSpeak(10, text);
        ASSERT_TRUE(held.waitUntilMade());
        held.release();
        gone.reset();  // while its thread holds the sound: it ends, and says nothing
    }
    testsupport::pumpFor(20);
    EXPECT_EQ(counts.words, 0);
    EXPECT_EQ(counts.ends, 0);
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

// A save ends on the synthesizer's worker thread, which posts the end event and lets go of the
// synthesizer's state. Destroying the synthesizer in that moment, with the end still on its
// way, left the worker the state's last holder: it freed the state on its own thread, waited
// for itself there and aborted the process. Each round destroys a synthesizer at another
// moment of a save or of speech: at once, part way, just as the file appears, after the end.
TEST_F(SpeechSynthesizerTest, DestroyingItAtAnyMomentIsSafe)
{
    enum class When { AtOnce, AfterAWhile, AsTheFileAppears, AfterTheEnd };
    const When moments[]
        = { When::AtOnce, When::AfterAWhile, When::AsTheFileAppears, When::AfterTheEnd };
    const QString file = path(QStringLiteral("speech.aiff"));
    EventCounts counts;
    for (int round = 0; round < 120; ++round) {
        const When when = moments[round % 4];
        const bool save = round % 8 < 4 || when == When::AsTheFileAppears;
        SCOPED_TRACE(round);
        QFile::remove(file);
        auto s = std::make_unique<CountingSynthesizer>(counts);
        const int endsBefore = counts.ends;
        ASSERT_TRUE(save ? s->startSpeakingStringToURL(QStringLiteral("Saved words."), file)
                         : s->startSpeakingString(QStringLiteral("Spoken words.")));
        QElapsedTimer waited;
        waited.start();
        switch (when) {
        case When::AtOnce:
            break;
        case When::AfterAWhile:
            // Spread over the synthesis, which takes a few milliseconds.
            std::this_thread::sleep_for(std::chrono::microseconds(round * 97 % 4000));
            break;
        case When::AsTheFileAppears:
            // No events run meanwhile, so the end event is still on its way when it goes.
            while (!QFile::exists(file) && waited.elapsed() < 10000)
                std::this_thread::yield();
            ASSERT_TRUE(QFile::exists(file));
            break;
        case When::AfterTheEnd:
            ASSERT_TRUE(testsupport::pumpUntil([&] {
                return counts.ends > endsBefore;
            }));
            break;
        }
        s.reset();
        const EventCounts atDestruction = counts;
        // Nothing of a destroyed synthesizer reaches the main thread afterwards.
        testsupport::pumpFor(1);
        EXPECT_EQ(counts.words, atDestruction.words);
        EXPECT_EQ(counts.ends, atDestruction.ends);
        // A save is written whole or not at all.
        QFile written(file);
        if (written.open(QIODevice::ReadOnly)) {
            EXPECT_TRUE(wholeAiff(written.readAll()));
        }
    }
    EXPECT_GT(counts.ends, 0);
}

}  // namespace
