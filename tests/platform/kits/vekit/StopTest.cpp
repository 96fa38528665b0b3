// Stopping: from another thread at any point of an utterance (its first block, its middle, its
// last part, its end message), while the caller holds synthesis back, by closing, and with
// nothing running; and the next utterance is whole afterwards.
#include "tests/platform/kits/vekit/KitHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>

namespace {

using namespace vekittest;

const std::u16string longText = u"Stopping must work at any point of an utterance. This one has "
                                u"three sentences, so that it has a beginning, a middle and an "
                                u"end. And here is the end of it.";

class VeKitStop : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        ASSERT_EQ(engine.choose("Ashby"), NUAN_OK);
        ASSERT_EQ(engine.speak(longText, whole), NUAN_OK);
        ASSERT_GT(whole.blockCount(), 10u);
    }

    // Speaks longText again and expects all of it, as before any stop.
    void expectWholeUtterance()
    {
        Recorder again;
        ASSERT_EQ(engine.speak(longText, again), NUAN_OK);
        EXPECT_TRUE(nearlyEqual(again.samples().size(), whole.samples().size()));
        EXPECT_EQ(again.words(), whole.words());
    }

    Engine engine;
    Recorder whole;
};

std::size_t countOf(const std::vector<Message> &messages, uint32_t kind)
{
    return static_cast<std::size_t>(
        std::count_if(messages.begin(), messages.end(), [kind](const Message &m) {
            return m.kind == kind;
        }));
}

// One end message, and no block requested or delivered after it. A stop message from another
// thread may come beside the end message, never after the synthesis has returned.
void expectEndedOnce(const std::vector<Message> &messages)
{
    EXPECT_EQ(countOf(messages, VE_MSG_ENDPROCESS), 1u);
    const auto end = std::find_if(messages.begin(), messages.end(), [](const Message &m) {
        return m.kind == VE_MSG_ENDPROCESS;
    });
    for (auto m = end; m != messages.end(); ++m)
        EXPECT_TRUE(m->kind == VE_MSG_ENDPROCESS || m->kind == VE_MSG_STOP);
}

TEST_F(VeKitStop, FromAnotherThreadAtAnyPointOfTheUtterance)
{
    const std::size_t total = whole.samples().size();
    struct Case
    {
        const char *what;
        // Whether the stop comes now: the message, the blocks so far and the last one's size.
        std::function<bool(
            uint32_t kind, std::size_t blocks, std::size_t samples, std::size_t lastBlock)>
            now;
    };
    const Case cases[] = {
        { "at the begin message",
            [](uint32_t k, auto, auto, auto) {
                return k == 1;
            } },
        { "at the first block",
            [](uint32_t k, auto b, auto, auto) {
                return k == 16 && b == 1;
            } },
        { "in the middle",
            [&](uint32_t k, auto, auto s, auto) {
                return k == 16 && s >= total / 2;
            } },
        { "in the last part",
            [&](uint32_t k, auto, auto s, auto) {
                return k == 16 && s >= total * 95 / 100;
            } },
        // The last block is the only one that is not full.
        { "at the last block",
            [](uint32_t k, auto, auto, auto last) {
                return k == 16 && last < 1000;
            } },
        { "at the end message",
            [](uint32_t k, auto, auto, auto) {
                return k == 2;
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The last block can happen to be full; then that run has no stop and is tried again.
        for (int attempt = 0; attempt < 5; ++attempt) {
            Recorder r;
            bool done = false;
            std::size_t blocksAtStop = 0;
            NUAN_ERROR stopped = NUAN_E_NOK;
            std::thread::id stopper;
            r.hook = [&](uint32_t kind) {
                const auto blocks = r.blocks();
                const std::size_t last
                    = blocks.empty() ? 0 : blocks.back().second - blocks.back().first;
                const std::size_t samples = blocks.empty() ? 0 : blocks.back().second;
                if (done || !c.now(kind, blocks.size(), samples, last))
                    return;
                done = true;
                blocksAtStop = blocks.size();
                std::thread t([&] {
                    stopper = std::this_thread::get_id();
                    stopped = ve_ttsStop(engine.instance);
                });
                t.join();
            };
            ASSERT_EQ(engine.speak(longText, r), NUAN_OK) << "a stop is not a failure";
            if (!done)
                continue;
            EXPECT_EQ(stopped, NUAN_OK);
            const std::vector<Message> messages = r.messages();
            ASSERT_EQ(countOf(messages, VE_MSG_STOP), 1u);
            const auto stop = std::find_if(messages.begin(), messages.end(), [](const Message &m) {
                return m.kind == VE_MSG_STOP;
            });
            EXPECT_EQ(stop->thread, stopper) << "the stop message comes on the stopping thread";
            EXPECT_EQ(r.blockCount(), blocksAtStop) << "no block after the one being delivered";
            expectEndedOnce(messages);
            expectWholeUtterance();
            break;
        }
    }
}

TEST_F(VeKitStop, WhileTheCallerHoldsSynthesisBack)
{
    // The caller takes blocks no faster than it plays them, as a player with a full buffer does;
    // the stop comes from a thread that knows nothing of the blocks.
    Recorder r;
    std::atomic<std::size_t> blocks { 0 };
    r.hook = [&](uint32_t kind) {
        if (kind == VE_MSG_OUTBUFDONE) {
            ++blocks;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    NUAN_ERROR stopped = NUAN_E_NOK;
    std::thread stopper([&] {
        while (blocks.load() < 3)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        stopped = ve_ttsStop(engine.instance);
    });
    EXPECT_EQ(engine.speak(longText, r), NUAN_OK);
    stopper.join();
    EXPECT_EQ(stopped, NUAN_OK);
    EXPECT_LT(r.samples().size(), whole.samples().size() / 2);
    expectEndedOnce(r.messages());
    EXPECT_TRUE(engine.platform.logged('V', VE_LOG_EVT_PROCESS_END, "stopped=1"));
    expectWholeUtterance();
}

TEST_F(VeKitStop, FromTheSynthesisThreadItself)
{
    Recorder r;
    std::size_t seen = 0;
    r.hook = [&](uint32_t kind) {
        if (kind == VE_MSG_OUTBUFDONE && ++seen == 2) {
            EXPECT_EQ(ve_ttsStop(engine.instance), NUAN_OK);
        }
    };
    EXPECT_EQ(engine.speak(longText, r), NUAN_OK);
    EXPECT_EQ(r.blockCount(), 2u);
    EXPECT_EQ(countOf(r.messages(), VE_MSG_STOP), 1u);
    expectWholeUtterance();
}

TEST_F(VeKitStop, WithNothingRunningDoesNothing)
{
    EXPECT_EQ(ve_ttsStop(engine.instance), NUAN_OK);
    EXPECT_EQ(countOf(whole.messages(), VE_MSG_STOP), 0u);
    expectWholeUtterance();
}

TEST_F(VeKitStop, ClosingOrUninitialisingWhileSpeakingStopsFirst)
{
    for (const bool uninitialise : { false, true }) {
        SCOPED_TRACE(uninitialise ? "uninitialise" : "close");
        Engine other;
        ASSERT_EQ(other.choose("Ashby"), NUAN_OK);
        Recorder r;
        std::size_t seen = 0;
        std::thread closer;
        NUAN_ERROR closed = NUAN_E_NOK;
        r.hook = [&](uint32_t kind) {
            if (kind != VE_MSG_OUTBUFDONE || ++seen != 2)
                return;
            closer = std::thread([&] {
                closed
                    = uninitialise ? ve_ttsUnInitialize(other.speech) : ve_ttsClose(other.instance);
            });
            // Closing waits for this synthesis, so this block can only wait for the stop.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (countOf(r.messages(), VE_MSG_STOP) == 0
                && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        };
        EXPECT_EQ(other.speak(longText, r), NUAN_OK);
        const std::size_t messagesAtReturn = r.messages().size();
        ASSERT_TRUE(closer.joinable());
        closer.join();
        EXPECT_EQ(closed, NUAN_OK);
        EXPECT_EQ(r.messages().size(), messagesAtReturn) << "nothing after the return";
        EXPECT_EQ(r.blockCount(), 2u);
        expectEndedOnce(r.messages());
        EXPECT_EQ(ve_ttsStop(other.instance), NUAN_E_INVALIDHANDLE);
        other.instance = {};
        if (uninitialise)
            other.forget();
    }
}

}  // namespace
