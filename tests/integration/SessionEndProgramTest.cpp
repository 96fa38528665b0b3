// A logout through the desktop's session manager ends the program as Quit does, whatever box
// is up: the manager asks it to save for the session's end (with or without leave to talk to
// the user), it answers at once without asking to talk, and when the manager tells it to die
// it closes its box, saves its settings and ends.
#include "RunningProgram.h"
#include "SessionManager.h"
#include "Waiting.h"

#include <QDir>
#include <QFile>

namespace {

using integration::Desktop;
using integration::ProgramHome;
using integration::SessionManager;
using integration::waitUntil;

// What is up when the session ends, and whether the manager lets the program talk to the user.
struct SessionEndCase
{
    const char *name;
    bool aboutWindow;  // the About window (a modal window of the program's own), else a box
    bool interactionAllowed;
};

class SessionEndProgramTest : public ::testing::TestWithParam<SessionEndCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(manager.problem().isEmpty()) << manager.problem().toStdString();
        const QString problem = desktop.start();
        ASSERT_TRUE(problem.isEmpty()) << "the desktop did not come up: " << problem.toStdString();
        ASSERT_TRUE(home.valid());
        home.setVariable(QStringLiteral("SESSION_MANAGER"), manager.address());
    }
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }
    // The note a quit that could not save leaves for the next start, which then tells the
    // user in a box: a box that is up from the start on, with no key to press.
    bool leaveNotSavedNote() const
    {
        const QString folder = QFileInfo(home.preferencesPath())
                                   .dir()
                                   .filePath(QStringLiteral("../data/com.vantrasoftware.Lectavo"));
        QFile note(QDir(folder).filePath(QStringLiteral("Settings not saved.txt")));
        return QDir().mkpath(folder) && note.open(QIODevice::WriteOnly) && note.write("/nowhere");
    }
    // The About window, from the first entry of the application menu that F10 opens.
    bool openAboutWindow()
    {
        const auto framed = [&] {
            return desktop.framedWindowsOf(program.processId());
        };
        if (!waitUntil([&] {
                return framed().size() == 1;
            }))
            return false;
        const Window main = framed().front();
        if (!desktop.activate(main))
            return false;
        const int before = desktop.popUps();
        desktop.press(XK_F10);
        if (!desktop.waitForPopUps(before + 1))
            return false;
        desktop.press(XK_Down);
        desktop.press(XK_Right);
        if (!desktop.waitForPopUps(before + 2))
            return false;
        desktop.press(XK_Return);
        return waitUntil([&] {
            return desktop.framedWindowTitled(program.processId(), QStringLiteral("About")) != 0;
        });
    }
    std::vector<std::pair<Window, QString>> boxes()
    {
        return desktop.dialogsOf(program.processId());
    }
    bool somethingUp()
    {
        return GetParam().aboutWindow
            ? desktop.framedWindowTitled(program.processId(), QStringLiteral("About")) != 0
            : !boxes().empty();
    }

    SessionManager manager;
    Desktop desktop;
    ProgramHome home;
    QProcess program;
};

TEST_P(SessionEndProgramTest, ALogoutEndsTheProgramWhateverIsUpAndSavesItsSettings)
{
    const SessionEndCase &c = GetParam();
    if (!c.aboutWindow) {
        ASSERT_TRUE(leaveNotSavedNote());
    }
    ASSERT_TRUE(home.start(program, desktop.display()))
        << QString::fromUtf8(program.readAllStandardError()).toStdString();
    ASSERT_TRUE(waitUntil([&] {
        return manager.clients() == 1;
    })) << "the program did not register with the session manager";
    if (c.aboutWindow) {
        ASSERT_TRUE(openAboutWindow()) << "the About window did not open";
    }
    ASSERT_TRUE(waitUntil([&] {
        return somethingUp();
    })) << "nothing is up";
    // What the quit saves is written again by it.
    ASSERT_TRUE(QFile::remove(home.preferencesPath()));

    manager.saveYourself(true, c.interactionAllowed);
    // A program that asked to talk to the user, or waited behind its box, would not answer.
    EXPECT_TRUE(waitUntil([&] {
        return manager.savesDone() == 1;
    })) << "the program did not answer the save for the session's end";
    EXPECT_EQ(manager.interactionRequests(), 0) << "the program asked to talk to the user";
    EXPECT_TRUE(somethingUp()) << "the save alone closed what was up";

    manager.die();
    const QString exit = integration::cleanExit(program, testsupport::kHangMs);
    EXPECT_TRUE(exit.isEmpty()) << exit.toStdString();
    ASSERT_EQ(program.state(), QProcess::NotRunning) << "the program outlived its session";
    plist_t stored = home.preferences();
    EXPECT_NE(stored, nullptr) << "no settings saved";
    EXPECT_TRUE(stored && plist_dict_get_item(stored, "top")) << "no window place saved";
    plist_free(stored);
}

INSTANTIATE_TEST_SUITE_P(Up, SessionEndProgramTest,
    ::testing::Values(SessionEndCase { "BoxNotAllowedToTalk", false, false },
        SessionEndCase { "BoxAllowedToTalk", false, true },
        SessionEndCase { "AboutWindowAllowedToTalk", true, true }),
    [](const ::testing::TestParamInfo<SessionEndCase> &param) {
        return std::string(param.param.name);
    });

}  // namespace
