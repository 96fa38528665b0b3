// The built program's main edition with word prediction on, completing words in Mousepad
// under a real window manager (Xvfb with openbox) as a user does: a word spelt by sound, the
// suggestion it brings, F1. The word typed is replaced by the chosen one once, however long F1
// is held: while it is down its grab takes the keys the program sends, and the Backspaces lost
// there once left the first letter before the word ("bbecause").
#include "../support/PrivateBus.h"
#include "DesktopTools.h"
#include "RunningProgram.h"
#include "Waiting.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <X11/Xutil.h>

namespace {

using integration::Desktop;
using integration::ProgramHome;
using integration::stop;
using integration::waitUntil;
using testsupport::PrivateBus;

class PredictionInMousepadTest : public ::testing::Test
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
        if (const QString missing = tools.find({ "mousepad", "xdotool" }); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString()
                         << " is not installed (scripts/debian-packages.txt lists it)";
        if (!bus)
            GTEST_SKIP() << "no dbus-daemon for a session bus";
        // A desktop that does not come up is a failure with its reason, never a skip.
        const QString problem = desktop.start();
        ASSERT_TRUE(problem.isEmpty()) << "the desktop did not come up: " << problem.toStdString();
        ASSERT_TRUE(home.valid());
        // Mousepad, like any GTK program of the desktop, wants a session bus.
        home.setVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
        plist_t root = plist_new_dict();
        plist_dict_set_item(root, "predict", plist_new_bool(1));
        ASSERT_TRUE(home.writePreferences(root));
        plist_free(root);
        ASSERT_TRUE(home.start(
            program, desktop.display(), 90000, QStringLiteral(LECTAVO_MAIN_EDITION_PROGRAM)))
            << program.readAllStandardError().toStdString();

        document = home.environment().value(QStringLiteral("HOME")) + QStringLiteral("/answer.txt");
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        tools.setEnvironment(home.environment(desktop.display()));
        editor.setProcessEnvironment(home.environment(desktop.display()));
        editor.start(tools.path("mousepad"), { document });
        ASSERT_TRUE(editor.waitForStarted(10000));
        ASSERT_TRUE(waitUntil(
            [&] {
                editorWindow = titled(editor.processId(), QStringLiteral("Mousepad"));
                return editorWindow != 0;
            },
            30000))
            << "Mousepad showed no window";
        ASSERT_TRUE(desktop.activate(editorWindow));
        ASSERT_TRUE(waitUntil([&] {
            return desktop.hasKeyboard(editorWindow);
        })) << "Mousepad did not get the keyboard";
    }
    void TearDown() override
    {
        stop(editor);
        stop(program);
    }

    // A framed window of process pid whose title holds part, or 0.
    Window titled(qint64 pid, const QString &part)
    {
        for (const Window w : desktop.framedWindowsOf(pid)) {
            char *name = nullptr;
            const bool match = XFetchName(desktop.x(), w, &name) && name
                && QString::fromUtf8(name).contains(part);
            if (name)
                XFree(name);
            if (match)
                return w;
        }
        return 0;
    }
    // The prediction window: a framed window of the program without a title.
    Window predictionWindow()
    {
        for (const Window w : desktop.framedWindowsOf(program.processId())) {
            char *name = nullptr;
            const bool titledWindow = XFetchName(desktop.x(), w, &name) && name && *name;
            if (name)
                XFree(name);
            if (!titledWindow)
                return w;
        }
        return 0;
    }
    // What the screen shows of a window (the whole screen when w is the root); null while w
    // is not viewable.
    QImage grab(Window w)
    {
        Display *x = desktop.x();
        XWindowAttributes a {};
        int left = 0, top = 0;
        Window child = 0;
        if (!XGetWindowAttributes(x, w, &a) || a.map_state != IsViewable
            || !XTranslateCoordinates(x, w, DefaultRootWindow(x), 0, 0, &left, &top, &child))
            return {};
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
    // Whether the image holds dark pixels (a caption or a word).
    static bool hasInk(const QImage &image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    }
    // The whole screen, for a person to look at afterwards.
    void screenshot(const QString &name)
    {
        const QString shots = QStringLiteral(LECTAVO_BUILD_DIR "/screenshots");
        QDir().mkpath(shots);
        grab(DefaultRootWindow(desktop.x())).save(shots + QLatin1Char('/') + name);
    }
    // The document as Mousepad saves it (Control-S: no key of it reaches the text).
    QString saved()
    {
        tools.key(QStringLiteral("ctrl+s"));
        QFile file(document);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    static PrivateBus *bus;
    integration::DesktopTools tools;
    Desktop desktop;
    ProgramHome home;
    QProcess program;
    QProcess editor;
    QString document;
    Window editorWindow = 0;
};

PrivateBus *PredictionInMousepadTest::bus = nullptr;

TEST_F(PredictionInMousepadTest, F1GivesTheWordMeantOnceHoweverLongItIsHeld)
{
    const struct
    {
        const char *typed;
        const char *word;
        const char *f1;  // the xdotool commands of the press
    } cases[] = {
        // A person's press: the key stays down while the program answers it.
        { "becuz", "because", "keydown F1 sleep 0.3 keyup F1" },
        { "pepul", "people", "keydown F1 sleep 0.15 keyup F1" },
        { "becuz", "because", "key F1" },
    };
    QString expected;
    int n = 0;
    for (const auto &c : cases) {
        ++n;
        SCOPED_TRACE(std::string(c.typed) + ", " + c.f1);
        tools.type(QString::fromUtf8(c.typed), 120);
        // The window drawn: shown, with its rows' ink, and alike at two looks in a row.
        Window suggestions = 0;
        QImage suggested;
        ASSERT_TRUE(waitUntil(
            [&] {
                suggestions = predictionWindow();
                const QImage now = suggestions ? grab(suggestions) : QImage();
                const bool drawn = !now.isNull() && now == suggested && hasInk(now);
                suggested = now;
                return drawn;
            },
            20000))
            << "no suggestions for " << c.typed;
        screenshot(QStringLiteral("prediction-mousepad-%1-%2-suggested.png").arg(n).arg(c.typed));
        tools.run("xdotool", QString::fromUtf8(c.f1).split(u' '));
        // The window shows what follows the word once the completion has ended; until then
        // no key of the test may come between the completion's.
        EXPECT_TRUE(waitUntil(
            [&] {
                const QImage now = predictionWindow() == suggestions ? grab(suggestions) : QImage();
                return now != suggested;
            },
            20000))
            << "the suggestions stayed as they were";
        expected += QString::fromUtf8(c.word) + u' ';
        QString now;
        ASSERT_TRUE(waitUntil(
            [&] {
                now = saved();
                return now == expected;
            },
            20000))
            << "Mousepad has \"" << now.toStdString() << "\"";
        screenshot(QStringLiteral("prediction-mousepad-%1-%2-completed.png").arg(n).arg(c.typed));
        expected = now;  // the next case goes on from what is there
    }
}

}  // namespace
