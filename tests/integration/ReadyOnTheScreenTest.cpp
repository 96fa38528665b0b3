// The built program under a real window manager (Xvfb with openbox) that is slow to map its
// toolbar, as a busy desktop is: the program says it is ready only once the toolbar is on the
// screen and its own, so a switch to another application after that stays.
// Qt's headers before X11's, whose macros (None, Bool) clash with Qt's names.
// clang-format off
#include "RunningProgram.h"
#include "Waiting.h"

#include <X11/Xlib.h>
#include <csignal>
// clang-format on

namespace {

using integration::Desktop;
using integration::happensWithin;
using integration::ProgramHome;
using integration::stop;
using integration::waitUntil;

class ReadyOnTheScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A desktop that does not come up is a failure with its reason, never a skip.
        const QString problem = desktop.start();
        ASSERT_TRUE(problem.isEmpty()) << "the desktop did not come up: " << problem.toStdString();
        ASSERT_TRUE(home.valid());
    }
    void TearDown() override
    {
        desktop.holdWindowManager(false);
        stop(program);
    }

    Desktop desktop;
    ProgramHome home;
    QProcess program;
};

TEST_F(ReadyOnTheScreen, TheProgramIsReadyOnceTheWindowManagerHasShownItsToolbar)
{
    desktop.holdWindowManager(true);
    ASSERT_TRUE(home.launch(program, desktop.display()));
    // The start-up runs to its end meanwhile (about two and a half seconds here), but its
    // toolbar cannot come up.
    EXPECT_FALSE(happensWithin(
        [&] {
            return home.ready() || program.state() == QProcess::NotRunning;
        },
        8000))
        << "ready with no toolbar on the screen";

    desktop.holdWindowManager(false);
    ASSERT_TRUE(waitUntil(
        [&] {
            return home.ready();
        },
        60000))
        << program.readAllStandardError().toStdString();
    // Ready, the toolbar is shown and has the keyboard: Qt has made its own window active.
    const std::vector<Window> shown = desktop.framedWindowsOf(program.processId());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(waitUntil(
        [&] {
            return desktop.hasKeyboard(shown.front());
        },
        10000));
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_EQ(integration::cleanExit(program, 20000), QString());
}

}  // namespace
