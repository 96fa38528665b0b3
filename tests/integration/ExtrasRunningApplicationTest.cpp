// The main edition under a window manager (Xvfb with openbox), its Extras list holding an
// application that already runs on the same desktop: choosing the entry brings that
// application's window to the front, and no second one starts.
#include "RunningProgram.h"
#include "Waiting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <X11/keysym.h>

namespace {

using integration::Desktop;
using integration::ProgramHome;
using integration::stop;
using integration::waitUntil;

class ExtrasRunningApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A desktop that does not come up is a failure with its reason, never a skip.
        const QString problem = desktop.start();
        ASSERT_TRUE(problem.isEmpty()) << "the desktop did not come up: " << problem.toStdString();
        ASSERT_TRUE(home.valid());
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        stop(client);
        stop(program);
    }

    Window activeWindow()
    {
        Display *x = desktop.x();
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        Window active = 0;
        if (XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_ACTIVE_WINDOW", False),
                0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data)
                == Success
            && data) {
            if (items == 1)
                active = *reinterpret_cast<Window *>(data);
            XFree(data);
        }
        return active;
    }
    // The first framed window of process pid whose title is not empty, once there is one.
    Window titledWindowOf(qint64 pid)
    {
        Window found = 0;
        waitUntil(
            [&] {
                for (const Window w : desktop.framedWindowsOf(pid)) {
                    char *name = nullptr;
                    const bool titled = XFetchName(desktop.x(), w, &name) && name && *name;
                    if (name)
                        XFree(name);
                    if (titled) {
                        found = w;
                        return true;
                    }
                }
                return false;
            },
            20000);
        return found;
    }
    // The processes that run program.
    // Copies of the program on this test's display: other tests running beside this one start
    // the same client on displays of their own.
    int running(const QString &executable) const
    {
        const QByteArray ours = "DISPLAY=" + desktop.display().toLatin1();
        int n = 0;
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            const QString dir = QStringLiteral("/proc/") + entry;
            if (QFile::symLinkTarget(dir + QStringLiteral("/exe")) != executable)
                continue;
            QFile environ(dir + QStringLiteral("/environ"));
            if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(ours))
                ++n;
        }
        return n;
    }

    Desktop desktop;
    ProgramHome home;
    QTemporaryDir folder;
    QProcess program;
    QProcess client;
};

TEST_F(ExtrasRunningApplicationTest, ChoosingARunningApplicationBringsItsWindowForward)
{
    const QString clientProgram
        = QFileInfo(QStringLiteral(LECTAVO_TYPING_CLIENT)).canonicalFilePath();
    const QString entry = folder.filePath(QStringLiteral("typing.desktop"));
    {
        QFile f(entry);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\nName=Typing\nExec="
            + QFile::encodeName(clientProgram) + "\n");
    }
    plist_t root = plist_new_dict();
    plist_t list = plist_new_array();
    plist_t item = plist_new_dict();
    plist_dict_set_item(item, "url", plist_new_string(QFile::encodeName(entry).constData()));
    plist_dict_set_item(item, "title", plist_new_string("Typing"));
    plist_array_append_item(list, item);
    plist_dict_set_item(root, "ExtrasFiles", list);
    ASSERT_TRUE(home.writePreferences(root));
    plist_free(root);

    client.setProcessEnvironment(home.environment(desktop.display()));
    client.start(clientProgram, {});
    ASSERT_TRUE(client.waitForStarted(10000));
    const Window clientWindow = titledWindowOf(client.processId());
    ASSERT_NE(clientWindow, 0u) << "the client showed no window";

    ASSERT_TRUE(
        home.start(program, desktop.display(), 60000, QStringLiteral(LECTAVO_MAIN_EDITION_PROGRAM)))
        << program.readAllStandardError().toStdString();
    const Window main = titledWindowOf(program.processId());
    ASSERT_NE(main, 0u) << "the program showed no window";
    ASSERT_TRUE(desktop.activate(main));

    // The entry's shortcut: Control-Alt-1.
    Display *x = desktop.x();
    const KeyCode keys[] = { XKeysymToKeycode(x, XK_Control_L), XKeysymToKeycode(x, XK_Alt_L),
        XKeysymToKeycode(x, XK_1) };
    for (const KeyCode k : keys)
        XTestFakeKeyEvent(x, k, True, 0);
    for (int i = 2; i >= 0; --i)
        XTestFakeKeyEvent(x, keys[i], False, 0);
    XFlush(x);

    EXPECT_TRUE(waitUntil([&] {
        return activeWindow() == clientWindow;
    })) << "the running application did not come to the front";
    EXPECT_FALSE(integration::happensWithin(
        [&] {
            return running(clientProgram) > 1;
        },
        1000))
        << "a second one started";
}

}  // namespace
