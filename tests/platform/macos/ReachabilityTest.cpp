/*
 * Tests a query that tells how a host can be reached: it returns whether there is an answer and,
 * if so, writes the flags. Literal addresses are answered at the first call, while a name goes
 * through a look-up that may still be running when the query returns, so tests of names ask again
 * or poll. The offline override, the host resolver and the responder are set for the whole program
 * and stand in for the real network; the fixture resets them after each test.
 */
#include "platform/macos/SystemConfigurationMBS.h"
#include "support/Fixture.h"

#include <QNetworkInterface>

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
        // Resolvers and responders set by the tests capture locals by reference, which are gone by
        // now, so none may be called between the end of a test and this reset.
        macos::resetReachability();
        LectavoTest::TearDown();
    }
};

TEST_F(ReachabilityTest, TheLoopbackIsALocalDirectAddress)
{
    macos::SystemConfigurationMBS query;
    // 99 is not the expected answer, so the check passes only if the query replaces the value.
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
    // Atomic because the resolver may run on the look-up's thread while the test reads the count.
    std::atomic<int> lookups { 0 };
    macos::setHostResolver([&](const QString &) {
        ++lookups;
        return QStringList {};
    });
    EXPECT_EQ(
        macos::effectiveHost(QStringLiteral("download.example.com")), QStringLiteral("127.0.0.1"));
    macos::SystemConfigurationMBS query;
    std::uint32_t flags = 0;
    EXPECT_TRUE(
        query.NetworkCheckReachabilityByName(QStringLiteral("download.example.com"), flags));
    // Only this bit is checked; the other flags are left open for the offline case.
    EXPECT_TRUE(flags & Reachable);
    EXPECT_EQ(lookups, 0);
    macos::setNetworkOfflineOverride(false);
    // Back online the name passes through unchanged, so the loopback was an effect of the override
    // alone.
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
        // The predicate covers both orders: if release is set before the resolver gets here, it
        // returns without waiting for a notification that has already gone by.
        cv.wait(lock, [&] {
            return release;
        });
        return QStringList { QStringLiteral("127.0.0.1") };
    });
    macos::SystemConfigurationMBS query;
    std::uint32_t flags = 7;
    // The resolver is still held when the query returns: it did not wait for the look-up.
    EXPECT_FALSE(query.NetworkCheckReachabilityByName(QStringLiteral("slow.example"), flags));
    // A query without an answer leaves the caller's flags as they were.
    EXPECT_EQ(flags, 7u);
    {
        // release is written under the same mutex the resolver reads it with, so the wake-up
        // cannot be lost between its check and its wait.
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    EXPECT_TRUE(query.NetworkCheckReachabilityByName(QStringLiteral("slow.example"), flags));
    EXPECT_EQ(flags, Reachable | IsLocalAddress | IsDirect);
    // Host names do not depend on case, so this spelling must find the stored answer; three
    // queries then make one look-up.
    EXPECT_TRUE(query.NetworkCheckReachabilityByName(QStringLiteral("SLOW.example"), flags));
    EXPECT_EQ(lookups, 1) << "the answer serves later queries";
}

TEST_F(ReachabilityTest, ANameThatDoesNotResolveGivesNoFlags)
{
    macos::setNetworkOfflineOverride(false);
    macos::setHostResolver([](const QString &) {
        return QStringList {};
    });
    macos::SystemConfigurationMBS query;
    std::uint32_t flags = 5;
    // An empty list counts as no answer, and so does a look-up still running, so the expectation
    // holds whichever the query meets.
    EXPECT_FALSE(query.NetworkCheckReachabilityByName(QStringLiteral("nowhere.invalid"), flags));
    EXPECT_EQ(flags, 5u);
}

TEST_F(ReachabilityTest, TheSystemResolverFindsThisComputersOwnName)
{
    // localhost is answered from the hosts file: nothing leaves the computer.
    macos::setNetworkOfflineOverride(false);
    macos::SystemConfigurationMBS query;
    std::uint32_t flags = 0;
    // The first query may return before the look-up's thread has answered; a later one has it.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return query.NetworkCheckReachabilityByName(QStringLiteral("localhost"), flags);
    }));
    EXPECT_EQ(flags, Reachable | IsLocalAddress | IsDirect);
}

TEST_F(ReachabilityTest, AnAddressOfThisComputersInterfacesIsLocalAndDirect)
{
    // Qt Network's list of the interfaces' addresses is the oracle for the C library's.
    QString own;
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        // An address with a scope id is tied to one interface and its text carries that
        // interface's name, so it is passed over for one that stands on its own.
        if (!a.isLoopback() && a.scopeId().isEmpty()) {
            own = a.toString();
            break;
        }
    }
    if (own.isEmpty())
        GTEST_SKIP() << "this computer has no address but the loopback";
    macos::setNetworkOfflineOverride(false);
    macos::setHostResolver([&](const QString &) {
        return QStringList { own };
    });
    macos::SystemConfigurationMBS query;
    std::uint32_t flags = 0;
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return query.NetworkCheckReachabilityByName(QStringLiteral("me.example"), flags);
    }));
    EXPECT_EQ(flags, Reachable | IsLocalAddress | IsDirect) << own.toStdString();
    // Cleared so that the flags from the look-up by name cannot satisfy the check of the literal
    // address, which is asked once without polling.
    flags = 0;
    ASSERT_TRUE(query.NetworkCheckReachabilityByName(own, flags));
    EXPECT_EQ(flags, Reachable | IsLocalAddress | IsDirect) << own.toStdString();
}

TEST_F(ReachabilityTest, AnAddressWithoutARouteIsNotReachable)
{
    // A link-local address without its interface has no route: the kernel cannot pick one.
    macos::setNetworkOfflineOverride(false);
    macos::SystemConfigurationMBS query;
    std::uint32_t flags = 99;
    // True with no flags means the answer is known and is "not reachable"; false would mean there
    // is no answer. The starting 99 shows that the zero was written.
    ASSERT_TRUE(query.NetworkCheckReachabilityByName(QStringLiteral("fe80::1234:5678"), flags));
    EXPECT_EQ(flags, 0u);
}

TEST_F(ReachabilityTest, AResponderAnswersInPlaceOfTheSystem)
{
    QStringList asked;
    // A value is handed to the caller as the flags, and nullopt makes the query return false.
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
    // Each query asks the responder once, in order and with the host as given.
    EXPECT_EQ(asked, (QStringList { QStringLiteral("up"), QStringLiteral("down") }));
}

}  // namespace
