// The prediction window with words and their pictures, as the prediction code fills it (the
// pictures prepared by ShowPicture into the hidden full-size canvases): the rows show them
// scaled to the row in the light and in the dark appearance, and offscreen pictures of both go
// to the build's screenshots folder for review.
#include "PredictionWindowSupport.h"
#include "app/support/PictureFolder.h"
#include "core/GlobalMod.h"
#include "mainwindow/LayoutPredict.h"
#include "prediction/PredictionFacet.h"
#include "prediction/PredictionWindowFacet.h"
#include "support/Screenshots.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <iostream>
#include <optional>

namespace {

using namespace predictionwindowtest;

class PredictionWindowPicturesTest : public PredictionWindowTest
{
protected:
    void SetUp() override
    {
        PredictionWindowTest::SetUp();
        GlobalMod::state().appLanguage = QStringLiteral("en-GB");
        pictureFolder.emplace(path(QStringLiteral("Resources/Pictures")), false);
        folder = pictureFolder->path();
        ASSERT_TRUE(pictureFolder->exists());
        // A black roof and a red wall: a house; a green disc: a tree.
        QImage house(60, 60, QImage::Format_ARGB32);
        house.fill(Qt::transparent);
        {
            QPainter p(&house);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0));
            p.drawPolygon(QPolygon({ QPoint(0, 28), QPoint(30, 0), QPoint(59, 28) }));
            p.setBrush(QColor(200, 30, 30));
            p.drawRect(8, 28, 44, 31);
        }
        ASSERT_TRUE(house.save(folder + QStringLiteral("/house.png")));
        QImage tree(60, 60, QImage::Format_ARGB32);
        tree.fill(Qt::transparent);
        {
            QPainter p(&tree);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(20, 160, 40));
            p.drawEllipse(5, 5, 50, 50);
        }
        ASSERT_TRUE(tree.save(folder + QStringLiteral("/tree.png")));
        facets::predictControls(main()).chkPredictShowPictures.setVisible(true);
        facets::predictControls(main()).chkPredictShowPictures.setValue(true);
    }
    void TearDown() override
    {
        pictureFolder.reset();
        PredictionWindowTest::TearDown();
    }

    // The window on screen with a page of words, as the prediction code fills it.
    frmPrediction &page()
    {
        frmPrediction &w = launched();
        const char *words[] = { "house", "hose", "tree", "hour" };
        for (int i = 0; i < 4; ++i) {
            w.lblFSuggestion(i).setText(QLatin1String(words[i]));
            facets::prediction(main()).ShowPicture(
                QLatin1String(words[i]), w.cnvSuggestionPictureFullSize(i), false);
        }
        w.lblMore().setVisible(true);
        facets::predictionWindow(main()).predictionColourChanged = true;
        w.ShowToUser();
        return w;
    }

    // The window's content as it shows now.
    static QImage grabbed(frmPrediction &w) { return w.contentWidget()->grab().toImage(); }
    // The colour at the middle of row's picture, in content coordinates.
    static QColor pictureMiddle(
        const frmPrediction &w, const QImage &content, int row, double fx, double fy)
    {
        const fw::DesktopCanvas &c = w.cnvSuggestionPicture(row);
        return content.pixelColor(int(double(c.Left()) + fx * double(c.Width())),
            int(double(c.Top()) + fy * double(c.Height())));
    }

    std::optional<apptest::PictureFolder> pictureFolder;
    QString folder;
};

TEST_F(PredictionWindowPicturesTest, RowsWithPicturesShowThemScaledAndTheOthersShowTheirFill)
{
    frmPrediction &w = page();
    EXPECT_TRUE(w.RowShowsPicture(0));
    EXPECT_FALSE(w.RowShowsPicture(1));
    EXPECT_TRUE(w.RowShowsPicture(2));
    EXPECT_EQ(
        w.lblFSuggestion(0).Width(), w.Width() - w.lblF(0).Width() - w.rctPrediction(0).Height());
    EXPECT_EQ(w.lblFSuggestion(1).Width(), w.Width() - w.lblF(1).Width());
    const QImage content = grabbed(w);
    // The house's wall below the middle, the tree's green in the middle, the fill where no
    // picture is.
    EXPECT_EQ(pictureMiddle(w, content, 0, 0.5, 0.7), QColor(200, 30, 30));
    EXPECT_EQ(pictureMiddle(w, content, 2, 0.5, 0.5), QColor(20, 160, 40));
    const QColor fill = kLightBack.toQColor();
    EXPECT_EQ(pictureMiddle(w, content, 1, 0.5, 0.5), fill);
    testsupport::writeScreenshot(w.widget(), QStringLiteral("prediction-window-light.png"));
}

TEST_F(PredictionWindowPicturesTest, InTheDarkTheRowsTakeTheDarkColoursAndTheRoofTurnsLight)
{
    fw::setDarkModeOverride(true);
    frmPrediction &w = page();
    const QImage content = grabbed(w);
    // The near-black roof is drawn light on the dark fill.
    const QColor roof = pictureMiddle(w, content, 0, 0.5, 0.3);
    EXPECT_GT(roof.lightness(), 200) << roof.name().toStdString();
    const QColor fill = kDarkBack.toQColor();
    EXPECT_EQ(pictureMiddle(w, content, 1, 0.5, 0.5), fill);
    EXPECT_EQ(pictureMiddle(w, content, 0, 0.5, 0.7), QColor(200, 30, 30));
    testsupport::writeScreenshot(w.widget(), QStringLiteral("prediction-window-dark.png"));
}

}  // namespace
