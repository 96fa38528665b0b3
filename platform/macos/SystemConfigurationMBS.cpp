// Reachability over the kernel's routing table. Name look-ups run on detached worker threads
// that share their result through a small record, so a look-up that outlives its caller's
// wait (or the caller) finishes harmlessly and leaves its answer for the next query.
#include "platform/macos/SystemConfigurationMBS.h"

#include <QHash>
#include <QHostInfo>
#include <QNetworkInterface>

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace macos {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto lookupLifetime = std::chrono::seconds(60);

struct Lookup
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    QList<QHostAddress> addresses;
    Clock::time_point finishedAt;
};

struct ReachabilityState
{
    std::optional<bool> offlineOverride;
    std::function<std::optional<std::uint32_t>(const QString &)> responder;
    std::function<QList<QHostAddress>(const QString &)> resolver;
    QHash<QString, std::shared_ptr<Lookup>> lookups;  // by lower-case host name
};

ReachabilityState &state()
{
    static ReachabilityState s;
    return s;
}

std::shared_ptr<Lookup> startLookup(const QString &host)
{
    auto lookup = std::make_shared<Lookup>();
    auto resolver = state().resolver;
    std::thread([lookup, host, resolver] {
        QList<QHostAddress> addresses;
        if (resolver) {
            addresses = resolver(host);
        } else {
            const QHostInfo info = QHostInfo::fromName(host);
            if (info.error() == QHostInfo::NoError)
                addresses = info.addresses();
        }
        std::lock_guard lock(lookup->mutex);
        lookup->addresses = addresses;
        lookup->finished = true;
        lookup->finishedAt = Clock::now();
        lookup->done.notify_all();
    }).detach();
    return lookup;
}

// The host's addresses, waiting at most lookupWaitMs; nullopt when the look-up has not
// finished in that time.
std::optional<QList<QHostAddress>> resolve(const QString &host)
{
    const QString key = host.toLower();
    auto &lookups = state().lookups;
    std::shared_ptr<Lookup> lookup = lookups.value(key);
    if (lookup) {
        std::lock_guard lock(lookup->mutex);
        if (lookup->finished && Clock::now() - lookup->finishedAt > lookupLifetime)
            lookup.reset();
    }
    if (!lookup) {
        lookup = startLookup(host);
        lookups.insert(key, lookup);
    }
    std::unique_lock lock(lookup->mutex);
    if (!lookup->done.wait_for(lock, std::chrono::milliseconds(lookupWaitMs), [&] {
            return lookup->finished;
        }))
        return std::nullopt;
    return lookup->addresses;
}

// Whether the kernel has a route to address; connecting a datagram socket picks the route
// and sends nothing.
bool hasRoute(const QHostAddress &address)
{
    sockaddr_storage storage {};
    socklen_t length = 0;
    int family = AF_INET;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *in6 = reinterpret_cast<sockaddr_in6 *>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(443);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, &bytes, sizeof bytes);
        length = sizeof *in6;
        family = AF_INET6;
    } else {
        bool ok = false;
        const quint32 v4 = address.toIPv4Address(&ok);
        if (!ok)
            return false;
        auto *in4 = reinterpret_cast<sockaddr_in *>(&storage);
        in4->sin_family = AF_INET;
        in4->sin_port = htons(443);
        in4->sin_addr.s_addr = htonl(v4);
        length = sizeof *in4;
    }
    const int fd = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool routed = ::connect(fd, reinterpret_cast<sockaddr *>(&storage), length) == 0;
    ::close(fd);
    return routed;
}

std::uint32_t flagsFor(const QList<QHostAddress> &addresses)
{
    using namespace ReachabilityFlags;
    const QList<QHostAddress> local = QNetworkInterface::allAddresses();
    for (const QHostAddress &a : addresses) {
        if (a.isLoopback() || local.contains(a))
            return Reachable | IsLocalAddress | IsDirect;
        if (hasRoute(a))
            return Reachable;
    }
    return 0;
}

}  // namespace

bool SystemConfigurationMBS::NetworkCheckReachabilityByName(
    const QString &host, std::uint32_t &flags)
{
    if (state().responder) {
        const auto answer = state().responder(host);
        if (!answer)
            return false;
        flags = *answer;
        return true;
    }
    const QString target = effectiveHost(host);
    QHostAddress numeric;
    if (numeric.setAddress(target)) {
        flags = flagsFor({ numeric });
        return true;
    }
    const auto addresses = resolve(target);
    if (!addresses || addresses->isEmpty())
        return false;
    flags = flagsFor(*addresses);
    return true;
}

bool networkOffline()
{
    if (state().offlineOverride)
        return *state().offlineOverride;
    return qEnvironmentVariableIsSet("CI")
        || qEnvironmentVariable("LECTAVO_OFFLINE") == QLatin1String("1");
}

void setNetworkOfflineOverride(std::optional<bool> offline)
{
    state().offlineOverride = offline;
}

QString effectiveHost(const QString &hostSetting)
{
    return networkOffline() ? QStringLiteral("127.0.0.1") : hostSetting;
}

void setReachabilityResponder(std::function<std::optional<std::uint32_t>(const QString &host)> r)
{
    state().responder = std::move(r);
}

void setHostResolver(std::function<QList<QHostAddress>(const QString &host)> resolver)
{
    state().resolver = std::move(resolver);
}

void resetReachability()
{
    state() = ReachabilityState {};
}

}  // namespace macos
