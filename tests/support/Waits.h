// How long a wait of a test for something that must happen may take before the case calls it a
// hang: long enough that no loaded machine reaches it, since every wait returns as soon as its
// thing has happened. A wait for something that must not happen watches a span of its own.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace testsupport {

// Set for a process started by a test (a child run of the same executable): its waits give up
// before its parent's wait for it does, so that the child itself names the step that hung.
constexpr const char *kHangVariable = "LECTAVO_TEST_HANG_MS";
constexpr int kDefaultHangMs = 180000;

inline int hangMsOfThisProcess()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue(kHangVariable, &ok);
    return ok && ms > 0 ? ms : kDefaultHangMs;
}

inline const int kHangMs = hangMsOfThisProcess();

// Pumps Qt's events until done() holds or ms of real time have passed; whether it held.
inline bool pumpEventsUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

}  // namespace testsupport
