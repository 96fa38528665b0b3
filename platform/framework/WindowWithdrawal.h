// Showing a window again soon after hiding it, on X11. Hiding withdraws the window from the
// window manager, which takes it down in its own time; a map request that reaches the manager
// before it has let the window go is lost, and the window stays hidden although the program
// calls it visible. So a window is shown again only once the manager has withdrawn it, as the
// X11 conventions for clients ask (ICCCM 4.1.4).
#pragma once

class QWidget;

namespace fw::detail {

// Waits, at most maxMs milliseconds and without running events, until the window manager no
// longer holds the hidden top-level window (its WM_STATE is gone or Withdrawn). At once when
// the platform is not X11, the window has no native window, or no manager holds it.
// Whether the manager had let it go.
bool waitUntilWithdrawn(const QWidget &window, int maxMs = 500);

}  // namespace fw::detail
