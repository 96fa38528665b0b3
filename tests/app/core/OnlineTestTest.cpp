/*
 * Checks how a word of reachability flags is turned into text, and how one online answer is worked
 * out from queries to two hosts. The fixture's setReachability supplies what the two queries
 * return, an empty optional standing for a query that fails, and askedHosts records which hosts
 * were asked. An answer is kept for a while on the test clock, so fresh queries can be expected
 * only after the state is reset or the clock has moved on far enough.
 */
#include "ServicesTestSupport.h"

namespace {

using servicestest::ServicesTest;
using namespace macos::ReachabilityFlags;

TEST(Flags, NamesTheKnownBitsInOrderThenTheWholeWord)
{
    const QString sep = QStringLiteral(", \r");
    struct Case
    {
        std::int64_t word;
        QString text;
    };
    // Names run from the lowest bit up, and the number closes the text: 131074 is 2 + 131072, so
    // Reachable comes before IsDirect. Bits without a name, such as 32 and 262144, add no word but
    // still count in the number.
    const Case cases[] = {
        { 0, QStringLiteral("0") },
        { 2, QStringLiteral("Reachable") + sep + QStringLiteral("2") },
        { 131074,
            QStringLiteral("Reachable") + sep + QStringLiteral("IsDirect") + sep
                + QStringLiteral("131074") },
        { 262144, QStringLiteral("262144") },
        { 32, QStringLiteral("32") },
        { 1 | 4 | 8 | 16 | 65536,
            QStringLiteral("TransientConnection") + sep + QStringLiteral("ConnectionRequired") + sep
                + QStringLiteral("ConnectionAutomatic") + sep
                + QStringLiteral("InterventionRequired") + sep + QStringLiteral("IsLocalAddress")
                + sep + QStringLiteral("65565") },
        { 0xFFFFFFFFLL,
            QStringLiteral("TransientConnection") + sep + QStringLiteral("Reachable") + sep
                + QStringLiteral("ConnectionRequired") + sep + QStringLiteral("ConnectionAutomatic")
                + sep + QStringLiteral("InterventionRequired") + sep
                + QStringLiteral("IsLocalAddress") + sep + QStringLiteral("IsDirect") + sep
                + QStringLiteral("4294967295") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(GlobalMod::Flags(c.word), c.text) << c.word;
}

class AmIOnlineTest : public ServicesTest
{ };

TEST_F(AmIOnlineTest, EitherHostReachableMeansOnline)
{
    struct Case
    {
        std::optional<std::uint32_t> first;
        std::optional<std::uint32_t> second;
        bool online;
        int asked;
    };
    // Reachable decides, even beside ConnectionRequired; the other flags alone do not. A first
    // host that is reachable ends the search, hence one query instead of two.
    const Case cases[] = {
        { Reachable, std::nullopt, true, 1 },
        { Reachable | ConnectionRequired, 0, true, 1 },
        { std::nullopt, Reachable, true, 2 },
        { 0, Reachable | IsDirect, true, 2 },
        { ConnectionRequired, 0, false, 2 },
        { std::nullopt, std::nullopt, false, 2 },
        { 0, 0, false, 2 },
        // The second query fails: the first host's flags decide, and they hold no route.
        { IsDirect, std::nullopt, false, 2 },
    };
    for (const Case &c : cases) {
        // Drops the answer kept from the previous case; the clock stands still here, so AmIOnline
        // would otherwise repeat it and ask no host.
        GlobalMod::resetState();
        askedHosts.clear();
        setReachability(c.first, c.second);
        EXPECT_EQ(GlobalMod::AmIOnline(), c.online);
        ASSERT_EQ(askedHosts.size(), c.asked);
        EXPECT_EQ(askedHosts.first(), GlobalMod::onlineTestHosts().at(0));
    }
    EXPECT_TRUE(log().lines().isEmpty());
}

TEST_F(AmIOnlineTest, TheAnswerIsKeptBrieflyThenAskedAgain)
{
    setReachability(Reachable, std::nullopt);
    EXPECT_TRUE(GlobalMod::AmIOnline());
    setReachability(std::nullopt, std::nullopt);
    askedHosts.clear();
    // One millisecond short of the limit the old answer still stands, though both queries would
    // now fail. The next millisecond reaches the limit exactly, and both hosts are asked again.
    clock().advance(GlobalMod::onlineAnswerMs - 1);
    EXPECT_TRUE(GlobalMod::AmIOnline());
    EXPECT_TRUE(askedHosts.isEmpty());
    clock().advance(1);
    EXPECT_FALSE(GlobalMod::AmIOnline());
    EXPECT_EQ(askedHosts.size(), 2);
}

TEST_F(AmIOnlineTest, OfflineModeAsksTheLoopbackAndNeverAName)
{
    // The real query, with every host setting on the loopback address.
    ASSERT_TRUE(macos::networkOffline());
    bool looked = false;
    macos::setHostResolver([&](const QString &) {
        looked = true;
        return QStringList {};
    });
    EXPECT_TRUE(GlobalMod::AmIOnline());
    EXPECT_FALSE(looked);
}

}  // namespace
