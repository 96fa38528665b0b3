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
