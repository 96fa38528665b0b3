#include "platform/macos/SystemConfigurationMBS.h"
#include "support/Fixture.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

using namespace macos::ReachabilityFlags;

class ReachabilityTest : public testsupport::LectavoTest
{
protected:
    void TearDown() override
    {
        macos::resetReachability();
        LectavoTest::TearDown();
    }
};

TEST_F(ReachabilityTest, TheLoopbackIsALocalDirectAddress)
{
    macos::SystemConfigurationMBS query;
    std::uint32_t flags = 99;
    ASSERT_TRUE(query.NetworkCheckReachabilityByName(QStringLiteral("127.0.0.1"), flags));
    EXPECT_EQ(flags, Reachable | IsLocalAddress | IsDirect);
    flags = 99;
    ASSERT_TRUE(query.NetworkCheckReachabilityByName(QStringLiteral("::1"), flags));
    EXPECT_EQ(flags, Reachable | IsLocalAddress | IsDirect);
}

TEST_F(ReachabilityTest, OfflineEveryHostIsTheLoopbackAndNoNameIsLookedUp)
{
    macos::setNetworkOfflineOverride(true);
    std::atomic<int> lookups { 0 };
    macos::setHostResolver([&](const QString &) {
        ++lookups;
        return QList<QHostAddress> {};
    });
    EXPECT_EQ(
        macos::effectiveHost(QStringLiteral("download.example.com")), QStringLiteral("127.0.0.1"));
    macos::SystemConfigurationMBS query;
    std::uint32_t flags = 0;
    EXPECT_TRUE(
        query.NetworkCheckReachabilityByName(QStringLiteral("download.example.com"), flags));
    EXPECT_TRUE(flags & Reachable);
    EXPECT_EQ(lookups, 0);
    macos::setNetworkOfflineOverride(false);
    EXPECT_EQ(macos::effectiveHost(QStringLiteral("download.example.com")),
        QStringLiteral("download.example.com"));
}

TEST_F(ReachabilityTest, ASlowLookUpAnswersNothingNowAndItsResultLater)
{
    macos::setNetworkOfflineOverride(false);
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    std::atomic<int> lookups { 0 };
    macos::setHostResolver([&](const QString &) {
        ++lookups;
        std::unique_lock lock(m);
        cv.wait(lock, [&] {
            return release;
        });
        return QList<QHostAddress> { QHostAddress(QStringLiteral("127.0.0.1")) };
    });
    macos::SystemConfigurationMBS query;
    std::uint32_t flags = 7;
    // The resolver is still held when the query returns: it did not wait for the look-up.
    EXPECT_FALSE(query.NetworkCheckReachabilityByName(QStringLiteral("slow.example"), flags));
    EXPECT_EQ(flags, 7u);
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    EXPECT_TRUE(query.NetworkCheckReachabilityByName(QStringLiteral("slow.example"), flags));
    EXPECT_EQ(flags, Reachable | IsLocalAddress | IsDirect);
    EXPECT_TRUE(query.NetworkCheckReachabilityByName(QStringLiteral("SLOW.example"), flags));
    EXPECT_EQ(lookups, 1) << "the answer serves later queries";
}

TEST_F(ReachabilityTest, ANameThatDoesNotResolveGivesNoFlags)
{
    macos::setNetworkOfflineOverride(false);
    macos::setHostResolver([](const QString &) {
        return QList<QHostAddress> {};
    });
    macos::SystemConfigurationMBS query;
    std::uint32_t flags = 5;
    EXPECT_FALSE(query.NetworkCheckReachabilityByName(QStringLiteral("nowhere.invalid"), flags));
    EXPECT_EQ(flags, 5u);
}

TEST_F(ReachabilityTest, AResponderAnswersInPlaceOfTheSystem)
{
    QStringList asked;
    macos::setReachabilityResponder([&](const QString &host) -> std::optional<std::uint32_t> {
        asked.append(host);
        if (host == QLatin1String("down"))
            return std::nullopt;
        return ConnectionRequired | Reachable;
    });
    macos::SystemConfigurationMBS query;
    std::uint32_t flags = 0;
    EXPECT_TRUE(query.NetworkCheckReachabilityByName(QStringLiteral("up"), flags));
    EXPECT_EQ(flags, ConnectionRequired | Reachable);
    EXPECT_FALSE(query.NetworkCheckReachabilityByName(QStringLiteral("down"), flags));
    EXPECT_EQ(asked, (QStringList { QStringLiteral("up"), QStringLiteral("down") }));
}

}  // namespace
