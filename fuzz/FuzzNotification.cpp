// Messages as they come off the bus to a notification centre that observes the names the
// program observes (the OCR application's answers): each message is sent by a connection of
// its own over a private bus daemon, and so read off the centre's connection and unpacked by
// Qt as another process's message would be. First byte: bit 1 takes the rest as one message in
// the bus's wire format, taken apart by libdbus (which refuses what no peer could send); else
// the rest makes a notification-shaped signal with libdbus, its arguments of any count and kind
// (texts, numbers, bytes, truth values, lists, dictionaries, structures, variants inside each
// other), as any process on the bus may post them. Bit 0 sends a wire message as a
// notification (the notifications' path, interface and member, no destination), whatever it
// named. Nothing the bus carries may crash the centre.
//
// The harness starts the daemon (dbus-daemon, from the PATH) once per process and ends it at
// exit; without one it stops at once, saying so.
#include "FuzzSupport.h"
#include "app/scanning/OcravoAnswerNames.h"
#include "platform/macos/DistributedNotificationCenter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dbus/dbus.h>
#include <iterator>
#include <memory>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Sent after each input: once the centre has it, the input (sent before it on the same
// connection) has been read and handled too.
const QString doneName = QStringLiteral("com.example.FuzzDone");
// How long an input and its marker may take to come through, in ms. A message that made the
// daemon drop or deafen the sender (a monitor's request) lets no marker through: the sender
// connects again.
constexpr int kThroughMs = 2000;

[[noreturn]] void stop(const char *why)
{
    std::fprintf(stderr, "fuzz_notification: %s\n", why);
    std::abort();
}

struct Bus
{
    QProcess daemon;
    QString address;
    std::unique_ptr<macos::DistributedNotificationCenter> centre;
    DBusConnection *sender = nullptr;
    bool done = false;

    void start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty())
            stop("no dbus-daemon to run a private bus");
        // It ends with this process, also when the fuzzer is killed.
        daemon.setChildProcessModifier([] {
            ::setsid();
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        });
        // Its socket in the process's own runtime folder, not the system's temporary one.
        daemon.start(program,
            { QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--address=unix:tmpdir=") + qEnvironmentVariable("XDG_RUNTIME_DIR"),
                QStringLiteral("--print-address=1") });
        QByteArray out;
        while (!out.contains('\n') && daemon.waitForReadyRead(10000))
            out += daemon.readAllStandardOutput();
        address = QString::fromUtf8(out.trimmed());
        if (address.isEmpty())
            stop("the private bus did not start");
        QDBusConnection connection
            = QDBusConnection::connectToBus(address, QStringLiteral("lectavo-fuzz-centre"));
        if (!connection.isConnected())
            stop("no connection to the private bus");
        centre = std::make_unique<macos::DistributedNotificationCenter>(connection);
        for (const QString &name : ocravoanswers::observedNames)
            centre->addObserver(name, [](const macos::DistributedNotification &) {});
        centre->addObserver(doneName, [this](const macos::DistributedNotification &) {
            done = true;
        });
        connectSender();
    }

    void connectSender()
    {
        if (sender) {
            dbus_connection_close(sender);
            dbus_connection_unref(sender);
        }
        DBusError error;
        dbus_error_init(&error);
        sender = dbus_connection_open_private(address.toUtf8().constData(), &error);
        if (!sender || !dbus_bus_register(sender, &error))
            stop("the sender cannot connect to the private bus");
        dbus_connection_set_exit_on_disconnect(sender, false);
    }

    // Sends message, then the marker, and waits for the marker to reach the centre.
    void deliver(DBusMessage *message)
    {
        done = false;
        dbus_connection_send(sender, message, nullptr);
        DBusMessage *marker = dbus_message_new_signal(
            macos::DistributedNotificationCenter::path.toUtf8().constData(),
            macos::DistributedNotificationCenter::interfaceName.toUtf8().constData(),
            macos::DistributedNotificationCenter::member.toUtf8().constData());
        const QByteArray name = doneName.toUtf8();
        const char *nameText = name.constData();
        const char *object = "";
        DBusMessageIter args;
        DBusMessageIter info;
        dbus_message_iter_init_append(marker, &args);
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &nameText);
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &object);
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &info);
        dbus_message_iter_close_container(&args, &info);
        dbus_connection_send(sender, marker, nullptr);
        dbus_message_unref(marker);
        dbus_connection_flush(sender);
        QElapsedTimer waited;
        waited.start();
        while (!done && waited.elapsed() < kThroughMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (!done)
            connectSender();
    }
};

// The kinds of argument an input makes, each with its signature: variants hold any of them,
// another variant too.
constexpr const char *kSignatures[]
    = { "s", "x", "b", "ay", "av", "as", "a{sv}", "a{ss}", "(sx)", "v" };
constexpr int kKinds = int(std::size(kSignatures));

void appendText(DBusMessageIter *to, const QByteArray &bytes)
{
    // libdbus takes valid UTF-8 alone.
    const QByteArray text = QString::fromUtf8(bytes).toUtf8();
    const char *data = text.constData();
    dbus_message_iter_append_basic(to, DBUS_TYPE_STRING, &data);
}

void appendOfKind(fuzzsupport::Input &input, DBusMessageIter *to, int kind, int depth);

// One argument made from the input: its kind from the next byte; lists, dictionaries and
// variants nest a few deep.
void appendValue(fuzzsupport::Input &input, DBusMessageIter *to, int depth)
{
    const std::uint8_t kind = input.byte();
    appendOfKind(input, to, depth < 4 ? kind % kKinds : kind % 3, depth);
}

template <typename F>
void inContainer(DBusMessageIter *to, int type, const char *signature, F &&fill)
{
    DBusMessageIter inner;
    dbus_message_iter_open_container(to, type, signature, &inner);
    fill(&inner);
    dbus_message_iter_close_container(to, &inner);
}

void appendOfKind(fuzzsupport::Input &input, DBusMessageIter *to, int kind, int depth)
{
    switch (kind) {
    case 0:
        appendText(to, input.piece());
        return;
    case 1: {
        const dbus_int64_t n = dbus_int64_t(input.byte()) << (input.byte() % 56);
        dbus_message_iter_append_basic(to, DBUS_TYPE_INT64, &n);
        return;
    }
    case 2: {
        const dbus_bool_t b = input.byte() & 1;
        dbus_message_iter_append_basic(to, DBUS_TYPE_BOOLEAN, &b);
        return;
    }
    case 3: {
        const QByteArray bytes = input.piece();
        const char *data = bytes.constData();
        inContainer(to, DBUS_TYPE_ARRAY, "y", [&](DBusMessageIter *a) {
            dbus_message_iter_append_fixed_array(a, DBUS_TYPE_BYTE, &data, int(bytes.size()));
        });
        return;
    }
    case 4:
        inContainer(to, DBUS_TYPE_ARRAY, "v", [&](DBusMessageIter *a) {
            for (int n = input.byte() % 5; n > 0; --n)
                appendOfKind(input, a, 9, depth + 1);
        });
        return;
    case 5:
        inContainer(to, DBUS_TYPE_ARRAY, "s", [&](DBusMessageIter *a) {
            for (int n = input.byte() % 5; n > 0; --n)
                appendText(a, input.piece());
        });
        return;
    case 6:
    case 7:
        inContainer(to, DBUS_TYPE_ARRAY, kind == 6 ? "{sv}" : "{ss}", [&](DBusMessageIter *a) {
            for (int n = input.byte() % 5; n > 0; --n) {
                inContainer(a, DBUS_TYPE_DICT_ENTRY, nullptr, [&](DBusMessageIter *entry) {
                    appendText(entry, input.piece());
                    if (kind == 6)
                        appendOfKind(input, entry, 9, depth + 1);
                    else
                        appendText(entry, input.piece());
                });
            }
        });
        return;
    case 8:
        inContainer(to, DBUS_TYPE_STRUCT, nullptr, [&](DBusMessageIter *st) {
            appendText(st, input.piece());
            const dbus_int64_t n = input.byte();
            dbus_message_iter_append_basic(st, DBUS_TYPE_INT64, &n);
        });
        return;
    default: {
        // A variant: the kind it holds first, so that its signature is known when it opens.
        const std::uint8_t held = input.byte();
        const int inner = depth < 4 ? held % kKinds : held % 3;
        inContainer(to, DBUS_TYPE_VARIANT, kSignatures[inner], [&](DBusMessageIter *v) {
            appendOfKind(input, v, inner, depth + 1);
        });
        return;
    }
    }
}

// A signal on the notifications' path, interface and member with arguments made from input.
DBusMessage *notificationFrom(fuzzsupport::Input &input)
{
    DBusMessage *message
        = dbus_message_new_signal(macos::DistributedNotificationCenter::path.toUtf8().constData(),
            macos::DistributedNotificationCenter::interfaceName.toUtf8().constData(),
            macos::DistributedNotificationCenter::member.toUtf8().constData());
    DBusMessageIter args;
    dbus_message_iter_init_append(message, &args);
    for (int n = input.byte() % 6; n > 0 && !input.atEnd(); --n)
        appendValue(input, &args, 0);
    return message;
}

// The message the rest of input holds in the wire format, or none when libdbus refuses it.
DBusMessage *wireMessageFrom(fuzzsupport::Input &input, bool asNotification)
{
    const QByteArray wire = input.rest();
    // Its length comes from its header: whatever follows is no part of it.
    const int needed = dbus_message_demarshal_bytes_needed(wire.constData(), int(wire.size()));
    if (needed <= 0 || needed > wire.size())
        return nullptr;
    DBusError error;
    dbus_error_init(&error);
    DBusMessage *message = dbus_message_demarshal(wire.constData(), needed, &error);
    if (!message) {
        dbus_error_free(&error);
        return nullptr;
    }
    if (asNotification) {
        dbus_message_set_path(
            message, macos::DistributedNotificationCenter::path.toUtf8().constData());
        dbus_message_set_interface(
            message, macos::DistributedNotificationCenter::interfaceName.toUtf8().constData());
        dbus_message_set_member(
            message, macos::DistributedNotificationCenter::member.toUtf8().constData());
        dbus_message_set_destination(message, nullptr);
    }
    return message;
}

Bus &bus()
{
    static Bus *made = [] {
        auto *b = new Bus;  // never destroyed: Qt's bus thread may outlive static objects
        b->start();
        return b;
    }();
    return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzsupport::setUp();
    Bus &b = bus();
    fuzzsupport::Input input(data, size);
    const std::uint8_t options = input.byte();
    DBusMessage *message
        = options & 2 ? wireMessageFrom(input, options & 1) : notificationFrom(input);
    if (!message)
        return 0;
    b.deliver(message);
    dbus_message_unref(message);
    return 0;
}
