// Files of the settings loading (see SettingsLoadingFiles.h).
#include "mainwindow/SettingsLoadingFiles.h"

#include "platform/framework/DateTime.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/TextStream.h"

#include <QSet>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace settingsload {

namespace {

namespace fs = std::filesystem;

// Supplies a profile with usable files: copies a shipped one in when the profile lacks it, moves
// an unsuitable one aside, reads text under a size limit, and compares files or checks a
// database's tables. Copies can be begun early: copyAhead starts a task per pair that writes to a
// hidden part file, and a shared list holds them until copyWhenMissing renames the part into place
// or dropCopiesAhead deletes it. That list has no lock. The tasks work from their own copies of
// the paths and never touch it, so its users must stay on one thread.
struct CopyAhead
{
    fs::path source, target, part;
    std::future<bool> done;  // whether part holds the whole copy
};

std::vector<CopyAhead> &copiesAhead()
{
    static std::vector<CopyAhead> copies;
    return copies;
}

// The whole copy in part, or nothing there; copied as FolderItem::CopyTo copies (a link as
// a link).
bool copyToPart(const fs::path &source, const fs::path &part)
{
    std::error_code ec;
    fs::create_directories(part.parent_path(), ec);
    if (ec)
        return false;
    // A part left by an interrupted run goes first, since fs::copy without an overwrite option
    // fails on a file that exists. The error is not tested here because the copy sets ec anew.
    fs::remove_all(part, ec);
    fs::copy(source, part, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove_all(part, ignored);
        return false;
    }
    return true;
}

// Takes the copy begun ahead of source to target, when there is one: whether target is it now.
bool takeCopyAhead(const fs::path &source, const fs::path &target)
{
    std::vector<CopyAhead> &copies = copiesAhead();
    // Both sides are normalized as copyAhead did, so "sv/./Spellings.db" finds "sv/Spellings.db".
    // This is purely textual: links are not resolved.
    const auto it = std::find_if(copies.begin(), copies.end(), [&](const CopyAhead &c) {
        return c.source == source.lexically_normal() && c.target == target.lexically_normal();
    });
    if (it == copies.end())
        return false;
    CopyAhead copy = std::move(*it);
    copies.erase(it);
    // Waits for the thread when the copy is still running. A future gives its result once, which
    // fits, as the entry has already left the list.
    const bool whole = copy.done.get();
    // Never over a file that came meanwhile.
    if (whole
        && ::renameat2(AT_FDCWD, copy.part.c_str(), AT_FDCWD, copy.target.c_str(), RENAME_NOREPLACE)
            == 0)
        return true;
    // Reached when the copy failed or the rename was refused. The part is removed, and false sends
    // copyWhenMissing to a direct copy.
    std::error_code ignored;
    fs::remove_all(copy.part, ignored);
    return false;
}

}  // namespace

void copyAhead(const std::vector<std::pair<fw::FolderItem, fw::FolderItem>> &copies)
{
    for (const auto &[source, target] : copies) {
        CopyAhead copy;
        copy.source = source.path().lexically_normal();
        copy.target = target.path().lexically_normal();
        // Beside the target, so that the rename stays in one folder: "sv/Spellings.db" is prepared
        // as "sv/.Spellings.db.part".
        copy.part = copy.target.parent_path() / ("." + copy.target.filename().native() + ".part");
        // Without launch::async the work could be deferred until get(), and copiesAheadDone would
        // never see it ready. The task holds its own copies of the paths, so copy can be moved
        // afterwards.
        copy.done = std::async(std::launch::async, copyToPart, copy.source, copy.part);
        copiesAhead().push_back(std::move(copy));
    }
}

void dropCopiesAhead()
{
    for (CopyAhead &copy : copiesAhead()) {
        // A copy still running would go on writing to the part while it is being removed.
        copy.done.wait();
        std::error_code ignored;
        fs::remove_all(copy.part, ignored);
    }
    copiesAhead().clear();
}

bool copiesAheadDone()
{
    // A wait of zero seconds just asks for the state. Taken copies have left the list, and an
    // empty list counts as done.
    return std::all_of(copiesAhead().begin(), copiesAhead().end(), [](const CopyAhead &c) {
        return c.done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
}

bool copyWhenMissing(const fw::FolderItem &source, const fw::FolderItem &target)
{
    // A file already there wins even when a copy was begun for it; that part then stays in the
    // list until dropCopiesAhead.
    if (target.Exists())
        return true;
    if (source.isNull() || !source.Exists())
        return false;
    if (!takeCopyAhead(source.path(), target.path()))
        source.CopyTo(target);
    return target.Exists();
}

fw::FolderItem entryIn(const fw::FolderItem &folder, const QString &name)
{
    // Child checks the name; its item is only used for that.
    static_cast<void>(folder.Child(name));
    return fw::FolderItem(folder.path() / fw::toPath(name));
}

fw::FolderItem setAside(const fw::FolderItem &file, const char *tag, int number, const QString &why)
{
    struct stat st
    { };
    // lstat judges the entry itself, so a link to a folder counts as a link and may be renamed.
    // When lstat fails, the rename is still tried.
    if (::lstat(file.path().c_str(), &st) == 0
        && (S_ISDIR(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))) {
        fw::reportFailure(tag, number,
            why + QStringLiteral("; it is no file of the profile's and was left as it is"));
        return {};
    }
    const QString stamp
        = fw::DateTime::Now().toQDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = file.Name() + QStringLiteral(".corrupt-") + stamp;
    try {
        const fw::FolderItem folder = file.Parent();
        QString name = base;
        // Needed when the same name was set aside within the same second: the next gets "-2", then
        // "-3", each built from base so that the numbers do not pile up.
        for (int n = 2; folder.Child(name).Exists(); ++n)
            name = base + u'-' + QString::number(n);
        // The rename is done on a copy of the item; the caller's file keeps the old name.
        fw::FolderItem moved = file;
        moved.setName(name);
        fw::reportFailure(tag, number,
            why + QStringLiteral("; it was set aside as “") + name + QStringLiteral("”"));
        return moved;
    } catch (const fw::Error &e) {
        fw::reportFailure(
            tag, number, why + QStringLiteral("; it could not be set aside: ") + e.message());
    } catch (...) {
        fw::reportFailure(tag, number, why + QStringLiteral("; it could not be set aside"));
    }
    return {};
}

QString readText(const fw::FolderItem &file, qint64 maxBytes)
{
    const auto stream = fw::TextInputStream::Open(file, QStringLiteral("UTF-8"), maxBytes);
    QString text = stream->ReadAll();
    stream->Close();
    return text;
}

namespace {

// A file opened for comparing: a regular file, or none.
class ComparedFile
{
public:
    explicit ComparedFile(const fw::FolderItem &item)
    {
        if (item.isNull())
            return;
        // Without O_NONBLOCK a named pipe would be waited on.
        fd_ = ::open(item.path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st
        { };
        // The type is checked on the open descriptor, so what was tested is what gets read. A
        // folder can be opened for reading too, and is turned away here.
        if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd_);
            fd_ = -1;
        }
        // st starts zeroed, so an item that could not be opened has size 0, like an empty file;
        // isOpen tells the two apart.
        size_ = st.st_size;
    }
    ~ComparedFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copied object would close the same descriptor a second time.
    ComparedFile(const ComparedFile &) = delete;
    ComparedFile &operator=(const ComparedFile &) = delete;

    bool isOpen() const { return fd_ >= 0; }
    off_t size() const { return size_; }
    // Up to the buffer's size; fewer only at the end. -1 on a failure.
    ssize_t read(char *buffer, std::size_t size)
    {
        std::size_t done = 0;
        // One ::read may return less than asked for. Filling the block keeps both files at the
        // same offset, which the comparison in sameContents relies on.
        while (done < size) {
            const ssize_t n = ::read(fd_, buffer + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return -1;
            if (n == 0)
                break;
            done += std::size_t(n);
        }
        return ssize_t(done);
    }

private:
    int fd_ = -1;
    off_t size_ = 0;
};

}  // namespace

bool sameContents(const fw::FolderItem &a, const fw::FolderItem &b)
{
    ComparedFile fileA(a);
    ComparedFile fileB(b);
    if (!fileA.isOpen() || !fileB.isOpen() || fileA.size() != fileB.size())
        return false;
    std::vector<char> blockA(65536);
    std::vector<char> blockB(65536);
    for (;;) {
        const ssize_t n = fileA.read(blockA.data(), blockA.size());
        // The counts must agree as well, in case a file changes length after the size check. Two
        // files of 100000 bytes are compared as 65536, then 34464, then 0 bytes, which ends in
        // true.
        if (n < 0 || fileB.read(blockB.data(), blockB.size()) != n)
            return false;
        if (n == 0)
            return true;
        if (std::memcmp(blockA.data(), blockB.data(), std::size_t(n)) != 0)
            return false;
    }
}

bool hasTables(fw::SQLiteDatabase &db, std::initializer_list<TableShape> tables)
{
    for (const TableShape &table : tables) {
        // Names as SQLite compares them: letter case ignored. A table that is not there has no
        // columns.
        QSet<QString> held;
        db.SelectEach(QStringLiteral("SELECT name FROM pragma_table_info(?)"),
            { QString::fromUtf8(table.name) }, [&](sqlite3_stmt *row) {
                held.insert(fw::SQLiteDatabase::TextColumn(row, 0).toCaseFolded());
                return true;
            });
        if (held.isEmpty())
            return false;
        for (const char *column : table.columns) {
            if (!held.contains(QString::fromUtf8(column).toCaseFolded()))
                return false;
        }
    }
    return true;
}

}  // namespace settingsload
