// Connecting to the user's office: the safety check of the pipe's socket, the bridge made over
// the pipe, and the notice of its end. The remote context is asked for on a worker thread so a
// hung office cannot hang the program: past the timeout the bridge is disposed, which ends the
// pending call.
#include "platform/apps/office/OfficeConnection.h"

#include "platform/apps/office/OfficeSession.h"
#include "platform/framework/SystemLog.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <cerrno>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XEventListener.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <rtl/bootstrap.hxx>
#include <rtl/ref.hxx>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace office {

namespace {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// Where the office's pipes live: its first choice, then its fallback.
const char *const pipeFolders[] = { "/tmp", "/var/tmp" };

void logLine(const QString &line)
{
    fw::systemLog(QStringLiteral("Office: ") + line);
}

}  // namespace

// Tells the connection, on the main thread, that the bridge has gone. The bridge calls it from
// its own thread; the connection detaches itself before it is destroyed.
class DropListener : public cppu::WeakImplHelper1<css::lang::XEventListener>
{
public:
    explicit DropListener(OfficeConnection *owner)
        : owner_(owner)
    { }
    // Returns only once a running disposing has finished, since both hold the mutex; after it the
    // bridge's thread can no longer reach the owner, which may then be destroyed.
    void detach()
    {
        std::lock_guard lock(mutex_);
        owner_ = nullptr;
        notice_ = nullptr;
    }
    // A drop that happened earlier is not told again, so a caller that sets the notice on a live
    // connection must still look at isConnected afterwards.
    void setNotice(std::function<void()> notice)
    {
        std::lock_guard lock(mutex_);
        notice_ = std::move(notice);
    }
    void SAL_CALL disposing(const css::lang::EventObject &) override
    {
        // The lock is held to the end so that the owner cannot go away halfway through. The notice
        // runs under it too: one that called detach or setNotice from here would wait for its own
        // thread.
        std::lock_guard lock(mutex_);
        if (!owner_)
            return;
        // Cleared before the notice runs, so that whatever the notice wakes already sees
        // isConnected as false.
        owner_->connected_ = false;
        if (notice_)
            notice_();
        // Queued with the owner as context: dropped runs on the owner's thread, and Qt discards
        // the call if the owner is destroyed before it is delivered.
        QMetaObject::invokeMethod(
            owner_,
            [owner = owner_] {
                owner->dropped();
            },
            Qt::QueuedConnection);
    }

private:
    std::mutex mutex_;
    OfficeConnection *owner_;
    std::function<void()> notice_;
};

namespace {
// The listener of each connection, kept beside it so the class stays free of UNO types.
struct ListenerHolder
{
    rtl::Reference<DropListener> listener;
};
}  // namespace

namespace {
// The gate lives inside the function so that it is constructed at its first use, whichever source
// file asks first; the reference lets setConnectGate replace it.
std::function<bool(const QString &)> &connectGate()
{
    static std::function<bool(const QString &)> gate;
    return gate;
}

// Only ASCII letters and digits pass, not all that Unicode counts as letters. A ',' or ';' would
// end the name within the connection string, and a '/' would lead the socket's path into another
// folder.
bool plainPipeName(const QString &name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || c == u'.' || c == u'_' || c == u'-';
    });
}
}  // namespace

QString displayTag(
    const QString &x11Display, const QString &waylandDisplay, const QString &sessionId)
{
    QString tag;
    if (!x11Display.isEmpty()) {
        // ":1" and ":1.0" are one display: the screen number after the last colon goes.
        tag = x11Display;
        const qsizetype colon = tag.lastIndexOf(QLatin1Char(':'));
        // The dot is looked for only after the last colon, so dots in a host name stay:
        // "host.lan:10.0" is cut to "host.lan:10" and ends as "host.lan_10", while ":1.0" becomes
        // "1".
        const qsizetype dot = tag.indexOf(QLatin1Char('.'), colon + 1);
        if (colon >= 0 && dot > colon)
            tag.truncate(dot);
        if (tag.startsWith(QLatin1Char(':')))
            tag.remove(0, 1);
    } else if (!waylandDisplay.isEmpty()) {
        // WAYLAND_DISPLAY may hold a full path instead of a bare name; "/run/user/1000/wayland-0"
        // gives "wayland-0".
        tag = QFileInfo(waylandDisplay).fileName();
    } else {
        tag = sessionId;
    }
    for (QChar &c : tag) {
        if (!plainPipeName(QString(c)))
            c = QLatin1Char('_');
    }
    // The cut keeps the whole pipe name within plainPipeName's 64: 15 characters of prefix, at
    // most 10 digits of user id, a '-' and 24 of tag make 50.
    return tag.left(24);
}

QString displayTag()
{
    return displayTag(qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"),
        qEnvironmentVariable("XDG_SESSION_ID"));
}

QString userPipeName()
{
    const QString user = QStringLiteral("lectavo-office-") + QString::number(::getuid());
    const QString tag = displayTag();
    return tag.isEmpty() ? user : user + QLatin1Char('-') + tag;
}

bool isUsersOwnPipe(const QString &pipeName)
{
    const QString user = QStringLiteral("lectavo-office-") + QString::number(::getuid());
    // The '-' is part of the comparison so that user 100 does not take "lectavo-office-1000" for a
    // pipe of its own.
    return pipeName == user || pipeName.startsWith(user + QLatin1Char('-'));
}

bool connectionAllowed(const QString &pipeName)
{
    return !connectGate() || connectGate()(pipeName);
}

QString officePipeName()
{
    const QString chosen = qEnvironmentVariable("LECTAVO_OFFICE_PIPE");
    if (chosen.isEmpty())
        return userPipeName();
    if (plainPipeName(chosen))
        return chosen;
    // The name is asked for again and again, as a default argument among others, so the refusal is
    // logged only the first time.
    static bool told = false;
    if (!told)
        logLine(
            QStringLiteral("LECTAVO_OFFICE_PIPE is not a plain pipe name; using the user's own"));
    told = true;
    return userPipeName();
}

void setConnectGate(std::function<bool(const QString &pipeName)> gate)
{
    connectGate() = std::move(gate);
}

QString officeAcceptArgument(const QString &pipeName)
{
    return QStringLiteral("pipe,name=") + pipeName + QStringLiteral(";urp;");
}

QString officeConnectUrl(const QString &pipeName)
{
    return QStringLiteral("uno:pipe,name=") + pipeName
        + QStringLiteral(";urp;StarOffice.ComponentContext");
}

QString officePipeSocketPath(const QString &pipeName)
{
    const QString file
        = QStringLiteral("OSL_PIPE_") + QString::number(::getuid()) + QLatin1Char('_') + pipeName;
    for (const char *folder : pipeFolders) {
        const QString path = QLatin1String(folder) + QLatin1Char('/') + file;
        // exists follows links and is false for one that leads nowhere. Asking for the link as
        // well returns its path, so that unsafePipeReason refuses it instead of the search passing
        // on to the next folder.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            return path;
    }
    return QLatin1String(pipeFolders[0]) + QLatin1Char('/') + file;
}

QString unsafePipeReason(const QString &path)
{
    struct stat st
    { };
    // lstat looks at the entry itself: a symbolic link is refused as not a socket, even when it
    // leads to a proper one.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("no office listens (%1 is missing)").arg(path);
    if (!S_ISSOCK(st.st_mode))
        return QStringLiteral("%1 is not a socket").arg(path);
    if (st.st_uid != ::getuid())
        return QStringLiteral("%1 belongs to another user").arg(path);
    if (st.st_mode & S_IWOTH)
        return QStringLiteral("%1 can be written by other users").arg(path);
    return {};
}

Reference<css::uno::XComponentContext> localUnoContext()
{
    // Kept for the process: the UNO runtime is not made to be torn down and made again.
    static auto *context = new Reference<css::uno::XComponentContext>([] {
        // The bridge writes to the office's socket without guarding against its end: an office
        // that quits mid-call would end this process with SIGPIPE instead of a failed call.
        ::signal(SIGPIPE, SIG_IGN);
        const OUString program = OUString::fromUtf8("file://" LECTAVO_OFFICE_PROGRAM_DIR);
        // The bootstrap below reads these settings, so they must be set before it; UNO_TYPES is a
        // list of two registries parted by a space.
        rtl::Bootstrap::set("URE_INTERNAL_LIB_DIR", program);
        rtl::Bootstrap::set("LO_LIB_DIR", program);
        rtl::Bootstrap::set("UNO_TYPES", program + "/types.rdb " + program + "/types/offapi.rdb");
        rtl::Bootstrap::set("UNO_SERVICES", program + "/services.rdb");
        return cppu::defaultBootstrap_InitialComponentContext();
    }());
    return *context;
}

OfficeConnection::OfficeConnection()
    : session_(std::make_unique<OfficeSession>())
{ }

OfficeConnection::~OfficeConnection()
{
    close();
}

qint64 officePipeListener(const QString &pipeName)
{
    const QString socketPath = officePipeSocketPath(pipeName);
    if (!unsafePipeReason(socketPath).isEmpty())
        return 0;
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address {};
    // The path must leave room for a closing zero byte, which the zeroed address supplies; a
    // longer one counts as no listener.
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return 0;
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);
    // Non-blocking, so that a full queue gives EAGAIN at once instead of holding the caller until
    // the office takes a connection.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return 0;
    // A connection to a listening socket is made by the kernel, also while the office is
    // stopped, and names the process that listens; it is closed before anything is said on it.
    qint64 pid = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
        ucred peer {};
        socklen_t size = sizeof peer;
        // The user is checked again on the connected socket, as the file at the path may have been
        // replaced since it was examined.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid())
            pid = peer.pid;
    } else if (errno == EAGAIN) {
        pid = -1;
    }
    ::close(fd);
    return pid;
}

std::unique_ptr<OfficeConnection> OfficeConnection::connect(
    const QString &pipeName, std::chrono::milliseconds timeout, QString *why)
{
    auto report = [why](const QString &line) {
        if (why)
            *why = line;
        else
            logLine(line);
    };
    if (!connectionAllowed(pipeName)) {
        report(QStringLiteral("not connecting: %1 is out of reach here").arg(pipeName));
        return nullptr;
    }
    const QString socket = officePipeSocketPath(pipeName);
    const QString unsafe = unsafePipeReason(socket);
    if (!unsafe.isEmpty()) {
        report(QStringLiteral("not connecting: ") + unsafe);
        return nullptr;
    }
    // The constructor is private, which rules out make_unique. From here on a return without the
    // connection destroys it, and its destructor closes whatever the session already holds.
    std::unique_ptr<OfficeConnection> connection(new OfficeConnection);
    try {
        const auto local = localUnoContext();
        const auto pipe = css::connection::Connector::create(local)->connect(
            toOUString(QStringLiteral("pipe,name=") + pipeName));
        const auto bridge = css::bridge::BridgeFactory::create(local)->createBridge(
            OUString(), OUString("urp"), pipe, nullptr);
        // getInstance waits for the office's answer, so it runs on a thread of its own, with its
        // own reference to the bridge. An exception it throws comes out of ask.get below and is
        // reported by the catch.
        auto ask = std::async(std::launch::async, [bridge] {
            return Reference<css::uno::XComponentContext>(
                bridge->getInstance(OUString("StarOffice.ComponentContext")), UNO_QUERY);
        });
        const Reference<css::lang::XComponent> bridgeComponent(bridge, UNO_QUERY_THROW);
        if (ask.wait_for(timeout) != std::future_status::ready) {
            report(QStringLiteral("the office on %1 does not answer").arg(pipeName));
            // The bridge must be disposed before the wait: that makes the pending getInstance
            // fail. A future from std::async also waits in its destructor, so without the dispose
            // even returning would hang on a silent office.
            bridgeComponent->dispose();
            ask.wait();
            return nullptr;
        }
        const auto remote = ask.get();
        if (!remote.is()) {
            report(QStringLiteral("the office on %1 gave no context").arg(pipeName));
            // The session does not hold the bridge yet, so closing the connection would not end
            // it.
            bridgeComponent->dispose();
            return nullptr;
        }
        // Stored before the Desktop is made: should that call throw, the connection's destructor
        // finds the bridge here and disposes it.
        connection->session_->bridge = bridge;
        connection->session_->remote = remote;
        connection->session_->desktop = css::frame::Desktop::create(remote);
        auto listener = rtl::Reference<DropListener>(new DropListener(connection.get()));
        // The bridge keeps its own reference to the listener, which may therefore outlive the
        // connection; that is why close detaches it instead of just letting it go.
        bridgeComponent->addEventListener(Reference<css::lang::XEventListener>(listener.get()));
        // The shared_ptr<void> remembers how to delete a ListenerHolder, but setDropNotice and
        // close cast it back unchecked, so nothing of another type may be stored in listener_.
        connection->listener_ = std::make_shared<ListenerHolder>(ListenerHolder { listener });
        connection->connected_ = true;
    } catch (const css::uno::Exception &e) {
        report(QStringLiteral("cannot connect on %1 (%2)").arg(pipeName, toQString(e.Message)));
        return nullptr;
    }
    return connection;
}

void OfficeConnection::setDropNotice(std::function<void()> notice)
{
    if (listener_)
        static_cast<ListenerHolder *>(listener_.get())->listener->setNotice(std::move(notice));
}

std::function<void()> OfficeConnection::aborter() const
{
    if (!session_ || !session_->bridge.is())
        return {};
    const Reference<css::lang::XComponent> bridge(session_->bridge, UNO_QUERY);
    // Captures the bridge and not the connection, so it may still be called after the connection
    // is gone. Disposing the bridge reaches the listener, which marks a connection still attached
    // as ended and posts dropped.
    return [bridge] {
        // The bridge may block in its ending while the office is stopped: not this thread.
        std::thread([bridge] {
            try {
                bridge->dispose();
            } catch (const css::uno::Exception &) {
                // Gone already.
            }
        }).detach();
    };
}

void OfficeConnection::close()
{
    connected_ = false;
    // Detached before the bridge is disposed below; otherwise this ending would be taken for the
    // office going away and onDropped would follow.
    if (listener_)
        static_cast<ListenerHolder *>(listener_.get())->listener->detach();
    listener_.reset();
    // A second close, such as the destructor's after dropped, stops here.
    if (!session_ || !session_->bridge.is())
        return;
    const Reference<css::lang::XComponent> bridge(session_->bridge, UNO_QUERY);
    // The office's objects are let go while the bridge still stands, and the bridge is disposed
    // last, through the local reference.
    session_->desktop.clear();
    session_->remote.clear();
    session_->bridge.clear();
    try {
        if (bridge.is())
            bridge->dispose();
    } catch (const css::uno::Exception &) {
        // Already gone with the office.
    }
}

void OfficeConnection::dropped()
{
    // The call was queued, so close may have run in the meantime; the empty bridge shows it, and
    // onDropped is then not called.
    if (!session_ || !session_->bridge.is())
        return;
    logLine(QStringLiteral("the office connection ended"));
    // Closed first, so that onDropped finds the connection already ended and may make a new one.
    close();
    if (onDropped)
        onDropped();
}

}  // namespace office
