// The prediction window as an object: the settings and controls it is made with, the one
// instance the program reaches it through, its making at start-up by edition and its closing
// with the main window.
#include "PredictionWindowSupport.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "platform/framework/Error.h"
#include "prediction/PredictionFacet.h"

#include <QWidget>

#include <algorithm>

namespace {

using predictionwindowtest::PredictionWindowTest;

// The window is constructed directly instead of through get(), so nothing has opened it: the
// launch timer is still Off and loading is still true. A window from get() already has its launch
// timer running, so these defaults could not be read there.
TEST_F(PredictionWindowTest, ANewWindowIsInvisibleWithItsDefaultsAndEmptyRows)
{
    frmPrediction w;
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(w.Width(), 178);
    EXPECT_EQ(w.Height(), 136);
    EXPECT_FALSE(w.appClosing);
    EXPECT_FALSE(w.hiddenFromUser);
    EXPECT_TRUE(w.loading);
    EXPECT_TRUE(w.textToEcho.isEmpty());
    // Rows count from zero but the key labels count from one, so row 0 must read "F1" and row 4
    // "F5".
    for (int i = 0; i < frmPrediction::kRows; ++i) {
        EXPECT_EQ(w.lblF(i).Text(), QStringLiteral("F%1").arg(i + 1));
        EXPECT_TRUE(w.lblFSuggestion(i).Text().isEmpty()) << i;
        EXPECT_TRUE(w.cnvSuggestionPicture(i).Backdrop().isNull()) << i;
        EXPECT_TRUE(w.cnvSuggestionPictureFullSize(i).Backdrop().isNull()) << i;
    }
    EXPECT_TRUE(w.lblMore().Visible());
    EXPECT_EQ(w.lblMore().Text(), QStringLiteral("▼"));
    EXPECT_EQ(w.tmrLaunch().RunMode(), fw::Timer::RunModes::Off);
    EXPECT_EQ(w.tmrEcho().RunMode(), fw::Timer::RunModes::Off);
    EXPECT_EQ(w.tmrLaunch().Period(), 100);
    EXPECT_EQ(w.tmrEcho().Period(), 600);
}

TEST_F(PredictionWindowTest, ItFloatsWithoutTakingTheFocusHasOnlyACloseBoxAndKeepsItsLimits)
{
    frmPrediction w;
    EXPECT_EQ(w.kind(), fw::DesktopWindow::Kinds::GlobalFloating);
    EXPECT_TRUE(w.Title().isEmpty());
    EXPECT_TRUE(w.HasCloseButton());
    EXPECT_FALSE(w.HasMinimizeButton());
    EXPECT_FALSE(w.HasMaximizeButton());
    EXPECT_TRUE(w.Resizeable());
    EXPECT_EQ(w.MinimumWidth(), 150);
    EXPECT_EQ(w.MinimumHeight(), 100);
    EXPECT_EQ(w.MaximumWidth(), 32000);
    EXPECT_EQ(w.MaximumHeight(), 32000);
    EXPECT_TRUE(w.HasBackgroundColor());
    EXPECT_EQ(w.BackgroundColor().light(), fw::Color::RGB(234, 234, 234));
    EXPECT_EQ(w.BackgroundColor().dark(), fw::Color::RGB(234, 234, 234));
    EXPECT_EQ(w.MenuBar(), GlobalMod::programMenuBar());
    EXPECT_FALSE(w.VisibleOnOpen());
    // The Qt attribute covers only the moment of showing. The WindowDoesNotAcceptFocus flag below
    // is needed as well, since without it a later click could take the keyboard from the
    // application being typed in.
    EXPECT_TRUE(w.widget()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(w.widget()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(w.widget()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // The user cannot make it smaller than its minimum.
    w.setWidth(90);
    // Both sizes asked for lie under the minimum and are raised to it, 90 to 150 and 40 to 100.
    // They are not ignored: a refused call would have left the width at 178 and the height at 136.
    w.setHeight(40);
    EXPECT_EQ(w.Width(), 150);
    EXPECT_EQ(w.Height(), 100);
}

TEST_F(PredictionWindowTest, TheRowsStandAtTheirDesignPlacesOnTheirRectangles)
{
    frmPrediction w;
    // The rows tile without gaps: each is 23 high and starts where the one before ends, so the
    // last covers 92 to 115 and the "more" label follows at 116.
    const int rowTop[] = { 0, 23, 46, 69, 92 };
    // The tops of the controls within a row are measured from the window, not from the parent
    // rectangle. The tables are spelled out because the offsets are not uniform: the key sits 1
    // below its row's top except in the last row, where it is 0, and the word sits 4 below in the
    // first three rows and 3 in the last two.
    const int keyTop[] = { 1, 24, 47, 70, 92 };
    const int wordTop[] = { 4, 27, 50, 72, 95 };
    const int pictureTop[] = { 3, 26, 49, 72, 95 };
    for (int i = 0; i < frmPrediction::kRows; ++i) {
        SCOPED_TRACE(i);
        const fw::DesktopRectangle &row = w.rctPrediction(i);
        EXPECT_EQ(row.Name(), QStringLiteral("rctPrediction"));
        EXPECT_EQ(row.Index(), i);
        EXPECT_EQ(row.Parent(), nullptr);
        EXPECT_EQ(row.Left(), 0);
        EXPECT_EQ(row.Top(), rowTop[i]);
        EXPECT_EQ(row.Width(), 178);
        EXPECT_EQ(row.Height(), 23);
        EXPECT_EQ(row.FillColor().light(), fw::Color::RGB(230, 230, 230));
        EXPECT_EQ(row.BorderThickness(), 0);
        EXPECT_TRUE(row.LockLeft() && row.LockTop() && row.LockRight() && row.LockBottom());

        const fw::DesktopLabel &key = w.lblF(i);
        EXPECT_EQ(key.Index(), i);
        EXPECT_EQ(key.Parent(), &row);
        EXPECT_EQ(key.Left(), 0);
        EXPECT_EQ(key.Top(), keyTop[i]);
        EXPECT_EQ(key.Width(), 27);
        EXPECT_EQ(key.Height(), 23);
        EXPECT_EQ(key.TextAlignment(), fw::TextAlignments::Center);
        EXPECT_EQ(key.TextColor().light(), fw::Color::RGB(105, 105, 105));
        EXPECT_TRUE(key.LockLeft() && key.LockTop() && key.LockBottom());
        EXPECT_FALSE(key.LockRight());

        const fw::DesktopLabel &word = w.lblFSuggestion(i);
        EXPECT_EQ(word.Index(), i);
        EXPECT_EQ(word.Parent(), &row);
        EXPECT_EQ(word.Left(), 30);
        EXPECT_EQ(word.Top(), wordTop[i]);
        // Across the row the word runs from 30 to 158, between the key, which ends at 27, and the
        // picture, which starts at 160 and ends 2 short of the row's right edge at 178.
        EXPECT_EQ(word.Width(), 128);
        EXPECT_EQ(word.Height(), 16);
        EXPECT_EQ(word.TextColor().light(), fw::Color::Black());

        const fw::DesktopCanvas &picture = w.cnvSuggestionPicture(i);
        EXPECT_EQ(picture.Index(), i);
        EXPECT_EQ(picture.Parent(), &row);
        EXPECT_EQ(picture.Left(), 160);
        EXPECT_EQ(picture.Top(), pictureTop[i]);
        EXPECT_EQ(picture.Width(), 16);
        EXPECT_EQ(picture.Height(), 16);
        EXPECT_TRUE(picture.Visible());
        EXPECT_TRUE(picture.Transparent());
        EXPECT_TRUE(picture.LockTop() && picture.LockRight() && picture.LockBottom());
        // The locks mirror those of the key label, which is locked left and not right. A change
        // that locked the picture on both sides would tie its width to the window's.
        EXPECT_FALSE(picture.LockLeft());
    }
    const fw::DesktopLabel &more = w.lblMore();
    EXPECT_EQ(more.Left(), 160);
    EXPECT_EQ(more.Top(), 116);
    EXPECT_EQ(more.Width(), 16);
    EXPECT_EQ(more.Height(), 16);
    EXPECT_EQ(more.FontSize(), 16);
    EXPECT_EQ(more.TextAlignment(), fw::TextAlignments::Center);
}

TEST_F(PredictionWindowTest, TheFullSizePicturesAreHiddenDisabledAndOutsideTheWindow)
{
    frmPrediction w;
    for (int i = 0; i < frmPrediction::kRows; ++i) {
        SCOPED_TRACE(i);
        const fw::DesktopCanvas &holder = w.cnvSuggestionPictureFullSize(i);
        EXPECT_EQ(holder.Index(), i);
        EXPECT_EQ(holder.Parent(), nullptr);
        EXPECT_FALSE(holder.Visible());
        EXPECT_FALSE(holder.Enabled());
        // Each holder is set 20 further right and down than the one before, from (322, -187) for
        // row 0 to (402, -107) for row 4. Even the lowest ends at -7, above the window's content,
        // and the leftmost starts at 322, beyond the width of 178.
        EXPECT_EQ(holder.Left(), 322 + 20 * i);
        EXPECT_EQ(holder.Top(), -187 + 20 * i);
        EXPECT_EQ(holder.Width(), 100);
        EXPECT_EQ(holder.Height(), 100);
        // Wholly above or right of the content area.
        EXPECT_TRUE(holder.Top() + holder.Height() <= 0 || holder.Left() >= w.Width());
    }
}

TEST_F(PredictionWindowTest, TheControlsAreMadeInRowOrderThenTheSingleOnes)
{
    frmPrediction w;
    QStringList made;
    for (int i = 0; i < w.ControlCount(); ++i) {
        const fw::DesktopUIControl *c = w.ControlAt(i);
        // A control belonging to a set has an index of zero or more and is written as name(index).
        // A single control has a negative index and is written by its bare name, as "lblMore" is.
        made << (c->Index() >= 0 ? QStringLiteral("%1(%2)").arg(c->Name()).arg(c->Index())
                                 : c->Name());
    }
    QStringList expected;
    for (int i = 0; i < frmPrediction::kRows; ++i)
        for (const char *name :
            { "rctPrediction", "lblF", "lblFSuggestion", "cnvSuggestionPicture" })
            expected << QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
    for (int i = 0; i < frmPrediction::kRows; ++i)
        expected << QStringLiteral("cnvSuggestionPictureFullSize(%1)").arg(i);
    expected << QStringLiteral("lblMore");
    EXPECT_EQ(made, expected);
}

TEST_F(PredictionWindowTest, ARowOutsideZeroToFourIsAnErrorNotAnotherControl)
{
    frmPrediction w;
    // The values -1 and 5 are the nearest misses on either side of the valid rows 0 to 4, so a
    // bound that is off by one shows here.
    for (int bad : { -1, 5, 100 }) {
        EXPECT_THROW(w.lblFSuggestion(bad), fw::OutOfBoundsError) << bad;
        EXPECT_THROW(w.rctPrediction(bad), fw::OutOfBoundsError) << bad;
        EXPECT_THROW(w.cnvSuggestionPictureFullSize(bad), fw::OutOfBoundsError) << bad;
    }
}

TEST_F(PredictionWindowTest, EveryReferenceReachesTheOneWindowAndAfterItClosedANewOne)
{
    // existing() only looks and returns null when there is no window, whereas get() makes one. The
    // order matters: after the first get() the null check could no longer hold.
    EXPECT_EQ(frmPrediction::existing(), nullptr);
    frmPrediction &first = frmPrediction::get();
    EXPECT_EQ(&frmPrediction::get(), &first);
    EXPECT_EQ(frmPrediction::existing(), &first);
    // Its opening arms the launch; it stays invisible meanwhile.
    EXPECT_EQ(first.tmrLaunch().RunMode(), fw::Timer::RunModes::Single);
    EXPECT_FALSE(first.Visible());

    // Two fields are moved off their defaults before the close, so that the checks on the second
    // window fail if the old object, or its state, is handed out again.
    first.hiddenFromUser = true;
    first.textToEcho = QStringLiteral("changed");
    first.Close();
    EXPECT_EQ(frmPrediction::existing(), nullptr);
    frmPrediction &second = frmPrediction::get();
    EXPECT_FALSE(second.hiddenFromUser);
    EXPECT_TRUE(second.textToEcho.isEmpty());
    EXPECT_TRUE(second.loading);
}

// The start-up makes and shows the window in the editions with prediction; the launch timer
// then parks it.
class PredictionWindowStartTest : public apptest::AppTest,
                                  public ::testing::WithParamInterface<LectavoType>
{ };

TEST_P(PredictionWindowStartTest, TheStartUpMakesTheWindowOnlyInTheEditionsWithPrediction)
{
    App::Options options;
    options.edition = GetParam();
    startApp(options);
    clock().advance(1000);  // the main window's launch
    ASSERT_TRUE(facets::launch(main()).programLoaded);
    // Main and Nerida are expected to have the window, SE and Pomerel not. The assertion below
    // compares both ways, so a window made in the wrong edition fails just as a missing one does.
    const bool made = GetParam() != LectavoType::SE && GetParam() != LectavoType::Pomerel;
    frmPrediction *w = frmPrediction::existing();
    ASSERT_EQ(w != nullptr, made);
    if (!w)
        return;
    // The launch of the program waits on the clock, so the window's own launch may have run
    // already; it has once the period has passed again.
    clock().advance(frmPrediction::kLaunchPeriod);
    EXPECT_FALSE(w->loading);
    EXPECT_TRUE(w->hiddenFromUser);
    // The launch leaves the window parked 100 beyond the displays' total width: with displays 1920
    // wide its left edge would be at 2020. ShowToUser() then has to bring it back to the
    // remembered bounds as well as make it visible.
    EXPECT_EQ(w->Bounds().Left, double(facets::prediction(main()).screenWidth + 100));
    EXPECT_FALSE(w->Visible());
    w->ShowToUser();
    EXPECT_TRUE(w->Visible());
    // At the place and size the settings gave, read before the window's launch ran.
    const fw::Rect b = w->Bounds();
    EXPECT_EQ(b.Left, double(facets::predictionSettings(main()).frmPredictLeft));
    EXPECT_EQ(b.Top, double(facets::predictionSettings(main()).frmPredictTop));
    EXPECT_EQ(b.Width, double(facets::predictionSettings(main()).frmPredictWidth));
    EXPECT_EQ(b.Height, double(facets::predictionSettings(main()).frmPredictHeight));
    // The comparisons above would also pass if the settings and the window were both zero wide, so
    // the width must be a real one.
    EXPECT_GT(facets::predictionSettings(main()).frmPredictWidth, 0);
}

// Two editions with prediction and two without, so both outcomes of the start-up are run.
INSTANTIATE_TEST_SUITE_P(Editions, PredictionWindowStartTest,
    ::testing::Values(
        LectavoType::Main, LectavoType::SE, LectavoType::Nerida, LectavoType::Pomerel));

TEST_F(PredictionWindowTest, TheMainWindowsClosingClosesItForGoodStoringNothing)
{
    frmPrediction &w = launched();
    // The remembered bounds are copied before the closing. The launch has parked the window, so a
    // closing step that stored its bounds would replace the left of 300 with 1920 + 100 = 2020,
    // and the next showing would be off the screen.
    const std::int64_t left = facets::predictionSettings(main()).frmPredictLeft;
    const std::int64_t width = facets::predictionSettings(main()).frmPredictWidth;
    auto &steps = facets::launch(main()).closingSteps;
    // The step is looked up by its tag, compared as text, and run alone. Whatever happens to the
    // window is then the work of this step and not of another part of the closing. Renaming the
    // tag makes the assertion below fail before the iterator is used.
    const auto step = std::find_if(steps.begin(), steps.end(), [](const auto &s) {
        return QLatin1String(s.tag) == QLatin1String("frmMain.Closing (10)");
    });
    ASSERT_NE(step, steps.end());
    step->run();
    // The object lives on until the event loop destroys it.
    EXPECT_TRUE(w.appClosing);
    EXPECT_TRUE(w.isClosed());
    EXPECT_EQ(frmPrediction::existing(), nullptr);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictLeft, left);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictWidth, width);
}

}  // namespace

namespace {

TEST_F(PredictionWindowTest, AWindowClosedBeforeItsLaunchRunsNoneOfIt)
{
    frmPrediction &w = frmPrediction::get();
    w.Close();
    // The clock is moved a full launch period, the time at which the timer armed by get() would
    // have fired. The absence of the log line proves something because the fixture starts a
    // development build, which logs such notes.
    clock().advance(frmPrediction::kLaunchPeriod);
    EXPECT_FALSE(log().lines().contains(QStringLiteral("frmPrediction.tmrLaunch.Action")));
    EXPECT_EQ(frmPrediction::existing(), nullptr);
}

TEST_F(PredictionWindowTest, TheWindowGoesWithTheProgramAndKeepsNoMenusOfIt)
{
    frmPrediction &w = launched();
    // The window must really hold the program's menu bar beforehand, or the checks after the
    // program has gone would say nothing about letting go of it.
    ASSERT_NE(w.MenuBar(), nullptr);
    app.reset();
    // Closed, and so no open window whose menus the next program would take for its own;
    // its destruction waits for the event loop.
    EXPECT_TRUE(w.isClosed());
    EXPECT_EQ(frmPrediction::existing(), nullptr);
    // Only the address of the window is looked for in the list; the program that owned the menus
    // is already destroyed, so main() must not be used from here on.
    const auto open = fw::DesktopWindow::openWindows();
    EXPECT_EQ(std::find(open.begin(), open.end(), &w), open.end());
}

}  // namespace
