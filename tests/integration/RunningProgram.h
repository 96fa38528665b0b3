// The built program as a user runs it: its own process with a fresh home and XDG folders, on a
// private X server with the openbox window manager when a test needs a desktop; its top-level
// windows and their frames as the window manager reports them; its preferences file as it
// lies on disk after a run.
#pragma once

#include "../support/ProgramLeakCheck.h"
#include "../support/Waits.h"
#include "../support/XServer.h"
#include "XErrors.h"

#include <QCoreApplication>  // QEvent before X11's None
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>  // before X11, whose macros clash with its names
#include <plist/plist.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <chrono>
#include <csignal>
#include <optional>
#include <thread>
#include <vector>

namespace integration {

// Xvfb with openbox on it; stopped in reverse order.
class Desktop
{
public:
    // An explanation when it could not start, else empty. A case fails with it: the tools are
    // all installed by scripts/setup, and a slow machine only makes the start slower.
    QString start()
    {
        if (!server_.start())
            return QStringLiteral("Xvfb could not start");
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty())
            return QStringLiteral("openbox is not installed (scripts/setup installs it)");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), server_.display());
        manager_.setProcessEnvironment(env);
        manager_.start(openbox, { QStringLiteral("--sm-disable") });
        // A loaded machine may take long over each step: the waits end as each is done.
        if (!manager_.waitForStarted(testsupport::kHangMs))
            return QStringLiteral("openbox did not start: ") + manager_.errorString();
        x_ = XOpenDisplay(server_.display().toLatin1().constData());
        if (!x_)
            return QStringLiteral("cannot open the display");
        const auto end
            = std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::kHangMs);
        while (!windowManagerRunning()) {
            if (std::chrono::steady_clock::now() > end) {
                return QStringLiteral("openbox did not take the display within %1 ms")
                    .arg(testsupport::kHangMs);
            }
            if (manager_.state() == QProcess::NotRunning || manager_.waitForFinished(0)) {
                return QStringLiteral("openbox ended (exit %1) before it took the display: ")
                           .arg(manager_.exitCode())
                    + QString::fromLocal8Bit(
                        manager_.readAllStandardError() + manager_.readAllStandardOutput());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // It names itself before it has taken over the mapping of windows: a window mapped
        // once it has gets its frame. One mapped just before passes it by, so it is mapped
        // again until it is framed.
        const Window root = DefaultRootWindow(x_);
        const Window probe = XCreateSimpleWindow(x_, root, 0, 0, 10, 10, 0, 0, 0);
        bool framed = false;
        for (int turn = 0; !framed && std::chrono::steady_clock::now() < end; ++turn) {
            if (turn % 10 == 0) {
                XUnmapWindow(x_, probe);
                XMapWindow(x_, probe);
                XSync(x_, False);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Window top = None, parent = None, *children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(x_, probe, &top, &parent, &children, &count)) {
                if (children)
                    XFree(children);
                framed = parent != root;
            }
        }
        XDestroyWindow(x_, probe);
        XSync(x_, False);
        if (!framed) {
            return QStringLiteral("openbox framed no window within %1 ms")
                .arg(testsupport::kHangMs);
        }
        return {};
    }
    ~Desktop()
    {
        if (x_)
            XCloseDisplay(x_);
        if (manager_.state() != QProcess::NotRunning) {
            holdWindowManager(false);
            manager_.terminate();
            if (!manager_.waitForFinished(3000))
                manager_.kill();
            manager_.waitForFinished(3000);
        }
    }
    QString display() const { return server_.display(); }
    Display *x() const { return x_; }
    // Holds the window manager still, as a busy machine may, or lets it go on: meanwhile no
    // window is mapped or activated.
    void holdWindowManager(bool hold)
    {
        ::kill(static_cast<pid_t>(manager_.processId()), hold ? SIGSTOP : SIGCONT);
    }

    // The managed windows of process pid that are mapped, with a frame of the window manager's
    // own (the splash asks for none).
    std::vector<Window> framedWindowsOf(qint64 pid)
    {
        std::vector<Window> out;
        for (const Window w : windows(DefaultRootWindow(x_), "_NET_CLIENT_LIST")) {
            const std::vector<unsigned long> owner = cardinals<unsigned long>(w, "_NET_WM_PID");
            XWindowAttributes a;
            if (owner.size() != 1 || owner[0] != static_cast<unsigned long>(pid)
                || !XGetWindowAttributes(x_, w, &a) || a.map_state != IsViewable)
                continue;
            if (cardinals<long>(w, "_NET_FRAME_EXTENTS").size() == 4 && decorated(w))
                out.push_back(w);
        }
        return out;
    }

    // What the screen shows of a window (the whole screen for the root): null while it is not
    // viewable or not wholly on the screen.
    QImage shown(Window w)
    {
        Display *x = x_;
        XWindowAttributes a {};
        XWindowAttributes root {};
        int left = 0, top = 0;
        Window child = 0;
        if (!XGetWindowAttributes(x, w, &a) || a.map_state != IsViewable
            || !XGetWindowAttributes(x, DefaultRootWindow(x), &root)
            || !XTranslateCoordinates(x, w, DefaultRootWindow(x), 0, 0, &left, &top, &child)
            || left < 0 || top < 0 || left + a.width > root.width || top + a.height > root.height)
            return {};
        // From the screen itself: the window's own contents need not be kept by the server.
        XImage *image = XGetImage(x, DefaultRootWindow(x), left, top, unsigned(a.width),
            unsigned(a.height), AllPlanes, ZPixmap);
        if (!image)
            return {};
        QImage out(a.width, a.height, QImage::Format_RGB32);
        for (int y = 0; y < a.height; ++y)
            for (int i = 0; i < a.width; ++i)
                out.setPixel(i, y, QRgb(XGetPixel(image, i, y)) | 0xff000000u);
        XDestroyImage(image);
        return out;
    }

    // A framed window of process pid without a title (the prediction window), or 0.
    Window untitledFramedWindowOf(qint64 pid)
    {
        for (const Window w : framedWindowsOf(pid)) {
            char *name = nullptr;
            const bool titled = XFetchName(x_, w, &name) && name && *name;
            if (name)
                XFree(name);
            if (!titled)
                return w;
        }
        return 0;
    }
    // A framed window of process pid whose title holds part, or 0.
    Window framedWindowTitled(qint64 pid, const QString &part)
    {
        for (const Window w : framedWindowsOf(pid)) {
            char *name = nullptr;
            const bool match
                = XFetchName(x_, w, &name) && name && QString::fromUtf8(name).contains(part);
            if (name)
                XFree(name);
            if (match)
                return w;
        }
        return 0;
    }

    // The managed windows of process pid that are mapped, framed or not, with their places
    // on the screen (of the content, without any frame).
    struct Mapped
    {
        Window window = 0;
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };
    std::vector<Mapped> mappedWindowsOf(qint64 pid)
    {
        std::vector<Mapped> out;
        for (const Window w : windows(DefaultRootWindow(x_), "_NET_CLIENT_LIST")) {
            const std::vector<unsigned long> owner = cardinals<unsigned long>(w, "_NET_WM_PID");
            XWindowAttributes a;
            if (owner.size() != 1 || owner[0] != static_cast<unsigned long>(pid)
                || !XGetWindowAttributes(x_, w, &a) || a.map_state != IsViewable)
                continue;
            int x = 0, y = 0;
            Window child = 0;
            if (XTranslateCoordinates(x_, w, DefaultRootWindow(x_), 0, 0, &x, &y, &child))
                out.push_back({ w, x, y, a.width, a.height });
        }
        return out;
    }

    // The mapped windows of process pid that the window manager shows as dialogs (message
    // boxes and file dialogs), with their titles.
    std::vector<std::pair<Window, QString>> dialogsOf(qint64 pid)
    {
        std::vector<std::pair<Window, QString>> out;
        const Atom type = XInternAtom(x_, "_NET_WM_WINDOW_TYPE", False);
        const Atom dialog = XInternAtom(x_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        for (const Mapped &m : mappedWindowsOf(pid)) {
            Atom actual = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char *data = nullptr;
            bool found = false;
            if (XGetWindowProperty(x_, m.window, type, 0, 8, False, XA_ATOM, &actual, &format,
                    &items, &after, &data)
                    == Success
                && data) {
                const auto *atoms = reinterpret_cast<const unsigned long *>(data);
                for (unsigned long i = 0; i < items; ++i)
                    found = found || atoms[i] == dialog;
                XFree(data);
            }
            if (!found)
                continue;
            char *name = nullptr;
            QString title;
            if (XFetchName(x_, m.window, &name) && name)
                title = QString::fromUtf8(name);
            if (name)
                XFree(name);
            out.emplace_back(m.window, title);
        }
        return out;
    }

    struct Place
    {
        int left = 0;
        int top = 0;
        bool operator==(const Place &) const = default;
    };
    // Where the window manager has put the window's frame: the content's place on the screen
    // less the frame's left and top extents.
    std::optional<Place> framePlace(Window w)
    {
        const std::vector<long> extents = cardinals<long>(w, "_NET_FRAME_EXTENTS");
        if (extents.size() != 4)
            return std::nullopt;
        int x = 0, y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(x_, w, DefaultRootWindow(x_), 0, 0, &x, &y, &child))
            return std::nullopt;
        return Place { x - int(extents[0]), y - int(extents[2]) };
    }

    // Makes w the active window as a pager would, and waits until the window manager says so.
    bool activate(Window w)
    {
        XEvent e = {};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(x_, "_NET_ACTIVE_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2;  // from a pager: the window manager obeys at once
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(x_, DefaultRootWindow(x_), False,
            SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(x_);
        for (int i = 0; i < 250; ++i) {
            const std::vector<Window> active = windows(DefaultRootWindow(x_), "_NET_ACTIVE_WINDOW");
            if (active.size() == 1 && active[0] == w)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Whether the X server's keyboard focus is on w or inside it.
    bool hasKeyboard(Window w)
    {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(x_, &focus, &revert);
        while (focus != None && focus != PointerRoot) {
            if (focus == w)
                return true;
            Window root = None, parent = None, *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(x_, focus, &root, &parent, &children, &count))
                return false;
            if (children)
                XFree(children);
            if (parent == root)
                return false;
            focus = parent;
        }
        return false;
    }

    // Presses and releases key, with Control held when control is set, through the X
    // server's test extension, as the keyboard would.
    void press(KeySym key, bool control = false)
    {
        const KeyCode ctrl = XKeysymToKeycode(x_, XK_Control_L);
        const KeyCode k = XKeysymToKeycode(x_, key);
        if (control)
            XTestFakeKeyEvent(x_, ctrl, True, 0);
        XTestFakeKeyEvent(x_, k, True, 0);
        XTestFakeKeyEvent(x_, k, False, 0);
        if (control)
            XTestFakeKeyEvent(x_, ctrl, False, 0);
        XFlush(x_);
    }

    // The pop-up menus on the screen: mapped windows that the window manager does not manage.
    int popUps()
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        int found = 0;
        if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count))
            return 0;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(x_, children[i], &a) && a.map_state == IsViewable
                && a.override_redirect)
                ++found;
        }
        if (children)
            XFree(children);
        return found;
    }
    // Waits until exactly count pop-ups are on the screen.
    bool waitForPopUps(int count, int ms = 5000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (popUps() == count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

private:
    bool windowManagerRunning()
    {
        return !windows(DefaultRootWindow(x_), "_NET_SUPPORTING_WM_CHECK").empty();
    }

    // A window whose _MOTIF_WM_HINTS ask for no decorations gets no frame.
    bool decorated(Window w)
    {
        const std::vector<unsigned long> hints = values<unsigned long>(
            w, XInternAtom(x_, "_MOTIF_WM_HINTS", False), AnyPropertyType, 5);
        return !(hints.size() >= 3 && (hints[0] & 2) != 0 && hints[2] == 0);
    }

    // Window is an integer type too, so the property's type is named, not deduced.
    template <typename T> std::vector<T> cardinals(Window w, const char *property)
    {
        return values<T>(w, XInternAtom(x_, property, False), XA_CARDINAL, 1024);
    }
    std::vector<Window> windows(Window w, const char *property)
    {
        return values<Window>(w, XInternAtom(x_, property, False), XA_WINDOW, 1024);
    }

    template <typename T> std::vector<T> values(Window w, Atom property, Atom type, long count)
    {
        std::vector<T> out;
        Atom actual = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(
                x_, w, property, 0, count, False, type, &actual, &format, &items, &after, &data)
                == Success
            && data) {
            // Format 32 comes as longs, whatever their size.
            if (format == 32) {
                const auto *longs = reinterpret_cast<const unsigned long *>(data);
                for (unsigned long i = 0; i < items; ++i)
                    out.push_back(static_cast<T>(longs[i]));
            }
            XFree(data);
        }
        return out;
    }

    SkipVanishedWindows vanishedWindows_;
    testsupport::XServer server_;
    QProcess manager_;
    Display *x_ = nullptr;
};

// One home for the program, kept over several runs, and the program started there.
class ProgramHome
{
public:
    ProgramHome()
    {
        for (const char *f : { "home", "config", "data", "runtime", "tmp", "work" })
            QDir().mkpath(root_.filePath(QLatin1String(f)));
        QFile::setPermissions(root_.filePath(QStringLiteral("runtime")),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool valid() const { return root_.isValid(); }
    // A variable that every later run gets (a test's own session bus, say).
    void setVariable(const QString &name, const QString &value) { extra_.insert(name, value); }

    // The environment of a run: headless (offscreen) unless display is given.
    QProcessEnvironment environment(const QString &display = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        testsupport::setPrivateFolders(env, root_);
        env.insert(QStringLiteral("LECTAVO_READY_FILE"), readyFile());
        // The desktop's own session bus and accessibility bus belong to no test.
        testsupport::withoutSessionBus(env);
        env.insert(extra_);
        if (display.isEmpty()) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.insert(QStringLiteral("DISPLAY"), display);
        }
        return env;
    }

    // Starts the program (the shipped edition unless another is given) and waits until it is
    // ready; false when it is not within ms.
    bool start(QProcess &program, const QString &display = {}, int ms = 60000,
        const QString &executable = QStringLiteral(LECTAVO_BUILD_DIR "/bin/Lectavo"))
    {
        if (!launch(program, display, executable))
            return false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (QFile::exists(readyFile()))
                return true;
            if (program.state() == QProcess::NotRunning)
                return false;
            program.waitForFinished(50);
        }
        return false;
    }

    // Starts the program without waiting for it to be ready; false when it did not start.
    bool launch(QProcess &program, const QString &display = {},
        const QString &executable = QStringLiteral(LECTAVO_BUILD_DIR "/bin/Lectavo"))
    {
        QFile::remove(readyFile());
        program.setProcessEnvironment(environment(display));
        program.setWorkingDirectory(root_.filePath(QStringLiteral("work")));
        program.start(executable, QStringList());
        return program.waitForStarted(10000);
    }
    // Whether the program started last has said it is ready.
    bool ready() const { return QFile::exists(readyFile()); }

    // The program's preferences file, as a property list (nullptr when missing or damaged).
    // The caller frees it with plist_free.
    plist_t preferences() const
    {
        QFile file(preferencesPath());
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        const QByteArray bytes = file.readAll();
        plist_t root = nullptr;
        plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
        return root;
    }
    bool writePreferences(plist_t root) const { return writePlist(root, preferencesPath()); }
    // The preferences the editions share (the usage statistics' consent and identifier).
    QString sharedPreferencesPath() const
    {
        return QFileInfo(preferencesPath()).absolutePath()
            + QStringLiteral("/com.vantrasoftware.Shared.plist");
    }
    // The user's consent to the usage statistics.
    bool allowUsageStatistics() const
    {
        plist_t root = plist_new_dict();
        plist_dict_set_item(root, "AllowAnonymousUsageTracking", plist_new_bool(1));
        const bool ok = writePlist(root, sharedPreferencesPath());
        plist_free(root);
        return ok;
    }
    // Writes root to file as an XML property list.
    static bool writePlist(plist_t root, const QString &file)
    {
        char *xml = nullptr;
        uint32_t length = 0;
        plist_to_xml(root, &xml, &length);
        if (!xml)
            return false;
        QFile out(file);
        const bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && out.write(xml, length) == qint64(length);
        plist_to_xml_free(xml);
        return ok;
    }
    QString preferencesPath() const
    {
        return root_.filePath(QStringLiteral("config/com.vantrasoftware.Lectavo.plist"));
    }

private:
    QString readyFile() const { return root_.filePath(QStringLiteral("ready")); }

    QTemporaryDir root_;
    QProcessEnvironment extra_;
};

// The exit of a program asked to quit: within ms, status 0, no sanitizer report. An empty
// text when it ended so, else what went wrong with the program's error output.
inline QString cleanExit(QProcess &program, int ms)
{
    if (!program.waitForFinished(ms)) {
        program.kill();
        program.waitForFinished(5000);
        return QStringLiteral("still running after %1 ms: ").arg(ms)
            + QString::fromUtf8(program.readAllStandardError());
    }
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0
        || errors.contains(QStringLiteral("Sanitizer"))
        || errors.contains(QStringLiteral("runtime error:")))
        return QStringLiteral("exit %1: ").arg(program.exitCode()) + errors;
    return {};
}

// The files mapped into process pid whose names contain part, each once.
inline QStringList mappedFiles(qint64 pid, const QString &part)
{
    QStringList out;
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return { QStringLiteral("<no maps>") };
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString file = QString::fromUtf8(line.mid(line.indexOf('/')));
        if (line.contains('/') && file.contains(part) && !out.contains(file))
            out.append(file);
    }
    return out;
}

}  // namespace integration
