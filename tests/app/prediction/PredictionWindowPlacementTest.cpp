// Where the prediction window stands: its launch, bringing it back and parking it, its
// colours and pictures on showing, and what moving, resizing and closing it remember; and what
// the input handling asks of it.
#include "PredictionWindowSupport.h"
#include "core/App.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "platform/macos/AccessibilityFake.h"
#include "prediction/CaretPlacement.h"
#include "prediction/PredictionFacet.h"
#include "prediction/PredictionWindowFacet.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>

namespace {

using namespace predictionwindowtest;
using prediction::BesideCaret;
using prediction::CaretInPoints;
using prediction::CaretOnDisplay;
using prediction::kCaretGap;

// Takes frmPrediction through loading, shown and parked, and compares its bounds, colours and
// flags with what predictionSettings remembers. The tests start from a remembered place of 300,
// 200, a size of 220 by 220 and a total display width of 1920, so a parked window has its left
// edge at 2020. Launching, through launched() or by advancing the clock by kLaunchPeriod after
// get(), ends the loading and parks the window. ShowToUser and HideFromUser then switch between
// shown and parked, and the state at that moment decides what a move, a resize or a close may
// store. BesideCaret and CaretInPoints are tested on plain rectangles, without a window.
bool rowsIn(const frmPrediction &w, fw::Color fill, fw::Color text)
{
    for (int i = 0; i < frmPrediction::kRows; ++i) {
        // The light() value is compared in both appearances: the dark tests expect kDarkBack and
        // kDarkText there too, because the window puts the colours of the current appearance into
        // its controls itself.
        if (!(w.rctPrediction(i).FillColor().light() == fill)
            || !(w.lblF(i).TextColor().light() == text)
            || !(w.lblFSuggestion(i).TextColor().light() == text))
            return false;
    }
    return true;
}

// Sets the two properties of the pictures box separately, since a ticked box that is invisible
// counts as off, just like a visible one that is not ticked.
void picturesSetting(frmMain &m, bool visible, bool ticked)
{
    facets::predictControls(m).chkPredictShowPictures.setVisible(visible);
    facets::predictControls(m).chkPredictShowPictures.setValue(ticked);
}

// The launch is a timer's work: after get() the window is still loading, and only advancing the
// test's clock by kLaunchPeriod runs tmrLaunch's action, whose results are checked here one after
// the other.
TEST_F(PredictionWindowTest, TheLaunchPlacesColoursLaysOutShowsAndParksTheWindow)
{
    // Set before the window exists, because the launch reads the box to decide whether the rows'
    // picture canvases are visible.
    picturesSetting(main(), true, true);
    frmPrediction &w = frmPrediction::get();
    EXPECT_TRUE(w.loading);
    clock().advance(frmPrediction::kLaunchPeriod);
    EXPECT_TRUE(log().lines().contains(QStringLiteral("frmPrediction.tmrLaunch.Action")));
    EXPECT_FALSE(w.loading);
    // Parked, and off the screen as well.
    EXPECT_FALSE(w.Visible());
    // hiddenFromUser is the window's own mark for being parked; Visible() is the state on screen.
    // The two can differ before the launch, so both are checked.
    EXPECT_TRUE(w.hiddenFromUser);
    const fw::Rect b = w.Bounds();
    // Parking puts the left edge 100 points past the total width of the displays: 1920 + 100 =
    // 2020. Top and size stay as they were.
    EXPECT_EQ(b.Left, 1920 + 100);
    EXPECT_EQ(b.Top, 200);
    EXPECT_EQ(b.Width, 220);
    EXPECT_EQ(b.Height, 220);
    EXPECT_TRUE(rowsIn(w, kLightBack, kLightText));
    EXPECT_EQ(w.lblMore().TextColor().light(), kLightText);
    EXPECT_EQ(w.BackgroundColor().light(), kLightBack);
    for (int i = 0; i < frmPrediction::kRows; ++i)
        EXPECT_TRUE(w.cnvSuggestionPicture(i).Visible()) << i;
    // Laid out for its content size.
    EXPECT_EQ(w.rctPrediction(0).Top(), 0);
    // A row takes 4/23 of the height, rounded up by adding 22 before the whole-number division:
    // for 220 that is 902 / 23 = 39, where 880 / 23 alone would give 38.
    EXPECT_EQ(w.rctPrediction(0).Height(), (4 * w.Height() + 22) / 23);
    // The main window's remembered bounds are those it was given, not those of the parking.
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictLeft, 300);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictTop, 200);
}

// The counterpart of the launch in the light: the override has to stand before launched(), since
// the launch chooses the colours. The pictures box is visible but not ticked, which is enough to
// hide the canvases.
TEST_F(PredictionWindowTest, InTheDarkTheLaunchTakesTheDarkColoursAndPicturesOffHidesThem)
{
    fw::setDarkModeOverride(true);
    picturesSetting(main(), true, false);
    frmPrediction &w = launched();
    EXPECT_TRUE(rowsIn(w, kDarkBack, kDarkText));
    EXPECT_EQ(w.lblMore().TextColor().light(), kDarkText);
    EXPECT_EQ(w.BackgroundColor().light(), kDarkBack);
    for (int i = 0; i < frmPrediction::kRows; ++i)
        EXPECT_FALSE(w.cnvSuggestionPicture(i).Visible()) << i;
}

// With no caret known and the window not moved to one before, ShowToUser takes the left edge from
// the settings and nothing else: 340 is used, while the stored top of 10 and height of 400 are
// ignored.
TEST_F(PredictionWindowTest, ShowingBringsBackOnlyTheLeftEdgeAndClearsHidden)
{
    frmPrediction &w = launched();
    // The user's place changed while it was parked; top and size stay those it has.
    facets::predictionSettings(main()).frmPredictLeft = 340;
    facets::predictionSettings(main()).frmPredictTop = 10;
    facets::predictionSettings(main()).frmPredictHeight = 400;
    // Emptied so that the lines looked for below can only come from this showing.
    log().clear();
    w.ShowToUser();
    const fw::Rect b = w.Bounds();
    EXPECT_EQ(b.Left, 340);
    EXPECT_EQ(b.Top, 200);
    EXPECT_EQ(b.Width, 220);
    EXPECT_EQ(b.Height, 220);
    EXPECT_FALSE(w.hiddenFromUser);
    EXPECT_TRUE(w.Visible());
    EXPECT_TRUE(log().lines().contains(QStringLiteral("frmPrediction.ShowToUser")));
    EXPECT_TRUE(
        log().lines().contains(QStringLiteral("SHOW Predict window left = 340 Visible = True")))
        << log().lines().join('\n').toStdString();
    // The program's own placing is no move by the user: the next click elsewhere counts.
    EXPECT_FALSE(App::shared().localWindowMoved);
    // The window stands at top 200, and showing it must not write that over the stored 10.
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictTop, 10);
}

// The free area reaches from 0 to 1000 across and from 30 to 730 down. BesideCaret prefers the
// place below the line, then the one above it, and moves the window sideways until it lies within
// the area.
TEST(PredictionCaretPlacement, TheWindowStandsBelowTheCaretAndStaysOnTheFreeArea)
{
    const QRect area(0, 30, 1000, 700);  // a panel takes the top 30 points
    struct Case
    {
        const char *what;
        QRect caret;
        fw::Rect expected;
    };
    // The edge cases in numbers: a window ending exactly at 730 still has room below. A caret at
    // 700 would need 700 + 16 + kCaretGap + 150, which is past 730, so the window goes above the
    // line. A caret at 900 would end at 1120, so the left edge moves back to 1000 - 220 = 780.
    const Case cases[] = {
        { "below the line, at the caret", QRect(100, 200, 1, 16),
            { 100, 200 + 16 + kCaretGap, 220, 150 } },
        { "just room below", QRect(100, 730 - 150 - kCaretGap - 16, 1, 16),
            { 100, 730 - 150, 220, 150 } },
        { "no room below: above the line", QRect(100, 700, 1, 16),
            { 100, 700 - kCaretGap - 150, 220, 150 } },
        { "past the right edge: moved back", QRect(900, 200, 1, 16),
            { 1000 - 220, 200 + 16 + kCaretGap, 220, 150 } },
        { "left of the area: moved onto it", QRect(-40, 200, 1, 16),
            { 0, 200 + 16 + kCaretGap, 220, 150 } },
    };
    // The check after the loop takes a height of 600, too tall for either side of a caret at 300:
    // the window then ends at the bottom of the area, with its top at 730 - 600 = 130.
    for (const Case &c : cases)
        EXPECT_EQ(BesideCaret(c.caret, 220, 150, area), c.expected) << c.what;
    // Room neither below nor above: at the bottom of the area.
    EXPECT_EQ(
        BesideCaret(QRect(100, 300, 1, 16), 220, 600, area), (fw::Rect { 100, 130, 220, 600 }));
}

// CaretInPoints finds the display that holds the caret's pixels, and divides the distance from
// that display's origin, and the caret's size, by its scale factor.
TEST(PredictionCaretPlacement, ACaretInPixelsIsTakenToThePointsOfItsDisplay)
{
    fw::DesktopDisplay main;
    main.Width = 1000;
    main.Height = 800;
    fw::DesktopDisplay second;
    second.Left = 1000;
    second.Width = 800;
    second.Height = 600;
    second.ScaleFactor = 2.0;
    // The order matters: the display returned is an index into this list, 0 for main and 1 for
    // second.
    const std::vector<fw::DesktopDisplay> displays { main, second };
    const CaretOnDisplay onMain = CaretInPoints(QRect(300, 200, 1, 16), displays);
    EXPECT_EQ(onMain.caret, QRect(300, 200, 1, 16));
    EXPECT_EQ(onMain.display, 0);
    // The second display's 1600 × 1200 pixels are its 800 × 600 points from its own origin.
    const CaretOnDisplay onSecond = CaretInPoints(QRect(1400, 600, 2, 32), displays);
    // Traced: (1400 - 1000) / 2 + 1000 = 1200 across, 600 / 2 = 300 down, and the size of 2 by 32
    // pixels becomes 1 by 16 points. The origin itself is not divided.
    EXPECT_EQ(onSecond.caret, QRect(1200, 300, 1, 16));
    EXPECT_EQ(onSecond.display, 1);
    // A caret on none of the displays comes back unchanged and is assigned to display 0, so a
    // caller gets a valid index as long as the list is not empty.
    const CaretOnDisplay nowhere = CaretInPoints(QRect(5000, 10, 1, 16), displays);
    EXPECT_EQ(nowhere.caret, QRect(5000, 10, 1, 16));
    EXPECT_EQ(nowhere.display, 0);
}

// Goes through one window's showings in turn: with a caret, with a moved caret, closed beside the
// caret, and with no caret. The steps build on each other, so their order matters.
TEST_F(PredictionWindowTest, ShowingFollowsAKnownCaretAndFallsBackToTheUsersPlace)
{
    // The test keeps its own pointer to the fake it hands over, so that it can change focusedCaret
    // between showings and read in asked what was requested.
    auto accessibility = std::make_shared<macos::FakeAccessibility>();
    macos::AccessibilityMBS::setBackendForTesting(accessibility);
    frmPrediction &w = launched();
    const fw::DesktopDisplay d = fw::DesktopDisplay::DisplayAt(0);
    const fw::Rect launchedBounds = w.Bounds();

    // The application typed into tells its caret: the window stands below the line, its
    // size kept, and nothing of the user's place changes.
    const QRect caret(d.AvailableLeft + 40, d.AvailableTop + 60, 1, 18);
    accessibility->focusedCaret = caret;
    w.ShowToUser();
    fw::Rect b = w.Bounds();
    EXPECT_EQ(b.Left, caret.x());
    EXPECT_EQ(b.Top, caret.y() + caret.height() + kCaretGap);
    EXPECT_EQ(b.Width, launchedBounds.Width);
    EXPECT_EQ(b.Height, launchedBounds.Height);
    EXPECT_FALSE(w.hiddenFromUser);
    EXPECT_TRUE(accessibility->asked.contains(QStringLiteral("caret")));
    // A place beside the caret is temporary. Were it stored, the next showing without a caret
    // would no longer find the place the user chose.
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictLeft, 300);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictTop, 200);
    EXPECT_FALSE(App::shared().localWindowMoved);

    // The caret moved on (a new line): the window follows it.
    w.HideFromUser();
    // A caret 20 points lower must give a top 20 points lower, which shows that the caret is asked
    // for at each of these showings and not kept from the first.
    accessibility->focusedCaret = caret.translated(0, 20);
    w.ShowToUser();
    EXPECT_EQ(w.Bounds().Top, caret.y() + 20 + caret.height() + kCaretGap);

    // Closed while it stands by the caret: the user's place stays the remembered one.
    EXPECT_TRUE(w.Event_CancelClosing(false));
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictLeft, 300);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictTop, 200);
    // The size is stored even though the place is not: standing by the caret changes the position
    // only, so the width and height are still the user's.
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictWidth, int(launchedBounds.Width));

    // No caret known (an application that tells none): back at the user's place, top too.
    accessibility->focusedCaret.reset();
    // Here the top has to come back as well, since the showing by the caret had changed it; the
    // left edge alone would leave the window at the caret's height.
    w.ShowToUser();
    b = w.Bounds();
    EXPECT_EQ(b.Left, 300);
    EXPECT_EQ(b.Top, 200);
    EXPECT_EQ(b.Width, launchedBounds.Width);
}

// Showing during the loading moves the window and clears hiddenFromUser, but does not make it
// visible. The launch then parks it all the same, and it takes another ShowToUser to bring it on
// screen.
TEST_F(PredictionWindowTest, AShowingBeforeTheLaunchLeavesTheWindowInvisibleUntilTheLaunchParksIt)
{
    frmPrediction &w = frmPrediction::get();
    w.ShowToUser();
    EXPECT_FALSE(w.Visible());
    EXPECT_FALSE(w.hiddenFromUser);
    EXPECT_EQ(w.Bounds().Left, 300);
    clock().advance(frmPrediction::kLaunchPeriod);
    EXPECT_FALSE(w.Visible());
    EXPECT_TRUE(w.hiddenFromUser);
    EXPECT_EQ(w.Bounds().Left, 2020);
    w.ShowToUser();
    EXPECT_EQ(w.Bounds().Left, 300);
    EXPECT_FALSE(w.hiddenFromUser);
    EXPECT_TRUE(w.Visible());
}

// The parked left edge is worked out from screenWidth at each call and not added to the present
// one: 3840 + 100 = 3940, the same again on a second call, and 2020 once the width is back at
// 1920.
TEST_F(PredictionWindowTest, ParkingGoesPastTheTotalWidthOfTheDisplaysAndStaysThere)
{
    frmPrediction &w = launched();
    w.ShowToUser();
    // Written by hand to stand for two displays of 1920 side by side; HideFromUser goes by this
    // field.
    facets::prediction(main()).screenWidth = 2 * 1920;
    log().clear();
    w.HideFromUser();
    EXPECT_EQ(w.Bounds().Left, 3940);
    EXPECT_TRUE(w.hiddenFromUser);
    EXPECT_EQ(w.Bounds().Top, 200);
    EXPECT_FALSE(w.Visible());
    EXPECT_TRUE(log().lines().contains(QStringLiteral("frmPrediction.HideFromUser")));
    EXPECT_TRUE(log().lines().contains(QStringLiteral("HIDE Predict window left = 3940")));
    w.HideFromUser();
    EXPECT_EQ(w.Bounds().Left, 3940);
    facets::prediction(main()).screenWidth = 1920;
    w.HideFromUser();
    EXPECT_EQ(w.Bounds().Left, 2020);
    // Parking never touches the remembered place.
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictLeft, 300);
}

// predictionColourChanged decides whether ShowToUser repaints. The first half shows it left unset,
// with a marked row surviving; the second shows it set, with the dark colours applied and the flag
// taken back.
TEST_F(PredictionWindowTest, ShowingRecoloursOnlyAfterTheColoursChangedAndClearsTheFlag)
{
    frmPrediction &w = launched();
    // A row marked by the pointer keeps its marking when nothing changed.
    w.rctPrediction(1).setFillColor(fw::ColorGroup(fw::Color::RGB(31, 47, 242)));
    facets::predictionWindow(main()).predictionColourChanged = false;
    w.ShowToUser();
    EXPECT_EQ(w.rctPrediction(1).FillColor().light(), fw::Color::RGB(31, 47, 242));
    EXPECT_FALSE(facets::predictionWindow(main()).predictionColourChanged);

    fw::setDarkModeOverride(true);
    facets::predictionWindow(main()).predictionColourChanged = true;
    w.ShowToUser();
    // Clearing the flag belongs to the repainting: left set, it would make every later showing
    // wipe out a row's marking.
    EXPECT_FALSE(facets::predictionWindow(main()).predictionColourChanged);
    EXPECT_TRUE(rowsIn(w, kDarkBack, kDarkText));
    EXPECT_EQ(w.lblMore().TextColor().light(), kDarkText);
    EXPECT_EQ(w.BackgroundColor().light(), kDarkBack);
}

// The box is read again at each showing, so the same window goes through all four combinations
// without a new launch.
TEST_F(PredictionWindowTest, PicturesShowOnlyWhileThePicturesBoxIsVisibleAndTicked)
{
    frmPrediction &w = launched();
    struct Case
    {
        bool visible;
        bool ticked;
        bool shown;
    };
    for (const Case c : { Case { true, true, true }, Case { true, false, false },
             Case { false, true, false }, Case { false, false, false } }) {
        picturesSetting(main(), c.visible, c.ticked);
        w.ShowToUser();
        for (int i = 0; i < frmPrediction::kRows; ++i)
            EXPECT_EQ(w.cnvSuggestionPicture(i).Visible(), c.shown)
                << c.visible << c.ticked << " row " << i;
    }
}

// Event_CancelClosing answers true to keep the window open; it stores the bounds and parks the
// window. The stored left edge has to be the 350 from the screen and not the 2020 of the parking.
TEST_F(PredictionWindowTest, ClosingItWhileTheProgramRunsParksItAndRemembersItsBounds)
{
    frmPrediction &w = launched();
    w.ShowToUser();
    w.setBounds(350, 260, 240, 180);
    EXPECT_TRUE(w.Event_CancelClosing(false));
    EXPECT_TRUE(w.isOpen());
    EXPECT_TRUE(w.hiddenFromUser);
    EXPECT_EQ(w.Bounds().Left, 2020);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictLeft, 350);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictTop, 260);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictWidth, 240);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictHeight, 180);

    // Closed again while parked: the left edge stays the one it had on screen.
    w.setBounds(w.Bounds().Left, 270, 250, 190);
    EXPECT_TRUE(w.Event_CancelClosing(false));
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictLeft, 350);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictTop, 270);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictWidth, 250);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictHeight, 190);
}

TEST_F(PredictionWindowTest, TheCloseBoxParksTheWindowInsteadOfClosingIt)
{
    frmPrediction &w = launched();
    w.ShowToUser();
    QCloseEvent close;
    // sendEvent delivers directly, so the answer can be read from the event straight after the
    // call. An event that is not accepted tells Qt to keep the window open.
    QCoreApplication::sendEvent(w.widget(), &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_EQ(frmPrediction::existing(), &w);
    EXPECT_TRUE(w.hiddenFromUser);
    EXPECT_EQ(w.Bounds().Left, 2020);
}

// Each pass has just one of the two reasons to let the window close: first the quitting argument,
// then appClosing. Either is enough for the answer false, with no parking and no storing.
TEST_F(PredictionWindowTest, ClosingWhileQuittingOrAfterTheMainWindowsClosingStoresNothing)
{
    for (const bool quitting : { true, false }) {
        SCOPED_TRACE(quitting);
        frmPrediction &w = launched();
        w.ShowToUser();
        w.setBounds(350, 260, 240, 180);
        frmMain &m = main();
        // The values 1 to 4 match none of the window's bounds, so anything stored by the closing
        // would show up.
        facets::predictionSettings(m).frmPredictLeft = 1;
        facets::predictionSettings(m).frmPredictTop = 2;
        facets::predictionSettings(m).frmPredictWidth = 3;
        facets::predictionSettings(m).frmPredictHeight = 4;
        w.appClosing = !quitting;
        EXPECT_FALSE(w.Event_CancelClosing(quitting));
        EXPECT_FALSE(w.hiddenFromUser);
        EXPECT_EQ(w.Bounds().Left, 350);
        EXPECT_EQ(facets::predictionSettings(m).frmPredictLeft, 1);
        EXPECT_EQ(facets::predictionSettings(m).frmPredictTop, 2);
        EXPECT_EQ(facets::predictionSettings(m).frmPredictWidth, 3);
        EXPECT_EQ(facets::predictionSettings(m).frmPredictHeight, 4);
        frmPrediction::reset();
        // The next pass launches a new window from these settings, so the fixture's values have to
        // be back in place before it.
        facets::predictionSettings(m).frmPredictLeft = 300;
        facets::predictionSettings(m).frmPredictTop = 200;
        facets::predictionSettings(m).frmPredictWidth = 220;
        facets::predictionSettings(m).frmPredictHeight = 220;
    }
}

// Moving the widget directly goes round the window's own placing, so the move event that arrives
// with processEvents counts as the user's and sets localWindowMoved.
TEST_F(PredictionWindowTest, TheUsersMoveOnScreenIsRememberedAndMarkedAsALocalMove)
{
    frmPrediction &w = launched();
    w.ShowToUser();
    ASSERT_FALSE(App::shared().localWindowMoved);
    // As the window system reports a drag: the widget moves, not the program's placing.
    w.widget()->move(420, 310);
    QCoreApplication::processEvents();
    EXPECT_TRUE(App::shared().localWindowMoved);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictLeft, 420);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictTop, 310);
    // Moves store no size.
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictWidth, 220);
}

TEST_F(PredictionWindowTest, AMoveWhileParkedOrLoadingStoresNothing)
{
    frmPrediction &w = frmPrediction::get();
    ASSERT_TRUE(w.loading);
    // Qt holds back the move event of a hidden widget until it is shown, so the window has to be
    // on screen for the move during the loading to be reported.
    w.Show();
    w.widget()->move(410, 300);
    QCoreApplication::processEvents();
    EXPECT_FALSE(App::shared().localWindowMoved);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictLeft, 300);
    clock().advance(frmPrediction::kLaunchPeriod);
    ASSERT_TRUE(w.hiddenFromUser);
    w.widget()->move(2100, 330);
    QCoreApplication::processEvents();
    EXPECT_FALSE(App::shared().localWindowMoved);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictLeft, 300);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictTop, 200);
}

TEST_F(PredictionWindowTest, ALateReportOfTheShownPlaceLeavesTheParkedWindowParked)
{
    frmPrediction &w = launched();
    w.ShowToUser();
    w.HideFromUser();
    ASSERT_FALSE(w.Visible());
    // The window system tells, after the parking, where the window stood while shown.
    w.widget()->move(320, 210);
    // Called directly because the hidden widget gets no move event of its own at this point. The
    // handler must put the window back at 2020 instead of taking 320, 210 for the user's place.
    w.Event_Moved();
    EXPECT_EQ(w.Bounds().Left, 2020);
    EXPECT_TRUE(w.hiddenFromUser);
    EXPECT_FALSE(App::shared().localWindowMoved);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictLeft, 300);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictTop, 200);
    // Bounds read while parked (as the click monitor reads them) are the parked ones.
    EXPECT_EQ(facets::input(main()).needs.predictionWindowBounds().left(), 2020);
}

TEST_F(PredictionWindowTest, TheEndOfAResizeOnScreenRemembersTheOuterSize)
{
    frmPrediction &w = launched();
    w.ShowToUser();
    w.setBounds(300, 200, 300, 250);
    // Cleared after setBounds, so that the 300 and 250 expected below can only have been stored by
    // Event_Resized.
    facets::predictionSettings(main()).frmPredictWidth = 0;
    facets::predictionSettings(main()).frmPredictHeight = 0;
    w.Event_Resized();
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictWidth, 300);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictHeight, 250);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictWidth, std::int64_t(w.Bounds().Width));
    EXPECT_EQ(w.rctPrediction(4).Top(), 4 * ((4 * w.Height() + 22) / 23));
    // Left and top are not the resize's to store.
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictLeft, 300);
}

// Both states lay the rows out but leave the stored height at 220. Parked with height 250: 1022 /
// 23 = 44, so row 4 starts at 176. Loading with height 136: 566 / 23 = 24, so it starts at 96.
TEST_F(PredictionWindowTest, AResizeWhileParkedOrLoadingLaysOutButStoresNoSize)
{
    frmPrediction &w = launched();
    ASSERT_TRUE(w.hiddenFromUser);
    w.setHeight(250);
    // Put out of place, so that 176 proves the rows were laid out by Event_Resized itself.
    w.rctPrediction(4).setTop(0);
    w.Event_Resized();
    EXPECT_EQ(w.rctPrediction(4).Top(), 176);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictHeight, 220);

    w.ShowToUser();
    // Set by hand on a window that is on screen, which shows that loading alone is enough to
    // prevent the storing.
    w.loading = true;
    w.setHeight(136);
    w.Event_Resized();
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictHeight, 220);
    EXPECT_EQ(w.rctPrediction(4).Top(), 96);
}

// When the recorded count differs from the displays attached, Event_Resized renews the count and
// screenWidth, parks the window and ends there, without the layout and storing of an ordinary
// resize.
TEST_F(PredictionWindowTest, AResizeAfterTheDisplaysChangedReadsThemAgainAndParks)
{
    frmPrediction &w = launched();
    w.ShowToUser();
    // The count recorded differs from the displays attached now.
    w.setHeight(250);
    w.rctPrediction(4).setTop(0);
    facets::predictionSettings(main()).frmPredictHeight = 7;
    facets::prediction(main()).currentScreenCount = fw::DesktopDisplay::DisplayCount() + 1;
    facets::prediction(main()).screenWidth = 5000;
    w.Event_Resized();
    EXPECT_EQ(facets::prediction(main()).currentScreenCount, fw::DesktopDisplay::DisplayCount());
    // Added up from the displays attached, so that the test holds on a machine with any number of
    // them; the 5000 written above must be replaced by this sum.
    std::int64_t total = 0;
    for (int i = 0; i < fw::DesktopDisplay::DisplayCount(); ++i)
        total += fw::DesktopDisplay::DisplayAt(i).Width;
    EXPECT_EQ(facets::prediction(main()).screenWidth, total);
    EXPECT_TRUE(w.hiddenFromUser);
    EXPECT_EQ(w.Bounds().Left, double(total + 100));
    // No layout and no storing.
    EXPECT_EQ(w.rctPrediction(4).Top(), 0);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictHeight, 7);
}

TEST_F(PredictionWindowTest, TheInputHandlingSeesTheWindowsStateAndParksIt)
{
    // These functions are the input handling's way to the window: it asks for the state and the
    // bounds and has the window parked through them, without using frmPrediction itself.
    InputFacet::Needs &needs = facets::input(main()).needs;
    frmPrediction &w = launched();
    w.ShowToUser();
    EXPECT_FALSE(needs.predictionWindowHidden());
    const fw::Rect b = w.Bounds();
    EXPECT_EQ(needs.predictionWindowBounds(),
        QRect(int(b.Left), int(b.Top), int(b.Width), int(b.Height)));
    needs.HidePredictionWindow();
    EXPECT_TRUE(w.hiddenFromUser);
    EXPECT_TRUE(needs.predictionWindowHidden());
    EXPECT_EQ(needs.predictionWindowBounds().left(), 2020);
}

}  // namespace
