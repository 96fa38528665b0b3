// The prediction window's rows for the window's size: row height, tops, key and word widths,
// type sizes, pictures and the more-marker for a table of window sizes, the marker never
// leaving a gap below the last row, and the pictures drawn scaled to their row.
#include "PredictionWindowSupport.h"
#include "platform/framework/Graphics.h"

#include <QImage>
#include <QPainter>

namespace {

using predictionwindowtest::PredictionWindowTest;

struct Sized
{
    std::int64_t width;
    std::int64_t height;
    std::int64_t row;  // h
    std::int64_t key;  // key label width
    std::int64_t font;  // key and word type
    std::int64_t marker;  // the marker's side
    std::int64_t markerLeft;
    std::int64_t markerTop;
    std::int64_t markerFont;
};

// Worked by hand from the rules: h = H / 5.75 rounded up, key 1.5 h and marker 0.75 h with the
// fraction dropped, type 0.6 of each rounded up. The rows start at the content's top.
const Sized kSizes[] = {
    { 178, 136, 24, 36, 15, 18, 159, 118, 11 },  // 136 / 5.75 = 23.65
    { 150, 100, 18, 27, 11, 13, 136, 87, 8 },  // 100 / 5.75 = 17.39
    { 300, 230, 40, 60, 24, 30, 267, 200, 18 },  // 230 / 5.75 = 40 exactly
    { 200, 123, 22, 33, 14, 16, 183, 107, 10 },  // 123 / 5.75 = 21.39
    { 178, 115, 20, 30, 12, 15, 162, 100, 9 },  // 115 / 5.75 = 20 exactly
    { 400, 575, 100, 150, 60, 75, 318, 500, 45 },  // 575 / 5.75 = 100 exactly
    { 260, 576, 101, 151, 61, 75, 178, 501, 45 },  // 576 / 5.75 = 100.17
};

class PredictionWindowLayoutTest : public PredictionWindowTest,
                                   public ::testing::WithParamInterface<Sized>
{ };

TEST_P(PredictionWindowLayoutTest, EveryRowAndTheMarkerTakeTheirSizeFromTheWindow)
{
    const Sized s = GetParam();
    frmPrediction w;
    w.setWidth(s.width);
    w.setHeight(s.height);
    ASSERT_EQ(w.Width(), s.width);
    ASSERT_EQ(w.Height(), s.height);
    // Row 2 shows a picture, the others have none.
    w.cnvSuggestionPictureFullSize(2).setBackdrop(fw::Picture(100, 100));
    w.ResizeForm();
    for (int i = 0; i < frmPrediction::kRows; ++i) {
        SCOPED_TRACE(i);
        const std::int64_t top = i * s.row;
        EXPECT_EQ(w.rctPrediction(i).Left(), 0);
        EXPECT_EQ(w.rctPrediction(i).Width(), s.width);
        EXPECT_EQ(w.rctPrediction(i).Top(), top);
        EXPECT_EQ(w.rctPrediction(i).Height(), s.row);
        EXPECT_EQ(w.lblF(i).Left(), 0);
        EXPECT_EQ(w.lblF(i).Top(), top);
        EXPECT_EQ(w.lblF(i).Width(), s.key);
        EXPECT_EQ(w.lblF(i).Height(), s.row);
        EXPECT_EQ(w.lblF(i).FontSize(), double(s.font));
        EXPECT_EQ(w.lblFSuggestion(i).Left(), s.key);
        EXPECT_EQ(w.lblFSuggestion(i).Top(), top);
        EXPECT_EQ(w.lblFSuggestion(i).Height(), s.row);
        EXPECT_EQ(w.lblFSuggestion(i).FontSize(), double(s.font));
        EXPECT_EQ(w.lblFSuggestion(i).Width(), s.width - s.key - (i == 2 ? s.row : 0));
        EXPECT_EQ(w.cnvSuggestionPicture(i).Left(), s.width - s.row);
        EXPECT_EQ(w.cnvSuggestionPicture(i).Top(), top);
        EXPECT_EQ(w.cnvSuggestionPicture(i).Width(), s.row);
        EXPECT_EQ(w.cnvSuggestionPicture(i).Height(), s.row);
    }
    EXPECT_EQ(w.lblMore().Width(), s.marker);
    EXPECT_EQ(w.lblMore().Height(), s.marker);
    EXPECT_EQ(w.lblMore().Left(), s.markerLeft);
    EXPECT_EQ(w.lblMore().Top(), s.markerTop);
    EXPECT_EQ(w.lblMore().FontSize(), double(s.markerFont));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PredictionWindowLayoutTest, ::testing::ValuesIn(kSizes));

TEST_F(PredictionWindowTest, TheMarkerOverlapsTheLastRowByNoneToFivePixelsAtEveryHeight)
{
    frmPrediction w;
    for (std::int64_t height = 100; height <= 1200; ++height) {
        w.setHeight(height);
        w.ResizeForm();
        const std::int64_t h = w.rctPrediction(0).Height();
        // Rounded up: 5.75 h reaches the content's height, 5.75 (h - 1) does not.
        ASSERT_GE(23 * h, 4 * height) << height;
        ASSERT_LT(23 * (h - 1), 4 * height) << height;
        // No strip above the rows: the title bar lies above the content, not over it.
        ASSERT_EQ(w.rctPrediction(0).Top(), 0) << height;
        const fw::DesktopRectangle &last = w.rctPrediction(4);
        const std::int64_t overlap = last.Top() + last.Height() - w.lblMore().Top();
        ASSERT_GE(overlap, 0) << height;
        ASSERT_LE(overlap, 5) << height;
        ASSERT_EQ(w.lblMore().Top() + w.lblMore().Height(), height) << height;
        for (int i = 1; i < frmPrediction::kRows; ++i)
            ASSERT_EQ(w.rctPrediction(i).Top(),
                w.rctPrediction(i - 1).Top() + w.rctPrediction(i - 1).Height())
                << height << " " << i;
    }
}

TEST_F(PredictionWindowTest, AWordRunsToTheRowsEndUnlessItsRowShowsAPicture)
{
    frmPrediction w;
    w.ResizeForm();
    const std::int64_t full = 178 - 36;
    EXPECT_EQ(w.lblFSuggestion(0).Width(), full);

    // A picture stored and its canvas visible: the word ends where the picture begins.
    w.cnvSuggestionPictureFullSize(0).setBackdrop(fw::Picture(100, 100));
    w.ResizeForm();
    EXPECT_TRUE(w.RowShowsPicture(0));
    EXPECT_EQ(w.lblFSuggestion(0).Width(), 118);
    EXPECT_EQ(
        w.lblFSuggestion(0).Left() + w.lblFSuggestion(0).Width(), w.cnvSuggestionPicture(0).Left());

    // Pictures off: the canvas is hidden and the word takes the whole row again.
    w.cnvSuggestionPicture(0).setVisible(false);
    w.ResizeForm();
    EXPECT_FALSE(w.RowShowsPicture(0));
    EXPECT_EQ(w.lblFSuggestion(0).Width(), full);

    // The picture gone: the same.
    w.cnvSuggestionPicture(0).setVisible(true);
    w.cnvSuggestionPictureFullSize(0).setBackdrop(fw::Picture());
    w.ResizeForm();
    EXPECT_EQ(w.lblFSuggestion(0).Width(), full);
}

TEST_F(PredictionWindowTest, ALayoutPassLeavesTextsColoursAndTheMarkersVisibilityAlone)
{
    frmPrediction w;
    w.lblFSuggestion(1).setText(QStringLiteral("house"));
    w.lblFSuggestion(1).setTextColor(fw::ColorGroup(fw::Color::RGB(1, 2, 3)));
    w.lblMore().setVisible(false);
    w.setHeight(250);
    w.ResizeForm();
    EXPECT_EQ(w.lblFSuggestion(1).Text(), QStringLiteral("house"));
    EXPECT_EQ(w.lblFSuggestion(1).TextColor().light(), fw::Color::RGB(1, 2, 3));
    EXPECT_FALSE(w.lblMore().Visible());
    EXPECT_EQ(w.lblF(1).Text(), QStringLiteral("F2"));
}

// A stored picture whose left half is red and right half blue, with a green frame pixel in
// the top left corner.
fw::Picture halves()
{
    QImage image(100, 100, QImage::Format_ARGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            image.setPixelColor(x, y, x < 50 ? QColor(255, 0, 0) : QColor(0, 0, 255));
    return fw::Picture(image);
}

QImage paintRow(frmPrediction &w, int row, QColor under)
{
    const fw::DesktopCanvas &canvas = w.cnvSuggestionPicture(row);
    QImage target(int(canvas.Width()), int(canvas.Height()), QImage::Format_ARGB32);
    target.fill(under);
    QPainter painter(&target);
    fw::Graphics g(painter, double(canvas.Width()), double(canvas.Height()));
    w.cnvSuggestionPicture_Paint(w.cnvSuggestionPicture(row), g);
    painter.end();
    return target;
}

TEST_F(PredictionWindowTest, ARowsPictureIsTheWholeStoredPictureScaledToTheRow)
{
    frmPrediction w;
    for (const std::int64_t height : { std::int64_t(136), std::int64_t(250) }) {
        SCOPED_TRACE(height);
        w.setHeight(height);
        w.cnvSuggestionPictureFullSize(3).setBackdrop(halves());
        w.ResizeForm();
        const int h = int(w.rctPrediction(3).Height());
        const QImage painted = paintRow(w, 3, QColor(9, 9, 9));
        ASSERT_EQ(painted.width(), h);
        ASSERT_EQ(painted.height(), h);
        // Scaled, not cut: both halves show, each in its half of the square.
        EXPECT_EQ(painted.pixelColor(1, h / 2), QColor(255, 0, 0));
        EXPECT_EQ(painted.pixelColor(h / 2 - 2, 1), QColor(255, 0, 0));
        EXPECT_EQ(painted.pixelColor(h / 2 + 2, h - 2), QColor(0, 0, 255));
        EXPECT_EQ(painted.pixelColor(h - 1, h / 2), QColor(0, 0, 255));
    }
    // The row canvas itself keeps no picture of its own.
    EXPECT_TRUE(w.cnvSuggestionPicture(3).Backdrop().isNull());
}

TEST_F(PredictionWindowTest, ARowWithoutAStoredPicturePaintsNothing)
{
    frmPrediction w;
    w.ResizeForm();
    // What lies beneath (the row's fill) stays as it was.
    const QImage painted = paintRow(w, 0, QColor(9, 9, 9));
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            ASSERT_EQ(painted.pixelColor(x, y), QColor(9, 9, 9)) << x << "," << y;
}

TEST_F(PredictionWindowTest, EachStepOfALiveResizeLaysTheRowsOutAgain)
{
    frmPrediction &w = launched();
    for (const std::int64_t height : { std::int64_t(250), std::int64_t(100) }) {
        w.setHeight(height);
        // Whatever the rows were, a step of the resize puts them in place for the size.
        w.rctPrediction(4).setTop(0);
        w.lblMore().setTop(0);
        w.Event_Resizing();
        EXPECT_EQ(w.rctPrediction(4).Top(), height == 250 ? 176 : 72);
        EXPECT_EQ(w.lblMore().Top(), height == 250 ? 217 : 87);
    }
}

}  // namespace
