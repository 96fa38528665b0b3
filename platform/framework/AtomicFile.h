// Replacing a file of the program by write-then-rename: the new contents go to a hidden
// temporary file in the same folder (".<name>.XXXXXX", locked by its writer), which is flushed
// to disk and then renamed over the target. Until the rename the old file is untouched; after
// any failure the temporary file is removed, so a reader sees the old file whole or the new
// file whole, never a part, and no temporary file stays behind. A writer killed mid-write
// leaves its file; the next write of the same target removes it once it is unlocked and some
// seconds old. Main thread only (the fault hook is not guarded).
#pragma once

#include "platform/framework/FolderItem.h"

#include <QByteArray>

#include <functional>

namespace fw {

class AtomicFile
{
public:
    // Opens the temporary file next to target (next to the file it names, when target is a
    // link, so the link stays). Raises IOError (ENOENT when the folder is missing, EISDIR
    // when target is a folder, EINVAL when it is another kind of item than a file: a pipe, a
    // device).
    explicit AtomicFile(const FolderItem &target);
    // Discards the new contents unless commit() succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Appends bytes (buffered). Raises IOError; the new contents are then discarded.
    void write(const QByteArray &bytes);
    // Flushes and renames over the target, which keeps the permissions of the file it
    // replaces, and its owner and group where the process may give them (the superuser).
    // Raises IOError; the target is then unchanged.
    void commit();
    // Drops the new contents; the target stays as it was. Safe to call twice.
    void discard();
    bool isOpen() const { return fd_ >= 0; }
    const FolderItem &target() const { return target_; }

private:
    void fail(int err, const char *operation);
    void flush();

    FolderItem target_;
    std::filesystem::path temp_;
    int fd_ = -1;
    QByteArray buffer_;  // written to the temporary file in blocks
};

// Replaces target with contents in one step (see AtomicFile).
void writeFileAtomically(const FolderItem &target, const QByteArray &contents);

// Fault injection for tests: the hook is asked before each step of every atomic write and
// returns an errno value to make that step fail, or 0. nullptr removes it.
enum class WriteStep { Open, Write, Sync, Rename };
using WriteFaultHook = std::function<int(WriteStep step, const QString &targetPath)>;
void setWriteFaultHook(WriteFaultHook hook);

}  // namespace fw
