// What may be a dictionary word, which bytes are read as a word list's text, and which lines
// give words: tables of texts against what a reader of the file sees in them.
#include "prediction/DictionaryWords.h"

#include "platform/framework/TextStream.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using namespace dictionarywords;

// Each row checks two results for one string: its length in characters and whether it may be a
// word. The bounds are one and a hundred inclusive, so 100 passes and 101 fails. Length alone does
// not decide, since "a\tb" counts three characters and is still refused.
TEST(DictionaryWordsTest, AWordIsOneToAHundredCharactersOfText)
{
    // These four UTF-8 bytes are one character beyond the first plane, which a QString stores as
    // two UTF-16 units. Repeated a hundred times it has size() 200 but must count as 100 and be
    // accepted, so the limit cannot be tested on size().
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct
    {
        const char *what;
        QString word;
        qsizetype characters;
        bool word_;
    } cases[] = {
        { "a word", QStringLiteral("don't"), 5, true },
        { "inner blanks", QStringLiteral("ice cream"), 9, true },
        { "letters of any script", QString::fromUtf8("smörgås"), 7, true },
        { "nothing", QString(), 0, false },
        { "a hundred", QString(100, u'x'), 100, true },
        { "a hundred and one", QString(101, u'x'), 101, false },
        { "a hundred beyond the first plane", face.repeated(100), 100, true },
        { "a tab", QStringLiteral("a\tb"), 3, false },
        { "a control character", QStringLiteral("a\x01"), 2, false },
        { "a C1 control character", QStringLiteral("a") + QChar(0x85), 2, false },
        { "delete", QStringLiteral("a\x7F"), 2, false },
        { "a lone surrogate", QStringLiteral("a") + QChar(0xD800), 2, false },
        { "the replacement character", QStringLiteral("a") + QChar(0xFFFD), 2, false },
        { "a non-character", QStringLiteral("a") + QChar(0xFFFF), 2, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(characterCount(c.word), c.characters);
        EXPECT_EQ(isDictionaryWord(c.word), c.word_);
    }
}

TEST(DictionaryWordsTest, TextIsReadAsTextAndAnythingElseIsRefused)
{
    // Arrays with embedded zero bytes need an explicit length, as the constructor would otherwise
    // stop at the first zero. The two control character rows fix a limit by share: 19 letters and
    // one control character pass, 18 letters and two do not.
    const struct
    {
        const char *what;
        QByteArray bytes;
        // With nullopt decodeWordList() has to find the encoding from the bytes alone. A given
        // encoding is not simply obeyed: a byte order mark overrides it, and bytes invalid in it
        // are refused, not retried as Latin-1.
        std::optional<QString> detected;
        const char *text;  // nullptr: refused
    } cases[] = {
        { "UTF-8", "k\xC3\xA4rlek\n", QStringLiteral("UTF-8"), "kärlek\n" },
        { "UTF-8 found by its validity", "k\xC3\xA4rlek", std::nullopt, "kärlek" },
        { "Latin-1 when no UTF-8", "k\xE4rlek", std::nullopt, "kärlek" },
        { "the mark decides",
            "\xEF\xBB\xBF"
            "abc",
            QStringLiteral("windows-1252"), "abc" },
        { "UTF-16 by its mark",
            QByteArray("\xFF\xFE"
                       "a\0b\0",
                6),
            std::nullopt, "ab" },
        { "UTF-16 without a mark", QByteArray("o\0w\0l\0\n\0", 8), std::nullopt, "owl\n" },
        { "a page break and a tab", "a\tb\x0C", std::nullopt, "a\tb\x0C" },
        { "one control character in twenty", "abcdefghijklmnopqrs\x01", std::nullopt,
            "abcdefghijklmnopqrs\x01" },
        { "two in twenty", "abcdefghijklmnopqr\x01\x02", std::nullopt, nullptr },
        { "a NUL byte", QByteArray("ab\0cd", 5), std::nullopt, nullptr },
        { "invalid in the detected encoding", "k\xE4rlek", QStringLiteral("UTF-8"), nullptr },
        { "a NUL in UTF-16",
            QByteArray("\xFF\xFE"
                       "a\0\0\0",
                6),
            std::nullopt, nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const QString text = decodeWordList(c.bytes, c.detected, QStringLiteral("list.txt"));
            // Reached only when decoding did not throw, so a row that expects a refusal fails
            // here, before the null pointer could reach fromUtf8().
            ASSERT_NE(c.text, nullptr) << "read as " << text.toStdString();
            EXPECT_EQ(text, QString::fromUtf8(c.text));
        } catch (const fw::TextEncodingError &e) {
            EXPECT_EQ(c.text, nullptr) << e.message().toStdString();
            // The third argument of decodeWordList() serves the message, which has to open with
            // that name in curly quotes.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("“list.txt” ")))
                << e.message().toStdString();
        }
    }
}

TEST(DictionaryWordsTest, LinesThatCanBeNoWordAreCountedApart)
{
    // One LineCounts is passed to each call and adds up over the lines.
    LineCounts counts;
    QStringList words;
    // Of the seven lines, three give words, one is too long and one is not text; the empty and the
    // blank line raise no count. Blanks and tabs around "oak" are trimmed first. The literal with
    // \x01 is split because the hex escape would otherwise take in the "ad" after it.
    for (const QString &line :
        { QStringLiteral("  oak\t"), QString(), QStringLiteral("   "), QString(101, u'x'),
            QStringLiteral("b\x01"
                           "ad"),
            QStringLiteral("oak"), QString(100, u'y') }) {
        if (const std::optional<QString> word = wordOfLine(line, counts))
            words << *word;
    }
    // Line order is kept and a repeated word is given twice: wordOfLine() does not look for
    // duplicates.
    EXPECT_EQ(words, QStringList({ "oak", "oak", QString(100, u'y') }));
    EXPECT_EQ(counts.words, 3);
    EXPECT_EQ(counts.tooLong, 1);
    EXPECT_EQ(counts.notText, 1);
}

}  // namespace
