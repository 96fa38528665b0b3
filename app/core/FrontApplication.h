// Which application is in front, for the steps that must act only on the user's own
// application (pasting corrected text back, keystrokes meant for Word).
#pragma once

#include <QString>

namespace GlobalMod {

// Whether the application in front is the one named name (letter case ignored): our own
// process's program, or another program's window as the front-application tracking names it.
bool FrontApplicationIs(const QString &name);

// Whether keystrokes now reach the application named name: it is in front and, on a desktop,
// also has the keyboard, which follows the window manager's switch a moment later.
bool KeyboardIsWith(const QString &name);

}  // namespace GlobalMod
