// The regular-expression semantics the program's patterns rely on: letter case ignored by
// default, "." stops at line ends, ASCII-only \w, inverted greediness, positions in UTF-16
// units, and replacement of the first or every match.
#include "platform/framework/RegEx.h"

#include "support/Fixture.h"

#include <gtest/gtest.h>

namespace {

using RegExTest = testsupport::LectavoTest;

// Runs searches and replacements through fw::RegEx and compares the text, positions and errors
// with fixed expectations. The table test makes a new expression for each row, so no option
// carries over from one row to the next. The other tests keep one object and change its options,
// pattern or start position between calls, which also checks what survives such a change. A search
// gives an optional match whose groups are read by number, group 0 being the whole match.
struct SearchCase
{
    const char *what;
    QString pattern;
    QString target;
    bool greedy;
    // The loop tests isNull, so an empty string that is not null would ask for a match of no
    // characters instead of no match.
    QString match;  // the whole match; null when there is none
};

TEST_F(RegExTest, TableOfSearches)
{
    const QString accented
        = QString::fromUtf8("ÀÈÌÒÙàèìòùÁÉÍÓÚÝáéíóúýÂÊÎÔÛâêîôûÃÑÕãñõÄËÏÖÜŸäëïöüÿçÇŒœßØøÅåÆæÞþÐð");
    // Carets after the first are plain members of the set. It takes one character that is no
    // apostrophe, caret, \w or listed accented letter, so the target "^" finds nothing.
    const QString punctuation = "[^'^\\w^" + accented + "]";
    const QString charNum = "[0-9'\\w" + accented + "]+";
    // With Greedy off, *? takes as much as it can and .* as little. In "[12]" the first part gives
    // back the 2 for \d, .* stays empty and the match ends at the first closing bracket, not at
    // the one after 2001.
    const QString citation = "[\\[(][^\\])]*?(?:\\d|ibid).*[\\])\\]]";
    const SearchCase cases[] = {
        { "greedy by default", "\\[.*\\]", "a [1] b [2]", true, "[1] b [2]" },
        { "non-greedy inverts *", "\\[.*\\]", "a [1] b [2]", false, "[1]" },
        { "non-greedy makes *? greedy", "\\[.*?\\]", "a [1] b [2]", false, "[1] b [2]" },
        { "citation, non-greedy", citation, "see [12] and (Smith 2001).", false, "[12]" },
        { "citation ibid in capitals", citation, "as before (IBID.) said", false, "(IBID.)" },
        { "citation without a digit stays", citation, "a [note] b", false, QString() },
        { "\\w is ASCII only", "\\w", QString::fromUtf8("é"), true, QString() },
        { "\\w matches ASCII", "\\w+", QString::fromUtf8("éa_1é"), true, "a_1" },
        { "\\d is ASCII only", "\\d", QString::fromUtf8("٣"), true, QString() },
        { "case ignored for accented letters", QString::fromUtf8("É"), QString::fromUtf8("é"), true,
            QString::fromUtf8("é") },
        { "case ignored inside a set", QString::fromUtf8("[Ä]+"), QString::fromUtf8("xäÄ"), true,
            QString::fromUtf8("äÄ") },
        { "case ignored for ASCII", "ABC", "xabcx", true, "abc" },
        { "dot stops at LF", "a.b", "a\nb", true, QString() },
        { "dot stops at CR", "a.b", "a\rb", true, QString() },
        { "dot matches other characters", "a.b", QString::fromUtf8("a😀b"), true,
            QString::fromUtf8("a😀b") },
        { "caret only negates first", punctuation, "^", true, QString() },
        { "apostrophe is no punctuation here", punctuation, "don't", true, QString() },
        { "accented letter is a word part", charNum, QString::fromUtf8("—é—"), true,
            QString::fromUtf8("é") },
        { "em dash is no word part", charNum, QString::fromUtf8("—"), true, QString() },
        { "date separators", "\\d+[/-]\\d+[/-]\\d+", "on 1/2-3 or", true, "1/2-3" },
        { "no date with points", "\\d+[/-]\\d+[/-]\\d+", "12.05.2023", true, QString() },
    };
    for (const SearchCase &c : cases) {
        SCOPED_TRACE(c.what);
        fw::RegEx re;
        re.Options.Greedy = c.greedy;
        re.setSearchPattern(c.pattern);
        const std::optional<fw::RegExMatch> m = re.Search(c.target);
        if (c.match.isNull()) {
            EXPECT_FALSE(m.has_value());
        } else {
            ASSERT_TRUE(m.has_value());
            EXPECT_EQ(m->SubExpressionString(0), c.match);
            // The reported place is where the text lies in the target.
            EXPECT_EQ(c.target.mid(m->SubExpressionStart(0), m->SubExpressionLength(0)), c.match);
        }
    }
}

// Each option is set after the pattern, which is not set again, so a change has to count from the
// next Search on.
TEST_F(RegExTest, OptionsChangeTheMeaning)
{
    fw::RegEx re;
    re.setSearchPattern("a.b");
    EXPECT_FALSE(re.Search("a\nb"));
    re.Options.DotMatchAll = true;
    EXPECT_TRUE(re.Search("a\nb"));

    re.setSearchPattern("abc");
    EXPECT_TRUE(re.Search("ABC"));
    re.Options.CaseSensitive = true;
    EXPECT_FALSE(re.Search("ABC"));

    // The options set above stay on. This pattern has no dot and both sides are lower case, so
    // only MultiLine decides the result.
    re.setSearchPattern("^b");
    EXPECT_FALSE(re.Search("a\rb"));
    re.Options.MultiLine = true;
    EXPECT_TRUE(re.Search("a\rb"));
    EXPECT_TRUE(re.Search("a\nb"));
}

TEST_F(RegExTest, PositionsCountUtf16Units)
{
    fw::RegEx re;
    re.setSearchPattern("(\\w)(\\w)?(x)?");
    const QString text = QString::fromUtf8("😀ab 😀c");  // each emoji is two UTF-16 units
    // The units are 0 and 1 for the emoji, 2 for a, 3 for b, 4 for the space, 5 and 6 for the
    // second emoji and 7 for c. Starting at 2 finds "ab"; starting at 4 finds "c" at 7.
    std::optional<fw::RegExMatch> m = re.Search(text, 2);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->SubExpressionStart(0), 2);
    EXPECT_EQ(m->SubExpressionString(0), "ab");
    // The whole match counts as one beside the three groups, so 3 is the last valid index and 4
    // raises.
    EXPECT_EQ(m->SubExpressionCount(), 4);
    EXPECT_EQ(m->SubExpressionString(2), "b");
    EXPECT_EQ(m->SubExpressionStart(3), -1);  // took no part
    EXPECT_EQ(m->SubExpressionString(3), "");
    EXPECT_THROW(m->SubExpressionString(4), fw::OutOfBoundsError);

    m = re.Search(text, 4);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->SubExpressionStart(0), 7);
    EXPECT_EQ(m->SubExpressionString(0), "c");
    // The text is 8 units long: a start at its end or far beyond it finds nothing and does not
    // raise.
    EXPECT_FALSE(re.Search(text, 8));
    EXPECT_FALSE(re.Search(text, 99));
}

TEST_F(RegExTest, ReplaceFirstOrEvery)
{
    fw::RegEx re;
    re.Options.Greedy = false;
    re.setSearchPattern("[\\[(][^\\])]*?(?:\\d|ibid).*[\\])\\]]");
    re.ReplacementPattern = "";
    const QString text = "One [1] two (Ibid) three [x] four (Lee 2004).";
    // Only "[1]" goes, and the spaces on both sides of it stay. "[x]" is never a match, having
    // neither a digit nor "ibid".
    EXPECT_EQ(re.Replace(text), "One  two (Ibid) three [x] four (Lee 2004).");
    EXPECT_EQ(re.ReplaceAll(text), "One  two  three [x] four .");
    re.Options.ReplaceAllMatches = true;
    EXPECT_EQ(re.Replace(text), "One  two  three [x] four .");
    // Unit 8 is the t of "two". The "[1]" at units 4 to 6 lies before the start, so it stays in
    // the result.
    EXPECT_EQ(re.Replace(text, 8), "One [1] two  three [x] four .");

    fw::RegEx swap;
    swap.setSearchPattern("(\\w+)@(\\w+)");
    swap.ReplacementPattern = "$2 at \\1 ($$ \\$ \\\\)";
    EXPECT_EQ(swap.Replace("mail anna@home now"), "mail home at anna ($$ $ \\) now");

    fw::RegEx empty;  // an empty match between every character
    empty.setSearchPattern("x*");
    empty.ReplacementPattern = "-";
    // The dashes stand before the a, between the two characters and at the end; none may split the
    // emoji's two units.
    EXPECT_EQ(empty.ReplaceAll(QString::fromUtf8("a😀")), QString::fromUtf8("-a-😀-"));
}

TEST_F(RegExTest, ABadPatternRaisesAndKeepsThePreviousOne)
{
    fw::RegEx re;
    re.setSearchPattern("ok");
    try {
        re.setSearchPattern("a(b");
        FAIL() << "no error";
    } catch (const fw::RegExError &e) {
        EXPECT_EQ(e.number(), fw::RegExError::Number);
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("The pattern “a(b” does not compile at position 3")))
            << e.message().toStdString();
    }
    // The failed call leaves the earlier pattern both reported and usable.
    EXPECT_EQ(re.SearchPattern(), "ok");
    EXPECT_TRUE(re.Search("OK"));
}

}  // namespace
