// Reachability over the kernel's routing table, with the C library's resolver and interface
// list (Qt Network stays unmapped until a request needs it). Name look-ups run on detached
// worker threads that share their result through a small record, so a look-up that outlives
// its caller's wait (or the caller) finishes harmlessly and leaves its answer for the next query.
#include "platform/macos/SystemConfigurationMBS.h"

#include "platform/framework/Http.h"

#include <QHash>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ifaddrs.h>
#include <memory>
#include <mutex>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace macos {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto lookupLifetime = std::chrono::seconds(60);

using Address = fw::http::NumericAddress;
using fw::http::numericAddress;

// The addresses of this computer's interfaces that are up.
std::vector<Address> localAddresses()
{
    std::vector<Address> local;
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return local;
    for (const ifaddrs *i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || !(i->ifa_flags & IFF_UP))
            continue;
        Address a;
        if (i->ifa_addr->sa_family == AF_INET) {
            std::memcpy(a.bytes, &reinterpret_cast<const sockaddr_in *>(i->ifa_addr)->sin_addr, 4);
        } else if (i->ifa_addr->sa_family == AF_INET6) {
            a.family = AF_INET6;
            std::memcpy(
                a.bytes, &reinterpret_cast<const sockaddr_in6 *>(i->ifa_addr)->sin6_addr, 16);
        } else {
            continue;
        }
        local.push_back(a);
    }
    freeifaddrs(list);
    return local;
}

// The host's addresses by the system's resolver, as numeric text; none when it does not
// resolve. Blocks: worker threads only.
QStringList systemLookup(const QString &host)
{
    QStringList addresses;
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;  // one entry per address, not one per socket type
    addrinfo *found = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) != 0)
        return addresses;
    for (const addrinfo *i = found; i; i = i->ai_next) {
        char text[INET6_ADDRSTRLEN] {};
        const void *raw = nullptr;
        if (i->ai_family == AF_INET)
            raw = &reinterpret_cast<const sockaddr_in *>(i->ai_addr)->sin_addr;
        else if (i->ai_family == AF_INET6)
            raw = &reinterpret_cast<const sockaddr_in6 *>(i->ai_addr)->sin6_addr;
        if (raw && inet_ntop(i->ai_family, raw, text, sizeof text))
            addresses.append(QString::fromLatin1(text));
    }
    freeaddrinfo(found);
    addresses.removeDuplicates();
    return addresses;
}

struct Lookup
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    QStringList addresses;
    Clock::time_point finishedAt;
};

struct ReachabilityState
{
    std::optional<bool> offlineOverride;
    std::function<std::optional<std::uint32_t>(const QString &)> responder;
    std::function<QStringList(const QString &)> resolver;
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
        const QStringList addresses = resolver ? resolver(host) : systemLookup(host);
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
std::optional<QStringList> resolve(const QString &host)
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
bool hasRoute(const Address &address)
{
    sockaddr_storage storage {};
    socklen_t length = 0;
    if (address.family == AF_INET6) {
        auto *in6 = reinterpret_cast<sockaddr_in6 *>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(443);
        std::memcpy(&in6->sin6_addr, address.bytes, 16);
        length = sizeof *in6;
    } else {
        auto *in4 = reinterpret_cast<sockaddr_in *>(&storage);
        in4->sin_family = AF_INET;
        in4->sin_port = htons(443);
        std::memcpy(&in4->sin_addr, address.bytes, 4);
        length = sizeof *in4;
    }
    const int fd = ::socket(address.family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool routed = ::connect(fd, reinterpret_cast<sockaddr *>(&storage), length) == 0;
    ::close(fd);
    return routed;
}

std::uint32_t flagsFor(const QStringList &texts)
{
    using namespace ReachabilityFlags;
    std::optional<std::vector<Address>> local;
    for (const QString &text : texts) {
        const auto a = numericAddress(text);
        if (!a)
            continue;
        if (!local)
            local = localAddresses();
        if (fw::http::isLoopbackAddress(text)
            || std::find(local->begin(), local->end(), *a) != local->end())
            return Reachable | IsLocalAddress | IsDirect;
        if (hasRoute(*a))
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
    if (numericAddress(target)) {
        flags = flagsFor({ target });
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

void setHostResolver(std::function<QStringList(const QString &host)> resolver)
{
    state().resolver = std::move(resolver);
}

void resetReachability()
{
    state() = ReachabilityState {};
}

}  // namespace macos
