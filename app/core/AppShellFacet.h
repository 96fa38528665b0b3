// The application shell's part of the main window: what the application object, its menus,
// status items and Dock menu call on the main window (through ShellCommands), and the actions
// of the docking hint's two one-shot timers.
#pragma once

#include <memory>

class frmMain;
class ShellCommands;

class AppShellFacet
{
public:
    // The main window's answer to the menu commands.
    ShellCommands &shellCommands();
    // Gives the docking hint's two one-shot timers (controls of the window) their actions.
    void connectShellTimers();

protected:
    AppShellFacet();
    ~AppShellFacet();

private:
    frmMain &self();
    std::unique_ptr<ShellCommands> commands_;
};
