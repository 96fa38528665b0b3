// Events, posts and notifications between a plug-in's threads and the main loop: handlers run
// on the main thread on a later turn, never inside the raising call, never after their object;
// the blocking post waits for the main thread without deadlocking against a stop.
#include "platform/framework/NotificationCentre.h"
#include "platform/framework/PluginHost.h"
#include "platform/framework/Scheduler.h"
#include "tests/platform/framework/PluginHostTestSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>
#include <vector>

namespace {

using hosttest::SkeletonTest;
using PluginHostEventTest = SkeletonTest;

struct Seen
{
    QString event;
    std::thread::id thread;
    bool insideRaisingCall;
};

TEST_F(PluginHostEventTest, EventsFromAWorkerReachTheHandlersOnTheMainLoopLater)
{
    std::vector<Seen> seen;
    for (const char *name : { "willStep", "didFinish" }) {
        ASSERT_TRUE(object->setEventHandler(QLatin1String(name), [this, &seen, name] {
            seen.push_back({ QLatin1String(name), std::this_thread::get_id(),
                object->booleanProperty(QStringLiteral("Raising")) });
        }));
    }
    const auto start = method<bool(std::int64_t)>("Start(steps as Integer) as Boolean");
    const auto finish = method<std::int64_t()>("Finish as Integer");
    ASSERT_TRUE(start(*object, 3));
    EXPECT_EQ(finish(*object), 4);  // the worker has posted every event and ended
    EXPECT_TRUE(seen.empty());  // nothing runs until the main loop turns

    clock().pumpOnce();
    ASSERT_EQ(seen.size(), 4u);
    const QString order[] = { QStringLiteral("willStep"), QStringLiteral("willStep"),
        QStringLiteral("willStep"), QStringLiteral("didFinish") };
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].event, order[i]);
        EXPECT_EQ(seen[i].thread, std::this_thread::get_id());
        EXPECT_FALSE(seen[i].insideRaisingCall);
    }
    EXPECT_EQ(object->integerProperty(QStringLiteral("Counter")), 4);
    EXPECT_EQ(object->integerProperty(QStringLiteral("Doubled")), 8);
}

TEST_F(PluginHostEventTest, AnEventWithoutAHandlerOrAnObjectGoesNowhere)
{
    int heard = 0;
    ASSERT_TRUE(object->setEventHandler(QStringLiteral("didFinish"), [&] {
        ++heard;
    }));
    EXPECT_FALSE(object->setEventHandler(QStringLiteral("didFinishSpeaking"), [&] {
        ++heard;
    }));
    const auto start = method<bool(std::int64_t)>("Start(steps as Integer) as Boolean");
    const auto finish = method<std::int64_t()>("Finish as Integer");

    // No handler for willStep: those two are counted by the plug-in but reach nobody.
    ASSERT_TRUE(start(*object, 2));
    finish(*object);
    clock().pumpOnce();
    EXPECT_EQ(heard, 1);

    // The object goes before its queued events run: they find nobody.
    ASSERT_TRUE(start(*object, 2));
    finish(*object);
    object.reset();
    clock().pumpOnce();
    EXPECT_EQ(heard, 1);
}

TEST_F(PluginHostEventTest, ANotificationPostedOnAnyThreadRaisesOneEvent)
{
    int noticed = 0;
    ASSERT_TRUE(object->setEventHandler(QStringLiteral("noticed"), [&] {
        ++noticed;
    }));
    fw::NotificationCentre &centre = fw::NotificationCentre::defaultCentre();
    const std::size_t before = centre.registrationCount();
    method<void(QString)>("Observe(name as String)")(*object, QStringLiteral("eventType"));
    EXPECT_EQ(centre.registrationCount(), before + 1);

    std::thread([&] {
        centre.post("eventType", this);
        centre.post("otherType", this);
    }).join();
    EXPECT_EQ(noticed, 0);
    clock().pumpOnce();
    EXPECT_EQ(noticed, 1);

    object.reset();  // the finalizer removes the observer
    EXPECT_EQ(centre.registrationCount(), before);
    centre.post("eventType");
    clock().pumpOnce();
    EXPECT_EQ(noticed, 1);
}

TEST_F(PluginHostEventTest, TheBlockingPostWaitsAndDoesNotDeadlockAgainstAStop)
{
    const auto startPosting
        = method<bool(std::int64_t)>("StartPosting(count as Integer) as Boolean");
    const auto stopPosting = method<std::int64_t()>("StopPosting as Integer");
    ASSERT_TRUE(startPosting(*object, 1'000'000));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return object->integerProperty(QStringLiteral("Runs")) >= 20;
    }));
    // No poster went on before its call had run.
    EXPECT_EQ(object->integerProperty(QStringLiteral("Violations")), 0);

    // The poster now waits for the main thread, which calls into the plug-in to stop it and
    // waits for it in turn. The stop lets the poster go; its last call stays queued.
    const std::int64_t posted = stopPosting(*object);
    EXPECT_GE(posted, 20);
    clock().pumpOnce();
    EXPECT_EQ(object->integerProperty(QStringLiteral("Runs")), posted);
}

TEST_F(PluginHostEventTest, ABlockingPostFromTheMainThreadRunsAtOnce)
{
    EXPECT_TRUE(method<bool()>("PostAndWaitHere as Boolean")(*object));
}

TEST_F(PluginHostEventTest, ABlockingPostDroppedWithItsQueueLetsThePosterGo)
{
    const auto startPosting
        = method<bool(std::int64_t)>("StartPosting(count as Integer) as Boolean");
    const auto stopPosting = method<std::int64_t()>("StopPosting as Integer");
    // Posts until one is dropped. While the main thread is still inside StartPosting, a post
    // returns at once with its call left queued (on a busy machine any number of them); the
    // first one after it waits for a main loop that never runs its call.
    ASSERT_TRUE(startPosting(*object, std::numeric_limits<std::int64_t>::max()));
    // Nothing here calls into the plug-in meanwhile: such a call would let the poster go too.
    QElapsedTimer waited;
    waited.start();
    while (fw::detail::waitingPosterCount() == 0) {
        ASSERT_LT(waited.elapsed(), testsupport::kHangMs) << "the poster never waited";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // That loop goes away, and every call queued on it.
    fw::setScheduler(std::make_unique<fw::ManualScheduler>());
    const std::int64_t returned = stopPosting(*object);
    EXPECT_EQ(object->integerProperty(QStringLiteral("Drops")), 1)
        << "the waiting post was let go as dropped";
    EXPECT_EQ(returned, object->integerProperty(QStringLiteral("Laters")))
        << "only the posts made during StartPosting returned before the drop";
    EXPECT_EQ(object->integerProperty(QStringLiteral("Violations")), 0);
    EXPECT_EQ(object->integerProperty(QStringLiteral("Runs")), 0);
}

}  // namespace
