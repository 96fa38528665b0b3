// A floating window of the no-focus kind must leave the keyboard focus with the window that
// has it, when it is shown and when it is clicked: the prediction window types into the
// application in front. Checked on a private X server with a window manager (Xvfb and
// openbox), by this test program started again on that display; the same click on an
// ordinary window does move the focus, which shows that the check can fail.
#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "support/Fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <dlfcn.h>
#include <functional>
#include <thread>

namespace {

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
        load(xtst_, "XTestFakeMotionEvent", motion_);
        load(xtst_, "XTestFakeButtonEvent", button_);
        if (open_ && close_ && sync_ && internAtom_ && root_ && getProperty_ && free_ && motion_
            && button_)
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

    // A real click of the left button at a point of the screen, as the user's mouse gives it.
    void click(int x, int y)
    {
        motion_(display_, -1, x, y, 0);
        button_(display_, 1, 1, 0);
        button_(display_, 1, 0, 0);
        sync_(display_, 0);
    }

private:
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
    int (*motion_)(void *, int, int, int, unsigned long) = nullptr;
    int (*button_)(void *, unsigned int, int, unsigned long) = nullptr;
};

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void pumpFor(int ms)
{
    waitFor(
        [] {
            return false;
        },
        ms);
}

// Waits until the window manager has framed the window, so that its place on screen is
// known to Qt.
bool waitFramed(const fw::DesktopWindow &w)
{
    const bool framed = waitFor(
        [&] {
            return w.widget()->isVisible()
                && w.widget()->frameGeometry().top() < w.widget()->geometry().top();
        },
        5000);
    pumpFor(100);
    return framed;
}

QPoint centreOnScreen(const fw::DesktopUIControl &c)
{
    return c.widget()->mapToGlobal(c.widget()->rect().center());
}

// Runs in the program started on the private display (see the test below).
TEST(NoFocusChild, DISABLED_FocusStaysWithTheOtherWindow)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    XClient x(qgetenv("DISPLAY"));
    ASSERT_TRUE(x.ok());

    fw::DesktopWindow front(fw::DesktopWindow::Kinds::Document);
    front.setTitle(QStringLiteral("Front application"));
    front.setDefaultLocation(fw::DesktopWindow::Locations::Default);  // where set, apart
    front.setBounds(60, 60, 300, 200);
    auto &field = front.AddControl<fw::DesktopTextField>(QStringLiteral("txtTyping"));
    field.setBounds(20, 20, 200, 26);
    front.Show();
    ASSERT_TRUE(waitFor(
        [&] {
            return front.widget()->isActiveWindow();
        },
        5000));
    QWindow *frontWindow = front.widget()->windowHandle();

    fw::DesktopWindow prediction(fw::DesktopWindow::Kinds::FloatingNoFocus);
    prediction.setTitle(QStringLiteral("Prediction"));
    prediction.setDefaultLocation(fw::DesktopWindow::Locations::Default);
    prediction.setBounds(500, 80, 220, 120);
    auto &row = prediction.AddControl<fw::DesktopButton>(QStringLiteral("btnRow"));
    row.setBounds(10, 10, 200, 60);
    row.setCaption(QStringLiteral("suggestion"));
    int rowPresses = 0;
    row.Pressed = [&] {
        ++rowPresses;
    };
    prediction.Show();
    ASSERT_TRUE(waitFramed(prediction));
    pumpFor(300);
    EXPECT_EQ(QGuiApplication::focusWindow(), frontWindow) << "showing took the focus";

    const QPoint target = centreOnScreen(row);
    x.click(target.x(), target.y());
    ASSERT_TRUE(waitFor(
        [&] {
            return rowPresses == 1;
        },
        5000))
        << "the click did not arrive";
    pumpFor(400);
    EXPECT_EQ(QGuiApplication::focusWindow(), frontWindow) << "the click took the focus";
    EXPECT_TRUE(front.widget()->isActiveWindow());

    // An ordinary floating window takes the focus on the same click.
    fw::DesktopWindow ordinary(fw::DesktopWindow::Kinds::Floating);
    ordinary.setDefaultLocation(fw::DesktopWindow::Locations::Default);
    ordinary.setBounds(500, 300, 220, 120);
    auto &other = ordinary.AddControl<fw::DesktopButton>(QStringLiteral("btnOther"));
    other.setBounds(10, 10, 200, 60);
    int otherPresses = 0;
    other.Pressed = [&] {
        ++otherPresses;
    };
    ordinary.Show();
    ASSERT_TRUE(waitFramed(ordinary));
    front.widget()->activateWindow();
    ASSERT_TRUE(waitFor(
        [&] {
            return front.widget()->isActiveWindow();
        },
        5000));
    const QPoint otherTarget = centreOnScreen(other);
    x.click(otherTarget.x(), otherTarget.y());
    ASSERT_TRUE(waitFor(
        [&] {
            return otherPresses == 1;
        },
        5000));
    EXPECT_TRUE(waitFor(
        [&] {
            return ordinary.widget()->isActiveWindow();
        },
        3000))
        << "the window manager gave no focus on a click: the check above proves nothing";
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
        if (!server_.waitForStarted(5000))
            return QStringLiteral("Xvfb did not start");
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(10000))
            number += server_.readAllStandardOutput();
        if (number.trimmed().isEmpty())
            return QStringLiteral("Xvfb gave no display");
        display_ = ":" + number.trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display_));
        manager_.setProcessEnvironment(env);
        manager_.start(openbox, { QStringLiteral("--sm-disable") });
        if (!manager_.waitForStarted(5000))
            return QStringLiteral("openbox did not start");
        XClient x(display_);
        if (!x.ok())
            return QStringLiteral("cannot reach the display (libX11, libXtst)");
        QElapsedTimer t;
        t.start();
        while (!x.windowManagerRunning()) {
            if (t.elapsed() > 10000)
                return QStringLiteral("openbox did not take the display");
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

using NoFocusWindowTest = testsupport::LectavoTest;

TEST_F(NoFocusWindowTest, ShowingOrClickingItLeavesTheFocusWhereItWas)
{
    Desktop desktop;
    const QString problem = desktop.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(desktop.display()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=NoFocusChild.*") });
    ASSERT_TRUE(child.waitForStarted(10000));
    const bool finished = child.waitForFinished(90000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

}  // namespace
