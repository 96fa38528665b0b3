// The desktop's light or dark appearance. The answer comes, in this order, from a test
// override, the freedesktop settings portal (its "color-scheme", when a session bus answers),
// and the lightness of the application palette's window colour. Changes are reported to
// listeners on the main thread. Main thread only.
#pragma once

#include <functional>
#include <optional>

namespace fw {

// Read anew at each call; never blocks (the portal's answer is kept and updated by its
// change signal).
bool isDarkMode();

// Tests and the program's own setting: forces the answer (nullopt: back to the desktop's).
// A change of the answer raises AppearanceChanged.
void setDarkModeOverride(std::optional<bool> dark);

// Registers fn for every change of isDarkMode(); returns an id for removal.
int addAppearanceChangedListener(std::function<void()> fn);
void removeAppearanceChangedListener(int id);

namespace detail {
// Back to the starting state (tests): no override, no listeners.
void resetAppearance();
}  // namespace detail

}  // namespace fw
