// How long a wait of a test for something that must happen may take before the case calls it a
// hang: long enough that no loaded machine reaches it, since every wait returns as soon as its
// thing has happened. A wait for something that must not happen watches a span of its own.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace testsupport {

constexpr int kHangMs = 180000;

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
