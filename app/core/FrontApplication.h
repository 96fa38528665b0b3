// Which application is in front, for the steps that must act only on the user's own
// application (pasting corrected text back, keystrokes meant for Word).
#pragma once

#include <QString>

namespace GlobalMod {

// Whether the application in front is the one named name (letter case ignored): our own
// process's program, or another program's window as the front-application tracking names it.
bool FrontApplicationIs(const QString &name);

// The application the user works in: the front application as the tracking last reported
// it, or, while this program is in front (its toolbar was clicked on a desktop that lets the
// click activate it), the one in front before it. Never this program itself, so that text
// copied for a check goes back where it came from.
QString UsersApplicationName();

// Whether an application name, as the front-application tracking reports it, is this
// program's own (its title, or its debug build's).
bool NamesThisProgram(const QString &name);

// Whether keystrokes now reach the application named name: it is in front and, on a desktop,
// also has the keyboard, which follows the window manager's switch a moment later.
bool KeyboardIsWith(const QString &name);

// Asks the window manager to activate the application named name, even when it reports it in
// front already (the keyboard may be elsewhere); off a desktop, it is brought to the front as
// BringProcessWithNameToFront brings it.
void ActivateApplication(const QString &name);

}  // namespace GlobalMod
