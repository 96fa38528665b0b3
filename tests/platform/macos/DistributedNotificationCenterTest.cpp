// The distributed notification centre on a private session bus: any process may send a signal
// of the notifications' name, so a message of another shape is dropped with one log line and
// the centre goes on delivering; owners of watched names follow the bus's change signals.
#include "platform/macos/DistributedNotificationCenter.h"

#include "support/Fixture.h"
#include "support/PrivateBus.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>

#include <gtest/gtest.h>

namespace {

using testsupport::PrivateBus;

const QString probe = QStringLiteral("com.example.Probe");

class DistributedNotificationCenterTest : public testsupport::WithSuiteBus<testsupport::LectavoTest>
{
protected:
    void SetUp() override
    {
        WithSuiteBus::SetUp();
        if (IsSkipped())
            return;
        centre = std::make_unique<macos::DistributedNotificationCenter>(
            connection(QStringLiteral("centre")));
        sender = connection(QStringLiteral("sender"));
        ASSERT_TRUE(centre->addObserver(probe, [this](const macos::DistributedNotification &d) {
            received.push_back(d);
        }));
    }
    void TearDown() override
    {
        centre.reset();
        LectavoTest::TearDown();
    }
    QDBusMessage post(const QVariantList &arguments)
    {
        QDBusMessage m = QDBusMessage::createSignal(macos::DistributedNotificationCenter::path,
            macos::DistributedNotificationCenter::interfaceName,
            macos::DistributedNotificationCenter::member);
        m.setArguments(arguments);
        return m;
    }
    QStringList shapeLines()
    {
        QStringList out;
        for (const QString &line : log().lines())
            if (line.contains(QStringLiteral("wrong shape")))
                out.append(line);
        return out;
    }
    std::unique_ptr<macos::DistributedNotificationCenter> centre;
    QDBusConnection sender { QString() };
    std::vector<macos::DistributedNotification> received;
};

TEST_F(DistributedNotificationCenterTest, AMessageOfAnyOtherShapeIsDroppedWithOneLogLine)
{
    qDBusRegisterMetaType<QMap<QString, QString>>();
    const QVariantMap good { { "answer", 42 } };
    const struct
    {
        const char *signature;
        QVariantList arguments;
    } cases[] = {
        { "ssa{ss}",
            { probe, QString(),
                QVariant::fromValue(QMap<QString, QString> { { "key", "value" } }) } },
        { "ssav", { probe, QString(), QVariantList { QVariant::fromValue(QDBusVariant(1)) } } },
        { "sss", { probe, QString(), QStringLiteral("text") } },
        { "s", { probe } },
        { "", {} },
        { "ssa{sv}s", { probe, QString(), good, QStringLiteral("more") } },
        { "usa{sv}", { 7u, QString(), good } },
    };
    for (const auto &c : cases)
        ASSERT_TRUE(sender.send(post(c.arguments))) << c.signature;
    // A well-formed notification after them still arrives; messages of one sender come in
    // order, so every wrong one has been seen by then.
    ASSERT_TRUE(sender.send(post({ probe, QStringLiteral("object"), good })));
    ASSERT_TRUE(PrivateBus::waitFor([&] {
        return !received.empty();
    }));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].name, probe);
    EXPECT_EQ(received[0].object, "object");
    EXPECT_EQ(received[0].userInfo, good);
    EXPECT_EQ(received[0].sender, sender.baseService());

    // Each line names the shape that came, so each case sent what it says.
    const QStringList lines = shapeLines();
    ASSERT_EQ(lines.size(), qsizetype(std::size(cases))) << lines.join(u'\n').toStdString();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const QString shape = *cases[i].signature ? QLatin1String(cases[i].signature)
                                                  : QLatin1String("no arguments");
        EXPECT_TRUE(lines[qsizetype(i)].contains(QStringLiteral("(%1)").arg(shape)))
            << lines[qsizetype(i)].toStdString();
        EXPECT_TRUE(lines[qsizetype(i)].contains(sender.baseService()));
    }
}

// Any process may send wrong-shaped notifications by the thousand: the log keeps one line per
// shape and sender, then their count, at most once a minute; the user's log never fills.
TEST_F(DistributedNotificationCenterTest, AFloodOfWrongShapesCostsTheLogALineAMinute)
{
    const QVariantMap good { { "answer", 42 } };
    const auto flood = [&](QDBusConnection &from, int count) {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(from.send(post({ probe, QString(), QStringLiteral("text") })));
        // Messages of one sender come in order: once this arrives, the flood has been seen.
        received.clear();
        ASSERT_TRUE(from.send(post({ probe, QString(), good })));
        ASSERT_TRUE(PrivateBus::waitFor(
            [&] {
                return !received.empty();
            },
            60000));
    };
    ASSERT_NO_FATAL_FAILURE(flood(sender, 5000));
    QStringList lines = shapeLines();
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("(sss) from ") + sender.baseService()));

    // Within the minute, more are only counted; after it, the count goes out with the next.
    ASSERT_NO_FATAL_FAILURE(flood(sender, 100));
    EXPECT_EQ(shapeLines().size(), 1);
    clock().advance(60000);
    ASSERT_NO_FATAL_FAILURE(flood(sender, 1));
    lines = shapeLines();
    ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("(5100 more like it"))) << lines[1].toStdString();

    // Another sender is another kind: its first line is written.
    QDBusConnection other = connection(QStringLiteral("other"));
    ASSERT_NO_FATAL_FAILURE(flood(other, 10));
    lines = shapeLines();
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[2].contains(other.baseService()));

    // Counts not yet written go out when the centre ends.
    ASSERT_NO_FATAL_FAILURE(flood(sender, 3));
    centre.reset();
    lines = shapeLines();
    ASSERT_EQ(lines.size(), 5) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("(3 more like it")).size() == 1);
    EXPECT_TRUE(lines.filter(QStringLiteral("(9 more like it")).size() == 1);
}

TEST_F(DistributedNotificationCenterTest, AWatchedOwnerFollowsTheBus)
{
    const QString name = QStringLiteral("com.example.Watched");
    centre->watchOwner(name);
    EXPECT_EQ(centre->ownerOf(name), QString());
    auto holder = std::make_unique<macos::DistributedNotificationCenter>(
        bus_->connect(QStringLiteral("holder")));
    ASSERT_TRUE(holder->registerName(name));
    // The bus has given the name; the centre learns it from the change signal when events
    // run, not by asking (a question per message is what a flood must not cost).
    EXPECT_EQ(centre->ownerOf(name), QString());
    ASSERT_TRUE(PrivateBus::waitFor([&] {
        return centre->ownerOf(name) == holder->uniqueName();
    }));
    holder.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("holder"));
    EXPECT_TRUE(PrivateBus::waitFor([&] {
        return centre->ownerOf(name).isEmpty();
    }));
}

}  // namespace
