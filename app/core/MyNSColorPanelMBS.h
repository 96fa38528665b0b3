// The program's colour panel: the framework's panel under the name the program's code uses.
// The main window holds its one instance (cPanel) once the start-up has made it.
#pragma once

#include "platform/framework/ColorPanel.h"

class MyNSColorPanelMBS : public fw::ColorPanel
{ };
