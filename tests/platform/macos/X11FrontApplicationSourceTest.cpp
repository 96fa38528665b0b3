#include "platform/macos/X11FrontApplicationSource.h"

#include "platform/macos/X11Connection.h"
#include "support/Fixture.h"
#include "support/XServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>  // before X11, whose macros clash with its names

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

// No active window between two (a dialog of the program opening, the window manager between
// windows) is no switch: the program stays in front, and the application before it its last.
TEST_F(X11FrontApplicationSourceTest, NoActiveWindowIsNoSwitch)
{
    macos::X11FrontApplicationSource source;
    QStringList active { "Microsoft Word", "Lectavo", "", "Lectavo", "", "", "Microsoft Word", "",
        "mousepad" };
    source.activeApplication = [&] {
        return active.takeFirst();
    };
    QStringList reported;
    source.Switched = [&](const QString &name) {
        reported.append(name);
    };
    while (!active.isEmpty())
        source.poll();
    EXPECT_EQ(reported, QStringList({ "Microsoft Word", "Lectavo", "Microsoft Word", "mousepad" }));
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
        // The start is told once the old program's files are closed; the kernel sets the new
        // command line a moment later. The program being named has been running a while.
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        for (int i = 0;
             i < 1000 && commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().isEmpty();
             ++i) {
            commandLine.close();
            QThread::msleep(2);
        }
        commandLine.close();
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

// Every window of the office suite belongs to one process: its text documents are Word's and
// its presentations PowerPoint's by their window class, and its other windows keep the
// process's name, as any other program's do.
TEST_F(X11FrontApplicationSourceTest, OfficeWindowsAreToldApartByTheirClass)
{
    testsupport::XServer server;
    ASSERT_TRUE(server.start()) << "Xvfb could not start";
    Display *d = XOpenDisplay(server.display().toLatin1().constData());
    ASSERT_NE(d, nullptr);
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_TRUE(QFile::link(sleep, path(QStringLiteral("soffice.bin"))));
    ASSERT_TRUE(QFile::link(sleep, path(QStringLiteral("mousepad"))));
    QProcess office;
    QProcess other;
    office.start(path(QStringLiteral("soffice.bin")), { QStringLiteral("30") });
    other.start(path(QStringLiteral("mousepad")), { QStringLiteral("30") });
    ASSERT_TRUE(office.waitForStarted(5000));
    ASSERT_TRUE(other.waitForStarted(5000));

    const Window root = DefaultRootWindow(d);
    const auto windowOf = [&](const QProcess &owner, const char *instance, const char *klass) {
        const Window w = XCreateSimpleWindow(d, root, 0, 0, 200, 100, 0, 0, 0);
        const unsigned long pid = static_cast<unsigned long>(owner.processId());
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32,
            PropModeReplace, reinterpret_cast<const unsigned char *>(&pid), 1);
        if (instance) {
            QByteArray name(instance), type(klass);
            XClassHint hint { name.data(), type.data() };
            XSetClassHint(d, w, &hint);
        }
        XMapWindow(d, w);
        return w;
    };
    const struct
    {
        const char *name;
        Window window;
        const char *application;
    } cases[] = {
        { "a text document", windowOf(office, "libreoffice", "libreoffice-writer"),
            "Microsoft Word" },
        { "a presentation", windowOf(office, "libreoffice", "libreoffice-impress"),
            "Microsoft PowerPoint" },
        { "a class in other letter case", windowOf(office, "libreoffice", "LibreOffice-Writer"),
            "Microsoft Word" },
        { "the start centre", windowOf(office, "libreoffice", "libreoffice-startcenter"),
            "soffice.bin" },
        { "a spreadsheet", windowOf(office, "libreoffice", "libreoffice-calc"), "soffice.bin" },
        { "an office window without a class", windowOf(office, nullptr, nullptr), "soffice.bin" },
        { "another program's window", windowOf(other, "mousepad", "Mousepad"), "mousepad" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // As the window manager reports the active window.
        const unsigned long active = c.window;
        XChangeProperty(d, root, XInternAtom(d, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
            PropModeReplace, reinterpret_cast<const unsigned char *>(&active), 1);
        XSync(d, False);
        EXPECT_EQ(macos::x11ActiveApplicationName(d).toStdString(), c.application);
    }
    XCloseDisplay(d);
    for (QProcess *p : { &office, &other }) {
        p->kill();
        p->waitForFinished(5000);
    }
}

// Word's window is Writer's, found by its class alone: a window above it is passed without a
// look at its process's files, even one whose program bears Word's name.
TEST_F(X11FrontApplicationSourceTest, WordsWindowIsFoundByItsClassAlone)
{
    testsupport::XServer server;
    ASSERT_TRUE(server.start()) << "Xvfb could not start";
    Display *d = XOpenDisplay(server.display().toLatin1().constData());
    ASSERT_NE(d, nullptr);
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_TRUE(QFile::link(sleep, path(QStringLiteral("Microsoft Word"))));
    QProcess namesake;
    namesake.start(path(QStringLiteral("Microsoft Word")), { QStringLiteral("30") });
    ASSERT_TRUE(namesake.waitForStarted(5000));

    const Window root = DefaultRootWindow(d);
    const auto windowOf = [&](unsigned long pid, const char *instance, const char *klass) {
        const Window w = XCreateSimpleWindow(d, root, 0, 0, 200, 100, 0, 0, 0);
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32,
            PropModeReplace, reinterpret_cast<const unsigned char *>(&pid), 1);
        QByteArray name(instance), type(klass);
        XClassHint hint { name.data(), type.data() };
        XSetClassHint(d, w, &hint);
        XMapWindow(d, w);
        return w;
    };
    const Window writer = windowOf(1, "libreoffice", "libreoffice-writer");
    const Window above
        = windowOf(static_cast<unsigned long>(namesake.processId()), "namesake", "Namesake");
    const unsigned long stacking[] = { writer, above };
    XChangeProperty(d, root, XInternAtom(d, "_NET_CLIENT_LIST_STACKING", False), XA_WINDOW, 32,
        PropModeReplace, reinterpret_cast<const unsigned char *>(stacking), 2);
    XChangeProperty(d, root, XInternAtom(d, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
        PropModeReplace, reinterpret_cast<const unsigned char *>(&stacking[1]), 1);
    XSync(d, False);
    // The front application is still named by its program, as the tracking reports it.
    EXPECT_EQ(macos::x11ActiveApplicationName(d).toStdString(), "Microsoft Word");
    EXPECT_EQ(macos::x11FrontWindowOf(QStringLiteral("Microsoft Word"), d), writer);
    EXPECT_EQ(macos::x11FrontWindowOf(QStringLiteral("microsoft powerpoint"), d), 0ul);
    XCloseDisplay(d);
    namesake.kill();
    namesake.waitForFinished(5000);
}

// The class table alone: the instance name counts as the class does.
TEST_F(X11FrontApplicationSourceTest, OfficeWindowClassesName)
{
    const struct
    {
        const char *instance;
        const char *windowClass;
        const char *application;
    } cases[] = {
        { "libreoffice", "libreoffice-writer", "Microsoft Word" },
        { "libreoffice-writer", "", "Microsoft Word" },
        { "libreoffice", "libreoffice-impress", "Microsoft PowerPoint" },
        { "libreoffice", "libreoffice-writer-extra", "" },
        { "libreoffice", "libreoffice-draw", "" },
        { "", "", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(macos::applicationOfWindowClass(
                      QString::fromLatin1(c.instance), QString::fromLatin1(c.windowClass))
                      .toStdString(),
            c.application)
            << c.instance << " " << c.windowClass;
}
