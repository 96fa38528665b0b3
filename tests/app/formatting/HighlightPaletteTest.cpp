// The highlight palette's three conversions: every member to its name and colour value and
// back, names read whatever their letter case but nothing trimmed, and the answers for a
// number outside the palette.
#include "app/support/AppFixture.h"
#include "formatting/FormattingFacet.h"

#include <gtest/gtest.h>

namespace {

using HC = LectavoMod::HighlightColours;

// Runs the conversions on the formatting facet of a started main window, because the facet is
// reached through that window. One table drives both directions, so a member, its name and its
// colour value are checked together. The other two tests feed input that matches nothing: unknown
// text turns into None, while a number beyond the enumeration gives an empty name and colour value
// 0.
class HighlightPaletteTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        startApp();
    }
    frmMain &w() { return app->mainWindow(); }
};

TEST_F(HighlightPaletteTest, EveryMemberHasItsNameAndColourValue)
{
    const struct
    {
        // Rows must stay in the enumeration's order, because the loop compares a member's number
        // with its row index: None is 0, Black is 1 and White, the last, is 16.
        HC member;
        const char *name;
        // The top byte counts in the comparison. Black is 0x01000000, which keeps it apart from
        // the 0x00000000 returned for a number outside the palette. None and White share
        // 0x01FFFFFF, so a colour value alone cannot tell these two apart.
        std::uint32_t value;
    } table[] = {
        { HC::None, "no highlight", 0x01FFFFFFu },
        { HC::Black, "black", 0x01000000u },
        { HC::Blue, "blue", 0x000000FFu },
        { HC::BrightGreen, "bright green", 0x0000FF00u },
        { HC::DarkBlue, "dark blue", 0x00000080u },
        { HC::DarkRed, "dark red", 0x00800000u },
        { HC::DarkYellow, "dark yellow", 0x00BDBE00u },
        { HC::Gray25, "gray25", 0x00D8D8D8u },
        { HC::Gray50, "gray50", 0x00999999u },
        { HC::Green, "green", 0x00008000u },
        { HC::Pink, "pink", 0x00FF00FFu },
        { HC::Red, "red", 0x00FF0000u },
        { HC::Teal, "teal", 0x000F9881u },
        { HC::Turquoise, "turquoise", 0x0000FFFFu },
        { HC::Violet, "violet", 0x007F0070u },
        { HC::Yellow, "yellow", 0x00FFFF00u },
        { HC::White, "white", 0x01FFFFFFu },
    };
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const auto &row = table[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(std::int64_t(row.member), std::int64_t(i)) << "numbered in table order";
        EXPECT_EQ(facets::formatting(w()).ConvertHighlightColourToString(row.member),
            QLatin1String(row.name));
        EXPECT_EQ(facets::formatting(w()).ConvertHighlightColourToColourValue(row.member).value(),
            row.value);
        // The name leads back to the member.
        EXPECT_EQ(facets::formatting(w()).ConvertStringToHighlightColour(QLatin1String(row.name)),
            row.member);
    }
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

TEST_F(HighlightPaletteTest, NamesAreReadWholeWhateverTheirLetterCase)
{
    const struct
    {
        const char *text;
        // None is both the answer for "No Highlight" and for text that matches no name, so a
        // caller cannot tell the two cases apart.
        HC member;
    } cases[] = {
        { "WHITE", HC::White },
        { "Bright Green", HC::BrightGreen },
        { "No Highlight", HC::None },
        { "GRAY50", HC::Gray50 },
        { " black", HC::None },  // nothing is trimmed
        { "black ", HC::None },
        { "grey25", HC::None },  // the American spelling only
        { "brightgreen", HC::None },
        { "orange", HC::None },
        { "", HC::None },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(
            facets::formatting(w()).ConvertStringToHighlightColour(QString::fromLatin1(c.text)),
            c.member);
    }
}

TEST_F(HighlightPaletteTest, ANumberOutsideThePaletteHasNoNameAndOpaqueBlack)
{
    // 17 is the first number after White (16) and -1 the last before None (0), so both edges of
    // the range are tried, with 1000 far beyond it.
    for (const std::int64_t number : { std::int64_t(17), std::int64_t(-1), std::int64_t(1000) }) {
        SCOPED_TRACE(number);
        const HC outside = HC(number);
        EXPECT_EQ(facets::formatting(w()).ConvertHighlightColourToString(outside), QString());
        EXPECT_EQ(facets::formatting(w()).ConvertHighlightColourToColourValue(outside).value(),
            0x00000000u);
    }
    // No failure: nothing is logged.
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

}  // namespace
