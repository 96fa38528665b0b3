// The freedesktop Trash. The info file is created first with O_EXCL, which claims the name in
// the Trash; the item is then renamed into files/ under that name, and the info file is taken
// back when the rename fails.
#include "platform/macos/MacFileOperationMBS.h"

#include "platform/framework/Scheduler.h"
#include "platform/framework/SpecialFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace macos {

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

bool isRealFolder(const QString &path)
{
    struct stat st
    { };
    return ::lstat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes path (one level) with mode 0700 unless it is a folder already.
bool ensureFolder(const QString &path)
{
    if (isRealFolder(path))
        return true;
    return ::mkdir(native(path).constData(), 0700) == 0 || isRealFolder(path);
}

// A Trash folder with its files/ and info/ folders, made where missing.
bool prepareTrash(const QString &trash)
{
    return ensureFolder(trash) && ensureFolder(trash + QStringLiteral("/files"))
        && ensureFolder(trash + QStringLiteral("/info"));
}

// The mount point of the file system that holds path: the highest folder above it on the
// same device.
QString topFolder(const QString &path, dev_t device)
{
    QString top = path;
    for (;;) {
        const QString parent = QFileInfo(top).absolutePath();
        if (parent == top)
            return top;
        struct stat st
        { };
        if (::lstat(native(parent).constData(), &st) != 0 || st.st_dev != device)
            return top;
        top = parent;
    }
}

// The Trash for an item on another file system than the home Trash, or "" when there is none
// that can be used.
QString topTrash(const QString &top)
{
    const QString uid = QString::number(::getuid());
    const QString shared = top + QStringLiteral("/.Trash");
    struct stat st
    { };
    // A shared Trash counts only when it is a real folder with the sticky bit, so that
    // users cannot take each other's folders in it.
    if (::lstat(native(shared).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && (st.st_mode & S_ISVTX)) {
        const QString mine = shared + QLatin1Char('/') + uid;
        if (prepareTrash(mine))
            return mine;
    }
    const QString own = top + QStringLiteral("/.Trash-") + uid;
    if (prepareTrash(own)) {
        if (::lstat(native(own).constData(), &st) == 0 && st.st_uid == ::getuid())
            return own;
    }
    return {};
}

// The name an item takes in the Trash at the n-th try: "notes.txt", then "notes.2.txt".
QString uniqueName(const QString &name, int n)
{
    if (n == 1)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return name + QLatin1Char('.') + QString::number(n);
    return name.left(dot) + QLatin1Char('.') + QString::number(n) + name.mid(dot);
}

int moveInto(const QString &trash, const QString &source, const QString &recordedPath,
    fw::FolderItem &newLocation)
{
    const QString name = QFileInfo(source).fileName();
    const QByteArray info = QByteArray("[Trash Info]\nPath=")
        + QUrl::toPercentEncoding(recordedPath, "/") + "\nDeletionDate="
        + fw::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + "\n";
    for (int n = 1; n < 10000; ++n) {
        const QString candidate = uniqueName(name, n);
        const QString infoPath
            = trash + QStringLiteral("/info/") + candidate + QStringLiteral(".trashinfo");
        const QString target = trash + QStringLiteral("/files/") + candidate;
        struct stat st
        { };
        if (::lstat(native(target).constData(), &st) == 0)
            continue;
        const int fd
            = ::open(native(infoPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        const bool written = ::write(fd, info.constData(), size_t(info.size())) == info.size();
        const bool closed = ::close(fd) == 0;
        if (!written || !closed) {
            ::unlink(native(infoPath).constData());
            return EIO;
        }
        if (::rename(native(source).constData(), native(target).constData()) != 0) {
            const int err = errno;
            ::unlink(native(infoPath).constData());
            return err;
        }
        newLocation = fw::FolderItem(target);
        return 0;
    }
    return EEXIST;
}

}  // namespace

int MacFileOperationMBS::MoveObjectToTrashSync(
    const fw::FolderItem &source, fw::FolderItem &newLocation, int options)
{
    (void)options;
    if (source.isNull())
        return EINVAL;
    const QString path = source.NativePath();
    struct stat item
    { };
    if (::lstat(native(path).constData(), &item) != 0)
        return errno;

    const QString homeTrash
        = fw::SpecialFolder::ApplicationData().NativePath() + QStringLiteral("/Trash");
    if (prepareTrash(homeTrash)) {
        struct stat trash
        { };
        if (::stat(native(homeTrash).constData(), &trash) == 0 && trash.st_dev == item.st_dev) {
            // Never put the Trash into itself.
            if (path == homeTrash || path.startsWith(homeTrash + QLatin1Char('/')))
                return EINVAL;
            return moveInto(homeTrash, path, path, newLocation);
        }
    }
    const QString top = topFolder(QFileInfo(path).absolutePath(), item.st_dev);
    const QString trash = topTrash(top);
    if (trash.isEmpty())
        return EXDEV;
    if (path == trash || path.startsWith(trash + QLatin1Char('/')))
        return EINVAL;
    // A Trash of another file system records the path from that file system's top.
    const QString relative = QDir(top).relativeFilePath(path);
    return moveInto(trash, path, relative, newLocation);
}

}  // namespace macos
