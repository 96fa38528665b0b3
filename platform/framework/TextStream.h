// Text files read and written whole lines at a time. Reading decodes the whole file when it
// is opened (UTF-8 by default, a leading byte-order mark dropped) and accepts LF, CR and CRLF
// as line ends; text that is not valid in its encoding raises TextEncodingError, so a wrong
// file never turns into silently damaged text. Writing goes through AtomicFile: the file is
// replaced only by Close(), so a failure, or a stream dropped without Close(), leaves the
// old file whole. Main thread only.
#pragma once

#include "platform/framework/AtomicFile.h"
#include "platform/framework/Error.h"
#include "platform/framework/FolderItem.h"

#include <QString>

#include <memory>

namespace fw {

// Bytes that are not valid text in the encoding they are read in.
class TextEncodingError : public NumberedError<1004>
{
public:
    using NumberedError::NumberedError;
};

// A file that is there but is none to read whole: no regular file (a named pipe, whose reader
// would wait for a writer for ever, a device such as the zero device, which never ends, a
// socket), or larger than a file of its kind can be. Not an IOError: the file was reached, and
// a reader that sets damaged files aside sets this one aside too. Its number is EINVAL for the
// kind, EFBIG for the size.
class UnsuitableFileError : public Error
{
public:
    using Error::Error;
};

// The most readFileBytes takes by default: more than any file the program reads whole. Callers
// that know the kind of file they read pass a bound of their own.
inline constexpr qint64 defaultMaxFileBytes = qint64(64) << 20;

// Reads a whole regular file (a link is followed) as bytes, never blocking on the file's kind.
// Raises IOError (ENOENT, EISDIR, EACCES…), or UnsuitableFileError for a file that is no regular
// file or holds more than maxBytes.
QByteArray readFileBytes(const FolderItem &file, qint64 maxBytes = defaultMaxFileBytes);
// Decodes bytes as text in the encoding of that IANA name ("UTF-8", "windows-1252"), dropping
// a leading byte-order mark. Raises TextEncodingError for invalid bytes (UTF-8 and UTF-16
// only; single-byte encodings accept every byte) and Error for an unknown encoding name.
QString decodeText(const QByteArray &bytes, const QString &encoding = QStringLiteral("UTF-8"),
    const QString &sourceName = {});

class TextInputStream
{
public:
    // Opens and decodes the whole file, of at most maxBytes. Raises IOError,
    // UnsuitableFileError (see readFileBytes), TextEncodingError or Error (see decodeText).
    static std::unique_ptr<TextInputStream> Open(const FolderItem &file,
        const QString &encoding = QStringLiteral("UTF-8"), qint64 maxBytes = defaultMaxFileBytes);
    // A stream over text already in memory.
    explicit TextInputStream(QString text);

    // The next line without its line end; "" at the end of the text. A last line without a
    // line end is a line; a line end at the very end gives no extra empty line.
    QString ReadLine();
    // Everything not yet read.
    QString ReadAll();
    bool EndOfFile() const { return pos_ >= text_.size(); }
    void Close() { pos_ = text_.size(); }

private:
    QString text_;
    qsizetype pos_ = 0;
};

class TextOutputStream
{
public:
    // Starts replacing file with new UTF-8 text (no byte-order mark). Raises IOError.
    static std::unique_ptr<TextOutputStream> Create(const FolderItem &file);
    explicit TextOutputStream(const FolderItem &file);

    void Write(const QString &text);
    // text followed by Delimiter.
    void WriteLine(const QString &text);
    // Replaces the file with what was written. Raises IOError; the old file then stays whole.
    // Further writes raise IOError (EBADF).
    void Close();

    QString Delimiter = QStringLiteral("\n");  // line end written by WriteLine

private:
    AtomicFile file_;
};

}  // namespace fw
