// Network reachability by host name, as the kit's system-configuration class asks it: whether
// the computer has a route to the host, as the platform's flag word. Nothing is sent to the
// host: the name is resolved (getaddrinfo, on a worker thread) and the kernel is asked for a
// route by connecting a datagram socket, which sends no packet. The caller waits at most
// lookupWaitMs for a name look-up; one that takes longer answers "no flags" now, goes on, and
// its result serves the queries of the next minute. In offline mode (CI or LECTAVO_OFFLINE=1,
// and every test) each host setting is the loopback address and no name is looked up.
// Main thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace macos {

// Bits of the flag word.
namespace ReachabilityFlags {
inline constexpr std::uint32_t TransientConnection = 1;
inline constexpr std::uint32_t Reachable = 2;
inline constexpr std::uint32_t ConnectionRequired = 4;
inline constexpr std::uint32_t ConnectionAutomatic = 8;
inline constexpr std::uint32_t InterventionRequired = 16;
inline constexpr std::uint32_t IsLocalAddress = 65536;
inline constexpr std::uint32_t IsDirect = 131072;
}  // namespace ReachabilityFlags

// The longest the main thread waits for a name look-up, in ms.
inline constexpr int lookupWaitMs = 250;

class SystemConfigurationMBS
{
public:
    // Asks for host (a name or a numeric address). True when the query produced a flag word,
    // which is then in flags (0: no route); false when the name did not resolve in time or
    // at all, flags then unchanged.
    bool NetworkCheckReachabilityByName(const QString &host, std::uint32_t &flags);
};

// Whether the program runs offline: CI or LECTAVO_OFFLINE=1 is set, or a test says so.
bool networkOffline();
void setNetworkOfflineOverride(std::optional<bool> offline);
// The host to contact for a host setting: "127.0.0.1" offline, the setting otherwise.
QString effectiveHost(const QString &hostSetting);

// Tests. A responder answers every query by host setting (nullopt: the query fails) in place
// of the system; a resolver replaces the name look-up (it runs on the worker thread) and gives
// numeric addresses ("192.0.2.1", "2001:db8::1"), as getaddrinfo would.
void setReachabilityResponder(std::function<std::optional<std::uint32_t>(const QString &host)> r);
void setHostResolver(std::function<QStringList(const QString &host)> resolver);
// Back to the starting state: no overrides, no remembered look-ups.
void resetReachability();

}  // namespace macos
