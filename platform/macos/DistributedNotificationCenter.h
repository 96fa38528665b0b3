// Distributed notifications between the user's processes, over the D-Bus session bus: a named
// message with an object text and a dictionary (its userInfo), posted by one process and
// delivered to every process that observes the name. Each carries the sender's unique bus name,
// so a receiver can take a notification only from the peer it expects (the owner of a
// well-known name). Delivered on the main thread from the event loop. Main thread only.
#pragma once

#include "platform/framework/RepeatedLines.h"

#include <QDBusConnection>
#include <QHash>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class QDBusMessage;
class QDBusServiceWatcher;

namespace macos {

struct DistributedNotification
{
    QString name;
    QString object;
    QVariantMap userInfo;
    QString sender;  // the poster's unique bus name (":1.42")
};

namespace detail {
class NotificationReceiver;
}

class DistributedNotificationCenter
{
public:
    using Handler = std::function<void(const DistributedNotification &)>;

    // A centre on bus; by default the session bus or the one tests installed.
    explicit DistributedNotificationCenter(QDBusConnection bus = defaultBus());
    ~DistributedNotificationCenter();
    DistributedNotificationCenter(const DistributedNotificationCenter &) = delete;
    DistributedNotificationCenter &operator=(const DistributedNotificationCenter &) = delete;

    // The session bus, unless setDefaultBus installed another (tests run a private bus); a
    // connection that is not connected when no session bus address is set.
    static QDBusConnection defaultBus();
    static void setDefaultBus(const QDBusConnection &bus);
    static void resetDefaultBus();

    // Calls handler for every notification of that name (letter case ignored) on the bus,
    // its own included. False when the bus is not connected.
    bool addObserver(const QString &name, Handler handler);
    // Posts a notification; false when the bus is not connected or refused it.
    bool postNotificationName(const QString &name, const QString &object,
        const QVariantMap &userInfo, bool deliverImmediately = true);

    // This process's unique name on the bus ("" when not connected).
    QString uniqueName() const;
    // Takes the well-known name for this connection; false when another owns it.
    bool registerName(const QString &wellKnown);
    // Follows the owner of the well-known name from the bus's own change signals, so that
    // ownerOf answers for it without asking the bus each time (a flood of messages that each
    // waited for a reply would stall the process). Asks the bus once, now.
    void watchOwner(const QString &wellKnown);
    // The unique name that owns the well-known name now ("" when none): the followed owner
    // for a watched name, else the bus's answer (a call that blocks until it comes).
    QString ownerOf(const QString &wellKnown) const;
    // The process id behind a bus name (0 when unknown).
    qint64 processOf(const QString &busName) const;

    QDBusConnection bus() const { return bus_; }

    // Where on the bus the notifications travel.
    static const QString path;
    static const QString interfaceName;
    static const QString member;

    // One message from the bus (the receiver's slot).
    void received(const QDBusMessage &message);

private:
    QDBusConnection bus_;
    std::unique_ptr<detail::NotificationReceiver> receiver_;
    bool connected_ = false;
    std::vector<std::pair<QString, Handler>> handlers_;
    std::unique_ptr<QDBusServiceWatcher> ownerWatcher_;
    QHash<QString, QString> watchedOwners_;
    QStringList ownedNames_;
    fw::RepeatedLines refusals_;
};

}  // namespace macos
