// What an entry of the Extras quit list names, and which running processes belong to it. At
// quit the program ends the processes of each application the list names, so an entry must
// name one application and never a folder that holds the programs of many: an entry naming the
// system's programs folder once ended the user's every process there. An entry names an
// application as
// - its bundle, a folder "<name>.app": the processes whose executable lies in it;
// - its desktop entry, a ".desktop" file of type Application: the processes that run the very
//   program its command starts (looked up in PATH, links followed). A command that starts a
//   shell, an interpreter, a launcher or a script names no program of its own: the processes
//   of that program belong to many applications, or run another program;
// - a program file itself (executable, links followed), by the same rule: the processes that
//   run it, unless it is a shell, an interpreter, a launcher or a script;
// - its own installed folder ("/opt/<name>"): the processes whose executable lies in it. The
//   folder holds its program at its top or in its "bin" folder, and is no system folder: not a
//   folder of programs (/usr/bin, /usr/lib, /usr/libexec, /usr/local/bin, /snap/bin, the folders
//   of PATH…) nor anything below one, no folder that holds one of them or the home folder (/,
//   /usr, /home), and not a folder where applications are installed (/opt, /usr/share).
// Anything else names no application, with the reason. Paths are compared exactly, links
// followed, as the system names a process's executable. Pure file reading; any thread.
#pragma once

#include <QString>

namespace quitlist {

struct Application
{
    enum class Kind { None, Bundle, InstalledFolder, Program };
    Kind kind = Kind::None;
    QString path;  // the bundle, the installed folder or the program file, links followed
    QString refusal;  // why the entry names no application (kind None)

    // Whether a process running executable (as the system names it: links followed) belongs
    // to the application.
    bool owns(const QString &executable) const;
};

// The application the entry (a native path) names.
Application applicationOf(const QString &entry);

}  // namespace quitlist
