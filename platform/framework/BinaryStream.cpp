// Binary streams over a file read whole, or over an atomic replacement.
#include "platform/framework/BinaryStream.h"

#include "platform/framework/TextStream.h"

#include <algorithm>
#include <cerrno>

namespace fw {

std::unique_ptr<BinaryStream> BinaryStream::Open(const FolderItem &file)
{
    std::unique_ptr<BinaryStream> stream(new BinaryStream);
    stream->data_ = readFileBytes(file);
    return stream;
}

std::unique_ptr<BinaryStream> BinaryStream::Create(const FolderItem &file)
{
    std::unique_ptr<BinaryStream> stream(new BinaryStream);
    stream->out_ = std::make_unique<AtomicFile>(file);
    return stream;
}

// Dropping a stream from Create without Close destroys its AtomicFile uncommitted, which removes
// the temporary file and leaves the target as it was.
BinaryStream::~BinaryStream() = default;

QByteArray BinaryStream::Read(std::int64_t count)
{
    // pos_ stays within 0..Length(), so the upper bound is not negative. With 10 bytes and pos_ at
    // 8, Read(5) gives 2 bytes; a negative count gives none.
    const std::int64_t n = std::clamp<std::int64_t>(count, 0, Length() - pos_);
    QByteArray bytes = data_.mid(static_cast<qsizetype>(pos_), static_cast<qsizetype>(n));
    pos_ += n;
    return bytes;
}

QByteArray BinaryStream::ReadAll()
{
    return Read(Length() - pos_);
}

std::int64_t BinaryStream::Length() const
{
    return out_ ? written_ : data_.size();
}

void BinaryStream::setPosition(std::int64_t position)
{
    pos_ = std::clamp<std::int64_t>(position, 0, Length());
}

void BinaryStream::Write(const QByteArray &bytes)
{
    // A commit or a failed write closes the AtomicFile, so later writes end here too.
    if (!out_ || !out_->isOpen())
        throw IOError(EBADF, QStringLiteral("The stream is not open for writing"));
    out_->write(bytes);
    // Counted only once out_ has taken the bytes: a throw above leaves length and position
    // unchanged.
    written_ += bytes.size();
    pos_ = written_;
}

void BinaryStream::Close()
{
    // A second Close finds the file closed and does not commit again.
    if (out_ && out_->isOpen())
        out_->commit();
    pos_ = Length();
}

}  // namespace fw
