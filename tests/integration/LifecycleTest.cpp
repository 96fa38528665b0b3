// Starts the built program as its own process, from another working folder, and checks that
// it starts, becomes ready and ends cleanly (exit status 0, no sanitizer report).
#include "../support/ProgramLeakCheck.h"
#include "../support/XServer.h"
#include "RunningProgram.h"
#include "XErrors.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

namespace {

class Lifecycle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        for (const char *f : { "home", "config", "data", "runtime", "tmp", "work" })
            ASSERT_TRUE(QDir().mkpath(root.filePath(QLatin1String(f))));
        QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        readyFile = root.filePath(QStringLiteral("ready"));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        testsupport::setPrivateFolders(env, root);
        env.insert(QStringLiteral("LECTAVO_READY_FILE"), readyFile);
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(root.filePath(QStringLiteral("work")));
        program.setProgram(QStringLiteral(LECTAVO_BUILD_DIR "/bin/Lectavo"));
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    bool waitForReady(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (QFile::exists(readyFile))
                return true;
            if (program.state() == QProcess::NotRunning)
                return false;
            program.waitForFinished(50);
        }
        return false;
    }

    // The program started on X, on display.
    void onDisplay(const QString &display)
    {
        QProcessEnvironment env = program.processEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display);
        program.setProcessEnvironment(env);
    }

    void expectCleanExit(int withinMs)
    {
        ASSERT_TRUE(program.waitForFinished(withinMs))
            << "still running after " << withinMs << " ms";
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("Sanitizer"))) << errors.toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("runtime error:"))) << errors.toStdString();
    }

    integration::SkipVanishedWindows vanishedWindows;
    QTemporaryDir root;
    QString readyFile;
    QProcess program;
};

TEST_F(Lifecycle, StartsBecomesReadyAndEndsOnSigterm)
{
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    ASSERT_TRUE(waitForReady(30000))
        << QString::fromUtf8(program.readAllStandardError()).toStdString();
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    expectCleanExit(5000);
}

TEST_F(Lifecycle, TheReadyProgramHasNotLoadedTheLibrariesOfFeaturesNotUsed)
{
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    ASSERT_TRUE(waitForReady(30000))
        << QString::fromUtf8(program.readAllStandardError()).toStdString();
    // The engine plug-ins are loaded by now; only a URL stream, which the program never
    // opens, would load libcurl; only a voice package, a prediction archive or a Word
    // document's import libzip, and a voice package's signature libcrypto; only an HTTP
    // request the HTTP module, and with it Qt Network and Kerberos (the start-up's online test
    // asks the C library); only speech espeak-ng and the sound libraries it links (a helper
    // program lists the voices).
    ASSERT_FALSE(
        integration::mappedFiles(program.processId(), QStringLiteral("libNuvoxa")).isEmpty());
    for (const char *library :
        { "libcurl", "libzip", "libcrypto", "liblectavo_net", "libQt6Network", "libkrb5",
            "libgssapi_krb5", "libespeak-ng", "libpcaudio", "libpulse", "libsndfile" }) {
        const QStringList mapped
            = integration::mappedFiles(program.processId(), QString::fromLatin1(library));
        EXPECT_TRUE(mapped.isEmpty()) << mapped.join(u' ').toStdString();
    }
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    expectCleanExit(5000);
}

// Whether the process has a handler for SIGTERM (the caught-signals mask of /proc).
bool catchesSigterm(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask & (1ULL << (SIGTERM - 1))) != 0;
        }
    }
    return false;
}

TEST_F(Lifecycle, EndsOnSigtermBeforeTheStartUpHasRun)
{
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));
    // As soon as the program catches SIGTERM (a slow machine may take a while to get there),
    // well before the one-second start-up timer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!catchesSigterm(program.processId()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(catchesSigterm(program.processId()));
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    expectCleanExit(5000);
    EXPECT_FALSE(QFile::exists(readyFile));
}

using testsupport::XServer;

// The viewable top-level window of process pid, or 0.
Window findWindowOf(Display *x, qint64 pid)
{
    const Atom netWmPid = XInternAtom(x, "_NET_WM_PID", False);
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &rootReturn, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(x, children[i], &attributes)
            || attributes.map_state != IsViewable)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(x, children[i], netWmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                &items, &after, &data)
                == Success
            && data) {
            if (items == 1 && format == 32
                && *reinterpret_cast<unsigned long *>(data) == quint64(pid))
                found = children[i];
            XFree(data);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// What the window manager sends when the user clicks a window's close button.
void sendDeleteWindow(Display *x, Window w)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, w, False, NoEventMask, &event);
    XFlush(x);
}

// What the start-up shows, as a user sees it: each viewable top-level window of the process
// with its title, whether it has a frame and whether it stays above other windows.
struct SeenWindow
{
    Window id = 0;
    QString title;
    bool framed = true;
    bool above = false;
};

bool hasAtom(Display *x, Window w, const char *property, const char *value)
{
    const Atom prop = XInternAtom(x, property, False);
    const Atom wanted = XInternAtom(x, value, False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    bool found = false;
    if (XGetWindowProperty(x, w, prop, 0, 32, False, XA_ATOM, &type, &format, &items, &after, &data)
            == Success
        && data) {
        const auto *atoms = reinterpret_cast<const Atom *>(data);
        for (unsigned long i = 0; i < items && !found; ++i)
            found = atoms[i] == wanted;
        XFree(data);
    }
    return found;
}

// A window whose _MOTIF_WM_HINTS ask for no decorations is frameless.
bool framed(Display *x, Window w)
{
    const Atom hints = XInternAtom(x, "_MOTIF_WM_HINTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    bool result = true;
    if (XGetWindowProperty(
            x, w, hints, 0, 5, False, AnyPropertyType, &type, &format, &items, &after, &data)
            == Success
        && data) {
        const auto *values = reinterpret_cast<const unsigned long *>(data);
        // flags bit 1: the decorations field is set.
        if (items >= 3 && (values[0] & 2) != 0)
            result = values[2] != 0;
        XFree(data);
    }
    return result;
}

std::vector<SeenWindow> windowsOf(Display *x, qint64 pid)
{
    std::vector<SeenWindow> out;
    const Atom netWmPid = XInternAtom(x, "_NET_WM_PID", False);
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &rootReturn, &parent, &children, &count))
        return out;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(x, children[i], &attributes)
            || attributes.map_state != IsViewable)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        bool ours = false;
        if (XGetWindowProperty(x, children[i], netWmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                &items, &after, &data)
                == Success
            && data) {
            ours = items == 1 && format == 32
                && *reinterpret_cast<unsigned long *>(data) == quint64(pid);
            XFree(data);
        }
        if (!ours)
            continue;
        SeenWindow seen;
        seen.id = children[i];
        char *name = nullptr;
        if (XFetchName(x, children[i], &name) && name) {
            seen.title = QString::fromUtf8(name);
            XFree(name);
        }
        seen.framed = framed(x, children[i]);
        seen.above = hasAtom(x, children[i], "_NET_WM_STATE", "_NET_WM_STATE_ABOVE");
        out.push_back(seen);
    }
    if (children)
        XFree(children);
    return out;
}

// Without the handler, Xlib ends the whole test process at the first such answer.
TEST_F(Lifecycle, AWindowThatIsGoneWhenAskedAboutAnswersNothing)
{
    XServer server;
    ASSERT_TRUE(server.start()) << "Xvfb could not start";
    Display *x = XOpenDisplay(server.display().toLatin1().constData());
    ASSERT_NE(x, nullptr);
    const Window gone = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(x, gone);
    XWindowAttributes attributes;
    EXPECT_EQ(XGetWindowAttributes(x, gone, &attributes), 0);
    EXPECT_EQ(findWindowOf(x, program.processId()), 0u);
    XCloseDisplay(x);
}

TEST_F(Lifecycle, StartsWithTheSplashAndThenShowsTheFloatingToolbarWindow)
{
    XServer server;
    ASSERT_TRUE(server.start()) << "Xvfb could not start";
    onDisplay(server.display());
    Display *x = XOpenDisplay(server.display().toLatin1().constData());
    ASSERT_NE(x, nullptr);

    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));
    bool splashSeen = false;
    bool splashBeforeToolbar = false;
    SeenWindow toolbar;
    bool splashAtTheEnd = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end && program.state() != QProcess::NotRunning) {
        const std::vector<SeenWindow> seen = windowsOf(x, program.processId());
        bool splashNow = false;
        for (const SeenWindow &w : seen) {
            if (!w.framed) {
                splashNow = true;
                if (!toolbar.id)
                    splashBeforeToolbar = true;
            } else if (!toolbar.id || toolbar.id == w.id) {
                // Its title and stacking are set after it is first mapped: the latest
                // look at the window counts.
                toolbar = w;
            }
        }
        splashSeen = splashSeen || splashNow;
        splashAtTheEnd = splashNow;
        // Ready may come before the window manager has put the title and the stacking on the
        // frame: on a loaded machine they are waited for, not taken as missing.
        if (toolbar.id && QFile::exists(readyFile) && !splashNow && !toolbar.title.isEmpty()
            && toolbar.above)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(x);
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(splashSeen) << errors.toStdString();
    EXPECT_TRUE(splashBeforeToolbar);
    ASSERT_NE(toolbar.id, 0u) << "no toolbar window " << errors.toStdString();
    // The edition's name (this build's edition decides which).
    EXPECT_FALSE(toolbar.title.isEmpty());
    EXPECT_TRUE(toolbar.above) << "the toolbar window does not stay above other windows";
    EXPECT_FALSE(splashAtTheEnd) << "the splash stayed after the start-up";
    EXPECT_TRUE(QFile::exists(readyFile));
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    expectCleanExit(5000);
}

// Qt ends the program from inside its event loop when the X server goes (a session's end with
// no session manager, a server that crashed): the windows still open are not destroyed after the
// toolkit has gone, and the program ends without a crash.
TEST_F(Lifecycle, EndsWithoutACrashWhenItsXServerGoes)
{
    XServer server;
    ASSERT_TRUE(server.start()) << "Xvfb could not start";
    onDisplay(server.display());
    // The main edition holds the prediction window from its start.
    program.setProgram(QStringLiteral(LECTAVO_MAIN_EDITION_PROGRAM));
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    ASSERT_TRUE(waitForReady(testsupport::kHangMs))
        << QString::fromUtf8(program.readAllStandardError()).toStdString();
    server.stop();
    ASSERT_TRUE(program.waitForFinished(testsupport::kHangMs))
        << "still running without its X server";
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("Sanitizer"))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("runtime error:"))) << errors.toStdString();
}

TEST_F(Lifecycle, EndsWhenItsWindowIsClosed)
{
    XServer server;
    ASSERT_TRUE(server.start()) << "Xvfb could not start";
    onDisplay(server.display());

    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(waitForReady(30000))
        << QString::fromUtf8(program.readAllStandardError()).toStdString();

    Display *x = XOpenDisplay(server.display().toLatin1().constData());
    ASSERT_NE(x, nullptr);
    Window window = 0;
    for (int attempt = 0; attempt < 100 && !window; ++attempt) {
        window = findWindowOf(x, program.processId());
        if (!window)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(window, 0u) << "the program showed no window";
    sendDeleteWindow(x, window);
    XCloseDisplay(x);
    expectCleanExit(5000);
}

}  // namespace
