// A windowed office as a user has it, for the tests of what only a desktop shows: a private X
// server with openbox, and the office on it with its own profile in a private folder, listening
// on a private pipe or (as when started from the desktop's menu) on none. Ended with the test.
#pragma once

#include "platform/apps/office/OfficeConnection.h"
#include "support/Isolation.h"
#include "support/Waits.h"
#include "support/XServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>  // before X11, whose macros clash with its names

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <functional>
#include <memory>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace officetest {

class WindowedOffice
{
public:
    // Whether start's explanation is of a program missing here (the case is skipped), not of a
    // desktop or office that did not come up (the case fails with it).
    static bool notInstalled(const QString &problem)
    {
        return problem.startsWith(QStringLiteral("no office is installed"))
            || problem.contains(QStringLiteral("is not installed"));
    }
    // Starts the desktop and the office; an explanation when either cannot run here, else "".
    // pipeName: the pipe it listens on, or "" for an office that listens on none; documents:
    // files it opens. Started again after stop(), on the same desktop and profile.
    QString start(const QString &pipeName, const QStringList &documents = {})
    {
        if (x_)
            return startOffice(pipeName, documents);
        if (!QFileInfo(QStringLiteral(LECTAVO_OFFICE_PROGRAM_DIR "/soffice.bin")).isExecutable())
            return QStringLiteral("no office is installed");
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty())
            return QStringLiteral("openbox is not installed (scripts/setup installs it)");
        if (!server_.start())
            return QStringLiteral("Xvfb could not start");
        x_ = XOpenDisplay(server_.display().toLatin1().constData());
        if (!x_)
            return QStringLiteral("cannot open the test display");
        // The office's windows come and go while the test asks about them: a window gone by
        // then is no failure of the test's.
        XSetErrorHandler([](Display *, XErrorEvent *) {
            return 0;
        });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), server_.display());
        manager_.setProcessEnvironment(env);
        manager_.start(openbox, { QStringLiteral("--sm-disable") });
        if (!manager_.waitForStarted(5000))
            return QStringLiteral("openbox did not start");
        if (!waitFor(
                [&] {
                    return supportingWindowManager();
                },
                testsupport::kHangMs))
            return QStringLiteral("openbox did not take the display");
        return startOffice(pipeName, documents);
    }
    QString startOffice(const QString &pipeName, const QStringList &documents)
    {
        pipeName_ = pipeName;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), server_.display());
        env.insert(QStringLiteral("HOME"), home_.path());
        env.insert(QStringLiteral("TMPDIR"), home_.path());
        env.insert(QStringLiteral("SAL_USE_VCLPLUGIN"), QStringLiteral("gen"));
        for (const char *name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                 "XDG_RUNTIME_DIR", "WAYLAND_DISPLAY", "SESSION_MANAGER" })
            env.remove(QLatin1String(name));
        office_.setProcessEnvironment(env);
        office_.setChildProcessModifier([] {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        });
        office_.setStandardOutputFile(QProcess::nullDevice());
        office_.setStandardErrorFile(QProcess::nullDevice());
        QStringList arguments { QStringLiteral("--norestore"), QStringLiteral("--nologo"),
            QStringLiteral("--nodefault"), QStringLiteral("--nolockcheck"), profileArgument() };
        if (!pipeName.isEmpty())
            arguments << QStringLiteral("--accept=") + office::officeAcceptArgument(pipeName);
        arguments << documents;
        // The first start makes the profile and starts again by itself (exit code 81).
        for (int attempt = 0; attempt < 3; ++attempt) {
            office_.start(QStringLiteral(LECTAVO_OFFICE_PROGRAM_DIR "/soffice.bin"), arguments);
            if (!office_.waitForStarted(10000))
                return QStringLiteral("the office did not start");
            const bool ready = waitFor(
                [&] {
                    if (office_.state() != QProcess::Running)
                        return true;
                    if (!pipeName.isEmpty())
                        return office::unsafePipeReason(office::officePipeSocketPath(pipeName))
                            .isEmpty();
                    return !documents.isEmpty()
                        && qsizetype(writerWindows().size()) >= documents.size();
                },
                testsupport::kHangMs);
            if (ready && office_.state() == QProcess::Running) {
                testsupport::noteOfficeSockets(office_.processId());
                return {};
            }
            if (office_.exitCode() != 81)
                break;
        }
        return QStringLiteral("the office did not come up");
    }
    ~WindowedOffice() { stopDesktop(); }
    // A connection to the office on its pipe. A busy office refuses a connection now and then
    // while it is still setting up after its pipe appeared: it is tried again up to the hang
    // bound, and the reason is shown when it never comes.
    std::unique_ptr<office::OfficeConnection> connect(const QString &pipeName) const
    {
        QString why;
        std::unique_ptr<office::OfficeConnection> connection;
        waitFor(
            [&] {
                connection = office::OfficeConnection::connect(
                    pipeName, std::chrono::milliseconds(20000), &why);
                if (!connection)
                    QThread::msleep(200);
                return connection != nullptr;
            },
            testsupport::kHangMs);
        EXPECT_TRUE(connection) << "cannot connect to the windowed office: " << why.toStdString();
        return connection;
    }
    // Ends the office (the user quits it).
    void stop()
    {
        if (office_.state() != QProcess::NotRunning) {
            // Its sockets once more: some appear only after it first listened.
            testsupport::noteOfficeSockets(office_.processId());
            office_.terminate();
            if (!office_.waitForFinished(20000))
                office_.kill();
            office_.waitForFinished(5000);
        }
        // An office that is ended leaves its pipe's socket behind.
        if (!pipeName_.isEmpty()) {
            const QString socket = office::officePipeSocketPath(pipeName_);
            if (QFileInfo(socket).ownerId() == ::getuid())
                QFile::remove(socket);
        }
    }
    // Ends the connection when there is one, then the desktop with its office.
    template <class Connection> void stopDesktop(Connection &connection)
    {
        if (connection)
            connection->close();
        connection.reset();
        stopDesktop();
    }
    void stopDesktop()
    {
        stop();
        if (x_) {
            XCloseDisplay(x_);
            x_ = nullptr;
        }
        if (manager_.state() != QProcess::NotRunning) {
            manager_.terminate();
            if (!manager_.waitForFinished(3000))
                manager_.kill();
        }
    }

    QString display() const { return server_.display(); }
    QString home() const { return home_.path(); }
    Display *x() const { return x_; }
    qint64 processId() const { return office_.processId(); }
    QString profileArgument() const
    {
        return QStringLiteral("-env:UserInstallation=")
            + QUrl::fromLocalFile(home_.path() + QStringLiteral("/profile")).toString();
    }

    // The Writer windows the window manager has, in its client list's order.
    std::vector<unsigned long> writerWindows() const
    {
        return windowsOfClass("libreoffice-writer");
    }
    // The windows of this class the window manager has, in its client list's order.
    std::vector<unsigned long> windowsOfClass(const char *name) const
    {
        std::vector<unsigned long> found;
        for (unsigned long w : windowList("_NET_CLIENT_LIST")) {
            XClassHint hint {};
            if (!XGetClassHint(x_, Window(w), &hint))
                continue;
            if (hint.res_class && QLatin1String(hint.res_class) == QLatin1String(name))
                found.push_back(w);
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        return found;
    }
    unsigned long activeWindow() const
    {
        const auto list = windowList("_NET_ACTIVE_WINDOW");
        return list.empty() ? 0 : list.front();
    }
    // Brings window to the front as a task bar does, and waits until the window manager says so.
    bool activate(unsigned long window) const
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = Window(window);
        event.xclient.message_type = XInternAtom(x_, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(x_, DefaultRootWindow(x_), False,
            SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(x_);
        return waitFor(
            [&] {
                return activeWindow() == window;
            },
            20000);
    }

    // Waits for done, with Qt's events running (the office process's end among them).
    static bool waitFor(const std::function<bool()> &done, int ms)
    {
        return testsupport::pumpEventsUntil(done, ms);
    }

private:
    QString pipeName_;
    std::vector<unsigned long> windowList(const char *property) const
    {
        std::vector<unsigned long> windows;
        Atom actual = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(x_, DefaultRootWindow(x_), XInternAtom(x_, property, False), 0, 4096,
                False, XA_WINDOW, &actual, &format, &count, &after, &data)
                == Success
            && data && format == 32) {
            const auto *items = reinterpret_cast<const unsigned long *>(data);
            windows.assign(items, items + count);
        }
        if (data)
            XFree(data);
        return windows;
    }
    bool supportingWindowManager() const
    {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        const bool found = XGetWindowProperty(x_, DefaultRootWindow(x_),
                               XInternAtom(x_, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                               XA_WINDOW, &actual, &format, &count, &after, &data)
                == Success
            && data && count > 0;
        if (data)
            XFree(data);
        return found;
    }

    testsupport::XServer server_;
    QProcess manager_;
    QProcess office_;
    QTemporaryDir home_ { QString::fromStdString(testsupport::processRoot())
        + QStringLiteral("/office-desktop-XXXXXX") };
    Display *x_ = nullptr;
};

}  // namespace officetest

// In a case or its SetUp: the desktop of desktop started with its office listening on pipe, and
// connection connected to it. The case is skipped where no office is installed here, and fails
// where the desktop did not come up or the office took no connection.
#define START_WINDOWED_OFFICE_OR_SKIP(desktop, pipe, connection)                                   \
    do {                                                                                           \
        const QString startProblem = (desktop).start(pipe);                                        \
        if (officetest::WindowedOffice::notInstalled(startProblem))                                \
            GTEST_SKIP() << startProblem.toStdString();                                            \
        ASSERT_TRUE(startProblem.isEmpty())                                                        \
            << "the desktop did not come up: " << startProblem.toStdString();                      \
        (connection) = (desktop).connect(pipe);                                                    \
        ASSERT_TRUE(connection);                                                                   \
    } while (false)
