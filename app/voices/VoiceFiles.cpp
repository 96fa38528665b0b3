/*
 * Confines file removal to a root folder and makes private temporary folders. removeInside asks
 * liesInside first, then works relative to a handle on the parent folder, and hands folders to
 * emptyFolder, which goes down through handles of its own. Links are examined as links throughout
 * the removal, so they are unlinked and not entered. An item that has vanished in the meantime
 * counts as removed.
 */
#include "voices/VoiceFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace voices {

namespace {

// realpath needs the folder to exist, so a missing one gives an empty string, which liesInside
// treats as not inside. The buffer it allocates is freed here.
QString resolvedFolder(const QString &folder)
{
    const QByteArray raw = QFile::encodeName(folder);
    char *real = ::realpath(raw.constData(), nullptr);
    if (!real)
        return {};
    const QString result = QFile::decodeName(real);
    std::free(real);
    return result;
}

// Empties the folder open as fd, then closes it. Entries are opened relative to it with
// O_NOFOLLOW, so nothing outside is reached.
bool emptyFolder(int fd)
{
    // On success the DIR owns fd, and closedir closes it; until then fd stays usable for the calls
    // below. On failure fd still has to be closed by hand.
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    while (dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat st
        { };
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // ENOENT means that someone else removed the entry first, which is the wanted result.
            ok = ok && errno == ENOENT;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            const int child = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // emptyFolder closes child itself, whether it succeeds or not. A failure is noted but
            // the loop goes on, so as much as possible is removed.
            if (child < 0 || !emptyFolder(child) || ::unlinkat(fd, name, AT_REMOVEDIR) != 0)
                ok = false;
        } else if (::unlinkat(fd, name, 0) != 0 && errno != ENOENT) {
            ok = false;
        }
    }
    ::closedir(dir);
    return ok;
}

}  // namespace

bool liesInside(const QString &root, const QString &path)
{
    const QString realRoot = resolvedFolder(root);
    if (realRoot.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QFileInfo info(QDir::cleanPath(path));
    const QString name = info.fileName();
    if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
        return false;
    // The parent alone is resolved, so a link as the last name is judged by where it stands and
    // not by where it points.
    const QString realParent = resolvedFolder(info.path());
    if (realParent.isEmpty())
        return false;
    // The slash keeps a sibling with a longer name out: for root /a/voices, the parent /a/voices2
    // starts with the root's text but not with /a/voices/. The root itself fails too, as its
    // parent is /a.
    return realParent == realRoot || realParent.startsWith(realRoot + QLatin1Char('/'));
}

bool removeInside(const QString &root, const QString &path, QString *why, int *error)
{
    if (error)
        *error = 0;
    auto fail = [&](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    auto failWith = [&](int number) {
        if (error)
            *error = number;
        return QString::fromLocal8Bit(std::strerror(number));
    };
    const QFileInfo info(QDir::cleanPath(path));
    // Tested before liesInside, which cannot resolve a missing parent and would turn an item
    // already gone into a refusal.
    if (!QFileInfo::exists(info.path()))
        return true;
    if (!liesInside(root, path))
        return fail(QStringLiteral("not inside the voice folder: ") + path);
    const QByteArray parent = QFile::encodeName(info.path());
    const QByteArray name = QFile::encodeName(info.fileName());
    const int parentFd = ::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return fail(failWith(errno) + QStringLiteral(": ") + path);
    struct stat st
    { };
    bool ok = true;
    QString reason;
    if (::fstatat(parentFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        ok = errno == ENOENT;
        reason = failWith(errno);
    } else if (S_ISDIR(st.st_mode)) {
        // Moved aside first: where the parent may not be changed, nothing inside is touched.
        const QByteArray aside = "." + name + ".removing-" + QByteArray::number(::getpid());
        // The process number keeps the names of two running instances apart: "pack" removed by
        // process 42 becomes ".pack.removing-42".
        if (::renameat(parentFd, name.constData(), parentFd, aside.constData()) != 0) {
            ok = false;
            reason = failWith(errno);
        } else {
            const int fd = ::openat(
                parentFd, aside.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // emptyFolder takes over fd and closes it, so it is not closed here.
            if (fd < 0 || !emptyFolder(fd)
                || ::unlinkat(parentFd, aside.constData(), AT_REMOVEDIR) != 0) {
                ok = false;
                reason = failWith(errno);
            }
        }
    } else if (::unlinkat(parentFd, name.constData(), 0) != 0 && errno != ENOENT) {
        ok = false;
        reason = failWith(errno);
    }
    ::close(parentFd);
    return ok ? true : fail(reason + QStringLiteral(": ") + path);
}

QString makeTemporaryFolder(const QString &parent, const QString &prefix)
{
    // mkdtemp replaces the six X's in this buffer, so the buffer holds the real name afterwards
    // and is what gets decoded.
    QByteArray pattern = QFile::encodeName(parent + QLatin1Char('/') + prefix) + "XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return {};
    return QFile::decodeName(pattern);
}

}  // namespace voices
