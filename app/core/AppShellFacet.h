// The application shell's part of the main window: what the application object, its menus,
// status items and Dock menu call on the main window (through ShellCommands), and the two
// one-shot timers of the docking hint.
#pragma once

#include "platform/framework/Timer.h"

#include <memory>

class frmMain;
class ShellCommands;

class AppShellFacet
{
public:
    fw::Timer tmrShowPopover { 500 };  // one shot: shows the docking hint
    fw::Timer tmrHidePopover { 6000 };  // one shot: hides it again

    // The main window's answer to the menu commands.
    ShellCommands &shellCommands();

protected:
    AppShellFacet();
    ~AppShellFacet();

private:
    frmMain &self();
    std::unique_ptr<ShellCommands> commands_;
};
