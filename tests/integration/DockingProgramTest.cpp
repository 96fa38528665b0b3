// Docking the shipped program's toolbar as a user does it, on a private X server with openbox:
// the toolbar dragged by its title bar into the band at the top of the screen. With a tray
// (trayer) the release that ends the drag docks it, a click on its tray icon opens the menu,
// and "Show toolbar" brings it back below the band, ten times over while the program lives on.
// Where the band is a panel without a tray, the toolbar stays shown. And the window manager's
// placing of the toolbar, at the start or after a move, takes no selection from speak on
// selection (a main-edition option): the first selection in another program after each is
// heard, on a sound server of the test's own.
#include "../platform/audio/AudioTestSupport.h"
#include "../support/PrivateBus.h"
#include "RunningProgram.h"
#include "Waiting.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

using integration::Desktop;
using integration::happensWithin;
using integration::ProgramHome;
using integration::stop;
using integration::waitUntil;

// A window's place on the screen: the frame's when it has one.
struct Box
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class DockingProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A desktop that does not come up is a failure with its reason, never a skip.
        const QString problem = desktop.start();
        ASSERT_TRUE(problem.isEmpty()) << "the desktop did not come up: " << problem.toStdString();
        ASSERT_TRUE(home.valid());
        x = desktop.x();
        waitUntilTheWindowManagerManages();
    }

    // openbox announces itself before it takes windows in, and a window mapped in between is
    // never managed (a panel's strut would not count): a probe window is mapped until it is.
    void waitUntilTheWindowManagerManages()
    {
        const Window probe = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
        int tries = 0;
        const bool managed = waitUntil(
            [&] {
                if (isManaged(probe))
                    return true;
                if (tries++ % 10 == 0) {
                    XUnmapWindow(x, probe);
                    XMapWindow(x, probe);
                    XSync(x, False);
                }
                return false;
            },
            20000);
        XDestroyWindow(x, probe);
        XSync(x, False);
        ASSERT_TRUE(managed) << "the window manager takes no window in";
    }
    void TearDown() override
    {
        stop(program);
        stop(editor);
        stop(tray);
        if (panel && x)
            XDestroyWindow(x, panel);
    }

    // A tray host at the top of the screen, as a desktop's panel holds one.
    void startTray()
    {
        const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
        if (trayer.isEmpty())
            GTEST_SKIP() << "trayer is not installed (scripts/debian-packages.txt lists it)";
        tray.setProcessEnvironment(home.environment(desktop.display()));
        tray.start(trayer,
            { QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--SetDockType"),
                QStringLiteral("true"), QStringLiteral("--SetPartialStrut"),
                QStringLiteral("true") });
        ASSERT_TRUE(tray.waitForStarted(10000));
        const Atom selection = XInternAtom(x, "_NET_SYSTEM_TRAY_S0", False);
        ASSERT_TRUE(waitUntil(
            [&] {
                return XGetSelectionOwner(x, selection) != None && workAreaTop() > 0;
            },
            20000))
            << "trayer took no tray, or keeps no band at the top (free area from " << workAreaTop()
            << ")";
    }

    // A panel of `height` at the top of the screen with no tray in it, as a desktop without
    // one has: the band the toolbar docks in is there, nothing could show its status item.
    void startPanelWithoutTray(int height)
    {
        const int width = DisplayWidth(x, DefaultScreen(x));
        XSetWindowAttributes a {};
        a.background_pixel = BlackPixel(x, DefaultScreen(x));
        panel = XCreateWindow(x, DefaultRootWindow(x), 0, 0, unsigned(width), unsigned(height), 0,
            CopyFromParent, InputOutput, CopyFromParent, CWBackPixel, &a);
        const Atom type = XInternAtom(x, "_NET_WM_WINDOW_TYPE", False);
        const Atom dock = XInternAtom(x, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(x, panel, type, XA_ATOM, 32, PropModeReplace,
            reinterpret_cast<const unsigned char *>(&dock), 1);
        const long strut[12] = { 0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0 };
        XChangeProperty(x, panel, XInternAtom(x, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
            PropModeReplace, reinterpret_cast<const unsigned char *>(strut), 12);
        XChangeProperty(x, panel, XInternAtom(x, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
            PropModeReplace, reinterpret_cast<const unsigned char *>(strut), 4);
        XMapWindow(x, panel);
        XFlush(x);
        ASSERT_TRUE(waitUntil(
            [&] {
                return workAreaTop() == height;
            },
            10000))
            << "the window manager keeps no band for the panel (free area from " << workAreaTop()
            << ", managed " << isManaged(panel) << ")";
    }

    // The top of the screen's free area as the window manager gives it.
    int workAreaTop()
    {
        Atom actual = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        int top = -1;
        if (XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_WORKAREA", False), 0,
                4, False, XA_CARDINAL, &actual, &format, &items, &after, &data)
                == Success
            && data) {
            if (format == 32 && items >= 4)
                top = int(reinterpret_cast<const long *>(data)[1]);
            XFree(data);
        }
        return top;
    }

    void startProgram(const QString &executable = QStringLiteral(LECTAVO_BUILD_DIR "/bin/Lectavo"))
    {
        ASSERT_TRUE(home.start(program, desktop.display(), 90000, executable))
            << QString::fromUtf8(program.readAllStandardError()).toStdString();
        ASSERT_TRUE(waitUntil(
            [&] {
                return toolbar() != 0;
            },
            30000))
            << "the toolbar is not on the screen";
        // As a person, who acts once the program has come up: its start-up has run to its
        // end and the window manager's placing of the toolbar has reached it.
        ASSERT_TRUE(waitUntil(
            [&] {
                return integration::waitsForEvents(program.processId());
            },
            30000))
            << "the program does not come to rest after its start";
    }

    // The program's framed window: its toolbar, or 0 while it shows none.
    Window toolbar()
    {
        const std::vector<Window> framed = desktop.framedWindowsOf(program.processId());
        return framed.size() == 1 ? framed.front() : 0;
    }
    // The toolbar's frame on the screen, and the height of its title bar.
    std::optional<Box> toolbarFrame(int *titleHeight = nullptr)
    {
        const Window w = toolbar();
        if (!w)
            return std::nullopt;
        const std::optional<Desktop::Place> place = desktop.framePlace(w);
        XWindowAttributes a;
        if (!place || !XGetWindowAttributes(x, w, &a))
            return std::nullopt;
        const std::vector<long> e = longs(w, "_NET_FRAME_EXTENTS", 4);
        if (e.size() != 4)
            return std::nullopt;
        if (titleHeight)
            *titleHeight = int(e[2]);
        return Box { place->left, place->top, a.width + int(e[0] + e[1]),
            a.height + int(e[2] + e[3]) };
    }

    // The user's drag of the toolbar by its title bar, moving its frame's top left by (dx, dy),
    // in small steps as a hand does. The release is the last thing the test does.
    void dragToolbarBy(int dx, int dy)
    {
        int title = 0;
        const std::optional<Box> frame = toolbarFrame(&title);
        ASSERT_TRUE(frame);
        ASSERT_GT(title, 4) << "the toolbar has no title bar to drag";
        const int fromX = frame->left + frame->width / 2;
        const int fromY = frame->top + title / 2;
        XTestFakeMotionEvent(x, -1, fromX, fromY, 0);
        XTestFakeButtonEvent(x, 1, True, 0);
        XSync(x, False);
        // At a hand's pace: a drag of a fifth of a second, not twelve moves at one instant.
        constexpr int steps = 12;
        for (int i = 1; i <= steps; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            XTestFakeMotionEvent(x, -1, fromX + dx * i / steps, fromY + dy * i / steps, 0);
            XSync(x, False);
        }
        XTestFakeButtonEvent(x, 1, False, 0);
        XSync(x, False);
    }

    // The program's icons in the tray: its mapped windows that the tray has taken in (not
    // managed by the window manager, nor at the top of the tree as pop-ups are), on the screen.
    std::vector<Box> trayIcons()
    {
        std::vector<Box> found;
        collectTrayIcons(DefaultRootWindow(x), 0, found);
        return found;
    }
    void collectTrayIcons(Window w, int depth, std::vector<Box> &found)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(x, w, &root, &parent, &children, &count))
            return;
        for (unsigned int i = 0; i < count; ++i) {
            const Window c = children[i];
            XWindowAttributes a;
            if (!XGetWindowAttributes(x, c, &a) || a.map_state != IsViewable)
                continue;
            const std::vector<long> pid = longs(c, "_NET_WM_PID", 1);
            // Below the window manager's frames (depth 1) and the tray's own window: taken in
            // (the icon asks to bypass the window manager, as pop-ups do).
            if (depth >= 2 && pid.size() == 1 && pid[0] == long(program.processId())) {
                int sx = 0, sy = 0;
                Window child = 0;
                if (XTranslateCoordinates(x, c, DefaultRootWindow(x), 0, 0, &sx, &sy, &child)
                    && !isManaged(c))
                    found.push_back({ sx, sy, a.width, a.height });
                continue;
            }
            collectTrayIcons(c, depth + 1, found);
        }
        if (children)
            XFree(children);
    }
    bool isManaged(Window w)
    {
        for (const long c : longs(DefaultRootWindow(x), "_NET_CLIENT_LIST", 1024, XA_WINDOW))
            if (Window(c) == w)
                return true;
        return false;
    }

    // A pop-up menu of the program on the screen, 0 when none is.
    Window shownMenu()
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window shown = 0;
        if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count))
            return 0;
        for (unsigned int i = 0; i < count && !shown; ++i) {
            XWindowAttributes a;
            const std::vector<long> pid = longs(children[i], "_NET_WM_PID", 1);
            if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable
                && a.override_redirect && pid.size() == 1 && pid[0] == long(program.processId()))
                shown = children[i];
        }
        if (children)
            XFree(children);
        return shown;
    }
    bool menuShown() { return shownMenu() != 0; }

    // Gives the menu the input focus, so that the keys reach it also when its own grab of the
    // keyboard was refused or has not come yet (Qt hands a key its window gets to the open
    // pop-up); false when the menu went first.
    bool focusMenu(Window menu)
    {
        static bool failed = false;
        failed = false;
        XSync(x, False);
        const auto previous = XSetErrorHandler([](Display *, XErrorEvent *) {
            failed = true;
            return 0;
        });
        XSetInputFocus(x, menu, RevertToPointerRoot, CurrentTime);
        XSync(x, False);
        XSetErrorHandler(previous);
        return !failed;
    }

    // A click on the program's tray icon, and again while no menu opens (a click before the
    // tray has mapped the icon reaches nothing); true once the menu is shown and has the keys,
    // which go to the menu itself: before it holds the keyboard they would reach the window
    // with the focus, and the menu would wait for keys already gone.
    bool openTrayMenu()
    {
        auto clicked = std::chrono::steady_clock::now();
        const auto clickIcon = [&] {
            const std::vector<Box> icons = trayIcons();
            if (!icons.empty())
                clickAt(icons.front().left + icons.front().width / 2,
                    icons.front().top + icons.front().height / 2);
            clicked = std::chrono::steady_clock::now();
        };
        clickIcon();
        return waitUntil(
            [&] {
                if (const Window menu = shownMenu())
                    return focusMenu(menu);
                if (std::chrono::steady_clock::now() - clicked > std::chrono::seconds(2))
                    clickIcon();
                return false;
            },
            20000);
    }

    void clickAt(int px, int py)
    {
        XTestFakeMotionEvent(x, -1, px, py, 0);
        XTestFakeButtonEvent(x, 1, True, 0);
        XTestFakeButtonEvent(x, 1, False, 0);
        XSync(x, False);
    }
    void key(KeySym sym)
    {
        desktop.press(sym);
        XSync(x, False);
    }

    std::vector<long> longs(Window w, const char *name, long count, Atom type = XA_CARDINAL)
    {
        std::vector<long> out;
        Atom actual = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(x, w, XInternAtom(x, name, False), 0, count, False, type, &actual,
                &format, &items, &after, &data)
                == Success
            && data) {
            if (format == 32) {
                const auto *v = reinterpret_cast<const long *>(data);
                out.assign(v, v + items);
            }
            XFree(data);
        }
        return out;
    }

    Desktop desktop;
    Display *x = nullptr;
    ProgramHome home;
    QProcess program;
    QProcess tray;
    QProcess editor;
    Window panel = 0;
};

TEST_F(DockingProgramTest, DockedByADragAndBroughtBackFromTheTrayMenuTenTimes)
{
    startTray();
    if (IsSkipped() || HasFatalFailure())
        return;
    startProgram();
    if (HasFatalFailure())
        return;
    const int band = workAreaTop();
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        std::optional<Box> frame;
        ASSERT_TRUE(waitUntil(
            [&] {
                frame = toolbarFrame();
                return frame && frame->top >= band;
            },
            20000))
            << "the toolbar is not shown below the band";
        // As a person, who drags the toolbar once it has come back and the program has done
        // with showing it.
        ASSERT_TRUE(waitUntil(
            [&] {
                return integration::waitsForEvents(program.processId());
            },
            30000))
            << "the program does not come to rest after showing the toolbar";
        // Up until the frame's top lies well inside the band: the release that ends the drag
        // docks the toolbar, with no other click.
        dragToolbarBy(0, -(frame->top + 10));
        ASSERT_TRUE(waitUntil(
            [&] {
                return toolbar() == 0 && trayIcons().size() == 1;
            },
            20000))
            << "the drag into the band did not dock the toolbar in the tray (" << trayIcons().size()
            << " icons, the toolbar "
            << (toolbar() ? "shown at " + std::to_string(toolbarFrame() ? toolbarFrame()->top : -1)
                          : std::string("hidden"))
            << ")";
        EXPECT_EQ(program.state(), QProcess::Running);

        // A click on the icon opens its menu; "Show toolbar" is the last but one entry of the
        // shipped edition's menu, above Quit. On a loaded machine a click can come before the
        // tray has mapped the icon, and a key before the menu takes the keyboard: as a person
        // does, open the menu again and choose again while the toolbar has not come back.
        const auto back = [&] {
            return toolbar() != 0 && trayIcons().empty() && !menuShown();
        };
        int tries = 0;
        std::string missed;
        while (!back() && program.state() == QProcess::Running && tries < 4) {
            ++tries;
            if (const Window open = shownMenu()) {
                focusMenu(open);
                key(XK_Escape);
                waitUntil(
                    [&] {
                        return !menuShown();
                    },
                    5000);
            }
            if (!openTrayMenu()) {
                missed += " (" + std::to_string(tries) + ": a click on the icon opened no menu)";
                continue;
            }
            // Away from the menu, so that no entry is under the pointer: the keys choose.
            XTestFakeMotionEvent(x, -1, 200, 600, 0);
            XSync(x, False);
            key(XK_Up);
            key(XK_Up);
            key(XK_Return);
            if (waitUntil(back, 10000))
                break;
            missed += " (" + std::to_string(tries) + ": "
                + (toolbar() ? "toolbar shown" : "no toolbar") + ", "
                + std::to_string(trayIcons().size()) + " icons, menu "
                + (menuShown() ? "open" : "closed") + ")";
        }
        ASSERT_TRUE(waitUntil(back, 20000))
            << "Show toolbar did not bring the toolbar back" << missed
            << (program.state() == QProcess::Running ? "" : ": the program ended");
        if (tries > 1)
            std::cerr << "round " << round << ": the choice was made again:" << missed << '\n';
        ASSERT_EQ(program.state(), QProcess::Running);
    }
    // The last Show toolbar too put it below the band, where the next start shows it.
    std::optional<Box> frame;
    EXPECT_TRUE(waitUntil(
        [&] {
            frame = toolbarFrame();
            return frame && frame->top >= band;
        },
        20000))
        << "Show toolbar left the toolbar in the band";
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    const QString exit = integration::cleanExit(program, 20000);
    EXPECT_TRUE(exit.isEmpty()) << exit.toStdString();
}

TEST_F(DockingProgramTest, WithoutATrayADragIntoTheBandLeavesTheToolbarShown)
{
    constexpr int bandHeight = 30;
    startPanelWithoutTray(bandHeight);
    if (HasFatalFailure())
        return;
    startProgram();
    if (HasFatalFailure())
        return;
    std::optional<Box> frame;
    ASSERT_TRUE(waitUntil(
        [&] {
            frame = toolbarFrame();
            return frame && frame->top >= bandHeight;
        },
        20000));
    // First an ordinary move, down: then only the program's own placing of a toolbar that may
    // not dock brings it back to just below the band (it is in the band too briefly to be seen
    // there for sure).
    const int startTop = frame->top;
    dragToolbarBy(0, 100);
    ASSERT_TRUE(waitUntil(
        [&] {
            frame = toolbarFrame();
            return frame && frame->top >= startTop + 80;
        },
        20000))
        << "the drag did not move the toolbar";
    ASSERT_TRUE(waitUntil(
        [&] {
            return integration::waitsForEvents(program.processId());
        },
        30000));
    const int left = frame->left;
    dragToolbarBy(0, -(frame->top + 10));
    ASSERT_TRUE(waitUntil(
        [&] {
            frame = toolbarFrame();
            return frame && frame->top == bandHeight + 15;
        },
        20000))
        << (toolbar() ? "the toolbar was not put back below the band (its top at "
                       + std::to_string(frame ? frame->top : -1) + ")"
                      : std::string("the toolbar went where none can reach it"));
    EXPECT_NEAR(frame->left, left, 2);
    EXPECT_FALSE(happensWithin(
        [&] {
            return toolbar() == 0;
        },
        2000))
        << "the toolbar was hidden";
    EXPECT_TRUE(trayIcons().empty());
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    const QString exit = integration::cleanExit(program, 20000);
    EXPECT_TRUE(exit.isEmpty()) << exit.toStdString();
}

// What the sound server plays, read from its output as it goes: whether anything but silence
// came since the last reset, and when the last sound was.
class Listener
{
public:
    explicit Listener(const QString &fifo)
    {
        fd_ = ::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
        if (fd_ >= 0)
            thread_ = std::thread([this] {
                run();
            });
    }
    ~Listener()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool listening() const { return fd_ >= 0; }
    void reset() { heard_ = false; }
    bool heard() const { return heard_; }
    // No sound in the last ms.
    bool quietFor(int ms) const
    {
        return std::chrono::steady_clock::now().time_since_epoch().count() - lastSound_.load()
            > std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::milliseconds(ms))
                  .count();
    }

private:
    void run()
    {
        std::int16_t samples[4096];
        while (!stop_) {
            pollfd p { fd_, POLLIN, 0 };
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = ::read(fd_, samples, sizeof samples);
            for (ssize_t i = 0; i < n / ssize_t(sizeof(std::int16_t)); ++i) {
                if (samples[i] > 1000 || samples[i] < -1000) {
                    heard_ = true;
                    lastSound_ = std::chrono::steady_clock::now().time_since_epoch().count();
                }
            }
        }
    }
    int fd_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_ { false };
    std::atomic<bool> heard_ { false };
    std::atomic<std::int64_t> lastSound_ { 0 };
};

TEST_F(DockingProgramTest, TheFirstSelectionAfterTheStartAndAfterAToolbarMoveIsSpoken)
{
    const QString mousepad = QStandardPaths::findExecutable(QStringLiteral("mousepad"));
    if (mousepad.isEmpty())
        GTEST_SKIP() << "mousepad is not installed (scripts/debian-packages.txt lists it)";
    QTemporaryDir soundFolder;
    ASSERT_TRUE(soundFolder.isValid());
    audiotest::PulseServer sound(soundFolder.path());
    if (!sound.running())
        GTEST_SKIP() << sound.why().toStdString();
    Listener listener(soundFolder.filePath(QStringLiteral("sink")));
    ASSERT_TRUE(listener.listening());
    std::unique_ptr<testsupport::PrivateBus> bus(testsupport::PrivateBus::startForSuite());
    if (!bus)
        GTEST_SKIP() << "no dbus-daemon for a session bus";
    // Mousepad, like any GTK program of the desktop, wants a session bus.
    home.setVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
    home.setVariable(QStringLiteral("LECTAVO_AUDIO"), QStringLiteral("pulse"));

    const QString document
        = home.environment().value(QStringLiteral("HOME")) + QStringLiteral("/lines.txt");
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < 80; ++i)
        file.write("The quick brown fox jumps over the lazy dog again and again.\n");
    file.close();
    editor.setProcessEnvironment(home.environment(desktop.display()));
    editor.start(mousepad, { document });
    ASSERT_TRUE(editor.waitForStarted(10000));
    std::vector<Desktop::Mapped> editorWindows;
    ASSERT_TRUE(waitUntil(
        [&] {
            editorWindows = desktop.mappedWindowsOf(editor.processId());
            return !editorWindows.empty() && editorWindows.front().height > 200;
        },
        30000))
        << "Mousepad showed no window";
    // Speak on selection is an option of the main edition.
    startProgram(QStringLiteral(LECTAVO_MAIN_EDITION_PROGRAM));
    if (HasFatalFailure())
        return;
    const Desktop::Mapped page = editorWindows.front();

    // A drag over a line in the middle of Mousepad's page, with Mousepad in front.
    const auto selectAndListen = [&](const char *when) {
        ASSERT_TRUE(desktop.activate(page.window)) << when;
        ASSERT_TRUE(waitUntil(
            [&] {
                return listener.quietFor(1000);
            },
            30000))
            << "the sound server never fell silent " << when;
        listener.reset();
        const int y = page.top + page.height / 2;
        XTestFakeMotionEvent(x, -1, page.left + 30, y, 0);
        XTestFakeButtonEvent(x, 1, True, 0);
        XSync(x, False);
        // The program reads where the pointer is when it reads the press: it has read it once
        // it waits for events again. Then the hand moves on, at a hand's pace.
        ASSERT_TRUE(waitUntil(
            [&] {
                return integration::waitsForEvents(program.processId());
            },
            30000))
            << when;
        for (int step = 1; step <= 10; ++step) {
            XTestFakeMotionEvent(x, -1, page.left + 30 + step * 25, y, 0);
            XSync(x, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        XTestFakeButtonEvent(x, 1, False, 0);
        XSync(x, False);
        EXPECT_TRUE(waitUntil(
            [&] {
                return listener.heard();
            },
            30000))
            << "the selection was not spoken " << when << " pid " << program.processId();
    };

    selectAndListen("after the start");
    // The toolbar moved by the user, below the band, then the next selection.
    std::optional<Box> frame = toolbarFrame();
    ASSERT_TRUE(frame);
    dragToolbarBy(120, 80);
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::optional<Box> now = toolbarFrame();
            return now && now->top > frame->top + 40;
        },
        20000))
        << "the drag did not move the toolbar";
    selectAndListen("after the toolbar was moved");
    EXPECT_NE(toolbar(), 0UL) << "the toolbar was docked";

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    const QString exit = integration::cleanExit(program, 20000);
    EXPECT_TRUE(exit.isEmpty()) << exit.toStdString();
}

}  // namespace
