// The global hot keys: F1 to F5 complete the prediction, Control-F7 reads, Control-F8 stops
// and Control-Alt-S scans. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

class frmMain;
class MyNSEventMonitor;

namespace macos {
class HotKeyMBS;
}  // namespace macos

class InputFacet;
class KeystrokesFacet;
class LayoutSpeechControls;
class PredictionFacet;
class ReadingFacet;
class SpeakingFacet;

class HotKeysFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        InputFacet &input;
        KeystrokesFacet &keystrokes;
        PredictionFacet &prediction;
        ReadingFacet &reading;
        SpeakingFacet &speaking;
        LayoutSpeechControls &speechControls;
    };

    // The global hot keys: F1 to F5 complete the prediction, Control-F7 reads, Control-F8
    // stops, Control-Alt-S scans (only with the OCR application); nullptr until registered.
    std::shared_ptr<macos::HotKeyMBS> hotKeyF1;
    std::shared_ptr<macos::HotKeyMBS> hotKeyF2;
    std::shared_ptr<macos::HotKeyMBS> hotKeyF3;
    std::shared_ptr<macos::HotKeyMBS> hotKeyF4;
    std::shared_ptr<macos::HotKeyMBS> hotKeyF5;
    std::shared_ptr<macos::HotKeyMBS> hotKeyF7;
    std::shared_ptr<macos::HotKeyMBS> hotKeyF8;
    std::shared_ptr<macos::HotKeyMBS> hotKeyS;

    // Registers (true) or detaches (false) the global hot keys; detached, every key is
    // given back to the other applications. Registering again replaces the keys and their
    // grabs.
    void SetHotKeys(bool on);
    void HotKeyHandler(macos::HotKeyMBS &hotKey);
    // Takes F1 to F5 from every other application (on), while the prediction window shows
    // suggestions, or gives them back (off): an application that acts on a function key
    // itself (Help on F1) would otherwise take the press first, and nothing would be picked.
    // Keys another program holds stay shared (logged once); without an X display nothing
    // happens.
    void GrabSuggestionKeys(bool on);
    // Takes Control-F7, Control-F8 and Control-Alt-S from every other application (on) for as
    // long as they are registered, or gives them back (off): the application in front would
    // act on them too (a terminal types Control-F7 as text). Keys another program holds stay
    // shared (logged once); without an X display nothing happens.
    void GrabCommandKeys(bool on);

protected:
    explicit HotKeysFacet(const Links &uses)
        : links(uses)
    { }
    ~HotKeysFacet() = default;

private:
    // The function key the key monitor handed to the hot-key handler; its release through the
    // hot key is then not acted on a second time.
    std::int64_t functionKeyHandled_ = -1;
    // The suggestion keys are wanted for the program (GrabSuggestionKeys), also by keys made
    // later.
    bool suggestionKeysWanted_ = false;
    friend class MyNSEventMonitor;
    Links links;
};

namespace facets {
// The HotKeysFacet of the one main window, or of w (for code outside the facets).
HotKeysFacet &hotKeys();
HotKeysFacet &hotKeys(frmMain &w);
const HotKeysFacet &hotKeys(const frmMain &w);
}  // namespace facets
