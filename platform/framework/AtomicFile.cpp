// Write-then-rename over POSIX calls, so each failure keeps its errno value.
#include "platform/framework/AtomicFile.h"

#include "platform/framework/Error.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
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
    std::string pattern = (path.parent_path() / ("." + path.filename().native() + ".XXXXXX"));
    if (const int err = injected(WriteStep::Open, target_))
        throwIOError(err, "write", path);
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0)
        throwIOError(errno, "write", path);
    temp_ = pattern;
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
    const mode_t mode
        = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~currentUmask());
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
