// The rows and the more-marker under the pointer: marking and restoring a row's colours, the
// echo of a row's word after the pointer rested on it (only while both hover boxes are
// ticked), a press on a row and on the marker. The pointer's events go to the controls'
// widgets as a hand would send them; the echo's delay is counted on the test's clock.
#include "PredictionWindowSupport.h"
#include "app/support/RecordedSpeech.h"
#include "core/LectavoMod.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "prediction/PredictionFacet.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

using namespace predictionwindowtest;

// Sends Qt enter, leave and press events to the row controls and compares what they cause in the
// rows' colours, the recorded speech and the log. Entering a row that holds a word marks it and,
// with both hover boxes ticked, puts the word into textToEcho and starts tmrEcho; 600 ms later the
// timer's action speaks it. Leaving the row or pressing on one empties textToEcho and stops the
// echo. The tests start from filled(), where row 4 has no word and serves as the empty row.
constexpr fw::Color kHover = fw::Color::RGB(0x1F, 0x2F, 0xF2);

class PredictionWindowRowsTest : public PredictionWindowTest
{
protected:
    // The base class comes first, since main() is used right after it. From then on, what the
    // program speaks is added to speech, and both boxes start ticked so that a test only has to
    // switch off what it is about.
    void SetUp() override
    {
        PredictionWindowTest::SetUp();
        recordSpeech(main(), speech);
        hover(true, true);
    }

    // Sets both boxes at once, so that no pass of a loop inherits one from the pass before.
    void hover(bool speak, bool onlyInSafari)
    {
        facets::speechControls(main()).chkHover.setValue(speak);
        facets::speechControls(main()).chkHoverSafari.setValue(onlyInSafari);
    }

    // A launched window on screen whose rows 0 to 2 hold words.
    frmPrediction &filled()
    {
        // launched() leaves the window parked, hence the ShowToUser before the rows are filled.
        frmPrediction &w = launched();
        w.ShowToUser();
        const char *words[] = { "house", "horse", "hose" };
        for (int i = 0; i < 3; ++i)
            w.lblFSuggestion(i).setText(QLatin1String(words[i]));
        return w;
    }

    // The event is delivered before sendEvent returns, so a test can check the colours and the
    // timer straight away. The window position is given the same small offset as the local one;
    // the global position is the true one.
    static void enter(fw::DesktopUIControl &control)
    {
        const QPointF at(2, 2);
        QEnterEvent e(at, at, control.widget()->mapToGlobal(at));
        QApplication::sendEvent(control.widget(), &e);
    }
    static void leave(fw::DesktopUIControl &control)
    {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(control.widget(), &e);
    }
    // A press of the left button at the middle of control's widget; whether it was taken.
    static bool press(fw::DesktopUIControl &control)
    {
        QWidget *widget = control.widget();
        const QPointF at = QRectF(widget->rect()).center();
        QMouseEvent e(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
        return e.isAccepted();
    }

    // A row counts as marked only when its background and both labels have changed; a mix of old
    // and new colours fails here and in inColours.
    static bool marked(const frmPrediction &w, int row)
    {
        return w.rctPrediction(row).FillColor().light() == kHover
            && w.lblF(row).TextColor().light() == fw::Color::White()
            && w.lblFSuggestion(row).TextColor().light() == fw::Color::White();
    }
    static bool inColours(const frmPrediction &w, int row, fw::Color back, fw::Color text)
    {
        return w.rctPrediction(row).FillColor().light() == back
            && w.lblF(row).TextColor().light() == text
            && w.lblFSuggestion(row).TextColor().light() == text;
    }

    // Filled through recordSpeech and read by the tests, one entry for each utterance in the order
    // spoken.
    QStringList speech;
};

// The entry expected for the word in row 0. Its last part names the timer's action, so speech
// started from elsewhere would not match.
const QString kEcho = QStringLiteral("house|5|true|frmPrediction.tmrEcho.Action");

TEST_F(PredictionWindowRowsTest, TheRowUnderThePointerIsMarkedAndGetsItsColoursBackWhenLeft)
{
    frmPrediction &w = filled();
    enter(w.rctPrediction(1));
    EXPECT_TRUE(marked(w, 1));
    EXPECT_TRUE(inColours(w, 0, kLightBack, kLightText));
    EXPECT_TRUE(log().lines().contains(
        QStringLiteral("frmPrediction.rctPrediction.MouseEnter in rctPrediction(1)")));
    leave(w.rctPrediction(1));
    EXPECT_TRUE(inColours(w, 1, kLightBack, kLightText));
    EXPECT_TRUE(log().lines().contains(
        QStringLiteral("frmPrediction.rctPrediction.MouseExit in rctPrediction(1)")));
}

// The marking has one colour for both appearances; only the colours restored afterwards depend on
// the appearance.
TEST_F(PredictionWindowRowsTest, InTheDarkTheMarkIsTheSameAndLeavingRestoresTheDarkColours)
{
    fw::setDarkModeOverride(true);
    frmPrediction &w = filled();
    enter(w.rctPrediction(2));
    EXPECT_TRUE(marked(w, 2));
    leave(w.rctPrediction(2));
    EXPECT_TRUE(inColours(w, 2, kDarkBack, kDarkText));
}

// Without a word there is nothing to pick or speak, so entering row 4 changes no colour and leaves
// the timer off. Leaving it still repaints it, which also removes a colour that got there some
// other way.
TEST_F(PredictionWindowRowsTest, AnEmptyRowIsNotMarkedAndArmsNoEcho)
{
    frmPrediction &w = filled();
    enter(w.rctPrediction(4));
    EXPECT_TRUE(inColours(w, 4, kLightBack, kLightText));
    EXPECT_EQ(w.tmrEcho().RunMode(), fw::Timer::RunModes::Off);
    EXPECT_TRUE(w.textToEcho.isEmpty());
    // Leaving it paints it in the normal colours, whatever it had.
    w.rctPrediction(4).setFillColor(fw::ColorGroup(fw::Color::RGB(1, 1, 1)));
    leave(w.rctPrediction(4));
    EXPECT_TRUE(inColours(w, 4, kLightBack, kLightText));
    clock().advance(700);
    EXPECT_TRUE(speech.isEmpty());
}

// Pins the delay to the millisecond: nothing after 599, one entry after 600. The timer runs once,
// so 2000 ms more add nothing, although textToEcho still holds the word.
TEST_F(PredictionWindowRowsTest, AWordRestedOnIsSpokenOnceAsHoverSpeech)
{
    frmPrediction &w = filled();
    enter(w.rctPrediction(0));
    EXPECT_EQ(w.textToEcho, QStringLiteral("house"));
    clock().advance(599);
    EXPECT_TRUE(speech.isEmpty());
    clock().advance(1);
    EXPECT_EQ(speech, QStringList { kEcho });
    // It is not repeated while the pointer stays, and the word waits on.
    clock().advance(2000);
    EXPECT_EQ(speech, QStringList { kEcho });
    EXPECT_EQ(w.textToEcho, QStringLiteral("house"));
}

TEST_F(PredictionWindowRowsTest, LeavingTheRowWithinTheDelaySpeaksNothing)
{
    frmPrediction &w = filled();
    enter(w.rctPrediction(0));
    clock().advance(300);
    leave(w.rctPrediction(0));
    EXPECT_TRUE(w.textToEcho.isEmpty());
    clock().advance(1000);
    EXPECT_TRUE(speech.isEmpty());
}

// At 800 ms after the first entering nothing is spoken, because leaving cancelled \"house\" and
// \"horse\" has waited just 400 ms. The last 200 complete its own 600.
TEST_F(PredictionWindowRowsTest, MovingToAnotherRowCountsTheDelayAfreshForItsWord)
{
    frmPrediction &w = filled();
    enter(w.rctPrediction(0));
    clock().advance(400);
    leave(w.rctPrediction(0));
    enter(w.rctPrediction(1));
    clock().advance(400);
    EXPECT_TRUE(speech.isEmpty());
    clock().advance(200);
    EXPECT_EQ(speech, QStringList { QStringLiteral("horse|5|true|frmPrediction.tmrEcho.Action") });
}

// The boxes govern the speech alone: in each of the three passes the row is still marked and gets
// its colours back, but the timer is never started.
TEST_F(PredictionWindowRowsTest, RowsAreSpokenOnlyWhileBothHoverBoxesAreTicked)
{
    struct Case
    {
        bool speak;
        bool onlyInSafari;
    };
    frmPrediction &w = filled();
    for (const Case c : { Case { true, false }, Case { false, true }, Case { false, false } }) {
        SCOPED_TRACE(testing::Message() << c.speak << c.onlyInSafari);
        hover(c.speak, c.onlyInSafari);
        enter(w.rctPrediction(0));
        EXPECT_TRUE(marked(w, 0));
        EXPECT_EQ(w.tmrEcho().RunMode(), fw::Timer::RunModes::Off);
        clock().advance(700);
        leave(w.rctPrediction(0));
        EXPECT_TRUE(inColours(w, 0, kLightBack, kLightText));
        EXPECT_TRUE(speech.isEmpty());
    }
}

// The boxes are looked at again when the echo is due, not just on entering. The first pass unticks
// chkHover and the second chkHoverSafari, each after the timer was started with both ticked.
TEST_F(PredictionWindowRowsTest, SwitchingABoxOffWhileTheEchoWaitsSpeaksNothing)
{
    for (const bool speakBox : { true, false }) {
        SCOPED_TRACE(speakBox);
        frmPrediction &w = filled();
        enter(w.rctPrediction(0));
        ASSERT_EQ(w.tmrEcho().RunMode(), fw::Timer::RunModes::Single);
        hover(!speakBox, speakBox);
        clock().advance(700);
        EXPECT_TRUE(speech.isEmpty());
        hover(true, true);
        // The next pass gets a new window, with no row marked and no timer left over from this
        // one.
        frmPrediction::reset();
    }
}

// The labels lie over the row, so a press on either has to be handed on to rctPrediction with the
// same index.
TEST_F(PredictionWindowRowsTest, APressOnTheWordOrTheKeyReachesItsRowAndIsNotTaken)
{
    frmPrediction &w = filled();
    const char *words[] = { "house", "horse", "hose" };
    for (int row : { 0, 2 }) {
        // Emptied for each row, so that the count of two stands for this row's presses: one on the
        // word and one on the key.
        log().clear();
        press(w.lblFSuggestion(row));
        press(w.lblF(row));
        EXPECT_EQ(
            log().lines().filter(QStringLiteral("MouseDown in rctPrediction(%1)").arg(row)).size(),
            2)
            << log().lines().join('\n').toStdString();
        // Each press picks its own row's word.
        EXPECT_EQ(log()
                      .lines()
                      .filter(QStringLiteral("frmMain.CompletePrediction: Word is \"%1\"")
                                  .arg(QLatin1String(words[row])))
                      .size(),
            2)
            << log().lines().join('\n').toStdString();
    }
    EXPECT_FALSE(w.rctPrediction_MouseDown(w.rctPrediction(1), 5, 5));
}

// The pointer waits on row 0 while the press goes to another row, so the echo must be cancelled
// whichever row is pressed. Row 4 shows that this also happens when there is no word to pick.
TEST_F(PredictionWindowRowsTest, APressWhileTheEchoWaitsCancelsItOnAWordAndOnAnEmptyRow)
{
    frmPrediction &w = filled();
    for (int row : { 1, 4 }) {
        SCOPED_TRACE(row);
        enter(w.rctPrediction(0));
        ASSERT_EQ(w.tmrEcho().RunMode(), fw::Timer::RunModes::Single);
        EXPECT_FALSE(w.rctPrediction_MouseDown(w.rctPrediction(row), 3, 3));
        EXPECT_TRUE(w.textToEcho.isEmpty());
        EXPECT_EQ(w.tmrEcho().RunMode(), fw::Timer::RunModes::Off);
        clock().advance(700);
        EXPECT_TRUE(speech.isEmpty());
    }
    // A press changes no colours.
    EXPECT_TRUE(marked(w, 0));
}

// Calls the handler directly and then goes through the marker's widget, so the page goes from 0 to
// 1 to 2. The answer false leaves the press untaken, and completingPrediction must not stay set
// afterwards.
TEST_F(PredictionWindowRowsTest, APressOnTheMarkerTurnsToTheNextPageWithoutEndOrWrap)
{
    frmPrediction &w = filled();
    facets::prediction(main()).currentPredictPage = 0;
    EXPECT_FALSE(w.lblMore_MouseDown(1, 1));
    EXPECT_EQ(facets::prediction(main()).currentPredictPage, 1);
    EXPECT_FALSE(facets::prediction(main()).completingPrediction);
    press(w.lblMore());
    EXPECT_EQ(facets::prediction(main()).currentPredictPage, 2);
    EXPECT_FALSE(facets::prediction(main()).completingPrediction);
}

// completingPrediction was already true when the page was turned, so the handler has to leave it
// that way; clearing it would end the mark while the picked word is still being typed.
TEST_F(PredictionWindowRowsTest, APageTurnDuringTheTypingOfAPickedWordLeavesTheTypingMarked)
{
    frmPrediction &w = filled();
    facets::prediction(main()).currentPredictPage = 0;
    facets::prediction(main()).completingPrediction = true;
    EXPECT_FALSE(w.lblMore_MouseDown(1, 1));
    EXPECT_EQ(facets::prediction(main()).currentPredictPage, 1);
    EXPECT_TRUE(facets::prediction(main()).completingPrediction);
}

}  // namespace
