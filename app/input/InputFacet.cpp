// Installing the monitors, the global hot keys, and the keyboard layout's key table with
// keystroke synthesis.
#include "input/InputFacet.h"

#include "core/App.h"
#include "core/GlobalMod.h"
#include "input/FrontApplicationTracking.h"
#include "input/MyNSEventMonitor.h"
#include "input/SpeechOptionsFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutWindow.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/macos/HotKeyMBS.h"
#include "platform/macos/KeyCodes.h"
#include "platform/macos/RemoteControlMBS.h"
#include "prediction/PredictionFacet.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"
#include "scanning/OcravoMod.h"

#include <array>

// The least bodies of the calls into subsystems not built yet (InputNeedsLeast.cpp).
void installLeastNeeds(InputFacet::Needs &needs);
// The prediction window's part (PredictionWindowNeeds.cpp).
void installPredictionWindowNeeds(InputFacet::Needs &needs);

InputFacet::InputFacet(const Links &uses)
    : links(uses)
{
    installLeastNeeds(needs);
    installPredictionWindowNeeds(needs);
    needs.RefreshPredictWindow = [this](const QString &typed) {
        links.prediction.RefreshPredictWindow(typed);
    };
    needs.UpdatePredictedWordData = [this](const QString &word) {
        links.prediction.UpdatePredictedWordData(word);
    };
    needs.PredictNextWord = [this](const QString &word) {
        links.prediction.PredictNextWord(word);
    };
    needs.CompletePrediction = [this](std::int64_t row) {
        links.prediction.CompletePrediction(row);
    };
    needs.SpeakIt = [this](const QString &text, LectavoMod::VoiceStatus status,
                        bool applyPronunciation, const QString &caller) {
        links.speaking.SpeakIt(text, status, applyPronunciation, caller);
    };
    needs.PressCopy = [this] {
        return links.readingClipboard.PressCopy();
    };
    needs.GetCalcResult = [this] {
        links.speechOptions.GetCalcResult();
    };
}

InputFacet::~InputFacet() = default;

void InputFacet::InstallInputMonitors()
{
    frmMain &w = self();
    eventMonitor = std::make_shared<MyNSEventMonitor>(w);
    if (eventMonitor)
        eventMonitor->addLocalMonitorForEventsMatchingMask(MyNSEventMonitor::LocalMask);
    if (eventMonitor)
        eventMonitor->addGlobalMonitorForEventsMatchingMask(MyNSEventMonitor::GlobalMask);
    // The launch connects the listener to the front-application source it chooses.
    aEvents = std::make_shared<MyCarbonApplicationEventsMBS>(w);
    ConnectApplicationEvents(*aEvents);
}

void InputFacet::ConnectApplicationEvents(MyCarbonApplicationEventsMBS &events)
{
    events.DictateEndSetText = [this] {
        if (!dictationSettling_)
            DictateEndSetText();
    };
    events.CheckKeyboardLayout = [this] {
        CheckKeyboardLayout();
    };
    events.RefreshPredictWindow = [this](const QString &typed) {
        needs.RefreshPredictWindow(typed);
    };
}

// Hot keys.

void InputFacet::SetHotKeys(bool on)
{
    fw::guard("frmMain.SetHotKeys", [&] {
        struct Entry
        {
            std::shared_ptr<macos::HotKeyMBS> *key;
            const char *name;
            int modifiers;
            bool onRelease;
        };
        const std::array<Entry, 8> entries { {
            { &hotKeyF1, "F1", 0, true },
            { &hotKeyF2, "F2", 0, true },
            { &hotKeyF3, "F3", 0, true },
            { &hotKeyF4, "F4", 0, true },
            { &hotKeyF5, "F5", 0, true },
            { &hotKeyF7, "F7", macos::keys::HotCommand, false },
            { &hotKeyF8, "F8", macos::keys::HotCommand, false },
            { &hotKeyS, "s", macos::keys::HotCommand | macos::keys::HotOption, false },
        } };
        if (!on) {
            for (const Entry &e : entries) {
                if (!*e.key)
                    continue;
                if (e.onRelease)
                    (*e.key)->KeyUp = nullptr;
                else
                    (*e.key)->KeyDown = nullptr;
            }
            return;
        }
        CheckKeyboardLayout();
        const bool scanning = OcravoMod::state().scanningAvailable;
        for (const Entry &e : entries) {
            if (e.key == &hotKeyS && !scanning)
                break;
            const std::int64_t code = macos::HotKeyMBS::KeyCodeForText(QString::fromLatin1(e.name));
            *e.key = std::make_shared<macos::HotKeyMBS>(code, e.modifiers, false);
            auto handler = [this](macos::HotKeyMBS &sender) {
                HotKeyHandler(sender);
            };
            if (e.onRelease) {
                // A press the key monitor already handed over is not completed twice.
                (*e.key)->KeyUp = [this, handler](macos::HotKeyMBS &sender) {
                    if (functionKeyHandled_ == sender.keyCode()) {
                        functionKeyHandled_ = -1;
                        return;
                    }
                    handler(sender);
                };
            } else {
                (*e.key)->KeyDown = handler;
            }
        }
    });
}

void InputFacet::HotKeyHandler(macos::HotKeyMBS &hotKey)
{
    fw::guard("frmMain.HotKeyHandler", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.HotKeyHandler"));
        const App *app = App::existing();
        const LectavoType edition = app ? app->currentTarget : LectavoType::Main;
        const std::array<macos::HotKeyMBS *, 8> keys { hotKeyF1.get(), hotKeyF2.get(),
            hotKeyF3.get(), hotKeyF4.get(), hotKeyF5.get(), hotKeyF7.get(), hotKeyF8.get(),
            hotKeyS.get() };
        int which = -1;
        for (int n = 0; n < int(keys.size()); ++n) {
            if (keys[std::size_t(n)] == &hotKey) {
                which = n;
                break;
            }
        }
        if (which < 0)
            return;
        if (which <= 4) {
            if (edition == LectavoType::SE && (which == 2 || which == 3)) {
                fw::DesktopSlider &slider = links.speechControls.sldSpeed;
                const int value = slider.Value();
                if (which == 2)
                    slider.setValue(
                        slider.MinimumValue() < value - 10 ? value - 10 : slider.MinimumValue());
                else
                    slider.setValue(
                        value + 10 < slider.MaximumValue() ? value + 10 : slider.MaximumValue());
                return;
            }
            const bool hidden = edition == LectavoType::Nerida ? needs.partnerWindowHidden()
                                                               : needs.predictionWindowHidden();
            if (links.prediction.bPredicting && !hidden)
                needs.CompletePrediction(which);
            return;
        }
        if (which == 5)
            links.reading.PressPlay(QStringLiteral("frmMain.HotKeyHandler"));
        else if (which == 6)
            links.speaking.PressStop(QStringLiteral("frmMain.HotKeyHandler"), true);
        else
            OcravoMod::ScanFromScreen(false);
    });
}

// The key table and keystroke synthesis.

void InputFacet::CheckKeyboardLayout()
{
    fw::guard("frmMain.CheckKeyboardLayout", [&] {
        const QString name = macos::RemoteControlMBS::MacKeyboardName();
        GlobalMod::DebugPrint(QStringLiteral("frmMain.CheckKeyboardLayout: ") + name);
        // A layout without a name (some X servers give none) is mapped once all the same.
        if (name != currentKeyboardName || links.windowControls.lstKeycodes.RowCount() == 0)
            MapKeycodes();
    });
}

void InputFacet::MapKeycodes()
{
    fw::guard("frmMain.MapKeycodes", [&] {
        fw::DesktopListBox &table = links.windowControls.lstKeycodes;
        table.RemoveAllRows();
        if (table.ColumnCount() < 6)
            table.setColumnCount(6);
        using RC = macos::RemoteControlMBS;
        for (std::int64_t code = 0; code <= 127; ++code) {
            table.AddRow(QStringList {
                QString::number(code),
                RC::MacDisplayNameForKeyCode(code),
                RC::MacTextForKeyCode(code, 0, macos::keys::StateShift),
                RC::MacTextForKeyCode(code, 0, macos::keys::StateOption),
                RC::MacTextForKeyCode(code, 0, macos::keys::StateShift | macos::keys::StateOption),
                RC::MacTextForKeyCode(code, 0, macos::keys::StateControl),
            });
        }
        currentKeyboardName = RC::MacKeyboardName();
    });
}

std::int64_t InputFacet::GetKeycode(const QString &letter)
{
    return fw::guard(
        "frmMain.GetKeycode",
        [&]() -> std::int64_t {
            const fw::DesktopListBox &table = links.windowControls.lstKeycodes;
            struct Column
            {
                int index;
                bool shift, option, control;
                const char *label;
            };
            static const std::array<Column, 5> columns { {
                { 1, false, false, false, "none" },
                { 2, true, false, false, "shift" },
                { 3, false, true, false, "option" },
                { 4, true, true, false, "shift+option" },
                { 5, false, false, true, "control" },
            } };
            for (const Column &c : columns) {
                for (int row = 0; row <= 127; ++row) {
                    if (row >= table.RowCount())
                        throw fw::Error(-1, QStringLiteral("the key table has no row %1").arg(row));
                    if (table.CellTextAt(row, c.index) != letter)
                        continue;
                    keycodeshiftdown = c.shift;
                    keycodeoptiondown = c.option;
                    keycodecontroldown = c.control;
                    GlobalMod::DebugPrint(
                        QStringLiteral("frmMain.GetKeycode (%1) got: ").arg(QLatin1String(c.label))
                        + letter + QStringLiteral(" = %1").arg(row));
                    return row;
                }
            }
            return -1;
        },
        -1);
}

void InputFacet::TypeThisLetter(const QString &letter)
{
    fw::guard("frmMain.TypeThisLetter", [&] {
        using RC = macos::RemoteControlMBS;
        GlobalMod::DebugPrint(QStringLiteral("TypeThisLetter: \"") + letter + QLatin1Char('"'));
        const std::int64_t code = GetKeycode(letter);
        if (code < 0) {
            GlobalMod::DebugPrint(QStringLiteral("TypeThisLetter not found"));
            return;
        }
        {
            // Whatever fails after a modifier went down, every modifier pressed here comes
            // up again, in the order Shift, Control, Option: a key left held would change all
            // later typing on the machine.
            struct Held
            {
                bool shift = false, control = false, option = false;
                ~Held()
                {
                    if (shift)
                        RC::MacPressShiftKey(false);
                    if (control)
                        RC::MacPressControlKey(false);
                    if (option)
                        RC::MacPressOptionKey(false);
                }
            } held;
            if (keycodeshiftdown) {
                held.shift = true;
                RC::MacPressShiftKey(true);
            }
            if (keycodecontroldown) {
                held.control = true;
                RC::MacPressControlKey(true);
            }
            if (keycodeoptiondown) {
                held.option = true;
                RC::MacPressOptionKey(true);
            }
            fw::doEventsFor(20);
            const uint charCode = letter.isEmpty() ? 0 : letter.toUcs4().value(0);
            RC::MacPressKey(int(charCode), code);
            fw::doEventsFor(20);
        }
        GlobalMod::DebugPrint(QStringLiteral("TypeThisLetter done"));
    });
}
