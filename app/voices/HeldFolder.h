// Private working folders of the voice downloads and installs ("<prefix>XXXXXX", mode 0700):
// the download folder of each opening of the Add voices window in the temporary folder, and
// the folder each package is unpacked in (".install-XXXXXX" in the voice root). The run using
// one holds it under a lock (flock), which goes with the process however it ends; so a folder
// that no one holds was left by a run that no longer goes on (killed, crashed, the computer
// turned off) and is removed before the next. Another running instance of the program holds
// its own folders, which are left alone. Main thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace voices {

class HeldFolder
{
public:
    // Makes a new folder "<prefix>XXXXXX" in parent and holds it; path() is empty when none
    // could be made.
    HeldFolder(const QString &parent, const QString &prefix);
    // Removes the folder with all it holds, then lets it go.
    ~HeldFolder();
    HeldFolder(const HeldFolder &) = delete;
    HeldFolder &operator=(const HeldFolder &) = delete;

    const QString &path() const { return path_; }

private:
    QString parent_;
    QString path_;
    int fd_ = -1;  // open on the folder, holding the lock
};

struct StaleFolders
{
    QStringList removed;  // the folders removed
    QStringList failed;  // "<folder>: <why>" for those that could not be removed
};

// Removes the folders "<prefix>…" of parent that no running process holds. Where the file
// system cannot lock (the lock fails other than by being held), a folder counts as left
// behind only once unchanged for unlockedAfter: no download or install runs that long.
StaleFolders removeUnheldFolders(const QString &parent, const QString &prefix,
    std::chrono::seconds unlockedAfter = std::chrono::hours(24));

// The folder a voice package is unpacked in, in the voice root.
class InstallFolder : public HeldFolder
{
public:
    explicit InstallFolder(const QString &voiceRoot)
        : HeldFolder(voiceRoot, QStringLiteral(".install-"))
    { }
};

// Removes the unpacking folders of installs that no longer run from the voice root.
inline StaleFolders removeStaleInstallFolders(
    const QString &voiceRoot, std::chrono::seconds unlockedAfter = std::chrono::hours(24))
{
    return removeUnheldFolders(voiceRoot, QStringLiteral(".install-"), unlockedAfter);
}

// Fault injection for tests: asked before each lock of a held folder, it returns an errno
// value to make the lock fail (ENOLCK: the file system has no locks), or 0. nullptr removes
// it.
void setFolderLockFaultHook(std::function<int()> hook);

}  // namespace voices
