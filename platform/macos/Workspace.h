// Opening things as the desktop does: an address in the default browser, the program's
// built-in help, an application bundle as the user would open it. Addresses and the help go
// to the desktop's opener (xdg-open), whose answer is watched; tests install a recorder that
// takes them instead, so no browser starts. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace macos {

struct WorkspaceRequest
{
    enum class Kinds { URL, HelpBook };
    Kinds kind = Kinds::URL;
    QString target;  // the address; for the help, the file URL of its first page
    bool operator==(const WorkspaceRequest &) const = default;
};

struct Workspace
{
    // Told, on the main thread and after the opening call has returned, that the desktop did
    // not open target (the address as it went to the desktop's opener).
    using NotOpened = std::function<void(const QString &target)>;

    // Opens address in the default browser: it goes to the desktop's opener (xdg-open) as its
    // one argument, without a shell; without one, Qt tries the browsers it knows. Raises
    // fw::Error when the address is none, or when there is neither opener nor browser. When the
    // opener ends with an error (no application takes the address) or cannot start, that is
    // logged and notOpened (when given) is called. Without a screen (offscreen) no opener is
    // looked for.
    static void openURL(const QString &address, const NotOpened &notOpened = {});
    // Opens address in the desktop's application for its scheme. An address that is no URL
    // Qt accepts (a percent-encoded word as the host: "dict://ice%20cream") goes as it stands
    // to the desktop's opener as its one argument, never through a shell. Raises fw::Error
    // when the desktop cannot open it or has no opener.
    static void openAddress(const QString &address);
    // Opens the program's built-in help: Resources/Help/index.html of the program's share
    // folder, in the browser, as openURL opens its file's address. Raises fw::IOError (ENOENT)
    // when the help is not installed.
    static void openHelpBook(const NotOpened &notOpened = {});
    // Starts the bundle's program (its CFBundleExecutable, else the bundle's name without
    // ".app", in Contents/MacOS) without arguments and does not wait; its process id.
    // Raises fw::IOError when it cannot be started.
    static std::int64_t openApplication(const fw::FolderItem &bundle);
    // The executable openApplication starts for bundle.
    static fw::FolderItem bundleExecutable(const fw::FolderItem &bundle);
    // The process ids openApplication started for bundle in this run, each once, in order.
    // Some may have ended since, and their ids may have gone to other processes.
    static std::vector<std::int64_t> openedProcesses(const fw::FolderItem &bundle);
};

// Where help pages are looked for (tests; by default share/lectavo/Resources/Help beside
// the program).
void setHelpFolder(const QString &folder);

// Tests: the desktop's opener that addresses and the help go to (empty: xdg-open from PATH,
// where there is a screen).
void setAddressOpener(const QString &program);

// Tests: requests go to recorder instead of the desktop (nullptr: the desktop again).
// Not owned.
void setWorkspaceRecorder(std::vector<WorkspaceRequest> *recorder);

}  // namespace macos
