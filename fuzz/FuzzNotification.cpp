// Messages from the bus as the notification centre takes them
// (macos::DistributedNotificationCenter::received): a signal on the notifications' path and
// interface whose arguments are made from the input, any count and kind, as another process
// on the bus may send them (texts, numbers, bytes, lists, dictionaries, variants inside each
// other). A message that is no notification is passed over; none may crash the centre.
#include "FuzzSupport.h"
#include "platform/macos/DistributedNotificationCenter.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

// One argument's value, its kind from the next byte; lists and dictionaries nest a few deep.
QVariant valueFrom(fuzzsupport::Input &input, int depth)
{
    const std::uint8_t kind = input.byte();
    switch (depth < 4 ? kind % 7 : kind % 4) {
    case 0:
        return QString::fromUtf8(input.piece());
    case 1:
        return qint64(input.byte()) << (input.byte() % 56);
    case 2:
        return input.piece();
    case 3:
        return bool(input.byte() & 1);
    case 4: {
        QVariantList list;
        for (int n = input.byte() % 5; n > 0; --n)
            list.append(valueFrom(input, depth + 1));
        return list;
    }
    case 5: {
        QVariantMap map;
        for (int n = input.byte() % 5; n > 0; --n) {
            const QString key = QString::fromUtf8(input.piece());
            map.insert(key, valueFrom(input, depth + 1));
        }
        return map;
    }
    default:
        return QVariant::fromValue(QDBusVariant(valueFrom(input, depth + 1)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzsupport::setUp();
    static macos::DistributedNotificationCenter centre(
        QDBusConnection(QStringLiteral("lectavo-fuzz-no-bus")));
    fuzzsupport::Input input(data, size);
    QDBusMessage message = QDBusMessage::createSignal(macos::DistributedNotificationCenter::path,
        macos::DistributedNotificationCenter::interfaceName,
        macos::DistributedNotificationCenter::member);
    QList<QVariant> arguments;
    for (int n = input.byte() % 6; n > 0 && !input.atEnd(); --n)
        arguments.append(valueFrom(input, 0));
    message.setArguments(arguments);
    centre.received(message);
    return 0;
}
