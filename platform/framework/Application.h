// Application-wide services of the framework: quitting, automatic quit when the last window
// closes, the termination signals, and the readiness note for automation. Main thread only.
#pragma once

#include <functional>

class QWidget;

namespace fw {

// Asks the program to quit: closes every open window in turn (their Closing events run), then
// ends the event loop with code. A message box or file dialog up at that moment is closed as
// cancelled, and none shown while the quit runs waits for the user (each is logged). Quitting
// is not an exception: this returns at once and the closing runs from the event loop.
void quit(int code = 0);
bool quitRequested();

// When on, closing the last open window quits the program.
void setAllowAutoQuit(bool allow);
bool allowAutoQuit();

// What ends the event loop; QCoreApplication::exit by default. Tests replace it.
void setLoopExit(std::function<void(int code)> exitLoop);

// Makes SIGTERM and SIGINT quit the program through quit(0), from the event loop.
// Needs a running QCoreApplication; calling it again does nothing.
void installTerminationHandler();
// Makes the window system's own quit (the session manager's end of a logout) quit the program
// through quit(0) as well, whatever window would keep itself open for its close box. Needs a
// QCoreApplication; calling it again does nothing.
void installSessionEndHandler();

// Writes the file named by LECTAVO_READY_FILE, if set, once start-up has finished, so that
// scripts and tests that start the program know when it is ready.
void announceReady();
// The same, once window is on the screen when it is being shown. The window manager maps a
// shown window a little later, and Qt activates it only then: a switch to another application
// before that would be undone by it. A window hidden meanwhile, or none, announces at once.
void announceReadyOnceShown(QWidget *window);

// Back to the starting state (tests): no quit asked, closed windows destroyed, no menu
// handlers or test answerers, the desktop's appearance, real text metrics.
void resetApplicationState();

namespace detail {
// Called by DesktopWindow when an open window has closed.
void windowClosed();
}  // namespace detail

}  // namespace fw
