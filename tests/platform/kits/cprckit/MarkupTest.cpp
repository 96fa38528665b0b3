// The kit's markup reader: what is spoken, at which rate, where spurts end, and where each spoken
// byte came from in the input. Malformed markup is text.
#include "platform/kits/cprckit/Markup.h"

#include "support/Fixture.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

using cprckit::parseMarkup;

class MarkupTest : public testsupport::LectavoTest
{ };

// One spurt as a case expects it, compared field by field with what the parser returns.
struct Expected
{
    std::string text;
    // A percentage of normal speed: 100 leaves it unchanged, and a bare factor such as 1.5 reads
    // as 150.
    double rate;
    // True when a sentence end, a line break or a tag closed the spurt, false when the input
    // simply ran out after it.
    bool complete;
};

TEST_F(MarkupTest, SplitsIntoSpurtsWithTheirTextAndRate)
{
    struct Case
    {
        std::string input;
        std::vector<Expected> spurts;
    };
    // The space after a sentence end opens the next spurt, as in " Two!", while a newline stays
    // with the line it ends. Stretches of nothing but blanks give no spurt, so the space between
    // two prosody elements is not in the list.
    const Case cases[] = {
        { "<s><prosody rate=\"100%\">Hello big world</prosody></s>",
            { { "Hello big world", 100, true } } },
        { "<s><prosody rate=\"97%\">One. Two! Three? Four</prosody></s>",
            { { "One.", 97, true }, { " Two!", 97, true }, { " Three?", 97, true },
                { " Four", 97, true } } },
        { "Plain text with no end", { { "Plain text with no end", 100, false } } },
        { "<s>A</s><s>B</s>", { { "A", 100, true }, { "B", 100, true } } },
        { "<prosody rate='x-fast'>quick</prosody> <prosody rate=\"+20%\">more</prosody>",
            { { "quick", 180, true }, { "more", 120, true } } },
        { "<prosody rate=\"1.5\">half again</prosody>", { { "half again", 150, true } } },
        // Signed percentages are relative; a rate that gives no speed leaves the rate as it was.
        { "<prosody rate=\"-50%\">less</prosody><prosody rate=\"0%\">zero</prosody>"
          "<prosody rate=\"-150%\">none</prosody><prosody rate=\"soon\">word</prosody>",
            { { "less", 50, true }, { "zero", 100, true }, { "none", 100, true },
                { "word", 100, true } } },
        { "line one\nline two", { { "line one\n", 100, true }, { "line two", 100, false } } },
        { "a<break/>b", { { "a", 100, true }, { "b", 100, false } } },
        { "   <s>  </s>  ", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        const auto spurts = parseMarkup(c.input);
        // Must stop the test on a mismatch, since the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(spurts.size(), c.spurts.size());
        for (std::size_t i = 0; i < spurts.size(); ++i) {
            EXPECT_EQ(spurts[i].text, c.spurts[i].text);
            EXPECT_DOUBLE_EQ(spurts[i].ratePercent, c.spurts[i].rate);
            EXPECT_EQ(spurts[i].complete, c.spurts[i].complete);
            // The source offsets run parallel to the text, one for each byte, not for each
            // character.
            EXPECT_EQ(spurts[i].sourceBegin.size(), spurts[i].text.size());
        }
    }
}

TEST_F(MarkupTest, EntitiesAreDecodedAndMarkupThatIsNotWellFormedIsText)
{
    struct Case
    {
        std::string input, spoken;
    };
    // A tag, comment or processing instruction is spoken as one space, so "a <b>bold" comes out
    // with two. References to no valid character, such as 0 or the surrogate D800, stay as typed,
    // and so does a tag with an unquoted attribute value. Each byte that is not valid UTF-8
    // becomes a space.
    const Case cases[] = {
        { "Tom &amp; Jerry &lt;3 &quot;x&quot; &apos;y&apos; &gt;", "Tom & Jerry <3 \"x\" 'y' >" },
        { "caf&#233; &#x263A;", "caf\u00e9 \u263a" },
        { "1 < 2 & 3 > 2", "1 < 2 & 3 > 2" },
        { "&bogus; &#0; &#xD800; &#; &", "&bogus; &#0; &#xD800; &#; &" },
        { "a <b>bold</b> word", "a  bold  word" },
        { "<unclosed attr=\"x\" text", "<unclosed attr=\"x\" text" },
        { "<p a=b>x", "<p a=b>x" },
        { "x<!-- note -->y<?pi?>z", "x y z" },
        { "bad \xff byte \xc3", "bad   byte  " },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        std::string spoken;
        // Spurts are joined again because only the characters matter here, not where the text was
        // split.
        for (const auto &s : parseMarkup(c.input))
            spoken += s.text;
        EXPECT_EQ(spoken, c.spoken);
    }
}

TEST_F(MarkupTest, EverySpokenByteKnowsItsSourceInTheInput)
{
    const std::string input = "<s><prosody rate=\"100%\">Caf&#233; &amp; cr\u00e8me</prosody></s>";
    const auto spurts = parseMarkup(input);
    ASSERT_EQ(spurts.size(), 1u);
    const cprckit::Spurt &s = spurts[0];
    // Each byte's source, decoded as markup, gives back that byte's character.
    for (std::size_t i = 0; i < s.text.size(); ++i) {
        // A space parsed on its own gives no spurt, which would fail the size check below.
        if (s.text[i] == ' ')
            continue;
        // The range is half open. Both UTF-8 bytes of the é written as &#233; must map to the
        // whole six-character reference, as a part of it would not decode to é again.
        const std::string source
            = input.substr(s.sourceBegin[i], s.sourceEnd[i] - s.sourceBegin[i]);
        const auto again = parseMarkup(source);
        ASSERT_EQ(again.size(), 1u) << source;
        EXPECT_NE(again[0].text.find(s.text[i]), std::string::npos) << source;
    }
    // The decoded ampersand is one byte, but its source range spans the five characters of the
    // entity.
    const std::size_t amp = s.text.find('&');
    EXPECT_EQ(input.substr(s.sourceBegin[amp], s.sourceEnd[amp] - s.sourceBegin[amp]), "&amp;");
}

TEST_F(MarkupTest, Utf16OffsetsCountSurrogatePairsAsTwo)
{
    // The characters take 1, 2, 3, 4 and 1 bytes, 11 in all, but 1, 1, 1, 2 and 1 UTF-16 units, 6
    // in all. So b, at byte 10, has offset 5.
    const std::string text = "a\u00e5\u263a\U0001F600b";
    const auto offsets = cprckit::utf16Offsets(text);
    // The extra entry is the offset of the end of the text, so the end of a range can be looked up
    // like its start.
    ASSERT_EQ(offsets.size(), text.size() + 1);
    const QString utf16 = QString::fromStdString(text);
    EXPECT_EQ(offsets.back(), static_cast<std::uint32_t>(utf16.size()));
    EXPECT_EQ(offsets[text.find('b')], static_cast<std::uint32_t>(utf16.indexOf(QLatin1Char('b'))));
}

}  // namespace
