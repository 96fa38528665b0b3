// The private folders in which voice packages are unpacked (".install-XXXXXX" in the voice
// root). A running install holds its folder under a lock (flock), which goes with the process
// however it ends; so a folder that no one holds was left by an install that no longer runs
// (killed, crashed, the computer turned off) and is removed before the next install. Another
// running instance of the program holds its own folder, which is left alone.
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace voices {

class InstallFolder
{
public:
    // Makes a new folder in voiceRoot (mode 0700) and holds it; path() is empty when none
    // could be made.
    explicit InstallFolder(const QString &voiceRoot);
    // Removes the folder with all it holds, then lets it go.
    ~InstallFolder();
    InstallFolder(const InstallFolder &) = delete;
    InstallFolder &operator=(const InstallFolder &) = delete;

    const QString &path() const { return path_; }

private:
    QString root_;
    QString path_;
    int fd_ = -1;  // open on the folder, holding the lock
};

struct StaleInstallFolders
{
    QStringList removed;  // the folders removed
    QStringList failed;  // "<folder>: <why>" for those that could not be removed
};

// Removes the install folders of voiceRoot that no running install holds. Where the file
// system cannot lock (the lock fails other than by being held), a folder counts as left
// behind only once unchanged for unlockedAfter: no install runs that long.
StaleInstallFolders removeStaleInstallFolders(
    const QString &voiceRoot, std::chrono::seconds unlockedAfter = std::chrono::hours(24));

// Fault injection for tests: asked before each lock of an install folder, it returns an errno
// value to make the lock fail (ENOLCK: the file system has no locks), or 0. nullptr removes
// it. Main thread only.
void setInstallLockFaultHook(std::function<int()> hook);

}  // namespace voices
