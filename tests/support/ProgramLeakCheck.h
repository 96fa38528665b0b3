// The environment of the built program when a test starts it as a process of its own.
#pragma once

#include <QProcessEnvironment>

namespace testsupport {

// No leak check at the program's exit. On a real display Qt's D-Bus thread now and then leaves
// an object at exit whose allocation stack ends inside Qt Core (its libraries have no frame
// pointers), so no suppression can name it and a loaded machine fails a passing run. The same
// code runs leak-checked in the unit tests; address and undefined-behaviour checks stay on.
inline void withoutLeakCheckAtExit(QProcessEnvironment &env)
{
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
}

}  // namespace testsupport
