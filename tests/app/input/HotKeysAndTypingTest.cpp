// The global hot keys, the keyboard layout's key table and typing a letter by synthesised
// keys.
#include "InputTestSupport.h"
#include "core/LectavoMenu.h"
#include "input/HotKeysFacet.h"
#include "input/KeystrokesFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "mainwindow/WindowLink.h"
#include "partner/frmNeridaSpellPrediction.h"
#include "platform/framework/Menu.h"
#include "prediction/PredictionFacet.h"
#include "scanning/OcravoMod.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

namespace {

using inputtest::InputTest;

class HotKeysAndTypingTest : public InputTest
{
protected:
    // Delivers one edge of a system hot key, down or up, straight to the hot keys and past the key
    // monitor. The tests use press() for the monitor's side, so the two routes can be driven
    // separately.
    void hotKey(const char *name, int modifiers, bool down)
    {
        macos::HotKeyMBS::deliver(
            macos::HotKeyMBS::KeyCodeForText(QString::fromLatin1(name)), modifiers, down);
    }
};

TEST_F(HotKeysAndTypingTest, SuggestionKeysCompleteOnReleaseOnlyWhileTheWindowShows)
{
    // Attaches the hot keys; until this has run, the deliveries below would reach nothing.
    facets::hotKeys(w()).SetHotKeys(true);
    facets::prediction(w()).bPredicting = true;
    hotKey("F1", 0, true);  // the press does nothing
    hotKey("F1", 0, false);
    // The number in the key's name less one is the suggestion's index, so F5 completes 4. A
    // release is enough, even with no press before it.
    hotKey("F5", 0, false);
    EXPECT_EQ(calls, (QStringList { "complete 0", "complete 4" }));
    calls.clear();
    // The two conditions are tried one at a time: first a hidden window while predicting, then a
    // visible window without predicting. The window is shown again in between so that the second
    // release is held back by the other condition.
    predictionHidden = true;
    hotKey("F2", 0, false);
    predictionHidden = false;
    facets::prediction(w()).bPredicting = false;
    hotKey("F2", 0, false);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(HotKeysAndTypingTest, OnePressOfAFunctionKeyCompletesOnce)
{
    // The key monitor and the hot key both see the press: only one of them acts.
    facets::hotKeys(w()).SetHotKeys(true);
    facets::prediction(w()).bPredicting = true;
    // The monitor sees this press and completes suggestion 2; the release that follows must then
    // be swallowed by the hot key, or the word would be completed twice.
    press(QString(), macos::HotKeyMBS::KeyCodeForText("F3"));
    hotKey("F3", 0, false);
    EXPECT_EQ(calls, QStringList { "complete 2" });
    // The next press that the monitor does not hand over (prediction button hidden) is
    // completed by the hot key itself.
    facets::toolbarChoices(w()).toolPredictShowing = false;
    press(QString(), macos::HotKeyMBS::KeyCodeForText("F3"));
    hotKey("F3", 0, false);
    // The list was not cleared, so one more entry means one completion for the second press. It
    // also shows that the first press leaves no lasting block on the hot key.
    EXPECT_EQ(calls, (QStringList { "complete 2", "complete 2" }));
}

TEST_F(HotKeysAndTypingTest, ThePartnerEditionFollowsItsOwnSuggestionWindow)
{
    // The program's own answer whether the partner window is hidden: the window itself.
    app->currentTarget = LectavoType::Nerida;
    facets::hotKeys(w()).SetHotKeys(true);
    facets::prediction(w()).bPredicting = true;
    facets::prediction(w()).screenWidth = 1280;
    frmNeridaSpellPrediction::Window &partner = frmNeridaSpellPrediction::instance();
    clock().advance(200);  // its launch set-up parks it
    ASSERT_TRUE(partner.hiddenFromUser);
    hotKey("F1", 0, false);
    EXPECT_TRUE(calls.isEmpty()) << "parked, it has no suggestion to complete";
    // Loading words brings the parked window into view, which is what lets the suggestion keys
    // act.
    partner.LoadUI(QString(), { QStringLiteral("house"), QStringLiteral("horse") },
        NeridaMod::HelperWindowTypes::Prediction);
    ASSERT_FALSE(partner.hiddenFromUser);
    predictionHidden = true;  // the main edition's window plays no part
    // F2 gives index 1, the second of the two words loaded. In the main edition the hidden flag
    // set above would have stopped it.
    hotKey("F2", 0, false);
    EXPECT_EQ(calls, QStringList { "complete 1" });
    partner.HideFromUser();
    hotKey("F1", 0, false);
    // Unchanged from the check before: once the window is parked again, F1 adds nothing.
    EXPECT_EQ(calls, QStringList { "complete 1" });
}

TEST_F(HotKeysAndTypingTest, TheSEEditionStepsTheSpeechRateWithF3AndF4)
{
    app->currentTarget = LectavoType::SE;
    facets::hotKeys(w()).SetHotKeys(true);
    facets::prediction(w()).bPredicting = true;
    fw::DesktopSlider &slider = facets::speechControls(w()).sldSpeed;
    slider.setMinimumValue(55);
    slider.setMaximumValue(305);
    struct Case
    {
        int from;
        const char *key;
        int to;
    };
    // A step is 10, held inside 55 to 305. From 60, F3 would give 50 and stops at 55; from 65 it
    // lands on 55 exactly. From 300, F4 would give 310 and stops at 305.
    for (const Case &c : std::vector<Case> { { 180, "F3", 170 }, { 180, "F4", 190 },
             { 60, "F3", 55 }, { 65, "F3", 55 }, { 300, "F4", 305 }, { 295, "F4", 305 } }) {
        slider.setValue(c.from);
        hotKey(c.key, 0, false);
        EXPECT_EQ(slider.Value(), c.to) << c.from << " " << c.key;
    }
    // Prediction was on for all these releases, yet none completed a word: in this edition the
    // keys belong to the speech rate.
    EXPECT_TRUE(calls.isEmpty());
    // The key monitor hands F3 over whether prediction is on or not; F1 is an ordinary key.
    facets::prediction(w()).bPredicting = false;
    slider.setValue(180);
    press(QString(), macos::HotKeyMBS::KeyCodeForText("F3"));
    // One step from 180, so the press was handled once by the monitor's route.
    EXPECT_EQ(slider.Value(), 170);
}

TEST_F(HotKeysAndTypingTest, ControlF7PlaysControlF8StopsAndTheScanKeyNeedsTheOcrApplication)
{
    // Must be set before SetHotKeys, which decides from it whether the scan key is made at all.
    OcravoMod::state().scanningAvailable = false;
    facets::hotKeys(w()).SetHotKeys(true);
    EXPECT_FALSE(facets::hotKeys(w()).hotKeyS);
    hotKey("F7", macos::keys::HotCommand, true);
    EXPECT_EQ(logged("frmMain.PressPlay called from frmMain.HotKeyHandler"), 1);
    // Unlike the suggestion keys, which wait for the release, the playback keys ignore it.
    hotKey("F8", macos::keys::HotCommand, false);  // acts as the key goes down
    EXPECT_TRUE(calls.isEmpty());
    hotKey("F8", macos::keys::HotCommand, true);
    EXPECT_EQ(calls, QStringList { "stop frmMain.HotKeyHandler true" });
    facets::hotKeys(w()).SetHotKeys(false);
    hotKey("F8", macos::keys::HotCommand, true);
    EXPECT_EQ(calls.size(), 1);  // detached
    // Switching off detaches the key but keeps its object, so a set pointer does not mean that the
    // key acts.
    EXPECT_TRUE(facets::hotKeys(w()).hotKeyF8);

    OcravoMod::state().scanningAvailable = true;
    facets::hotKeys(w()).SetHotKeys(true);
    ASSERT_TRUE(facets::hotKeys(w()).hotKeyS);
    EXPECT_EQ(facets::hotKeys(w()).hotKeyS->modifiers(),
        macos::keys::HotCommand | macos::keys::HotOption);
}

// One press of Control-F7 or Control-F8 as the X server gives it while a window of the program
// has the keyboard: the window gets the key (and its menu bar's shortcut fires) and the raw key
// events show it to the watched hot key. The command runs once, whichever comes first.
class HotKeyInOwnWindowTest : public HotKeysAndTypingTest
{
protected:
    // Scanning is made available before SetHotKeys so that the scan key exists. The events are
    // processed last because the window gets the keyboard through them, and the tests check for
    // that focus first.
    void SetUp() override
    {
        HotKeysAndTypingTest::SetUp();
        OcravoMod::state().scanningAvailable = true;
        facets::hotKeys(w()).SetHotKeys(true);
        facets::window(w()).Show();
        facets::window(w()).widget()->activateWindow();
        QApplication::processEvents();
    }
    // The null check matters: with no focused window and no native handle yet, two null pointers
    // would compare equal and the answer would wrongly be yes.
    bool focused()
    {
        return QGuiApplication::focusWindow()
            && QGuiApplication::focusWindow()
            == facets::window(w()).widget()->window()->windowHandle();
    }
    // The window binds the bar's keys anew once a change of the bar has been posted.
    void rebind()
    {
        // Runs what is due on the test clock without moving time, then the events posted to Qt.
        // Skipping this after a change would leave the old key bound.
        clock().advance(0);
        QApplication::processEvents();
    }
    // The window's side of a press. Control is given as Qt's modifier here and as HotCommand in
    // watchedKey; both mean the same key.
    void menuKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(facets::window(w()).widget(), key, modifiers);
    }
    // The raw events' side of the same press, down and up together. It uses deliverWatched and not
    // deliver, because the hot key must first consider whether the focused window takes the key
    // itself.
    void watchedKey(const char *name, int modifiers)
    {
        const std::int64_t code = macos::HotKeyMBS::KeyCodeForText(QString::fromLatin1(name));
        macos::HotKeyMBS::deliverWatched(code, modifiers, true);
        macos::HotKeyMBS::deliverWatched(code, modifiers, false);
    }
};

TEST_F(HotKeyInOwnWindowTest, OnePressOfPlayOrStopRunsItsCommandOnce)
{
    ASSERT_TRUE(focused());
    // The two sides of a press can arrive in either order, so both are tried with the same
    // expected result.
    for (const bool hotKeyFirst : { true, false }) {
        SCOPED_TRACE(hotKeyFirst ? "hot key first" : "menu first");
        log().clear();
        calls.clear();
        if (hotKeyFirst)
            watchedKey("F7", macos::keys::HotCommand);
        menuKey(Qt::Key_F7, Qt::ControlModifier);
        if (!hotKeyFirst)
            watchedKey("F7", macos::keys::HotCommand);
        // Three counts together: the command ran once, the menu ran it, and the hot key stayed out
        // of it. The total alone would not tell which side acted.
        EXPECT_EQ(logged("frmMain.PressPlay called from"), 1);
        EXPECT_EQ(logged("frmMain.PressPlay called from App.mnuPlay"), 1);
        EXPECT_EQ(logged("frmMain.HotKeyHandler"), 0);

        if (hotKeyFirst)
            watchedKey("F8", macos::keys::HotCommand);
        menuKey(Qt::Key_F8, Qt::ControlModifier);
        if (!hotKeyFirst)
            watchedKey("F8", macos::keys::HotCommand);
        EXPECT_EQ(calls, QStringList { "stop App.mnuStop true" });
    }
}

TEST_F(HotKeyInOwnWindowTest, TheScanKeyIsLeftToTheMenuWhileAWindowOfTheProgramHasTheKeyboard)
{
    ASSERT_TRUE(focused());
    ASSERT_TRUE(facets::hotKeys(w()).hotKeyS);
    // Without a visible menu item the key would fall to the hot key, and the silence checked below
    // would prove nothing.
    ASSERT_TRUE(app->menu().isVisible(QStringLiteral("mnuScanFromScreen")));
    log().clear();
    watchedKey("s", macos::keys::HotCommand | macos::keys::HotOption);
    EXPECT_EQ(logged("frmMain.HotKeyHandler"), 0);
    // The reason for that silence: the window with the keyboard has this shortcut bound. It is the
    // same combination as the watched one, written as a Qt key sequence.
    EXPECT_TRUE(fw::keyboardWindowTakesKeys(QKeySequence(QStringLiteral("Ctrl+Alt+S"))));
}

TEST_F(HotKeyInOwnWindowTest, AKeyTheMenuDoesNotRunIsTheHotKeys)
{
    ASSERT_TRUE(focused());
    struct Case
    {
        const char *what;
        std::function<void(fw::DesktopMenuItem &play)> change;
    };
    const std::vector<Case> cases {
        { "Play hidden",
            [](fw::DesktopMenuItem &play) {
                play.setVisible(false);
            } },
        { "Play disabled",
            [](fw::DesktopMenuItem &play) {
                play.setEnabled(false);
            } },
        { "Play on another key",
            [](fw::DesktopMenuItem &play) {
                play.setShortcut(QStringLiteral("Cmd+Shift+P"));
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fw::DesktopMenuItem &play = app->menu().item(QStringLiteral("mnuPlay"));
        // Kept before the change, since one of the cases replaces it.
        const QString shortcut = play.Shortcut();
        c.change(play);
        // The window must pick up the changed item before the keys arrive; with the old binding
        // the menu would still take Control-F7.
        rebind();
        log().clear();
        watchedKey("F7", macos::keys::HotCommand);
        // The menu side is sent too, so the total of one shows that the hot key acted and the menu
        // did not.
        menuKey(Qt::Key_F7, Qt::ControlModifier);
        EXPECT_EQ(logged("frmMain.PressPlay called from"), 1);
        EXPECT_EQ(logged("frmMain.PressPlay called from frmMain.HotKeyHandler"), 1);
        // All three properties are put back whichever one was changed, and the keys are bound
        // again, so the next case starts from a normal Play item.
        play.setVisible(true);
        play.setEnabled(true);
        play.setShortcut(shortcut);
        rebind();
    }
}

TEST_F(HotKeyInOwnWindowTest, InAWindowWithoutTheMenuBarTheHotKeyActs)
{
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    // The focus must really have moved away from the main window, or its menu would take the keys.
    ASSERT_EQ(QGuiApplication::focusWindow(), other.windowHandle());
    log().clear();
    watchedKey("F7", macos::keys::HotCommand);
    QTest::keyClick(&other, Qt::Key_F7, Qt::ControlModifier);
    EXPECT_EQ(logged("frmMain.PressPlay called from"), 1);
    EXPECT_EQ(logged("frmMain.PressPlay called from frmMain.HotKeyHandler"), 1);
    watchedKey("F8", macos::keys::HotCommand);
    QTest::keyClick(&other, Qt::Key_F8, Qt::ControlModifier);
    EXPECT_EQ(calls, QStringList { "stop frmMain.HotKeyHandler true" });
}

TEST_F(HotKeysAndTypingTest, TheKeyTableFindsEachLetterInItsFixedOrder)
{
    // Two keys give "x" with no modifier: the lower key code wins.
    keyboard->keys[7] = { "x", "X", "", "", "" };
    keyboard->keys[9] = { "x", "V", "", "", "" };
    // A new name is what makes CheckKeyboardLayout read the changed keys; with the old name the
    // table would stay as it was.
    keyboard->name = "second layout";
    facets::keystrokes(w()).CheckKeyboardLayout();
    // One row for each key code from 0 to 127.
    ASSERT_EQ(facets::windowControls(w()).lstKeycodes.RowCount(), 128);
    EXPECT_EQ(facets::keystrokes(w()).currentKeyboardName, "second layout");
    struct Case
    {
        QString letter;
        std::int64_t code;
        bool shift, option, control;
    };
    // Each lookup returns the key code and leaves the needed modifiers in the three flags. "!"
    // comes last on purpose for the check after the loop: it leaves shift set, and a failed lookup
    // must not clear it.
    for (const Case &c :
        std::vector<Case> { { "a", 0, false, false, false }, { "A", 0, true, false, false },
            { "x", 7, false, false, false }, { "é", 14, false, true, false },
            { "´", 14, true, true, false }, { "æ", 0, false, true, false },
            { "\x14", 17, false, false, true }, { "!", 18, true, false, false } }) {
        EXPECT_EQ(facets::keystrokes(w()).GetKeycode(c.letter), c.code) << c.letter.toStdString();
        EXPECT_EQ(facets::keystrokes(w()).keycodeshiftdown, c.shift);
        EXPECT_EQ(facets::keystrokes(w()).keycodeoptiondown, c.option);
        EXPECT_EQ(facets::keystrokes(w()).keycodecontroldown, c.control);
    }
    // A letter no key gives leaves the flags as they were.
    EXPECT_EQ(facets::keystrokes(w()).GetKeycode("ß"), -1);
    EXPECT_TRUE(facets::keystrokes(w()).keycodeshiftdown);
}

TEST_F(HotKeysAndTypingTest, TheTableIsRebuiltOnlyWhenTheLayoutNameChanges)
{
    keyboard->keys[0] = { "q", "Q", "", "", "" };
    facets::keystrokes(w()).CheckKeyboardLayout();  // same name: the old table stays
    EXPECT_EQ(facets::keystrokes(w()).GetKeycode("a"), 0);
    keyboard->name = "french";
    facets::keystrokes(w()).CheckKeyboardLayout();
    EXPECT_EQ(facets::keystrokes(w()).GetKeycode("q"), 0);
    // The rebuild replaces the rows and does not add to them: "a" was on key 0 in the old layout
    // and is gone from the new one.
    EXPECT_EQ(facets::keystrokes(w()).GetKeycode("a"), -1);
}

TEST_F(HotKeysAndTypingTest, AKeyboardWhoseLayoutHasNoNameStillGetsItsTable)
{
    // Some X servers (Xvfb among them) name no layout: the name never changes from the empty
    // one the program starts with, and the table must still be built once.
    facets::windowControls(w()).lstKeycodes.RemoveAllRows();
    // Both names are now empty and so equal. Comparing names alone would find nothing to do, so
    // the missing rows have to trigger the build.
    facets::keystrokes(w()).currentKeyboardName.clear();
    keyboard->name.clear();
    facets::keystrokes(w()).CheckKeyboardLayout();
    ASSERT_EQ(facets::windowControls(w()).lstKeycodes.RowCount(), 128);
    EXPECT_EQ(facets::keystrokes(w()).GetKeycode("a"), 0);
}

TEST_F(HotKeysAndTypingTest, ALookupInAShortTableFailsWhenItReachesAMissingRow)
{
    facets::windowControls(w()).lstKeycodes.RemoveAllRows();
    // One row for key code 0: the code, the plain letter, then the letter with shift.
    facets::windowControls(w()).lstKeycodes.AddRow(QStringList { "0", "a", "A", "", "", "" });
    EXPECT_EQ(facets::keystrokes(w()).GetKeycode("a"), 0);
    // Row 0 does hold "A", but in the shift column. The search goes through the plain letters of
    // all rows before it looks at shift, so it runs into the missing row 1 first and gives up with
    // -1.
    EXPECT_EQ(facets::keystrokes(w()).GetKeycode("A"), -1);
    EXPECT_EQ(logged("frmMain.GetKeycode Error (-1): the key table has no row 1"), 1);
}

TEST_F(HotKeysAndTypingTest, ALetterIsTypedWithItsModifiersPressedAndReleasedInOrder)
{
    facets::keystrokes(w()).TypeThisLetter("´");
    // The letter is character 180 on key 14 and needs both modifiers. They are released in the
    // order they were pressed, Shift before Option, not in reverse.
    EXPECT_EQ(keyboard->presses,
        (QStringList { "Shift down", "Option down", "key 180/14", "Shift up", "Option up" }));
    EXPECT_EQ(logged("TypeThisLetter done"), 1);
    keyboard->presses.clear();
    facets::keystrokes(w()).TypeThisLetter("\x14");
    EXPECT_EQ(keyboard->presses, (QStringList { "Control down", "key 20/17", "Control up" }));
    keyboard->presses.clear();
    facets::keystrokes(w()).TypeThisLetter("ß");
    // The lookup fails before anything is sent, so not even a modifier goes down.
    EXPECT_TRUE(keyboard->presses.isEmpty());
    EXPECT_EQ(logged("TypeThisLetter not found"), 1);
}

TEST_F(HotKeysAndTypingTest, AModifierIsNeverLeftHeldWhenTheKeyPressFails)
{
    // Key 0 is the one that gives "A", so the failure strikes after Shift has gone down.
    keyboard->failOnKey = 0;
    facets::keystrokes(w()).TypeThisLetter("A");
    // Shift up must follow although the key itself never went out; a modifier left down would
    // change whatever the user types next.
    EXPECT_EQ(keyboard->presses, (QStringList { "Shift down", "Shift up" }));
    EXPECT_EQ(logged("frmMain.TypeThisLetter Error (0): the key could not be sent"), 1);
    // The success line must be missing, so the log tells a failed letter from a typed one.
    EXPECT_EQ(logged("TypeThisLetter done"), 0);
}

}  // namespace
