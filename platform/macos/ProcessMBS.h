// The kit's process cursor over the running processes of Linux, read from /proc: it is put
// on the first process (in process-id order), the next one, or the front process, and answers
// for the process it points at. A process is known by its executable (the file /proc/<pid>/exe
// names), never by its command line, which any program can set to anything. Executables of
// other users' processes are unreadable to an ordinary user: their Path is then nothing.
// Ending a process checks, through a process handle, that it is still the same program of
// the same user when the signal goes. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace macos {

class ProcessMBS
{
public:
    ProcessMBS() = default;

    // Puts the cursor on the first running process (a fresh list is read); false when none.
    bool GetFirstProcess();
    // Moves on to the next process that still runs; false at the end of the list.
    bool GetNextProcess();
    // Puts the cursor on the process whose window is in front; false when none is known.
    bool GetFrontProcess();

    // About the process the cursor is on (nothing or 0 before the cursor is placed).
    std::int64_t ProcessID() const { return pid_; }
    // The executable's file name ("Lectavo"); "" when it cannot be read.
    QString Name() const;
    // The identifier of the bundle the executable lies in (its information list), or one
    // registered for the process; "" when there is none.
    QString BundleID() const;
    // The executable; nothing when it cannot be read (another user's process, a kernel
    // thread, a process that has ended).
    fw::FolderItem Path() const;
    // The real user id of the process, or -1 when it cannot be read; read when first asked.
    std::int64_t UserID() const;
    // Whether the process belongs to this program's desktop session: the environment it
    // started with names the same display as the program's own (DISPLAY without its screen
    // number, and the Wayland display's socket); for a program without a display, whether it
    // has the same login session id (/proc/PID/sessionid; every process counts where none is
    // set). This program's own process always does; a process whose
    // environment cannot be read (another user's, one that has ended) does not. The same user
    // may be logged in on another display: that session's programs are its own.
    bool InThisSession() const;

    // Brings the process's windows to the front (options 0: all of them). For this program's
    // own process its windows are raised; for another, the activator installed with
    // setFrontProcessActivator is asked, else the window manager is asked to activate the
    // process's topmost window (X11: _NET_WM_PID); without a display nothing happens.
    void SetFrontProcessWithOptions(int options);

    // Sends SIGTERM to the process when it still runs the same executable and belongs to the
    // user the program runs as (currentUserID). Returns 0, or the errno value of the refusal
    // or failure (EPERM for another user's process or a changed one, ESRCH when it has ended).
    int Terminate() const;

private:
    bool load(std::size_t from);

    std::vector<std::int64_t> pids_;
    std::size_t index_ = 0;
    std::int64_t pid_ = 0;
    mutable std::optional<std::int64_t> uid_;  // not read yet: most walks never ask
    QString exe_;
};

// The user whose processes are "ours": the real user id, unless a test says otherwise.
std::uint32_t currentUserID();
void setCurrentUserIDOverride(std::optional<std::uint32_t> uid);

// Bundle identifiers for processes that lie in no bundle (this program registers its own).
void registerBundleIdentifier(std::int64_t pid, const QString &bundleIdentifier);

// Which process is in front, and how another process is brought to the front (tests). nullptr
// restores the defaults: this program's process while one of its windows is active, and the
// window manager's activation of another process's window.
void setFrontProcessProvider(std::function<std::optional<std::int64_t>()> provider);
void setFrontProcessActivator(std::function<void(std::int64_t pid)> activator);

// Back to the starting state (tests): no overrides, providers or registrations.
void resetProcessState();

}  // namespace macos
