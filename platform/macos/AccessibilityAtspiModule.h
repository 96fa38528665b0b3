// What the program and its AT-SPI module agree on. The module (platform/modules/atspi) holds
// the backend over the AT-SPI bus and links AT-SPI, GObject and Qt Core only: what it needs of
// the program comes through Host, so the program opens it at the first question instead of
// mapping those libraries at every start. Header only.
#pragma once

#include "platform/macos/AccessibilityMBS.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace macos::atspimodule {

// The program's services the module calls.
struct Host
{
    // One line of the system log.
    void (*log)(const QString &line);
    // An element that asks no backend (a title element), of the program's own class.
    std::shared_ptr<AXUIElementMBS> (*element)(AccessibleRef handle);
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

}  // namespace macos::atspimodule
