// The built program's main edition under a real window manager (Xvfb with openbox): a word
// typed into the dictionary editor's New Word window survives a switch to another
// application, which closes the settings pane and the editor; its OK brings the editor back
// with the word, and Save and Close stores it in the dictionary file.
#include "RunningProgram.h"
#include "Waiting.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <X11/keysym.h>
#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

namespace {

using integration::Desktop;
using integration::stop;
using integration::waitUntil;

constexpr char kWord[] = "quizzlewump";

class DictionaryEditorProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A desktop that does not come up is a failure with its reason, never a skip.
        const QString problem = desktop.start();
        ASSERT_TRUE(problem.isEmpty()) << "the desktop did not come up: " << problem.toStdString();
        ASSERT_TRUE(root.isValid());
        for (const char *f : { "home", "config", "data", "runtime", "tmp", "work" })
            ASSERT_TRUE(QDir().mkpath(root.filePath(QLatin1String(f))));
        QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        testsupport::setPrivateFolders(env, root);
        testsupport::withoutSessionBus(env);
        env.insert(QStringLiteral("LECTAVO_READY_FILE"), root.filePath(QStringLiteral("ready")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), desktop.display());
        for (QProcess *p : { &program, &other }) {
            p->setProcessEnvironment(env);
            p->setWorkingDirectory(root.filePath(QStringLiteral("work")));
        }
    }
    void TearDown() override
    {
        stop(other);
        stop(program);
    }

    // The program's largest shown window titled title, if there is one.
    std::optional<integration::Desktop::Mapped> window(const char *title)
    {
        std::optional<integration::Desktop::Mapped> found;
        for (const auto &m : desktop.mappedWindowsOf(program.processId())) {
            char *name = nullptr;
            const bool same
                = XFetchName(desktop.x(), m.window, &name) && name && qstrcmp(name, title) == 0;
            if (name)
                XFree(name);
            if (same && (!found || m.width * m.height > found->width * found->height))
                found = m;
        }
        return found;
    }
    std::optional<integration::Desktop::Mapped> waitForWindow(const char *title)
    {
        std::optional<integration::Desktop::Mapped> found;
        waitUntil(
            [&] {
                found = window(title);
                return found.has_value();
            },
            20000);
        return found;
    }
    // A click as a hand makes it: the pointer at rest before the press, the button down a
    // moment.
    void click(int x, int y)
    {
        Display *d = desktop.x();
        XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
        XFlush(d);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XFlush(d);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XFlush(d);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    void type(const char *letters)
    {
        for (const char *c = letters; *c; ++c) {
            desktop.press(XStringToKeysym(std::string(1, *c).c_str()));
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
    }
    // Whether the committed basic dictionary holds the word: SQLite keeps a row's text as it
    // is in the file's pages, and a transaction's rows reach the file at its commit.
    bool basicDictionaryHolds(const char *word)
    {
        QFile file(root.filePath(
            QStringLiteral("data/com.vantrasoftware.Lectavo/en-GB/Prediction/base.db")));
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(word);
    }
    QString errors()
    {
        QFile file(root.filePath(QStringLiteral("errors")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    Desktop desktop;
    QTemporaryDir root;
    QProcess program;
    QProcess other;
};

TEST_F(DictionaryEditorProgramTest, ANewWordTypedBeforeASwitchAwayIsStoredWhenTheUserComesBack)
{
    // Read at the end: a pipe that nobody reads meanwhile could fill and stop the program.
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(root.filePath(QStringLiteral("errors")));
    program.start(QStringLiteral(LECTAVO_MAIN_EDITION_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(waitUntil(
        [&] {
            return QFile::exists(root.filePath(QStringLiteral("ready")))
                || program.state() == QProcess::NotRunning;
        },
        60000));
    ASSERT_EQ(program.state(), QProcess::Running) << errors().toStdString();
    const auto toolbar = waitForWindow("Lectavo");
    ASSERT_TRUE(toolbar) << "the program showed no window";
    ASSERT_TRUE(desktop.activate(toolbar->window));
    const int closedHeight = toolbar->height;

    // The settings pane (the toolbar's last button), its Predict panel and the Edit button
    // of its General panel, where the first start has chosen the basic dictionary.
    click(toolbar->left + toolbar->width - 43, toolbar->top + closedHeight / 2);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto now = window("Lectavo");
            return now && now->height > closedHeight + 100;
        },
        10000))
        << "the settings pane did not open";
    // As a person, who clicks in the pane once it has come up whole.
    ASSERT_TRUE(waitUntil(
        [&] {
            return integration::waitsForEvents(program.processId());
        },
        30000))
        << "the program does not come to rest with the settings pane open";
    ASSERT_FALSE(basicDictionaryHolds(kWord)) << "the case needs a word no dictionary holds";
    click(toolbar->left + 304, toolbar->top + 73);
    click(toolbar->left + 596, toolbar->top + 181);
    const auto editor = waitForWindow("Edit");
    ASSERT_TRUE(editor) << "the dictionary editor did not open";

    // Its add segment sits at the foot of the list, the window's bottom edge held.
    click(editor->left + 23, editor->top + editor->height - 379 + 352);
    const auto newWord = waitForWindow("New Word");
    ASSERT_TRUE(newWord) << "the New Word window did not open";
    ASSERT_TRUE(desktop.activate(newWord->window));
    type(kWord);

    // Another application comes to the front: the pane and the editor close, the word's
    // window stays.
    other.start(QStringLiteral(LECTAVO_TYPING_CLIENT), {});
    ASSERT_TRUE(other.waitForStarted(10000));
    Window otherWindow = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::vector<Window> w = desktop.framedWindowsOf(other.processId());
            otherWindow = w.empty() ? 0 : w.front();
            return otherWindow != 0;
        },
        10000));
    ASSERT_TRUE(desktop.activate(otherWindow));
    ASSERT_TRUE(waitUntil(
        [&] {
            return !window("Edit");
        },
        10000))
        << "the editor stayed open";
    ASSERT_TRUE(window("New Word")) << "the New Word window went with the editor";

    // Back in the word's window, OK (Return): the editor comes back beside the pane.
    ASSERT_TRUE(desktop.activate(newWord->window));
    // Return once the word's window has the keyboard and the program has done with the switch.
    ASSERT_TRUE(waitUntil(
        [&] {
            return desktop.hasKeyboard(newWord->window)
                && integration::waitsForEvents(program.processId());
        },
        30000))
        << "the New Word window did not get the keyboard back";
    desktop.press(XK_Return);
    const auto again = waitForWindow("Edit");
    ASSERT_TRUE(again) << "OK did not bring the editor back; the word was lost";
    EXPECT_TRUE(waitUntil(
        [&] {
            return !window("New Word");
        },
        10000))
        << "the New Word window stayed";
    const auto pane = window("Lectavo");
    ASSERT_TRUE(pane);
    EXPECT_GT(pane->height, closedHeight + 100) << "the settings pane did not open again";
    EXPECT_FALSE(basicDictionaryHolds(kWord)) << "stored before Save and Close";

    // Save and Close (the editor's default button) stores it.
    ASSERT_TRUE(desktop.activate(again->window));
    desktop.press(XK_Return);
    EXPECT_TRUE(waitUntil(
        [&] {
            return basicDictionaryHolds(kWord);
        },
        10000))
        << "the word is not in the dictionary";
    EXPECT_TRUE(waitUntil(
        [&] {
            return !window("Edit");
        },
        10000));

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_EQ(integration::cleanExit(program, 20000), QString());
    const QString written = errors();
    EXPECT_FALSE(written.contains(QStringLiteral("Sanitizer"))) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("runtime error:"))) << written.toStdString();
}

}  // namespace
