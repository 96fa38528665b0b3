// An office the user started without the program's listening argument (from the desktop's
// menu, say) is asked to listen on the program's pipe, the office's own way: its program
// started again with only that argument hands it to the running office and ends at once. Only
// an office of this user, on this display, with windows (not a headless converter) is asked,
// each once. Main thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace office {

// A running office of the user's, as its process shows it.
struct RunningOffice
{
    qint64 pid = 0;
    // Its "-env:UserInstallation=" argument, when it was started with one.
    QString userInstallationArgument;
    // Its HOME and XDG_CONFIG_HOME, where its default profile is looked for.
    QString home;
    QString configHome;
};

// The first running office of the current user whose display is the program's (same display
// tag, which must not be empty) and which shows windows; nullopt when there is none. procRoot:
// the process folder ("/proc"), another in tests.
std::optional<RunningOffice> runningOfficeOnThisDisplay(
    const QString &procRoot = QStringLiteral("/proc"));

// The arguments that hand the listening argument for pipeName to that office.
QStringList listenRequestArguments(const RunningOffice &office, const QString &pipeName);

// Asks office to listen on pipeName by starting program (the office's starter) with
// listenRequestArguments, in the office's own home; false (logged) when it cannot be started.
bool askOfficeToListen(
    const RunningOffice &office, const QString &pipeName, const QString &program);

}  // namespace office
