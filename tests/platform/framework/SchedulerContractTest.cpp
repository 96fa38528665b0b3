// One suite over both schedulers, so the manual clock the tests use cannot drift from the
// Qt event loop the program runs on. The Qt cases run in real time; their checks are the
// invariants (never early, never re-entered, in order), the manual cases also the exact times.
#include "platform/framework/Scheduler.h"
#include "platform/framework/Timer.h"
#include "support/Fixture.h"

#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Runs each test twice, once on a manual clock and once on the Qt event loop, through a Driver
// that hides which of the two is in use. The fixture picks the driver from the test parameter; the
// tests reach the scheduler through s() and let time pass with advance or advanceUntil. Checks of
// exact times stand behind exact(), since on a real clock a call may come late but never early.
// For the same reason the waiting limits have slackMs() added, which is 0 on the manual clock.
struct Driver
{
    // Virtual because the fixture deletes the drivers through a pointer to this base.
    virtual ~Driver() = default;
    virtual fw::Scheduler &scheduler() = 0;
    // Lets time pass while the loop runs.
    virtual void advance(std::int64_t ms) = 0;
    virtual bool exact() const = 0;  // virtual time: times are exact
    // Slack allowed on a real clock for a deadline to be met (sanitizer builds are slow).
    virtual std::int64_t slackMs() const = 0;
};

struct ManualDriver : Driver
{
    // Borrowed from the fixture's clock(), not owned.
    fw::ManualScheduler *manual;
    explicit ManualDriver(fw::ManualScheduler *m)
        : manual(m)
    { }
    fw::Scheduler &scheduler() override { return *manual; }
    // Moves virtual time forward without waiting for it.
    void advance(std::int64_t ms) override { manual->advance(ms); }
    bool exact() const override { return true; }
    std::int64_t slackMs() const override { return 0; }
};

struct QtDriver : Driver
{
    // Points to the installed scheduler and does not own it.
    fw::Scheduler *qt;
    explicit QtDriver(fw::Scheduler *s)
        : qt(s)
    { }
    fw::Scheduler &scheduler() override { return *qt; }
    // Runs the loop for that much real time, so a slow machine may take longer than asked.
    void advance(std::int64_t ms) override { qt->pumpFor(ms); }
    bool exact() const override { return false; }
    std::int64_t slackMs() const override { return 700; }
};

enum class Kind { Manual, QtLoop };

class SchedulerContract : public testsupport::LectavoTest,
                          public ::testing::WithParamInterface<Kind>
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        if (GetParam() == Kind::Manual) {
            driver = std::make_unique<ManualDriver>(&clock());
        } else {
            // The timers are given no scheduler of their own, so the one under test has to be
            // installed for the whole program. This comes before the driver takes its address.
            fw::setScheduler(std::make_unique<fw::QtScheduler>());
            driver = std::make_unique<QtDriver>(&fw::scheduler());
        }
    }
    void TearDown() override
    {
        // The driver holds a plain pointer to the scheduler, so it goes before the base class
        // takes the fixture down.
        driver.reset();
        LectavoTest::TearDown();
    }
    fw::Scheduler &s() { return driver->scheduler(); }
    // Runs the loop until predicate holds, within limitMs of scheduler time.
    bool advanceUntil(const std::function<bool()> &predicate, std::int64_t limitMs)
    {
        const std::int64_t end = s().now() + limitMs;
        while (!predicate()) {
            // The predicate is asked before the limit, so a condition that comes true exactly at
            // the limit still counts.
            if (s().now() >= end)
                return false;
            // Steps of 1 ms stop the virtual clock at the very millisecond in which the condition
            // comes true; on the real loop 10 ms are fine enough.
            driver->advance(driver->exact() ? 1 : 10);
        }
        return true;
    }

    std::unique_ptr<Driver> driver;
};

TEST_P(SchedulerContract, SingleTimerFiresAfterItsPeriodAndOnlyOnce)
{
    fw::Timer timer(1000);
    std::vector<std::int64_t> fired;
    timer.Action = [&] {
        fired.push_back(s().now());
    };
    // Taken before the timer is armed, so the measured time can only come out too long, never too
    // short.
    const std::int64_t armed = s().now();
    timer.setRunMode(fw::Timer::RunModes::Single);

    driver->advance(999);
    // On the real loop advance(999) may last longer than 999 ms, and the timer may rightly have
    // fired by now.
    if (driver->exact()) {
        EXPECT_TRUE(fired.empty()) << "fired before its period";
    }
    ASSERT_TRUE(advanceUntil(
        [&] {
            return !fired.empty();
        },
        1000 + driver->slackMs()));
    EXPECT_GE(fired.front() - armed, 1000);
    if (driver->exact()) {
        EXPECT_EQ(fired.front() - armed, 1000);
    }
    // A single timer switches itself off when it has fired.
    EXPECT_EQ(timer.RunMode(), fw::Timer::RunModes::Off);

    driver->advance(1200);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_P(SchedulerContract, SingleTimerRearmedInItsActionFiresOneFullPeriodLater)
{
    fw::Timer timer(300);
    std::vector<std::int64_t> fired;
    timer.Action = [&] {
        fired.push_back(s().now());
        // Arms again only after the first firing. The new period counts from here, inside the
        // action, so two firings are expected and no third.
        if (fired.size() == 1)
            timer.setRunMode(fw::Timer::RunModes::Single);
    };
    timer.setRunMode(fw::Timer::RunModes::Single);
    ASSERT_TRUE(advanceUntil(
        [&] {
            return fired.size() == 2;
        },
        600 + 2 * driver->slackMs()));
    EXPECT_GE(fired[1] - fired[0], 300);
    if (driver->exact()) {
        EXPECT_EQ(fired[1] - fired[0], 300);
    }
    driver->advance(700);
    EXPECT_EQ(fired.size(), 2u);
}

TEST_P(SchedulerContract, MultipleTimerIsNotReenteredByAPumpInsideItsAction)
{
    fw::Timer timer(50);
    int depth = 0, maxDepth = 0, count = 0;
    timer.Action = [&] {
        ++depth;
        // If the nested pump let the timer fire again, the depth would reach 2 and stay recorded
        // here.
        maxDepth = std::max(maxDepth, depth);
        ++count;
        if (count == 1)
            s().pumpFor(180);  // spans several periods
        --depth;
    };
    timer.setRunMode(fw::Timer::RunModes::Multiple);
    ASSERT_TRUE(advanceUntil(
        [&] {
            return count >= 4;
        },
        2000 + driver->slackMs()));
    EXPECT_EQ(maxDepth, 1);
    timer.setRunMode(fw::Timer::RunModes::Off);
    // Once the timer is off, four more periods must not add a firing.
    const int stoppedAt = count;
    driver->advance(200);
    EXPECT_EQ(count, stoppedAt);
}

TEST_P(SchedulerContract, MultipleTimerKeepsItsPeriod)
{
    fw::Timer timer(100);
    std::vector<std::int64_t> fired;
    timer.Action = [&] {
        fired.push_back(s().now());
    };
    const std::int64_t armed = s().now();
    timer.setRunMode(fw::Timer::RunModes::Multiple);
    ASSERT_TRUE(advanceUntil(
        [&] {
            return fired.size() >= 3;
        },
        300 + 3 * driver->slackMs()));
    EXPECT_GE(fired[0] - armed, 100);
    // On a real clock one firing may come late and the next on time, which leaves less than a
    // period between them, so only the order is checked there.
    for (std::size_t i = 1; i < fired.size(); ++i)
        EXPECT_GE(fired[i] - fired[i - 1], driver->exact() ? 100 : 1);
    if (driver->exact()) {
        // The third firing falls at exactly three periods, so the periods do not drift.
        EXPECT_EQ(fired[2] - armed, 300);
    }
}

TEST_P(SchedulerContract, CancelledDeferredCallNeverRuns)
{
    bool cancelledRan = false, keptRan = false;
    const fw::CallId cancelled = s().callLater(300, [&] {
        cancelledRan = true;
    });
    s().callLater(300, [&] {
        keptRan = true;
    });
    driver->advance(100);
    EXPECT_TRUE(s().isPending(cancelled));
    // The first cancel finds the call and the second no longer does, which its result has to tell.
    EXPECT_TRUE(s().cancel(cancelled));
    EXPECT_FALSE(s().cancel(cancelled));
    ASSERT_TRUE(advanceUntil(
        [&] {
            return keptRan;
        },
        300 + driver->slackMs()));
    // Goes well past the deadline that both calls shared, so a cancelled call that was merely late
    // would show.
    driver->advance(300);
    EXPECT_FALSE(cancelledRan);
}

TEST_P(SchedulerContract, CancelByKeyLeavesOtherKeysAlone)
{
    std::vector<int> ran;
    s().callLater(
        50,
        [&] {
            ran.push_back(1);
        },
        "counters");
    s().callLater(
        60,
        [&] {
            ran.push_back(2);
        },
        "counters");
    s().callLater(
        70,
        [&] {
            ran.push_back(3);
        },
        "words");
    // The result is the number of calls removed. The call under "words" has the latest deadline,
    // so had the others survived they would have run before it.
    EXPECT_EQ(s().cancelByKey("counters"), 2);
    ASSERT_TRUE(advanceUntil(
        [&] {
            return !ran.empty();
        },
        200 + driver->slackMs()));
    EXPECT_EQ(ran, std::vector<int> { 3 });
}

TEST_P(SchedulerContract, EqualDeadlinesRunInArmingOrderAndZeroDelayWaitsForAPump)
{
    std::vector<int> order;
    // Calls 0, 2 and 4 wait 20 ms, calls 1 and 3 not at all. The order is by deadline and then by
    // arming: 1, 3, 0, 2, 4.
    for (int i = 0; i < 5; ++i)
        s().callLater(i % 2 == 0 ? 20 : 0, [&order, i] {
            order.push_back(i);
        });
    EXPECT_TRUE(order.empty()) << "a deferred call ran at once";
    ASSERT_TRUE(advanceUntil(
        [&] {
            return order.size() == 5;
        },
        100 + driver->slackMs()));
    EXPECT_EQ(order, (std::vector<int> { 1, 3, 0, 2, 4 }));
}

TEST_P(SchedulerContract, SleepRunsNothing)
{
    bool ran = false;
    s().callLater(10, [&] {
        ran = true;
    });
    bool posted = false;
    s().post([&] {
        posted = true;
    });
    // The deferred call falls due after 10 ms, inside the sleep, yet neither it nor the posted one
    // may run until the loop is pumped.
    s().sleep(60);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(posted);
    EXPECT_GE(s().now(), 60);
    // One pump is enough for both the overdue call and the posted one.
    s().pumpOnce();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(posted);
}

TEST_P(SchedulerContract, PostedCallsFromFourThreadsRunOnceEachAndInOrder)
{
    constexpr int threads = 4, perThread = 10000;
    // Filled only by the posted calls, which run on the main thread, so it needs no lock.
    std::vector<std::vector<int>> seen(threads);
    std::atomic<int> total { 0 };
    int nestedPumps = 0;
    const auto mainThread = std::this_thread::get_id();
    bool offMainThread = false;

    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        // The thread number is captured by value, because the loop changes t while the threads
        // already run.
        posters.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                s().post([&, t, i] {
                    offMainThread = offMainThread || std::this_thread::get_id() != mainThread;
                    // Recorded before the nested pump, which may run later calls of the same
                    // thread; the other way round, i + 1 could be noted before i.
                    seen[t].push_back(i);
                    // Every 500th call pumps from inside itself.
                    if (i % 500 == 0) {
                        ++nestedPumps;
                        s().pumpOnce();
                    }
                    ++total;
                });
            }
        });
    }
    const bool done = testsupport::pumpUntil(
        [&] {
            return total == threads * perThread;
        },
        60000);
    // Joined before the first ASSERT, which leaves the test when it fails: destroying a thread
    // that is still joinable ends the program.
    for (auto &p : posters)
        p.join();
    ASSERT_TRUE(done) << total << " of " << threads * perThread;
    // One more pump, so that a call left in the queue or queued twice would push the total past
    // the expected 40000.
    s().pumpOnce();
    EXPECT_EQ(total, threads * perThread);
    EXPECT_FALSE(offMainThread);
    EXPECT_GT(nestedPumps, 0);
    for (int t = 0; t < threads; ++t) {
        ASSERT_EQ(seen[t].size(), std::size_t(perThread)) << "thread " << t;
        for (int i = 0; i < perThread; ++i)
            ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST_P(SchedulerContract, PostedCallsRunDuringAPauseThatKeepsTheLoopRunning)
{
    std::atomic<bool> ran { false };
    bool sawDuringPause = false;
    s().callLater(0, [&] {
        // The thread is joined before the pause starts, so its call is already queued when pumpFor
        // runs.
        std::thread([&] {
            s().post([&] {
                ran = true;
            });
        }).join();
        s().pumpFor(50);
        // If posted calls had to wait for this deferred call to return, ran would still be false
        // here, although it would become true later.
        sawDuringPause = ran;
    });
    ASSERT_TRUE(advanceUntil(
        [&] {
            return ran.load();
        },
        500 + driver->slackMs()));
    driver->advance(60);
    EXPECT_TRUE(sawDuringPause);
}

TEST_P(SchedulerContract, APumpOfUpToSomeTimeReturnsAtOnceWhenNothingIsPending)
{
    bool ran = false;
    // Due after 10 seconds, which is inside the 20 seconds that the pump may take, but not pending
    // work yet.
    const fw::CallId later = s().callLater(10'000, [&] {
        ran = true;
    });
    const std::int64_t before = s().now();
    // A pause that ran the loop for its whole time would reach the call.
    s().pumpUpTo(20'000);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(s().isPending(later));
    if (driver->exact()) {
        // The virtual clock has not moved, so the pump did not step ahead to the next deadline.
        EXPECT_EQ(s().now(), before);
    }
}

TEST_P(SchedulerContract, APumpOfUpToSomeTimeRunsWhatIsPendingAndWhatThatQueues)
{
    std::vector<QString> ran;
    QObject target;
    s().post([&] {
        ran.push_back(QStringLiteral("posted"));
    });
    s().callLater(0, [&] {
        ran.push_back(QStringLiteral("deferred"));
        s().callLater(0, [&] {
            ran.push_back(QStringLiteral("deferred by a deferred call"));
        });
    });
    QTimer::singleShot(0, &target, [&] {
        ran.push_back(QStringLiteral("Qt timer"));
        // The queued connection puts the call into Qt's event queue instead of making it at once,
        // so the pump has to go round again to reach it.
        QMetaObject::invokeMethod(
            &target,
            [&] {
                ran.push_back(QStringLiteral("Qt call queued by the timer"));
            },
            Qt::QueuedConnection);
    });
    s().pumpUpTo(20'000);
    // The order between Qt's own events and the scheduler's calls is not part of the contract;
    // sorting leaves only the question whether all five ran.
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran,
        (std::vector<QString> { QStringLiteral("Qt call queued by the timer"),
            QStringLiteral("Qt timer"), QStringLiteral("deferred"),
            QStringLiteral("deferred by a deferred call"), QStringLiteral("posted") }));
}

TEST_P(SchedulerContract, ThrowingCallIsLoggedAndTheQueueGoesOn)
{
    bool after = false;
    // Armed first with the same delay, so it throws before the second call has had its turn.
    s().callLater(0, [] {
        throw std::runtime_error("boom");
    });
    s().callLater(0, [&] {
        after = true;
    });
    ASSERT_TRUE(advanceUntil(
        [&] {
            return after;
        },
        100 + driver->slackMs()));
    EXPECT_EQ(log().failures(), QStringList { QStringLiteral("Scheduler.Run Error (0): boom") });
}

TEST_P(SchedulerContract, TimerDestroyedInsideItsActionIsSafe)
{
    auto timer = std::make_unique<fw::Timer>(20);
    int fired = 0;
    timer->Action = [&] {
        // Counted before the reset, because the closure may be gone together with the timer that
        // holds it.
        ++fired;
        timer.reset();
    };
    timer->setRunMode(fw::Timer::RunModes::Multiple);
    ASSERT_TRUE(advanceUntil(
        [&] {
            return fired == 1;
        },
        100 + driver->slackMs()));
    // Five more periods of a repeating timer: none of them may call the destroyed one.
    driver->advance(100);
    EXPECT_EQ(fired, 1);
}

INSTANTIATE_TEST_SUITE_P(Schedulers, SchedulerContract,
    ::testing::Values(Kind::Manual, Kind::QtLoop), [](const auto &paramInfo) {
        // The returned text becomes part of the test's name, so each result shows on which
        // scheduler it ran.
        return paramInfo.param == Kind::Manual ? "Manual" : "QtLoop";
    });

}  // namespace
