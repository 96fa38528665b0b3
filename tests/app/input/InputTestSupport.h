// A main window with its input handling, whose calls into other subsystems and keystrokes
// are recorded, and a small keyboard layout. Keys reach the handler as the global monitor
// delivers them.
#pragma once

#include "app/support/AppFixture.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "input/InputFacet.h"
#include "input/KeystrokesFacet.h"
#include "input/MyNSEventMonitor.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Scheduler.h"
#include "platform/macos/HotKeyMBS.h"
#include "platform/macos/KeyCodes.h"
#include "platform/macos/RemoteControlMBS.h"
#include "platform/macos/SecureInput.h"
#include "reading/SpeechEventsFacet.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace inputtest {

// A layout: per key code, the texts for the states 0, Shift, Option, Shift+Option, Control.
class RecordingKeyboard : public macos::KeyboardBackend
{
public:
    std::map<std::int64_t, std::array<QString, 5>> keys;
    QString name = QStringLiteral("test layout");
    QStringList presses;  // "key 8/51", "Shift down", ...
    // Runs after each key press is recorded (for example: the monitor sees it).
    std::function<void(int charCode, std::int64_t keyCode)> afterPress;
    std::int64_t failOnKey = -1;  // a press of this key fails
    // A key other than a modifier is held until this time of the test's clock (a hot key
    // the user has not let go of yet); presses meanwhile would go to its grab.
    std::int64_t heldUntilMs = -1;
    int pressesWhileHeld = 0;
    // The presses recorded when the keyboard grab was first released; -1 before.
    qsizetype pressesAtGrabRelease = -1;

    QString keyboardName() override { return name; }
    QString textForKeyCode(std::int64_t keyCode, int state) override
    {
        const auto it = keys.find(keyCode);
        if (it == keys.end())
            return {};
        switch (state) {
        case 0:
            return it->second[0];
        case macos::keys::StateShift:
            return it->second[1];
        case macos::keys::StateOption:
            return it->second[2];
        case macos::keys::StateShift | macos::keys::StateOption:
            return it->second[3];
        default:
            return it->second[4];
        }
    }
    bool pressKey(int charCode, std::int64_t keyCode) override
    {
        if (keyCode == failOnKey)
            throw std::runtime_error("the key could not be sent");
        presses << QStringLiteral("key %1/%2").arg(charCode).arg(keyCode);
        if (nonModifierKeyHeld())
            ++pressesWhileHeld;
        if (afterPress)
            afterPress(charCode, keyCode);
        return true;
    }
    bool pressModifier(Modifier modifier, bool down) override
    {
        static const char *names[] = { "Shift", "Option", "Control", "Command" };
        presses << QStringLiteral("%1 %2").arg(
            QLatin1String(names[int(modifier)]), QLatin1String(down ? "down" : "up"));
        return true;
    }
    bool nonModifierKeyHeld() override { return fw::nowMs() < heldUntilMs; }
    void releaseKeyboardGrab() override
    {
        if (pressesAtGrabRelease < 0)
            pressesAtGrabRelease = presses.size();
    }
};

class InputTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The tests never reach the user's own display: events are injected, and the X
        // server test names its private one.
        savedDisplay = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        macos::HotKeyMBS::setSystemGrabs(false);
        calls.clear();
        predictionHidden = false;
        keyboard = std::make_shared<RecordingKeyboard>();
        // US-like keys: a, c, t, space, full stop, 1/!, slash/? and one key that gives "é"
        // only with Option.
        keyboard->keys[0] = { "a", "A", "æ", "Æ", "\x01" };
        keyboard->keys[8] = { "c", "C", "ç", "Ç", "\x03" };
        keyboard->keys[17] = { "t", "T", "†", "ˇ", "\x14" };
        keyboard->keys[49] = { " ", " ", " ", " ", " " };
        keyboard->keys[47] = { ".", ">", "≥", "˘", "" };
        keyboard->keys[18] = { "1", "!", "¡", "⁄", "" };
        keyboard->keys[44] = { "/", "?", "÷", "¿", "" };
        keyboard->keys[14] = { "e", "E", "é", "´", "\x05" };
        macos::RemoteControlMBS::setBackendForTesting(keyboard);
        startApp();
        app->StageCode = 0;  // a development build logs every line
        frmMain &window = w();
        // The tests install their own monitors: the start-up would install the program's.
        facets::launch(window).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        facets::launch(window).loading = false;
        facets::input(window).lectavoHasFocus = false;
        facets::keystrokes(window).MapKeycodes();
        monitor = std::make_shared<MyNSEventMonitor>(window);
        monitor->addLocalMonitorForEventsMatchingMask(MyNSEventMonitor::LocalMask);
        monitor->addGlobalMonitorForEventsMatchingMask(MyNSEventMonitor::GlobalMask);
        facets::input(window).eventMonitor = monitor;
        auto &n = facets::input(window).needs;
        n.SpeakIt = [this](const QString &text, LectavoMod::VoiceStatus status, bool pron,
                        const QString &caller) {
            calls << QStringLiteral("speak \"%1\" %2 %3 %4")
                         .arg(text)
                         .arg(int(status))
                         .arg(QLatin1String(pron ? "true" : "false"), caller);
        };
        n.RefreshPredictWindow = [this](const QString &t) {
            calls << QStringLiteral("refresh \"%1\"").arg(t);
        };
        n.UpdatePredictedWordData = [this](const QString &t) {
            calls << QStringLiteral("learn \"%1\"").arg(t);
        };
        n.PredictNextWord = [this](const QString &t) {
            calls << QStringLiteral("next \"%1\"").arg(t);
        };
        n.CompletePrediction = [this](std::int64_t row) {
            calls << QStringLiteral("complete %1").arg(row);
        };
        n.HidePredictionWindow = [this] {
            calls << QStringLiteral("hide");
        };
        n.predictionWindowHidden = [this] {
            return predictionHidden;
        };
        n.predictionWindowBounds = [this] {
            return predictionBounds;
        };
        n.GetCalcResult = [this] {
            calls << QStringLiteral("calculator result");
        };
        n.PressCopy = [this] {
            calls << QStringLiteral("copy");
            return QString();
        };
        n.PlaySound = [this](const QString &path) {
            calls << QStringLiteral("play %1").arg(path);
            return true;
        };
        n.TellUser = [this](const QString &message) {
            calls << QStringLiteral("tell %1").arg(message);
        };
        facets::speechEvents(window).speechEventObserver
            = [this](const SpeechEventsFacet::SpeechEvent &e) {
                  if (e.kind == SpeechEventsFacet::SpeechEvent::Kind::Stop)
                      calls << QStringLiteral("stop %1 %2")
                                   .arg(e.text, QLatin1String(e.userStopped ? "true" : "false"));
              };
    }
    void TearDown() override
    {
        facets::input(w()).eventMonitor.reset();
        monitor.reset();
        app.reset();  // before the display comes back
        if (!savedDisplay.isEmpty())
            qputenv("DISPLAY", savedDisplay);
        AppTest::TearDown();
    }

    frmMain &w() { return app->mainWindow(); }

    // Delivers key presses as the global monitor does: each character of text is one key.
    void type(const QString &text, std::int64_t flags = 0x100)
    {
        for (const QChar c : text)
            press(QString(c), keyFor(c), flags);
    }
    void press(const QString &characters, std::int64_t keyCode, std::int64_t flags = 0x100)
    {
        macos::NSEventMBS e;
        e.type = macos::NSEventMBS::KeyDown;
        e.characters = characters;
        e.keyCode = keyCode;
        e.modifierFlags = flags;
        macos::NSEventMonitorMBS::deliverGlobal(e);
    }
    void flags(std::int64_t word)
    {
        macos::NSEventMBS e;
        e.type = macos::NSEventMBS::FlagsChanged;
        e.modifierFlags = word;
        macos::NSEventMonitorMBS::deliverGlobal(e);
    }
    static std::int64_t keyFor(QChar c)
    {
        switch (c.toLower().unicode()) {
        case 'a':
            return 0;
        case 'c':
            return 8;
        case 't':
            return 17;
        case ' ':
            return 49;
        case '.':
            return 47;
        case '!':
        case '1':
            return 18;
        case '?':
            return 44;
        default:
            return 7;  // some letter key
        }
    }
    // Ticks a box of the settings pane, shown.
    static void tick(fw::DesktopCheckBox &box, bool value = true, bool visible = true)
    {
        box.setVisible(visible);
        box.setValue(value);
    }
    int logged(const QString &text) { return int(log().lines().filter(text).size()); }

    QByteArray savedDisplay;
    std::shared_ptr<MyNSEventMonitor> monitor;
    std::shared_ptr<RecordingKeyboard> keyboard;
    QStringList calls;
    bool predictionHidden = false;
    QRect predictionBounds { 100, 100, 200, 150 };
};

}  // namespace inputtest
