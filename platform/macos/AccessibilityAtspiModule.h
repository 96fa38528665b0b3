// What the program and its AT-SPI module agree on. The module (platform/modules/atspi) holds
// the backend over the AT-SPI bus and links AT-SPI, GObject and Qt Core only: what it needs of
// the program comes through Host, so the program opens it at the first question instead of
// mapping those libraries at every start. Header only.
#pragma once

#include "platform/macos/AccessibilityMBS.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace macos::atspimodule {

// The program's services the module calls.
struct Host
{
    // One line of the system log.
    void (*log)(const QString &line);
    // An element that asks no backend (a title element), of the program's own class.
    std::shared_ptr<AXUIElementMBS> (*element)(AccessibleRef handle);
    // Whether the process is stopped (SIGSTOP, or held by a debugger), so that a call to it
    // would wait its whole bound. One read of its status.
    bool (*stopped)(std::int64_t pid);
};

// The module's entry: a new backend, the caller's to delete. Elements it hands out stay valid
// while the module stays loaded, which it does to the end of the process.
using MakeBackend = AccessibilityBackend *(*)(const Host &host);

inline constexpr char kLibrary[] = "liblectavo_atspi.so";
inline constexpr char kEntry[] = "lectavoMakeAtspiBackend";

// Why this desktop cannot answer before any bus is asked; empty when it might.
inline QString desktopMissing()
{
    if (qgetenv("DISPLAY").isEmpty()) {
        return qgetenv("WAYLAND_DISPLAY").isEmpty()
            ? QStringLiteral("no X display")
            : QStringLiteral("a Wayland session: the element under the pointer needs X11");
    }
    if (qgetenv("AT_SPI_BUS_ADDRESS").isEmpty() && qgetenv("DBUS_SESSION_BUS_ADDRESS").isEmpty())
        return QStringLiteral("no session bus");
    return {};
}

// The one line logged when the backend gives up, with why.
inline QString noAnswersLine(const QString &why)
{
    return QStringLiteral("AccessibilityMBS: no accessibility answers (%1)").arg(why);
}

// The one line logged when an application is found stopped; it is not asked again until it
// goes on, and a later stop logs again.
inline QString stoppedLine(std::int64_t pid)
{
    return QStringLiteral(
        "AccessibilityMBS: process %1 is stopped: it is not asked until it goes on")
        .arg(pid);
}

// The line logged for each call an application let run out its bound; it is not asked for
// quietMs after.
inline QString notAnsweringLine(std::int64_t pid, int boundMs, int quietMs)
{
    return QStringLiteral(
        "AccessibilityMBS: process %1 did not answer within %2 ms: it is not asked for %3 ms")
        .arg(pid)
        .arg(boundMs)
        .arg(quietMs);
}

}  // namespace macos::atspimodule
