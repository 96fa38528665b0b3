#include "voices/HeldFolder.h"

#include "voices/VoiceFiles.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace voices {

namespace {

std::function<int()> &lockFaultHook()
{
    static std::function<int()> hook;
    return hook;
}

// 0 once held; else the errno, EWOULDBLOCK when someone else holds it.
int lockFolder(int fd)
{
    if (const auto &hook = lockFaultHook())
        if (const int err = hook())
            return err;
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

// A folder of the prefix, or one whose removal was broken off: removeInside moves a folder
// aside as "." + its name + ".removing-<pid>" before emptying it, and the lock goes with it.
bool isFolderOf(const QByteArray &name, const QByteArray &prefix)
{
    return name.size() > prefix.size()
        && (name.startsWith(prefix) || (name.startsWith('.') && name.mid(1).startsWith(prefix)));
}

}  // namespace

void setFolderLockFaultHook(std::function<int()> hook)
{
    lockFaultHook() = std::move(hook);
}

HeldFolder::HeldFolder(const QString &parent, const QString &prefix)
    : parent_(parent)
{
    // Another instance's sweep may take a new folder in the moment before it is locked here:
    // that one is left to it, and another made.
    for (int attempt = 0; attempt < 8 && path_.isEmpty(); ++attempt) {
        const QString made = makeTemporaryFolder(parent, prefix);
        if (made.isEmpty())
            return;
        const QByteArray raw = QFile::encodeName(made);
        const int fd = ::open(raw.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            ::rmdir(raw.constData());
            continue;
        }
        // Without locks on this file system the folder is used unlocked; a sweep then goes
        // by its age.
        const int err = lockFolder(fd);
        struct stat held
        { };
        struct stat there
        { };
        if (err == EWOULDBLOCK || ::fstat(fd, &held) != 0 || ::stat(raw.constData(), &there) != 0
            || held.st_dev != there.st_dev || held.st_ino != there.st_ino) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        path_ = made;
    }
}

HeldFolder::~HeldFolder()
{
    // Removed while still held, so that no sweep takes it meanwhile; what a failed removal
    // leaves, the next sweep takes.
    if (!path_.isEmpty())
        removeInside(parent_, path_);
    if (fd_ >= 0)
        ::close(fd_);
}

StaleFolders removeUnheldFolders(
    const QString &parent, const QString &prefix, std::chrono::seconds unlockedAfter)
{
    StaleFolders result;
    const QByteArray root = QFile::encodeName(parent);
    const QByteArray ours = QFile::encodeName(prefix);
    const int rootFd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        return result;
    DIR *dir = ::fdopendir(rootFd);
    if (!dir) {
        ::close(rootFd);
        return result;
    }
    // The names first: removing changes the folder being read.
    std::vector<QByteArray> names;
    while (const dirent *entry = ::readdir(dir))
        if (const QByteArray name(entry->d_name); isFolderOf(name, ours))
            names.push_back(name);
    const std::time_t now = std::time(nullptr);
    for (const QByteArray &name : names) {
        // Not a folder, a link, or another user's private folder: not ours to take.
        const int fd = ::openat(
            ::dirfd(dir), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        const int err = lockFolder(fd);
        bool stale = err == 0;
        if (err != 0 && err != EWOULDBLOCK) {
            struct stat st
            { };
            stale = ::fstat(fd, &st) == 0 && now - st.st_mtime >= unlockedAfter.count();
        }
        if (stale) {
            // Held while it is removed, so that no run of another instance takes it.
            const QString path = parent + QLatin1Char('/') + QFile::decodeName(name);
            QString why;
            if (removeInside(parent, path, &why))
                result.removed << path;
            else
                result.failed << path + QStringLiteral(": ") + why;
        }
        ::close(fd);
    }
    ::closedir(dir);
    return result;
}

}  // namespace voices
