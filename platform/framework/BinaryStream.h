// Binary files: Open() reads the whole file into memory and reads from there; Create()
// replaces a file through AtomicFile, so the old file stays whole until Close() succeeds.
// Positions and lengths are in bytes. Main thread only.
#pragma once

#include "platform/framework/AtomicFile.h"
#include "platform/framework/FolderItem.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

namespace fw {

class BinaryStream
{
public:
    // For reading. Raises IOError (ENOENT, EISDIR, EACCES…).
    static std::unique_ptr<BinaryStream> Open(const FolderItem &file);
    // For writing: starts replacing file. Raises IOError.
    static std::unique_ptr<BinaryStream> Create(const FolderItem &file);
    ~BinaryStream();

    // Reading. Read gives up to count bytes from Position (fewer at the end).
    QByteArray Read(std::int64_t count);
    QByteArray ReadAll();
    std::int64_t Length() const;
    std::int64_t Position() const { return pos_; }
    // Clamped to 0..Length().
    void setPosition(std::int64_t position);
    bool EndOfFile() const { return pos_ >= Length(); }

    // Writing (a stream from Create only; otherwise raises IOError EBADF).
    void Write(const QByteArray &bytes);
    // Ends the stream; for a written stream, replaces the file. Raises IOError.
    void Close();

private:
    BinaryStream() = default;

    QByteArray data_;  // the file's bytes, when reading
    std::int64_t pos_ = 0;
    std::int64_t written_ = 0;
    std::unique_ptr<AtomicFile> out_;
};

}  // namespace fw
