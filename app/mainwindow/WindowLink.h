// The main window as a desktop window, and the window itself, for code outside the facets: the
// one main window, or the one of w. Only the composition knows the window's whole type.
#pragma once

#include "platform/framework/DesktopWindow.h"

class frmMain;

namespace facets {
frmMain &mainWindow();
fw::DesktopWindow &window();
fw::DesktopWindow &window(frmMain &w);
const fw::DesktopWindow &window(const frmMain &w);
}  // namespace facets
