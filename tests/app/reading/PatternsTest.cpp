/*
 * Checks the compiled word patterns that splitting relies on, and what happens when some of them
 * are absent. A table searches one short text per row with one pattern and expects a find or none.
 * The other tests empty patterns on purpose, then either let the start-up build them again or let
 * a split fail without them. The facet owns the patterns through unique pointers, so resetting one
 * leaves it as if it had not been compiled.
 */
#include "app/reading/SegmentationFixture.h"
#include "core/LaunchFacet.h"
#include "platform/framework/RegEx.h"
#include "reading/SegmentationFacet.h"
#include "reading/WordPatternsFacet.h"

namespace {

using segtest::SegmentationTest;
using Pattern = std::unique_ptr<fw::RegEx> WordPatternsFacet::*;

struct PatternCase
{
    const char *name;
    // A pointer to member, so a row can name a pattern without holding the object. The owning
    // pointer is read from the facet only when the row is run.
    Pattern pattern;
    QString text;
    bool matches;
};

class PatternsTest : public SegmentationTest
{ };

TEST_F(PatternsTest, EachPatternFindsWhatItsClassesAllow)
{
    const QString caret = QStringLiteral("^");
    // A find anywhere in the text is enough, so "12th" and "a1" both hold a number. Near misses
    // stand beside the matches: "B-52" fails letter-dash-letter because digits follow the hyphen,
    // yet passes text-dash-text. An en dash, or spaces around the hyphen, also prevents a match.
    const PatternCase cases[] = {
        { "don't, punctuation", &WordPatternsFacet::regExPunctuation, QStringLiteral("don't"),
            false },
        { "don't, punctuation with apostrophe", &WordPatternsFacet::regExPunctuationIncApos,
            QStringLiteral("don't"), true },
        { "caret, punctuation", &WordPatternsFacet::regExPunctuation, caret, false },
        { "caret, punctuation with apostrophe", &WordPatternsFacet::regExPunctuationIncApos, caret,
            false },
        { "caret, punctuation without numbers", &WordPatternsFacet::regExPunctNoNumbers, caret,
            false },
        { "é, letters and digits", &WordPatternsFacet::regExCharNum, QStringLiteral("é"), true },
        { "apostrophe, letters and digits", &WordPatternsFacet::regExCharNum, QStringLiteral("'"),
            true },
        { "em dash, letters and digits", &WordPatternsFacet::regExCharNum, QStringLiteral("—"),
            false },
        { "Ÿ is a letter", &WordPatternsFacet::regExPunctuation, QStringLiteral("Ÿ"), false },
        { "full stop is punctuation", &WordPatternsFacet::regExPunctNoNumbers, QStringLiteral("."),
            true },
        { "a digit is no punctuation", &WordPatternsFacet::regExPunctNoNumbers, QStringLiteral("7"),
            false },
        { "12th holds a number", &WordPatternsFacet::regExNumber, QStringLiteral("12th"), true },
        { "a1 holds a number", &WordPatternsFacet::regExNumber, QStringLiteral("a1"), true },
        { "twelve holds none", &WordPatternsFacet::regExNumber, QStringLiteral("twelve"), false },
        { "12/05/2023", &WordPatternsFacet::regExDate, QStringLiteral("12/05/2023"), true },
        { "12-05-2023", &WordPatternsFacet::regExDate, QStringLiteral("12-05-2023"), true },
        { "1/2-3", &WordPatternsFacet::regExDate, QStringLiteral("1/2-3"), true },
        { "12.05.2023", &WordPatternsFacet::regExDate, QStringLiteral("12.05.2023"), false },
        { "well-known", &WordPatternsFacet::regExLetterDashLetter, QStringLiteral("well-known"),
            true },
        { "Zürich-Ost", &WordPatternsFacet::regExLetterDashLetter, QStringLiteral("Zürich-Ost"),
            true },
        { "Åsa-Öberg", &WordPatternsFacet::regExLetterDashLetter, QStringLiteral("Åsa-Öberg"),
            true },
        { "well–known with an en dash", &WordPatternsFacet::regExLetterDashLetter,
            QStringLiteral("well–known"), false },
        { "B-52, letters", &WordPatternsFacet::regExLetterDashLetter, QStringLiteral("B-52"),
            false },
        { "B-52, text", &WordPatternsFacet::regExTextDashText, QStringLiteral("B-52"), true },
        { "1990-1995", &WordPatternsFacet::regExNumberDashNumber, QStringLiteral("1990-1995"),
            true },
        { "1990 - 1995", &WordPatternsFacet::regExNumberDashNumber, QStringLiteral("1990 - 1995"),
            false },
    };
    for (const PatternCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The member pointer picks the facet's unique_ptr, which is then dereferenced, so each
        // pattern in the table must already be compiled at this point.
        const fw::RegEx &regex = *(facets::wordPatterns(main()).*c.pattern);
        EXPECT_EQ(regex.Search(c.text).has_value(), c.matches);
    }
}

TEST_F(PatternsTest, TheStartUpStepCompilesEveryPatternOnceAndTheirObjectsStay)
{
    // Both are emptied first, so finding them set after the start-up shows that its pattern step
    // filled them in.
    facets::wordPatterns(main()).regExDate.reset();
    facets::wordPatterns(main()).regExPunctuation.reset();
    clock().advance(1000);  // the start-up runs its sections, the pattern step among them
    ASSERT_TRUE(facets::launch(main()).programLoaded);
    ASSERT_TRUE(
        facets::wordPatterns(main()).regExDate && facets::wordPatterns(main()).regExPunctuation);
    // Kept only to compare addresses: the split below must go on using the same object and not put
    // a newly compiled one in its place.
    const fw::RegEx *date = facets::wordPatterns(main()).regExDate.get();
    EXPECT_TRUE(log().failures().isEmpty());
    facets::segmentation(main()).SplitWords(QStringLiteral("12/05/2020 today"));
    EXPECT_EQ(facets::wordPatterns(main()).regExDate.get(), date);
}

TEST_F(PatternsTest, AMissingPatternFailsTheSplitWithOneLine)
{
    setFront(LectavoMod::CurrentApplications::Pages);
    // With this pattern gone the split must report failure through an empty optional, without
    // letting an exception reach the caller, and log it once.
    facets::wordPatterns(main()).regExCharNum.reset();
    EXPECT_FALSE(
        facets::segmentation(main()).SplitWords(QStringLiteral("Hello world")).has_value());
    // This is an assertion that ends the test, because first() below needs a list that is not
    // empty.
    ASSERT_EQ(log().failures().size(), 1);
    EXPECT_TRUE(
        log().failures().first().startsWith(QStringLiteral("frmMain.SplitWords Error (1001): ")));
}

}  // namespace
