// The environment of the built program when a test starts it as a process of its own.
#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace testsupport {

// No leak check at the program's exit. On a real display Qt's D-Bus thread now and then leaves
// an object at exit whose allocation stack ends inside Qt Core (its libraries have no frame
// pointers), so no suppression can name it and a loaded machine fails a passing run. The same
// code runs leak-checked in the unit tests; address and undefined-behaviour checks stay on.
inline void withoutLeakCheckAtExit(QProcessEnvironment &env)
{
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
}

// A run with its home, special folders and temporary folder under root (folders "home",
// "config", "data", "runtime" and "tmp"), no sound, no network and no exit leak check.
// No session bus unless the test gives one: a dead address rather than none, as without an
// address libdbus starts a bus of its own for the display (autolaunch), forking from Qt's bus
// thread, and under the sanitizer that child can hang in the allocator for good, the program
// waiting for it.
inline void withoutSessionBus(QProcessEnvironment &env)
{
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
        QStringLiteral("unix:path=/nonexistent/lectavo-test-no-session-bus"));
}

template <typename Root> void setPrivateFolders(QProcessEnvironment &env, const Root &root)
{
    env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("TMPDIR"), root.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("LECTAVO_AUDIO"), QStringLiteral("null"));
    env.insert(QStringLiteral("LECTAVO_OFFLINE"), QStringLiteral("1"));
    withoutLeakCheckAtExit(env);
    withoutSessionBus(env);
    // Nor the desktop's session manager: a test that speaks to one sets its own.
    env.remove(QStringLiteral("SESSION_MANAGER"));
}

}  // namespace testsupport
