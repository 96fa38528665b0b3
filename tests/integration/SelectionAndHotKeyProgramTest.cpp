// The built program under a real window manager (Xvfb with openbox), with typing clients as
// the other applications and a private sound server whose output the test hears: Control-F7
// reads what is selected in the application in front and never reaches that application, also
// with Caps Lock or Num Lock on; text left selected in another application behind is not read, and the
// copy goes to the application in front.
#include "../platform/audio/AudioTestSupport.h"
#include "RunningProgram.h"
#include "Waiting.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <X11/keysym.h>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

using integration::Desktop;
using integration::ProgramHome;
using integration::stop;
using integration::waitUntil;

// A typing client and what it has said on its output.
class Client
{
public:
    QProcess process;

    // Every line the client has said so far.
    QStringList lines()
    {
        // Without an event loop the output arrives only while the process is waited on.
        process.waitForReadyRead(20);
        buffer_ += QString::fromUtf8(process.readAllStandardOutput());
        return buffer_.split(u'\n', Qt::SkipEmptyParts);
    }
    // How many presses of the key ("Ctrl+F7") reached the client.
    int presses(const char *key) { return int(lines().count(QStringLiteral("key ") + key)); }
    // Selects words in the client's field, as the user's mouse would.
    bool select(const QString &words)
    {
        process.write((QStringLiteral("select ") + words + u'\n').toUtf8());
        process.waitForBytesWritten(5000);
        return waitUntil([&] {
            return lines().contains(QStringLiteral("selected ") + words);
        });
    }

private:
    QString buffer_;
};

class SelectionAndHotKeyProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A desktop that does not come up is a failure with its reason, never a skip.
        const QString problem = desktop.start();
        ASSERT_TRUE(problem.isEmpty()) << "the desktop did not come up: " << problem.toStdString();
        ASSERT_TRUE(home.valid());
        ASSERT_TRUE(soundFolder.isValid());
        sound = std::make_unique<audiotest::PulseServer>(soundFolder.path());
        if (!sound->running())
            GTEST_SKIP() << sound->why().toStdString();
        heard = std::make_unique<audiotest::Heard>(soundFolder.filePath(QStringLiteral("sink")));
        ASSERT_TRUE(heard->listening());
        // The program plays on the test's sound server (PULSE_SERVER), not into nothing.
        home.setVariable(QStringLiteral("LECTAVO_AUDIO"), QStringLiteral("pulse"));
        ASSERT_TRUE(home.start(program, desktop.display()))
            << program.readAllStandardError().toStdString();
    }
    void TearDown() override
    {
        for (Client *c : { &first, &second })
            stop(c->process);
        stop(program);
        heard.reset();
        sound.reset();
    }

    // Starts a typing client and waits for its window; 0 when none came.
    Window startClient(Client &client)
    {
        client.process.setProcessEnvironment(home.environment(desktop.display()));
        client.process.start(QStringLiteral(LECTAVO_TYPING_CLIENT), {});
        if (!client.process.waitForStarted(10000))
            return 0;
        Window w = 0;
        waitUntil([&] {
            const std::vector<Window> framed = desktop.framedWindowsOf(client.process.processId());
            w = framed.empty() ? 0 : framed.front();
            return w != 0;
        });
        return w;
    }
    // Presses Control-F7, the program's Play key.
    void pressPlay() { desktop.press(XK_F7, true); }
    // Waits until something is heard after what had been heard before.
    bool heardAfter(std::int64_t before)
    {
        return waitUntil([&] {
            return heard->loud() > before;
        });
    }
    // Presses Play and gives how much was heard from it to the end of its speech (loud
    // samples), or 0 when nothing came.
    std::int64_t heardOfOnePlay()
    {
        EXPECT_TRUE(waitUntil([&] {
            return heard->quietFor(1500);
        })) << "the speech before did not end";
        const std::int64_t before = heard->loud();
        pressPlay();
        if (!heardAfter(before))
            return 0;
        EXPECT_TRUE(waitUntil([&] {
            return heard->quietFor(1500);
        })) << "the speech did not end";
        return heard->loud() - before;
    }

    Desktop desktop;
    ProgramHome home;
    QTemporaryDir soundFolder;
    std::unique_ptr<audiotest::PulseServer> sound;
    std::unique_ptr<audiotest::Heard> heard;
    QProcess program;
    Client first;
    Client second;
};

TEST_F(SelectionAndHotKeyProgramTest, PlayKeyReadsTheFrontSelectionAndNeverReachesTheApplication)
{
    const Window window = startClient(first);
    ASSERT_NE(window, 0UL) << "the typing client showed no window";
    ASSERT_TRUE(desktop.activate(window));
    ASSERT_TRUE(first.select(QStringLiteral("Hello there")));

    const std::int64_t before = heard->loud();
    pressPlay();
    ASSERT_TRUE(heardAfter(before)) << "Control-F7 read nothing aloud";
    EXPECT_EQ(first.presses("Ctrl+F7"), 0) << "the application in front got the program's key";

    // The grab holds whatever lock is on: with Caps Lock or Num Lock the key is still the
    // program's.
    for (const KeySym lock : { XK_Caps_Lock, XK_Num_Lock }) {
        const char *name = XKeysymToString(lock);
        ASSERT_TRUE(waitUntil([&] {
            return heard->quietFor(500);
        })) << "the reading did not end";
        desktop.press(lock);
        const std::int64_t again = heard->loud();
        pressPlay();
        EXPECT_TRUE(heardAfter(again)) << "Control-F7 with " << name << " read nothing aloud";
        desktop.press(lock);
        EXPECT_EQ(first.presses("Ctrl+F7"), 0) << "with " << name << " the application got the key";
    }
    EXPECT_TRUE(first.lines().contains(QStringLiteral("text Hello there")));

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_EQ(integration::cleanExit(program, 20000), QString());
}

TEST_F(SelectionAndHotKeyProgramTest, ThePlayKeyOpensTheVoiceThatTheIdleProgramLeftOut)
{
    const Window window = startClient(first);
    ASSERT_NE(window, 0UL) << "the typing client showed no window";
    ASSERT_TRUE(desktop.activate(window));
    ASSERT_TRUE(first.select(QStringLiteral("Good morning")));
    // Ready and idle, the program has neither espeak-ng nor the sound server's library.
    for (const char *library : { "libespeak-ng.so", "libpulse.so", "libpulse-simple.so" }) {
        const QStringList mapped
            = integration::mappedFiles(program.processId(), QString::fromLatin1(library));
        EXPECT_TRUE(mapped.isEmpty()) << mapped.join(u' ').toStdString();
    }

    const std::int64_t before = heard->loud();
    pressPlay();
    ASSERT_TRUE(heardAfter(before)) << "the first Play read nothing aloud";
    EXPECT_FALSE(
        integration::mappedFiles(program.processId(), QStringLiteral("libespeak-ng.so")).isEmpty());
    EXPECT_FALSE(integration::mappedFiles(program.processId(), QStringLiteral("libpulse-simple.so"))
                     .isEmpty());
    EXPECT_TRUE(first.lines().contains(QStringLiteral("text Good morning")));

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_EQ(integration::cleanExit(program, 20000), QString());
}

TEST_F(SelectionAndHotKeyProgramTest, TextSelectedInAnotherApplicationIsNotRead)
{
    // Play where nothing is selected says so: what that sounds like, to tell it from a reading.
    const Window behind = startClient(first);
    ASSERT_NE(behind, 0UL) << "the first typing client showed no window";
    ASSERT_TRUE(desktop.activate(behind));
    const std::int64_t reason = heardOfOnePlay();
    ASSERT_GT(reason, 0) << "Play with nothing selected said nothing";
    ASSERT_TRUE(waitUntil([&] {
        return first.presses("Ctrl+C") == 1;
    })) << "no copy reached the application in front";

    // The user selected words in one application and then went to another, where nothing is
    // selected: the first still holds the PRIMARY selection.
    ASSERT_TRUE(first.select(QStringLiteral("The quick brown fox")));
    const Window inFront = startClient(second);
    ASSERT_NE(inFront, 0UL) << "the second typing client showed no window";
    ASSERT_TRUE(desktop.activate(inFront));
    ASSERT_NE(XGetSelectionOwner(desktop.x(), XA_PRIMARY), 0UL);

    const std::int64_t heardNow = heardOfOnePlay();
    // The copy is asked of the application in front, as for any application ...
    EXPECT_TRUE(waitUntil([&] {
        return second.presses("Ctrl+C") == 1;
    })) << "no copy reached the application in front";
    EXPECT_EQ(first.presses("Ctrl+C"), 1);
    // ... which has nothing selected, so what is heard is the same reason again, not the other
    // application's selection (the same voice speaks the same text to the same samples).
    EXPECT_NEAR(double(heardNow), double(reason), double(reason) * 0.05)
        << "the other application's selection was read";

    const std::int64_t before = heard->loud();
    // Once the user selects in the application in front, that is read.
    ASSERT_TRUE(second.select(QStringLiteral("Jumps over")))
        << second.lines().join(u'|').toStdString();
    pressPlay();
    EXPECT_TRUE(heardAfter(before)) << "the front application's selection was not read";

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_EQ(integration::cleanExit(program, 20000), QString());
}

}  // namespace
