/*
 * Checks speech synthesis through espeak-ng: the voices on offer, the sound and word marks handed
 * to a caller's sink, stopping, streaming, use from several threads, and phonemes. Many tests go
 * through run(), which sends one request and gathers in a Synthesis what the sink calls deliver.
 * Tests that look at single deliveries, or need a sink that blocks, call synthesize() themselves.
 * The sink's return value steers the engine: true asks for more, false ends the run as Stopped.
 * Two runs of one text differ slightly, so their lengths and word positions are compared within a
 * tolerance.
 */
#include "platform/kits/espeak/EspeakSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// What one run delivered, added up over its sink calls. Mark positions count samples from the
// start of the run, not of the delivery they came with.
struct Synthesis
{
    // Starts as Failed, so a Synthesis that was never filled in does not pass for a finished one.
    espeaksynth::Result result = espeaksynth::Result::Failed;
    std::vector<espeaksynth::WordMark> marks;
    std::int64_t samples = 0;
    std::vector<std::int16_t> sound;
    // Where each word's mark was handed on: the samples handed on before it, and after.
    std::vector<std::pair<std::int64_t, std::int64_t>> handedWith;
    // Cuts each marked word out of the text, which must be the very string given to run(). Offsets
    // and lengths are in bytes, so "på" is 3 long.
    std::vector<std::string> words(const std::string &text) const
    {
        std::vector<std::string> out;
        for (const auto &m : marks)
            out.push_back(text.substr(m.textOffset, m.textLength));
        return out;
    }
};

// Runs one request and records each delivery. A negative stopAfterSamples never stops the run;
// otherwise the sink asks to stop once that many samples have arrived.
Synthesis run(const std::string &text, const std::string &voice = "en",
    std::int64_t stopAfterSamples = -1, bool streamed = false)
{
    Synthesis s;
    espeaksynth::Request request;
    request.text = text;
    request.voice = voice;
    request.streamed = streamed;
    s.result = espeaksynth::synthesize(request,
        [&](const std::int16_t *samples, std::size_t count,
            const std::vector<espeaksynth::WordMark> &w) {
            s.marks.insert(s.marks.end(), w.begin(), w.end());
            // Must come before s.samples grows below, as the pair is the count before and after
            // this delivery. With 2205 samples already in and 2205 arriving, each mark gets (2205,
            // 4410); a delivery without sound gives two equal numbers.
            for (std::size_t i = 0; i < w.size(); ++i)
                s.handedWith.emplace_back(s.samples, s.samples + static_cast<std::int64_t>(count));
            s.sound.insert(s.sound.end(), samples, samples + count);
            s.samples += static_cast<std::int64_t>(count);
            // With a limit of 1, the first delivery that has sound returns false, while one with
            // no samples lets the run go on.
            return stopAfterSamples < 0 || s.samples < stopAfterSamples;
        });
    return s;
}

TEST(EspeakSynth, RunsAt22050)
{
    EXPECT_EQ(espeaksynth::sampleRate(), 22050);
}

TEST(EspeakSynth, OffersEnglishAndSwedish)
{
    bool english = false, swedish = false;
    for (const auto &v : espeaksynth::voices()) {
        // rfind from position 0 tests for a prefix, so "en-us" counts as English; Swedish has to
        // be exactly "sv".
        english = english || v.language.rfind("en", 0) == 0;
        swedish = swedish || v.language == "sv";
    }
    EXPECT_TRUE(english);
    EXPECT_TRUE(swedish);
}

TEST(EspeakSynth, OneMarkPerWordAtItsPlaceInTheTextAndTheSound)
{
    struct Case
    {
        std::string text, voice;
        std::vector<std::string> words;
    };
    // Punctuation around a word is not part of its mark, but the decimal sign inside 3.5 or 3,5
    // is. The Swedish cases also show that offsets stay right after characters of two bytes.
    const Case cases[] = {
        { "Hello big world", "en", { "Hello", "big", "world" } },
        { "Hej p\u00e5 dig, \u00e4lskling", "sv", { "Hej", "p\u00e5", "dig", "\u00e4lskling" } },
        { "One. Two! Three?", "en", { "One", "Two", "Three" } },
        // A number spoken as several words is one word of the text, and so one mark.
        { "It opened in 1895.", "en", { "It", "opened", "in", "1895" } },
        { "It was 3.5 metres", "en", { "It", "was", "3.5", "metres" } },
        { "Huset kostade 3,5 miljoner", "sv", { "Huset", "kostade", "3,5", "miljoner" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Synthesis s = run(c.text, c.voice);
        ASSERT_EQ(s.result, espeaksynth::Result::Done) << espeaksynth::error();
        EXPECT_EQ(s.words(c.text), c.words);
        EXPECT_GT(s.samples, 0);
        for (std::size_t i = 0; i < s.marks.size(); ++i) {
            EXPECT_LT(s.marks[i].sample, s.samples);
            if (i > 0) {
                // Strictly greater: no two words may share a place in the sound.
                EXPECT_GT(s.marks[i].sample, s.marks[i - 1].sample);
            }
        }
    }
}

TEST(EspeakSynth, SinkStopsTheSynthesis)
{
    const std::string text = "This sentence is long enough to need several buffers of sound "
                             "before it has been spoken to its very end.";
    // The full length is measured first, so the stopped run is held against this text's own length
    // and not a fixed number.
    const Synthesis whole = run(text);
    const Synthesis stopped = run(text, "en", 1);
    EXPECT_EQ(stopped.result, espeaksynth::Result::Stopped);
    EXPECT_LT(stopped.samples, whole.samples);
    // The next synthesis is not affected by the stop.
    EXPECT_EQ(run("again").result, espeaksynth::Result::Done);
}

TEST(EspeakSynth, AStreamedSynthesisGivesTheSameSoundAndWordsAsOneHandedOnBySentences)
{
    const struct
    {
        std::string text, voice;
    } cases[] = {
        { "Hello big world", "en" },
        { "The first sentence is here. And a second one, with a comma! Third?", "en" },
        { "Hej p\u00e5 dig, \u00e4lskling. Vi ses i morgon.", "sv" },
        { "", "en" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const Synthesis whole = run(c.text, c.voice);
        const Synthesis streamed = run(c.text, c.voice, -1, true);
        ASSERT_EQ(streamed.result, espeaksynth::Result::Done) << espeaksynth::error();
        EXPECT_EQ(streamed.words(c.text), whole.words(c.text));
        // espeak-ng's noise, and what a voice keeps from the run before, make no two runs
        // alike to the sample: a word is where the other run has it to within a fiftieth of the
        // sound.
        const double within = std::max(300.0, 0.02 * double(whole.samples));
        // The tolerance is 2 percent of the sound but at least 300 samples, about 14 ms: 40000
        // samples allow 800, and the empty text still allows 300.
        EXPECT_NEAR(double(streamed.samples), double(whole.samples), within);
        EXPECT_EQ(streamed.samples, std::int64_t(streamed.sound.size()));
        // Must stop the test on a mismatch, since the loop reads both mark lists with the same i.
        ASSERT_EQ(streamed.marks.size(), whole.marks.size());
        for (std::size_t i = 0; i < streamed.marks.size(); ++i) {
            const std::int64_t sample = streamed.marks[i].sample;
            EXPECT_NEAR(double(sample), double(whole.marks[i].sample), within) << "word " << i;
            // A word never comes before its sound: with the stretch it starts in, with the one
            // after when espeak-ng tells of it late, or at the end when it placed the word past
            // the sound.
            const auto [before, after] = streamed.handedWith[i];
            // Normally the word starts before the end of the stretch it came with. Equal counts
            // mean the delivery had no sound, which is where a mark placed past the end may come.
            EXPECT_TRUE(sample < after || before == after) << "word " << i;
            // Bounds how late a mark may arrive: its word starts less than a fifth of a second,
            // 4410 samples, before the stretch it came with.
            EXPECT_GT(sample, before - espeaksynth::sampleRate() / 5) << "word " << i;
        }
    }
}

TEST(EspeakSynth, AStreamedSynthesisStopsAtOnceAndLeavesNothingToTheNext)
{
    const std::string text = "This sentence is long enough to need several buffers of sound "
                             "before it has been spoken to its very end.";
    const Synthesis whole = run(text, "en", -1, true);
    const Synthesis stopped = run(text, "en", 1, true);
    EXPECT_EQ(stopped.result, espeaksynth::Result::Stopped);
    // Stricter than for a synthesis that is not streamed: the stop has to take effect within the
    // first quarter of the sound.
    EXPECT_LT(stopped.samples, whole.samples / 4);
    // Nothing of the stopped text comes with the next synthesis, streamed or not.
    const Synthesis after = run("again", "en", -1, true);
    EXPECT_EQ(after.result, espeaksynth::Result::Done);
    EXPECT_EQ(after.words("again"), std::vector<std::string> { "again" });
    // Sound left over from the stopped sentence would make this run longer than a plain one of the
    // same word; 5 percent covers the usual difference between runs.
    EXPECT_NEAR(double(after.samples), double(run("again").samples), 0.05 * double(after.samples));
}

TEST(EspeakSynth, AStreamedSynthesisHandsItsFirstSoundOverInAShortStretch)
{
    // espeak-ng makes a stretch whole before any of it is handed over: the first sound of a
    // streamed synthesis comes in a short one, the rest in stretches of a tenth of a second,
    // as a synthesis that is not streamed has them all, and its next one starts short again.
    const std::string text = "This sentence is long enough to need several stretches of sound. "
                             "And so is this second one, which follows it.";
    const int rate = espeaksynth::sampleRate();
    // The second round shows that the short start comes back for each synthesis. The counter hides
    // the run() helper inside this loop, so the request is made directly.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        std::vector<std::size_t> stretches;
        espeaksynth::Request request;
        request.text = text;
        request.streamed = true;
        ASSERT_EQ(espeaksynth::synthesize(request,
                      [&](const std::int16_t *, std::size_t count,
                          const std::vector<espeaksynth::WordMark> &) {
                          // Deliveries without sound are left out, so that the first two entries
                          // are real stretches of sound.
                          if (count > 0)
                              stretches.push_back(count);
                          return true;
                      }),
            espeaksynth::Result::Done);
        ASSERT_GE(stretches.size(), 4u);
        // At 22050 Hz this allows 1323 samples, or 60 ms, for the first stretch. The second must
        // have at least 1984, about 90 ms, and none may exceed 2206, a tenth of a second and one
        // sample.
        EXPECT_LE(stretches.front(), std::size_t(rate * 6 / 100));
        EXPECT_GE(stretches[1], std::size_t(rate * 9 / 100));
        EXPECT_LE(
            *std::max_element(stretches.begin(), stretches.end()), std::size_t(rate / 10 + 1));
    }
    std::vector<std::size_t> whole;
    espeaksynth::Request plain;
    plain.text = text;
    ASSERT_EQ(espeaksynth::synthesize(plain,
                  [&](const std::int16_t *, std::size_t count,
                      const std::vector<espeaksynth::WordMark> &) {
                      whole.push_back(count);
                      return true;
                  }),
        espeaksynth::Result::Done);
    // With at least two deliveries the first is not also the last, which may be short, so it must
    // be exactly 2205 samples.
    ASSERT_GE(whole.size(), 2u);
    EXPECT_EQ(whole.front(), std::size_t(rate / 10));
}

TEST(EspeakSynth, BadRequestsFailOrDoNothing)
{
    const Synthesis unknown = run("word", "zz-no-such-voice");
    EXPECT_EQ(unknown.result, espeaksynth::Result::Failed);
    // The message has to name the voice asked for, so a caller can tell which one was missing.
    EXPECT_NE(espeaksynth::error().find("zz-no-such-voice"), std::string::npos);

    // Empty text is not an error: the run is Done and delivers no samples.
    const Synthesis empty = run("");
    EXPECT_EQ(empty.result, espeaksynth::Result::Done);
    EXPECT_EQ(empty.samples, 0);
}

TEST(EspeakSynth, ConcurrentCallersAreSerialisedAndEachGetsItsOwnWords)
{
    const std::vector<std::string> texts
        = { "one two three", "alpha beta", "red green blue grey", "north" };
    // Sized before the threads start and never resized while they run: each thread writes only its
    // own slot, so the slots need no lock. The index is captured by value because the loop goes on
    // changing it.
    std::vector<Synthesis> results(texts.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < texts.size(); ++i)
        threads.emplace_back([&, i] {
            results[i] = run(texts[i]);
        });
    for (auto &t : threads)
        t.join();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(results[i].result, espeaksynth::Result::Done);
        EXPECT_EQ(results[i].marks.size(), results[i].words(texts[i]).size());
        // The expected words come from a run made after all threads have ended, so marks mixed up
        // between callers would show as a difference.
        EXPECT_EQ(results[i].words(texts[i]), run(texts[i]).words(texts[i]));
    }
}

TEST(EspeakSynth, ASinkThatWaitsDoesNotHoldUpAnotherSynthesis)
{
    // Both flags are atomic because one thread sets them while the other may be reading.
    std::atomic<bool> otherDone { false };
    std::atomic<bool> sawOtherFinishWhileWaiting { false };
    std::thread waiter([&] {
        espeaksynth::Request request;
        request.text = "A sink that waits for room in its audio queue.";
        // Only the first delivery waits; the rest pass straight through, so the waiter can finish
        // its text.
        bool first = true;
        espeaksynth::synthesize(request,
            [&](const std::int16_t *, std::size_t, const std::vector<espeaksynth::WordMark> &) {
                if (first) {
                    first = false;
                    // Waits at most 200 times 10 ms, about 2 s. If a waiting sink did hold up
                    // other callers, the wait would run out and the test would fail instead of
                    // hanging for ever.
                    for (int i = 0; i < 200 && !otherDone; ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    // Read while still inside the sink, so a synthesis that finishes only after
                    // the wait has ended does not count.
                    sawOtherFinishWhileWaiting = otherDone.load();
                }
                return true;
            });
    });
    // Gives the waiter a head start, so that its sink is likely to be waiting when the other
    // synthesis begins.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(run("meanwhile another engine speaks").result, espeaksynth::Result::Done);
    otherDone = true;
    // Needed before the flag is read and before the locals the thread refers to go away;
    // destroying a thread that was not joined ends the program.
    waiter.join();
    EXPECT_TRUE(sawOtherFinishWhileWaiting);
}

TEST(EspeakSynth, LongTextsKeepEveryWordAtItsPlace)
{
    std::string text;
    std::vector<std::string> expected;
    for (int i = 0; i < 150; ++i) {
        const std::string word = i % 3 == 0 ? "alpha" : (i % 3 == 1 ? "beta" : "gamma");
        // A full stop follows words 40, 80 and 120, giving sentences of 40, 40, 40 and 30 words,
        // so offsets must carry on across sentence ends. Neighbouring words always differ, so a
        // skipped or doubled mark changes the list.
        text += word + (i % 40 == 39 ? ". " : " ");
        expected.push_back(word);
    }
    const Synthesis s = run(text);
    ASSERT_EQ(s.result, espeaksynth::Result::Done);
    EXPECT_EQ(s.words(text), expected);
    for (std::size_t i = 1; i < s.marks.size(); ++i)
        ASSERT_GT(s.marks[i].sample, s.marks[i - 1].sample) << "word " << i;
}

TEST(EspeakSynth, PhonemesSayWhichSpellingsSoundAlike)
{
    const std::string night = espeaksynth::phonemes("night", "en-us");
    // A failed call gives an empty string, so without this check two failures would compare as
    // words that sound alike.
    ASSERT_FALSE(night.empty());
    EXPECT_EQ(espeaksynth::phonemes("nite", "en-us"), night);
    EXPECT_NE(espeaksynth::phonemes("note", "en-us"), night);
    EXPECT_EQ(espeaksynth::phonemes("night", "zz-no-such-voice"), "");
    // Each call is made in the voice it names, whatever voice came before.
    const std::string swedish = espeaksynth::phonemes("sju", "sv");
    EXPECT_NE(swedish, espeaksynth::phonemes("sju", "en-us"));
    // Asked again right after an en-us call, so a voice left over from that call would change the
    // answer.
    EXPECT_EQ(espeaksynth::phonemes("sju", "sv"), swedish);
}

}  // namespace
