#include "platform/macos/DistributedNotificationCenter.h"

#include "platform/framework/SystemLog.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QObject>

#include <algorithm>
#include <dbus/dbus.h>
#include <optional>

namespace macos {

namespace detail {
// The bus delivers to a slot of an object; this one hands each message to its centre.
class NotificationReceiver : public QObject
{
    Q_OBJECT
public:
    explicit NotificationReceiver(DistributedNotificationCenter &centre)
        : centre_(centre)
    { }
public slots:
    void received(const QDBusMessage &message) { centre_.received(message); }

private:
    DistributedNotificationCenter &centre_;
};
}  // namespace detail

const QString DistributedNotificationCenter::path
    = QStringLiteral("/com/vantrasoftware/DistributedNotifications");
const QString DistributedNotificationCenter::interfaceName
    = QStringLiteral("com.vantrasoftware.DistributedNotifications");
const QString DistributedNotificationCenter::member = QStringLiteral("Post");

namespace {

// A notification's arguments: its name, its object and its dictionary.
const QLatin1String notificationSignature("ssa{sv}");

std::optional<QDBusConnection> &installedBus()
{
    static std::optional<QDBusConnection> bus;
    return bus;
}

// Values of a received dictionary come as D-Bus variants; nested ones are unwrapped so that
// texts, numbers and Booleans arrive as they were posted.
QVariant plain(const QVariant &value)
{
    if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    return value;
}

}  // namespace

DistributedNotificationCenter::DistributedNotificationCenter(QDBusConnection bus)
    : bus_(std::move(bus))
    , receiver_(std::make_unique<detail::NotificationReceiver>(*this))
{
    // libdbus stops reading a connection that holds more than 63 MB of messages not yet
    // freed, and turns reading on again from the thread that frees the last of them: here the
    // main thread, from which Qt cannot turn its socket watch on, so a flood of large signals
    // left the connection deaf for good. Reading stays on; the bus daemon bounds what waits.
    if (bus_.isConnected()) {
        if (auto *connection = static_cast<DBusConnection *>(bus_.internalPointer()))
            dbus_connection_set_max_received_size(connection, long(1) << 30);
    }
}

DistributedNotificationCenter::~DistributedNotificationCenter()
{
    if (connected_) {
        bus_.disconnect(
            QString(), path, interfaceName, member, receiver_.get(), SLOT(received(QDBusMessage)));
    }
    if (bus_.isConnected() && bus_.interface()) {
        for (const QString &name : ownedNames_)
            bus_.interface()->unregisterService(name);
    }
}

QDBusConnection DistributedNotificationCenter::defaultBus()
{
    if (installedBus())
        return *installedBus();
    // Without an address Qt would try to start a bus of its own; no bus is the answer then.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return QDBusConnection(QStringLiteral("lectavo-no-session-bus"));
    return QDBusConnection::sessionBus();
}

void DistributedNotificationCenter::setDefaultBus(const QDBusConnection &bus)
{
    installedBus() = bus;
}

void DistributedNotificationCenter::resetDefaultBus()
{
    installedBus().reset();
}

bool DistributedNotificationCenter::addObserver(const QString &name, Handler handler)
{
    if (!bus_.isConnected())
        return false;
    if (!connected_) {
        connected_ = bus_.connect(
            QString(), path, interfaceName, member, receiver_.get(), SLOT(received(QDBusMessage)));
        if (!connected_)
            return false;
        // The bus may still be adding the match rule; one call answered on this connection
        // means it has, so a notification posted from now on is delivered.
        if (bus_.interface())
            bus_.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    }
    handlers_.emplace_back(name, std::move(handler));
    return true;
}

bool DistributedNotificationCenter::postNotificationName(const QString &name, const QString &object,
    const QVariantMap &userInfo, bool deliverImmediately)
{
    Q_UNUSED(deliverImmediately)  // the bus delivers at once in any case
    if (!bus_.isConnected())
        return false;
    QDBusMessage signal = QDBusMessage::createSignal(path, interfaceName, member);
    signal << name << object << userInfo;
    return bus_.send(signal);
}

QString DistributedNotificationCenter::uniqueName() const
{
    return bus_.isConnected() ? bus_.baseService() : QString();
}

bool DistributedNotificationCenter::registerName(const QString &wellKnown)
{
    if (!bus_.isConnected() || !bus_.interface())
        return false;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply
        = bus_.interface()->registerService(wellKnown, QDBusConnectionInterface::DontQueueService,
            QDBusConnectionInterface::DontAllowReplacement);
    const bool ok = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
    if (ok)
        ownedNames_.append(wellKnown);
    return ok;
}

void DistributedNotificationCenter::watchOwner(const QString &wellKnown)
{
    if (!bus_.isConnected() || !bus_.interface() || watchedOwners_.contains(wellKnown))
        return;
    if (!ownerWatcher_) {
        ownerWatcher_ = std::make_unique<QDBusServiceWatcher>(
            QString(), bus_, QDBusServiceWatcher::WatchForOwnerChange);
        QObject::connect(ownerWatcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged,
            ownerWatcher_.get(),
            [this](const QString &name, const QString &, const QString &newOwner) {
                if (watchedOwners_.contains(name))
                    watchedOwners_[name] = newOwner;
            });
    }
    // The watch is in place before the question, so a change after the answer is not missed.
    ownerWatcher_->addWatchedService(wellKnown);
    const QDBusReply<QString> reply = bus_.interface()->serviceOwner(wellKnown);
    watchedOwners_.insert(wellKnown, reply.isValid() ? reply.value() : QString());
}

QString DistributedNotificationCenter::ownerOf(const QString &wellKnown) const
{
    const auto watched = watchedOwners_.constFind(wellKnown);
    if (watched != watchedOwners_.constEnd())
        return *watched;
    if (!bus_.isConnected() || !bus_.interface())
        return {};
    const QDBusReply<QString> reply = bus_.interface()->serviceOwner(wellKnown);
    return reply.isValid() ? reply.value() : QString();
}

qint64 DistributedNotificationCenter::processOf(const QString &busName) const
{
    if (!bus_.isConnected() || !bus_.interface())
        return 0;
    const QDBusReply<uint> reply = bus_.interface()->servicePid(busName);
    return reply.isValid() ? qint64(reply.value()) : 0;
}

void DistributedNotificationCenter::received(const QDBusMessage &message)
{
    // Any process on the bus may send a signal of this name with arguments of any kind; only
    // the one shape is read, so a wrong one cannot be taken apart as if it were a dictionary.
    if (message.signature() != notificationSignature) {
        // Any process may send them by the thousand: one line per shape and sender, then
        // their count at most once a minute.
        const QString shape
            = message.signature().isEmpty() ? QStringLiteral("no arguments") : message.signature();
        refusals_.write(shape + u'\n' + message.service(),
            QStringLiteral("DistributedNotificationCenter: a notification of the wrong shape "
                           "(%1) from %2 is ignored")
                .arg(shape, message.service()));
        return;
    }
    const QList<QVariant> args = message.arguments();
    DistributedNotification n;
    n.name = args.value(0).toString();
    // A notification that no one observes is not unpacked: the dictionary may be large.
    const bool observed = std::any_of(handlers_.begin(), handlers_.end(), [&](const auto &h) {
        return h.first.compare(n.name, Qt::CaseInsensitive) == 0;
    });
    if (!observed)
        return;
    n.object = args.value(1).toString();
    n.sender = message.service();
    const QVariant info = args.value(2);
    if (info.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument argument = info.value<QDBusArgument>();
        QVariantMap map;
        argument >> map;
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = plain(it.value());
        n.userInfo = map;
    } else {
        n.userInfo = info.toMap();
    }
    // A handler may add observers; walk a copy.
    const auto handlers = handlers_;
    for (const auto &[name, handler] : handlers) {
        if (name.compare(n.name, Qt::CaseInsensitive) == 0)
            handler(n);
    }
}

}  // namespace macos

#include "DistributedNotificationCenter.moc"
