// The office's thread: calls in order off the caller's thread, a bound the caller never waits
// past, calls refused while one is stuck, an end that never waits for a stuck call.
#include "platform/apps/office/OfficeThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using office::OfficeThread;
using namespace std::chrono_literals;

// Holds a job until the test lets it go.
class Latch
{
public:
    void wait()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] {
            return open_;
        });
    }
    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// Long enough for any machine, however loaded: only reached when something is wrong.
constexpr auto hang = 60s;

TEST(OfficeThreadTest, CallsRunInOrderOnOneThreadOfTheirOwn)
{
    OfficeThread thread;
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> ids;
    auto job = [&](int n) {
        return [&, n] {
            std::lock_guard lock(mutex);
            order.push_back(n);
            ids.push_back(std::this_thread::get_id());
        };
    };
    ASSERT_TRUE(thread.post(job(1), hang));
    ASSERT_TRUE(thread.post(job(2), hang));
    ASSERT_EQ(thread.call(job(3), hang), OfficeThread::Outcome::Done);
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 3 }));
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_NE(ids[0], std::this_thread::get_id());
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(ids[1], ids[2]);
    EXPECT_TRUE(thread.idle());
    // A job that raises is over, and the thread goes on.
    EXPECT_EQ(thread.call(
                  [] {
                      throw std::runtime_error("office call failed");
                  },
                  hang),
        OfficeThread::Outcome::Done);
    EXPECT_EQ(thread.call(job(4), hang), OfficeThread::Outcome::Done);
    EXPECT_EQ(order.back(), 4);
}

TEST(OfficeThreadTest, ACallPastItsBoundFailsAndTheNextAreRefusedUntilItEnds)
{
    OfficeThread thread;
    Latch latch;
    std::atomic<bool> ended { false };
    EXPECT_EQ(thread.call(
                  [&] {
                      latch.wait();
                      ended = true;
                  },
                  50ms),
        OfficeThread::Outcome::TimedOut);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(thread.stuck());
    EXPECT_FALSE(thread.idle());
    // Refused at once rather than queued behind the stuck call.
    bool ran = false;
    EXPECT_EQ(thread.call(
                  [&] {
                      ran = true;
                  },
                  hang),
        OfficeThread::Outcome::Refused);
    EXPECT_FALSE(thread.post(
        [&] {
            ran = true;
        },
        hang));
    EXPECT_FALSE(thread.waitIdle(10ms));

    latch.open();
    ASSERT_TRUE(thread.waitIdle(hang));
    EXPECT_TRUE(ended);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(thread.stuck());
    EXPECT_EQ(thread.call(
                  [&] {
                      ran = true;
                  },
                  hang),
        OfficeThread::Outcome::Done);
    EXPECT_TRUE(ran);
}

// A caller that is told the office cannot answer (it is stopped) stops waiting long before its
// bound, and the call it left counts as past its bound.
TEST(OfficeThreadTest, ACallerToldToGiveUpStopsWaitingBeforeItsBound)
{
    OfficeThread thread;
    Latch latch;
    std::promise<void> started;
    std::atomic<bool> held { false };
    std::atomic<int> asked { 0 };
    std::thread holder([&] {
        started.get_future().wait();
        held = true;
    });
    // Past the hang bound only if the caller ignored what it was told.
    EXPECT_EQ(thread.call(
                  [&] {
                      started.set_value();
                      latch.wait();
                  },
                  24h,
                  [&] {
                      ++asked;
                      return held.load();
                  }),
        OfficeThread::Outcome::TimedOut);
    holder.join();
    EXPECT_GT(asked.load(), 0);
    EXPECT_TRUE(thread.stuck());
    EXPECT_EQ(thread.call([] {}, hang), OfficeThread::Outcome::Refused);
    latch.open();
    ASSERT_TRUE(thread.waitIdle(hang));
    EXPECT_FALSE(thread.stuck());
}

TEST(OfficeThreadTest, APostedCallPastItsBoundMakesTheThreadStuck)
{
    OfficeThread thread;
    Latch latch;
    std::promise<void> started;
    ASSERT_TRUE(thread.post(
        [&] {
            started.set_value();
            latch.wait();
        },
        1ms));
    started.get_future().wait();
    // Its bound is counted from its start: past it by now or soon.
    const auto until = std::chrono::steady_clock::now() + hang;
    while (!thread.stuck() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(thread.stuck());
    EXPECT_EQ(thread.call([] {}, hang), OfficeThread::Outcome::Refused);
    latch.open();
    ASSERT_TRUE(thread.waitIdle(hang));
    EXPECT_EQ(thread.call([] {}, hang), OfficeThread::Outcome::Done);
}

// A caller queued behind a look-up that the office does not answer (busy laying out a huge
// document, say) stops waiting once that look-up is past its own short bound, not at the end of
// its own long one, and its call is not run late.
TEST(OfficeThreadTest, ACallQueuedBehindACallPastItsBoundFailsThenAndIsNotRunLate)
{
    OfficeThread thread;
    Latch latch;
    std::atomic<bool> let { false };
    ASSERT_TRUE(thread.post(
        [&] {
            latch.wait();
        },
        50ms));
    bool ran = false;
    // Past the hang bound only if the caller waited for the stuck call ahead of it.
    std::promise<void> returned;
    std::thread watchdog([&, over = returned.get_future()] {
        if (over.wait_for(hang) == std::future_status::timeout && !let.exchange(true))
            latch.open();
    });
    const auto outcome = thread.call(
        [&] {
            ran = true;
        },
        24h);
    const bool heldWhenItReturned = !let.exchange(true);
    returned.set_value();
    watchdog.join();
    latch.open();
    EXPECT_EQ(outcome, OfficeThread::Outcome::TimedOut);
    EXPECT_TRUE(heldWhenItReturned) << "the caller waited until the call ahead of it ended";
    ASSERT_TRUE(thread.waitIdle(hang));
    EXPECT_FALSE(ran) << "a call its caller gave up ran late";
    EXPECT_EQ(thread.call([] {}, hang), OfficeThread::Outcome::Done);
}

TEST(OfficeThreadTest, TheEndNeverWaitsForAStuckCallAndLetsGoOnTheThread)
{
    Latch latch;
    std::atomic<bool> ended { false };
    struct Payload
    {
        std::promise<std::thread::id> *released = nullptr;
        ~Payload() { released->set_value(std::this_thread::get_id()); }
    };
    std::promise<std::thread::id> released;
    {
        OfficeThread thread;
        auto payload = std::make_shared<Payload>();
        payload->released = &released;
        thread.keep(std::move(payload));
        EXPECT_EQ(thread.call(
                      [&] {
                          latch.wait();
                          ended = true;
                      },
                      10ms),
            OfficeThread::Outcome::TimedOut);
        // The destructor returns while the call still hangs.
    }
    EXPECT_FALSE(ended);
    // The process may not end yet: the thread still runs its call.
    EXPECT_FALSE(OfficeThread::waitAllEnded(20ms));
    latch.open();
    auto id = released.get_future();
    ASSERT_EQ(id.wait_for(hang), std::future_status::ready);
    EXPECT_TRUE(ended);
    EXPECT_NE(id.get(), std::this_thread::get_id());
    EXPECT_TRUE(OfficeThread::waitAllEnded(hang));
}

TEST(OfficeThreadTest, TheGateOpensOnlyWhileTheCallerWaits)
{
    OfficeThread thread;
    const auto gate = thread.callerGate();
    bool inCall = false;
    EXPECT_EQ(thread.call(
                  [&] {
                      inCall = gate([] {});
                  },
                  hang),
        OfficeThread::Outcome::Done);
    EXPECT_TRUE(inCall);

    std::promise<bool> inPost;
    ASSERT_TRUE(thread.post(
        [&] {
            inPost.set_value(gate([] {}));
        },
        hang));
    EXPECT_FALSE(inPost.get_future().get());

    // A caller that has given up no longer lends its thread.
    Latch latch;
    std::promise<bool> late;
    EXPECT_EQ(thread.call(
                  [&] {
                      latch.wait();
                      late.set_value(gate([] {}));
                  },
                  10ms),
        OfficeThread::Outcome::TimedOut);
    latch.open();
    EXPECT_FALSE(late.get_future().get());
}

}  // namespace
