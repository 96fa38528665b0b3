// The text helpers: comparisons without regard to letter case (non-ASCII letters included),
// splitting that keeps every empty piece, replacing, trimming and title case.
#include "platform/framework/Text.h"

#include "support/Fixture.h"

#include <gtest/gtest.h>

namespace {

using TextTest = testsupport::LectavoTest;

// Equality and order are checked together, so textCompare must give 0 exactly where textEquals is
// true. The other three helpers ask only about b within a.
TEST_F(TextTest, ComparisonsIgnoreLetterCaseIncludingAccentedLetters)
{
    struct Case
    {
        QString a, b;
        bool equal, aBeginsWithB, aEndsWithB, aContainsB;
    };
    // Letters are compared one for one: "ß" does not become "SS", and an accent still makes
    // another letter. The empty text begins, ends and is contained in every text, but equals only
    // the empty one.
    const Case cases[] = {
        { "Hello", "hello", true, true, true, true },
        { QString::fromUtf8("ÉCOLE"), QString::fromUtf8("école"), true, true, true, true },
        { QString::fromUtf8("Åsa Öberg"), QString::fromUtf8("åsa"), false, true, false, true },
        { "London Bridge", "BRIDGE", false, false, true, true },
        { "Word", "words", false, false, false, false },
        { "", "", true, true, true, true },
        { "abc", "", false, true, true, true },
        { QString::fromUtf8("straße"), QString::fromUtf8("STRASSE"), false, false, false, false },
        { "e", QString::fromUtf8("é"), false, false, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a.toStdString() + " / " + c.b.toStdString());
        EXPECT_EQ(fw::textEquals(c.a, c.b), c.equal);
        EXPECT_EQ(fw::textEquals(c.b, c.a), c.equal);
        EXPECT_EQ(fw::textCompare(c.a, c.b) == 0, c.equal);
        EXPECT_EQ(fw::textBeginsWith(c.a, c.b), c.aBeginsWithB);
        EXPECT_EQ(fw::textEndsWith(c.a, c.b), c.aEndsWithB);
        EXPECT_EQ(fw::textContains(c.a, c.b), c.aContainsB);
    }
    // By character codes "B" comes before "a", so this order holds only if the case is ignored.
    EXPECT_LT(fw::textCompare("apple", "BANANA"), 0);
}

TEST_F(TextTest, IndexOfIgnoresCaseUnlessAskedAndRejectsPositionsOutside)
{
    EXPECT_EQ(fw::textIndexOf("one Two two", "TWO"), 4);
    // The search starts at 5, past the first letter of "Two" at 4, so the next match at 8 is
    // found. Positions count from the start of the text, not from where the search began.
    EXPECT_EQ(fw::textIndexOf("one Two two", "TWO", 5), 8);
    EXPECT_EQ(fw::textIndexOf("one Two two", "two", 0, Qt::CaseSensitive), 8);
    EXPECT_EQ(fw::textIndexOf("abc", "x"), -1);
    // The text has three characters, so a start of 4 is outside. Such a start gives -1, as when
    // nothing is found, and no error.
    EXPECT_EQ(fw::textIndexOf("abc", "a", 4), -1);
    EXPECT_EQ(fw::textIndexOf("abc", "a", -1), -1);
}

TEST_F(TextTest, SplitKeepsEveryEmptyPiece)
{
    struct Case
    {
        QString text, delimiter;
        QStringList pieces;
    };
    // The result is never an empty list: an empty text gives one empty piece, and an empty
    // delimiter gives the text whole. Unlike the comparisons, the delimiter is matched by case, so
    // "aXbxc" is cut only at the small "x".
    const Case cases[] = {
        { "a,b,c", ",", { "a", "b", "c" } },
        { "", ",", { "" } },
        { ",", ",", { "", "" } },
        { "a,", ",", { "a", "" } },
        { ",a", ",", { "", "a" } },
        { "a,,b", ",", { "a", "", "b" } },
        { "a  b", " ", { "a", "", "b" } },
        { "one   |*|   two   |*|   ", "   |*|   ", { "one", "two", "" } },
        { "no delimiter", ";", { "no delimiter" } },
        { "aXbxc", "x", { "aXb", "c" } },
        { "whole", "", { "whole" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + c.delimiter.toStdString());
        const QStringList pieces = fw::split(c.text, c.delimiter);
        EXPECT_EQ(pieces, c.pieces);
        // There is one piece more than there are delimiters. An empty delimiter is left out
        // because count finds it between all characters. Count also includes overlapping matches,
        // so a new case with such a delimiter may not fit this rule.
        if (!c.delimiter.isEmpty()) {
            EXPECT_EQ(pieces.size(), c.text.count(c.delimiter) + 1);
        }
    }
}

// Case is ignored unless Qt::CaseSensitive is given, and the replacement goes in as written,
// without taking on the case of what it replaces.
TEST_F(TextTest, ReplaceFirstAndAll)
{
    EXPECT_EQ(fw::replaceFirst("a-b-c", "-", "+"), "a+b-c");
    EXPECT_EQ(fw::replaceAll("a-b-c", "-", "+"), "a+b+c");
    EXPECT_EQ(fw::replaceAll("Cat cat CAT", "cat", "dog"), "dog dog dog");
    EXPECT_EQ(fw::replaceAll("Cat cat CAT", "cat", "dog", Qt::CaseSensitive), "Cat dog CAT");
    EXPECT_EQ(fw::replaceFirst("Cat cat", "cat", "dog", Qt::CaseSensitive), "Cat dog");
    // Left to right without overlap, and the replacement is not searched again.
    EXPECT_EQ(fw::replaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(fw::replaceAll("ab", "a", "aa"), "aab");
    // An empty search text changes nothing, whereas QString's own replace would put the "x"
    // between all characters.
    EXPECT_EQ(fw::replaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(fw::replaceFirst("abc", "", "x"), "abc");
    EXPECT_EQ(fw::replaceFirst("abc", "z", "x"), "abc");
}

TEST_F(TextTest, TrimRemovesWhiteSpaceAtTheEndsOnly)
{
    const QString padded = QStringLiteral(" \t\r\n a b \n\t ");
    EXPECT_EQ(fw::trim(padded), "a b");
    EXPECT_EQ(fw::trimLeft(padded), QStringLiteral("a b \n\t "));
    EXPECT_EQ(fw::trimRight(padded), QStringLiteral(" \t\r\n a b"));
    EXPECT_EQ(fw::trim("   "), "");
    EXPECT_EQ(fw::trimLeft(""), "");
}

TEST_F(TextTest, TitleCaseCapitalisesEachWordAfterWhiteSpace)
{
    // Only white space starts a new word, so a letter after a hyphen, an apostrophe, a digit or a
    // bracket stays small. All letters but a word's first are made small, as in "12TH", whose
    // first character has no capital.
    const std::pair<QString, QString> cases[] = {
        { "hello WORLD", "Hello World" },
        { QString::fromUtf8("ÅSA öberg"), QString::fromUtf8("Åsa Öberg") },
        { "jean-luc o'neil", "Jean-luc O'neil" },
        { "12TH street", "12th Street" },
        { "'tis (now)", "'tis (now)" },
        { "  two\tspaces", "  Two\tSpaces" },
        { "", "" },
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(fw::titleCase(in), out) << in.toStdString();
}

}  // namespace
