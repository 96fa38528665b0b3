// The program's side of HTTP: sessions of the HTTP module (HttpModule.h), which is opened at
// the first session asked for, so that a start which sends nothing never maps Qt Network. A
// module that cannot be opened gives no session; the failure is logged once, and each caller
// fails its request as it would with the network down. Any thread; a session serves the thread
// that asked for it.
#pragma once

#include "platform/framework/HttpModule.h"

#include <QString>

namespace fw::http {

// A new session for the calling thread, a child of parent (null: the caller's to delete), or
// nullptr with why saying why the module could not be opened.
httpmodule::Session *newSession(QObject *parent, QString &why);
// The main thread's session, gone with the application object; nullptr as newSession. Main
// thread only.
httpmodule::Session *mainSession(QString &why);

// Whether host is a numeric loopback address: 127.0.0.0/8, ::1, or 127.x mapped into IPv6.
// A name (even "localhost") is not.
bool isLoopbackAddress(const QString &host);

// Tests: the module's file in place of lib/lectavo/liblectavo_net.so beside the program's bin
// folder; empty restores it. A file that cannot be opened makes every later session fail. The
// main thread's session is dropped. Main thread only.
void setModuleFileForTesting(const QString &file);

}  // namespace fw::http
