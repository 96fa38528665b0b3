// The kit's sample player: cued sound keeps it busy for about as long as it plays, stop empties it
// at once, and every call is safe with a null player or buffer.
#include "platform/kits/cprckit/SoundFileReader.h"
#include "platform/kits/cprckit/cprckit.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class CprcPlayerTest : public testsupport::LectavoTest
{
protected:
    // Makes s * rate samples of the constant value 500, so seconds(0.1) holds 2400 of them. The
    // rate only sets the count: it must equal the player's rate for the sound to last s seconds.
    // The vector is gone when this returns, so the buffer has to hold samples of its own.
    static CPRC_sc_audio *seconds(double s, int rate = 24000)
    {
        const std::vector<short> samples(static_cast<std::size_t>(s * rate), 500);
        return CPRC_sc_audio_short_disposable(samples.data(), static_cast<int>(samples.size()));
    }
};

TEST_F(CprcPlayerTest, NoPlayerForARateNoOutputTakes)
{
    // Besides zero and a negative rate, 1000 and 1000000 are positive and still refused, so a rate
    // has to lie within a range.
    for (int rate : { 0, -1, 1000, 1000000 })
        EXPECT_EQ(CPRC_sc_player_new(rate), nullptr) << rate;
}

TEST_F(CprcPlayerTest, CuedSoundPlaysToItsEndThenThePlayerIsIdle)
{
    CPRC_sc_player *player = CPRC_sc_player_new(24000);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(CPRC_sc_audio_busy(player), 0);
    ASSERT_EQ(CPRC_sc_audio_cue(player, seconds(0.1)), 1);
    ASSERT_EQ(CPRC_sc_audio_cue(player, seconds(0.1)), 1);
    EXPECT_NE(CPRC_sc_audio_busy(player), 0);
    // The clock starts after both cues, so sound already played by then is not measured. Two
    // buffers of 100 ms make 200 ms, and the check below leaves 10 ms for that.
    const auto start = std::chrono::steady_clock::now();
    // The 5 s bound turns a player that never goes idle into a failed check instead of a hang.
    while (CPRC_sc_audio_busy(player) && std::chrono::steady_clock::now() - start < 5s)
        CPRC_sc_sleep_msecs(5);
    // Both buffers were heard, one after the other.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 190ms);
    EXPECT_EQ(CPRC_sc_audio_busy(player), 0);
    CPRC_sc_player_delete(player);
}

TEST_F(CprcPlayerTest, StopEmptiesThePlayerAtOnce)
{
    CPRC_sc_player *player = CPRC_sc_player_new(24000);
    // Five seconds is far more than the 20 ms slept below, so the player cannot be idle just
    // because the sound ran out.
    ASSERT_EQ(CPRC_sc_audio_cue(player, seconds(5)), 1);
    std::this_thread::sleep_for(20ms);
    EXPECT_NE(CPRC_sc_audio_busy(player), 0);
    EXPECT_EQ(CPRC_sc_audio_stop(player), 1);
    // Read with no wait after the stop, so the player must be empty by the time stop returns.
    EXPECT_EQ(CPRC_sc_audio_busy(player), 0);
    // Deleting a player with sound queued frees it all.
    ASSERT_EQ(CPRC_sc_audio_cue(player, seconds(5)), 1);
    CPRC_sc_player_delete(player);
}

TEST_F(CprcPlayerTest, TheFastNullSinkHearsEverythingAtOnce)
{
    kittest::ScopedEnv fast("LECTAVO_AUDIO", "null-fast");
    CPRC_sc_player *player = CPRC_sc_player_new(24000);
    // At real-time pace 30 s would outlast the loop's 10 s bound, so going idle in time shows the
    // sound was not paced.
    ASSERT_EQ(CPRC_sc_audio_cue(player, seconds(30)), 1);
    const auto start = std::chrono::steady_clock::now();
    while (CPRC_sc_audio_busy(player) && std::chrono::steady_clock::now() - start < 10s)
        CPRC_sc_sleep_msecs(1);
    EXPECT_EQ(CPRC_sc_audio_busy(player), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    CPRC_sc_player_delete(player);
}

TEST_F(CprcPlayerTest, NullPlayersAndBuffersAreRefusedWithoutLeaks)
{
    const short samples[] = { 1, 2, 3 };
    EXPECT_EQ(CPRC_sc_audio_short_disposable(nullptr, 3), nullptr);
    EXPECT_EQ(CPRC_sc_audio_short_disposable(samples, -1), nullptr);
    // A null pointer is accepted when the count is zero: the result is a real, empty buffer, not
    // the null given for a count of 3.
    CPRC_sc_audio *empty = CPRC_sc_audio_short_disposable(nullptr, 0);
    ASSERT_NE(empty, nullptr);
    // The cue owns the buffer even when it refuses it; the leak checker sees any that is lost.
    EXPECT_EQ(CPRC_sc_audio_cue(nullptr, CPRC_sc_audio_short_disposable(samples, 3)), 0);
    EXPECT_EQ(CPRC_sc_audio_busy(nullptr), 0);
    EXPECT_EQ(CPRC_sc_audio_stop(nullptr), 0);
    CPRC_sc_player_delete(nullptr);
    CPRC_sc_player *player = CPRC_sc_player_new(22050);
    EXPECT_EQ(CPRC_sc_audio_cue(player, nullptr), 0);
    // The empty buffer is taken, hence 1, but adds nothing to play, so the player is idle straight
    // after.
    EXPECT_EQ(CPRC_sc_audio_cue(player, empty), 1);
    EXPECT_EQ(CPRC_sc_audio_busy(player), 0);
    CPRC_sc_player_delete(player);
}

TEST_F(CprcPlayerTest, SleepLastsAtLeastItsLength)
{
    const auto start = std::chrono::steady_clock::now();
    CPRC_sc_sleep_msecs(20);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
    CPRC_sc_sleep_msecs(-5);
}

}  // namespace
