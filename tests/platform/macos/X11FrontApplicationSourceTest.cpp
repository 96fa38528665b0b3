#include "platform/macos/X11FrontApplicationSource.h"

#include "platform/macos/X11Connection.h"
#include "support/Fixture.h"
#include "support/XServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>  // before X11, whose macros clash with its names

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using X11FrontApplicationSourceTest = testsupport::LectavoTest;

// With or without a display, the same front application is reported once, and without a
// display nothing is.
TEST_F(X11FrontApplicationSourceTest, ReportsEachApplicationOnce)
{
    macos::X11FrontApplicationSource source;
    QStringList reported;
    source.Switched = [&](const QString &name) {
        reported.append(name);
    };
    source.poll();
    source.poll();
    if (!macos::x11Display()) {
        EXPECT_TRUE(reported.isEmpty());
        EXPECT_EQ(macos::x11ActiveApplicationName(), "");
    } else {
        EXPECT_LE(reported.size(), 1);
    }
}

// A running program is named in full, also where the system keeps only 15 bytes of its name,
// whether it was started through a link of that name or is an executable of that name.
TEST_F(X11FrontApplicationSourceTest, ProgramsAreNamedInFull)
{
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleep.isEmpty());
    struct Case
    {
        const char *name;
        bool copy;  // an executable of that name, else a link to one
    };
    for (const Case &c : { Case { "gnome-calculator", false }, Case { "epiphany-browser", true },
             Case { "kcalc", false }, Case { "qalculate-gtk", true } }) {
        const QString program = path(QString::fromLatin1(c.name));
        ASSERT_TRUE(c.copy ? QFile::copy(sleep, program) : QFile::link(sleep, program));
        QProcess child;
        child.start(program, { QStringLiteral("30") });
        ASSERT_TRUE(child.waitForStarted(5000)) << c.name;
        const qint64 pid = child.processId();
        EXPECT_EQ(macos::applicationNameOfProcess(pid).toStdString(), c.name);
        child.kill();
        child.waitForFinished(5000);
        // A process that has gone has no name.
        EXPECT_EQ(macos::applicationNameOfProcess(pid), "") << c.name;
    }
    EXPECT_EQ(macos::applicationNameOfProcess(QCoreApplication::applicationPid()),
        QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_EQ(macos::applicationNameOfProcess(0), "");
}

// The keyboard's application is the one whose window, or a window inside it, has the input
// focus; with the focus on the root or on no window there is none.
TEST_F(X11FrontApplicationSourceTest, TheKeyboardsApplicationOwnsTheFocusedWindowOrItsParent)
{
    testsupport::XServer server;
    ASSERT_TRUE(server.start()) << "Xvfb could not start";
    Display *d = XOpenDisplay(server.display().toLatin1().constData());
    ASSERT_NE(d, nullptr);
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    const QString program = path(QStringLiteral("mousepad"));
    ASSERT_TRUE(QFile::link(sleep, program));
    QProcess child;
    child.start(program, { QStringLiteral("30") });
    ASSERT_TRUE(child.waitForStarted(5000));

    const Window root = DefaultRootWindow(d);
    const Window top = XCreateSimpleWindow(d, root, 0, 0, 200, 100, 0, 0, 0);
    const unsigned long pid = static_cast<unsigned long>(child.processId());
    XChangeProperty(d, top, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char *>(&pid), 1);
    const Window inner = XCreateSimpleWindow(d, top, 10, 10, 50, 20, 0, 0, 0);
    XMapWindow(d, top);
    XMapWindow(d, inner);
    XSync(d, False);
    const struct
    {
        const char *name;
        Window focus;
        const char *application;
    } cases[] = {
        { "the top-level window", top, "mousepad" },
        { "a window inside it", inner, "mousepad" },
        { "the root", root, "" },
        { "no window", None, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        XSetInputFocus(d, c.focus, RevertToNone, CurrentTime);
        XSync(d, False);
        EXPECT_EQ(macos::x11KeyboardFocusApplicationName(d).toStdString(), c.application);
    }
    XCloseDisplay(d);
    child.kill();
    child.waitForFinished(5000);
}

}  // namespace
