// Event dispatch and the key-down handler: the gates, the function keys, the end of
// dictation, the editing keys, the letter echo and the word and sentence steps.
#include "input/MyNSEventMonitor.h"

#include "core/App.h"
#include "core/GlobalMod.h"
#include "input/DictationFacet.h"
#include "input/HotKeysFacet.h"
#include "input/InputFacet.h"
#include "input/KeystrokesFacet.h"
#include "input/LetterSounds.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/macos/FrontApplication.h"
#include "platform/macos/HotKeyMBS.h"
#include "platform/macos/KeyCodes.h"
#include "platform/macos/RemoteControlMBS.h"
#include "platform/macos/SecureInput.h"
#include "prediction/PredictionFacet.h"
#include "reading/SpeakingFacet.h"

#include <QFileInfo>

namespace {

using Status = LectavoMod::VoiceStatus;
using Kind = LectavoMod::CurrentApplications;

// A check box counts as on only while it is visible, so a ticked box that is hidden switches
// nothing on. Some tests below ask Value() alone on purpose of their own; the two forms are not
// interchangeable.
bool shown(const fw::DesktopUIControl &control, bool value)
{
    return control.Visible() && value;
}

// A word with "*" or "_" in it is a search pattern rather than a word: the callers use this to
// keep it from being learned and from predicting a next word.
bool hasWildcard(const QString &word)
{
    return word.contains(QLatin1Char('*')) || word.contains(QLatin1Char('_'));
}

// Compares the whole text of the key, so an empty text or one of two characters ends no word. A
// comma is no end either: it stays in the word being collected.
bool isWordEnd(const QString &characters)
{
    return characters == QLatin1String(" ") || characters == QLatin1String(".")
        || characters == QLatin1String("?") || characters == QLatin1String("!");
}

// A key pressed with the Control key (Command here), the Super key (Control here) or the left
// Alt key held is a shortcut, not typing: Control-plus must not become "+" in the word. The
// right Alt key stays typing, as it is AltGr on the layouts that need it for letters ("@" and
// "€" on Swedish, "é" on others); Shift and Caps Lock are typing too.
bool isShortcut(std::int64_t flags)
{
    using namespace macos::keys;
    // One of the three bits is enough: Control with Shift held as well is still a shortcut, since
    // Shift is not in the mask and does not undo the match.
    return (flags & (FlagCommand | FlagControl | DeviceLeftOption)) != 0;
}

const char *boolText(bool value)
{
    return value ? "True" : "False";
}

// The prediction window follows the word being typed. While a completion types, the keys that
// come (its own, and any the user types meanwhile) leave the window alone; the completion's
// end brings it up to date.
void refreshUnlessCompleting(frmMain &w)
{
    // With neither prediction nor spelling on there is no window to keep up to date, so the word
    // may change without a refresh.
    if (!(facets::prediction(w).bPredicting || facets::settingsLoading(w).bSpelling))
        return;
    if (facets::prediction(w).completingPrediction)
        facets::prediction(w).refreshAfterCompletion = true;
    else
        facets::input(w).needs.RefreshPredictWindow(facets::input(w).echoWordText);
}

}  // namespace

// The handlers reach the window's state through w_, so the window must outlive the monitor.
MyNSEventMonitor::MyNSEventMonitor(frmMain &window)
    : w_(window)
{ }

// Hands an event from outside the program's own content to its handler. Key presses and mouse
// releases are taken here and not in LocalEvent, so the typing echo and the docking test start
// from this path.
void MyNSEventMonitor::GlobalEvent(const macos::NSEventMBS &event)
{
    fw::guard("MyNSEventMonitor.GlobalEvent", [&] {
        // The pointer's place is asked for when the event is handled; it is not read from the
        // event. It has its origin at the lower left, which the handlers turn round with topDown
        // where they compare it with window bounds.
        const auto location = [] {
            return macos::NSEventMBS::mouseLocation();
        };
        switch (event.type) {
        case macos::NSEventMBS::LeftMouseDown:
            MouseDownMethod(float(location().X), float(location().Y), false);
            break;
        case macos::NSEventMBS::LeftMouseUp:
            MouseUpMethod(float(location().X), float(location().Y));
            break;
        case macos::NSEventMBS::MouseMoved:
            MouseMovedMethod(float(location().X), float(location().Y));
            break;
        case macos::NSEventMBS::KeyDown:
            KeyDownMethod(event.characters, event.keyCode, event.modifierFlags);
            break;
        case macos::NSEventMBS::FlagsChanged:
            KeyModifiersChangedMethod(event.modifierFlags);
            break;
        default:
            break;
        }
    });
}

// Handles the events of the program's own windows: presses, moves and modifier changes. Typing in
// those windows is not collected or echoed through here, as KeyDown falls to the default case.
macos::NSEventMBS MyNSEventMonitor::LocalEvent(const macos::NSEventMBS &event)
{
    fw::guard("MyNSEventMonitor.LocalEvent", [&] {
        const auto location = [] {
            return macos::NSEventMBS::mouseLocation();
        };
        switch (event.type) {
        case macos::NSEventMBS::LeftMouseDown:
            // The true makes MouseDownMethod stop after noting the press: a click on the program's
            // own controls must not stop the reading, as a click elsewhere does.
            MouseDownMethod(float(location().X), float(location().Y), true);
            break;
        case macos::NSEventMBS::MouseMoved:
            MouseMovedMethod(float(location().X), float(location().Y));
            break;
        case macos::NSEventMBS::FlagsChanged:
            KeyModifiersChangedMethod(event.modifierFlags);
            break;
        default:
            break;
        }
    });
    // The event goes back unchanged, whatever the handler did with it; the return stands outside
    // the guarded block.
    return event;
}

// Takes one key press through a chain of gates, each of which may end it: listening, password
// field, function keys, dictation, and whether any feature wants the key. What is left is sorted
// into shortcut, Backspace, Return, arrows or typing, and typing goes on to letterEcho and
// wordAndSentenceSteps. The order of the gates decides which one gets a key that fits several.
bool MyNSEventMonitor::KeyDownMethod(
    const QString &characters, std::int64_t keyCode, std::int64_t modifierFlags)
{
    fw::guard("MyNSEventMonitor.KeyDownMethod", [&] {
        frmMain &w = w_;
        const App *app = App::existing();
        // Listening is off while the program sends keys of its own (the copy in MouseUpMethod, the
        // correction in wordAndSentenceSteps), so those are not taken for typing. Without an App
        // object the program counts as not quitting.
        if (!facets::input(w).listenForKeyPresses || (app && app->isQuitting))
            return;
        // The application the key went to is the front one before the key counts: a switch
        // not handled yet would otherwise come after it and forget the word it begins.
        macos::FrontApplicationSource::catchUpAll();
        // Nothing typed into a password field is logged, echoed, learned or acted on; what
        // was collected before it is dropped, so no part of it is spoken later.
        if (macos::SecureInput::focusedFieldIsSecure() == macos::SecureField::Yes) {
            facets::input(w).echoWordText.clear();
            facets::input(w).echoSentenceText.clear();
            return;
        }
        // Logs the key code, so it must stay below the password gate.
        GlobalMod::DebugPrint(QStringLiteral("MyNSEventMonitor.KeyDownMethod :%1:%2")
                                  .arg(keyCode)
                                  .arg(modifierFlags));

        const LectavoType edition = app ? app->currentTarget : LectavoType::Main;
        // Notes the key as handled before its handler runs, and does so even when there is no hot
        // key object. The callers return after it, so the function key never reaches the typing
        // steps.
        const auto handOver = [&](const std::shared_ptr<macos::HotKeyMBS> &key) {
            facets::hotKeys(w).functionKeyHandled_ = keyCode;
            if (key)
                facets::hotKeys(w).HotKeyHandler(*key);
        };
        // This edition takes F3 and F4 whether or not prediction is on. The others take F1 to F5,
        // and only while prediction is on and its tool is showing; otherwise a function key goes
        // on to the gates below.
        if (edition == LectavoType::SE) {
            if (keyCode == macos::HotKeyMBS::KeyCodeForText(QStringLiteral("F3"))) {
                handOver(facets::hotKeys(w).hotKeyF3);
                return;
            }
            if (keyCode == macos::HotKeyMBS::KeyCodeForText(QStringLiteral("F4"))) {
                handOver(facets::hotKeys(w).hotKeyF4);
                return;
            }
        } else if (facets::toolbarChoices(w).toolPredictShowing
            && facets::prediction(w).bPredicting) {
            // The order matters: entry n belongs to the key "F" and n + 1, so n = 2 looks up "F3"
            // and hands over hotKeyF3. An entry out of place would run another key's action.
            const std::shared_ptr<macos::HotKeyMBS> *keys[] = { &facets::hotKeys(w).hotKeyF1,
                &facets::hotKeys(w).hotKeyF2, &facets::hotKeys(w).hotKeyF3,
                &facets::hotKeys(w).hotKeyF4, &facets::hotKeys(w).hotKeyF5 };
            for (int n = 0; n < 5; ++n) {
                if (keyCode == macos::HotKeyMBS::KeyCodeForText(QStringLiteral("F%1").arg(n + 1))) {
                    handOver(*keys[n]);
                    return;
                }
            }
        }

        // The key that ends a dictation is used up by that and is not echoed or added to the word.
        // Function keys taken above come first and do not end the dictation here.
        if (facets::dictation(w).isDictating) {
            facets::dictation(w).DictateEndSetText();
            return;
        }

        // The calculator is a reason of its own to go on: its keys are echoed and its result is
        // fetched even with the echo boxes off.
        const bool calculator = facets::input(w).currentApplicationType == Kind::Calculator;
        // One feature that is on lets the key through. With none, it is dropped before any text is
        // collected.
        if (!(shown(facets::speechControls(w).chkCharacters,
                  facets::speechControls(w).chkCharacters.Value())
                || shown(
                    facets::speechControls(w).chkWords, facets::speechControls(w).chkWords.Value())
                || shown(facets::speechControls(w).chkSentences,
                    facets::speechControls(w).chkSentences.Value())
                || (facets::toolbarChoices(w).toolPredictShowing
                    && facets::prediction(w).bPredicting)
                || facets::settingsLoading(w).bSpelling || calculator))
            return;

        const auto refresh = [&w] {
            refreshUnlessCompleting(w);
        };
        // Decides for Return whether a word may be learned. The word-end branch of
        // wordAndSentenceSteps spells out the same conditions, so a change here belongs there too.
        const auto learningAllowed = [&w](const QString &word) {
            return facets::settingsTabs(w).tabPredictGeneralShowing && !hasWildcard(word)
                && (shown(facets::predictControls(w).chkAutoAdd,
                        facets::predictControls(w).chkAutoAdd.Value())
                    || shown(facets::predictControls(w).chkLearnFreq,
                        facets::predictControls(w).chkLearnFreq.Value()));
        };
        // The same holds for this test: wordAndSentenceSteps repeats it for a word ended by a
        // space or a sentence mark.
        const auto nextWordAllowed = [&w](const QString &word) {
            return facets::prediction(w).bPredicting
                && facets::settingsTabs(w).tabPredictWindowShowing
                && shown(facets::predictControls(w).chkPredictNextWord,
                    facets::predictControls(w).chkPredictNextWord.Value())
                && !hasWildcard(word);
        };

        // Asked before the key codes, so that Control with Backspace, Return or an arrow forgets
        // the text too; the Backspace branch would take off one character where the application
        // may have removed a whole word.
        if (isShortcut(modifierFlags)) {
            // What a shortcut does to the text is the application's (undo, paste, a jump of the
            // caret, another document): the word and sentence in progress are no longer known,
            // so they are forgotten, as at a click elsewhere.
            facets::input(w).echoSentenceText.clear();
            facets::input(w).echoWordText.clear();
            GlobalMod::DebugPrint(
                QStringLiteral("MyNSEventMonitor.KeyDownMethod[8] echoWordText = "));
            refresh();
        } else if (keyCode == macos::keys::Backspace) {
            // The word can be empty while the sentence is not: after "one two " the word has been
            // finished and cleared, and the sentence still holds all of it. An empty word needs no
            // refresh.
            if (!facets::input(w).echoWordText.isEmpty()) {
                facets::input(w).echoWordText.chop(1);
                GlobalMod::DebugPrint(
                    QStringLiteral("MyNSEventMonitor.KeyDownMethod[1] echoWordText = "));
                refresh();
            }
            // Shortened apart from the word for that reason: Backspace after "one two " leaves the
            // word empty and makes the sentence "one two".
            if (!facets::input(w).echoSentenceText.isEmpty())
                facets::input(w).echoSentenceText.chop(1);
        } else if (keyCode == macos::keys::Return || keyCode == macos::keys::Enter) {
            // In the calculator Return asks for the result, as "=" does in letterEcho. Elsewhere
            // it ends the sentence even without a full stop, so the sentence collected so far is
            // spoken.
            if (calculator)
                facets::input(w).needs.GetCalcResult();
            else if (facets::speechControls(w).chkSentences.Value())
                facets::input(w).needs.SpeakIt(facets::input(w).echoSentenceText,
                    Status::TypingEchoWord, true,
                    QStringLiteral("MyNSEventMonitor.KeyDownMethod [1]"));
            // Return also finishes a word that no space or mark has ended. After "cat " the word
            // is already empty, so it is not learned or spoken a second time.
            if (!facets::input(w).echoWordText.isEmpty()) {
                if (facets::prediction(w).bPredicting || facets::settingsLoading(w).bSpelling) {
                    GlobalMod::DebugPrint(
                        QStringLiteral("Return pressed, now updating prediction for: "));
                    if (learningAllowed(facets::input(w).echoWordText)
                        && facets::prediction(w).bPredicting)
                        facets::input(w).needs.UpdatePredictedWordData(
                            facets::input(w).echoWordText);
                    // Follows the learning above, and uses the same word. When no next word may be
                    // predicted, the window is hidden, as its suggestions were for a word now
                    // finished.
                    if (nextWordAllowed(facets::input(w).echoWordText))
                        facets::input(w).needs.PredictNextWord(facets::input(w).echoWordText);
                    else
                        facets::input(w).needs.HidePredictionWindow();
                }
                // Only without the sentence echo: the sentence spoken above already ends with this
                // word.
                if (facets::speechControls(w).chkWords.Value()
                    && !facets::speechControls(w).chkSentences.Value())
                    facets::input(w).needs.SpeakIt(facets::input(w).echoWordText,
                        Status::TypingEchoWord, true,
                        QStringLiteral("MyNSEventMonitor.KeyDownMethod [2]"));
            }
            // Cleared last, because the calls above still read both texts.
            facets::input(w).echoSentenceText.clear();
            facets::input(w).echoWordText.clear();
            GlobalMod::DebugPrint(
                QStringLiteral("MyNSEventMonitor.KeyDownMethod[2] echoWordText = "));
            refresh();
        } else if (keyCode >= macos::keys::Left && keyCode <= macos::keys::Up) {
            // The test is a range, so it rests on the four arrow keys having neighbouring codes
            // from Left to Up. The caret has moved, and what stands before it is no longer known,
            // so both texts start again.
            facets::input(w).echoSentenceText.clear();
            facets::input(w).echoWordText.clear();
            GlobalMod::DebugPrint(
                QStringLiteral("MyNSEventMonitor.KeyDownMethod[3] echoWordText = "));
            refresh();
        } else {
            // A word's or a sentence's echo comes at its end, so its first key opens the
            // voice; a letter's echo comes at once, and the start-up opened the voice for it.
            if (facets::speechControls(w).chkCharacters.Value()
                || facets::speechControls(w).chkWords.Value()
                || facets::speechControls(w).chkSentences.Value()
                || facets::input(w).currentApplicationType == Kind::Calculator)
                facets::speaking(w).OpenVoiceAhead();
            // The letter's echo comes before a word's or a sentence's. An early return in
            // letterEcho ends the echo alone: the key is still added to the word and the sentence.
            letterEcho(characters);
            wordAndSentenceSteps(characters);
        }
    });
    // Reached after the early returns too, since they leave the lambda and not the method; the
    // result does not tell whether the key was used.
    return true;
}

// Echoes one typed character, as a recorded sound when those are switched on and one can be
// played, else with the voice. It changes neither the word nor the sentence, which
// wordAndSentenceSteps keeps.
void MyNSEventMonitor::letterEcho(const QString &characters)
{
    frmMain &w = w_;
    const bool calculator = facets::input(w).currentApplicationType == Kind::Calculator;
    if (!(shown(facets::speechControls(w).chkCharacters,
              facets::speechControls(w).chkCharacters.Value())
            || calculator))
        return;
    // "=" is not spoken as a character: the result is fetched in its place.
    if (calculator && characters == QLatin1String("=")) {
        facets::input(w).needs.GetCalcResult();
        return;
    }
    // Spaces and sentence marks are left to the word and sentence echo. The exception is the
    // calculator's ".", a decimal point there: in "3.5" it must be heard like the digits.
    if (isWordEnd(characters)) {
        if (calculator && characters == QLatin1String("."))
            facets::input(w).needs.SpeakIt(characters, Status::TypingEchoLetter, true,
                QStringLiteral("MyNSEventMonitor.KeyDownMethod [3]"));
        return;
    }
    // While a completion types, its characters come in as key presses; echoed, they would spell
    // out the rest of the word.
    if (facets::prediction(w).bPredicting && facets::prediction(w).completingPrediction)
        return;
    // Without the Edit button recorded sounds are not used, whatever characterWav says.
    if (!facets::speechControls(w).btnEditCharacters.Visible()) {
        facets::input(w).needs.SpeakIt(characters, Status::TypingEchoLetter, true,
            QStringLiteral("MyNSEventMonitor.KeyDownMethod [4]"));
    } else if (facets::settingsLoading(w).characterWav) {
        // Done before the file is looked for: Play would stop the last sound itself, but a letter
        // without a file goes to the voice, which would then speak over it.
        lettersounds::stopPlaying();
        const fw::FolderItem &folder = facets::settingsLoading(w).characterWavMale
            ? facets::settingsLoading(w).wavSoundsFolderMale
            : facets::settingsLoading(w).wavSoundsFolderFemale;
        // "a" gives 65.wav in the chosen folder. A text such as "ß" gives a null item, so isNull
        // is asked before Exists.
        const fw::FolderItem file = lettersounds::fileFor(folder, characters);
        if (!file.isNull() && file.Exists()) {
            // The folder, never the file: a sound file's name tells the letter typed.
            GlobalMod::DebugPrint(QStringLiteral("Playing: a letter sound from ") + folder.Name());
            // PlaySound returns as soon as the sound has started, so typing is not held up. A
            // false falls through to the voice, and the letter is heard either way.
            if (facets::input(w).needs.PlaySound(file.NativePath()))
                return;
        }
        // No sound of this letter, or one that cannot be played: the voice speaks it.
        facets::input(w).needs.SpeakIt(characters, Status::TypingEchoLetter, true,
            QStringLiteral("MyNSEventMonitor.KeyDownMethod [5]"));
    } else {
        facets::input(w).needs.SpeakIt(characters, Status::TypingEchoLetter, true,
            QStringLiteral("MyNSEventMonitor.KeyDownMethod [6]"));
    }
}

// Adds the key to the sentence and the word, then acts when it ends one of them. A finished word
// is learned, spoken and used to predict the next; after that the end of the sentence decides
// between a spacing correction, speaking the sentence and nothing. In the calculator both gates
// are shut and nothing is collected.
void MyNSEventMonitor::wordAndSentenceSteps(const QString &characters)
{
    frmMain &w = w_;
    const bool calculator = facets::input(w).currentApplicationType == Kind::Calculator;
    // A lambda and not a stored value, as it is asked again after the word step, with the settings
    // as they are by then. Prediction or spelling opens it too, so the sentence is collected even
    // when it is not to be spoken.
    const auto sentenceGate = [&] {
        return (facets::speechControls(w).chkSentences.Value() || facets::prediction(w).bPredicting
                   || facets::settingsLoading(w).bSpelling)
            && !calculator;
    };
    const auto wordGate = [&] {
        return (facets::speechControls(w).chkWords.Value() || facets::prediction(w).bPredicting
                   || facets::settingsLoading(w).bSpelling)
            && !calculator;
    };

    if (sentenceGate())
        facets::input(w).echoSentenceText += characters;

    if (wordGate()) {
        // The end mark is added before the test, so a size of 2 means that at least one character
        // stands before it. "cat" and a space make "cat ", finished as "cat"; "cat" and "." finish
        // as "cat.". A space on its own has size 1 and finishes nothing.
        facets::input(w).echoWordText += characters;
        GlobalMod::DebugPrint(QStringLiteral("MyNSEventMonitor.KeyDownMethod[4] echoWordText = "));
        if (isWordEnd(characters) && facets::input(w).echoWordText.size() >= 2) {
            // A sentence mark stays with its word, so that learning knows the sentence ended
            // and the next word forms no pair with it; a space is no part of the word.
            const QString finished = characters == QLatin1String(" ")
                ? facets::input(w).echoWordText.chopped(1)
                : facets::input(w).echoWordText;
            const bool wildcard = hasWildcard(facets::input(w).echoWordText);
            if (facets::prediction(w).bPredicting || facets::settingsLoading(w).bSpelling) {
                GlobalMod::DebugPrint(
                    QStringLiteral("Space pressed, now updating prediction for: "));
                // The conditions of learningAllowed, with prediction itself on: spelling alone
                // opens the block but teaches no word.
                if (facets::settingsTabs(w).tabPredictGeneralShowing && !wildcard
                    && (shown(facets::predictControls(w).chkAutoAdd,
                            facets::predictControls(w).chkAutoAdd.Value())
                        || shown(facets::predictControls(w).chkLearnFreq,
                            facets::predictControls(w).chkLearnFreq.Value()))
                    && facets::prediction(w).bPredicting)
                    facets::input(w).needs.UpdatePredictedWordData(finished);
            } else {
                GlobalMod::DebugPrint(
                    QStringLiteral("Space pressed, hiding prediction %1 %2")
                        .arg(QLatin1String(boolText(facets::prediction(w).bPredicting)),
                            QLatin1String(boolText(facets::settingsLoading(w).bSpelling))));
                // Reached when the word echo alone opened the gate: with prediction and spelling
                // off, no prediction window should stay up.
                facets::input(w).needs.HidePredictionWindow();
            }
            // Unlike at Return, the word is spoken with the sentence echo on as well: the sentence
            // is not spoken until the space after its mark.
            if (shown(
                    facets::speechControls(w).chkWords, facets::speechControls(w).chkWords.Value()))
                facets::input(w).needs.SpeakIt(facets::input(w).echoWordText,
                    Status::TypingEchoWord, true,
                    QStringLiteral("MyNSEventMonitor.KeyDownMethod [7]"));
            if (facets::prediction(w).bPredicting || facets::settingsLoading(w).bSpelling) {
                // Does not ask whether a completion is typing, so an end mark that belongs to one
                // brings the next words at once. The other branches wait for its end.
                if (facets::prediction(w).bPredicting
                    && facets::settingsTabs(w).tabPredictWindowShowing
                    && shown(facets::predictControls(w).chkPredictNextWord,
                        facets::predictControls(w).chkPredictNextWord.Value())
                    && !wildcard) {
                    // After a space the finished word leads to the next one. After a sentence mark
                    // the window starts afresh with no text, since the next word does not follow
                    // on from this one.
                    if (characters == QLatin1String(" "))
                        facets::input(w).needs.PredictNextWord(facets::input(w).echoWordText);
                    else
                        facets::input(w).needs.RefreshPredictWindow(QString());
                } else if (!facets::prediction(w).completingPrediction) {
                    facets::input(w).needs.RefreshPredictWindow(QString());
                } else {
                    // As in refreshUnlessCompleting, the refresh is only noted while a completion
                    // types.
                    facets::prediction(w).refreshAfterCompletion = true;
                }
            }
            // Cleared after the learning, the echo and the prediction, which read the word; the
            // next key begins a new one.
            facets::input(w).echoWordText.clear();
            GlobalMod::DebugPrint(
                QStringLiteral("MyNSEventMonitor.KeyDownMethod[5] echoWordText = "));
        } else {
            // Drops a space that ended no word. With two spaces after "cat" the second is trimmed
            // away to nothing, so a following "d" begins the word "d" and not " d".
            facets::input(w).echoWordText = facets::input(w).echoWordText.trimmed();
            GlobalMod::DebugPrint(
                QStringLiteral("MyNSEventMonitor.KeyDownMethod[6] echoWordText = "));
            refreshUnlessCompleting(w);
        }
    }

    if (!sentenceGate())
        return;
    // The last two characters tell the cases apart. A space before the mark is corrected; a space
    // after it ends the sentence. "3.14" shows neither pair, so a point inside a number ends
    // nothing.
    const QString tail = facets::input(w).echoSentenceText.right(2);
    if (tail == QLatin1String(" .") || tail == QLatin1String(" !") || tail == QLatin1String(" ?")) {
        // For "Hello ." the mark is ".": the collected text loses " ." and becomes "Hello. ". The
        // keys sent below then take the same two characters out of the application's text and type
        // the mark.
        const QString mark = tail.right(1);
        facets::input(w).echoSentenceText.chop(2);
        facets::input(w).echoSentenceText += mark + QLatin1Char(' ');
        // The flag comes back whatever happens, or every later key press would be ignored.
        facets::input(w).listenForKeyPresses = false;
        // Restores listening on each return below as well as at the end. Until then the Backspaces
        // sent here must not come back through KeyDownMethod, where they would shorten the
        // sentence just corrected.
        struct Restore
        {
            frmMain &w;
            ~Restore() { facets::input(w).listenForKeyPresses = true; }
        } restore { w };
        // The corrections go to the application the user typed in: when another one came to
        // the front during the pauses, nothing more is sent.
        const QString front = GlobalMod::state().currentApplicationName;
        const auto sameFront = [&front] {
            if (GlobalMod::state().currentApplicationName == front)
                return true;
            GlobalMod::DebugPrint(QStringLiteral("MyNSEventMonitor.KeyDownMethod correction "
                                                 "stopped: the front application changed"));
            return false;
        };
        // Two Backspaces, one for the mark and one for the space before it. Events run during the
        // pause, so a change of application can be noticed, and the front one is compared again
        // before each key.
        for (int n = 0; n < 2; ++n) {
            if (!sameFront())
                return;
            macos::RemoteControlMBS::MacPressKey(8, macos::keys::Backspace);
            fw::doEventsFor(20);
        }
        // Asked once more after the last pause, or the mark could be typed into another
        // application.
        if (!sameFront())
            return;
        facets::keystrokes(w).TypeThisLetter(mark);
    } else if (tail == QLatin1String(". ") || tail == QLatin1String("! ")
        || tail == QLatin1String("? ")) {
        // The sentence is spoken here, at the space, with its mark and that space still in the
        // text; it is cleared only afterwards.
        if (facets::speechControls(w).chkSentences.Value())
            facets::input(w).needs.SpeakIt(facets::input(w).echoSentenceText,
                Status::TypingEchoWord, true, QStringLiteral("MyNSEventMonitor.KeyDownMethod [8]"));
        facets::input(w).echoSentenceText.clear();
        facets::input(w).echoWordText.clear();
        GlobalMod::DebugPrint(QStringLiteral("MyNSEventMonitor.KeyDownMethod[7] echoWordText = "));
        if (facets::prediction(w).bPredicting)
            facets::input(w).needs.RefreshPredictWindow(QString());
    }
}
