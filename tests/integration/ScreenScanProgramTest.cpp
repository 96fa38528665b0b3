// A screen scan in the built program's main edition as a person makes one, under a real window
// manager (Xvfb with openbox) and with the OCR application of the build on a session bus of
// the test's own: another application shows a page of known words, the scan key brings up the
// capture window, a rectangle is dragged over the page, the OCR application recognises it, and
// the screenshot reader opens over the captured area and reads it aloud. What the reader
// draws on the screen is checked against where the page's words lie, for each highlight type;
// then its buttons and the main window's Play and Stop keys, and Escape on the capture window.
// Qt's headers before X11's, whose macros clash with their names.
#include "../support/PrivateBus.h"
#include "RunningProgram.h"
#include "Waiting.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>

#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <set>
#include <thread>

namespace {

using integration::Desktop;
using integration::happensWithin;
using integration::ProgramHome;
using integration::stop;
using integration::waitUntil;
using testsupport::PrivateBus;

struct Box
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool contains(int x, int y) const
    {
        return x >= left && x < right() && y >= top && y < bottom();
    }
};

std::string text(const Box &b)
{
    return QStringLiteral("(%1,%2 %3x%4)")
        .arg(b.left)
        .arg(b.top)
        .arg(b.width)
        .arg(b.height)
        .toStdString();
}

struct PageWord
{
    QString text;
    Box box;  // from the line's ascent to its descent, over the word's advance
    int line = 0;
};

// The words of the page client in reading order: three lines, sentences "Cats sit.", "Dogs run
// fast today.", "Birds fly." and "Fish swim."; the first three in one paragraph.
using Words = std::set<int>;
Words run(int first, int last)
{
    Words out;
    for (int i = first; i <= last; ++i)
        out.insert(i);
    return out;
}

// What each highlight type shows, one picture after the other, while the page is read once.
struct Reading
{
    const char *name;
    int storedIndex;  // the Highlight panel's button, as the settings store it
    std::vector<Words> boxes;
};

std::vector<Reading> readings()
{
    return {
        { "Word", 0,
            { run(0, 0), run(1, 1), run(2, 2), run(3, 3), run(4, 4), run(5, 5), run(6, 6),
                run(7, 7), run(8, 8), run(9, 9) } },
        { "WordTrail", 1,
            { run(0, 0), run(0, 1), run(2, 2), run(2, 3), run(2, 4), run(2, 5), run(6, 6),
                run(6, 7), run(8, 8), run(8, 9) } },
        { "Sentence", 2, { run(0, 1), run(2, 5), run(6, 7), run(8, 9) } },
        { "Paragraph", 3, { run(0, 7), run(8, 9) } },
    };
}

std::string wordsText(const Words &w)
{
    QStringList out;
    for (int i : w)
        out << QString::number(i);
    return "{" + out.join(u',').toStdString() + "}";
}

class ScreenScanProgramTest : public ::testing::TestWithParam<Reading>
{
protected:
    static void SetUpTestSuite() { bus = PrivateBus::startForSuite(); }
    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
    }

    void SetUp() override
    {
        xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool.isEmpty())
            GTEST_SKIP() << "xdotool is not installed (scripts/debian-packages.txt lists it)";
        if (!bus)
            GTEST_SKIP() << "no dbus-daemon for a session bus";
        // A desktop that does not come up is a failure with its reason, never a skip.
        const QString problem = desktop.start();
        ASSERT_TRUE(problem.isEmpty()) << "the desktop did not come up: " << problem.toStdString();
        ASSERT_TRUE(home.valid());
        home.setVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
        plist_t root = plist_new_dict();
        plist_dict_set_item(
            root, "highlightelement", plist_new_uint(uint64_t(GetParam().storedIndex)));
        ASSERT_TRUE(home.writePreferences(root));
        plist_free(root);

        page.setProcessEnvironment(home.environment(desktop.display()));
        page.start(QStringLiteral(LECTAVO_PAGE_CLIENT), {});
        ASSERT_TRUE(page.waitForStarted(10000));
        ASSERT_TRUE(readPage()) << "the page client reported no words";
        ASSERT_TRUE(home.start(
            program, desktop.display(), 90000, QStringLiteral(LECTAVO_MAIN_EDITION_PROGRAM)))
            << program.readAllStandardError().toStdString();
    }
    void TearDown() override
    {
        stopOcrApplication();
        stop(page);
        stop(program);
    }

    // "word <text> <left> <top> <width> <height>" lines up to "ready".
    bool readPage()
    {
        QByteArray buffer;
        while (page.waitForReadyRead(20000)) {
            buffer += page.readAllStandardOutput();
            if (!buffer.contains("ready\n"))
                continue;
            std::vector<int> tops;
            for (const QByteArray &line : buffer.split('\n')) {
                const QList<QByteArray> f = line.split(' ');
                if (f.size() != 6 || f[0] != "word")
                    continue;
                PageWord w;
                w.text = QString::fromUtf8(f[1]);
                w.box = { f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt() };
                if (tops.empty() || tops.back() != w.box.top)
                    tops.push_back(w.box.top);
                w.line = int(tops.size()) - 1;
                words.push_back(w);
            }
            return words.size() == 10;
        }
        return false;
    }

    void xdo(const QStringList &arguments)
    {
        QProcess p;
        p.setProcessEnvironment(home.environment(desktop.display()));
        p.start(xdotool, arguments);
        ASSERT_TRUE(p.waitForFinished(10000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    void key(const char *keys) { xdo({ QStringLiteral("key"), QString::fromLatin1(keys) }); }
    void click(int x, int y)
    {
        xdo({ QStringLiteral("mousemove"), QString::number(x), QString::number(y) });
        xdo({ QStringLiteral("click"), QStringLiteral("1") });
    }

    // The program's window that covers the whole screen: the capture window.
    bool captureWindowShows()
    {
        for (const Desktop::Mapped &m : desktop.mappedWindowsOf(program.processId()))
            if (m.left <= 0 && m.top <= 0 && m.width >= 1280 && m.height >= 800)
                return true;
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
    // The program's window that lies exactly at b: the screenshot reader.
    bool windowAt(const Box &b)
    {
        for (const Desktop::Mapped &m : desktop.mappedWindowsOf(program.processId()))
            if (m.left == b.left && m.top == b.top && m.width == b.width && m.height == b.height)
                return true;
        return false;
    }

    // Whether the picture is of the capture window's veil over the page: the veil dims the
    // page's white paper, so no pixel is white any more (before the window has drawn, the
    // page itself shows).
    static bool isVeiled(const QImage &picture)
    {
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qGray(picture.pixel(x, y)) >= 250)
                    return false;
        return !picture.isNull();
    }
    QImage grab(const Box &b)
    {
        XImage *x = XGetImage(desktop.x(), DefaultRootWindow(desktop.x()), b.left, b.top,
            unsigned(b.width), unsigned(b.height), AllPlanes, ZPixmap);
        if (!x)
            return {};
        QImage out(b.width, b.height, QImage::Format_RGB32);
        for (int y = 0; y < b.height; ++y) {
            auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
            if (x->bits_per_pixel == 32 && x->byte_order == LSBFirst) {
                // The X server's 24-bit true colour is Qt's RGB32 already.
                std::memcpy(
                    row, x->data + std::ptrdiff_t(y) * x->bytes_per_line, std::size_t(b.width) * 4);
                for (int i = 0; i < b.width; ++i)
                    row[i] |= 0xff000000u;
            } else {
                for (int i = 0; i < b.width; ++i)
                    row[i] = QRgb(XGetPixel(x, i, y)) | 0xff000000u;
            }
        }
        XDestroyImage(x);
        return out;
    }
    // The whole screen into the build's screenshots folder, for a person to look at.
    void keepScreen(const QString &name) { keepPicture(grab({ 0, 0, 1280, 800 }), name); }
    static void keepPicture(const QImage &screen, const QString &name)
    {
        const QString folder = QStringLiteral(LECTAVO_BUILD_DIR "/screenshots");
        QDir().mkpath(folder);
        screen.save(folder + QStringLiteral("/screen-scan-") + name + ".png");
    }

    // The highlight boxes drawn over the area: tinted pixels (the yellow highlight over white
    // paper or black ink leaves red and green above blue; the page itself is grey), gathered
    // into one box for each band of rows.
    std::vector<Box> highlights(const Box &area)
    {
        const QImage image = grab(area);
        std::vector<Box> out;
        if (image.isNull())
            return out;
        int bandTop = -1;
        int left = image.width(), right = -1;
        for (int y = 0; y <= image.height(); ++y) {
            int rowLeft = image.width(), rowRight = -1, count = 0;
            if (y < image.height()) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb p = image.pixel(x, y);
                    if (qRed(p) - qBlue(p) > 25 && std::abs(qRed(p) - qGreen(p)) < 16) {
                        rowLeft = std::min(rowLeft, x);
                        rowRight = std::max(rowRight, x);
                        ++count;
                    }
                }
            }
            if (count >= 3) {
                if (bandTop < 0)
                    bandTop = y;
                left = std::min(left, rowLeft);
                right = std::max(right, rowRight);
            } else if (bandTop >= 0) {
                out.push_back(
                    { area.left + left, area.top + bandTop, right - left + 1, y - bandTop });
                bandTop = -1;
                left = image.width();
                right = -1;
            }
        }
        return out;
    }
    // The page's words whose middles lie in a box.
    Words boxedWords(const std::vector<Box> &boxes)
    {
        Words out;
        for (int i = 0; i < int(words.size()); ++i) {
            const Box &w = words[std::size_t(i)].box;
            for (const Box &b : boxes)
                if (b.contains(w.left + w.width / 2, w.top + w.height / 2))
                    out.insert(i);
        }
        return out;
    }
    // Why the boxes do not lie as one box a line over exactly the words, or empty: each box
    // reaches from its first word's left to its last word's right, and at most into the spaces
    // beside them.
    std::string misfit(const std::vector<Box> &boxes, const Words &boxed)
    {
        std::map<int, std::pair<int, int>> lines;  // line: first and last word
        for (int i : boxed) {
            const int line = words[std::size_t(i)].line;
            auto it = lines.find(line);
            if (it == lines.end())
                lines[line] = { i, i };
            else
                it->second.second = i;
        }
        if (boxes.size() != lines.size())
            return std::to_string(boxes.size()) + " boxes over " + std::to_string(lines.size())
                + " lines";
        std::size_t n = 0;
        for (const auto &[line, ends] : lines) {
            const Box &b = boxes[n++];
            const Box &first = words[std::size_t(ends.first)].box;
            const Box &last = words[std::size_t(ends.second)].box;
            const int space = 14;
            if (b.left < first.left - space || b.left > first.left + 4
                || b.right() < last.right() - 8 || b.right() > last.right() + space)
                return "box " + text(b) + " over words " + text(first) + " to " + text(last);
            if (b.top > first.top + first.height / 3
                || b.bottom() < first.bottom() - first.height / 3
                || b.height > first.height * 3 / 2)
                return "box " + text(b) + " not on the line of " + text(first);
        }
        return {};
    }

    // Records what the reader draws until it has drawn nothing for quietMs after drawing
    // something, or ms have passed: each new picture once, with any misfit.
    struct Seen
    {
        std::vector<Words> boxed;
        std::vector<std::string> misfits;
        bool ended = false;
    };
    Seen watch(const Box &area, int ms, int quietMs = 2000)
    {
        Seen seen;
        // Saved once the reading is over: writing a picture takes long enough on a loaded
        // machine for a word's box to come and go unseen.
        QImage kept;
        const auto start = std::chrono::steady_clock::now();
        auto lastDrawn = start;
        bool drawn = false;
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(ms)) {
            const std::vector<Box> boxes = highlights(area);
            const auto now = std::chrono::steady_clock::now();
            if (!boxes.empty()) {
                drawn = true;
                lastDrawn = now;
                const Words boxed = boxedWords(boxes);
                if (seen.boxed.empty() || seen.boxed.back() != boxed) {
                    seen.boxed.push_back(boxed);
                    const std::string why = misfit(boxes, boxed);
                    if (!why.empty())
                        seen.misfits.push_back(wordsText(boxed) + ": " + why);
                    if (seen.boxed.size() == 2)
                        kept = grab({ 0, 0, 1280, 800 });
                }
            } else if (drawn && now - lastDrawn > std::chrono::milliseconds(quietMs)) {
                seen.ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        if (!kept.isNull())
            keepPicture(kept, QStringLiteral("reading-") + GetParam().name);
        return seen;
    }
    bool drawsSomething(const Box &area, int ms)
    {
        return waitUntil(
            [&] {
                return !highlights(area).empty();
            },
            ms);
    }
    // The boxes go within a few seconds, and nothing is drawn at any moment of ms after.
    bool stopsDrawing(const Box &area, int ms)
    {
        if (!waitUntil(
                [&] {
                    return highlights(area).empty();
                },
                5000))
            return false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (!highlights(area).empty())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        return true;
    }

    // The text on the clipboard, asked for as a client of the X server would.
    QString clipboard()
    {
        Display *x = desktop.x();
        const Window w = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
        const Atom board = XInternAtom(x, "CLIPBOARD", False);
        const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
        const Atom into = XInternAtom(x, "LECTAVO_TEST_CLIPBOARD", False);
        XConvertSelection(x, board, utf8, into, w, CurrentTime);
        XFlush(x);
        QString out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            XEvent e;
            if (!XCheckTypedWindowEvent(x, w, SelectionNotify, &e)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            if (e.xselection.property == None)
                break;
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char *data = nullptr;
            if (XGetWindowProperty(x, w, into, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                    &items, &after, &data)
                    == Success
                && data) {
                out = QString::fromUtf8(reinterpret_cast<const char *>(data), int(items));
                XFree(data);
            }
            break;
        }
        XDestroyWindow(x, w);
        return out;
    }

    // The process of the OCR application that holds its name on the test's own bus (0: none).
    qint64 ocrApplication()
    {
        if (!bus)
            return 0;
        QDBusConnection c = bus->connect(QStringLiteral("screen-scan-test-%1").arg(++connections));
        if (!c.isConnected() || !c.interface())
            return 0;
        const QDBusReply<uint> pid
            = c.interface()->servicePid(QStringLiteral("com.vantrasoftware.Ocravo"));
        return pid.isValid() ? qint64(pid.value()) : 0;
    }
    // Gone, or a zombie that its parent has not reaped.
    static bool processEnded(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        return close < 0 || text.mid(close + 2, 1) == "Z";
    }
    // A test that failed half-way may leave the OCR application that the program started on
    // the test's bus: found there by its name and ended.
    void stopOcrApplication()
    {
        const qint64 pid = ocrApplication();
        if (pid > 0)
            ::kill(pid_t(pid), SIGTERM);
    }

    static PrivateBus *bus;
    static int connections;
    QString xdotool;
    Desktop desktop;
    ProgramHome home;
    QProcess program;
    QProcess page;
    std::vector<PageWord> words;
};

PrivateBus *ScreenScanProgramTest::bus = nullptr;
int ScreenScanProgramTest::connections = 0;

TEST_P(ScreenScanProgramTest, ACapturedPageIsReadWithItsHighlightOverTheSpokenWords)
{
    const Reading &reading = GetParam();
    // The capture rectangle: from a little inside the page's top left to a little inside its
    // bottom right, around all three lines.
    const Box first = words.front().box;
    const Box last = words.back().box;
    const Box captured { first.left - 15, first.top - 15, 505, 220 };
    ASSERT_GT(captured.right(), last.right());
    ASSERT_GT(captured.bottom(), last.bottom());

    // With the program's own window in front, where its menu and the hot key both know the scan
    // key, one press brings up the capture window, and no other follows once it is given up.
    const std::vector<Desktop::Mapped> pageWindows = desktop.mappedWindowsOf(page.processId());
    ASSERT_FALSE(pageWindows.empty());
    // The first of the program's windows that takes the keyboard. Just after the start, on a
    // loaded machine, the window manager may not manage the toolbar window yet: the windows
    // are looked up again until one does.
    std::vector<Desktop::Mapped> own;
    const bool ownInFront = waitUntil(
        [&] {
            own = desktop.mappedWindowsOf(program.processId());
            return std::any_of(own.begin(), own.end(), [&](const Desktop::Mapped &m) {
                return desktop.activate(m.window);
            });
        },
        20000);
    ASSERT_TRUE(ownInFront) << own.size() << " windows of the program, none takes the keyboard";
    key("ctrl+alt+s");
    ASSERT_TRUE(waitUntil(
        [&] {
            return captureWindowShows();
        },
        15000))
        << "the scan key brought up no capture window from the program's own window";
    ASSERT_TRUE(waitUntil(
        [&] {
            return captureWindowHasKeyboard();
        },
        5000))
        << "the capture window did not take the keyboard";
    key("Escape");
    ASSERT_TRUE(waitUntil(
        [&] {
            return !captureWindowShows();
        },
        5000))
        << "Escape left the capture window up";
    EXPECT_FALSE(happensWithin(
        [&] {
            return captureWindowShows();
        },
        3000))
        << "a second capture window followed one press of the scan key";
    ASSERT_TRUE(waitUntil(
        [&] {
            return !captureWindowShows();
        },
        5000));
    // The rest is pressed while the other application has the keyboard, the first key at
    // once after it took it.
    ASSERT_TRUE(desktop.activate(pageWindows.front().window));

    // Escape on the capture window gives it up: nothing is captured and no reader opens.
    key("ctrl+alt+s");
    ASSERT_TRUE(waitUntil(
        [&] {
            return captureWindowShows();
        },
        15000))
        << "the scan key brought up no capture window";
    ASSERT_TRUE(waitUntil(
        [&] {
            return captureWindowHasKeyboard();
        },
        5000))
        << "the capture window did not take the keyboard";
    key("Escape");
    EXPECT_TRUE(waitUntil(
        [&] {
            return !captureWindowShows();
        },
        5000))
        << "Escape left the capture window up";
    const Box reader { captured.left, captured.top - 24, captured.width, captured.height + 24 };
    EXPECT_FALSE(happensWithin(
        [&] {
            return windowAt(reader);
        },
        1000))
        << "a reading window followed a capture given up with Escape";

    // The scan as a person makes it: the key, then a rectangle dragged over the page.
    key("ctrl+alt+s");
    ASSERT_TRUE(waitUntil(
        [&] {
            return captureWindowShows();
        },
        15000))
        << "the scan key brought up no capture window";
    {
        // The page shows through the veil, dark ink on light paper, so the user sees what to
        // drag over: once the window has drawn it, which a loaded machine may take long over.
        const int area = captured.width * captured.height;
        int light = 0, dark = 0;
        EXPECT_TRUE(waitUntil([&] {
            const QImage veiled = grab(captured);
            light = dark = 0;
            for (int y = 0; y < veiled.height(); ++y)
                for (int x = 0; x < veiled.width(); ++x) {
                    const int v = qGray(veiled.pixel(x, y));
                    light += v > 170;
                    dark += v < 90;
                }
            return isVeiled(veiled) && light > area / 2 && dark > area / 50;
        })) << "the capture window hides the page ("
            << light << " light and " << dark << " dark pixels of " << area << ")";
        keepScreen(QStringLiteral("capture"));
    }
    xdo({ QStringLiteral("mousemove"), QString::number(captured.left),
        QString::number(captured.top) });
    xdo({ QStringLiteral("mousedown"), QStringLiteral("1") });
    xdo({ QStringLiteral("mousemove"), QString::number(captured.left + 200),
        QString::number(captured.top + 100) });
    xdo({ QStringLiteral("mousemove"), QString::number(captured.right()),
        QString::number(captured.bottom()) });
    xdo({ QStringLiteral("mouseup"), QStringLiteral("1") });

    // The reader opens over the captured area with its button strip above, and reads at once.
    ASSERT_TRUE(waitUntil(
        [&] {
            return windowAt(reader);
        },
        60000))
        << "no screenshot reader at " << text(reader);
    const Seen seen = watch(captured, 60000);
    EXPECT_TRUE(seen.ended) << "the reading did not end";
    std::vector<std::string> boxed, expected;
    for (const Words &w : seen.boxed)
        boxed.push_back(wordsText(w));
    for (const Words &w : reading.boxes)
        expected.push_back(wordsText(w));
    EXPECT_EQ(boxed, expected) << "the words boxed, one picture after the other";
    EXPECT_EQ(seen.misfits, std::vector<std::string> {});
    EXPECT_TRUE(windowAt(reader)) << "the reader moved or changed its size while reading";
    keepScreen(QStringLiteral("reader-") + reading.name);

    // Copy puts the recognised text on the clipboard: the page's words in their order.
    // The clipboard had no owner before: it holds text once the program has taken the click.
    click(reader.left + 24 + 10, reader.top + 12);
    QString copied;
    EXPECT_TRUE(waitUntil([&] {
        copied = clipboard();
        return !copied.isEmpty();
    })) << "Copy put nothing on the clipboard";
    copied.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    QStringList pageWords;
    for (const PageWord &w : words)
        pageWords << w.text;
    EXPECT_EQ(copied.simplified(), pageWords.join(u' '));

    // The reader's play button reads from the first item again, and stops.
    click(reader.left + 46 + 10, reader.top + 12);
    EXPECT_TRUE(drawsSomething(captured, 10000)) << "Play on the reader read nothing";
    click(reader.left + 46 + 10, reader.top + 12);
    EXPECT_TRUE(stopsDrawing(captured, 1500)) << "Stop on the reader left a box";

    // So do the main window's Play and Stop keys.
    key("ctrl+F7");
    EXPECT_TRUE(drawsSomething(captured, 10000)) << "the main window's Play read nothing";
    key("ctrl+F8");
    EXPECT_TRUE(stopsDrawing(captured, 1500)) << "the main window's Stop left a box";
    EXPECT_TRUE(windowAt(reader));

    // A second scan in the same run, over the last line only: the OCR application runs
    // already and is opened again, and a new reader lies over the new area.
    const Box fish = words[8].box;
    const Box again { fish.left - 10, fish.top - 8, 260, fish.height + 16 };
    key("ctrl+alt+s");
    ASSERT_TRUE(waitUntil(
        [&] {
            return captureWindowShows();
        },
        15000))
        << "the scan key brought up no capture window the second time";
    EXPECT_TRUE(waitUntil(
        [&] {
            return !windowAt(reader);
        },
        3000))
        << "the first reader stays open over a new scan";
    {
        // Under the veil the page shows as it is now, without the reader just closed: where
        // the reader's button strip lay over the paper, paper shows, once the window has drawn
        // the veil over the page (first the whole veil, then the strip).
        const Box strip { reader.left + 70, words.front().box.top - 28, reader.width - 80, 10 };
        const int area = captured.width * captured.height;
        int light = 0;
        EXPECT_TRUE(waitUntil([&] {
            const QImage veiled = grab(captured);
            int lightOfPage = 0;
            for (int y = 0; y < veiled.height(); ++y)
                for (int x = 0; x < veiled.width(); ++x)
                    lightOfPage += qGray(veiled.pixel(x, y)) > 170;
            const QImage under = grab(strip);
            light = 0;
            for (int y = 0; y < under.height(); ++y)
                for (int x = 0; x < under.width(); ++x)
                    light += qGray(under.pixel(x, y)) > 170;
            return isVeiled(veiled) && lightOfPage > area / 2
                && light > strip.width * strip.height * 9 / 10;
        })) << "the capture window shows the reader that the new scan closed ("
            << light << " light pixels of " << strip.width * strip.height << ")";
        keepScreen(QStringLiteral("second-capture"));
    }
    xdo({ QStringLiteral("mousemove"), QString::number(again.left), QString::number(again.top) });
    xdo({ QStringLiteral("mousedown"), QStringLiteral("1") });
    xdo({ QStringLiteral("mousemove"), QString::number(again.right()),
        QString::number(again.bottom()) });
    xdo({ QStringLiteral("mouseup"), QStringLiteral("1") });
    const Box secondReader { again.left, again.top - 24, again.width, again.height + 24 };
    ASSERT_TRUE(waitUntil(
        [&] {
            return windowAt(secondReader);
        },
        60000))
        << "no screenshot reader for the second scan at " << text(secondReader);
    Words read;
    EXPECT_TRUE(waitUntil(
        [&] {
            read = boxedWords(highlights(again));
            return !read.empty();
        },
        10000))
        << "the second scan is not read";
    for (const int i : read)
        EXPECT_GE(i, 8) << "a word outside the second scan is boxed";
    keepScreen(QStringLiteral("second-") + reading.name);

    // Escape, once the reader has the keyboard, closes it as its close button does.
    click(again.left + 5, again.top + 5);
    key("Escape");
    EXPECT_TRUE(waitUntil(
        [&] {
            return !windowAt(secondReader);
        },
        5000))
        << "Escape left the reader open";
    EXPECT_TRUE(stopsDrawing(again, 500));

    // The OCR application the program opened runs on the test's bus until the program quits,
    // which ends it.
    const qint64 ocr = ocrApplication();
    EXPECT_GT(ocr, 0) << "no OCR application on the program's bus";
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_EQ(integration::cleanExit(program, 30000).toStdString(), "");
    if (ocr > 0) {
        EXPECT_TRUE(waitUntil(
            [&] {
                return processEnded(ocr);
            },
            15000))
            << "the OCR application runs on after the program quit";
    }
}

INSTANTIATE_TEST_SUITE_P(EachHighlight, ScreenScanProgramTest, ::testing::ValuesIn(readings()),
    [](const ::testing::TestParamInfo<Reading> &param) {
        return std::string(param.param.name);
    });

}  // namespace
