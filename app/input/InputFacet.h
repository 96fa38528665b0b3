// Keyboard and mouse input: the global and local event monitors, front-application tracking
// and the typed text's echo. The hot keys, keystroke synthesis and dictation are parts of
// their own (HotKeysFacet, KeystrokesFacet, DictationFacet). Main thread only.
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

class DictationFacet;
class KeystrokesFacet;
class PredictionFacet;
class ReadingClipboardFacet;
class SpeakingFacet;
class SpeechOptionsFacet;

class InputFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        DictationFacet &dictation;
        KeystrokesFacet &keystrokes;
        PredictionFacet &prediction;
        ReadingClipboardFacet &readingClipboard;
        SpeakingFacet &speaking;
        SpeechOptionsFacet &speechOptions;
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

    // Calls into other subsystems (speech, prediction, the prediction window and the partner
    // suggestion window, the Calculator result, letter sounds, telling the user): the owners'
    // routines, installed when the facet is made; tests of the input alone record them.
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

protected:
    explicit InputFacet(const Links &uses);
    ~InputFacet();

private:
    frmMain &self();
    Links links;
};

namespace facets {
// The InputFacet of the one main window, or of w (for code outside the facets).
InputFacet &input();
InputFacet &input(frmMain &w);
const InputFacet &input(const frmMain &w);
}  // namespace facets
