// Quitting the running program from the keyboard, under a window manager: Control-Q, and the
// Quit entry at the foot of the application menu that F10 opens with the rest of the menu bar.
// Either way the program ends cleanly and its settings are saved.
#include "RunningProgram.h"

#include <gtest/gtest.h>

namespace {

using integration::Desktop;
using integration::ProgramHome;

class Quitting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString problem = desktop.start();
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        ASSERT_TRUE(home.valid());
        ASSERT_TRUE(home.start(program, desktop.display()))
            << QString::fromUtf8(program.readAllStandardError()).toStdString();
        Window window = 0;
        for (int i = 0; i < 500 && !window; ++i) {
            const std::vector<Window> windows = desktop.framedWindowsOf(program.processId());
            if (windows.size() == 1)
                window = windows[0];
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_NE(window, 0u) << "the program showed no framed window";
        ASSERT_TRUE(desktop.activate(window)) << "the window manager did not activate it";
    }
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }
    void expectQuitWithSettingsSaved()
    {
        const QString exit = integration::cleanExit(program, 15000);
        EXPECT_TRUE(exit.isEmpty()) << exit.toStdString();
        plist_t stored = home.preferences();
        EXPECT_NE(stored, nullptr) << "no settings saved";
        EXPECT_TRUE(stored && plist_dict_get_item(stored, "top")) << "no window place saved";
        plist_free(stored);
    }

    Desktop desktop;
    ProgramHome home;
    QProcess program;
};

TEST_F(Quitting, ControlQEndsTheProgram)
{
    desktop.press(XK_q, true);
    expectQuitWithSettingsSaved();
}

TEST_F(Quitting, TheApplicationMenuEndsInQuit)
{
    const int before = desktop.popUps();
    desktop.press(XK_F10);
    ASSERT_TRUE(desktop.waitForPopUps(before + 1)) << "F10 opened no menu";
    // The first entry is the application menu; its last entry, reached upwards, Quit.
    desktop.press(XK_Down);
    desktop.press(XK_Right);
    ASSERT_TRUE(desktop.waitForPopUps(before + 2)) << "the first menu has no entries";
    desktop.press(XK_Up);
    desktop.press(XK_Return);
    expectQuitWithSettingsSaved();
}

}  // namespace
