// Text streams: decoding is strict so a damaged or wrongly encoded file is reported, not
// read as replacement characters.
#include "platform/framework/TextStream.h"

#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

QByteArray readFileBytes(const FolderItem &file, qint64 maxBytes)
{
    const std::filesystem::path &path = file.path();
    // Without O_NONBLOCK, opening a named pipe waits for a writer, signals or not.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throwIOError(errno, "read", path);
    // Closes the descriptor and throws, so control never comes back to the line after a call of
    // refuse.
    const auto refuse = [&](int err, const QString &why) {
        ::close(fd);
        throw UnsuitableFileError(
            err, QStringLiteral("Cannot read “%1”: %2").arg(toQString(path.filename()), why));
    };
    struct stat st
    { };
    if (::fstat(fd, &st) != 0) {
        // Saved first, because close() may overwrite errno.
        const int err = errno;
        ::close(fd);
        throwIOError(err, "read", path);
    }
    // A directory can be opened read-only without an error, so it has to be told apart here.
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        throwIOError(EISDIR, "read", path);
    }
    if (!S_ISREG(st.st_mode))
        refuse(EINVAL, QStringLiteral("it is no regular file"));
    const QString tooLarge = QStringLiteral("it is larger than %1 bytes").arg(maxBytes);
    // Checked before the reserve below, which therefore never asks for more than maxBytes.
    if (st.st_size > maxBytes)
        refuse(EFBIG, tooLarge);
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // Only a read of 0 bytes ends the loop; st_size merely sizes the buffer, so a file that
        // grew or shrank since fstat is still read to its real end.
        if (n == 0)
            break;
        if (n < 0) {
            // A signal arrived before any byte was read; the same read is tried again.
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            throwIOError(err, "read", path);
        }
        // The file may grow while it is read.
        if (bytes.size() + n > maxBytes)
            refuse(EFBIG, tooLarge);
        bytes.append(buffer, n);
    }
    ::close(fd);
    return bytes;
}

QString decodeText(const QByteArray &bytes, const QString &encoding, const QString &sourceName)
{
    const QByteArray name = encoding.toLatin1();
    // Stateless makes the one decode call final: a character cut off at the end of bytes counts as
    // an error instead of being kept for a next call.
    QStringDecoder decoder(name.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        throw Error(EINVAL, QStringLiteral("Unknown text encoding “%1”").arg(encoding));
    // The decoder drops a leading byte-order mark itself.
    QString text = decoder.decode(bytes);
    // Asked only after the result has become a QString, since decode() returns a lazy object and
    // the conversion does the decoding.
    if (decoder.hasError()) {
        throw TextEncodingError(
            QStringLiteral("“%1” is not valid %2 text")
                .arg(sourceName.isEmpty() ? QStringLiteral("The text") : sourceName, encoding));
    }
    return text;
}

std::unique_ptr<TextInputStream> TextInputStream::Open(
    const FolderItem &file, const QString &encoding, qint64 maxBytes)
{
    // The whole file is read and closed before the stream exists, so later reads cannot fail on
    // the file.
    return std::make_unique<TextInputStream>(
        decodeText(readFileBytes(file, maxBytes), encoding, file.Name()));
}

TextInputStream::TextInputStream(QString text)
    : text_(std::move(text))
{ }

QString TextInputStream::ReadLine()
{
    // For "a\r\nb" end stops at 1 and pos_ moves on to 3, past both units of the line end; the
    // result is "a" and the next call starts at "b". A blank line and the end of the text both
    // give "", so only EndOfFile() tells them apart.
    const qsizetype start = pos_;
    qsizetype end = start;
    while (end < text_.size() && text_.at(end) != QLatin1Char('\n')
        && text_.at(end) != QLatin1Char('\r'))
        ++end;
    pos_ = end;
    if (pos_ < text_.size()) {
        const bool cr = text_.at(pos_) == QLatin1Char('\r');
        ++pos_;
        if (cr && pos_ < text_.size() && text_.at(pos_) == QLatin1Char('\n'))
            ++pos_;
    }
    return text_.mid(start, end - start);
}

QString TextInputStream::ReadAll()
{
    // Line ends in the rest are kept as they stand in the text, CR and CRLF included.
    const QString rest = text_.mid(pos_);
    pos_ = text_.size();
    return rest;
}

std::unique_ptr<TextOutputStream> TextOutputStream::Create(const FolderItem &file)
{
    return std::make_unique<TextOutputStream>(file);
}

TextOutputStream::TextOutputStream(const FolderItem &file)
    : file_(file)
{ }

void TextOutputStream::Write(const QString &text)
{
    // Each call is encoded on its own, so a surrogate pair must not be split between two calls.
    file_.write(text.toUtf8());
}

void TextOutputStream::WriteLine(const QString &text)
{
    // Delimiter is read at each call, so changing it affects only the lines written afterwards.
    file_.write((text + Delimiter).toUtf8());
}

void TextOutputStream::Close()
{
    file_.commit();
}

}  // namespace fw
