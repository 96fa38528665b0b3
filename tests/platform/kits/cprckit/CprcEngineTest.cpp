// The CereVoice-style kit through its C interface, as its plug-in drives it: voice files, channels,
// speaking marked-up text with word marks in the callback, resets from other threads, and speech
// written to files.
#include "platform/kits/cprckit/SoundFileReader.h"
#include "platform/kits/cprckit/cprckit.h"
#include "support/Fixture.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The order of loading these two matters: loadBoth loads this one first, so it becomes voice 1 and
// wins when both voices match a request equally well.
const char *const kHulda = "cerevoice_hulda_6.1.1_24k_cerewave.voice";
const char *const kClara = "cerevoice_clara_6.1.1_24k_cerewave.voice";

// The path leads into the build tree, so the voice files must have been put there before these
// tests run. It contains spaces, which the engine has to accept as they are.
std::string shippedVoice(const char *file)
{
    return std::string(LECTAVO_BUILD_DIR) + "/share/lectavo/Speech/Vantra Software/CereProc Voices/"
        + file;
}

// Puts the text in unescaped, so callers can pass entities or broken markup on purpose. At the
// default rate the opening tags take 24 characters, which makes 24 the position of the first
// character of the text. The rate is a percentage, with 100 as normal speed.
std::string wrap(const std::string &text, int rate = 100)
{
    return "<s><prosody rate=\"" + std::to_string(rate) + "%\">" + text + "</prosody></s>";
}

// A copy of one transcription entry. The name is held as a std::string so that it outlives the
// buffer passed to the callback. Times are in seconds and count from the start of the entry's own
// spurt, not of the whole speech.
struct Entry
{
    int type;
    std::string name;
    float start, end;
};

// A mark's fields: start and length in UTF-16 units, token number, byte start.
struct Mark
{
    // The -1 defaults make a field that could not be parsed stand out, since real positions and
    // numbers start at 0.
    int start = -1, number = -1, length = -1, byte = -1;
    float time = 0;
};

// What the callback saw.
struct Capture
{
    // Guards what the callback writes. The helpers below and most tests read without taking it, so
    // they may run only after the speak call has returned or its thread has been joined.
    std::mutex mutex;
    std::vector<std::int16_t> samples;
    std::vector<Entry> entries;
    std::vector<std::pair<int, int>> ranges;
    int calls = 0;
    // An optional hook for a test to act from within the callback. It is read outside the lock, so
    // set or clear it only while nothing is being spoken to this capture.
    std::function<void(CPRC_abuf *)> onCall;

    // Static, so that it fits the C callback type. The capture comes back through userdata, as
    // registered by channelFor. The lock is released before onCall runs, so a hook that sleeps or
    // calls the engine does not block a test thread that wants to read the counters.
    static void callback(CPRC_abuf *abuf, void *userdata)
    {
        auto *c = static_cast<Capture *>(userdata);
        {
            std::lock_guard lock(c->mutex);
            ++c->calls;
            const int n = CPRC_abuf_added_wav_sz(abuf);
            const short *wav = CPRC_abuf_wav_mk_data(abuf);
            if (n > 0)
                c->samples.insert(c->samples.end(), wav, wav + n);
            // The range is stored even when it is empty, so that a test can check that the ranges
            // of successive calls join without gaps or overlaps.
            c->ranges.emplace_back(CPRC_abuf_trans_mk(abuf), CPRC_abuf_trans_done(abuf));
            // The range is half open: the entry at trans_done belongs to the next call.
            for (int i = CPRC_abuf_trans_mk(abuf); i < CPRC_abuf_trans_done(abuf); ++i) {
                const CPRC_abuf_trans *t = CPRC_abuf_get_trans(abuf, i);
                c->entries.push_back({ CPRC_abuf_trans_type(t), CPRC_abuf_trans_name(t),
                    CPRC_abuf_trans_start(t), CPRC_abuf_trans_end(t) });
            }
        }
        if (c->onCall)
            c->onCall(abuf);
    }

    // Turns mark names back into numbers. For example, cptk_24_0_5_24 gives start 24, number 0,
    // length 5 and byte 24. Note that the number comes before the length in the name.
    std::vector<Mark> marks() const
    {
        std::vector<Mark> out;
        for (const Entry &e : entries) {
            if (e.type != CPRC_ABUF_TRANS_MARK)
                continue;
            Mark m;
            m.time = e.start;
            // A name that does not give all four numbers fails the test, but the mark is still
            // added, so the count of marks stays right for later checks.
            EXPECT_EQ(std::sscanf(e.name.c_str(), "cptk_%d_%d_%d_%d", &m.start, &m.number,
                          &m.length, &m.byte),
                4)
                << e.name;
            out.push_back(m);
        }
        return out;
    }

    std::vector<std::string> words() const
    {
        std::vector<std::string> out;
        for (const Entry &e : entries) {
            if (e.type == CPRC_ABUF_TRANS_WORD)
                out.push_back(e.name);
        }
        return out;
    }

    // Each mark's time counted from the start of the speech, as a player would: a spurt's marks
    // are measured from the end of the spurts before it.
    std::vector<double> absoluteMarkTimes() const
    {
        std::vector<double> out;
        // Each spurt adds its length when its closing silence is reached. That is a "sil" phone
        // starting after 0; a leading silence starts at 0 and must not count. If the first spurt
        // closes with a silence from 0.8 to 1.0, a mark at 0.1 in the second comes out as 1.1.
        double spurtsBefore = 0;
        for (const Entry &e : entries) {
            if (e.type == CPRC_ABUF_TRANS_MARK)
                out.push_back(spurtsBefore + e.start);
            else if (e.type == CPRC_ABUF_TRANS_PHONE && e.name == "sil" && e.start > 0)
                spurtsBefore += e.end;
        }
        return out;
    }
};

// Gives each test its own engine without any voices, so voice numbers and channel handles do not
// carry over between tests. Tests that speak call loadBoth first.
class CprcEngineTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        // The engine is made after the base fixture is set up and deleted before that is torn
        // down. If this returns null, the test body is skipped but TearDown still runs, so
        // deleting a null engine has to be harmless.
        engine = CPRCEN_engine_new();
        ASSERT_NE(engine, nullptr);
    }
    void TearDown() override
    {
        CPRCEN_engine_delete(engine);
        LectavoTest::TearDown();
    }

    // Gives Hulda voice number 1 and Clara number 2, which tests rely on. A failed ASSERT here
    // leaves only this helper and not the calling test, so later failures in the same test may
    // just follow from this one.
    void loadBoth()
    {
        ASSERT_EQ(CPRCEN_engine_load_voice(engine, shippedVoice(kHulda).c_str(), 2), 1);
        ASSERT_EQ(CPRCEN_engine_load_voice(engine, shippedVoice(kClara).c_str(), 2), 1);
    }

    // Selects by name alone, as empty criteria match anything. The channel keeps the address of
    // the capture, so nothing may be spoken on it once the capture is out of scope. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    CPRCEN_channel_handle channelFor(const char *voice, Capture &capture)
    {
        const CPRCEN_channel_handle ch = CPRCEN_engine_open_channel(engine, "", "", voice, "");
        EXPECT_NE(ch, 0) << voice;
        EXPECT_EQ(CPRCEN_engine_set_callback(engine, ch, &capture, &Capture::callback), 1);
        return ch;
    }

    // Speaks as the plug-in does: the text without flushing, then an empty flush.
    int say(CPRCEN_channel_handle ch, const std::string &markup)
    {
        const int first = CPRCEN_engine_channel_speak(
            engine, ch, markup.c_str(), static_cast<int>(markup.size()), 0);
        // The flush is sent even if the first call failed. It ends the input, so the next speak on
        // the channel counts positions and words from 0 again.
        const int second = CPRCEN_engine_channel_speak(engine, ch, "", 0, 1);
        // Gives 1 only if both calls succeeded, so a failure in either one shows.
        return first && second;
    }

    // Replaces any file of the same name in the test's folder. The QFile closes as the function
    // returns, so the content is written out before the caller uses the path.
    std::string writeFile(const char *name, const std::string &content)
    {
        const QString p = path(QString::fromUtf8(name));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content.data(), static_cast<qint64>(content.size()));
        return p.toStdString();
    }

    CPRCEN_engine *engine = nullptr;
};

TEST_F(CprcEngineTest, LoadsTheShippedVoicesInOrderWithTheirAttributes)
{
    loadBoth();
    EXPECT_EQ(CPRCEN_engine_get_voice_count(engine), 2);
    struct Row
    {
        int voice;
        const char *key, *value;
    };
    // Voices are numbered from 1, so 0, 3 and -1 lie outside the two loaded. For those, and for an
    // unknown key, the answer is an empty string rather than null, which callers can compare or
    // copy without a check.
    const Row rows[] = {
        { 1, "VOICE_NAME", "Hulda" },
        { 1, "LANGUAGE_CODE_ISO", "sv" },
        { 1, "COUNTRY_CODE_ISO", "SE" },
        { 1, "LANGUAGE_CODE_MICROSOFT", "41d" },
        { 1, "SAMPLE_RATE", "24000" },
        { 2, "VOICE_NAME", "Clara" },
        { 2, "LANGUAGE_CODE_ISO", "en" },
        { 2, "COUNTRY_CODE_ISO", "GB" },
        { 2, "LANGUAGE_CODE_MICROSOFT", "809" },
        { 2, "SAMPLE_RATE", "24000" },
        { 2, "NO_SUCH_KEY", "" },
        { 0, "VOICE_NAME", "" },
        { 3, "VOICE_NAME", "" },
        { -1, "VOICE_NAME", "" },
    };
    for (const Row &r : rows)
        EXPECT_STREQ(CPRCEN_engine_get_voice_info(engine, r.voice, r.key), r.value)
            << r.voice << r.key;
    EXPECT_STREQ(CPRCEN_engine_get_voice_info(engine, 1, nullptr), "");
}

TEST_F(CprcEngineTest, RefusesWhatIsNotAVoiceOfTheKit)
{
    // The smallest file these tests expect to load. It is accepted further down, so a case that
    // appends a line to it can be refused only for that line.
    const std::string good
        = "CPRCKIT-VOICE 1\nVOICE_NAME=Test\nSAMPLE_RATE=22050\nSYNTHESIS_VOICE=en\n";
    struct Case
    {
        const char *why;
        std::string content;
    };
    const Case cases[] = {
        { "empty", "" },
        { "another kind of file", "RIFF....WAVEfmt " },
        { "wrong first line",
            "CPRCKIT-VOICE 2\nVOICE_NAME=Test\nSAMPLE_RATE=22050\nSYNTHESIS_VOICE=en\n" },
        { "a line without =", good + "just words\n" },
        { "a bad key", good + "lower_case=1\n" },
        { "no name", "CPRCKIT-VOICE 1\nSAMPLE_RATE=22050\nSYNTHESIS_VOICE=en\n" },
        { "rate too low", "CPRCKIT-VOICE 1\nVOICE_NAME=T\nSAMPLE_RATE=100\nSYNTHESIS_VOICE=en\n" },
        { "rate not a number",
            "CPRCKIT-VOICE 1\nVOICE_NAME=T\nSAMPLE_RATE=fast\nSYNTHESIS_VOICE=en\n" },
        { "no synthesis voice", "CPRCKIT-VOICE 1\nVOICE_NAME=T\nSAMPLE_RATE=22050\n" },
        { "synthesis voice not installed",
            "CPRCKIT-VOICE 1\nVOICE_NAME=T\nSAMPLE_RATE=22050\nSYNTHESIS_VOICE=zz-nowhere\n" },
        { "pitch out of range", good + "SYNTHESIS_PITCH=101\n" },
        { "too large", good + "# " + std::string(70000, 'x') + "\n" },
    };
    // Each case overwrites the same file, so the engine must read it afresh for every load.
    for (const Case &c : cases) {
        EXPECT_EQ(CPRCEN_engine_load_voice(engine, writeFile("bad.voice", c.content).c_str(), 2), 0)
            << c.why;
    }
    EXPECT_EQ(CPRCEN_engine_load_voice(
                  engine, path(QStringLiteral("missing.voice")).toUtf8().constData(), 2),
        0);
    EXPECT_EQ(CPRCEN_engine_load_voice(engine, root().toUtf8().constData(), 2), 0);  // a folder
    // A refused file must not leave a half-loaded voice behind in the count.
    EXPECT_EQ(CPRCEN_engine_get_voice_count(engine), 0);

    const std::string ok = writeFile("good.voice", good);
    // The same file is refused with 3 and -1 as the last argument and accepted with 2. The
    // refusals must not register the name, or the load with 2 would fail as a duplicate.
    EXPECT_EQ(CPRCEN_engine_load_voice(engine, ok.c_str(), 3), 0);
    EXPECT_EQ(CPRCEN_engine_load_voice(engine, ok.c_str(), -1), 0);
    EXPECT_EQ(CPRCEN_engine_load_voice(engine, ok.c_str(), 2), 1);
    // A second voice of the same name would be unreachable by name.
    EXPECT_EQ(CPRCEN_engine_load_voice(engine, ok.c_str(), 0), 0);
    EXPECT_EQ(CPRCEN_engine_get_voice_count(engine), 1);
}

TEST_F(CprcEngineTest, NullAndUnknownHandlesGiveNeutralResults)
{
    Capture capture;
    EXPECT_EQ(CPRCEN_engine_load_voice(nullptr, shippedVoice(kClara).c_str(), 2), 0);
    EXPECT_EQ(CPRCEN_engine_load_voice(engine, nullptr, 2), 0);
    EXPECT_EQ(CPRCEN_engine_get_voice_count(nullptr), 0);
    EXPECT_STREQ(CPRCEN_engine_get_voice_info(nullptr, 1, "VOICE_NAME"), "");
    EXPECT_EQ(CPRCEN_engine_open_channel(nullptr, "", "", "Clara", ""), 0);
    EXPECT_EQ(CPRCEN_engine_open_channel(engine, "", "", "Clara", ""), 0);  // no voices yet
    // No channel has been opened in this test, so all three handles are unknown. 0 is also what a
    // failed open returns, so a caller that ignores the failure gets 0 from these calls and an
    // empty string from the query.
    for (CPRCEN_channel_handle ch : { 0, 7, -1 }) {
        EXPECT_STREQ(CPRCEN_channel_get_voice_info(engine, ch, "SAMPLE_RATE"), "");
        EXPECT_EQ(CPRCEN_engine_set_callback(engine, ch, &capture, &Capture::callback), 0);
        EXPECT_EQ(CPRCEN_engine_clear_callback(engine, ch), 0);
        EXPECT_EQ(CPRCEN_engine_channel_speak(engine, ch, "<s>x</s>", -1, 1), 0);
        EXPECT_EQ(CPRCEN_engine_channel_to_file(engine, ch, "/tmp/x.wav", 1), 0);
        EXPECT_EQ(CPRCEN_engine_channel_reset(engine, ch), 0);
        EXPECT_EQ(CPRCEN_engine_channel_close(engine, ch), 0);
        EXPECT_EQ(CPRCEN_engine_channel_speak(nullptr, ch, "<s>x</s>", -1, 1), 0);
    }
    EXPECT_EQ(CPRC_abuf_trans_mk(nullptr), 0);
    EXPECT_EQ(CPRC_abuf_trans_done(nullptr), 0);
    EXPECT_EQ(CPRC_abuf_get_trans(nullptr, 0), nullptr);
    EXPECT_EQ(CPRC_abuf_trans_type(nullptr), -1);
    EXPECT_STREQ(CPRC_abuf_trans_name(nullptr), "");
    EXPECT_EQ(CPRC_abuf_added_wav_sz(nullptr), 0);
    EXPECT_EQ(CPRC_abuf_wav_mk_data(nullptr), nullptr);
    // This has no result to compare: the check is that the call returns at all.
    CPRCEN_engine_delete(nullptr);
    EXPECT_EQ(capture.calls, 0);
}

TEST_F(CprcEngineTest, OpensChannelsByEveryCriterionGiven)
{
    loadBoth();
    struct Case
    {
        const char *language, *accent, *name, *rate, *expected;
    };
    // All criteria given must match together, so "en" with "SE" finds nothing although each fits
    // one voice. Null and empty both mean no restriction. Language and accent ignore case, while
    // the name does not: "SV" finds Hulda but "clara" finds nobody. When both voices match, as for
    // "24000", the one loaded first is chosen.
    const Case cases[] = {
        { "", "", "Clara", "", "Clara" },
        { "", "", "Hulda", "", "Hulda" },
        { nullptr, nullptr, "Clara", nullptr, "Clara" },
        { "en", "", "", "", "Clara" },
        { "SV", "", "", "", "Hulda" },
        { "", "gb", "", "", "Clara" },
        { "", "", "", "24000", "Hulda" },
        { "", "", "", "", "Hulda" },
        { "en", "SE", "", "", nullptr },
        { "", "", "clara", "", nullptr },
        { "", "", "Nobody", "", nullptr },
        { "", "", "Clara", "22050", nullptr },
    };
    for (const Case &c : cases) {
        // Null criteria are replaced by a dash here, because building a std::string from a null
        // pointer is undefined.
        SCOPED_TRACE(std::string(c.name ? c.name : "-") + "/" + (c.language ? c.language : "-"));
        const CPRCEN_channel_handle ch
            = CPRCEN_engine_open_channel(engine, c.language, c.accent, c.name, c.rate);
        if (!c.expected) {
            EXPECT_EQ(ch, 0);
            continue;
        }
        ASSERT_NE(ch, 0);
        EXPECT_STREQ(CPRCEN_channel_get_voice_info(engine, ch, "VOICE_NAME"), c.expected);
        EXPECT_STREQ(CPRCEN_channel_get_voice_info(engine, ch, "SAMPLE_RATE"), "24000");
    }
}

TEST_F(CprcEngineTest, SpeakingGivesSoundAndOneMarkPerWordAtItsPlaceInTheMarkup)
{
    loadBoth();
    struct Case
    {
        const char *voice;
        std::string text;
        std::vector<std::string> words;
    };
    // The expected words are without punctuation and with character references decoded, while the
    // marks must point at the markup as it was written.
    const Case cases[] = {
        { "Clara", "Hello big world", { "Hello", "big", "world" } },
        { "Hulda", "Hej p\u00e5 dig, \u00e4lskling", { "Hej", "p\u00e5", "dig", "\u00e4lskling" } },
        { "Clara", "One. Two! Three?", { "One", "Two", "Three" } },
        { "Clara", "Caf&#233; &amp; cake", { "Caf\u00e9", "&", "cake" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Capture capture;
        const CPRCEN_channel_handle ch = channelFor(c.voice, capture);
        const std::string markup = wrap(c.text);
        ASSERT_EQ(say(ch, markup), 1);

        EXPECT_EQ(capture.words(), c.words);
        const auto marks = capture.marks();
        ASSERT_EQ(marks.size(), c.words.size());
        // Start and length count UTF-16 units, so the markup is converted before it is cut.
        // Cutting the UTF-8 string with them would go wrong after the first non-ASCII letter.
        const QString utf16 = QString::fromStdString(markup);
        for (std::size_t i = 0; i < marks.size(); ++i) {
            // The mark covers the word's markup: decoded, it is the word.
            const QString covered = utf16.mid(marks[i].start, marks[i].length);
            // Only the two references used in the cases are decoded. The mark for the first word
            // of the last case covers the nine units of Caf&#233; and not just four letters.
            QString decoded = covered;
            decoded.replace(QStringLiteral("&#233;"), QStringLiteral("\u00e9"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            EXPECT_EQ(decoded.toStdString(), c.words[i]);
            // The byte field must find the same text in the UTF-8 markup. In the Swedish case
            // "dig" starts at unit 31 but at byte 32, because the letter before it takes two
            // bytes.
            EXPECT_EQ(
                markup.substr(static_cast<std::size_t>(marks[i].byte), covered.toUtf8().size()),
                covered.toStdString());
            EXPECT_EQ(marks[i].number, static_cast<int>(i));
        }
        // Word times rise, and stay inside the sound.
        const auto times = capture.absoluteMarkTimes();
        // The sound is mono at 24000 samples a second, so the sample count divided by the rate
        // gives its length.
        const double seconds = static_cast<double>(capture.samples.size()) / 24000.0;
        ASSERT_FALSE(times.empty());
        for (std::size_t i = 1; i < times.size(); ++i)
            EXPECT_GT(times[i], times[i - 1]);
        EXPECT_LT(times.back(), seconds);
        EXPECT_GT(seconds, 0.3);
        // The callback sees each entry once: its ranges follow on from each other.
        int expectedMk = 0;
        for (const auto &[mk, done] : capture.ranges) {
            EXPECT_EQ(mk, expectedMk);
            EXPECT_GE(done, mk);
            expectedMk = done;
        }
    }
}

TEST_F(CprcEngineTest, EverySpurtEndsWithASilenceSoSpurtTimesAddUpToTheSound)
{
    loadBoth();
    Capture capture;
    const CPRCEN_channel_handle ch = channelFor("Clara", capture);
    ASSERT_EQ(say(ch, wrap("First one here. Second one there. Third.")), 1);
    double spurts = 0;
    int closing = 0;
    for (const Entry &e : capture.entries) {
        // Only closing silences count, as in absoluteMarkTimes. The end of a closing silence is
        // the length of its spurt, as times start from 0 in each spurt.
        if (e.type == CPRC_ABUF_TRANS_PHONE && e.name == "sil" && e.start > 0) {
            ++closing;
            spurts += e.end;
            EXPECT_GE(e.end, e.start);
        }
    }
    EXPECT_EQ(closing, 3);
    // The tolerance of 0.001 seconds is 24 samples for all three spurts together, so a silence
    // missing from the entries or from the sound would show.
    EXPECT_NEAR(spurts, static_cast<double>(capture.samples.size()) / 24000.0, 0.001);
}

TEST_F(CprcEngineTest, TheRateInTheMarkupChangesTheLengthOfTheSound)
{
    loadBoth();
    const std::string text = "The quick brown fox jumps over the lazy dog";
    std::map<int, std::size_t> samples;
    for (int rate : { 50, 100, 200 }) {
        Capture capture;
        ASSERT_EQ(say(channelFor("Clara", capture), wrap(text, rate)), 1);
        samples[rate] = capture.samples.size();
    }
    // Exact scaling would give 2 times the samples at 50% and half of them at 200%. The limits of
    // 1.4 and 0.75 are loose, so the test checks that the rate has a clear effect and not how
    // exact it is.
    EXPECT_GT(static_cast<double>(samples[50]), 1.4 * static_cast<double>(samples[100]));
    EXPECT_LT(static_cast<double>(samples[200]), 0.75 * static_cast<double>(samples[100]));
}

TEST_F(CprcEngineTest, MarkupCharactersInTextNeverBreakSynthesis)
{
    loadBoth();
    // wrap does not escape these, so the engine gets stray brackets, unknown tags, an early
    // closing tag and a byte that is not valid UTF-8. Each must still give sound and a successful
    // result.
    for (const std::string text : { "1 < 2 & 3 > 2", "a <b>bold</b> word", "<<<>>>&&&;;",
             "\"quoted\" 'text'", "</prosody></s> after the end", "bad \xff byte" }) {
        SCOPED_TRACE(text);
        Capture capture;
        const CPRCEN_channel_handle ch = channelFor("Clara", capture);
        EXPECT_EQ(say(ch, wrap(text)), 1);
        EXPECT_FALSE(capture.samples.empty());
        // The conversion turns the invalid byte into one replacement character, so the length
        // stays a usable limit for the marks. Only the limits are checked, as which words come out
        // of such text is left open.
        const QString utf16 = QString::fromStdString(wrap(text));
        for (const Mark &m : capture.marks()) {
            EXPECT_GE(m.start, 0);
            EXPECT_LE(m.start + m.length, utf16.size());
        }
    }
}

TEST_F(CprcEngineTest, WithoutFlushOnlyCompleteSentencesAreSpoken)
{
    loadBoth();
    Capture capture;
    const CPRCEN_channel_handle ch = channelFor("Clara", capture);
    // The second sentence is cut off after its first word, so it has to wait for the next call
    // even though that word is complete.
    const std::string first = "<s>First sentence.</s><s>Second";
    ASSERT_EQ(CPRCEN_engine_channel_speak(engine, ch, first.c_str(), -1, 0), 1);
    EXPECT_EQ(capture.words(), (std::vector<std::string> { "First", "sentence" }));
    const std::string rest = " part</s>";
    ASSERT_EQ(CPRCEN_engine_channel_speak(engine, ch, rest.c_str(), -1, 1), 1);
    EXPECT_EQ(
        capture.words(), (std::vector<std::string> { "First", "sentence", "Second", "part" }));
    // Positions count from the start of the input since the last flush.
    const auto marks = capture.marks();
    ASSERT_EQ(marks.size(), 4u);
    // "Second" is at 25, after 22 characters of the first sentence with its tags and another <s>.
    // "part" is at 32 in both pieces joined, although it is at 1 in the piece that brought it.
    EXPECT_EQ(marks[2].start, static_cast<int>(first.find("Second")));
    EXPECT_EQ(marks[3].start, static_cast<int>((first + rest).find("part")));
    EXPECT_EQ(marks[3].number, 3);

    // After the flush the next input starts from 0 again.
    Capture again;
    CPRCEN_engine_set_callback(engine, ch, &again, &Capture::callback);
    ASSERT_EQ(say(ch, "<s>Again</s>"), 1);
    ASSERT_EQ(again.marks().size(), 1u);
    // 3 is the length of the opening <s>, so nothing of the earlier input is left in the count.
    EXPECT_EQ(again.marks()[0].start, 3);
    EXPECT_EQ(again.marks()[0].number, 0);
}

TEST_F(CprcEngineTest, AResetFromAnotherThreadEndsTheSpeakEarlyAndLeavesTheChannelReady)
{
    loadBoth();
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "This sentence is one of many. ";
    // The same text spoken to its end gives the length to compare the interrupted speech with.
    Capture full;
    ASSERT_EQ(say(channelFor("Clara", full), wrap(text)), 1);

    Capture capture;
    const CPRCEN_channel_handle ch = channelFor("Clara", capture);
    std::promise<void> firstPiece;
    // A promise can be set only once and a second set_value throws, so later callbacks must skip
    // it.
    std::atomic<bool> signalled { false };
    capture.onCall = [&](CPRC_abuf *) {
        if (!signalled.exchange(true))
            firstPiece.set_value();
    };
    // Waiting for the first piece makes the reset arrive after speaking has begun. A reset on an
    // idle channel would not test the interruption.
    std::thread stopper([&] {
        firstPiece.get_future().wait();
        CPRCEN_engine_channel_reset(engine, ch);
    });
    const std::string markup = wrap(text);
    // A speak that is cut short by a reset returns 0, even though part of the sound was delivered.
    EXPECT_EQ(CPRCEN_engine_channel_speak(engine, ch, markup.c_str(), -1, 1), 0);
    // The thread uses local variables by reference, so it has to end before they go out of scope.
    stopper.join();
    EXPECT_LT(capture.samples.size(), full.samples.size() / 2);

    Capture after;
    capture.onCall = nullptr;
    CPRCEN_engine_set_callback(engine, ch, &after, &Capture::callback);
    ASSERT_EQ(say(ch, wrap("Ready again")), 1);
    EXPECT_EQ(after.words(), (std::vector<std::string> { "Ready", "again" }));
    // Numbering starts from 0 again, so the reset dropped the word count along with the unspoken
    // input.
    EXPECT_EQ(after.marks().front().number, 0);
}

TEST_F(CprcEngineTest, AResetInsideTheCallbackDropsTheRestOfTheInput)
{
    loadBoth();
    Capture capture;
    const CPRCEN_channel_handle ch = channelFor("Clara", capture);
    // The reset comes from the thread that is speaking, so it must not wait for the speak to end,
    // or the two would block each other.
    capture.onCall = [&](CPRC_abuf *) {
        CPRCEN_engine_channel_reset(engine, ch);
    };
    EXPECT_EQ(
        CPRCEN_engine_channel_speak(engine, ch, "<s>One.</s><s>Two.</s><s>Three.</s>", -1, 1), 0);
    // Sentences are delivered one at a time, so stopping in the first call leaves just "One"
    // heard.
    EXPECT_EQ(capture.calls, 1);
    EXPECT_EQ(capture.words(), (std::vector<std::string> { "One" }));
}

TEST_F(CprcEngineTest, ClearingTheCallbackWaitsForARunningOneAndStopsTheRest)
{
    loadBoth();
    Capture capture;
    const CPRCEN_channel_handle ch = channelFor("Clara", capture);
    std::atomic<bool> inside { false };
    std::promise<void> entered;
    // Lets only the first call signal and sleep. A second set_value on the promise would throw on
    // the speaker thread.
    std::atomic<bool> once { false };
    capture.onCall = [&](CPRC_abuf *) {
        if (once.exchange(true))
            return;
        inside = true;
        entered.set_value();
        // Holds the callback open long enough for the main thread to call clear while it is still
        // running.
        std::this_thread::sleep_for(100ms);
        inside = false;
    };
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "More words to speak. ";
    std::thread speaker([&] {
        say(ch, wrap(text));
    });
    entered.get_future().wait();
    EXPECT_EQ(CPRCEN_engine_clear_callback(engine, ch), 1);
    // The flag goes back to false only at the end of the hook, so finding it true here would mean
    // that clear returned while the callback was still busy. A caller relies on this wait before
    // freeing the userdata.
    EXPECT_FALSE(inside.load());
    int callsAtClear = 0;
    {
        // The speaker thread may still be working at this point, so the counter is read under the
        // lock.
        std::lock_guard lock(capture.mutex);
        callsAtClear = capture.calls;
    }
    speaker.join();
    // The speaker has now gone through the rest of the text. An unchanged count shows that no call
    // came after clear had returned.
    EXPECT_EQ(capture.calls, callsAtClear);
    EXPECT_EQ(callsAtClear, 1);
}

TEST_F(CprcEngineTest, ClearingTheCallbackFromInsideItDoesNotWaitForItself)
{
    loadBoth();
    Capture capture;
    const CPRCEN_channel_handle ch = channelFor("Clara", capture);
    capture.onCall = [&](CPRC_abuf *) {
        // This runs within the very callback that clear would normally wait for, so waiting here
        // would hang the test.
        CPRCEN_engine_clear_callback(engine, ch);
    };
    // Unlike a reset, clearing the callback does not cut the speak short: it still returns 1, and
    // only the delivery stops after the first sentence.
    EXPECT_EQ(say(ch, wrap("One. Two. Three.")), 1);
    EXPECT_EQ(capture.calls, 1);
}

TEST_F(CprcEngineTest, SpeechGoesIntoTheFileInEachFormatAtTheVoiceRate)
{
    loadBoth();
    struct Case
    {
        int format;
        const char *container;
    };
    for (const Case &c : { Case { CPRCEN_FILE_WAV, "RIFF" }, Case { CPRCEN_FILE_AIFF, "FORM" } }) {
        SCOPED_TRACE(c.container);
        // The file starts out full of other bytes. If it were written over without being cut, what
        // remained at the end would break the size check below.
        const std::string file = writeFile("speech.out", std::string(200000, 'z'));  // replaced
        Capture capture;
        const CPRCEN_channel_handle ch = channelFor("Hulda", capture);
        ASSERT_EQ(CPRCEN_engine_channel_to_file(engine, ch, file.c_str(), c.format), 1);
        ASSERT_EQ(say(ch, wrap("Hej och v\u00e4lkommen")), 1);
        auto sound = kittest::readSound(file);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->container, c.container);
        EXPECT_EQ(sound->rate, 24000);
        EXPECT_EQ(sound->channels, 1);
        EXPECT_EQ(sound->bits, 16);
        // The size field in a RIFF or FORM header leaves out the 4-byte identifier and the field
        // itself, hence the 8.
        EXPECT_EQ(sound->containerSize, sound->fileSize - 8);
        // The file must hold exactly what the callback received. The capture keeps adding samples,
        // so the same comparison after the second speak covers both pieces of speech.
        EXPECT_EQ(sound->samples, capture.samples);

        // Later speech on the channel is added, and the file stays whole.
        ASSERT_EQ(say(ch, wrap("igen")), 1);
        // The file is read again from the start, since its header must have been updated for the
        // added sound.
        sound = kittest::readSound(file);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->samples, capture.samples);
        EXPECT_EQ(sound->containerSize, sound->fileSize - 8);
    }
}

TEST_F(CprcEngineTest, RawFilesHoldJustTheSamples)
{
    loadBoth();
    const std::string file = path(QStringLiteral("speech.raw")).toStdString();
    Capture capture;
    const CPRCEN_channel_handle ch = channelFor("Clara", capture);
    ASSERT_EQ(CPRCEN_engine_channel_to_file(engine, ch, file.c_str(), CPRCEN_FILE_RAW), 1);
    ASSERT_EQ(say(ch, wrap("Raw sound")), 1);
    // Two bytes for each 16-bit sample and nothing else, so any header would make the sizes
    // differ.
    EXPECT_EQ(kittest::fileBytes(file).size(), capture.samples.size() * 2);
}

TEST_F(CprcEngineTest, AFileThatCannotBeWrittenFailsTheSpeakButNotTheSound)
{
    loadBoth();
    Capture capture;
    const CPRCEN_channel_handle ch = channelFor("Clara", capture);
    // An unknown format is refused at once, whereas a path that cannot be written is accepted by
    // the next call and shows up only as a failed speak.
    EXPECT_EQ(CPRCEN_engine_channel_to_file(engine, ch, "/x.wav", 7), 0);
    const std::string file = path(QStringLiteral("missing/folder/x.wav")).toStdString();
    ASSERT_EQ(CPRCEN_engine_channel_to_file(engine, ch, file.c_str(), CPRCEN_FILE_WAV), 1);
    EXPECT_EQ(say(ch, wrap("Nowhere to go")), 0);
    // The callback still gets its sound: the failed file affects the return value only.
    EXPECT_FALSE(capture.samples.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));

    // No file any more: speech is fine again.
    ASSERT_EQ(CPRCEN_engine_channel_to_file(engine, ch, nullptr, CPRCEN_FILE_WAV), 1);
    EXPECT_EQ(say(ch, wrap("Back again")), 1);
}

TEST_F(CprcEngineTest, AnEmptyTextGivesAnEmptyButCompleteFile)
{
    loadBoth();
    const std::string file = path(QStringLiteral("empty.wav")).toStdString();
    // Opened without a callback, so this also shows that writing to a file does not depend on one.
    const CPRCEN_channel_handle ch = CPRCEN_engine_open_channel(engine, "", "", "Clara", "");
    ASSERT_EQ(CPRCEN_engine_channel_to_file(engine, ch, file.c_str(), CPRCEN_FILE_WAV), 1);
    EXPECT_EQ(say(ch, wrap("")), 1);
    const auto sound = kittest::readSound(file);
    // With no samples at all the file must still have a header that the reader accepts.
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->samples.empty());
}

TEST_F(CprcEngineTest, AClosedChannelIsGoneAndItsHandleIsNotReused)
{
    loadBoth();
    Capture capture;
    const CPRCEN_channel_handle ch = channelFor("Clara", capture);
    EXPECT_EQ(CPRCEN_engine_channel_close(engine, ch), 1);
    EXPECT_EQ(CPRCEN_engine_channel_speak(engine, ch, "<s>x</s>", -1, 1), 0);
    EXPECT_EQ(capture.calls, 0);
    const CPRCEN_channel_handle next = CPRCEN_engine_open_channel(engine, "", "", "Clara", "");
    EXPECT_NE(next, 0);
    // A caller still holding the closed handle must not reach the new channel by accident, so the
    // number is not given out again.
    EXPECT_NE(next, ch);
}

}  // namespace
