// The main window's toolbar class: the framework's toolbar as it is; the toolbar loading fills
// it with the program's buttons. Main thread only.
#pragma once

#include "platform/framework/Toolbar.h"

class LectavoToolbar : public fw::DesktopToolbar
{
public:
    LectavoToolbar() = default;
};
