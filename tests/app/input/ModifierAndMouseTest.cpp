// The modifier-key and mouse-button handlers: stopping speech, the hover timer, speak on
// selection, docking by dragging and the typed word on a click.
#include "InputTestSupport.h"
#include "core/LaunchFacet.h"
#include "input/DictationFacet.h"
#include "input/FrontApplicationTracking.h"
#include "input/HoverSpeechFacet.h"
#include "input/InputFacet.h"
#include "input/ToolbarDrag.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/Screens.h"
#include "platform/framework/StatusItem.h"
#include "platform/macos/FrontApplication.h"
#include "prediction/PredictionFacet.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/TTSVoice.h"
#include "reading/VoiceSelectionFacet.h"
#include "scanning/OcravoMod.h"

namespace {

using inputtest::InputTest;
using Status = LectavoMod::VoiceStatus;

class ModifierAndMouseTest : public InputTest
{
protected:
    void mouse(std::int64_t type, double x, double yTopDown)
    {
        // The monitors report the pointer with the origin at the main display's lower left.
        const double height = fw::DesktopDisplay::DisplayAt(0).Height;
        macos::NSEventMBS::setMouseLocationForTesting(macos::NSPointMBS { x, height - yTopDown });
        macos::NSEventMBS e;
        e.type = type;
        macos::NSEventMonitorMBS::deliverGlobal(e);
    }
};

TEST_F(ModifierAndMouseTest, AModifierAloneStopsSpeechByTheWayTheStatusAsks)
{
    struct Case
    {
        std::int64_t flags;
        Status status;
        QString expected;  // "stop", "shut up" or ""
    };
    const std::vector<Case> cases {
        { 0x40101, Status::ClipboardText, "shut up" },  // left Control (Super here)
        { 0x42100, Status::HoverAndCaptions, "shut up" },  // right Control
        { 0x100108, Status::ReadingDocument, "stop" },  // left Command (Control here)
        { 0x100110, Status::TypingEchoLetter, "shut up" },  // right Command
        { 0x40101, Status::Idle, "shut up" },
        { 0x60103, Status::ClipboardText, "" },  // Control with Shift
        { 0x150101, Status::ClipboardText, "" },  // with Caps Lock
        { 0x100118, Status::ReadingDocument, "" },  // both Command keys
        { 0x100, Status::ReadingDocument, "" },  // a release
        { 0x800100, Status::ClipboardText, "" },  // fn while not dictating
    };
    // ShutUp silences only a current voice: a system voice with no synthesizer made yet.
    facets::voiceSelection(w()).currentVoice = std::make_shared<TTSVoice>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        calls.clear();
        log().clear();
        facets::speaking(w()).currentVoiceStatus = c.status;
        flags(c.flags);
        const bool stopped
            = calls == QStringList { "stop MyNSEventMonitor.KeyModifiersChangedMethod false" };
        const bool shutUp
            = logged("frmMain.ShutUp called from MyNSEventMonitor.KeyModifiersChangedMethod") > 0;
        const QString got = stopped ? "stop" : (shutUp ? "shut up" : "");
        EXPECT_EQ(got, c.expected);
        if (c.expected.isEmpty()) {
            EXPECT_EQ(facets::speaking(w()).currentVoiceStatus, c.status);
        }
    }
}

TEST_F(ModifierAndMouseTest, FnAloneEndsADictationAndNothingActsWhileNotListening)
{
    tick(facets::speechControls(w()).chkEchoDictation, false);
    facets::dictation(w()).isDictating = true;
    facets::input(w()).listenForKeyPresses = false;
    flags(0x800100);
    EXPECT_TRUE(facets::dictation(w()).isDictating);
    facets::speaking(w()).currentVoiceStatus = Status::ReadingDocument;
    flags(0x100108);
    EXPECT_TRUE(calls.isEmpty());
    facets::input(w()).listenForKeyPresses = true;
    flags(0x800100);
    EXPECT_FALSE(facets::dictation(w()).isDictating);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(ModifierAndMouseTest, AClickElsewhereStopsReadingAndRecordsWhereItWas)
{
    OcravoMod::state().haveScannedFromScreen = true;
    facets::speaking(w()).currentVoiceStatus = Status::ReadingDocument;
    mouse(macos::NSEventMBS::LeftMouseDown, 40, 50);
    EXPECT_EQ(calls, QStringList { "stop MyNSEventMonitor.MouseDownMethod false" });
    EXPECT_FALSE(OcravoMod::state().haveScannedFromScreen);
    EXPECT_EQ(monitor->MouseDownX, 40);

    // A click in the program's own window only records the position.
    calls.clear();
    OcravoMod::state().haveScannedFromScreen = true;
    macos::NSEventMBS e;
    e.type = macos::NSEventMBS::LeftMouseDown;
    macos::NSEventMBS::setMouseLocationForTesting(macos::NSPointMBS { 70, 80 });
    macos::NSEventMonitorMBS::deliverLocal(e);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(OcravoMod::state().haveScannedFromScreen);
    EXPECT_EQ(monitor->MouseDownX, 70);
    EXPECT_EQ(monitor->MouseDownY, 80);

    // Echo and hover speech go on; a click during the start-up is not even recorded.
    facets::speaking(w()).currentVoiceStatus = Status::TypingEchoWord;
    mouse(macos::NSEventMBS::LeftMouseDown, 10, 10);
    EXPECT_TRUE(calls.isEmpty());
    facets::launch(w()).loading = true;
    mouse(macos::NSEventMBS::LeftMouseDown, 99, 99);
    EXPECT_EQ(monitor->MouseDownX, 10);
}

TEST_F(ModifierAndMouseTest, PointerMovesRestartTheHoverTimerOnlyBeyondTenPoints)
{
    frmMain &m = w();
    tick(facets::speechControls(m).chkHover);
    tick(facets::speechControls(m).chkHoverSafari, false);
    facets::hoverSpeech(m).HoverMouseX = 100;
    facets::hoverSpeech(m).HoverMouseY = 300;
    struct Case
    {
        double x, y;
        fw::Timer::RunModes mode;
    };
    for (const Case &c : std::vector<Case> { { 105, 300, fw::Timer::RunModes::Off },
             { 111, 300, fw::Timer::RunModes::Single }, { 100, 310, fw::Timer::RunModes::Off },
             { 100, 289, fw::Timer::RunModes::Single } }) {
        facets::windowControls(m).tmrHover.setRunMode(fw::Timer::RunModes::Off);
        mouse(macos::NSEventMBS::MouseMoved, c.x, c.y);
        EXPECT_EQ(facets::windowControls(m).tmrHover.RunMode(), c.mode) << c.x << "," << c.y;
    }
    // Browser-only hover: Pages in front switches it off, Safari restarts it.
    tick(facets::speechControls(m).chkHoverSafari);
    facets::input(m).currentApplicationType = LectavoMod::CurrentApplications::Pages;
    mouse(macos::NSEventMBS::MouseMoved, 200, 200);
    EXPECT_EQ(facets::windowControls(m).tmrHover.RunMode(), fw::Timer::RunModes::Off);
    facets::input(m).currentApplicationType = LectavoMod::CurrentApplications::SafariOrOpera;
    mouse(macos::NSEventMBS::MouseMoved, 200, 200);
    EXPECT_EQ(facets::windowControls(m).tmrHover.RunMode(), fw::Timer::RunModes::Single);
}

TEST_F(ModifierAndMouseTest, ADragOverTextCopiesTheSelectionAndAClickDoesNot)
{
    frmMain &m = w();
    tick(facets::speechControls(m).chkSelects);
    {
        fw::Clipboard clipboard;
        clipboard.setText("the user's text");
    }
    mouse(macos::NSEventMBS::LeftMouseDown, 300, 400);
    mouse(macos::NSEventMBS::LeftMouseUp, 310, 410);  // exactly 10 points: a click
    EXPECT_FALSE(calls.contains("copy"));
    mouse(macos::NSEventMBS::LeftMouseDown, 300, 400);
    mouse(macos::NSEventMBS::LeftMouseUp, 311, 400);
    EXPECT_EQ(calls.filter("copy").size(), 1);
    EXPECT_EQ(facets::readingClipboard(m).oldClipBoardText, "the user's text");
    EXPECT_EQ(facets::windowControls(m).tmrClipboard.RunMode(), fw::Timer::RunModes::Single);
    EXPECT_TRUE(facets::input(m).listenForKeyPresses);

    // Not in Finder, not while the program is in front, not with the box hidden.
    calls.clear();
    facets::input(m).currentApplicationType = LectavoMod::CurrentApplications::Finder;
    mouse(macos::NSEventMBS::LeftMouseDown, 300, 400);
    mouse(macos::NSEventMBS::LeftMouseUp, 400, 400);
    facets::input(m).currentApplicationType = LectavoMod::CurrentApplications::Other;
    facets::input(m).lectavoHasFocus = true;
    mouse(macos::NSEventMBS::LeftMouseDown, 300, 400);
    mouse(macos::NSEventMBS::LeftMouseUp, 400, 400);
    facets::input(m).lectavoHasFocus = false;
    tick(facets::speechControls(m).chkSelects, true, false);
    mouse(macos::NSEventMBS::LeftMouseDown, 300, 400);
    mouse(macos::NSEventMBS::LeftMouseUp, 400, 400);
    EXPECT_TRUE(calls.isEmpty());
}

// The Linux programs that play the parts of Calculator, Finder and the browsers give their
// kind through the program's own front-application listener, and the handlers act on it.
TEST_F(ModifierAndMouseTest, LinuxProgramsInFrontGiveTheirKindToTheHandlers)
{
    frmMain &m = w();
    macos::ManualFrontApplicationSource source;
    MyCarbonApplicationEventsMBS events(m);
    facets::input(m).ConnectApplicationEvents(events);
    events.Listen(source);
    tick(facets::speechControls(m).chkSelects);
    tick(facets::speechControls(m).chkHover);
    tick(facets::speechControls(m).chkHoverSafari);
    facets::hoverSpeech(m).HoverMouseX = facets::hoverSpeech(m).HoverMouseY = 0;

    struct Case
    {
        const char *program;
        bool calculatorResult;  // "=" speaks the Calculator's result
        bool copiesSelection;  // a drag copies the selection to speak it
        bool hoverTimer;  // browser-only hover runs
    };
    const Case cases[] = {
        { "gnome-calculator", true, true, false },
        { "kcalc", true, true, false },
        { "galculator", true, true, false },
        { "qalculate-gtk", true, true, false },
        { "nautilus", false, false, false },
        { "nemo", false, false, false },
        { "thunar", false, false, false },
        { "dolphin", false, false, false },
        { "pcmanfm", false, false, false },
        { "caja", false, false, false },
        { "firefox", false, true, true },
        { "firefox-esr", false, true, true },
        { "chromium", false, true, true },
        { "google-chrome", false, true, true },
        { "epiphany-browser", false, true, true },
        { "konqueror", false, true, true },
        { "gedit", false, true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        source.switchTo(QString::fromLatin1(c.program));
        calls.clear();
        press(QStringLiteral("="), 24);
        EXPECT_EQ(calls.contains("calculator result"), c.calculatorResult);
        calls.clear();
        mouse(macos::NSEventMBS::LeftMouseDown, 300, 400);
        mouse(macos::NSEventMBS::LeftMouseUp, 400, 400);
        EXPECT_EQ(calls.contains("copy"), c.copiesSelection);
        facets::windowControls(m).tmrHover.setRunMode(fw::Timer::RunModes::Off);
        mouse(macos::NSEventMBS::MouseMoved, 200, 200);
        EXPECT_EQ(facets::windowControls(m).tmrHover.RunMode() == fw::Timer::RunModes::Single,
            c.hoverTimer);
    }
}

TEST_F(ModifierAndMouseTest, AReleaseEndsDictationOrConsumesAWindowMoveFirst)
{
    frmMain &m = w();
    tick(facets::speechControls(m).chkSelects);
    tick(facets::speechControls(m).chkEchoDictation, false);
    facets::input(m).echoWordText = "ca";
    facets::dictation(m).isDictating = true;
    mouse(macos::NSEventMBS::LeftMouseDown, 0, 0);
    mouse(macos::NSEventMBS::LeftMouseUp, 100, 100);
    EXPECT_FALSE(facets::dictation(m).isDictating);
    EXPECT_EQ(facets::input(m).echoWordText, "ca");
    app->localWindowMoved = true;
    mouse(macos::NSEventMBS::LeftMouseUp, 100, 100);
    EXPECT_FALSE(app->localWindowMoved);
    EXPECT_EQ(facets::input(m).echoWordText, "ca");
    EXPECT_TRUE(calls.isEmpty());
    // While a document is read nothing more happens.
    facets::speaking(m).currentVoiceStatus = Status::ReadingDocument;
    mouse(macos::NSEventMBS::LeftMouseUp, 100, 100);
    EXPECT_EQ(facets::input(m).echoWordText, "ca");
}

TEST_F(ModifierAndMouseTest, AReleaseOutsideThePredictionWindowForgetsTheTypedWord)
{
    frmMain &m = w();
    tick(facets::speechControls(m).chkSelects, false);
    facets::prediction(m).bPredicting = true;
    // The window spans x 100 to 300 and y 100 to 250; 16 points above its top count as in.
    struct Case
    {
        double x, y;
        bool outside;
    };
    for (const Case &c : std::vector<Case> { { 150, 90, false }, { 150, 83, true },
             { 150, 84, false }, { 301, 150, true }, { 200, 250, false }, { 200, 251, true } }) {
        calls.clear();
        facets::input(m).echoWordText = "ca";
        mouse(macos::NSEventMBS::LeftMouseUp, c.x, c.y);
        EXPECT_EQ(facets::input(m).echoWordText, c.outside ? "" : "ca") << c.x << "," << c.y;
        EXPECT_EQ(calls, c.outside ? QStringList { "refresh \"\"" } : QStringList {});
    }
    // With prediction off every release forgets it; during the start-up none does.
    facets::prediction(m).bPredicting = false;
    facets::input(m).echoWordText = "ca";
    mouse(macos::NSEventMBS::LeftMouseUp, 150, 150);
    EXPECT_EQ(facets::input(m).echoWordText, "");
    facets::launch(m).loading = true;
    facets::input(m).echoWordText = "ca";
    mouse(macos::NSEventMBS::LeftMouseUp, 150, 150);
    EXPECT_EQ(facets::input(m).echoWordText, "ca");
}

// The toolbar window dragged by its frame (a press on it that the global monitor sees), with
// the window manager's report of the new place before the release or only after it, as
// openbox gives it.
TEST_F(ModifierAndMouseTest, DraggingTheToolbarAboveTheUsableTopDocksItOnceThePlaceSettles)
{
    frmMain &m = w();
    fw::StatusItem::setModelTrayForTesting(true);
    tick(facets::speechControls(m).chkSelects, false);
    const fw::DesktopDisplay display = fw::DesktopDisplay::DisplayAt(0);
    struct Case
    {
        const char *name;
        int top;  // where the drag puts the window's top, from the usable top
        bool reportedAfterRelease;
        bool pressSeenOnTheWindow;  // false: read once the pointer had left it
        bool docks;
    };
    const Case cases[] = {
        { "below the band", 20, false, true, false },
        { "into the band", -5, false, true, true },
        { "into the band, reported late", -5, true, true, true },
        { "into the band, the press read late", -5, false, false, true },
        { "into the band, the press read late, reported late", -5, true, false, true },
        { "to the usable top itself", 0, true, true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app->mainStatusItem.reset();
        facets::window(m).setBounds(200, display.AvailableTop + 40, 300, 40);
        facets::window(m).Show();
        calls.clear();
        const fw::Rect to { 200, double(display.AvailableTop + c.top), 300, 40 };
        mouse(macos::NSEventMBS::LeftMouseDown, 350,
            display.AvailableTop + (c.pressSeenOnTheWindow ? 45 : c.top + 5));
        if (!c.reportedAfterRelease)
            facets::window(m).setBounds(to);
        mouse(macos::NSEventMBS::LeftMouseUp, 350, display.AvailableTop + c.top + 5);
        if (c.reportedAfterRelease) {
            clock().advance(40);
            facets::window(m).setBounds(to);
        }
        // The test waits for the window manager to have said where the window went.
        EXPECT_TRUE(facets::window(m).Visible());
        EXPECT_FALSE(app->mainStatusItem);
        clock().advance(ToolbarDrag::kQuietMs);
        EXPECT_EQ(bool(app->mainStatusItem), c.docks);
        EXPECT_EQ(facets::window(m).Visible(), !c.docks);
        EXPECT_FALSE(facets::launch(m).windowHasMoved);
        EXPECT_TRUE(calls.isEmpty()) << calls.join(", ").toStdString();
        facets::window(m).Show();
    }
}

// The window manager placing the toolbar at its first showing, or the program placing it, is
// no drag: the user's first selection in another application is spoken, and so is the first
// after a drag of the toolbar that the window manager reported late.
TEST_F(ModifierAndMouseTest, OnlyTheUsersDragArmsTheDockingTest)
{
    frmMain &m = w();
    fw::StatusItem::setModelTrayForTesting(true);
    tick(facets::speechControls(m).chkSelects);
    const fw::DesktopDisplay display = fw::DesktopDisplay::DisplayAt(0);
    facets::window(m).Show();
    facets::window(m).setBounds(600, display.AvailableTop + 40, 300, 40);
    facets::window(m).setBounds(610, display.AvailableTop + 30, 300, 40);
    EXPECT_FALSE(facets::launch(m).windowHasMoved);
    const auto selectElsewhere = [&] {
        calls.clear();
        mouse(macos::NSEventMBS::LeftMouseDown, 100, 500);
        mouse(macos::NSEventMBS::LeftMouseUp, 180, 500);
        return calls.contains("copy");
    };
    // At once: a move read just before a press elsewhere is not a drag of the toolbar.
    EXPECT_TRUE(selectElsewhere()) << "the first selection after the window was placed";
    // Nor is one while the selection is made.
    calls.clear();
    mouse(macos::NSEventMBS::LeftMouseDown, 100, 500);
    facets::window(m).setBounds(612, display.AvailableTop + 30, 300, 40);
    EXPECT_FALSE(facets::launch(m).windowHasMoved);
    mouse(macos::NSEventMBS::LeftMouseUp, 180, 500);
    EXPECT_TRUE(calls.contains("copy")) << "the selection while the window was placed";
    clock().advance(ToolbarDrag::kQuietMs);
    EXPECT_FALSE(facets::launch(m).windowHasMoved);
    EXPECT_TRUE(facets::window(m).Visible());

    // A drag of the toolbar that stays below the band, reported after the release.
    mouse(macos::NSEventMBS::LeftMouseDown, 700, display.AvailableTop + 35);
    mouse(macos::NSEventMBS::LeftMouseUp, 750, display.AvailableTop + 135);
    clock().advance(30);
    facets::window(m).setBounds(660, display.AvailableTop + 130, 300, 40);
    EXPECT_TRUE(facets::launch(m).windowHasMoved);
    clock().advance(ToolbarDrag::kQuietMs);
    EXPECT_FALSE(facets::launch(m).windowHasMoved);
    EXPECT_TRUE(facets::window(m).Visible());
    // The window manager's later word on the place arms nothing either.
    facets::window(m).setBounds(661, display.AvailableTop + 131, 300, 40);
    EXPECT_TRUE(selectElsewhere()) << "the first selection after the toolbar was moved";
    EXPECT_TRUE(facets::window(m).Visible());
}

// Where no tray can show the status item, docking would leave the user no way back: the
// toolbar stays, whole below the band, and the log says why.
TEST_F(ModifierAndMouseTest, WithoutATrayADragIntoTheBandLeavesTheToolbarShown)
{
    frmMain &m = w();
    fw::StatusItem::setModelTrayForTesting(false);
    tick(facets::speechControls(m).chkSelects, false);
    const fw::DesktopDisplay display = fw::DesktopDisplay::DisplayAt(0);
    facets::window(m).Show();
    facets::window(m).setBounds(200, display.AvailableTop + 40, 300, 40);
    log().clear();
    mouse(macos::NSEventMBS::LeftMouseDown, 350, display.AvailableTop + 45);
    facets::window(m).setBounds(200, display.AvailableTop - 5, 300, 40);
    mouse(macos::NSEventMBS::LeftMouseUp, 350, display.AvailableTop);
    clock().advance(ToolbarDrag::kQuietMs);
    EXPECT_TRUE(facets::window(m).Visible());
    EXPECT_FALSE(app->mainStatusItem);
    EXPECT_EQ(facets::window(m).Bounds().Top, display.AvailableTop + 15);
    EXPECT_EQ(facets::window(m).Bounds().Left, 200);
    EXPECT_FALSE(facets::launch(m).windowHasMoved);
    EXPECT_EQ(log().lines().filter("no system tray").size(), 1)
        << log().lines().join("\n").toStdString();
    // Moving it back was the program's own placing: the next release, a moment later, is
    // nobody's drag.
    clock().advance(ToolbarDrag::kQuietMs + 1);
    calls.clear();
    tick(facets::speechControls(m).chkSelects);
    mouse(macos::NSEventMBS::LeftMouseDown, 100, 500);
    mouse(macos::NSEventMBS::LeftMouseUp, 180, 500);
    EXPECT_TRUE(calls.contains("copy"));
}

}  // namespace
