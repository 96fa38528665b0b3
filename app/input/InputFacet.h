// Keyboard and mouse input: the global and local event monitors, front-application tracking,
// the global hot keys, keystroke synthesis by keyboard layout and dictation. Main thread only.
#pragma once

#include "core/LectavoMod.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class frmMain;

class MyCarbonApplicationEventsMBS;
class MyNSEventMonitor;

namespace macos {
class HotKeyMBS;
}  // namespace macos

class LayoutSpeechControls;
class LayoutWindowControls;
class PagesPowerPointBridgeFacet;
class PredictionFacet;
class ReadingClipboardFacet;
class ReadingFacet;
class SpeakingFacet;
class SpeechOptionsFacet;
class WordBridgeFacet;

class InputFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        PagesPowerPointBridgeFacet &pagesPowerPointBridge;
        PredictionFacet &prediction;
        ReadingFacet &reading;
        ReadingClipboardFacet &readingClipboard;
        SpeakingFacet &speaking;
        LayoutSpeechControls &speechControls;
        SpeechOptionsFacet &speechOptions;
        LayoutWindowControls &windowControls;
        WordBridgeFacet &wordBridge;
    };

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

    // Calls into subsystems whose routines are not declared yet (speech, prediction, the
    // prediction window, the Calculator result, letter sounds). Each starts as a least body
    // that logs (InputNeedsLeast.cpp); the owner's real routine replaces it, tests record.
    struct Needs
    {
        std::function<void(const QString &text, LectavoMod::VoiceStatus status,
            bool applyPronunciation, const QString &caller)>
            SpeakIt;
        std::function<void(const QString &typed)> RefreshPredictWindow;
        std::function<void(const QString &word)> UpdatePredictedWordData;
        std::function<void(const QString &word)> PredictNextWord;
        std::function<void(std::int64_t row)> CompletePrediction;
        std::function<void()> HidePredictionWindow;  // frmPrediction.HideFromUser
        std::function<bool()> predictionWindowHidden;  // frmPrediction.hiddenFromUser
        std::function<bool()> partnerWindowHidden;  // frmNeridaSpellPrediction.hiddenFromUser
        std::function<QRect()> predictionWindowBounds;  // global points, top-left origin
        std::function<void()> GetCalcResult;
        std::function<QString()> PressCopy;
        // Starts playing a WAV file without waiting; false when it cannot be played.
        std::function<bool(const QString &path)> PlaySound;
        // Tells the user something (a message dialog).
        std::function<void(const QString &message)> TellUser;
    };
    Needs needs;

    // Makes the event monitors and the front-application listener and starts them, as the
    // start-up's input section does.
    void InstallInputMonitors();
    // Connects the front-application listener's calls into the input handling.
    void ConnectApplicationEvents(MyCarbonApplicationEventsMBS &events);

    // Hot keys.
    // Registers (true) or detaches (false) the global hot keys.
    void SetHotKeys(bool on);
    void HotKeyHandler(macos::HotKeyMBS &hotKey);

    // The keyboard layout's key table and keystroke synthesis.
    void CheckKeyboardLayout();
    void MapKeycodes();
    std::int64_t GetKeycode(const QString &letter);
    void TypeThisLetter(const QString &letter);

    // Dictation.
    void PressDictate(bool forceMenuClick);
    void DictateStartSetText();
    void DictateEndSetText();
    void DictateEchoText();
    static QString FindDictatedStringInString(const QString &startString, const QString &endString);

protected:
    explicit InputFacet(const Links &uses);
    ~InputFacet();

private:
    frmMain &self();
    // Switches of the front application that the start of a dictation causes itself end no
    // dictation while this is set.
    bool dictationSettling_ = false;
    // The function key the key monitor handed to the hot-key handler; its release through the
    // hot key is then not acted on a second time.
    std::int64_t functionKeyHandled_ = -1;
    friend class MyNSEventMonitor;
    Links links;
};

namespace facets {
// The InputFacet of the one main window, or of w (for code outside the facets).
InputFacet &input();
InputFacet &input(frmMain &w);
const InputFacet &input(const frmMain &w);
}  // namespace facets
