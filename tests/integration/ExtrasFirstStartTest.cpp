// The main edition's first start on a desktop of its own (Xvfb with openbox) whose applications
// are the test's desktop entries: the Extras menu lists the word processor, the browser the
// user chose, the file manager and the calculator, in that order, and leaves out what is not
// installed. Each item is chosen by its shortcut (Control-Alt and its number) and starts its
// entry's command, which leaves a mark; the list is stored at quit.
#include "RunningProgram.h"
#include "Waiting.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <X11/keysym.h>

namespace {

using integration::Desktop;
using integration::ProgramHome;
using integration::stop;
using integration::waitUntil;

class ExtrasFirstStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A desktop that does not come up is a failure with its reason, never a skip.
        const QString problem = desktop.start();
        ASSERT_TRUE(problem.isEmpty()) << "the desktop did not come up: " << problem.toStdString();
        ASSERT_TRUE(home.valid());
        ASSERT_TRUE(xdg.isValid());
        QDir().mkpath(xdg.filePath(QStringLiteral("share/applications")));
        QDir().mkpath(xdg.filePath(QStringLiteral("etc")));
        // The desktop's folders are the test's alone: no application of the machine's is seen.
        home.setVariable(QStringLiteral("XDG_DATA_DIRS"), xdg.filePath(QStringLiteral("share")));
        home.setVariable(QStringLiteral("XDG_CONFIG_DIRS"), xdg.filePath(QStringLiteral("etc")));
        home.setVariable(QStringLiteral("XDG_CURRENT_DESKTOP"), QString());
    }
    void TearDown() override { stop(program); }

    // A desktop entry whose command leaves the mark name; its path.
    QString entry(const QString &id, const QByteArray &keys)
    {
        const QString file = xdg.filePath(QStringLiteral("share/applications/") + id);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\n" + keys + "\n");
        return file;
    }
    QByteArray marking(const QString &name) const
    {
        return "Exec=/usr/bin/touch " + QFile::encodeName(mark(name)) + "\n";
    }
    QString mark(const QString &name) const
    {
        return xdg.filePath(QStringLiteral("marks-") + name);
    }

    // Control-Alt-key through the X server's test extension, as the keyboard would.
    void pressWithControlAlt(KeySym key)
    {
        Display *x = desktop.x();
        const KeyCode control = XKeysymToKeycode(x, XK_Control_L);
        const KeyCode alt = XKeysymToKeycode(x, XK_Alt_L);
        const KeyCode k = XKeysymToKeycode(x, key);
        XTestFakeKeyEvent(x, control, True, 0);
        XTestFakeKeyEvent(x, alt, True, 0);
        XTestFakeKeyEvent(x, k, True, 0);
        XTestFakeKeyEvent(x, k, False, 0);
        XTestFakeKeyEvent(x, alt, False, 0);
        XTestFakeKeyEvent(x, control, False, 0);
        XFlush(x);
    }
    // The program's own titled window (the toolbar window with the menu bar), made active.
    bool activateMainWindow()
    {
        Window main = 0;
        waitUntil(
            [&] {
                for (const Window w : desktop.framedWindowsOf(program.processId())) {
                    char *name = nullptr;
                    const bool titled = XFetchName(desktop.x(), w, &name) && name && *name;
                    if (name)
                        XFree(name);
                    if (titled) {
                        main = w;
                        return true;
                    }
                }
                return false;
            },
            20000);
        return main && desktop.activate(main);
    }
    QStringList storedUrls()
    {
        QStringList urls;
        plist_t root = home.preferences();
        plist_t list = root ? plist_dict_get_item(root, "ExtrasFiles") : nullptr;
        for (uint32_t i = 0; list && i < plist_array_get_size(list); ++i) {
            plist_t url = plist_dict_get_item(plist_array_get_item(list, i), "url");
            char *text = nullptr;
            if (url)
                plist_get_string_val(url, &text);
            urls << QString::fromUtf8(text ? text : "");
            free(text);
        }
        if (root)
            plist_free(root);
        return urls;
    }

    Desktop desktop;
    ProgramHome home;
    QTemporaryDir xdg;
    QProcess program;
};

TEST_F(ExtrasFirstStartTest, TheExtrasMenuListsTheDesktopsApplications)
{
    const QString words = entry(QStringLiteral("fixture-words.desktop"),
        "Name=Fixture Words\nCategories=Office;WordProcessor;\n" + marking("words"));
    // The user's browser is named after one that is not installed.
    entry(QStringLiteral("fixture-gone.desktop"),
        "Name=Gone\nTryExec=/nonexistent/browser\nCategories=Network;WebBrowser;\n"
            + marking("gone"));
    const QString browser = entry(QStringLiteral("fixture-browser.desktop"),
        "Name=Fixture Browser\nCategories=Network;\nMimeType=x-scheme-handler/https;\n"
            + marking("browser").replace("\n", " %u\n"));
    const QString files = entry(QStringLiteral("fixture-files.desktop"),
        "Name=Fixture Files\nCategories=System;FileManager;\n" + marking("files"));
    const QString calc = entry(QStringLiteral("fixture-calc.desktop"),
        "Name=Fixture Sums\nCategories=Utility;Calculator;\n" + marking("calc"));
    {
        QFile list(xdg.filePath(QStringLiteral("etc/mimeapps.list")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("[Default Applications]\n"
                   "x-scheme-handler/https=fixture-gone.desktop;fixture-browser.desktop;\n");
    }

    ASSERT_TRUE(
        home.start(program, desktop.display(), 60000, QStringLiteral(LECTAVO_MAIN_EDITION_PROGRAM)))
        << program.readAllStandardError().toStdString();
    ASSERT_TRUE(activateMainWindow()) << "the program showed no window to activate";

    const struct
    {
        KeySym key;
        const char *mark;
    } items[] = { { XK_1, "words" }, { XK_2, "browser" }, { XK_3, "files" }, { XK_4, "calc" } };
    for (const auto &item : items) {
        SCOPED_TRACE(item.mark);
        pressWithControlAlt(item.key);
        EXPECT_TRUE(waitUntil([&] {
            return QFile::exists(mark(QLatin1String(item.mark)));
        })) << "the Extras item did not open its application";
    }
    // Four items only: the fifth shortcut opens nothing, and the missing browser never started.
    pressWithControlAlt(XK_5);
    EXPECT_FALSE(integration::happensWithin(
        [&] {
            return QFile::exists(mark(QStringLiteral("gone")));
        },
        1000));

    desktop.press(XK_q, true);
    const QString exit = integration::cleanExit(program, 15000);
    EXPECT_TRUE(exit.isEmpty()) << exit.toStdString();
    EXPECT_EQ(storedUrls(), (QStringList { words, browser, files, calc }));
}

}  // namespace
