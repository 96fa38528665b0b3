// A private X server with a window manager (Xvfb and openbox) for the framework's tests of
// what only a real window manager shows: focus, stacking and sizing. The test program runs
// again on that display with a filter naming its child cases (DISABLED_, so they run there
// only); the few Xlib and XTest calls are loaded at run time, as the framework's tests link the
// framework only.
#pragma once

#include "support/Isolation.h"
#include "support/ProgramLeakCheck.h"
#include "support/Waits.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <dlfcn.h>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace xdesktop {

// The minimum and maximum sizes a window asks the window manager for (WM_NORMAL_HINTS); each
// (-1, -1) when the window gives none.
struct SizeHints
{
    QSize minimum { -1, -1 };
    QSize maximum { -1, -1 };
};

// The few Xlib and XTest calls the check needs, loaded at run time: the framework's tests
// link the framework only. Types are Xlib's own sizes (XID and Atom are unsigned long).
class XClient
{
public:
    explicit XClient(const QByteArray &display)
    {
        xlib_ = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        xtst_ = ::dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!xlib_ || !xtst_)
            return;
        load(xlib_, "XOpenDisplay", open_);
        load(xlib_, "XCloseDisplay", close_);
        load(xlib_, "XSync", sync_);
        load(xlib_, "XInternAtom", internAtom_);
        load(xlib_, "XDefaultRootWindow", root_);
        load(xlib_, "XGetWindowProperty", getProperty_);
        load(xlib_, "XFree", free_);
        load(xlib_, "XQueryPointer", queryPointer_);
        load(xlib_, "XGetGeometry", getGeometry_);
        load(xlib_, "XTranslateCoordinates", translate_);
        load(xlib_, "XGrabPointer", grabPointer_);
        load(xlib_, "XUngrabPointer", ungrabPointer_);
        load(xtst_, "XTestFakeMotionEvent", motion_);
        load(xtst_, "XTestFakeButtonEvent", button_);
        if (open_ && close_ && sync_ && internAtom_ && root_ && getProperty_ && free_
            && queryPointer_ && getGeometry_ && translate_ && grabPointer_ && ungrabPointer_
            && motion_ && button_)
            display_ = open_(display.constData());
    }
    ~XClient()
    {
        if (display_)
            close_(display_);
        if (xtst_)
            ::dlclose(xtst_);
        if (xlib_)
            ::dlclose(xlib_);
    }
    XClient(const XClient &) = delete;
    XClient &operator=(const XClient &) = delete;

    bool ok() const { return display_ != nullptr; }

    // Whether a window manager has announced itself on the root window.
    bool windowManagerRunning()
    {
        const unsigned long atom = internAtom_(display_, "_NET_SUPPORTING_WM_CHECK", 0);
        unsigned long type = 0, items = 0, after = 0;
        int format = 0;
        unsigned char *data = nullptr;
        const int status = getProperty_(display_, root_(display_), atom, 0, 1, 0, 0 /* any */,
            &type, &format, &items, &after, &data);
        const bool found = status == 0 && data && items == 1;
        if (data)
            free_(data);
        return found;
    }

    // The managed windows from the bottom of the stack to its top, as the window manager
    // keeps them (_NET_CLIENT_LIST_STACKING); empty without one.
    std::vector<unsigned long> stacking()
    {
        const unsigned long atom = internAtom_(display_, "_NET_CLIENT_LIST_STACKING", 0);
        unsigned long type = 0, items = 0, after = 0;
        int format = 0;
        unsigned char *data = nullptr;
        sync_(display_, 0);
        const int status = getProperty_(display_, root_(display_), atom, 0, 4096, 0, 0 /* any */,
            &type, &format, &items, &after, &data);
        std::vector<unsigned long> windows;
        if (status == 0 && data && format == 32) {
            const auto *ids = reinterpret_cast<const unsigned long *>(data);
            windows.assign(ids, ids + items);
        }
        if (data)
            free_(data);
        return windows;
    }

    // The window's WM_NORMAL_HINTS as the window manager reads them: 18 longs, flags first,
    // then the position and size, the minimum (5, 6) and the maximum (7, 8).
    SizeHints normalHints(unsigned long window)
    {
        constexpr unsigned long minimumGiven = 1 << 4;  // PMinSize
        constexpr unsigned long maximumGiven = 1 << 5;  // PMaxSize
        const unsigned long atom = internAtom_(display_, "WM_NORMAL_HINTS", 0);
        unsigned long type = 0, items = 0, after = 0;
        int format = 0;
        unsigned char *data = nullptr;
        sync_(display_, 0);
        const int status = getProperty_(
            display_, window, atom, 0, 18, 0, 0 /* any */, &type, &format, &items, &after, &data);
        SizeHints hints;
        if (status == 0 && data && format == 32 && items >= 9) {
            const auto *v = reinterpret_cast<const long *>(data);
            if (static_cast<unsigned long>(v[0]) & minimumGiven)
                hints.minimum = QSize(int(v[5]), int(v[6]));
            if (static_cast<unsigned long>(v[0]) & maximumGiven)
                hints.maximum = QSize(int(v[7]), int(v[8]));
        }
        if (data)
            free_(data);
        return hints;
    }

    // The window's size as the X server has it: what the window manager let it have.
    QSize windowSize(unsigned long window)
    {
        unsigned long root = 0;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        sync_(display_, 0);
        if (!getGeometry_(display_, window, &root, &x, &y, &width, &height, &border, &depth))
            return {};
        return QSize(int(width), int(height));
    }

    // The window the window is transient for (WM_TRANSIENT_FOR), or 0 when it names none.
    unsigned long transientFor(unsigned long window)
    {
        const std::vector<long> v = longs(window, "WM_TRANSIENT_FOR", 1);
        return v.empty() ? 0 : static_cast<unsigned long>(v[0]);
    }

    // The window's frame on the screen, as the X server and the window manager have it: the
    // window's own place and size with the frame's extents (_NET_FRAME_EXTENTS) around them.
    // Empty when the window is gone.
    QRect frameOf(unsigned long window)
    {
        unsigned long root = 0;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        sync_(display_, 0);
        if (!getGeometry_(display_, window, &root, &x, &y, &width, &height, &border, &depth))
            return {};
        unsigned long child = 0;
        if (!translate_(display_, window, root, 0, 0, &x, &y, &child))
            return {};
        QRect frame(x, y, int(width), int(height));
        const std::vector<long> e = longs(window, "_NET_FRAME_EXTENTS", 4);
        if (e.size() == 4)
            frame.adjust(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
        return frame;
    }

    // The window's own place and size on the screen, without the frame; empty when it is gone.
    QRect placeOf(unsigned long window)
    {
        unsigned long root = 0;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        sync_(display_, 0);
        if (!getGeometry_(display_, window, &root, &x, &y, &width, &height, &border, &depth))
            return {};
        unsigned long child = 0;
        if (!translate_(display_, window, root, 0, 0, &x, &y, &child))
            return {};
        return QRect(x, y, int(width), int(height));
    }

    // A text property of the window (_NET_WM_NAME, WM_NAME) as its bytes; nothing when the
    // window has no such property.
    std::optional<QByteArray> text(unsigned long window, const char *name)
    {
        const unsigned long atom = internAtom_(display_, name, 0);
        unsigned long type = 0, items = 0, after = 0;
        int format = 0;
        unsigned char *data = nullptr;
        sync_(display_, 0);
        const int status = getProperty_(
            display_, window, atom, 0, 1024, 0, 0 /* any */, &type, &format, &items, &after, &data);
        std::optional<QByteArray> out;
        if (status == 0 && type != 0 && format == 8)
            out = QByteArray(reinterpret_cast<const char *>(data), int(items));
        if (data)
            free_(data);
        return out;
    }

    // The atom of a name, and the atoms a window's list property holds
    // (_NET_WM_ALLOWED_ACTIONS).
    unsigned long atom(const char *name) { return internAtom_(display_, name, 0); }
    std::vector<unsigned long> atoms(unsigned long window, const char *name)
    {
        std::vector<unsigned long> out;
        for (const long v : longs(window, name, 64))
            out.push_back(static_cast<unsigned long>(v));
        return out;
    }

    // The screen's free area as the window manager announces it (_NET_WORKAREA of the first
    // desktop), or an empty rectangle without one.
    QRect workArea()
    {
        const std::vector<long> v = longs(root_(display_), "_NET_WORKAREA", 4);
        return v.size() == 4 ? QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3])) : QRect();
    }

    // The window the window manager has made active (_NET_ACTIVE_WINDOW), or 0.
    unsigned long activeWindow()
    {
        const unsigned long atom = internAtom_(display_, "_NET_ACTIVE_WINDOW", 0);
        unsigned long type = 0, items = 0, after = 0;
        int format = 0;
        unsigned char *data = nullptr;
        sync_(display_, 0);
        const int status = getProperty_(display_, root_(display_), atom, 0, 1, 0, 0 /* any */,
            &type, &format, &items, &after, &data);
        unsigned long window = 0;
        if (status == 0 && data && format == 32 && items == 1)
            window = *reinterpret_cast<const unsigned long *>(data);
        if (data)
            free_(data);
        return window;
    }

    // The left button pressed at a point of the screen and held, as the user's mouse does.
    void press(QPoint at)
    {
        motion_(display_, -1, at.x(), at.y(), 0);
        button_(display_, 1, 1, 0);
        sync_(display_, 0);
    }

    // Whether another client holds the pointer now: the window manager does from a press on its
    // frame until the release, which is its sign that it has the press. A grab of this client's
    // own that did succeed is let go at once.
    bool pointerHeldByAnother()
    {
        constexpr int alreadyGrabbed = 1;
        const int status
            = grabPointer_(display_, root_(display_), 0, 0, 1 /* async */, 1 /* async */, 0, 0, 0);
        if (status == 0)
            ungrabPointer_(display_, 0);
        sync_(display_, 0);
        return status == alreadyGrabbed;
    }

    // The held button released where the pointer is.
    void release()
    {
        button_(display_, 1, 0, 0);
        sync_(display_, 0);
    }

    // The held button moved from one point to another in small steps and released there.
    void dragTo(QPoint from, QPoint to)
    {
        constexpr int steps = 10;
        for (int i = 1; i <= steps; ++i) {
            const QPoint at = from + (to - from) * i / steps;
            motion_(display_, -1, at.x(), at.y(), 0);
            sync_(display_, 0);
        }
        button_(display_, 1, 0, 0);
        sync_(display_, 0);
    }

    // The pointer moved to a point of the screen, as the user's mouse moves it.
    void moveTo(int x, int y)
    {
        motion_(display_, -1, x, y, 0);
        sync_(display_, 0);
    }

    // The innermost window the X server has under the pointer: what a click there reaches.
    unsigned long windowUnderPointer()
    {
        unsigned long window = root_(display_);
        for (;;) {
            unsigned long root = 0, child = 0;
            int rootX = 0, rootY = 0, x = 0, y = 0;
            unsigned int mask = 0;
            if (!queryPointer_(display_, window, &root, &child, &rootX, &rootY, &x, &y, &mask)
                || child == 0)
                return window;
            window = child;
        }
    }

    // A real click of a button (1 the left, 3 the right) at a point of the screen, as the
    // user's mouse gives it.
    void click(int x, int y, unsigned int button = 1)
    {
        motion_(display_, -1, x, y, 0);
        button_(display_, button, 1, 0);
        button_(display_, button, 0, 0);
        sync_(display_, 0);
    }

private:
    // Up to count 32-bit items of a window's property (Xlib gives them as longs); empty when the
    // window has no such property.
    std::vector<long> longs(unsigned long window, const char *name, long count)
    {
        const unsigned long atom = internAtom_(display_, name, 0);
        unsigned long type = 0, items = 0, after = 0;
        int format = 0;
        unsigned char *data = nullptr;
        sync_(display_, 0);
        const int status = getProperty_(display_, window, atom, 0, count, 0, 0 /* any */, &type,
            &format, &items, &after, &data);
        std::vector<long> values;
        if (status == 0 && data && format == 32) {
            const auto *v = reinterpret_cast<const long *>(data);
            values.assign(v, v + items);
        }
        if (data)
            free_(data);
        return values;
    }

    template <typename F> void load(void *lib, const char *name, F &fn)
    {
        fn = reinterpret_cast<F>(::dlsym(lib, name));
    }

    void *xlib_ = nullptr;
    void *xtst_ = nullptr;
    void *display_ = nullptr;
    void *(*open_)(const char *) = nullptr;
    int (*close_)(void *) = nullptr;
    int (*sync_)(void *, int) = nullptr;
    unsigned long (*internAtom_)(void *, const char *, int) = nullptr;
    unsigned long (*root_)(void *) = nullptr;
    int (*getProperty_)(void *, unsigned long, unsigned long, long, long, int, unsigned long,
        unsigned long *, int *, unsigned long *, unsigned long *, unsigned char **)
        = nullptr;
    int (*free_)(void *) = nullptr;
    int (*queryPointer_)(void *, unsigned long, unsigned long *, unsigned long *, int *, int *,
        int *, int *, unsigned int *)
        = nullptr;
    int (*getGeometry_)(void *, unsigned long, unsigned long *, int *, int *, unsigned int *,
        unsigned int *, unsigned int *, unsigned int *)
        = nullptr;
    int (*translate_)(void *, unsigned long, unsigned long, int, int, int *, int *, unsigned long *)
        = nullptr;
    int (*grabPointer_)(void *, unsigned long, int, unsigned int, int, int, unsigned long,
        unsigned long, unsigned long)
        = nullptr;
    int (*ungrabPointer_)(void *, unsigned long) = nullptr;
    int (*motion_)(void *, int, int, int, unsigned long) = nullptr;
    int (*button_)(void *, unsigned int, int, unsigned long) = nullptr;
};

// Whether done() came to hold, waiting up to ms or the hang bound, whichever is longer.
inline bool waitFor(const std::function<bool()> &done, int ms)
{
    return testsupport::pumpEventsUntil(done, std::max(ms, testsupport::kHangMs));
}

// A drag of the user's mouse from one point of the screen to another. The window manager takes
// a press before the moves that follow it make a drag of it, so the moves wait until taken()
// holds (the pressed window became the active one, say) and the window manager holds the
// pointer, its sign that it has the press; a press it did not take is let go and given again.
// False when none was taken within the hang bound.
inline bool drag(XClient &x, QPoint from, QPoint to, const std::function<bool()> &taken)
{
    // Long enough for a loaded window manager to take a press it has, short enough to give a
    // lost one again well within the hang bound.
    constexpr int pressMs = 10000;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        x.press(from);
        const bool held = testsupport::pumpEventsUntil(
            [&] {
                return taken() && x.pointerHeldByAnother();
            },
            pressMs);
        if (held || clock.elapsed() >= testsupport::kHangMs) {
            x.dragTo(from, to);
            return held;
        }
        x.release();
    }
}

// A drag that must resize or move a window, done again while done() does not come to hold:
// on a loaded machine the window manager now and then lets a drag pass although it took the
// press. corner() is where the drag starts now (a drag half taken moved it), to the point to
// is where it ends, each time. Whether done() came to hold; every attempt is told in the
// failure's trace.
inline bool dragUntil(XClient &x, const std::function<QPoint()> &corner, QPoint to,
    const std::function<bool()> &taken, const std::function<bool()> &done,
    std::string *attempts = nullptr)
{
    constexpr int tries = 5;
    // Long enough for a window manager that has the drag to have answered it: a slow one is
    // waited for again after the next drag, whose moves end at the same point.
    constexpr int answerMs = 10000;
    for (int attempt = 1; attempt <= tries; ++attempt) {
        const QPoint from = corner();
        const bool wasTaken = drag(x, from, to, taken);
        if (attempts) {
            *attempts += "drag " + std::to_string(attempt) + " from " + std::to_string(from.x())
                + "," + std::to_string(from.y()) + (wasTaken ? " taken" : " not taken") + "; ";
        }
        if (testsupport::pumpEventsUntil(done, attempt == tries ? testsupport::kHangMs : answerMs))
            return true;
    }
    return false;
}

inline void pumpFor(int ms)
{
    testsupport::pumpEventsUntil(
        [] {
            return false;
        },
        ms);
}

// A private X server with a window manager for one test.
class Desktop
{
public:
    ~Desktop()
    {
        for (QProcess *p : { &manager_, &server_ }) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000))
                    p->kill();
                p->waitForFinished(3000);
            }
        }
    }

    QString start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty())
            return QStringLiteral("Xvfb or openbox is not installed (scripts/setup installs them)");
        server_.start(xvfb,
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("1280x800x24") });
        // A loaded machine may take long over each step: the waits end as each is done.
        if (!server_.waitForStarted(testsupport::kHangMs))
            return QStringLiteral("Xvfb did not start: ") + server_.errorString();
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(testsupport::kHangMs))
            number += server_.readAllStandardOutput();
        if (number.trimmed().isEmpty())
            return QStringLiteral("Xvfb gave no display");
        display_ = ":" + number.trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display_));
        manager_.setProcessEnvironment(env);
        manager_.start(openbox, { QStringLiteral("--sm-disable") });
        if (!manager_.waitForStarted(testsupport::kHangMs))
            return QStringLiteral("openbox did not start: ") + manager_.errorString();
        XClient x(display_);
        if (!x.ok())
            return QStringLiteral("cannot reach the display (libX11, libXtst)");
        QElapsedTimer t;
        t.start();
        while (!x.windowManagerRunning()) {
            if (t.elapsed() > testsupport::kHangMs) {
                return QStringLiteral("openbox did not take the display within %1 ms")
                    .arg(testsupport::kHangMs);
            }
            if (manager_.state() == QProcess::NotRunning) {
                return QStringLiteral("openbox ended (exit %1) before it took the display: ")
                           .arg(manager_.exitCode())
                    + QString::fromLocal8Bit(
                        manager_.readAllStandardError() + manager_.readAllStandardOutput());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return {};
    }

    QByteArray display() const { return display_; }

private:
    QProcess server_;
    QProcess manager_;
    QByteArray display_;
};

// Runs the child cases matching filter in this test program on desktop's display and expects
// them all to pass.
inline void runChildCases(const Desktop &desktop, const QString &filter, int expectedPasses)
{
    QProcessEnvironment env = testsupport::childCasesEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(desktop.display()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    testsupport::withoutSessionBus(env);
    EXPECT_EQ(testsupport::childCasesFailure(filter, env, expectedPasses), "");
}

}  // namespace xdesktop
