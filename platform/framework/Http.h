// The program's side of HTTP: sessions of the HTTP module (HttpModule.h), which is opened at
// the first session asked for, so that a start which sends nothing never maps Qt Network. A
// module that cannot be opened gives no session; the failure is logged once, and each caller
// fails its request as it would with the network down. Any thread; a session serves the thread
// that asked for it.
#pragma once

#include "platform/framework/HttpModule.h"

#include <QString>

#include <cstdint>
#include <cstring>
#include <optional>
#include <sys/socket.h>

namespace fw::http {

// A new session for the calling thread, a child of parent (null: the caller's to delete), or
// nullptr with why saying why the module could not be opened.
httpmodule::Session *newSession(QObject *parent, QString &why);
// The main thread's session, gone with the application object; nullptr as newSession. Main
// thread only.
httpmodule::Session *mainSession(QString &why);

// A numeric address as the socket calls take it.
struct NumericAddress
{
    int family = AF_INET;
    std::uint8_t bytes[16] {};  // 4 used for IPv4

    bool operator==(const NumericAddress &other) const
    {
        return family == other.family
            && std::memcmp(bytes, other.bytes, family == AF_INET ? 4 : 16) == 0;
    }
};

// Dotted decimal (one to four parts, as in URLs: inet_aton alone would also take hex, octal and
// anything after a space) or IPv6 text, brackets and a zone allowed; nullopt for anything else,
// a name included.
std::optional<NumericAddress> numericAddress(const QString &text);

// Whether host is a numeric loopback address: 127.0.0.0/8, ::1, or 127.x mapped into IPv6.
// A name (even "localhost") is not.
bool isLoopbackAddress(const QString &host);

// Tests: the module's file in place of lib/lectavo/liblectavo_net.so beside the program's bin
// folder; empty restores it. A file that cannot be opened makes every later session fail. The
// main thread's session is dropped. Main thread only.
void setModuleFileForTesting(const QString &file);

}  // namespace fw::http
