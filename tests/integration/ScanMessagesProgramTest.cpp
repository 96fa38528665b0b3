// Scanning in the built program's main edition as a person meets it, under a real window
// manager (Xvfb with openbox) and with the OCR application of the build on a session bus of the
// test's own: Scan from PDF/File lists the pictures and PDFs of the Documents folder (the file
// name's completion offers exactly what the dialog lists), the scan of a picture is saved, and
// when nothing on the computer opens the result the user is told where it was saved; in a
// Wayland session the scan key says why the screen cannot be captured instead of showing the
// capture window. Screens of each step go to the build's screenshots folder.
// Qt's headers before X11's, whose macros clash with their names.
#include "../support/PrivateBus.h"
#include "RunningProgram.h"
#include "Waiting.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStringList>

#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

using integration::Desktop;
using integration::happensWithin;
using integration::ProgramHome;
using integration::stop;
using integration::waitUntil;
using testsupport::PrivateBus;

class ScanMessagesProgramTest : public ::testing::Test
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
        ASSERT_TRUE(bin.isValid());
        home.setVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
        documents = home.environment().value(QStringLiteral("HOME")) + QStringLiteral("/Documents");
        ASSERT_TRUE(QDir().mkpath(documents));
    }
    void TearDown() override
    {
        stopOcrApplication();
        stop(program);
    }

    bool startProgram()
    {
        return home.start(
            program, desktop.display(), 90000, QStringLiteral(LECTAVO_MAIN_EDITION_PROGRAM));
    }
    // The desktop's opener, found first on the program's path, that finds no program for any
    // document (xdg-open's exit code 3), as on a computer without a PDF viewer.
    void noProgramOpensDocuments()
    {
        const QString opener = bin.filePath(QStringLiteral("xdg-open"));
        QFile f(opener);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 3\n");
        f.close();
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        home.setVariable(
            QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + qEnvironmentVariable("PATH"));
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
    void type(const char *text)
    {
        xdo({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"),
            QString::fromUtf8(text) });
    }

    // One of the program's windows in front, where its menu's keys work. Just after the start
    // the window manager may not manage them yet: they are looked up until one is.
    bool programInFront()
    {
        return waitUntil(
            [&] {
                const std::vector<Desktop::Mapped> own
                    = desktop.mappedWindowsOf(program.processId());
                return std::any_of(own.begin(), own.end(), [&](const Desktop::Mapped &m) {
                    return desktop.activate(m.window);
                });
            },
            20000);
    }
    // A framed window of the program whose title holds part, or 0.
    Window titled(const QString &part)
    {
        return desktop.framedWindowTitled(program.processId(), part);
    }
    // A window of the program that the window manager shows as a dialog and whose title is
    // not a file dialog's: a message box.
    Window messageBox()
    {
        for (const auto &[window, title] : desktop.dialogsOf(program.processId())) {
            if (!title.contains(QStringLiteral("Scan from PDF/File"))
                && !title.contains(QStringLiteral("Save Scan As")))
                return window;
        }
        return 0;
    }
    // The program's window that covers the whole screen: the capture window.
    bool captureWindowShows()
    {
        for (const Desktop::Mapped &m : desktop.mappedWindowsOf(program.processId()))
            if (m.left <= 0 && m.top <= 0 && m.width >= 1280 && m.height >= 800)
                return true;
        return false;
    }

    QImage grabScreen()
    {
        XImage *x = XGetImage(
            desktop.x(), DefaultRootWindow(desktop.x()), 0, 0, 1280, 800, AllPlanes, ZPixmap);
        if (!x)
            return {};
        QImage out(1280, 800, QImage::Format_RGB32);
        for (int y = 0; y < 800; ++y)
            for (int i = 0; i < 1280; ++i)
                out.setPixel(i, y, QRgb(XGetPixel(x, i, y)) | 0xff000000u);
        XDestroyImage(x);
        return out;
    }
    // The whole screen into the build's screenshots folder, for a person to look at.
    void keepScreen(const QString &name)
    {
        const QString folder = QStringLiteral(LECTAVO_BUILD_DIR "/screenshots");
        QDir().mkpath(folder);
        grabScreen().save(folder + QStringLiteral("/scan-messages-") + name + ".png");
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

    // A page of words the OCR application reads, as a picture in the Documents folder.
    void writePage(const QString &file)
    {
        QImage image(900, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setDotsPerMeterX(int(std::lround(150 / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(150 / 0.0254)));
        QPainter p(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(48);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(30, 110, QStringLiteral("Dear reader"));
        p.end();
        ASSERT_TRUE(image.save(file, "PNG"));
    }
    void writeFile(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The OCR application the program started on the test's bus, ended.
    void stopOcrApplication()
    {
        if (!bus)
            return;
        static int n = 0;
        QDBusConnection c = bus->connect(QStringLiteral("scan-messages-test-%1").arg(++n));
        if (!c.isConnected() || !c.interface())
            return;
        const QDBusReply<uint> pid
            = c.interface()->servicePid(QStringLiteral("com.vantrasoftware.Ocravo"));
        if (pid.isValid() && pid.value() > 0)
            ::kill(pid_t(pid.value()), SIGTERM);
    }

    static PrivateBus *bus;
    QString xdotool;
    Desktop desktop;
    ProgramHome home;
    QTemporaryDir bin;
    QProcess program;
    QString documents;
};

PrivateBus *ScanMessagesProgramTest::bus = nullptr;

TEST_F(ScanMessagesProgramTest, ScanFromFileListsPicturesAndPdfsAndSaysWhereAnUnopenedResultIs)
{
    writePage(documents + QStringLiteral("/photo.png"));
    writeFile(documents + QStringLiteral("/letter.pdf"), "%PDF-1.4\n");
    writeFile(documents + QStringLiteral("/notes.txt"), "notes");
    noProgramOpensDocuments();
    ASSERT_TRUE(startProgram()) << program.readAllStandardError().toStdString();
    ASSERT_TRUE(programInFront()) << "none of the program's windows takes the keyboard";

    // Scan from PDF/File: its menu key, with the program in front.
    key("ctrl+alt+f");
    Window open = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            open = titled(QStringLiteral("Scan from PDF/File"));
            return open != 0;
        },
        15000))
        << "the scan-from-file key brought up no open dialog";
    ASSERT_TRUE(desktop.activate(open));
    // The file name's completion offers the files the dialog lists: the PDF and the picture,
    // and not the text file.
    const int before = desktop.popUps();
    type("l");
    EXPECT_TRUE(waitUntil(
        [&] {
            return desktop.popUps() > before;
        },
        10000))
        << "letter.pdf is not listed";
    keepScreen(QStringLiteral("open-dialog"));
    // An emptied name closes the completion.
    key("BackSpace");
    ASSERT_TRUE(waitUntil([&] {
        return desktop.popUps() == before;
    }));
    type("ph");
    EXPECT_TRUE(waitUntil(
        [&] {
            return desktop.popUps() > before;
        },
        10000))
        << "photo.png is not listed";
    key("BackSpace");
    key("BackSpace");
    ASSERT_TRUE(waitUntil([&] {
        return desktop.popUps() == before;
    }));
    type("no");
    EXPECT_FALSE(happensWithin(
        [&] {
            return desktop.popUps() > before;
        },
        2000))
        << "notes.txt is listed among the files a scan takes";
    key("BackSpace");
    key("BackSpace");
    // The picture chosen by its name; Escape closes its completion, Return opens it.
    type("photo.png");
    ASSERT_TRUE(waitUntil(
        [&] {
            return desktop.popUps() > before;
        },
        10000));
    key("Escape");
    ASSERT_TRUE(waitUntil([&] {
        return desktop.popUps() == before;
    }));
    ASSERT_NE(titled(QStringLiteral("Scan from PDF/File")), 0UL) << "Escape closed the dialog";
    key("Return");

    // Save Scan As, with the name the picture suggests and the first type (PDF).
    Window save = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            save = titled(QStringLiteral("Save Scan As"));
            return save != 0;
        },
        15000))
        << "no Save Scan As dialog after the picture was chosen";
    ASSERT_TRUE(desktop.activate(save));
    keepScreen(QStringLiteral("save-dialog"));
    key("Return");

    // The OCR application saves the result; nothing opens it, and the user is told where it is.
    const QString result = documents + QStringLiteral("/photo.pdf");
    Window told = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            told = messageBox();
            return told != 0;
        },
        90000))
        << "no message when nothing opened the result";
    EXPECT_TRUE(QFile::exists(result));
    keepScreen(QStringLiteral("not-opened"));
    ASSERT_TRUE(desktop.activate(told));
    key("Return");  // Copy
    EXPECT_TRUE(waitUntil(
        [&] {
            return messageBox() == 0;
        },
        5000));
    EXPECT_EQ(clipboard(), result);
}

TEST_F(ScanMessagesProgramTest, InAWaylandSessionTheScanKeySaysWhyInsteadOfCapturing)
{
    home.setVariable(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-lectavo-test"));
    ASSERT_TRUE(startProgram()) << program.readAllStandardError().toStdString();
    ASSERT_TRUE(programInFront()) << "none of the program's windows takes the keyboard";
    key("ctrl+alt+s");
    Window told = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            told = messageBox();
            return told != 0 || captureWindowShows();
        },
        15000))
        << "the scan key did nothing";
    EXPECT_FALSE(captureWindowShows()) << "a capture window that would capture nothing";
    EXPECT_NE(told, 0UL) << "no message says why the screen is not captured";
    keepScreen(QStringLiteral("wayland"));
    if (told) {
        ASSERT_TRUE(desktop.activate(told));
        key("Return");
        EXPECT_TRUE(waitUntil(
            [&] {
                return messageBox() == 0;
            },
            5000));
    }
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_EQ(integration::cleanExit(program, 30000).toStdString(), "");
}

}  // namespace
