// What an Extras entry is and how it opens. An entry whose address begins with "http" or
// "www" (letter case ignored) is a web site; it opens in the user's browser, and only as an
// http or https address ("www…" gets "https://"). Any other entry names an application: a
// desktop entry (a ".desktop" file of type Application), which starts as the desktop starts
// it, from its Exec line split into an argument list (quoting and field codes as desktop
// entries define them, no files given), never through a shell; an executable file, started
// without arguments; or an application bundle folder. A start of the office suite also makes it
// listen on the user's own pipe (extras/OfficeLaunch.h). Tests record the starts instead.
// Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"
#include "platform/framework/Graphics.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

class frmMain;

namespace extras {

bool isWebEntry(const QString &url);

// What a stored Extras entry is good for now: Usable, a dictionary whose "url" is a web address
// or the path of an application that is there (and whose "title", if any, is text); Missing,
// such an entry whose application cannot be found now (a relative path never is); Malformed,
// anything else (no dictionary, no text address).
enum class EntryState { Usable, Missing, Malformed };
EntryState entryState(const QVariant &stored);
// The address a web entry opens, or nullopt when it is no http or https address with a host.
std::optional<QString> webAddress(const QString &url);

// The values of a desktop entry's [Desktop Entry] group that starting it needs, with the
// value escapes (\s \n \t \r \\) undone.
struct DesktopEntry
{
    QString type;
    QString name;
    QString exec;
    QString tryExec;
    QString icon;
    QString path;  // the working folder
    bool terminal = false;
    bool noDisplay = false;  // left out of the desktop's menus
    bool hidden = false;  // removed: as if there were no entry
    QStringList categories;  // "Office", "WordProcessor"…
    QStringList mimeTypes;
    QStringList onlyShowIn;  // the desktops whose menus show it (empty: all)
    QStringList notShowIn;
    QHash<QString, QString> localizedNames;  // "Name[sv]": "sv" to its value
};
// The entry of file; nullopt when the file is no readable desktop entry.
std::optional<DesktopEntry> readDesktopEntry(const QString &file);

// The name an application entry gets when the user adds it: a desktop entry's Name in the
// language ("en-GB" takes Name[en_GB], then Name[en]), else its Name; any other file's name
// without its extension.
QString applicationTitle(const fw::FolderItem &item, const QString &language);

// Exec split into its arguments, the program first, with the field codes expanded for a start
// without files: %f %F %u %U and the deprecated codes go, %i gives "--icon" and the icon,
// %c the name, %k the entry's file, %% a "%". nullopt (and why in refusal) for an unclosed
// quote, an unknown field code or an empty line.
std::optional<QStringList> execArguments(
    const DesktopEntry &entry, const QString &file, QString &refusal);

// One start of a program: what the system runs.
struct Launch
{
    QString program;  // an absolute path
    QStringList arguments;
    QString workingDirectory;
    bool operator==(const Launch &) const = default;
};
// What opening the application entry starts; nullopt (and why in refusal) when it names
// nothing that can start: a missing file, a desktop entry that is no application, needs a
// terminal or names a program that is not installed, a file that is not executable.
std::optional<Launch> launchFor(const fw::FolderItem &item, QString &refusal);
// Starts the application entry and does not wait. Raises fw::Error with the refusal, or
// when the program cannot be started.
void startApplication(const fw::FolderItem &item);
// When a process of the user in this session (ProcessMBS::InThisSession) belongs to the
// application the entry names (as the quit list counts them: core/QuitList.h), asks the first
// such process to the front and answers true;
// false when none runs, or when the entry names no program of its own (its command runs a
// shell, an interpreter, a launcher or a script), which then starts anew.
bool bringRunningToFront(const fw::FolderItem &item);
// Opens a web entry in the browser. Raises fw::Error (EINVAL) for an address that is no http
// or https address.
void openWebsite(const QString &url);

// The name of an application entry in usage events: its file name without the extension for
// an installed application, "Application" for one in the user's own or the temporary folders.
QString applicationName(const QString &url);
// The application's icon at 16 and 32 pixels (a desktop entry's Icon, from the icon theme or
// its file); a generic program icon when it has none.
fw::Picture applicationIcon(const fw::FolderItem &item);

// Opens the entry at index of the window's Extras list (an index beyond it does nothing) and
// sends "ExtraLaunched" with the application's name or "Website", also when the application
// is missing. text is the chosen item's, for the log. Never throws.
void openEntry(frmMain &window, int index, const QString &text);

// Tests: starts go to recorder instead of the system (nullptr: the system again). Not owned.
void setLaunchRecorder(std::vector<Launch> *recorder);

}  // namespace extras
