// The key-down handler: echo, prediction and learning calls for typed key sequences, the
// editing keys, the Calculator, the correction of a space before a sentence mark, and the
// keys the program sends itself.
#include "InputTestSupport.h"
#include "core/FrontApplication.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "input/DictationFacet.h"
#include "input/FrontApplicationTracking.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/macos/FrontApplication.h"
#include "prediction/PredictionFacet.h"

#include <QDir>
#include <QFile>

namespace {

using inputtest::InputTest;

// Drives the key-down handler by handing made-up key events to the monitors, then compares four
// things: the ordered list of recorded calls, the word and sentence text still being collected,
// the keys the program sent itself, and its log lines. A test first ticks boxes or sets facet
// state, then types, since the handler reads those settings as the keys arrive. The number in
// brackets after KeyDownMethod in a speak entry tells which branch spoke. The fixture builds a new
// application per test; tables whose rows need a fresh one call TearDown and SetUp themselves, so
// a window reference taken before that must not be used afterwards.
class KeyDownTest : public InputTest
{
protected:
    // Word echo, prediction, learning and next-word prediction on.
    void predictingWithEcho()
    {
        frmMain &m = w();
        // tick also makes the box visible, which counts here: a ticked but hidden word box
        // collects words without speaking them.
        tick(facets::speechControls(m).chkWords);
        facets::prediction(m).bPredicting = true;
        tick(facets::predictControls(m).chkAutoAdd);
        tick(facets::predictControls(m).chkPredictNextWord);
    }
};

TEST_F(KeyDownTest, AWordEndedBySpaceIsLearnedSpokenAndFollowedByNextWordSuggestions)
{
    predictingWithEcho();
    type("cat ");
    // The three letters refresh the suggestions with the word so far. The space then learns the
    // bare word "cat", while the spoken text and the next-word request both keep the space, as
    // "cat ".
    EXPECT_EQ(calls,
        (QStringList { "refresh \"c\"", "refresh \"ca\"", "refresh \"cat\"", "learn \"cat\"",
            "speak \"cat \" 3 true MyNSEventMonitor.KeyDownMethod [7]", "next \"cat \"" }));
    EXPECT_EQ(facets::input(w()).echoWordText, "");
    EXPECT_EQ(logged("Space pressed, now updating prediction for: "), 1);
    // The key handler's log never carries what was typed.
    EXPECT_EQ(log().lines().filter("cat").size(), 0);
}

// A switch the window system has made, reported only when the source gets to it: the keys
// typed into the new application are read on a connection of their own and may come first.
class LateSwitch : public macos::FrontApplicationSource
{
public:
    // The name of an application that has come to the front without being reported yet; empty when
    // there is nothing to report.
    QString pending;
    void arrive()
    {
        // The exchange empties pending before the listener runs, so one switch is reported once,
        // even if the listener causes another catch-up. Without a listener the name stays pending.
        if (!pending.isEmpty() && Switched)
            Switched(std::exchange(pending, QString()));
    }

protected:
    // Lets the code under test fetch the waiting report itself, before the test calls arrive().
    void catchUp() override { arrive(); }
};

// The program's application events, listening to source, once the start-up is over.
InputFacet &listenForSwitches(frmMain &m, LateSwitch &source)
{
    InputFacet &input = facets::input(m);
    // An event object left by the start-up is reused, so its handlers are not connected a second
    // time.
    if (!input.aEvents) {
        input.aEvents = std::make_shared<MyCarbonApplicationEventsMBS>(m);
        input.ConnectApplicationEvents(*input.aEvents);
    }
    facets::launch(m).loading = false;
    input.aEvents->Listen(source);
    return input;
}

TEST_F(KeyDownTest, KeysReadBeforeTheSwitchToTheirApplicationBeginItsWord)
{
    predictingWithEcho();
    LateSwitch source;
    listenForSwitches(w(), source);
    // Setting the name reports nothing. It has to be picked up through catchUp() while the first
    // key is handled, before "t" is added to the word.
    source.pending = QStringLiteral("mousepad");
    type("th");
    source.arrive();  // the report, late: the switch was handled before the keys
    EXPECT_EQ(GlobalMod::state().currentApplicationName, "mousepad");
    EXPECT_EQ(facets::input(w()).echoWordText, "th");
    ASSERT_FALSE(calls.isEmpty());
    // Just the last call is compared, because handling the switch may record calls of its own
    // before the letters.
    EXPECT_EQ(calls.back(), "refresh \"th\"") << calls.join(u'|').toStdString();
}

// A press into the program's toolbar that has brought it to the front, the switch not reported
// yet: the command pressed knows the program holds the focus, and the user's application is
// still the one before it.
TEST_F(KeyDownTest, APressIntoTheProgramsOwnWindowCatchesUpTheSwitchToIt)
{
    LateSwitch source;
    InputFacet &input = listenForSwitches(w(), source);
    source.pending = QStringLiteral("mousepad");
    // Makes mousepad the user's application first, so there is an earlier one to remember when the
    // program itself comes to the front.
    source.arrive();
    ASSERT_FALSE(input.lectavoHasFocus);
    source.pending = GlobalMod::state().appTitle;
    // With an empty title the check below that nothing is pending would pass without any catch-up.
    ASSERT_FALSE(source.pending.isEmpty());
    macos::NSEventMBS press;
    press.type = macos::NSEventMBS::LeftMouseDown;
    // The press goes through the local monitor, the path for events in the program's own windows;
    // keys typed elsewhere come through deliverGlobal.
    macos::NSEventMonitorMBS::deliverLocal(press);
    EXPECT_TRUE(source.pending.isEmpty()) << "the switch was not caught up";
    EXPECT_TRUE(input.lectavoHasFocus);
    EXPECT_EQ(GlobalMod::UsersApplicationName(), "mousepad");
}

TEST_F(KeyDownTest, KeySequencesGiveTheirEchoAndPredictionCalls)
{
    struct Case
    {
        const char *name;
        // Takes the window as an argument because it runs after the row's SetUp, on an application
        // that does not exist while the table is built.
        std::function<void(frmMain &)> setUp;
        QString typed;
        QStringList expected;
        // The word and the sentence below it are the texts still held after the last key, not
        // texts that were spoken.
        QString word;
        QString sentence;
    };
    const std::vector<Case> cases {
        { "a space alone ends no word",
            [](frmMain &m) {
                tick(facets::speechControls(m).chkWords);
            },
            " ", {}, "", "" },
        { "a full stop ends the word, learned with it as a sentence's end; the sentence-end "
          "step does nothing",
            [](frmMain &m) {
                tick(facets::speechControls(m).chkWords);
                // With prediction on, the sentence is collected although its box is not ticked,
                // hence "at." as the remaining sentence. Rows that tick just the word box end with
                // an empty one.
                facets::prediction(m).bPredicting = true;
                tick(facets::predictControls(m).chkAutoAdd);
            },
            "at.",
            { "refresh \"a\"", "refresh \"at\"", "learn \"at.\"",
                "speak \"at.\" 3 true MyNSEventMonitor.KeyDownMethod [7]", "refresh \"\"" },
            "", "at." },
        { "the space after the mark speaks the sentence",
            [](frmMain &m) {
                // The full stop alone speaks nothing; the following space completes "at. ", which
                // is spoken with both characters and then emptied. With the word box off, no call
                // hides or refreshes the window.
                tick(facets::speechControls(m).chkSentences);
            },
            "at. ", { "speak \"at. \" 3 true MyNSEventMonitor.KeyDownMethod [8]" }, "", "" },
        { "a wildcard word is spoken but neither learned nor followed",
            [](frmMain &m) {
                tick(facets::speechControls(m).chkWords);
                facets::prediction(m).bPredicting = true;
                // Learning and next-word prediction are both on, so their missing calls come from
                // the wildcard in "c*t". An empty refresh takes the place of the next-word
                // request.
                tick(facets::predictControls(m).chkAutoAdd);
                tick(facets::predictControls(m).chkPredictNextWord);
            },
            "c*t ",
            { "refresh \"c\"", "refresh \"c*\"", "refresh \"c*t\"",
                "speak \"c*t \" 3 true MyNSEventMonitor.KeyDownMethod [7]", "refresh \"\"" },
            "", "c*t " },
        { "without prediction a word end hides the window and speaks",
            [](frmMain &m) {
                tick(facets::speechControls(m).chkWords);
            },
            "at ", { "hide", "speak \"at \" 3 true MyNSEventMonitor.KeyDownMethod [7]" }, "", "" },
        { "a word of one letter ends at its space",
            [](frmMain &m) {
                tick(facets::speechControls(m).chkWords);
            },
            "I ", { "hide", "speak \"I \" 3 true MyNSEventMonitor.KeyDownMethod [7]" }, "", "" },
        { "a hidden but ticked word box collects words without speaking them",
            [](frmMain &m) {
                tick(facets::speechControls(m).chkWords, true, false);
                tick(facets::speechControls(m).chkCharacters);
            },
            "at",
            { "speak \"a\" 6 true MyNSEventMonitor.KeyDownMethod [4]",
                "speak \"t\" 6 true MyNSEventMonitor.KeyDownMethod [4]" },
            "at", "" },
        { "a hidden but ticked sentence box still speaks the sentence",
            [](frmMain &m) {
                tick(facets::speechControls(m).chkSentences, true, false);
                // Spelling is enough for the refresh calls without this row turning prediction on.
                // The mark and the space both refresh with empty text, and the sentence is spoken
                // after that.
                facets::settingsLoading(m).bSpelling = true;
            },
            "at. ",
            { "refresh \"a\"", "refresh \"at\"", "refresh \"\"", "refresh \"\"",
                "speak \"at. \" 3 true MyNSEventMonitor.KeyDownMethod [8]" },
            "", "" },
        { "the Calculator closes both gates and echoes letters",
            [](frmMain &m) {
                tick(facets::speechControls(m).chkWords);
                tick(facets::speechControls(m).chkSentences);
                // Characters are echoed here although their box is not ticked, and no word or
                // sentence is collected although both of theirs are. The "=" arrives with keyFor's
                // fallback code 7, so its character is what asks for the result.
                facets::input(m).currentApplicationType
                    = LectavoMod::CurrentApplications::Calculator;
            },
            "1.=",
            { "speak \"1\" 6 true MyNSEventMonitor.KeyDownMethod [4]",
                "speak \".\" 6 true MyNSEventMonitor.KeyDownMethod [3]", "calculator result" },
            "", "" },
        { "a suggestion being typed is not echoed as letters",
            [](frmMain &m) {
                tick(facets::speechControls(m).chkCharacters);
                facets::prediction(m).bPredicting = true;
                // Holds back both the letter echo and the refresh calls that the two settings
                // above would cause, yet the letters still join the word and the sentence.
                facets::prediction(m).completingPrediction = true;
            },
            "at", {}, "at", "at" },
        { "with every echo off nothing happens", [](frmMain &) {}, "at ", {}, "", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework runs SetUp once per test, not per row. Rebuilding here keeps ticked
        // boxes, collected text and recorded calls of one row out of the next.
        TearDown();
        SetUp();
        c.setUp(w());
        type(c.typed);
        EXPECT_EQ(calls, c.expected) << calls.join(" | ").toStdString();
        EXPECT_EQ(facets::input(w()).echoWordText, c.word);
        EXPECT_EQ(facets::input(w()).echoSentenceText, c.sentence);
    }
}

TEST_F(KeyDownTest, TheSpaceBeforeAMarkIsCorrectedWithTwoBackspacesAndTheMark)
{
    tick(facets::speechControls(w()).chkSentences);
    // The global monitor sees the program's own keystrokes like the user's: deliver each
    // synthesised key to the handler while the correction runs.
    QStringList flagDuringPresses;
    // Runs inside pressKey, so the synthesised key reaches the handler while the correction is
    // still in progress. If it were not ignored, the backspaces would also shorten the collected
    // sentence. The callback refers to a local list and is therefore removed before more typing.
    keyboard->afterPress = [this, &flagDuringPresses](int charCode, std::int64_t keyCode) {
        flagDuringPresses << (facets::input(w()).listenForKeyPresses ? "listening" : "ignoring");
        press(QString(QChar(charCode)), keyCode);
    };
    type("cat .");
    // Entries read character code/key code. The application already shows "cat .", so the first
    // Backspace removes the mark, the second removes the space, and 46/47 types the full stop
    // again, giving "cat.".
    EXPECT_EQ(keyboard->presses, (QStringList { "key 8/51", "key 8/51", "key 46/47" }));
    EXPECT_EQ(flagDuringPresses, (QStringList { "ignoring", "ignoring", "ignoring" }));
    EXPECT_TRUE(facets::input(w()).listenForKeyPresses);
    // The collected sentence is rewritten from "cat ." to "cat. ", with the space moved behind the
    // mark, but it is not spoken yet.
    EXPECT_EQ(facets::input(w()).echoSentenceText, "cat. ");
    EXPECT_TRUE(calls.isEmpty()) << calls.join('\n').toStdString();
    // The synthesised keys reached no part of the handler, not even its log line.
    EXPECT_EQ(logged("MyNSEventMonitor.KeyDownMethod :51:"), 0);
    // The one line belongs to the full stop the user typed; a second would mean the program's own
    // full stop had been handled.
    EXPECT_EQ(logged("MyNSEventMonitor.KeyDownMethod :47:"), 1);

    // The next space makes two spaces: that sentence is kept for the next one.
    keyboard->afterPress = nullptr;
    type(" ");
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(facets::input(w()).echoSentenceText, "cat.  ");
}

TEST_F(KeyDownTest, AFailedCorrectionStillListensToKeysAfterwards)
{
    tick(facets::speechControls(w()).chkSentences);
    // The first Backspace now throws out of pressKey, so the correction ends early. The listening
    // flag has to be restored on that way out too, or all later keys would be ignored.
    keyboard->failOnKey = 51;
    type("cat .");
    EXPECT_TRUE(facets::input(w()).listenForKeyPresses);
    EXPECT_EQ(logged("MyNSEventMonitor.KeyDownMethod Error (0): the key could not be sent"), 1);
    keyboard->failOnKey = -1;
    type("a");
    // Just the ending is checked: what the broken-off correction left in the sentence is not
    // fixed, but a new letter must be added to it.
    EXPECT_TRUE(facets::input(w()).echoSentenceText.endsWith("a"));
}

TEST_F(KeyDownTest, TheCorrectionStopsWhenAnotherApplicationComesToTheFront)
{
    tick(facets::speechControls(w()).chkSentences);
    GlobalMod::state().currentApplicationName = "TextEdit";
    // The front application changes right after the first Backspace. The second Backspace and the
    // mark would land in Terminal, so the name has to be compared again between presses.
    keyboard->afterPress = [](int, std::int64_t) {
        GlobalMod::state().currentApplicationName = "Terminal";
    };
    type("cat .");
    EXPECT_EQ(keyboard->presses, QStringList { "key 8/51" });
    EXPECT_TRUE(facets::input(w()).listenForKeyPresses);
}

TEST_F(KeyDownTest, KeysAreIgnoredEntirelyWhileNotListeningOrQuitting)
{
    tick(facets::speechControls(w()).chkCharacters);
    tick(facets::speechControls(w()).chkWords);
    facets::input(w()).listenForKeyPresses = false;
    type("at ");
    // Listening is switched back on so that the second "at " is stopped by the quitting flag
    // alone.
    facets::input(w()).listenForKeyPresses = true;
    app->isQuitting = true;
    type("at ");
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(facets::input(w()).echoWordText, "");
    // A handled key logs a line with this prefix, so none at all shows that both checks come
    // before the logging.
    EXPECT_EQ(logged("MyNSEventMonitor.KeyDownMethod :"), 0);
}

TEST_F(KeyDownTest, NothingTypedIntoAPasswordFieldIsEchoedLearnedOrLogged)
{
    predictingWithEcho();
    tick(facets::speechControls(w()).chkCharacters);
    tick(facets::speechControls(w()).chkSentences);
    // Leaves a word in progress before the password field. The empty texts checked later show that
    // "se" is dropped as well, not just that nothing is added to it.
    type("se");
    calls.clear();
    macos::SecureInput::setAnswerForTesting([] {
        return macos::SecureField::Yes;
    });
    // Letters, a word's end, a sentence's end and then Return would each take a different speaking
    // or learning branch in an ordinary field.
    type("cat. ");
    press("\r", macos::keys::Return);
    EXPECT_TRUE(calls.isEmpty()) << calls.join('\n').toStdString();
    EXPECT_EQ(facets::input(w()).echoWordText, "");
    EXPECT_EQ(facets::input(w()).echoSentenceText, "");
    EXPECT_EQ(logged("MyNSEventMonitor.KeyDownMethod :"), 2);  // the two keys before it
    // Back in an ordinary field the letters are echoed again.
    macos::SecureInput::setAnswerForTesting([] {
        return macos::SecureField::No;
    });
    type("a");
    EXPECT_EQ(calls.filter("speak \"a\" 6").size(), 1);
}

TEST_F(KeyDownTest, EditingKeysWorkOnTheTypedTextWhateverTheTypingModifiers)
{
    tick(facets::speechControls(w()).chkWords);
    tick(facets::speechControls(w()).chkSentences);
    type("cat");
    // These flags carry the Alt bit 0x80000 but with 0x40 for the right key, so this is typing and
    // shortens the word instead of forgetting it.
    press("\b", macos::keys::Backspace, 0x80140);  // AltGr-Backspace
    EXPECT_EQ(facets::input(w()).echoWordText, "ca");
    EXPECT_EQ(facets::input(w()).echoSentenceText, "ca");
    press("\b", macos::keys::Backspace, 0x20102);  // Shift-Backspace
    EXPECT_EQ(facets::input(w()).echoWordText, "c");
    type("a");
    // The caret has moved, so the collected text no longer matches what stands before it, and both
    // texts are dropped.
    press(QString(), macos::keys::Left);
    EXPECT_EQ(facets::input(w()).echoWordText, "");
    EXPECT_EQ(facets::input(w()).echoSentenceText, "");
    // Backspace with an empty word still shortens the sentence.
    type("a b");
    // Typing alone would leave "b" as the word. Clearing it by hand gives an empty word beside the
    // sentence "a b", which Backspace must still cut to "a ".
    facets::input(w()).echoWordText.clear();
    press("\b", macos::keys::Backspace);
    EXPECT_EQ(facets::input(w()).echoSentenceText, "a ");
    // The count matches the two Backspaces that shortened a word; the third met an empty one.
    EXPECT_EQ(logged("MyNSEventMonitor.KeyDownMethod[1] echoWordText = "), 2);
}

TEST_F(KeyDownTest, ReturnSpeaksTheSentenceOrTheLastWord)
{
    struct Case
    {
        bool words, sentences;
        QStringList expected;
    };
    // With both boxes ticked just the sentence is spoken, since it already contains the last word.
    // The word is spoken by itself when sentences are off.
    const std::vector<Case> cases {
        { false, true, { "speak \"the cat\" 3 true MyNSEventMonitor.KeyDownMethod [1]" } },
        { true, false, { "speak \"cat\" 3 true MyNSEventMonitor.KeyDownMethod [2]" } },
        { true, true, { "speak \"the cat\" 3 true MyNSEventMonitor.KeyDownMethod [1]" } },
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        // The texts are set directly instead of typed, so the recorded calls come from Return
        // alone.
        facets::input(w()).echoWordText = "cat";
        facets::input(w()).echoSentenceText = "the cat";
        tick(facets::speechControls(w()).chkWords, c.words);
        tick(facets::speechControls(w()).chkSentences, c.sentences);
        press("\r", macos::keys::Enter, 0x20102);  // Shift-Enter is Return too
        EXPECT_EQ(calls, c.expected) << calls.join(" | ").toStdString();
        EXPECT_EQ(facets::input(w()).echoWordText, "");
        EXPECT_EQ(facets::input(w()).echoSentenceText, "");
    }
}

TEST_F(KeyDownTest, ReturnLearnsTheWordAndHidesTheWindowForAWildcardWord)
{
    predictingWithEcho();
    // With word echo off again, the recorded calls are just those of learning and prediction.
    facets::speechControls(w()).chkWords.setValue(false);
    facets::input(w()).echoWordText = "ca*";
    press("\r", macos::keys::Return);
    EXPECT_EQ(calls, (QStringList { "hide", "refresh \"\"" }));
    calls.clear();
    facets::input(w()).echoWordText = "cat";
    press("\r", macos::keys::Return);
    // Return adds nothing to the word, so the next-word request carries "cat", where a space would
    // have made it "cat ". The empty refresh comes last.
    EXPECT_EQ(calls, (QStringList { "learn \"cat\"", "next \"cat\"", "refresh \"\"" }));
}

// A key pressed with Control, Super or the left Alt key held is a shortcut of the application
// typed in: it adds nothing to the word or sentence and is not echoed, and the word in progress
// is forgotten (what the shortcut did to the text is unknown), as at a click elsewhere. Shift,
// Caps Lock and AltGr (the right Alt key) are typing.
TEST_F(KeyDownTest, ShortcutsAreNoTypingAndForgetTheWordInProgress)
{
    struct Case
    {
        const char *name;
        QString characters;
        std::int64_t keyCode;
        std::int64_t flags;
        bool shortcut;
    };
    // Left and right Alt share 0x80000 and differ in the low bits: 0x80120 is the left key, a
    // shortcut, and 0x80140 is AltGr, which types. Testing the shared bit alone would lose letters
    // such as "é". Caps Lock (0x10000) and Shift (0x20000) do not decide: 0x110108 is still a
    // shortcut, 0x10100 is not.
    const std::vector<Case> cases {
        { "Control-plus (Control, Shift and the = key)", "+", 24, 0x12010a, true },
        { "Control-s", "s", 1, 0x100108, true },
        { "right Control-s", "s", 1, 0x100110, true },
        { "Control-s with Caps Lock on", "s", 1, 0x110108, true },
        { "Control-Backspace", "\x7f", macos::keys::Backspace, 0x100108, true },
        { "Control-Return", "\r", macos::keys::Return, 0x100108, true },
        { "Alt-f", "f", 3, 0x80120, true },
        { "Super-x", "x", 7, 0x40101, true },
        { "Control-Alt-s", "s", 1, 0x180128, true },
        { "a plain letter", "t", 17, 0x100, false },
        { "a capital with Shift", "T", 17, 0x20102, false },
        { "a capital with Caps Lock", "T", 17, 0x10100, false },
        { "a letter with AltGr (the right Alt key)", "\u00e9", 14, 0x80140, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        frmMain &m = w();
        tick(facets::speechControls(m).chkCharacters);
        tick(facets::speechControls(m).chkWords);
        tick(facets::speechControls(m).chkSentences);
        facets::prediction(m).bPredicting = true;
        // The rows share one application, so the texts are emptied by hand; otherwise the letter
        // typed by the row before would stand in front of "ca".
        facets::input(m).echoWordText.clear();
        facets::input(m).echoSentenceText.clear();
        type("ca");
        calls.clear();
        press(c.characters, c.keyCode, c.flags);
        if (c.shortcut) {
            // This holds for Control-Return and Control-Backspace too: the one speaks nothing, and
            // the other drops all of "ca" instead of one letter.
            EXPECT_EQ(calls, QStringList { "refresh \"\"" }) << calls.join(" | ").toStdString();
            EXPECT_EQ(facets::input(m).echoWordText, "");
            EXPECT_EQ(facets::input(m).echoSentenceText, "");
            // The next letter begins a word of its own.
            type("t");
            EXPECT_EQ(facets::input(m).echoWordText, "t");
        } else {
            // The letter is echoed before the suggestions are refreshed with the longer word.
            EXPECT_EQ(calls,
                (QStringList {
                    QStringLiteral("speak \"%1\" 6 true MyNSEventMonitor.KeyDownMethod [4]")
                        .arg(c.characters),
                    QStringLiteral("refresh \"ca%1\"").arg(c.characters) }))
                << calls.join(" | ").toStdString();
            EXPECT_EQ(facets::input(m).echoWordText, "ca" + c.characters);
            EXPECT_EQ(facets::input(m).echoSentenceText, "ca" + c.characters);
        }
    }
}

TEST_F(KeyDownTest, AShortcutPressedAgainAndAgainTypesNothing)
{
    // Zooming in with Control-plus, held or pressed many times, never becomes a word of "+".
    tick(facets::speechControls(w()).chkCharacters);
    tick(facets::speechControls(w()).chkWords);
    facets::prediction(w()).bPredicting = true;
    for (int n = 0; n < 8; ++n)
        press("+", 24, 0x12010a);
    EXPECT_EQ(facets::input(w()).echoWordText, "");
    // A shortcut still refreshes with empty text, so the list is not expected to be empty, just
    // free of speech and of any "+".
    EXPECT_TRUE(calls.filter("speak").isEmpty()) << calls.join(" | ").toStdString();
    EXPECT_TRUE(calls.filter("+").isEmpty()) << calls.join(" | ").toStdString();
}

TEST_F(KeyDownTest, RecordedLetterSoundsArePlayedFromTheChosenFolder)
{
    frmMain &m = w();
    tick(facets::speechControls(m).chkCharacters);
    facets::speechControls(m).btnEditCharacters.setVisible(true);
    facets::settingsLoading(m).characterWav = true;
    facets::settingsLoading(m).characterWavMale = false;
    ASSERT_TRUE(QDir().mkpath(path("sounds/Female")));
    // The recording is named after the capital letter's code: "b" looks for 66.wav, the code of
    // "B", and "d" for 68.wav. An empty file will do, because the test's PlaySound just records
    // the path.
    QFile file(path("sounds/Female/66.wav"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    facets::settingsLoading(m).wavSoundsFolderFemale = fw::FolderItem(path("sounds/Female"));
    facets::settingsLoading(m).wavSoundsFolderMale = fw::FolderItem(path("sounds/Male"));
    press("b", 11);
    press("d", 2);  // no 68.wav: the voice speaks it
    EXPECT_EQ(calls,
        (QStringList { "play " + path("sounds/Female/66.wav"),
            "speak \"d\" 6 true MyNSEventMonitor.KeyDownMethod [5]" }));
    EXPECT_EQ(logged("Playing: a letter sound from Female"), 1);
    // The file name would give away the letter typed, so the log names the folder alone.
    EXPECT_EQ(logged("66.wav"), 0);
    facets::settingsLoading(m).characterWav = false;
    calls.clear();
    press("b", 11);
    // With recordings off the voice speaks "b" although 66.wav exists, and from branch 6; branch 5
    // is the one for a missing recording.
    EXPECT_EQ(calls, QStringList { "speak \"b\" 6 true MyNSEventMonitor.KeyDownMethod [6]" });
}

TEST_F(KeyDownTest, AKeyDuringDictationOnlyEndsIt)
{
    tick(facets::speechControls(w()).chkWords);
    tick(facets::speechControls(w()).chkEchoDictation, false);
    // With the word box ticked, Return would normally speak this word and clear it. Finding it
    // unchanged shows that the key was used up by ending the dictation.
    facets::input(w()).echoWordText = "ca";
    facets::dictation(w()).isDictating = true;
    press("\r", macos::keys::Return);
    EXPECT_FALSE(facets::dictation(w()).isDictating);
    EXPECT_EQ(facets::input(w()).echoWordText, "ca");
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(logged("frmMain.DictateEndSetText"), 1);
}

TEST_F(KeyDownTest, KeysInTheProgramsOwnWindowsReachNoHandler)
{
    tick(facets::speechControls(w()).chkCharacters);
    macos::NSEventMBS e;
    e.type = macos::NSEventMBS::KeyDown;
    e.characters = "a";
    e.keyCode = 0;
    const macos::NSEventMBS delivered = macos::NSEventMonitorMBS::deliverLocal(e);
    // The local monitor hands the event back unchanged, so the program's own window still receives
    // the key. The character box is ticked above so that a handled "a" would show up as a call.
    EXPECT_EQ(delivered.characters, "a");
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(logged("MyNSEventMonitor.KeyDownMethod :"), 0);
}

}  // namespace
