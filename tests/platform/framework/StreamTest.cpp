// Text and binary streams: line ends of every kind, strict UTF-8, other encodings by name, and
// write-then-rename, where an injected failure at any step leaves the old file byte for byte
// and no temporary file behind.
#include "FileTest.h"
#include "platform/framework/AtomicFile.h"
#include "platform/framework/BinaryStream.h"
#include "platform/framework/TextStream.h"
#include "support/PipeRescue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two shorthands over the file fixture. The tests here share its folder, where helper files are
// written under short names and the folder's listing is used to prove that no temporary file stays
// behind.
class StreamTest : public testsupport::FileTest
{
protected:
    fw::FolderItem file(const QString &name) const { return item(name); }
    // Writes the content to lines.txt, replacing what an earlier call left, and reads it back in
    // the default encoding. EndOfFile is asked before each ReadLine, so an empty file gives an
    // empty list rather than one empty line.
    QStringList readLines(const QByteArray &content)
    {
        writeFile("lines.txt", content);
        QStringList lines;
        auto in = fw::TextInputStream::Open(file("lines.txt"));
        while (!in->EndOfFile())
            lines << in->ReadLine();
        return lines;
    }
};

// Every case goes through readLines, so it checks ReadLine and EndOfFile together: a wrong answer
// from EndOfFile after a final line end would show as an extra empty line.
TEST_F(StreamTest, ReadingAcceptsLfCrAndCrlf)
{
    struct Case
    {
        const char *what;
        QByteArray content;
        QStringList lines;
    };
    // In the empty-lines case "a" is ended by the first LF; the next LF, the CRLF and the lone CR
    // then end one empty line each, which gives three empty strings before "b". The CRLF must
    // count once, while LF followed by CR counts twice.
    const Case cases[] = {
        { "LF", "one\ntwo\nthree", { "one", "two", "three" } },
        { "CR", "one\rtwo\rthree", { "one", "two", "three" } },
        { "CRLF", "one\r\ntwo\r\nthree", { "one", "two", "three" } },
        { "mixed", "a\rb\r\nc\nd", { "a", "b", "c", "d" } },
        { "final line end adds no line", "a\nb\n", { "a", "b" } },
        { "empty lines kept", "a\n\n\r\n\rb", { "a", "", "", "", "b" } },
        { "LF CR is two line ends", "a\n\rb", { "a", "", "b" } },
        { "byte-order mark dropped", "\xEF\xBB\xBFword\n", { "word" } },
        { "empty file", "", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readLines(c.content), c.lines);
    }
}

// ReadLine and ReadAll share one position: after the first line is taken, ReadAll returns only
// what follows its line end.
TEST_F(StreamTest, ReadAllAndEncodings)
{
    writeFile("u.txt", "Z\xC3\xBCrich\nline 2");
    auto in = fw::TextInputStream::Open(file("u.txt"));
    EXPECT_EQ(in->ReadLine(), QString::fromUtf8("Zürich"));
    EXPECT_EQ(in->ReadAll(), "line 2");
    EXPECT_TRUE(in->EndOfFile());
    // Reading past the end gives an empty string and no error, the same result as an empty line,
    // so a loop has to ask EndOfFile to tell the two apart.
    EXPECT_EQ(in->ReadLine(), "");

    // The lone byte E9 is "é" in windows-1252 but is not valid UTF-8, so this file can be read
    // only when its encoding is named.
    writeFile("latin.txt", "caf\xE9");
    EXPECT_EQ(fw::TextInputStream::Open(file("latin.txt"), "windows-1252")->ReadAll(),
        QString::fromUtf8("café"));
    // The length of 6 is given because the text holds zero bytes, at the first of which QByteArray
    // would otherwise stop: two bytes of byte-order mark and two for each letter. The literal is
    // in two parts because the "a" would otherwise be read as another digit of the hex escape
    // before it.
    writeFile("utf16.txt",
        QByteArray("\xFF\xFE"
                   "a\0b\0",
            6));
    EXPECT_EQ(fw::TextInputStream::Open(file("utf16.txt"), "UTF-16LE")->ReadAll(), "ab");
    // An unknown encoding is refused by Open itself, before anything is read from the stream.
    EXPECT_THROW(fw::TextInputStream::Open(file("latin.txt"), "no-such-encoding"), fw::Error);
}

TEST_F(StreamTest, InvalidUtf8AndMissingFilesRaiseNumberedErrors)
{
    // In turn: a lead byte whose following bytes are missing, a slash written in two bytes where
    // one is enough, an encoded surrogate, and a five-byte form that UTF-8 does not have. A
    // lenient decoder would let some of these through or put replacement characters in their
    // place.
    for (const QByteArray &bad : { QByteArray("caf\xE9"), QByteArray("\xC0\xAF"),
             QByteArray("\xED\xA0\x80"), QByteArray("ok\xF8\x88\x80\x80\x80") }) {
        writeFile("bad.txt", bad);
        try {
            // No read follows, so the error has to come from Open: the content is checked before a
            // caller gets any text of it.
            fw::TextInputStream::Open(file("bad.txt"));
            ADD_FAILURE() << "no error for " << bad.toHex().constData();
        } catch (const fw::TextEncodingError &e) {
            EXPECT_EQ(e.number(), fw::TextEncodingError::Number);
            // The message names the file without its folder, while callers tell the error apart by
            // its number.
            EXPECT_EQ(e.message(), QStringLiteral("“bad.txt” is not valid UTF-8 text"));
        }
    }
    try {
        fw::TextInputStream::Open(file("missing.txt"));
        FAIL() << "no error";
    } catch (const fw::IOError &e) {
        // Errors of the file system keep the system's own errno as their number.
        EXPECT_EQ(e.number(), ENOENT);
    }
    try {
        // "home" is a folder that the fixture makes. Opening it must fail at once with EISDIR and
        // not give an empty text.
        fw::TextInputStream::Open(file("home"));
        FAIL() << "no error";
    } catch (const fw::IOError &e) {
        EXPECT_EQ(e.number(), EISDIR);
    }
}

// What is no regular file is refused with EINVAL, and a regular file above the limit with EFBIG.
// Both come as UnsuitableFileError.
TEST_F(StreamTest, OnlyRegularFilesOfTheirKindsSizeAreRead)
{
    // Opening a pipe that has no writer normally blocks, so a reader that did not look at the kind
    // of file first could hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.txt")).constData(), 0600), 0);
    // /dev/zero never ends. Its case has a limit of 1000 bytes and still expects EINVAL, so the
    // kind is what is reported and not the size.
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(path("zero.txt")).constData()), 0);
    // /dev/null would read as an empty file, so without the check on its kind the mistake would
    // pass for a file with no content.
    ASSERT_EQ(::symlink("/dev/null", QFile::encodeName(path("null.txt")).constData()), 0);
    writeFile("ten.txt", "0123456789");
    struct Case
    {
        const char *name;
        // The limit is inclusive: the ten bytes of ten.txt are read with a limit of 10 and refused
        // with a limit of 9.
        qint64 maxBytes;
        int number;  // 0: read
    };
    const Case cases[] = {
        { "pipe.txt", fw::defaultMaxFileBytes, EINVAL },
        { "zero.txt", 1000, EINVAL },
        { "null.txt", fw::defaultMaxFileBytes, EINVAL },
        { "ten.txt", 9, EFBIG },
        { "ten.txt", 10, 0 },
    };
    const testsupport::PipeRescue rescue(path("pipe.txt"));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " up to " + std::to_string(c.maxBytes));
        // Either outcome is checked against the number: a read passes only where 0 is expected,
        // and an error only where its own number is, so no case can pass by taking the other
        // branch.
        try {
            const QByteArray bytes = fw::readFileBytes(file(c.name), c.maxBytes);
            EXPECT_EQ(c.number, 0) << "read " << bytes.size() << " bytes";
            EXPECT_EQ(bytes, "0123456789");
        } catch (const fw::UnsuitableFileError &e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_TRUE(e.message().contains(QLatin1String(c.name))) << e.message().toStdString();
        }
    }
    // Text streams read through it, and the pipe is left where it was.
    EXPECT_THROW(fw::TextInputStream::Open(file("pipe.txt")), fw::UnsuitableFileError);
    // The third argument is the same byte limit: ten bytes do not fit into 5.
    EXPECT_THROW(fw::TextInputStream::Open(file("ten.txt"), "UTF-8", 5), fw::UnsuitableFileError);
    EXPECT_TRUE(QFileInfo::exists(path("pipe.txt")));
}

// Replacing by rename would put a plain file in the place of the pipe and cut off whoever uses it,
// so the write has to look at the kind of its target first.
TEST_F(StreamTest, AWriteNeverReplacesWhatIsNoFile)
{
    // A pipe here stands for any item that is no file; a link to a device is refused alike.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.txt")).constData(), 0600), 0);
    // The link leads to the pipe, so this case is refused only if the link is followed before the
    // target's kind is checked.
    ASSERT_EQ(::symlink(QFile::encodeName(path("pipe.txt")).constData(),
                  QFile::encodeName(path("link.txt")).constData()),
        0);
    for (const char *name : { "pipe.txt", "link.txt" }) {
        SCOPED_TRACE(name);
        try {
            fw::writeFileAtomically(file(name), "text");
            ADD_FAILURE() << "no error";
        } catch (const fw::IOError &e) {
            EXPECT_EQ(e.number(), EINVAL);
        }
        // Both rounds look at pipe.txt, also when the write went to the link: the pipe must
        // survive either way.
        struct stat st
        { };
        ASSERT_EQ(::stat(QFile::encodeName(path("pipe.txt")).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
    EXPECT_TRUE(QFileInfo(path("link.txt")).isSymLink());
    // A temporary file for the pipe would be called ".pipe.txt." and six characters, which holds
    // both texts; "pipe.txt" and "link.txt" themselves do not hold ".pipe".
    EXPECT_TRUE(entries("").filter(".txt").filter(".pipe").isEmpty()) << "no temporary file left";
}

// A leftover is removed only if its name has the writer's form for this very target, it is not
// fresh, and nobody holds a lock on it. Each file kept below breaks exactly one of these
// conditions.
TEST_F(StreamTest, AWriteRemovesWhatAKilledWriterOfTheSameFileLeft)
{
    writeFile("settings.txt", "old");
    // Temporary files as a writer makes them: "." + name + "." + six characters.
    const auto leave = [&](const QString &name, int ageSeconds) {
        // The content is written before the times are set, as writing would bring the modification
        // time back to now.
        writeFile(name, "half written");
        const timespec times[2]
            = { { std::time(nullptr) - ageSeconds, 0 }, { std::time(nullptr) - ageSeconds, 0 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path(name)).constData(), times, 0), 0);
    };
    leave(".settings.txt.aB3dE9", 60);  // a writer killed a minute ago
    leave(".settings.txt.Zz0000", 3600);
    leave(".settings.txt.fresh1", 0);  // a writer that may just be starting
    leave(".settings.txt.locked", 60);  // a writer still at work
    leave(".settings.txt.long123", 60);  // no name a writer makes
    leave(".other.txt.aB3dE9", 60);  // another file's
    // The lock belongs to this open file, so another open of the same file conflicts with it even
    // within one process. It lasts until the descriptor is closed, which is why that happens only
    // after the write.
    const int live
        = ::open(QFile::encodeName(path(".settings.txt.locked")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    fw::writeFileAtomically(file("settings.txt"), "new");
    ::close(live);
    EXPECT_EQ(readFile("settings.txt"), "new");
    // Of the seven files two are gone, those ending in aB3dE9 and Zz0000 for settings.txt.
    // "locked" has six characters and is old enough, so only its lock keeps it; "long123" has
    // seven.
    EXPECT_EQ(entries("").filter(".txt"),
        (QStringList { ".other.txt.aB3dE9", ".settings.txt.fresh1", ".settings.txt.locked",
            ".settings.txt.long123", "settings.txt" }));
}

// Two writers of one file do not disturb each other: each has a temporary file of its own, and the
// one that commits last decides the content.
TEST_F(StreamTest, AWriteWhileAnotherIsUnderWayLeavesTheOthersFile)
{
    writeFile("settings.txt", "old");
    fw::AtomicFile first(file("settings.txt"));
    first.write("first");
    // The listing is in order of name and a dot sorts before a letter, so the temporary file comes
    // first and the target second.
    const QStringList during = entries("").filter("settings.txt");
    ASSERT_EQ(during.size(), 2) << "the first writer's file and the target";
    // Old enough to be taken for a killed writer's, but locked.
    const QString temp = during.at(0);
    // The age of 60 seconds is the one at which the test above sees a leftover removed, so here
    // the lock alone protects the file.
    const timespec old[2] = { { std::time(nullptr) - 60, 0 }, { std::time(nullptr) - 60, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path(temp)).constData(), old, 0), 0);
    fw::writeFileAtomically(file("settings.txt"), "second");
    EXPECT_TRUE(QFileInfo::exists(path(temp)));
    // "second" is already in place by now. This commit renames the first writer's file over it, so
    // "first" is what remains.
    first.commit();
    EXPECT_EQ(readFile("settings.txt"), "first");
    EXPECT_EQ(entries("").filter("settings.txt"), QStringList { "settings.txt" });
}

// A rename puts a new file in the old one's place, and that file belongs to whoever wrote it.
// Unless owner, group and mode are carried over, the user could no longer open settings that root
// has saved.
TEST_F(StreamTest, TheSuperuserReplacingAUsersFileLeavesItTheUsers)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file to another user";
    writeFile("settings.txt", "the user's");
    const QByteArray name = QFile::encodeName(path("settings.txt"));
    ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(name.constData(), 0600), 0);
    fw::writeFileAtomically(file("settings.txt"), "written by root");
    struct stat st
    { };
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    // The mask drops the bits for the kind of file, which st_mode holds as well, and leaves the
    // permissions.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(readFile("settings.txt"), "written by root");
}

// The stream writes beside the target and Close puts the result in its place, so until then a
// reader sees the old file whole.
TEST_F(StreamTest, WritingReplacesTheFileOnCloseAndKeepsItsPermissions)
{
    writeFile("out.txt", "old contents");
    ASSERT_EQ(::chmod(path("out.txt").toUtf8().constData(), 0640), 0);
    auto out = fw::TextOutputStream::Create(file("out.txt"));
    // WriteLine adds a line feed and Write adds nothing, hence one line end in the result and none
    // after "second".
    out->WriteLine(QString::fromUtf8("första"));
    out->Write("second");
    EXPECT_EQ(readFile("out.txt"), "old contents");  // nothing replaced before Close
    out->Close();
    EXPECT_EQ(readFile("out.txt"), "f\xC3\xB6rsta\nsecond");
    struct stat st
    { };
    ASSERT_EQ(::stat(path("out.txt").toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries("").filter("out.txt"), QStringList { "out.txt" });
    // After Close the file is already in place, so a late write is an error and is not silently
    // lost.
    EXPECT_THROW(out->Write("more"), fw::IOError);

    // A stream dropped without Close writes nothing.
    fw::TextOutputStream::Create(file("out.txt"))->WriteLine("lost");
    // The stream above was a temporary object, destroyed at the end of its statement. Its
    // destructor drops the text and removes the temporary file.
    EXPECT_EQ(readFile("out.txt"), "f\xC3\xB6rsta\nsecond");
    EXPECT_EQ(entries("").filter("out.txt"), QStringList { "out.txt" });

    // Missing folders are not made, and the error comes from Create, before any text has been
    // written.
    EXPECT_THROW(fw::TextOutputStream::Create(file("no/such/folder.txt")), fw::IOError);
}

// The new file has to be renamed over the link's target. Renamed over the link itself, it would
// turn link.txt into a plain file and leave real.txt with the old text.
TEST_F(StreamTest, WritingThroughALinkReplacesTheFileItNames)
{
    writeFile("real.txt", "old");
    ASSERT_EQ(
        ::symlink(path("real.txt").toUtf8().constData(), path("link.txt").toUtf8().constData()), 0);
    fw::writeFileAtomically(file("link.txt"), "new");
    EXPECT_TRUE(QFileInfo(path("link.txt")).isSymLink());
    EXPECT_EQ(readFile("real.txt"), "new");
}

// Each round makes one step of the write fail and expects the same result: the error reaches the
// caller, the old content stays and the temporary file is gone.
TEST_F(StreamTest, AFailedWriteAtAnyStepLeavesTheOldFileWhole)
{
    const QByteArray old = "the user's settings\n";
    const fw::WriteStep steps[]
        = { fw::WriteStep::Open, fw::WriteStep::Write, fw::WriteStep::Sync, fw::WriteStep::Rename };
    for (const fw::WriteStep step : steps) {
        SCOPED_TRACE(static_cast<int>(step));
        writeFile("settings.txt", old);
        // The hook is asked at each step with the target's path: 0 lets the step go on, any other
        // value makes it fail with that errno. It refers to the loop's step, so each round
        // installs a new one.
        fw::setWriteFaultHook([&](fw::WriteStep s, const QString &target) {
            return s == step && target == path("settings.txt") ? ENOSPC : 0;
        });
        try {
            // Create, WriteLine and Close are all inside the try block, since which of them
            // reports the error depends on the step that fails.
            auto out = fw::TextOutputStream::Create(file("settings.txt"));
            out->WriteLine(QString(100000, QLatin1Char('x')));
            out->Close();
            ADD_FAILURE() << "no error";
        } catch (const fw::IOError &e) {
            EXPECT_EQ(e.number(), ENOSPC);
        }
        EXPECT_EQ(readFile("settings.txt"), old);
        // The whole folder is compared, without a filter, so a leftover of any name would show.
        // The other names come with the fixture.
        EXPECT_EQ(entries(""),
            (QStringList {
                "cache", "config", "data", "home", "runtime", "settings.txt", "system", "tmp" }));
    }
    // The hook outlives the loop while the step it refers to does not, so it has to go before the
    // next write. That write then shows that the failures left nothing in its way.
    fw::setWriteFaultHook(nullptr);
    fw::writeFileAtomically(file("settings.txt"), "new");
    EXPECT_EQ(readFile("settings.txt"), "new");
}

TEST_F(StreamTest, BinaryStreamsReadAndWriteBytes)
{
    QByteArray all;
    // All 256 byte values, zero and both line-end characters among them, so that any conversion as
    // for text would change the result.
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    auto out = fw::BinaryStream::Create(file("b.bin"));
    out->Write(all.left(100));
    out->Write(all.mid(100));
    // Length counts what has been written so far, 100 and 156 bytes, before Close has put the file
    // in place.
    EXPECT_EQ(out->Length(), 256);
    out->Close();

    auto in = fw::BinaryStream::Open(file("b.bin"));
    EXPECT_EQ(in->Length(), 256);
    EXPECT_EQ(in->Read(4), all.left(4));
    // Only 6 bytes follow position 250. A read of 100 returns those 6 without an error and leaves
    // the stream at its end.
    in->setPosition(250);
    EXPECT_EQ(in->Read(100), all.mid(250));
    EXPECT_TRUE(in->EndOfFile());
    // A position below zero is taken as the start, so ReadAll returns the whole file again.
    in->setPosition(-5);
    EXPECT_EQ(in->ReadAll(), all);
    // A stream from Open is for reading only; writing needs one from Create.
    EXPECT_THROW(in->Write("x"), fw::IOError);
    EXPECT_THROW(fw::BinaryStream::Open(file("missing.bin")), fw::IOError);
}

}  // namespace
