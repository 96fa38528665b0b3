// A private D-Bus session bus for one test suite: a dbus-daemon of its own, so tests of the
// distributed notifications never touch the user's bus, and connections to it under names of
// the test's choosing. Waiting pumps the event loop, where bus messages arrive.
#pragma once

#include "Waits.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <sys/prctl.h>
#include <unistd.h>

namespace testsupport {

class PrivateBus
{
public:
    // Starts the daemon; false (with nothing running) when it is not installed or does not
    // answer.
    bool start()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return false;
        // A group of its own, which its end takes along; out of this process group, so it ends
        // with this process by the signal asked for here, also when a time-out kills it.
        process_.setChildProcessModifier([] {
            ::setsid();
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        });
        process_.start(daemon,
            { QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1") });
        if (!process_.waitForStarted(5000))
            return false;
        QByteArray out;
        while (!out.contains('\n') && process_.waitForReadyRead(10000))
            out += process_.readAllStandardOutput();
        address_ = QString::fromUtf8(out.trimmed());
        return !address_.isEmpty();
    }
    // A started bus for a whole suite (its SetUpTestSuite), or null when none could be
    // started; the suite deletes it in its TearDownTestSuite.
    static PrivateBus *startForSuite()
    {
        auto *bus = new PrivateBus;
        if (bus->start())
            return bus;
        delete bus;
        return nullptr;
    }
    ~PrivateBus()
    {
        for (const QString &name : names_)
            QDBusConnection::disconnectFromBus(name);
        if (process_.processId() > 0)
            ::kill(-pid_t(process_.processId()), SIGTERM);
        process_.waitForFinished(5000);
    }
    QString address() const { return address_; }

    // A new connection to the bus under the connection name (unique in the process).
    QDBusConnection connect(const QString &name)
    {
        names_.append(name);
        return QDBusConnection::connectToBus(address_, name);
    }

    // Pumps events until done() holds; whether it held within timeoutMs or kHangMs, whichever
    // is longer (a loaded machine may take long over what it must do).
    static bool waitFor(const std::function<bool()> &done, int timeoutMs = kHangMs)
    {
        return pumpEventsUntil(done, std::max(timeoutMs, kHangMs));
    }
    // Pumps events for ms (for asserting that nothing arrives).
    static void settle(int ms = 300)
    {
        pumpEventsUntil(
            [] {
                return false;
            },
            ms);
    }

private:
    QProcess process_;
    QString address_;
    QStringList names_;
};

// A test base (the fixture Base below it) whose suite shares one private bus, started for the
// suite; each test is skipped where no dbus-daemon runs, so a SetUp of its own returns when
// IsSkipped(). Connections get names unique in the process: their role and a running number.
template <typename Base> class WithSuiteBus : public Base
{
protected:
    static void SetUpTestSuite() { bus_ = PrivateBus::startForSuite(); }
    static void TearDownTestSuite()
    {
        delete bus_;
        bus_ = nullptr;
    }
    void SetUp() override
    {
        Base::SetUp();
        if (!bus_)
            GTEST_SKIP() << "no dbus-daemon";
    }
    static QDBusConnection connection(const QString &role)
    {
        static int n = 0;
        return bus_->connect(QStringLiteral("%1-%2").arg(role).arg(++n));
    }

    static inline PrivateBus *bus_ = nullptr;
};

}  // namespace testsupport
