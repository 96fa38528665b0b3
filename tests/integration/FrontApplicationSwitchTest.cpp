// The built program under a real window manager (Xvfb with openbox): when the user leaves the
// program for another application, the settings pane closes.
#include "../support/ProgramLeakCheck.h"
#include "../support/XServer.h"
#include "Waiting.h"
#include "XErrors.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using integration::stop;
using integration::waitUntil;

// The first 32-bit items of a window property.
std::vector<unsigned long> property(Display *x, Window w, const char *name, Atom type)
{
    std::vector<unsigned long> out;
    Atom actual = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(x, w, XInternAtom(x, name, False), 0, 1024, False, type, &actual,
            &format, &items, &after, &data)
            == Success
        && data) {
        if (format == 32) {
            const auto *values = reinterpret_cast<const unsigned long *>(data);
            out.assign(values, values + items);
        }
        XFree(data);
    }
    return out;
}

class FrontApplicationSwitch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        for (const char *f : { "home", "config", "data", "runtime", "tmp", "work" })
            ASSERT_TRUE(QDir().mkpath(root.filePath(QLatin1String(f))));
        QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(server.start()) << "Xvfb could not start";
        display = XOpenDisplay(server.display().toLatin1().constData());
        ASSERT_NE(display, nullptr);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), server.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        testsupport::withoutSessionBus(env);
        testsupport::setPrivateFolders(env, root);
        env.insert(QStringLiteral("LECTAVO_READY_FILE"), root.filePath(QStringLiteral("ready")));
        for (QProcess *p : { &manager, &program, &other }) {
            p->setProcessEnvironment(env);
            p->setWorkingDirectory(root.filePath(QStringLiteral("work")));
        }

        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        ASSERT_FALSE(openbox.isEmpty()) << "openbox is not installed (scripts/setup installs it)";
        manager.start(openbox, { QStringLiteral("--sm-disable") });
        ASSERT_TRUE(manager.waitForStarted(5000));
        ASSERT_TRUE(waitUntil(
            [&] {
                return !property(
                    display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW)
                            .empty();
            },
            10000))
            << "openbox did not take the display";
    }

    void TearDown() override
    {
        for (QProcess *p : { &other, &program, &manager })
            stop(*p);
        if (display)
            XCloseDisplay(display);
    }

    // The managed window of process pid, or 0.
    Window windowOf(qint64 pid)
    {
        for (const unsigned long w :
            property(display, DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW)) {
            const auto owner = property(display, Window(w), "_NET_WM_PID", XA_CARDINAL);
            if (!owner.empty() && qint64(owner.front()) == pid)
                return Window(w);
        }
        return 0;
    }
    Window waitForWindowOf(QProcess &p)
    {
        Window found = 0;
        waitUntil(
            [&] {
                found = windowOf(p.processId());
                return found != 0;
            },
            20000);
        return found;
    }
    Window activeWindow()
    {
        const auto active
            = property(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        return active.empty() ? 0 : Window(active.front());
    }
    // Asks the window manager to bring w to the front, as a task bar does, and waits for it.
    bool activate(Window w)
    {
        XEvent e {};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2;  // from a pager: the window manager obeys
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, DefaultRootWindow(display), False,
            SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(display);
        return waitUntil(
            [&] {
                return activeWindow() == w;
            },
            10000);
    }
    struct Geometry
    {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Geometry geometryOf(Window w)
    {
        XWindowAttributes a {};
        Window child = 0;
        Geometry g;
        if (XGetWindowAttributes(display, w, &a)) {
            XTranslateCoordinates(display, w, DefaultRootWindow(display), 0, 0, &g.x, &g.y, &child);
            g.width = a.width;
            g.height = a.height;
        }
        return g;
    }
    // A click as a hand makes it: the pointer comes to rest before the press, the button
    // stays down a moment, and the pointer leaves the toolbar afterwards.
    void click(int x, int y)
    {
        const auto pause = [this](int ms) {
            XFlush(display);
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        };
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        pause(200);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        pause(50);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        pause(200);
        XTestFakeMotionEvent(display, -1, 1000, 700, CurrentTime);
        XFlush(display);
    }
    // Opens the pane with the toolbar's last button, Settings, and waits until the opening is
    // over: the program turns away a switch that comes while the pane opens, as a request that
    // comes while another one is under way.
    bool openSettingsPane(Window toolbar, int closedHeight)
    {
        const Geometry g = geometryOf(toolbar);
        click(g.x + g.width - 43, g.y + g.height / 2);
        return waitUntil(
                   [&] {
                       return geometryOf(toolbar).height > closedHeight + 100;
                   },
                   10000)
            && settled();
    }
    // Whether the pane closes, and the closing is over (a click meanwhile is turned away too).
    bool closesSettingsPane(Window toolbar, int closedHeight)
    {
        return waitUntil(
                   [&] {
                       return geometryOf(toolbar).height == closedHeight;
                   },
                   10000)
            && settled();
    }
    // The program has done with what it was doing: it waits for events again.
    bool settled()
    {
        return waitUntil(
            [&] {
                return integration::waitsForEvents(program.processId());
            },
            10000);
    }

    // What the program has written to its standard error.
    QString errors()
    {
        QFile file(root.filePath(QStringLiteral("errors")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    integration::SkipVanishedWindows vanishedWindows;
    QTemporaryDir root;
    testsupport::XServer server;
    Display *display = nullptr;
    QProcess manager;
    QProcess program;
    QProcess other;
};

TEST_F(FrontApplicationSwitch, LeavingTheProgramForAnotherApplicationClosesTheSettingsPane)
{
    // Read at the end: a pipe that nobody reads meanwhile could fill and stop the program.
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(root.filePath(QStringLiteral("errors")));
    program.start(QStringLiteral(LECTAVO_BUILD_DIR "/bin/Lectavo"), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(waitUntil(
        [&] {
            return QFile::exists(root.filePath(QStringLiteral("ready")))
                || program.state() == QProcess::NotRunning;
        },
        60000));
    ASSERT_EQ(program.state(), QProcess::Running) << errors().toStdString();
    const Window toolbar = waitForWindowOf(program);
    ASSERT_NE(toolbar, 0u) << "the program showed no window";
    ASSERT_TRUE(activate(toolbar));
    const Geometry closed = geometryOf(toolbar);
    ASSERT_GT(closed.height, 0);

    ASSERT_TRUE(openSettingsPane(toolbar, closed.height)) << "the settings pane did not open";

    // Another application: the accessibility tests' password client.
    other.start(QStringLiteral(LECTAVO_PASSWORD_CLIENT), {});
    ASSERT_TRUE(other.waitForStarted(10000));
    const Window otherWindow = waitForWindowOf(other);
    ASSERT_NE(otherWindow, 0u);
    ASSERT_TRUE(activate(otherWindow));
    EXPECT_TRUE(closesSettingsPane(toolbar, closed.height))
        << "the settings pane stayed open: height " << geometryOf(toolbar).height;

    // Back in the program the pane opens again, and closes again when the user leaves.
    ASSERT_TRUE(activate(toolbar));
    ASSERT_TRUE(openSettingsPane(toolbar, closed.height)) << "the settings pane did not open";
    ASSERT_TRUE(activate(otherWindow));
    EXPECT_TRUE(closesSettingsPane(toolbar, closed.height))
        << "the settings pane stayed open: height " << geometryOf(toolbar).height;

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
    const QString written = errors();
    EXPECT_EQ(program.exitCode(), 0) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("Sanitizer"))) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("runtime error:"))) << written.toStdString();
}

}  // namespace
