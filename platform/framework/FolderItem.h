// A file-system item: a file, a folder or a link, named by its path; the item need not exist.
// A default-made item is "nothing": asking it anything but isNull() raises NilObjectError, as a
// call on a missing object does. Failures of the file system raise IOError with the system's
// errno value. A link is never followed silently: Child() follows it, ChildAt() and everything
// asked of the link item itself (IsFolder, Remove, MoveTo) act on the link. Main thread only.
#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace fw {

class FolderItem
{
public:
    FolderItem() = default;  // nothing
    // The item at an absolute native path ("/home/a/b.txt"); a trailing "/" is dropped.
    // An empty or relative path gives nothing.
    explicit FolderItem(const QString &nativePath);
    explicit FolderItem(const std::filesystem::path &path);
    // The item of a "file://" URL (percent-encoded); anything else gives nothing.
    static FolderItem FromURLPath(const QString &url);

    bool isNull() const { return path_.empty(); }
    bool operator==(const FolderItem &other) const { return path_ == other.path_; }

    // The name with its extension ("b.txt"); "/" for the root folder.
    QString Name() const;
    // Renames the item in its folder (the name may not hold "/"); the item then names the
    // renamed file. Raises IOError (EEXIST when the name is taken).
    void setName(const QString &newName);
    // The name without its last extension ("b" for "b.txt", ".profile" for ".profile").
    QString NameWithoutExtension() const;
    // The last extension without the point ("txt"), or "" when there is none.
    QString Extension() const;
    // Whether the extension equals ext (without the point), without regard to letter case.
    bool HasExtension(const QString &ext) const;

    QString NativePath() const;
    // The path as one shell word: unchanged when it holds only safe characters, otherwise in
    // single quotes, so the shell reads every character literally.
    QString ShellPath() const;
    // The "file://" URL of the item, percent-encoded.
    QString URLPath() const;
    const std::filesystem::path &path() const;

    // Whether the item itself exists (a link counts even when what it points to is missing).
    bool Exists() const;
    // A real folder; a link to a folder is not one (ask IsAlias and Resolved).
    bool IsFolder() const;
    bool IsAlias() const;
    // The size of a file in bytes; 0 for a folder or a missing item.
    std::int64_t Length() const;

    // The folder that holds the item; nothing for the root folder.
    FolderItem Parent() const;
    // The item named name inside this folder, following a link to where it points. The name
    // must be one plain name: "", ".", "..", or a name with "/" or NUL raises IOError (EINVAL),
    // so a child never lies outside its folder.
    FolderItem Child(const QString &name) const;
    // What a link points to, followed to the end; the item itself when it is no link or the
    // link leads nowhere.
    FolderItem Resolved() const;
    // The number of items in the folder (0 for a file or a missing folder).
    int Count() const;
    // The item at index (0-based, in name order) without following links. Raises
    // OutOfBoundsError outside 0..Count()-1.
    FolderItem ChildAt(int index) const;
    // Every item of the folder in name order, links followed (resolveLinks) or not.
    std::vector<FolderItem> Children(bool resolveLinks = true) const;

    // Creates this folder (one level). Nothing happens when a folder is already there.
    // Raises IOError (ENOENT when the parent is missing, EEXIST when a file is there).
    void CreateFolder() const;
    // Removes the file, link or empty folder. Raises IOError (ENOENT, ENOTEMPTY, EACCES…).
    void Remove() const;
    // Removes the item and, for a folder, everything in it; links are removed, never
    // followed. Nothing happens when the item does not exist. Raises IOError on the first
    // failure.
    void RemoveFolderAndContents() const;
    // Moves the item into destination when that is an existing folder, otherwise to the
    // path destination names; across file systems it copies and removes. Never replaces an
    // existing item (EEXIST). The item then names the moved file.
    void MoveTo(const FolderItem &destination);
    // Copies the file or folder (with everything in it) the same way; never replaces an
    // existing item (EEXIST). Returns the copy.
    FolderItem CopyTo(const FolderItem &destination) const;

private:
    void requireItem() const;
    std::filesystem::path targetFor(const FolderItem &destination) const;

    std::filesystem::path path_;
};

// The path as one shell word (see FolderItem::ShellPath).
QString shellQuote(const QString &word);

// Paths between QString and std::filesystem (UTF-8 file names).
std::filesystem::path toPath(const QString &nativePath);
QString toQString(const std::filesystem::path &path);

// Raises IOError for errno value err, naming the operation and the item
// ("Cannot remove “notes.txt”: Directory not empty").
[[noreturn]] void throwIOError(int err, const char *operation, const std::filesystem::path &item);

}  // namespace fw
