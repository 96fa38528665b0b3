// How a palette (a window of the global floating kind) presents itself to an X11 window
// manager: as a torn-off toolbar, which window managers give a title bar without minimise and
// maximise buttons (openbox keeps both on a utility window), and, where its title is empty,
// with an empty name: Qt puts the program's name where a window has no title.
#pragma once

class QWidget;

namespace fw::detail {

// Makes the top-level window's X11 window (now, when it has none yet) and tells the window
// manager it is a toolbar before it maps; later flag changes by Qt keep the type. Call it
// before each showing. Does nothing when the platform is not X11.
void presentAsPalette(QWidget &window);

// Gives the top-level window's X11 window an empty name (_NET_WM_NAME and WM_NAME), which a
// later setWindowTitle replaces. Does nothing when the platform is not X11 or the window has
// no native window yet.
void showNoTitle(const QWidget &window);

}  // namespace fw::detail
