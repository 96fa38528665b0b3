// The Extras list of a first start on this desktop: the installed office's word processor, the
// user's web browser, file manager and calculator, each as its desktop entry, found as the
// desktop finds them (the applications folders of the XDG data folders, the defaults of the
// mimeapps.list files). An application that is not installed, or whose entry cannot start, is
// left out. Reads files only; main thread.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace extras {

// Where the desktop keeps its applications and their defaults, each list in the order the
// desktop searches it.
struct DesktopFolders
{
    QStringList data;  // $XDG_DATA_HOME, then $XDG_DATA_DIRS: their "applications" folders
    QStringList config;  // $XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS: their mimeapps.list
    QStringList desktops;  // $XDG_CURRENT_DESKTOP in lower case ("xfce", "gnome")
};
// The folders of this session, with the XDG defaults for unset variables. In Qt's test mode
// only the user's own folders, which tests make their own: no test lists the machine's
// applications.
DesktopFolders desktopFolders();

// The default Extras entries ("url" the desktop entry's path, "title" its Name in the language
// such as "en-GB"; the calculator's title is calculatorTitle), in the order word processor, web
// browser, file manager, calculator. An application chosen for two roles is listed once.
QVariantList defaultEntries(
    const DesktopFolders &folders, const QString &language, const QString &calculatorTitle);

}  // namespace extras
