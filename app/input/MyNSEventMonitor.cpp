// Event dispatch and the key-down handler: the gates, the function keys, the end of
// dictation, the editing keys, the letter echo and the word and sentence steps.
#include "input/MyNSEventMonitor.h"

#include "core/App.h"
#include "core/GlobalMod.h"
#include "input/LetterSounds.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/macos/HotKeyMBS.h"
#include "platform/macos/KeyCodes.h"
#include "platform/macos/RemoteControlMBS.h"
#include "platform/macos/SecureInput.h"

#include <QFileInfo>

namespace {

using Status = LectavoMod::VoiceStatus;
using Kind = LectavoMod::CurrentApplications;

bool shown(const fw::DesktopUIControl &control, bool value)
{
    return control.Visible() && value;
}

bool hasWildcard(const QString &word)
{
    return word.contains(QLatin1Char('*')) || word.contains(QLatin1Char('_'));
}

bool isWordEnd(const QString &characters)
{
    return characters == QLatin1String(" ") || characters == QLatin1String(".")
        || characters == QLatin1String("?") || characters == QLatin1String("!");
}

// Command (the Control key here) with exactly one of its keys, and nothing else held.
bool isCommandShortcut(std::int64_t flags)
{
    return flags == 0x100108 || flags == 0x100110 || flags == 0x100008;
}

const char *boolText(bool value)
{
    return value ? "True" : "False";
}

}  // namespace

MyNSEventMonitor::MyNSEventMonitor(frmMain &window)
    : w_(window)
{ }

void MyNSEventMonitor::GlobalEvent(const macos::NSEventMBS &event)
{
    fw::guard("MyNSEventMonitor.GlobalEvent", [&] {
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

macos::NSEventMBS MyNSEventMonitor::LocalEvent(const macos::NSEventMBS &event)
{
    fw::guard("MyNSEventMonitor.LocalEvent", [&] {
        const auto location = [] {
            return macos::NSEventMBS::mouseLocation();
        };
        switch (event.type) {
        case macos::NSEventMBS::LeftMouseDown:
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
    return event;
}

bool MyNSEventMonitor::KeyDownMethod(
    const QString &characters, std::int64_t keyCode, std::int64_t modifierFlags)
{
    fw::guard("MyNSEventMonitor.KeyDownMethod", [&] {
        frmMain &w = w_;
        const App *app = App::existing();
        if (!w.listenForKeyPresses || (app && app->isQuitting))
            return;
        // Nothing typed into a password field is logged, echoed, learned or acted on; what
        // was collected before it is dropped, so no part of it is spoken later.
        if (macos::SecureInput::focusedFieldIsSecure() == macos::SecureField::Yes) {
            w.echoWordText.clear();
            w.echoSentenceText.clear();
            return;
        }
        GlobalMod::DebugPrint(QStringLiteral("MyNSEventMonitor.KeyDownMethod :%1:%2")
                                  .arg(keyCode)
                                  .arg(modifierFlags));

        const LectavoType edition = app ? app->currentTarget : LectavoType::Main;
        const auto handOver = [&](const std::shared_ptr<macos::HotKeyMBS> &key) {
            w.functionKeyHandled_ = keyCode;
            if (key)
                w.HotKeyHandler(*key);
        };
        if (edition == LectavoType::SE) {
            if (keyCode == macos::HotKeyMBS::KeyCodeForText(QStringLiteral("F3"))) {
                handOver(w.hotKeyF3);
                return;
            }
            if (keyCode == macos::HotKeyMBS::KeyCodeForText(QStringLiteral("F4"))) {
                handOver(w.hotKeyF4);
                return;
            }
        } else if (w.toolPredictShowing && w.bPredicting) {
            const std::shared_ptr<macos::HotKeyMBS> *keys[]
                = { &w.hotKeyF1, &w.hotKeyF2, &w.hotKeyF3, &w.hotKeyF4, &w.hotKeyF5 };
            for (int n = 0; n < 5; ++n) {
                if (keyCode == macos::HotKeyMBS::KeyCodeForText(QStringLiteral("F%1").arg(n + 1))) {
                    handOver(*keys[n]);
                    return;
                }
            }
        }

        if (w.isDictating) {
            w.DictateEndSetText();
            return;
        }

        const bool calculator = w.currentApplicationType == Kind::Calculator;
        if (!(shown(w.chkCharacters, w.chkCharacters.Value())
                || shown(w.chkWords, w.chkWords.Value())
                || shown(w.chkSentences, w.chkSentences.Value())
                || (w.toolPredictShowing && w.bPredicting) || w.bSpelling || calculator))
            return;

        const auto refresh = [&w] {
            if ((w.bPredicting || w.bSpelling) && !w.completingPrediction)
                w.needs.RefreshPredictWindow(w.echoWordText);
        };
        const auto learningAllowed = [&w](const QString &word) {
            return w.tabPredictGeneralShowing && !hasWildcard(word)
                && (shown(w.chkAutoAdd, w.chkAutoAdd.Value())
                    || shown(w.chkLearnFreq, w.chkLearnFreq.Value()));
        };
        const auto nextWordAllowed = [&w](const QString &word) {
            return w.bPredicting && w.tabPredictWindowShowing
                && shown(w.chkPredictNextWord, w.chkPredictNextWord.Value()) && !hasWildcard(word);
        };

        if (keyCode == macos::keys::Backspace) {
            if (!w.echoWordText.isEmpty()) {
                w.echoWordText.chop(1);
                GlobalMod::DebugPrint(
                    QStringLiteral("MyNSEventMonitor.KeyDownMethod[1] echoWordText = "));
                refresh();
            }
            if (!w.echoSentenceText.isEmpty())
                w.echoSentenceText.chop(1);
        } else if (keyCode == macos::keys::Return || keyCode == macos::keys::Enter) {
            if (calculator)
                w.needs.GetCalcResult();
            else if (w.chkSentences.Value())
                w.needs.SpeakIt(w.echoSentenceText, Status::TypingEchoWord, true,
                    QStringLiteral("MyNSEventMonitor.KeyDownMethod [1]"));
            if (!w.echoWordText.isEmpty()) {
                if (w.bPredicting || w.bSpelling) {
                    GlobalMod::DebugPrint(
                        QStringLiteral("Return pressed, now updating prediction for: "));
                    if (learningAllowed(w.echoWordText) && w.bPredicting)
                        w.needs.UpdatePredictedWordData(w.echoWordText);
                    if (nextWordAllowed(w.echoWordText))
                        w.needs.PredictNextWord(w.echoWordText);
                    else
                        w.needs.HidePredictionWindow();
                }
                if (w.chkWords.Value() && !w.chkSentences.Value())
                    w.needs.SpeakIt(w.echoWordText, Status::TypingEchoWord, true,
                        QStringLiteral("MyNSEventMonitor.KeyDownMethod [2]"));
            }
            w.echoSentenceText.clear();
            w.echoWordText.clear();
            GlobalMod::DebugPrint(
                QStringLiteral("MyNSEventMonitor.KeyDownMethod[2] echoWordText = "));
            refresh();
        } else if (keyCode >= macos::keys::Left && keyCode <= macos::keys::Up) {
            w.echoSentenceText.clear();
            w.echoWordText.clear();
            GlobalMod::DebugPrint(
                QStringLiteral("MyNSEventMonitor.KeyDownMethod[3] echoWordText = "));
            refresh();
        } else if (!isCommandShortcut(modifierFlags)) {
            letterEcho(characters);
            wordAndSentenceSteps(characters);
        }
    });
    return true;
}

void MyNSEventMonitor::letterEcho(const QString &characters)
{
    frmMain &w = w_;
    const bool calculator = w.currentApplicationType == Kind::Calculator;
    if (!(shown(w.chkCharacters, w.chkCharacters.Value()) || calculator))
        return;
    if (calculator && characters == QLatin1String("=")) {
        w.needs.GetCalcResult();
        return;
    }
    if (isWordEnd(characters)) {
        if (calculator && characters == QLatin1String("."))
            w.needs.SpeakIt(characters, Status::TypingEchoLetter, true,
                QStringLiteral("MyNSEventMonitor.KeyDownMethod [3]"));
        return;
    }
    if (w.bPredicting && w.completingPrediction)
        return;
    if (!w.btnEditCharacters.Visible()) {
        w.needs.SpeakIt(characters, Status::TypingEchoLetter, true,
            QStringLiteral("MyNSEventMonitor.KeyDownMethod [4]"));
    } else if (w.characterWav) {
        lettersounds::stopPlaying();
        const fw::FolderItem &folder
            = w.characterWavMale ? w.wavSoundsFolderMale : w.wavSoundsFolderFemale;
        const fw::FolderItem file = lettersounds::fileFor(folder, characters);
        if (!file.isNull() && file.Exists()) {
            // The folder, never the file: a sound file's name tells the letter typed.
            GlobalMod::DebugPrint(QStringLiteral("Playing: a letter sound from ") + folder.Name());
            if (w.needs.PlaySound(file.NativePath()))
                return;
        }
        // No sound of this letter, or one that cannot be played: the voice speaks it.
        w.needs.SpeakIt(characters, Status::TypingEchoLetter, true,
            QStringLiteral("MyNSEventMonitor.KeyDownMethod [5]"));
    } else {
        w.needs.SpeakIt(characters, Status::TypingEchoLetter, true,
            QStringLiteral("MyNSEventMonitor.KeyDownMethod [6]"));
    }
}

void MyNSEventMonitor::wordAndSentenceSteps(const QString &characters)
{
    frmMain &w = w_;
    const bool calculator = w.currentApplicationType == Kind::Calculator;
    const auto sentenceGate = [&] {
        return (w.chkSentences.Value() || w.bPredicting || w.bSpelling) && !calculator;
    };
    const auto wordGate = [&] {
        return (w.chkWords.Value() || w.bPredicting || w.bSpelling) && !calculator;
    };

    if (sentenceGate())
        w.echoSentenceText += characters;

    if (wordGate()) {
        w.echoWordText += characters;
        GlobalMod::DebugPrint(QStringLiteral("MyNSEventMonitor.KeyDownMethod[4] echoWordText = "));
        if (isWordEnd(characters) && w.echoWordText.size() >= 2) {
            const QString finished = w.echoWordText.left(w.echoWordText.size() - 1);
            const bool wildcard = hasWildcard(w.echoWordText);
            if (w.bPredicting || w.bSpelling) {
                GlobalMod::DebugPrint(
                    QStringLiteral("Space pressed, now updating prediction for: "));
                if (w.tabPredictGeneralShowing && !wildcard
                    && (shown(w.chkAutoAdd, w.chkAutoAdd.Value())
                        || shown(w.chkLearnFreq, w.chkLearnFreq.Value()))
                    && w.bPredicting)
                    w.needs.UpdatePredictedWordData(finished);
            } else {
                GlobalMod::DebugPrint(QStringLiteral("Space pressed, hiding prediction %1 %2")
                                          .arg(QLatin1String(boolText(w.bPredicting)),
                                              QLatin1String(boolText(w.bSpelling))));
                w.needs.HidePredictionWindow();
            }
            if (shown(w.chkWords, w.chkWords.Value()))
                w.needs.SpeakIt(w.echoWordText, Status::TypingEchoWord, true,
                    QStringLiteral("MyNSEventMonitor.KeyDownMethod [7]"));
            if (w.bPredicting || w.bSpelling) {
                if (w.bPredicting && w.tabPredictWindowShowing
                    && shown(w.chkPredictNextWord, w.chkPredictNextWord.Value()) && !wildcard) {
                    if (characters == QLatin1String(" "))
                        w.needs.PredictNextWord(w.echoWordText);
                    else
                        w.needs.RefreshPredictWindow(QString());
                } else if (!w.completingPrediction) {
                    w.needs.RefreshPredictWindow(QString());
                }
            }
            w.echoWordText.clear();
            GlobalMod::DebugPrint(
                QStringLiteral("MyNSEventMonitor.KeyDownMethod[5] echoWordText = "));
        } else {
            w.echoWordText = w.echoWordText.trimmed();
            GlobalMod::DebugPrint(
                QStringLiteral("MyNSEventMonitor.KeyDownMethod[6] echoWordText = "));
            if ((w.bPredicting || w.bSpelling) && !w.completingPrediction)
                w.needs.RefreshPredictWindow(w.echoWordText);
        }
    }

    if (!sentenceGate())
        return;
    const QString tail = w.echoSentenceText.right(2);
    if (tail == QLatin1String(" .") || tail == QLatin1String(" !") || tail == QLatin1String(" ?")) {
        const QString mark = tail.right(1);
        w.echoSentenceText.chop(2);
        w.echoSentenceText += mark + QLatin1Char(' ');
        // The flag comes back whatever happens, or every later key press would be ignored.
        w.listenForKeyPresses = false;
        struct Restore
        {
            frmMain &w;
            ~Restore() { w.listenForKeyPresses = true; }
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
        for (int n = 0; n < 2; ++n) {
            if (!sameFront())
                return;
            macos::RemoteControlMBS::MacPressKey(8, macos::keys::Backspace);
            fw::doEventsFor(20);
        }
        if (!sameFront())
            return;
        w.TypeThisLetter(mark);
    } else if (tail == QLatin1String(". ") || tail == QLatin1String("! ")
        || tail == QLatin1String("? ")) {
        if (w.chkSentences.Value())
            w.needs.SpeakIt(w.echoSentenceText, Status::TypingEchoWord, true,
                QStringLiteral("MyNSEventMonitor.KeyDownMethod [8]"));
        w.echoSentenceText.clear();
        w.echoWordText.clear();
        GlobalMod::DebugPrint(QStringLiteral("MyNSEventMonitor.KeyDownMethod[7] echoWordText = "));
        if (w.bPredicting)
            w.needs.RefreshPredictWindow(QString());
    }
}
