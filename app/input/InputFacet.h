// Keyboard and mouse input: the global and local event monitors, front-application tracking,
// the global hot keys, keystroke synthesis by keyboard layout and dictation. Only the stored
// state so far; main thread only.
#pragma once

class frmMain;

#include "core/LectavoMod.h"

#include <QString>

#include <cstdint>
#include <memory>

class MyCarbonApplicationEventsMBS;
class MyNSEventMonitor;

namespace macos {
class HotKeyMBS;
}

class InputFacet
{
public:
    // The kind of the front application, kept up to date on every switch of the front
    // application by the front-application listener.
    LectavoMod::CurrentApplications currentApplicationType = LectavoMod::CurrentApplications::Other;
    // The program itself is the front application; kept by the front-application listener.
    // Reading, checking and saving audio first give focus back to the document application.
    bool lectavoHasFocus = true;
    // The front-application switch listener; made by the start-up, released at closing.
    std::shared_ptr<MyCarbonApplicationEventsMBS> aEvents;
    // The global and local event monitor; made by the start-up, released at closing.
    std::shared_ptr<MyNSEventMonitor> eventMonitor;

    // Typing.
    // The key monitor acts on typed keys; cleared while the program itself sends keystrokes.
    bool listenForKeyPresses = true;
    QString echoSentenceText;  // the sentence typed so far, for sentence echo
    QString echoWordText;  // the word typed so far, for word echo and prediction

    // Keystroke synthesis: the layout the key-code table was filled for, and the modifiers the
    // key found by the last key-code look-up needs.
    QString currentKeyboardName;
    bool keycodecontroldown = false;
    bool keycodeoptiondown = false;
    bool keycodeshiftdown = false;

    // Dictation.
    bool isDictating = false;  // system dictation is running
    std::int64_t dictateStartPosition = -1;  // caret position when dictation started; -1 unset
    QString dictateStartText;  // document text when dictation started
    QString dictateEndText;  // document text after dictation ended

    // The global hot keys F1 to F5, which complete the prediction; nullptr until registered.
    std::shared_ptr<macos::HotKeyMBS> hotKeyF1;
    std::shared_ptr<macos::HotKeyMBS> hotKeyF2;
    std::shared_ptr<macos::HotKeyMBS> hotKeyF3;
    std::shared_ptr<macos::HotKeyMBS> hotKeyF4;
    std::shared_ptr<macos::HotKeyMBS> hotKeyF5;

    void PressDictate(bool skipRunningTest);
    // Registers (true) or removes the global hot keys.
    void SetHotKeys(bool on);

protected:
    InputFacet() = default;
    ~InputFacet() = default;

private:
    frmMain &self();
    // Only the hot-key handling itself touches these.
    std::shared_ptr<macos::HotKeyMBS> hotKeyF7;  // Command-F7: start reading
    std::shared_ptr<macos::HotKeyMBS> hotKeyF8;  // Command-F8: stop
    std::shared_ptr<macos::HotKeyMBS> hotKeyS;  // Command-Option-S, only with the OCR application
};
