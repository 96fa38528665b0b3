// The global hot keys: registered and detached together, and each one's action.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "input/HotKeysFacet.h"
#include "input/InputFacet.h"
#include "input/KeystrokesFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "platform/framework/Guard.h"
#include "platform/macos/HotKeyMBS.h"
#include "platform/macos/KeyCodes.h"
#include "prediction/PredictionFacet.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"
#include "scanning/OcravoMod.h"

// Holds eight key objects and sends their presses to one handler, which finds the key by its
// object's address and acts by its position in a fixed list. Registering makes new objects and
// gives each a release or press callback; detaching clears those callbacks but keeps the objects.
// Grabbing a key from other programs is a separate step: the command keys are grabbed with
// registration, the suggestion keys when they are wanted. That wish is remembered, so keys made
// later can take it over.
void HotKeysFacet::SetHotKeys(bool on)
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
        // Giving back F1 to F5 here also clears suggestionKeysWanted_, so a later registering
        // leaves them shared until GrabSuggestionKeys(true) is called again.
        if (!on) {
            // Detached keys pick nothing: none of them may be kept from other programs.
            GrabSuggestionKeys(false);
            GrabCommandKeys(false);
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
        links.keystrokes.CheckKeyboardLayout();
        const bool scanning = OcravoMod::state().scanningAvailable;
        for (const Entry &e : entries) {
            // S has to stay the last entry: the break would also drop whatever stood after it when
            // scanning is not available.
            if (e.key == &hotKeyS && !scanning)
                break;
            const std::int64_t code = macos::HotKeyMBS::KeyCodeForText(QString::fromLatin1(e.name));
            *e.key = std::make_shared<macos::HotKeyMBS>(code, e.modifiers, false);
            // Captures the facet and not the loop's entry, because the entries array is gone by
            // the time a key is pressed. The sender tells which key it was.
            auto handler = [this](macos::HotKeyMBS &sender) {
                HotKeyHandler(sender);
            };
            if (e.onRelease) {
                // A press the key monitor already handed over is not completed twice.
                (*e.key)->KeyUp = [this, handler](macos::HotKeyMBS &sender) {
                    // -1 means that no press is marked. If the monitor marked the code of F2, the
                    // next release of F2 clears the mark and ends here, and the one after it is
                    // acted on. The release of another key is handled as usual and leaves the mark
                    // standing.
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
        // Taken once the keys held before are gone: releasing one gives its grab back.
        GrabCommandKeys(true);
        // New keys while the suggestions show: they take over the old ones' grabs.
        if (suggestionKeysWanted_)
            GrabSuggestionKeys(true);
    });
}

// Works on the key objects that exist at this moment and remembers nothing, so SetHotKeys has to
// call it after the new keys are made.
void HotKeysFacet::GrabCommandKeys(bool on)
{
    fw::guard("frmMain.GrabCommandKeys", [&] {
        for (const auto *key : { &hotKeyF7, &hotKeyF8, &hotKeyS }) {
            if (*key)
                (*key)->setGrabbed(on);
        }
    });
}

void HotKeysFacet::GrabSuggestionKeys(bool on)
{
    fw::guard("frmMain.GrabSuggestionKeys", [&] {
        // Recorded before the keys are looked at, so the wish is kept even while no key exists
        // yet.
        suggestionKeysWanted_ = on;
        for (const auto *key : { &hotKeyF1, &hotKeyF2, &hotKeyF3, &hotKeyF4, &hotKeyF5 }) {
            if (*key)
                (*key)->setGrabbed(on);
        }
    });
}

void HotKeysFacet::HotKeyHandler(macos::HotKeyMBS &hotKey)
{
    fw::guard("frmMain.HotKeyHandler", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.HotKeyHandler"));
        const App *app = App::existing();
        const LectavoType edition = app ? app->currentTarget : LectavoType::Main;
        // The order gives the number its meaning: 0 to 4 are F1 to F5, 5 is F7, 6 is F8 and 7 is
        // S. The tests below rely on it.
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
        // A key object that SetHotKeys has since replaced matches no member and does nothing.
        if (which < 0)
            return;
        if (which <= 4) {
            // In this edition F3 lowers the speed by 10 and F4 raises it by 10, held within the
            // slider's range. With a minimum of 5, a value of 30 becomes 20, while 12 becomes 5
            // because 2 would be below it. The return keeps both keys from completing a prediction
            // as well.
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
            const bool hidden = edition == LectavoType::Nerida
                ? links.input.needs.partnerWindowHidden()
                : links.input.needs.predictionWindowHidden();
            // The key's number is the row, counted from 0: F1 completes row 0 and F5 row 4.
            // Nothing is completed while this edition's suggestion window is hidden.
            if (links.prediction.bPredicting && !hidden)
                links.input.needs.CompletePrediction(which);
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
