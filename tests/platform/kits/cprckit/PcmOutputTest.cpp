// The PCM output both stand-in engines play through, over the audio layer: sound is heard at
// real-time pace on the null sink, a pause holds the heard position and a resume goes on from it
// with nothing lost or heard twice, a stop empties it at once, and the fast null sink hears
// everything as soon as it can.
#include "platform/kits/cprckit/PcmOutput.h"

#include "platform/kits/cprckit/SoundFileReader.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class PcmOutputTest : public testsupport::LectavoTest
{
protected:
    static void queueSeconds(cprckit::PcmOutput &out, double seconds, int rate = 22050)
    {
        const std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate), 100);
        out.queue(samples.data(), samples.size());
    }
    // Waits, within a bound, until the output has nothing left to be heard.
    static bool drained(const cprckit::PcmOutput &out)
    {
        const auto start = std::chrono::steady_clock::now();
        while (out.busy() && std::chrono::steady_clock::now() - start < 10s)
            std::this_thread::sleep_for(1ms);
        return !out.busy();
    }
    // Waits, within a bound, until the output has played past `samples`: how soon its thread
    // gets there is the machine's, not the output's.
    static bool playedPast(const cprckit::PcmOutput &out, std::int64_t samples)
    {
        const auto start = std::chrono::steady_clock::now();
        while (out.played() <= samples && std::chrono::steady_clock::now() - start < 10s)
            std::this_thread::sleep_for(1ms);
        return out.played() > samples;
    }
};

TEST_F(PcmOutputTest, RefusesRatesOutsideItsRange)
{
    for (int rate : { 0, -22050, 7999, 192001 })
        EXPECT_EQ(cprckit::openPcmOutput(rate), nullptr) << rate;
    EXPECT_NE(cprckit::openPcmOutput(8000), nullptr);
    EXPECT_NE(cprckit::openPcmOutput(192000), nullptr);
}

TEST_F(PcmOutputTest, PlaysAtRealTimePaceAndNeverPastWhatWasQueued)
{
    auto out = cprckit::openPcmOutput(22050);
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->busy());
    queueSeconds(*out, 0.1);
    EXPECT_TRUE(out->busy());
    const auto start = std::chrono::steady_clock::now();
    while (out->busy() && std::chrono::steady_clock::now() - start < 5s)
        std::this_thread::sleep_for(2ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 90ms);
    EXPECT_FALSE(out->busy());
    EXPECT_EQ(out->played(), 2205);
}

TEST_F(PcmOutputTest, PauseHoldsThePlayedPosition)
{
    auto out = cprckit::openPcmOutput(22050);
    queueSeconds(*out, 10);
    out->setPaused(true);
    const auto held = out->played();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(out->played(), held);
    EXPECT_TRUE(out->busy());
    out->setPaused(false);
    EXPECT_TRUE(playedPast(*out, held));
}

TEST_F(PcmOutputTest, StopDropsEverythingAtOnce)
{
    auto out = cprckit::openPcmOutput(22050);
    queueSeconds(*out, 10);
    out->setPaused(true);
    out->stop();
    EXPECT_FALSE(out->busy());
    EXPECT_EQ(out->played(), 0);
    // A stopped output is idle, not paused: new sound plays.
    queueSeconds(*out, 10);
    EXPECT_TRUE(playedPast(*out, 0));
}

TEST_F(PcmOutputTest, AResumeGoesOnFromWhereThePauseHeldNothingLostOrRepeated)
{
    auto out = cprckit::openPcmOutput(22050);
    // A second: paused once some of it was heard, however long the machine took to begin.
    queueSeconds(*out, 1);
    ASSERT_TRUE(playedPast(*out, 0));
    out->setPaused(true);
    const auto held = out->played();
    EXPECT_LT(held, 22050);
    // Sound queued while paused joins the rest.
    queueSeconds(*out, 0.05);
    out->setPaused(false);
    ASSERT_TRUE(drained(*out));
    EXPECT_EQ(out->played(), 22050 + 1102);
}

TEST_F(PcmOutputTest, TheFastNullSinkHearsEverythingAtOnceUnlessPaused)
{
    kittest::ScopedEnv fast("LECTAVO_AUDIO", "null-fast");
    auto out = cprckit::openPcmOutput(22050);
    const auto start = std::chrono::steady_clock::now();
    queueSeconds(*out, 60);
    ASSERT_TRUE(drained(*out));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(out->played(), 60 * 22050);
    out->setPaused(true);
    queueSeconds(*out, 1);
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(out->busy());
    EXPECT_EQ(out->played(), 60 * 22050);
    out->setPaused(false);
    ASSERT_TRUE(drained(*out));
    EXPECT_EQ(out->played(), 61 * 22050);
}

}  // namespace
