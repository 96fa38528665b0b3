// One contract for every backend of the PCM output: the null sink at real-time pace, its fast
// mode, and PulseAudio on a private server. Buffers are heard once and in order, progress is
// reported as playback goes, a stop is at once, and queueing from many threads is safe.
#include "platform/audio/PcmOutput.h"

#include "support/Fixture.h"
#include "tests/platform/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using audio::Backend;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Sample rate of the mono format nearly all tests here use: 1102 frames are about 50 ms, 2205
// frames 100 ms.
constexpr int kRate = 22050;

// What the output's thread reported, kept under a lock.
struct Reports
{
    std::mutex mutex;
    // The buffer's id and whether it was played, in the order the callbacks came; false stands for
    // a buffer dropped by a stop.
    std::vector<std::pair<std::uint64_t, bool>> buffers;
    int stops = 0;

    // Hands out a copy, so a test can index and compare the list while the output's thread may
    // still be adding to it.
    std::vector<std::pair<std::uint64_t, bool>> done()
    {
        std::lock_guard lock(mutex);
        return buffers;
    }
    int stopped()
    {
        std::lock_guard lock(mutex);
        return stops;
    }
};

// Polls about every millisecond. The predicate is tried before the clock is looked at, so it runs
// at least once and a condition met during the last sleep still counts. No lock is held around it,
// so it must read shared data under its own.
template <typename Predicate>
bool waitFor(Predicate predicate, std::chrono::milliseconds limit = 10s)
{
    const auto end = Clock::now() + limit;
    while (!predicate()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class PcmOutputContract : public testsupport::LectavoTest,
                          public ::testing::WithParamInterface<Backend>
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        if (GetParam() == Backend::Pulse) {
            server_ = std::make_unique<audiotest::PulseServer>(path(QStringLiteral("pulse")));
            if (!server_->running())
                GTEST_SKIP() << server_->why().toStdString();
        }
    }
    void TearDown() override
    {
        // The output goes first: its callbacks write to reports, and for PulseAudio it still plays
        // on the server. Either pointer may be null, which reset accepts.
        output.reset();
        server_.reset();
        LectavoTest::TearDown();
    }

    // Builds an output on the backend under test and checks that it did not fall back to another
    // one. Both callbacks are set before the output is handed back, so no buffer a test queues can
    // finish unreported.
    audio::PcmOutput &open(audio::Format format = { kRate, 1 })
    {
        output = std::make_unique<audio::PcmOutput>(format, audio::OutputOptions { GetParam() });
        EXPECT_EQ(output->backend(), GetParam()) << output->note();
        output->setBufferDone([this](std::uint64_t id, bool played) {
            std::lock_guard lock(reports.mutex);
            reports.buffers.emplace_back(id, played);
        });
        output->setStopped([this] {
            std::lock_guard lock(reports.mutex);
            ++reports.stops;
        });
        return *output;
    }
    bool realTime() const { return GetParam() != Backend::NullFast; }

    // What the private sound server plays; PulseAudio only.
    std::unique_ptr<audiotest::Heard> listen()
    {
        return std::make_unique<audiotest::Heard>(path(QStringLiteral("pulse/sink")));
    }

    // Members are destroyed in reverse order, which would end reports before the output that
    // writes to it; the reset in TearDown ends the output while reports still lives.
    std::unique_ptr<audio::PcmOutput> output;
    Reports reports;

private:
    std::unique_ptr<audiotest::PulseServer> server_;
};

TEST_P(PcmOutputContract, EveryBufferIsHeardOnceAndInOrder)
{
    audio::PcmOutput &out = open();
    std::vector<std::uint64_t> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(out.enqueue(audiotest::tone(1102, kRate)));
    ASSERT_TRUE(std::all_of(ids.begin(), ids.end(), [](std::uint64_t id) {
        return id > 0;
    }));
    ASSERT_TRUE(out.waitUntilIdle(10s));
    // Idle tells of the queue, not of the callbacks, so the reports get a wait of their own before
    // they are compared.
    ASSERT_TRUE(waitFor([&] {
        return reports.done().size() == ids.size();
    }));
    const auto done = reports.done();
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(done[i], std::make_pair(ids[i], true));
    EXPECT_EQ(out.queuedFrames(), 5u * 1102);
    EXPECT_EQ(out.playedFrames(), 5u * 1102);
    EXPECT_FALSE(out.isPlaying());
    // Running out of sound is not a stop: the output stays ready for more and the stopped callback
    // does not come.
    EXPECT_TRUE(out.isRunning());
    EXPECT_EQ(reports.stopped(), 0);
}

TEST_P(PcmOutputContract, ATonePlaysAtRealTimePaceUnlessFast)
{
    audio::PcmOutput &out = open();
    // Real time: 300 ms of tone take at least about that long. Fast: 10 s take far less.
    const std::size_t frames = realTime() ? kRate * 3 / 10 : kRate * 10;
    const auto start = Clock::now();
    ASSERT_GT(out.enqueue(audiotest::tone(frames, kRate)), 0u);
    ASSERT_TRUE(out.waitUntilIdle(20s));
    const auto elapsed = Clock::now() - start;
    if (realTime()) {
        // 6615 frames last 300 ms; the lower bound allows a tenth less, the upper one is wide
        // because start-up and a loaded machine add time.
        EXPECT_GE(elapsed, 270ms);
        EXPECT_LT(elapsed, 3s);
    } else {
        EXPECT_LT(elapsed, 5s);
    }
    EXPECT_EQ(out.playedFrames(), frames);
}

// The backends that take real time: progress can be seen and a stop can come mid-way.
using RealTimeOutputContract = PcmOutputContract;

TEST_P(RealTimeOutputContract, ProgressIsReportedAsPlaybackGoes)
{
    audio::PcmOutput &out = open();
    const std::uint64_t total = kRate / 2;
    ASSERT_GT(out.enqueue(audiotest::tone(total, kRate)), 0u);
    std::uint64_t previous = 0;
    bool sawPart = false;
    // Half a second of tone looked at every 5 ms gives up to about a hundred readings, and one
    // strictly between 0 and 11025 is enough to show partial progress.
    while (out.isPlaying()) {
        const std::uint64_t played = out.playedFrames();
        EXPECT_GE(played, previous);
        EXPECT_LE(played, total);
        sawPart = sawPart || (played > 0 && played < total);
        previous = played;
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(sawPart);
    EXPECT_EQ(out.playedFrames(), total);
}

TEST_P(RealTimeOutputContract, AStopIsAtOnceAndTheOutputCanStartAgain)
{
    audio::PcmOutput &out = open();
    std::vector<std::uint64_t> ids;
    // Five buffers of one second each, so the stop below comes while the first is playing and four
    // still wait.
    for (int i = 0; i < 5; ++i)
        ids.push_back(out.enqueue(audiotest::tone(kRate, kRate)));
    ASSERT_TRUE(waitFor([&] {
        return out.playedFrames() > 0;
    }));

    const std::uint64_t before = out.playedFrames();
    out.stop();
    const std::uint64_t after = out.playedFrames();
    EXPECT_FALSE(out.isPlaying());
    EXPECT_FALSE(out.isRunning());
    // At once: no more than a tenth of a second beyond where it stood.
    EXPECT_LE(after, before + kRate / 10);
    // Fewer frames than one buffer holds, so none of the later four can have begun.
    EXPECT_LT(after, static_cast<std::uint64_t>(kRate));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(out.playedFrames(), after);  // silent now

    ASSERT_TRUE(waitFor([&] {
        return reports.done().size() == ids.size() && reports.stopped();
    }));
    const auto done = reports.done();
    // Starts at 1 because the first buffer was partly heard, and the test leaves its flag open.
    for (std::size_t i = 1; i < ids.size(); ++i)
        EXPECT_EQ(done[i], std::make_pair(ids[i], false));  // dropped, not heard
    EXPECT_EQ(reports.stopped(), 1);

    EXPECT_EQ(out.enqueue(audiotest::tone(100, kRate)), 0u);  // refused while stopped
    out.start();
    ASSERT_GT(out.enqueue(audiotest::tone(2205, kRate)), 0u);
    ASSERT_TRUE(out.waitUntilIdle(10s));
    // The count goes on over a stop and a new start: what was heard before plus 2205.
    EXPECT_EQ(out.playedFrames(), after + 2205);
}

// Sound queued after the output fell quiet is heard, not only counted: a sound server that
// plays on through an empty buffer runs ahead of what was written, and would skip what comes
// next as already past.
TEST_P(RealTimeOutputContract, SoundQueuedAfterAQuietSpellIsHeard)
{
    const std::unique_ptr<audiotest::Heard> heard
        = GetParam() == Backend::Pulse ? listen() : nullptr;
    // Without PulseAudio there is no listener, and the test then rests on the frame count alone.
    // The listener starts before the output, so the first round is caught from its beginning.
    ASSERT_TRUE(!heard || heard->listening());
    audio::PcmOutput &out = open();
    for (int round = 1; round <= 2; ++round) {
        const std::int64_t before = heard ? heard->loud() : 0;
        const std::uint64_t played = out.playedFrames();
        ASSERT_GT(out.enqueue(audiotest::tone(kRate / 4, kRate)), 0u);
        ASSERT_TRUE(out.waitUntilIdle(10s));
        EXPECT_EQ(out.playedFrames(), played + kRate / 4) << "round " << round;
        if (heard) {
            // A quarter of a second of tone at the server's 44.1 kHz stereo: most of its
            // samples are loud.
            EXPECT_TRUE(waitFor([&] {
                // A quarter of a second at 44100 Hz in stereo is about 22050 samples; the
                // threshold, 5512, asks for a quarter of them.
                return heard->loud() - before > 44100 / 8;
            })) << "round "
                << round << ": " << heard->loud() - before << " loud samples";
        }
        // The quiet spell between two utterances.
        std::this_thread::sleep_for(600ms);
    }
}

TEST_P(PcmOutputContract, AStopAfterTheQueuePlaysWhatIsQueuedThenStops)
{
    audio::PcmOutput &out = open();
    for (int i = 0; i < 3; ++i)
        ASSERT_GT(out.enqueue(audiotest::tone(1102, kRate)), 0u);
    // Closes the queue to new buffers at once, while the three already in it play on.
    out.stopAfterQueue();
    EXPECT_EQ(out.enqueue(audiotest::tone(1102, kRate)), 0u);
    ASSERT_TRUE(waitFor([&] {
        return reports.stopped() == 1;
    }));
    EXPECT_FALSE(out.isRunning());
    EXPECT_EQ(out.playedFrames(), 3u * 1102);
    const auto done = reports.done();
    ASSERT_EQ(done.size(), 3u);
    for (const auto &d : done)
        EXPECT_TRUE(d.second);
}

TEST_P(PcmOutputContract, ManyThreadsMayQueueAtOnce)
{
    audio::PcmOutput &out = open();
    constexpr int kThreads = 4;
    constexpr int kEach = 10;
    std::mutex idsMutex;
    std::vector<std::uint64_t> ids;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) {
                const std::uint64_t id = out.enqueue(audiotest::tone(220, kRate));
                // Locked only after enqueue has returned, so the calls to enqueue can overlap. The
                // order of ids may then differ from the queue's, which is why sets are compared
                // below.
                std::lock_guard lock(idsMutex);
                ids.push_back(id);
            }
        });
    for (std::thread &t : threads)
        t.join();
    ASSERT_TRUE(out.waitUntilIdle(20s));
    ASSERT_TRUE(waitFor([&] {
        return reports.done().size() == ids.size();
    }));
    std::set<std::uint64_t> heard;
    for (const auto &[id, played] : reports.done()) {
        EXPECT_TRUE(played);
        heard.insert(id);
    }
    EXPECT_EQ(heard, std::set<std::uint64_t>(ids.begin(), ids.end()));
    // A set folds equal ids into one, so 40 entries prove that no two calls got the same id.
    EXPECT_EQ(heard.size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_EQ(out.playedFrames(), static_cast<std::uint64_t>(kThreads * kEach * 220));
}

TEST_P(PcmOutputContract, OnlyWholeFramesAreQueued)
{
    audio::PcmOutput &out = open({ 44100, 2 });
    // Three samples in stereo are a frame and a half.
    EXPECT_EQ(out.enqueue(std::vector<std::int16_t>(3)), 0u);
    EXPECT_GT(out.enqueue(audiotest::tone(441, 44100, 440.0, 2)), 0u);
    ASSERT_TRUE(out.waitUntilIdle(10s));
    EXPECT_EQ(out.playedFrames(), 441u);
}

// GoogleTest puts the result into the test's name, so it must be unique and made of letters and
// digits alone.
std::string backendName(const ::testing::TestParamInfo<Backend> &param)
{
    switch (param.param) {
    case Backend::Null:
        return "NullSink";
    case Backend::NullFast:
        return "FastNullSink";
    case Backend::Pulse:
        return "PulseAudio";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Backends, PcmOutputContract,
    ::testing::Values(Backend::Null, Backend::NullFast, Backend::Pulse), backendName);
// The alias gives these tests a suite name of their own, so they can be instantiated without the
// fast sink.
INSTANTIATE_TEST_SUITE_P(Backends, RealTimeOutputContract,
    ::testing::Values(Backend::Null, Backend::Pulse), backendName);

}  // namespace
