// The portable settings file's line and list forms, and reading and writing it whole.
#include "app/support/AppFixture.h"
#include "mainwindow/PortableSettings.h"
#include "platform/framework/AtomicFile.h"
#include "platform/framework/FolderItem.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Pins down the text forms that the portable settings are stored in, from single strings up to
// files on disk. The plain tests send keys, values and lists through encoding and back, and also
// decode fixed lines written without escapes. The fixture tests work on real files, using raw byte
// helpers so that what portable::writeFile produced and what portable::readFile accepts are each
// checked without the other.
class PortableSettingsFormatTest : public apptest::AppTest
{
protected:
    // A file that cannot be opened gives the same empty array as an empty file, so compare the
    // result with non-empty bytes.
    QByteArray readBytes(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The ASSERT leaves only this helper, so the calling test runs on after a failed open. The
    // bytes are flushed when f goes out of scope.
    void writeBytes(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST(PortableSettingsLines, EveryKeyAndValueComesBackAsWritten)
{
    // Each case threatens the line form: an equals sign in a key would end the key early, and the
    // backslashes in C:\new\table would read back as a line break if they were not escaped
    // themselves.
    const std::pair<QString, QString> cases[] = {
        { "top", "120" },
        { "ExtrasFiles", "" },
        { "url", "http://example.org/?a=1&b=2" },
        { "title", "two\nlines\r\nand a return\r" },
        { "path", "C:\\new\\table" },
        { "ends with", "\\" },
        { "odd=key", "=" },
        { "", "no key" },
        { "voicename-sv", "Vantra Alva" },
    };
    for (const auto &[key, value] : cases) {
        const QString line = portable::encodeLine(key, value);
        // A raw line break would cut one setting into two lines once it is in a file.
        EXPECT_FALSE(line.contains(u'\n') || line.contains(u'\r')) << line.toStdString();
        const auto back = portable::decodeLine(line);
        ASSERT_TRUE(back.has_value()) << line.toStdString();
        EXPECT_EQ(back->first, key);
        EXPECT_EQ(back->second, value) << line.toStdString();
    }
}

TEST(PortableSettingsLines, LinesOfFilesWithoutEscapesReadAsBefore)
{
    struct Case
    {
        QString line;
        std::optional<std::pair<QString, QString>> expected;
    };
    const Case cases[] = {
        { "ExtrasFiles=", std::make_pair(QString("ExtrasFiles"), QString()) },
        { "url=http://x.org/?q=a=b",
            std::make_pair(QString("url"), QString("http://x.org/?q=a=b")) },
        { "", std::nullopt },
        { "no equals sign", std::nullopt },
        { "path=/Users/a\\b", std::make_pair(QString("path"), QString("/Users/a\\b")) },
        { "=value", std::make_pair(QString(), QString("value")) },
    };
    for (const Case &c : cases)
        EXPECT_EQ(portable::decodeLine(c.line), c.expected) << c.line.toStdString();
}

TEST(PortableSettingsLists, ElementsNeverShiftWhateverTheyHold)
{
    const QStringList cases[] = {
        {},
        { "toolPlay", "toolStop" },
        { "a:-:b", "c" },
        { "x:-", "-:y" },
        { "a:-:-:b" },
        { "ends in a colon:", ":starts with one" },
        { "back\\slash\\", "\\" },
        { "", "empty neighbours", "" },
    };
    for (const QStringList &elements : cases) {
        const QString joined = portable::joinList(elements);
        // An element that is empty on its own joins to the empty text, which is no elements.
        const QStringList expected
            = elements == QStringList { QString() } ? QStringList() : elements;
        EXPECT_EQ(portable::splitList(joined), expected) << joined.toStdString();
        // A plain split finds as many pieces as there are elements.
        if (!elements.isEmpty()) {
            // Joined unescaped, "x:-" and "-:y" would give "x:-:-:-:y", which splits into three
            // pieces instead of two. The empty list is left out because splitting empty text still
            // yields one piece.
            EXPECT_EQ(joined.split(QStringLiteral(":-:")).size(), elements.size())
                << joined.toStdString();
        }
    }
    EXPECT_EQ(portable::joinList({ "toolPlay", "toolStop" }), "toolPlay:-:toolStop");
    EXPECT_EQ(portable::splitList("/Applications/A.app:-:http://b.org"),
        (QStringList { "/Applications/A.app", "http://b.org" }));
}

TEST_F(PortableSettingsFormatTest, AFileWrittenWholeReadsBackWithTheLaterLineWinning)
{
    const fw::FolderItem file(path("com.vantrasoftware.Lectavo.settings"));
    portable::writeFile(file,
        { { "languageProfile", "sv" }, { "title", "a\nb=c" }, { "top", "1" }, { "top", "2" } });
    // Both top lines are written in the order given; the duplicate is settled on reading, where 2
    // replaces 1.
    EXPECT_EQ(readBytes(file.NativePath()),
        QByteArray("languageProfile=sv\ntitle=a\\nb=c\ntop=1\ntop=2\n"));
    const fw::Dictionary read = portable::readFile(file);
    EXPECT_EQ(read.Keys(), (QStringList { "languageProfile", "title", "top" }));
    EXPECT_EQ(read.LookupText("title", {}), "a\nb=c");
    EXPECT_EQ(read.LookupText("top", {}), "2");
}

TEST_F(PortableSettingsFormatTest, ReadingPassesOverLinesWithoutEqualsAndTakesEveryLineEnd)
{
    // Mixes CRLF, a lone CR, a lone LF and a last line with no end at all, plus a blank line and
    // one without an equals sign.
    writeBytes(path("p.settings"), "a=1\r\n\r\nnot a setting\rb=2\nc=");
    const fw::Dictionary read = portable::readFile(fw::FolderItem(path("p.settings")));
    EXPECT_EQ(read.Keys(), (QStringList { "a", "b", "c" }));
    // The fallback "x" tells a key stored with an empty value from a missing key.
    EXPECT_EQ(read.LookupText("c", "x"), "");
}

TEST_F(PortableSettingsFormatTest, AFailedWriteLeavesTheOldFileWhole)
{
    writeBytes(path("p.settings"), "top=120\n");
    // The hook's result stands for the step's error number: ENOSPC makes the data write fail as on
    // a full disk, while 0 lets the other steps go ahead.
    fw::setWriteFaultHook([](fw::WriteStep step, const QString &) {
        return step == fw::WriteStep::Write ? ENOSPC : 0;
    });
    EXPECT_THROW(
        portable::writeFile(fw::FolderItem(path("p.settings")), { { "top", "5" } }), fw::Error);
    EXPECT_EQ(readBytes(path("p.settings")), QByteArray("top=120\n"));
}

}  // namespace
