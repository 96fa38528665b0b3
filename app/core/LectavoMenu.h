// The program's menu bar: one shared instance, which every window of the program shows. The
// application object keeps it, so each App (each test) has its own. Main thread only.
#pragma once

#include "platform/framework/Menu.h"

class LectavoMenu : public fw::DesktopMenuBar
{
public:
    LectavoMenu() = default;

    // The one instance, made on first use; the App must exist.
    static LectavoMenu &shared();
};
