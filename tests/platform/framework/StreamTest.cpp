// Text and binary streams: line ends of every kind, strict UTF-8, other encodings by name, and
// write-then-rename, where an injected failure at any step leaves the old file byte for byte
// and no temporary file behind.
#include "FileTest.h"
#include "platform/framework/AtomicFile.h"
#include "platform/framework/BinaryStream.h"
#include "platform/framework/TextStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class StreamTest : public testsupport::FileTest
{
protected:
    fw::FolderItem file(const QString &name) const { return item(name); }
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

TEST_F(StreamTest, ReadingAcceptsLfCrAndCrlf)
{
    struct Case
    {
        const char *what;
        QByteArray content;
        QStringList lines;
    };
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

TEST_F(StreamTest, ReadAllAndEncodings)
{
    writeFile("u.txt", "Z\xC3\xBCrich\nline 2");
    auto in = fw::TextInputStream::Open(file("u.txt"));
    EXPECT_EQ(in->ReadLine(), QString::fromUtf8("Zürich"));
    EXPECT_EQ(in->ReadAll(), "line 2");
    EXPECT_TRUE(in->EndOfFile());
    EXPECT_EQ(in->ReadLine(), "");

    writeFile("latin.txt", "caf\xE9");
    EXPECT_EQ(fw::TextInputStream::Open(file("latin.txt"), "windows-1252")->ReadAll(),
        QString::fromUtf8("café"));
    writeFile("utf16.txt",
        QByteArray("\xFF\xFE"
                   "a\0b\0",
            6));
    EXPECT_EQ(fw::TextInputStream::Open(file("utf16.txt"), "UTF-16LE")->ReadAll(), "ab");
    EXPECT_THROW(fw::TextInputStream::Open(file("latin.txt"), "no-such-encoding"), fw::Error);
}

TEST_F(StreamTest, InvalidUtf8AndMissingFilesRaiseNumberedErrors)
{
    for (const QByteArray &bad : { QByteArray("caf\xE9"), QByteArray("\xC0\xAF"),
             QByteArray("\xED\xA0\x80"), QByteArray("ok\xF8\x88\x80\x80\x80") }) {
        writeFile("bad.txt", bad);
        try {
            fw::TextInputStream::Open(file("bad.txt"));
            ADD_FAILURE() << "no error for " << bad.toHex().constData();
        } catch (const fw::TextEncodingError &e) {
            EXPECT_EQ(e.number(), fw::TextEncodingError::Number);
            EXPECT_EQ(e.message(), QStringLiteral("“bad.txt” is not valid UTF-8 text"));
        }
    }
    try {
        fw::TextInputStream::Open(file("missing.txt"));
        FAIL() << "no error";
    } catch (const fw::IOError &e) {
        EXPECT_EQ(e.number(), ENOENT);
    }
    try {
        fw::TextInputStream::Open(file("home"));
        FAIL() << "no error";
    } catch (const fw::IOError &e) {
        EXPECT_EQ(e.number(), EISDIR);
    }
}

TEST_F(StreamTest, WritingReplacesTheFileOnCloseAndKeepsItsPermissions)
{
    writeFile("out.txt", "old contents");
    ASSERT_EQ(::chmod(path("out.txt").toUtf8().constData(), 0640), 0);
    auto out = fw::TextOutputStream::Create(file("out.txt"));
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
    EXPECT_THROW(out->Write("more"), fw::IOError);

    // A stream dropped without Close writes nothing.
    fw::TextOutputStream::Create(file("out.txt"))->WriteLine("lost");
    EXPECT_EQ(readFile("out.txt"), "f\xC3\xB6rsta\nsecond");
    EXPECT_EQ(entries("").filter("out.txt"), QStringList { "out.txt" });

    EXPECT_THROW(fw::TextOutputStream::Create(file("no/such/folder.txt")), fw::IOError);
}

TEST_F(StreamTest, WritingThroughALinkReplacesTheFileItNames)
{
    writeFile("real.txt", "old");
    ASSERT_EQ(
        ::symlink(path("real.txt").toUtf8().constData(), path("link.txt").toUtf8().constData()), 0);
    fw::writeFileAtomically(file("link.txt"), "new");
    EXPECT_TRUE(QFileInfo(path("link.txt")).isSymLink());
    EXPECT_EQ(readFile("real.txt"), "new");
}

TEST_F(StreamTest, AFailedWriteAtAnyStepLeavesTheOldFileWhole)
{
    const QByteArray old = "the user's settings\n";
    const fw::WriteStep steps[]
        = { fw::WriteStep::Open, fw::WriteStep::Write, fw::WriteStep::Sync, fw::WriteStep::Rename };
    for (const fw::WriteStep step : steps) {
        SCOPED_TRACE(static_cast<int>(step));
        writeFile("settings.txt", old);
        fw::setWriteFaultHook([&](fw::WriteStep s, const QString &target) {
            return s == step && target == path("settings.txt") ? ENOSPC : 0;
        });
        try {
            auto out = fw::TextOutputStream::Create(file("settings.txt"));
            out->WriteLine(QString(100000, QLatin1Char('x')));
            out->Close();
            ADD_FAILURE() << "no error";
        } catch (const fw::IOError &e) {
            EXPECT_EQ(e.number(), ENOSPC);
        }
        EXPECT_EQ(readFile("settings.txt"), old);
        EXPECT_EQ(entries(""),
            (QStringList {
                "cache", "config", "data", "home", "runtime", "settings.txt", "system", "tmp" }));
    }
    fw::setWriteFaultHook(nullptr);
    fw::writeFileAtomically(file("settings.txt"), "new");
    EXPECT_EQ(readFile("settings.txt"), "new");
}

TEST_F(StreamTest, BinaryStreamsReadAndWriteBytes)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    auto out = fw::BinaryStream::Create(file("b.bin"));
    out->Write(all.left(100));
    out->Write(all.mid(100));
    EXPECT_EQ(out->Length(), 256);
    out->Close();

    auto in = fw::BinaryStream::Open(file("b.bin"));
    EXPECT_EQ(in->Length(), 256);
    EXPECT_EQ(in->Read(4), all.left(4));
    in->setPosition(250);
    EXPECT_EQ(in->Read(100), all.mid(250));
    EXPECT_TRUE(in->EndOfFile());
    in->setPosition(-5);
    EXPECT_EQ(in->ReadAll(), all);
    EXPECT_THROW(in->Write("x"), fw::IOError);
    EXPECT_THROW(fw::BinaryStream::Open(file("missing.bin")), fw::IOError);
}

}  // namespace
