// Write-then-rename over POSIX calls, so each failure keeps its errno value.
#include "platform/framework/AtomicFile.h"

#include "platform/framework/Error.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

WriteFaultHook &faultHook()
{
    static WriteFaultHook hook;
    return hook;
}

int injected(WriteStep step, const FolderItem &target)
{
    const WriteFaultHook &hook = faultHook();
    return hook ? hook(step, target.NativePath()) : 0;
}

// The process's file-creation mask, read without changing it (umask() would, for a moment,
// for every thread).
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            char *end = nullptr;
            const unsigned long mask = std::strtoul(line.c_str() + 6, &end, 8);
            return end != line.c_str() + 6 ? static_cast<mode_t>(mask & 0777) : mode_t(022);
        }
    }
    return 022;
}

// A temporary file untouched for this long, and locked by no writer, was left by a writer that
// was killed. The age covers the moment between a writer making its file and locking it.
constexpr std::time_t staleAfterSeconds = 10;

// Whether name is one of the temporary files of target ("." + target + "." + six characters,
// as mkostemp makes them).
bool isTemporaryOf(const std::string &name, const std::string &target)
{
    const std::string prefix = "." + target + ".";
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Removes what earlier writers of target left behind when they were killed mid-write: their
// temporary files, which no one else would ever remove. A live writer holds a lock on its file.
void removeStaleTemporaries(const std::filesystem::path &target)
{
    const std::filesystem::path folder = target.parent_path();
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const std::string targetName = target.filename().native();
    const std::time_t now = std::time(nullptr);
    while (const dirent *entry = ::readdir(dir)) {
        if (!isTemporaryOf(entry->d_name, targetName))
            continue;
        const std::filesystem::path temp = folder / entry->d_name;
        const int fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st
        { };
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime >= staleAfterSeconds
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(temp.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace

void setWriteFaultHook(WriteFaultHook hook)
{
    faultHook() = std::move(hook);
}

AtomicFile::AtomicFile(const FolderItem &target)
    : target_(target.Resolved())  // a link stays a link: the file it names is replaced
{
    const std::filesystem::path &path = target_.path();
    if (target_.IsFolder())
        throwIOError(EISDIR, "write", path);
    // A pipe or a device (a link to the zero device) is never replaced by a file of ours.
    struct stat st
    { };
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throwIOError(EINVAL, "write", path);
    std::string pattern = (path.parent_path() / ("." + path.filename().native() + ".XXXXXX"));
    if (const int err = injected(WriteStep::Open, target_))
        throwIOError(err, "write", path);
    removeStaleTemporaries(path);
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0)
        throwIOError(errno, "write", path);
    temp_ = pattern;
    // Held until the file is renamed or dropped: it tells other writers this one is alive.
    ::flock(fd_, LOCK_EX | LOCK_NB);
}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::discard()
{
    buffer_.clear();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

void AtomicFile::fail(int err, const char *operation)
{
    discard();
    throwIOError(err, operation, target_.path());
}

void AtomicFile::write(const QByteArray &bytes)
{
    if (fd_ < 0)
        throwIOError(EBADF, "write", target_.path());
    buffer_ += bytes;
    if (buffer_.size() >= 65536)
        flush();
}

void AtomicFile::flush()
{
    if (const int err = injected(WriteStep::Write, target_))
        fail(err, "write");
    const char *data = buffer_.constData();
    qsizetype left = buffer_.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, "write");
        }
        data += n;
        left -= n;
    }
    buffer_.clear();
}

void AtomicFile::commit()
{
    if (fd_ < 0)
        throwIOError(EBADF, "write", target_.path());
    flush();
    const std::filesystem::path &path = target_.path();
    struct stat old
    { };
    const bool replacing = ::stat(path.c_str(), &old) == 0;
    // The superuser working in a user's folders (sudo) leaves the user's file the user's, so
    // that the user can still read it afterwards. Anyone else cannot give a file away: the
    // file becomes theirs, as a file they write does.
    if (replacing && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        [[maybe_unused]] const int kept = ::fchown(fd_, old.st_uid, old.st_gid);
    }
    const mode_t mode = replacing ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(fd_, mode) != 0)
        fail(errno, "write");
    if (const int err = injected(WriteStep::Sync, target_))
        fail(err, "write");
    if (::fsync(fd_) != 0)
        fail(errno, "write");
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        fail(errno, "write");
    if (const int err = injected(WriteStep::Rename, target_))
        fail(err, "replace");
    if (::rename(temp_.c_str(), path.c_str()) != 0)
        fail(errno, "replace");
    temp_.clear();
    // The rename itself reaches the disk with the folder; a failure here loses nothing.
    const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void writeFileAtomically(const FolderItem &target, const QByteArray &contents)
{
    AtomicFile file(target);
    file.write(contents);
    file.commit();
}

}  // namespace fw
