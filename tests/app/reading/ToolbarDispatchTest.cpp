// A press of each toolbar button: the stop and reset before it, the command it reaches, and
// where its pop-up menu opens. Also the screen position of a button.
#include "app/reading/ToolbarFixture.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "mainwindow/WindowLink.h"
#include "prediction/PredictionFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/ToolbarFacet.h"

namespace {

using toolbartest::ToolbarTest;
using Status = LectavoMod::VoiceStatus;
using Front = LectavoMod::CurrentApplications;

// QString's arg writes a bool as 0 or 1, so the trailing 1 means PressStop got userStopped as
// true. The middle word is the caller the press handler passes on.
const QString kStop = QStringLiteral("PressStop frmMain.tlbMain.Pressed 1");
const QString kPlay = QStringLiteral("PressPlay frmMain.tlbMain.Pressed");

class ToolbarDispatchTest : public ToolbarTest
{
protected:
    // Starts the edition and runs the toolbar's start-up, so the choices and the button list are
    // filled before a press. The recorded calls are cleared last, which leaves a test with the
    // calls of its own presses. Neither pointer nor popups is reset here; a test that starts
    // several editions does that itself.
    void startEdition(LectavoType edition)
    {
        start(edition);
        launch();
        // A window at 300,200 with the settings pane closed.
        facets::window(main()).setLeft(300);
        // The expected pop-ups open at y 205, five points below this top.
        facets::window(main()).setTop(200);
        facets::window(main()).setHeight(0);
        commands.calls.clear();
    }
    // A press of the button named name, whether or not it is on the toolbar.
    void press(const QString &name)
    {
        // The item carries a name and nothing else and goes straight to the handler. Font can
        // therefore be pressed although its row starts unticked and the toolbar has no such
        // button.
        fw::DesktopToolbarButton item;
        item.setName(name);
        facets::toolbar(main()).tlbMain_Pressed(item);
    }
};

// One press and all it may cause. The front application matters for Homophones: Word and Pages get
// the pop-up, PowerPoint gets the command.
struct DispatchCase
{
    const char *name;
    LectavoType edition;
    Front front;
    QStringList calls;  // after the stop
    // Written as the fixture's menu chooser records them: menu name, then x,y on the screen.
    QStringList popups;
};

// Runs each case in a new App, so flags and open state from one button can't reach the next. The
// last two cases, toolDictionary and a name that no button has, must do the stop and nothing more.
TEST_F(ToolbarDispatchTest, EveryButtonReachesItsCommand)
{
    // All the x values are 290: window left 300, plus pointer 10, minus 20.
    const std::vector<DispatchCase> cases {
        { "toolPlay", LectavoType::Main, Front::Other, { kPlay }, {} },
        { "toolStop", LectavoType::Main, Front::Other, {}, {} },
        { "toolScan", LectavoType::Main, Front::Other, {}, { "mnuPopupScan 290,205" } },
        { "toolScan", LectavoType::Nerida, Front::Other, {}, { "mnuPopupScan 290,205" } },
        { "toolScan", LectavoType::SE, Front::Other, { "ScanFromScreen 0" }, {} },
        { "toolDictate", LectavoType::Main, Front::Other, { "PressDictate 0" }, {} },
        { "toolFont", LectavoType::Main, Front::Word, {}, { "mnuPopupFont 290,205" } },
        { "toolSpacing", LectavoType::Main, Front::Word, {}, { "mnuPopupSpacing 290,205" } },
        { "toolHomophones", LectavoType::Main, Front::Word, {}, { "mnuPopupHomophones 290,205" } },
        { "toolHomophones", LectavoType::Main, Front::Pages, {}, { "mnuPopupHomophones 290,205" } },
        { "toolHomophones", LectavoType::Main, Front::PowerPoint, { "PressHomophones" }, {} },
        { "toolCheck", LectavoType::Main, Front::Other, { "PressCheck 0" }, {} },
        { "toolSaveAudio", LectavoType::Main, Front::Other, { "SaveToAudio" }, {} },
        { "toolPredict", LectavoType::Main, Front::Other, { "PressPrediction 1" }, {} },
        { "toolExtras", LectavoType::Main, Front::Other, {}, { "mnuPopupExtras 290,205" } },
        { "toolSettings", LectavoType::Main, Front::Other, { "ShowHideSettings 1" }, {} },
        { "toolDictionary", LectavoType::Nerida, Front::Other, {}, {} },
        { "somethingElse", LectavoType::Main, Front::Other, {}, {} },
    };
    for (const DispatchCase &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in edition " + std::to_string(int(c.edition)));
        startEdition(c.edition);
        // Set after the start, because startEdition makes a new App and main() then gives that
        // App's window.
        facets::input(main()).currentApplicationType = c.front;
        pointer = 10;
        // The fixture keeps this list across Apps, so without clearing it a case would also see
        // the pop-ups of the cases before it.
        popups.clear();
        press(QLatin1String(c.name));
        QStringList expected { kStop };
        // For toolStop the case adds nothing, so the list stays at the one stop that begins each
        // press here.
        expected += c.calls;
        EXPECT_EQ(commands.calls, expected);
        EXPECT_EQ(popups, c.popups);
        EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
    }
}

// Tries three states of one button: Stop hidden while reading, Stop hidden while idle, and Stop
// shown while reading. Only the first leaves out PressPlay.
TEST_F(ToolbarDispatchTest, PlayWithoutStopStopsWhatIsSpoken)
{
    startEdition(LectavoType::Main);
    facets::toolbarChoices(main()).toolStopShowing = false;
    // The recorder's PressStop just notes the call, so the status stays as set here for the whole
    // press.
    facets::speaking(main()).currentVoiceStatus = Status::ReadingDocument;
    press("toolPlay");
    EXPECT_EQ(commands.calls, QStringList { kStop }) << "Play acts as Stop";

    commands.calls.clear();
    facets::speaking(main()).currentVoiceStatus = Status::Idle;
    press("toolPlay");
    // With nothing being spoken the stop still comes first, and Play then starts as usual.
    EXPECT_EQ(commands.calls, (QStringList { kStop, kPlay }));

    commands.calls.clear();
    facets::toolbarChoices(main()).toolStopShowing = true;
    facets::speaking(main()).currentVoiceStatus = Status::ReadingDocument;
    press("toolPlay");
    EXPECT_EQ(commands.calls, (QStringList { kStop, kPlay })) << "with Stop shown, Play restarts";
}

// This edition's toolbar has neither Play nor Stop, so a press doesn't reach PressStop at all.
// ShutUp takes its place, and only when chkSelects is both visible and ticked; each of the later
// presses takes away one of the two conditions.
TEST_F(ToolbarDispatchTest, WithoutPlayAndStopOnlyTheMouseSelectionOptionSilences)
{
    startEdition(LectavoType::Pomerel);
    facets::speechControls(main()).chkSelects.setVisible(true);
    facets::speechControls(main()).chkSelects.setValue(true);
    press("toolCheck");
    // The order counts: speech is silenced before the check begins.
    EXPECT_EQ(commands.calls, (QStringList { "ShutUp frmMain.tlbMain.Pressed", "PressCheck 0" }));

    commands.calls.clear();
    facets::speechControls(main()).chkSelects.setValue(false);
    press("toolCheck");
    EXPECT_EQ(commands.calls, QStringList { "PressCheck 0" });

    commands.calls.clear();
    facets::speechControls(main()).chkSelects.setValue(true);
    // The box is still ticked here. A hidden option must count as off, whatever value it holds.
    facets::speechControls(main()).chkSelects.setVisible(false);
    press("toolCheck");
    EXPECT_EQ(commands.calls, QStringList { "PressCheck 0" });
}

// Both echo texts must be empty after a press, and the prediction window must be refreshed between
// the stop and the button's own command.
TEST_F(ToolbarDispatchTest, EveryPressEmptiesTheTypedWordAndRefreshesPrediction)
{
    startEdition(LectavoType::Main);
    facets::input(main()).echoWordText = QStringLiteral("secr");
    facets::input(main()).echoSentenceText = QStringLiteral("my secr");
    facets::prediction(main()).bPredicting = true;
    press("toolCheck");
    EXPECT_TRUE(facets::input(main()).echoWordText.isEmpty());
    EXPECT_TRUE(facets::input(main()).echoSentenceText.isEmpty());
    // The quotes enclose the word passed on. They are empty, not 'secr', which shows that the
    // typed word is cleared before the refresh.
    EXPECT_EQ(commands.calls, (QStringList { kStop, "RefreshPredictWindow ''", "PressCheck 0" }));

    commands.calls.clear();
    facets::input(main()).echoWordText = QStringLiteral("wo");
    // bPredicting is still true from the first half. That is why PressPrediction gets 0 here,
    // while the table of buttons above expects 1.
    facets::prediction(main()).completingPrediction = true;
    press("toolPredict");
    EXPECT_TRUE(facets::input(main()).echoWordText.isEmpty());
    EXPECT_EQ(commands.calls, (QStringList { kStop, "PressPrediction 0" }))
        << "no refresh while a suggestion is typed in; prediction on is switched off";
}

// The recorder doesn't resize the window, so each height stays until the test sets the next.
// Height 440 counts as open and gives 0; 300, a pane part of the way open, gives 1 just as a
// closed one does.
TEST_F(ToolbarDispatchTest, SettingsClosesOnlyAFullyOpenPane)
{
    startEdition(LectavoType::Main);
    const double chrome = facets::toolbar(main()).minBoundsHeight;
    ASSERT_GT(chrome, 0.0);
    facets::window(main()).setHeight(440);
    press("toolSettings");
    // Only the last call is compared, since the stop of the same press comes before it.
    EXPECT_EQ(commands.calls.last(), "ShowHideSettings 0");
    facets::window(main()).setHeight(300);
    press("toolSettings");
    EXPECT_EQ(commands.calls.last(), "ShowHideSettings 1");
    facets::window(main()).setHeight(0);
    press("toolSettings");
    EXPECT_EQ(commands.calls.last(), "ShowHideSettings 1");
}

// The three pointer positions give x 290, 440 and 693. The first lies left of the window's own
// edge at 300, so the position isn't held inside the window.
TEST_F(ToolbarDispatchTest, PopUpsOpenTwentyPointsLeftOfThePointer)
{
    startEdition(LectavoType::Main);
    for (const std::int64_t x : { 10, 160, 413 }) {
        // The fixture's pointerX reads this member at the time of the press, so assigning it is
        // enough.
        pointer = x;
        popups.clear();
        press("toolFont");
        EXPECT_EQ(popups, QStringList { QStringLiteral("mnuPopupFont %1,205").arg(300 + x - 20) });
        EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
    }
}

// Takes the Extras pop-up out of the menu tree before the press. The handler must then log one
// failure under its own name and open nothing.
TEST_F(ToolbarDispatchTest, AMissingPopUpEndsThePressWithALogLine)
{
    startEdition(LectavoType::Main);
    fw::DesktopMenuItem *source = App::shared().menu().FindItem("mnuPopupExtras");
    ASSERT_NE(source, nullptr);
    fw::DesktopMenuItem *parent = source->Parent();
    int index = 0;
    // Looks for the item by address, as TakeMenuAt needs an index. The loop has no upper bound and
    // ends because source is a child of its own parent.
    while (&parent->MenuAt(index) != source)
        ++index;
    // The caller now owns the item. Holding it to the end of the test keeps it alive while the
    // press runs without it.
    const std::unique_ptr<fw::DesktopMenuItem> gone = parent->TakeMenuAt(index);
    press("toolExtras");
    EXPECT_TRUE(popups.isEmpty());
    // An assertion, because first() on an empty list is not allowed.
    ASSERT_EQ(log().failures().size(), 1);
    EXPECT_TRUE(log().failures().first().startsWith("frmMain.tlbMain.Pressed Error ("));
    EXPECT_EQ(commands.calls, QStringList { kStop }) << "the stop stays done";
}

// Button numbers count from 1: number 1 is frames[0] and number 3 is frames[2]. A number past the
// end, such as 99, gives the last button without a log line, while 0 and -2 give the window's left
// edge and log a failure each.
TEST_F(ToolbarDispatchTest, AButtonsLeftEdgeCountsFromTheLeft)
{
    startEdition(LectavoType::Main);
    const std::vector<fw::ToolbarItemFrame> frames
        = facets::windowControls(main()).tlbMain.ItemFrames();
    ASSERT_GE(frames.size(), 3u);
    const std::int64_t left = facets::window(main()).Left();
    EXPECT_EQ(facets::toolbar(main()).GetLeftOfToolbarButtonNumber(1),
        left + std::int64_t(frames[0].Left));
    EXPECT_EQ(facets::toolbar(main()).GetLeftOfToolbarButtonNumber(3),
        left + std::int64_t(frames[2].Left));
    EXPECT_EQ(facets::toolbar(main()).GetLeftOfToolbarButtonNumber(99),
        left + std::int64_t(frames.back().Left));
    // Checked before the loop, so it covers the number past the end but not the failures that
    // follow.
    EXPECT_TRUE(log().failures().isEmpty());
    for (const std::int64_t n : { 0, -2 }) {
        EXPECT_EQ(facets::toolbar(main()).GetLeftOfToolbarButtonNumber(n), left);
    }
    EXPECT_EQ(log().failures().filter("frmMain.GetLeftOfToolbarButtonNumber Error (").size(), 2);
}

}  // namespace

// Follows a press through to the menu handler: the button opens its pop-up, the chooser picks an
// entry and the entry's handler runs once.
TEST_F(ToolbarDispatchTest, AnEntryChosenInAButtonsPopUpRunsItsCommand)
{
    startEdition(LectavoType::Main);
    facets::input(main()).currentApplicationType = Front::Other;
    int ran = 0;
    fw::setMenuHandler(QStringLiteral("mnuPopupExtrasEdit"), [&] {
        ++ran;
        return true;
    });
    // Replaces the fixture's chooser, which returns nullptr for no choice. Returning an entry
    // plays the part of the user picking it, and popups records nothing in this test.
    fw::setMenuChooser([](fw::DesktopMenuItem &menu, int, int) {
        // The search is in the menu passed in, which is the shown copy, and not in the menu bar.
        return menu.FindItem(QStringLiteral("mnuPopupExtrasEdit"));
    });
    press("toolExtras");
    // The menu bar's own entry stays hidden; the pop-up shown is a copy of it.
    EXPECT_EQ(ran, 1) << "the choice in the shown copy reaches the handler";
    EXPECT_FALSE(App::shared().menu().FindItem(QStringLiteral("mnuPopupExtras"))->Visible());
}
