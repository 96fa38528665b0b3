// File-system items over std::filesystem and POSIX calls, so every failure keeps the errno
// value the system gave. Folder listings are sorted by name, so indexes are stable between
// two calls on an unchanged folder.
#include "platform/framework/FolderItem.h"

#include "platform/framework/Error.h"

#include <QFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fw {

namespace {

// Looks at the link itself, not at what it points to. Nothing is thrown for a missing path: its
// status simply tests as neither existing, nor a folder, nor a link.
fs::file_status linkStatus(const fs::path &p)
{
    std::error_code ec;
    return fs::symlink_status(p, ec);
}

bool itemExists(const fs::path &p)
{
    return fs::exists(linkStatus(p));
}

// One plain name: not empty, not "." or "..", no "/" and no NUL.
void requirePlainName(const QString &name, const char *operation, const fs::path &folder)
{
    // Joined to the folder, ".." or a name with "/" could lead outside it, and a NUL would end the
    // path early in the POSIX calls.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QChar(0))) {
        throw IOError(EINVAL,
            QStringLiteral("Cannot %1 in “%2”: “%3” is not a valid file name")
                .arg(QLatin1String(operation), toQString(folder.filename()), name));
    }
}

std::vector<fs::path> listFolder(const fs::path &folder)
{
    std::vector<fs::path> items;
    // A file, a missing item or a link to a folder gives an empty list instead of an error, which
    // is why Count() is 0 for them.
    if (!fs::is_directory(linkStatus(folder)))
        return items;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        throwIOError(ec.value(), "list", folder);
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            throwIOError(ec.value(), "list", folder);
        items.push_back(it->path());
    }
    // The system lists a folder in no set order. Comparing raw bytes gives one that does not
    // depend on the locale: "B.txt" comes before "a.txt", and "10" before "9".
    std::sort(items.begin(), items.end(), [](const fs::path &a, const fs::path &b) {
        return a.filename().native() < b.filename().native();
    });
    return items;
}

fs::path resolveLink(const fs::path &p)
{
    if (!fs::is_symlink(linkStatus(p)))
        return p;
    // canonical follows a chain of links to its end and needs the target to exist. For a broken
    // link or a loop it sets ec, and the link's own path is returned.
    std::error_code ec;
    fs::path target = fs::canonical(p, ec);
    return ec ? p : target;
}

// Copies a file or a folder tree to target, which must not exist. A failed copy removes what
// it made, so no partial copy is left behind.
void copyItem(const fs::path &source, const fs::path &target)
{
    std::error_code ec;
    const fs::file_status st = linkStatus(source);
    if (!fs::exists(st))
        throwIOError(ENOENT, "copy", source);
    // A folder copied into itself would copy its own copy without end.
    const bool intoItself
        = std::mismatch(source.begin(), source.end(), target.begin(), target.end()).first
        == source.end();
    if (fs::is_directory(st) && intoItself)
        throwIOError(EINVAL, "copy", source);
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
        // A separate error code keeps the cleanup from overwriting the reason the copy failed.
        // Removing target is right only because callers have checked that nothing was there
        // before.
        std::error_code ignored;
        fs::remove_all(target, ignored);
        throwIOError(ec.value(), "copy", source);
    }
}

}  // namespace

fs::path toPath(const QString &nativePath)
{
    return fs::path(QFile::encodeName(nativePath).toStdString());
}

QString toQString(const fs::path &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

void throwIOError(int err, const char *operation, const fs::path &item)
{
    // The root folder has no file name, so its whole path "/" is shown.
    const QString name = item.has_filename() ? toQString(item.filename()) : toQString(item);
    throw IOError(err,
        QStringLiteral("Cannot %1 “%2”: %3")
            .arg(QLatin1String(operation), name,
                QString::fromStdString(std::generic_category().message(err))));
}

QString shellQuote(const QString &word)
{
    static const QString safe = QStringLiteral("_@%+=:,./-");
    // An empty word must be quoted as '', or the shell would drop it from the command.
    bool plain = !word.isEmpty();
    for (const QChar c : word) {
        // The limit of 128 comes first because isLetterOrNumber also accepts letters beyond ASCII;
        // a word with "é" is therefore quoted.
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || safe.contains(c)))) {
            plain = false;
            break;
        }
    }
    if (plain)
        return word;
    QString quoted = word;
    // Nothing can be escaped inside single quotes, so each quote closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

FolderItem::FolderItem(const QString &nativePath)
    : FolderItem(toPath(nativePath))
{ }

FolderItem::FolderItem(const fs::path &path)
{
    if (path.empty() || !path.is_absolute())
        return;
    // Works on the text alone, without asking the file system: "/a/./b/../c/" becomes "/a/c/", and
    // the next step drops the final slash. Comparing items relies on this, as it compares the
    // stored paths.
    fs::path normal = path.lexically_normal();
    if (!normal.has_filename() && normal != normal.root_path())
        normal = normal.parent_path();
    path_ = normal;
}

FolderItem FolderItem::FromURLPath(const QString &url)
{
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || !u.isLocalFile())
        return {};
    return FolderItem(u.toLocalFile());
}

void FolderItem::requireItem() const
{
    if (isNull())
        throw NilObjectError(QStringLiteral("The folder item is nothing"));
}

const fs::path &FolderItem::path() const
{
    requireItem();
    return path_;
}

QString FolderItem::Name() const
{
    requireItem();
    return path_.has_filename() ? toQString(path_.filename()) : toQString(path_);
}

void FolderItem::setName(const QString &newName)
{
    requireItem();
    requirePlainName(newName, "rename", path_.parent_path());
    const fs::path target = path_.parent_path() / toPath(newName);
    // Without this early return, renaming an item to its present name would find the item itself
    // below and raise EEXIST.
    if (target == path_)
        return;
    // rename() silently replaces an existing file, so a taken name has to be refused beforehand.
    if (itemExists(target))
        throwIOError(EEXIST, "rename", path_);
    if (::rename(path_.c_str(), target.c_str()) != 0)
        throwIOError(errno, "rename", path_);
    // Changed only after the rename succeeded, so on failure the item still names the old file.
    path_ = target;
}

QString FolderItem::NameWithoutExtension() const
{
    requireItem();
    return toQString(path_.stem());
}

QString FolderItem::Extension() const
{
    requireItem();
    const QString ext = toQString(path_.extension());
    // The path library's extension includes the point, which is cut off here: "a.tar.gz" gives
    // "gz".
    return ext.isEmpty() ? ext : ext.mid(1);
}

bool FolderItem::HasExtension(const QString &ext) const
{
    return Extension().compare(ext, Qt::CaseInsensitive) == 0;
}

QString FolderItem::NativePath() const
{
    requireItem();
    return toQString(path_);
}

QString FolderItem::ShellPath() const
{
    return shellQuote(NativePath());
}

QString FolderItem::URLPath() const
{
    return QUrl::fromLocalFile(NativePath()).toString(QUrl::FullyEncoded);
}

bool FolderItem::Exists() const
{
    requireItem();
    return itemExists(path_);
}

bool FolderItem::IsFolder() const
{
    requireItem();
    return fs::is_directory(linkStatus(path_));
}

bool FolderItem::IsAlias() const
{
    requireItem();
    return fs::is_symlink(linkStatus(path_));
}

std::int64_t FolderItem::Length() const
{
    requireItem();
    std::error_code ec;
    // Unlike IsFolder, this follows a link, so a link to a file reports the size of that file.
    if (!fs::is_regular_file(fs::status(path_, ec)))
        return 0;
    const auto size = fs::file_size(path_, ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
}

FolderItem FolderItem::Parent() const
{
    requireItem();
    // The parent of the root path is the root itself, so without this test a walk upwards would
    // never reach a null item.
    if (path_ == path_.root_path())
        return {};
    return FolderItem(path_.parent_path());
}

FolderItem FolderItem::Child(const QString &name) const
{
    requireItem();
    requirePlainName(name, "find an item", path_);
    return FolderItem(resolveLink(path_ / toPath(name)));
}

FolderItem FolderItem::Resolved() const
{
    requireItem();
    return FolderItem(resolveLink(path_));
}

int FolderItem::Count() const
{
    requireItem();
    return static_cast<int>(listFolder(path_).size());
}

FolderItem FolderItem::ChildAt(int index) const
{
    requireItem();
    // Each call reads and sorts the folder anew, so an index is good only while the folder is
    // unchanged. To visit all items, Children() reads it once.
    const std::vector<fs::path> items = listFolder(path_);
    if (index < 0 || index >= static_cast<int>(items.size())) {
        throw OutOfBoundsError(QStringLiteral("Item %1 of “%2” does not exist (it holds %3)")
                                   .arg(index)
                                   .arg(Name())
                                   .arg(items.size()));
    }
    return FolderItem(items[static_cast<std::size_t>(index)]);
}

std::vector<FolderItem> FolderItem::Children(bool resolveLinks) const
{
    requireItem();
    std::vector<FolderItem> children;
    for (const fs::path &p : listFolder(path_))
        children.emplace_back(resolveLinks ? resolveLink(p) : p);
    return children;
}

void FolderItem::CreateFolder() const
{
    requireItem();
    // The process's umask takes permissions away from 0777.
    if (::mkdir(path_.c_str(), 0777) == 0)
        return;
    // Saved at once, because the system calls inside IsFolder can overwrite errno.
    const int err = errno;
    // IsFolder does not follow links, so a link at this path raises EEXIST even when it points to
    // a folder.
    if (err == EEXIST && IsFolder())
        return;
    throwIOError(err, "create the folder", path_);
}

void FolderItem::Remove() const
{
    requireItem();
    // rmdir refuses a folder that still holds items. A link to a folder goes to unlink, which
    // removes the link and leaves the folder alone.
    const int rc = IsFolder() ? ::rmdir(path_.c_str()) : ::unlink(path_.c_str());
    if (rc != 0)
        throwIOError(errno, "remove", path_);
}

void FolderItem::RemoveFolderAndContents() const
{
    requireItem();
    std::error_code ec;
    fs::remove_all(path_, ec);
    if (ec)
        throwIOError(ec.value(), "remove", path_);
}

fs::path FolderItem::targetFor(const FolderItem &destination) const
{
    requireItem();
    destination.requireItem();
    const fs::path dest = destination.path_;
    std::error_code ec;
    // Links are followed here, so a link to a folder counts as a folder. With "/a/b.txt" and
    // destination "/c", the target is "/c/b.txt" when "/c" is a folder, otherwise "/c" itself.
    if (fs::is_directory(fs::status(dest, ec)))
        return dest / path_.filename();
    return dest;
}

void FolderItem::MoveTo(const FolderItem &destination)
{
    const fs::path target = targetFor(destination);
    // Moving an item into the folder it is already in ends here; the check for a taken target
    // would otherwise find the item itself.
    if (target == path_)
        return;
    if (!Exists())
        throwIOError(ENOENT, "move", path_);
    if (itemExists(target))
        throwIOError(EEXIST, "move", path_);
    if (::rename(path_.c_str(), target.c_str()) != 0) {
        const int err = errno;
        // rename() cannot cross file systems and reports EXDEV. The copy is made in full before
        // the source is removed, and a failed copy throws first, so the source is still there.
        if (err != EXDEV)
            throwIOError(err, "move", path_);
        copyItem(path_, target);
        RemoveFolderAndContents();
    }
    path_ = target;
}

FolderItem FolderItem::CopyTo(const FolderItem &destination) const
{
    const fs::path target = targetFor(destination);
    // Copying an item into its own folder makes target the item itself, so it raises EEXIST where
    // MoveTo would do nothing.
    if (itemExists(target))
        throwIOError(EEXIST, "copy", path_);
    copyItem(path_, target);
    return FolderItem(target);
}

}  // namespace fw
