// The built program under a real window manager (Xvfb with openbox): the scan key brings up
// the capture window, and the pointer over it is the program's crosshair, as the X server
// shows it (XFixes gives the cursor image in use): a black cross 2 points thick with a white
// rim, its centre on the pointer's point, and see-through around it, not the system's cross.
// Qt's headers before X11's, whose macros clash with their names.
#include "RunningProgram.h"
#include "Waiting.h"

#include <QProcess>
#include <QRect>
#include <QStringList>

#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <algorithm>
#include <csignal>
#include <string>

namespace {

using integration::Desktop;
using integration::ProgramHome;
using integration::stop;
using integration::waitUntil;

// One pixel of a cursor image: XFixes gives them as premultiplied ARGB.
using Argb = unsigned long;
constexpr Argb kTransparent = 0x00000000;
constexpr Argb kWhite = 0xffffffff;
constexpr Argb kBlack = 0xff000000;

// The crosshair as it is drawn, 24 by 24: white (0, 10, 24, 4) and (10, 0, 4, 24), then black
// (1, 11, 22, 2) and (11, 1, 2, 22) over them, the rest transparent.
Argb crosshairAt(int x, int y)
{
    const auto in = [&](QRect r) {
        return r.contains(x, y);
    };
    if (in({ 1, 11, 22, 2 }) || in({ 11, 1, 2, 22 }))
        return kBlack;
    if (in({ 0, 10, 24, 4 }) || in({ 10, 0, 4, 24 }))
        return kWhite;
    return kTransparent;
}

struct Cursor
{
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<Argb> pixels;
};

class CaptureCursorProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A desktop that does not come up is a failure with its reason, never a skip.
        const QString problem = desktop.start();
        ASSERT_TRUE(problem.isEmpty()) << "the desktop did not come up: " << problem.toStdString();
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XFixesQueryExtension(desktop.x(), &event, &error)
            || !XFixesQueryVersion(desktop.x(), &major, &minor) || major < 1)
            GTEST_SKIP() << "the X server has no XFixes extension with cursor images";
        ASSERT_TRUE(home.valid());
        // The main edition, whose menu has the scan command with its key.
        ASSERT_TRUE(home.start(
            program, desktop.display(), 90000, QStringLiteral(LECTAVO_MAIN_EDITION_PROGRAM)))
            << program.readAllStandardError().toStdString();
    }
    void TearDown() override { stop(program); }

    // The cursor the X server shows now, where the pointer is.
    Cursor shownCursor()
    {
        Cursor c;
        XFixesCursorImage *image = XFixesGetCursorImage(desktop.x());
        if (!image)
            return c;
        c.width = image->width;
        c.height = image->height;
        c.hotX = image->xhot;
        c.hotY = image->yhot;
        // Xlib widens each 32-bit pixel to a long, sign and all: the low 32 bits are the pixel.
        for (std::size_t i = 0; i < std::size_t(c.width) * std::size_t(c.height); ++i)
            c.pixels.push_back(image->pixels[i] & 0xffffffffUL);
        XFree(image);
        return c;
    }
    static bool isCrosshair(const Cursor &c)
    {
        if (c.width != 24 || c.height != 24 || c.hotX != 12 || c.hotY != 12)
            return false;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (c.pixels[std::size_t(y) * 24 + x] != crosshairAt(x, y))
                    return false;
        return true;
    }
    static std::string describe(const Cursor &c)
    {
        std::string out = std::to_string(c.width) + "x" + std::to_string(c.height) + " hot "
            + std::to_string(c.hotX) + "," + std::to_string(c.hotY) + "\n";
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const Argb p = c.pixels[std::size_t(y) * c.width + x];
                out += p == kBlack ? '#' : p == kWhite ? 'o' : (p >> 24) == 0 ? '.' : '?';
            }
            out += '\n';
        }
        return out;
    }
    // The program's window that covers the whole screen: the capture window.
    bool captureWindowShows()
    {
        for (const Desktop::Mapped &m : desktop.mappedWindowsOf(program.processId())) {
            if (m.left <= 0 && m.top <= 0 && m.width >= 1280 && m.height >= 800)
                return true;
        }
        return false;
    }
    // The capture window has the keyboard: the focus is on it or inside it. A key pressed in
    // the moment between its mapping and the window manager's focus goes elsewhere.
    bool captureWindowHasKeyboard()
    {
        Display *x = desktop.x();
        Window focus = None;
        int revert = 0;
        XGetInputFocus(x, &focus, &revert);
        for (const Desktop::Mapped &m : desktop.mappedWindowsOf(program.processId())) {
            if (!(m.left <= 0 && m.top <= 0 && m.width >= 1280 && m.height >= 800))
                continue;
            for (Window w = focus; w != None && w != PointerRoot;) {
                if (w == m.window)
                    return true;
                Window root = None, parent = None, *children = nullptr;
                unsigned int count = 0;
                if (!XQueryTree(x, w, &root, &parent, &children, &count))
                    break;
                if (children)
                    XFree(children);
                if (parent == root)
                    break;
                w = parent;
            }
        }
        return false;
    }
    // Control-Alt-S, as the keyboard gives it.
    void pressScanKey()
    {
        Display *x = desktop.x();
        const KeyCode keys[] = { XKeysymToKeycode(x, XK_Control_L), XKeysymToKeycode(x, XK_Alt_L),
            XKeysymToKeycode(x, XK_s) };
        for (const KeyCode k : keys)
            XTestFakeKeyEvent(x, k, True, CurrentTime);
        for (auto k = std::rbegin(keys); k != std::rend(keys); ++k)
            XTestFakeKeyEvent(x, *k, False, CurrentTime);
        XFlush(x);
    }
    void pointerTo(int x, int y)
    {
        XTestFakeMotionEvent(desktop.x(), -1, x, y, CurrentTime);
        XFlush(desktop.x());
    }

    Desktop desktop;
    ProgramHome home;
    QProcess program;
};

TEST_F(CaptureCursorProgramTest, ThePointerOverTheCaptureWindowIsTheCrosshair)
{
    // The scan key is the program's own while one of its windows has the keyboard.
    std::vector<Desktop::Mapped> own;
    ASSERT_TRUE(waitUntil(
        [&] {
            own = desktop.mappedWindowsOf(program.processId());
            return std::any_of(own.begin(), own.end(), [&](const Desktop::Mapped &m) {
                return desktop.activate(m.window);
            });
        },
        20000))
        << own.size() << " windows of the program, none takes the keyboard";
    pointerTo(640, 450);
    const Cursor before = shownCursor();
    ASSERT_FALSE(isCrosshair(before)) << "the crosshair shows before any capture window";

    pressScanKey();
    ASSERT_TRUE(waitUntil(
        [&] {
            return captureWindowShows();
        },
        15000))
        << "the scan key brought up no capture window";

    // The window came up under the pointer; a move over it as the hand makes one.
    pointerTo(700, 480);
    Cursor shown;
    EXPECT_TRUE(waitUntil(
        [&] {
            shown = shownCursor();
            return isCrosshair(shown);
        },
        10000))
        << "the cursor over the capture window:\n"
        << describe(shown);

    ASSERT_TRUE(waitUntil(
        [&] {
            return captureWindowHasKeyboard();
        },
        5000))
        << "the capture window did not take the keyboard";
    desktop.press(XK_Escape);
    ASSERT_TRUE(waitUntil(
        [&] {
            return !captureWindowShows();
        },
        10000))
        << "Escape left the capture window up";
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_EQ(integration::cleanExit(program, 20000), QString());
}

}  // namespace
