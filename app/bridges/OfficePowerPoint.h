// The user's own office as the program's PowerPoint: when PowerPoint comes to the front (an
// Impress window, as the front-application tracking names it), the program connects to the
// office listening on the user's pipe, if it is not connected yet, and its Impress is a running
// "Microsoft PowerPoint" while it has a presentation open. With no office listening nothing is
// registered, and calls fail as with PowerPoint not running. A PowerPoint registered otherwise
// (a test's model) is left in place. Main thread only; a connection attempt fails at once when
// no office listens.
#pragma once

#include <QString>

namespace officeapps {

// Connects when needed and registers or unregisters the office's PowerPoint by whether a
// presentation is open now; true when it is registered.
bool refreshPowerPoint();
// The pipe the program looks for the office on: the user's own unless a test set another.
QString powerPointPipe();
void setPowerPointPipe(const QString &pipeName);
// Unregisters and ends the connection (the program's end, tests).
void endPowerPoint();

}  // namespace officeapps
