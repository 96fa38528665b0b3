/*
 * Tests the GlobalMod helpers that find the display holding a point, measure text, colour list
 * rows and build the program icon. Display lookups run mostly on hand-made lists, so their results
 * do not depend on the machine, with one brief check against the real displays. The text and
 * colour tests likewise replace the system's answers with fixed metrics or a colour provider. Row
 * colours pass through GlobalMod::state(): QueryRowColours stores an even and an odd colour there,
 * and PaintListboxCellColour paints from that pair, so a painting test sets the state first.
 */
#include "ServicesTestSupport.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/ListBox.h"

#include <QPainter>

namespace {

using servicestest::ServicesTest;

fw::DesktopDisplay display(int left, int top, int width, int height)
{
    fw::DesktopDisplay d;
    d.Left = left;
    d.Top = top;
    d.Width = width;
    d.Height = height;
    return d;
}

TEST(WhichScreen, EdgesCountAsInsideAndTheLowerIndexWins)
{
    // The displays share the edge x = 1440, and the second reaches to x = 1440 + 1920 = 3360 and y
    // = 1080.
    const std::vector<fw::DesktopDisplay> two { display(0, 0, 1440, 900),
        display(1440, 0, 1920, 1080) };
    struct Case
    {
        std::int64_t x;
        std::int64_t y;
        std::int64_t screen;
    };
    // At x = 1440 both displays match and index 0 wins; 1441 belongs to the second alone. The
    // point 3360,1080 is the second's far corner and still inside, while 3361 lies on neither and
    // falls back to 0. At y = 950 the first display has ended, so 2000 gives 1 but 500 falls back
    // to 0.
    const Case cases[] = { { 100, 100, 0 }, { 1440, 500, 0 }, { 1441, 500, 1 }, { 3360, 1080, 1 },
        { 3361, 500, 0 }, { 500, -1, 0 }, { 0, 0, 0 }, { 2000, 950, 1 }, { 500, 950, 0 } };
    for (const Case &c : cases)
        EXPECT_EQ(GlobalMod::WhichScreenAmong(two, c.x, c.y), c.screen) << c.x << "," << c.y;

    // A display above the first has a negative top: it covers y from -1080 to 0, so -20 is on it,
    // and 0 is on both.
    const std::vector<fw::DesktopDisplay> above { display(0, 0, 1440, 900),
        display(200, -1080, 1920, 1080) };
    EXPECT_EQ(GlobalMod::WhichScreenAmong(above, 300, -20), 1);
    EXPECT_EQ(GlobalMod::WhichScreenAmong(above, 300, 0), 0) << "the shared edge";

    const std::vector<fw::DesktopDisplay> one { display(0, 0, 800, 600) };
    EXPECT_EQ(GlobalMod::WhichScreenAmong(one, 99999, -99999), 0);
    // An empty list also gives 0, so the result is not proof that a display with that index
    // exists.
    EXPECT_EQ(GlobalMod::WhichScreenAmong({}, 1, 1), 0);
}

TEST(WhichScreen, TheRealDisplaysAreAsked)
{
    const fw::DesktopDisplay main = fw::DesktopDisplay::DisplayAt(0);
    EXPECT_EQ(GlobalMod::WhichScreen(main.Left + 1, main.Top + 1), 0);
    // With one display the answer can only be 0, so a point far outside it has a known result.
    if (fw::DesktopDisplay::DisplayCount() == 1) {
        EXPECT_EQ(GlobalMod::WhichScreen(-50000, 50000), 0);
    }
}

class TextMetricsTest : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Fixed metrics make the widths below plain arithmetic, independent of the fonts
        // installed.
        fw::TextMetrics::setFixed(true);
    }
};

TEST_F(TextMetricsTest, WidthsAndTheLineHeightComeFromTheFont)
{
    EXPECT_EQ(GlobalMod::GetStringWidth(QString()), 0.0);
    EXPECT_EQ(GlobalMod::GetStringWidth(QString(), QStringLiteral("Helvetica"), 14, true), 0.0);
    const double size = fw::systemFont().pointSizeF();
    // Each character counts as 0.6 of the font size: at size 20, four make 4 * 0.6 * 20 = 48. Bold
    // adds 4 to that, giving 52.
    EXPECT_DOUBLE_EQ(GlobalMod::GetStringWidth(QStringLiteral("abcd")), 4 * 0.6 * size);
    EXPECT_DOUBLE_EQ(
        GlobalMod::GetStringWidth(QStringLiteral("abcd"), QStringLiteral("Helvetica"), 20, false),
        48.0);
    EXPECT_DOUBLE_EQ(
        GlobalMod::GetStringWidth(QStringLiteral("abcd"), QStringLiteral("Helvetica"), 20, true),
        52.0);
    EXPECT_DOUBLE_EQ(GlobalMod::GetStringHeight(), 1.25 * size);
    // At 0.6 of the size each, 300 characters come to 180 times the font size, far beyond 200 for
    // a usual font.
    EXPECT_GT(GlobalMod::GetStringWidth(QString(300, QLatin1Char('m'))), 200.0)
        << "the picture's own size does not limit the measurement";
}

class RowColourTest : public ServicesTest
{ };

TEST_F(RowColourTest, TheSystemPairReplacesTheDefaultsOnlyWhenThereAreExactlyTwo)
{
    const fw::Color white = fw::Color::White();
    const fw::Color grey = fw::Color::RGB(244, 245, 245);
    struct Case
    {
        std::optional<std::vector<fw::Color>> system;
        fw::Color even;
        fw::Color odd;
    };
    const fw::Color a = fw::Color::RGB(30, 30, 30);
    const fw::Color b = fw::Color::RGB(40, 40, 40);
    // No answer, an empty list, one colour and three colours all keep the white and grey defaults;
    // just the list of two is taken over.
    const Case cases[] = { { std::nullopt, white, grey },
        { std::vector<fw::Color> {}, white, grey }, { std::vector<fw::Color> { a }, white, grey },
        { std::vector<fw::Color> { a, b }, a, b },
        { std::vector<fw::Color> { a, b, a }, white, grey } };
    for (const Case &c : cases) {
        // Black is expected in no case, so the even colour must have been written anew by the
        // query.
        GlobalMod::state().rowColourEven = fw::Color::Black();
        // Captures by reference, so the provider must not outlive the cases. Each pass replaces
        // it, and it is removed after the loop.
        macos::setAlternatingColorsProvider([&] {
            return c.system;
        });
        GlobalMod::QueryRowColours();
        EXPECT_EQ(GlobalMod::state().rowColourEven, c.even);
        EXPECT_EQ(GlobalMod::state().rowColourOdd, c.odd);
    }
    macos::setAlternatingColorsProvider(nullptr);
    GlobalMod::QueryRowColours();
    EXPECT_EQ(GlobalMod::state().rowColourEven,
        macos::NSColorMBS::alternatingContentBackgroundColors()->at(0));
}

TEST_F(RowColourTest, CellsArePaintedInTheirRowColourExceptTheSelectedRow)
{
    GlobalMod::state().rowColourEven = fw::Color::RGB(200, 0, 0);
    GlobalMod::state().rowColourOdd = fw::Color::RGB(0, 0, 200);
    fw::DesktopWindow window;
    auto &list = window.AddControl<fw::DesktopListBox>(QStringLiteral("lstTest"));
    for (int i = 0; i < 5; ++i)
        list.AddRow(QStringLiteral("row %1").arg(i));
    // Each call paints a fresh, cleared cell. The inner block ends the drawing context before the
    // cell is returned and its pixels are read.
    auto paint = [&](std::int64_t row) {
        fw::Picture cell(40, 10);
        cell.graphics().ClearRectangle(0, 0, 40, 10);
        {
            fw::Graphics g = cell.graphics();
            GlobalMod::PaintListboxCellColour(list, g, row);
        }
        return cell;
    };
    // The sampled points include opposite corners of the 40 by 10 cell, 39,9 and 0,0, to show that
    // the colour fills it entirely.
    EXPECT_EQ(paint(0).pixelAt(39, 9), fw::Color::RGB(200, 0, 0));
    EXPECT_EQ(paint(1).pixelAt(0, 0), fw::Color::RGB(0, 0, 200));
    EXPECT_EQ(paint(4).pixelAt(20, 5), fw::Color::RGB(200, 0, 0));
    list.setSelectedRowIndex(3);
    // A transparency of 255 is fully clear, which is how the cell was before painting.
    EXPECT_EQ(paint(3).pixelAt(20, 5).Transparency(), 255) << "the selected row stays unpainted";
    EXPECT_EQ(paint(2).pixelAt(20, 5), fw::Color::RGB(200, 0, 0));
    EXPECT_TRUE(log().lines().isEmpty());
}

TEST_F(RowColourTest, TheProgramIconHasAStandardAndADoubleBitmap)
{
    for (std::int64_t size : { 32, 64 }) {
        const fw::Picture icon = GlobalMod::GetAppIcon(size);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.Width(), size);
        EXPECT_EQ(icon.Height(), size);
        const auto &bitmaps = icon.representations();
        // Must hold before both bitmaps are indexed. For size 32 they are 32 and 64 pixels wide,
        // the second with a pixel ratio of 2.
        ASSERT_EQ(bitmaps.size(), 2u);
        EXPECT_EQ(bitmaps[0].width(), size);
        EXPECT_EQ(bitmaps[1].width(), 2 * size);
        EXPECT_EQ(bitmaps[1].devicePixelRatio(), 2.0);
        // The middle is drawn, the corner left clear.
        EXPECT_EQ(icon.pixelAt(int(size / 2), int(size / 4)).Transparency(), 0);
        EXPECT_EQ(icon.pixelAt(0, 0).Transparency(), 255);
    }
    EXPECT_TRUE(GlobalMod::GetAppIcon(0).isNull());
    // A size of 0 gives a null picture and one logged failure. The count of one also shows that
    // the valid sizes logged none.
    ASSERT_EQ(log().failures().size(), 1);
    EXPECT_TRUE(
        log().failures().first().startsWith(QStringLiteral("GlobalMod.GetAppIcon Error (22): ")));
}

}  // namespace
