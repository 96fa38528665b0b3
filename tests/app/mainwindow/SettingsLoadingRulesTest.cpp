// The rules the settings loading applies to what it reads: the "word=text" lines, the window
// places and sizes, stored colours.
#include "mainwindow/SettingsLoadingRules.h"

#include <gtest/gtest.h>

namespace {

using namespace settingsload;

// Builds the expected list for the cases below. Both halves are decoded with QString::fromUtf8, as
// the input text is before parsing, so a difference in a result comes from the parsing and not
// from the decoding.
std::vector<std::pair<QString, QString>> pairs(
    std::initializer_list<std::pair<const char *, const char *>> list)
{
    std::vector<std::pair<QString, QString>> out;
    for (const auto &[a, b] : list)
        out.emplace_back(QString::fromUtf8(a), QString::fromUtf8(b));
    return out;
}

TEST(SettingsLoadingRules, SingleEqualsLinesKeepExactlyTheLinesWithOneEquals)
{
    struct Case
    {
        const char *name;
        const char *text;
        std::vector<std::pair<QString, QString>> expected;
    };
    // A line counts when it holds exactly one equals sign, and nothing is trimmed. In "a=b=c\nx=y"
    // the first line has two signs and is dropped whole, which leaves x and y. Lines end at the
    // line feed alone, so "ph=f\r\n" gives "f\r" as its right half. Either half may be empty.
    const Case cases[] = {
        { "a plain rule", "ph=f", pairs({ { "ph", "f" } }) },
        { "two rules and a final line feed", "ph=f\nc=k\n",
            pairs({ { "ph", "f" }, { "c", "k" } }) },
        { "two equals signs", "a=b=c\nx=y", pairs({ { "x", "y" } }) },
        { "no equals sign, empty lines", "plain\n\n\nx=y", pairs({ { "x", "y" } }) },
        { "equals first", "=f", pairs({ { "", "f" } }) },
        { "equals last", "ph=", pairs({ { "ph", "" } }) },
        { "blanks stay", " ph = f ", pairs({ { " ph ", " f " } }) },
        { "a carriage return stays", "ph=f\r\nc=k\r\n",
            pairs({ { "ph", "f\r" }, { "c", "k\r" } }) },
        { "a section header with one equals", "[a=b]", pairs({ { "[a", "b]" } }) },
        { "letters beyond ASCII", "sj=sk\nhjul=hjul.png",
            pairs({ { "sj", "sk" }, { "hjul", "hjul.png" } }) },
        { "empty text", "", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseSingleEqualsLines(QString::fromUtf8(c.text)), c.expected);
    }
}

// Sets the frame and nothing else; the other members of the display keep what its default
// construction gives them. A rule that also looked at the usable area would need that filled in
// here too.
fw::DesktopDisplay display(int left, int top, int width, int height)
{
    fw::DesktopDisplay d;
    d.Left = left;
    d.Top = top;
    d.Width = width;
    d.Height = height;
    return d;
}

TEST(SettingsLoadingRules, WindowPlacesOnTheirDisplay)
{
    const fw::DesktopDisplay d = display(0, 0, 1280, 800);
    struct Case
    {
        const char *name;
        // Top comes before left, in the order in which both functions take them; swapping the two
        // would still compile.
        std::int64_t top, left;
        bool mainRefused, otherRefused;
    };
    // The far edges belong to the display: with a height of 800 a top of 800 is accepted and 801
    // refused, and with a width of 1280 a left of 1280 is accepted and 1281 refused. The two rules
    // part in the last case alone, where a top of -5 is refused for other windows but not for the
    // main one.
    const Case cases[] = {
        { "inside", 100, 100, false, false },
        { "on the bottom edge", 800, 100, false, false },
        { "one below the bottom edge", 801, 100, true, true },
        { "on the right edge", 100, 1280, false, false },
        { "one right of the right edge", 100, 1281, true, true },
        { "left of the left edge", 100, -1, true, true },
        // The toolbar may sit in the menu-bar band above the display's top: docked.
        { "above the top", -5, 100, false, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mainWindowPlaceRefused(d, c.top, c.left), c.mainRefused);
        EXPECT_EQ(windowPlaceRefused(d, c.top, c.left), c.otherRefused);
    }
    // A second display to the right: its own edges count.
    const fw::DesktopDisplay right = display(1280, 100, 1024, 768);
    // The far corner is the origin plus the size: 100 + 768 = 868 and 1280 + 1024 = 2304, and that
    // point is still accepted. Measured from zero, both numbers would lie beyond the width and
    // height.
    EXPECT_FALSE(windowPlaceRefused(right, 868, 2304));
    // The top of 99 is one above this display's top of 100, while the left of 1500 lies well
    // inside, so the top alone causes the refusal.
    EXPECT_TRUE(windowPlaceRefused(right, 99, 1500));
}

// An extent from 0 up to and including the limit is kept, and anything outside becomes 220. Zero
// passes through as it is and is not replaced by the 220.
TEST(SettingsLoadingRules, PredictionWindowExtents)
{
    EXPECT_EQ(predictWindowExtent(0, 1280), 0);
    EXPECT_EQ(predictWindowExtent(300, 1280), 300);
    EXPECT_EQ(predictWindowExtent(1280, 1280), 1280);
    EXPECT_EQ(predictWindowExtent(1281, 1280), 220);
    EXPECT_EQ(predictWindowExtent(-1, 1280), 220);
}

TEST(SettingsLoadingRules, DictionaryWindowRanges)
{
    struct Case
    {
        const char *name;
        std::int64_t top, left, width, height;
        DictionaryWindowBounds expected;
    };
    // Top, left, width and height each have a fallback: 120, 100, 400 and 300. A top that is
    // positive but below 34 is raised to 34, so 10 gives 34, whereas 0 and -3 give 120. The limits
    // themselves are accepted: a top of 800 stays and 801 falls back.
    const Case cases[] = {
        { "nothing stored", 0, 0, 0, 0, { 120, 100, 400, 300 } },
        { "a usable place", 200, 300, 500, 400, { 200, 300, 500, 400 } },
        { "a top under the menu bar", 10, 300, 500, 400, { 34, 300, 500, 400 } },
        { "a top one point under the menu bar's foot", 33, 300, 500, 400, { 34, 300, 500, 400 } },
        { "beyond the displays", 801, 1281, 1281, 801, { 120, 100, 400, 300 } },
        { "exactly the limits", 800, 1280, 1280, 800, { 800, 1280, 1280, 800 } },
        { "negative", -3, -3, -3, -3, { 120, 100, 400, 300 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DictionaryWindowBounds b
            = dictionaryWindowBounds(c.top, c.left, c.width, c.height, 1280, 800);
        EXPECT_EQ(b.top, c.expected.top);
        EXPECT_EQ(b.left, c.expected.left);
        EXPECT_EQ(b.width, c.expected.width);
        EXPECT_EQ(b.height, c.expected.height);
    }
}

TEST(SettingsLoadingRules, StoredColours)
{
    struct Case
    {
        const char *name;
        QVariant stored;
        std::uint32_t expected;
    };
    // Text and integers both end as 32 bits. 4294967551 is 4294967296 + 255, so its low 32 bits
    // are 0x000000FF, and -1 has all of them set. Text that is no number gives 0, the same as
    // empty text, so the result doesn't tell the two apart.
    const Case cases[] = {
        { "decimal text", QStringLiteral("255"), 0x000000FF },
        { "the writer's hex text", QStringLiteral("&h01FFFFFF"), 0x01FFFFFF },
        { "an integer", QVariant(qlonglong(0x00FF0000)), 0x00FF0000 },
        { "beyond 32 bits keeps the low ones", QStringLiteral("4294967551"), 0x000000FF },
        { "a negative number's low bits", QStringLiteral("-1"), 0xFFFFFFFF },
        { "no number", QStringLiteral("blue"), 0 },
        { "empty", QString(), 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(colourFromSetting(c.stored).value(), c.expected);
    }
}

}  // namespace
