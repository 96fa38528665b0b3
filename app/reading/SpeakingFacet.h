// Speaking: the one door to the speech engines, silencing them, and the user's Stop, which
// ends a reading pass and gives the document its own look back. Main thread only.
#pragma once

#include "core/LectavoMod.h"
#include "platform/framework/Timer.h"
#include "reading/CopiedTextPieces.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class frmMain;

// What SpeakIt and the stop routines ask of the engine objects, by the engines' method
// declarations. The program's form binds them through the plug-in host and the system
// synthesizer; a benchmark or test may put another in place.
class ReadingSpeech
{
public:
    virtual ~ReadingSpeech() = default;
    // Each throws fw::Error when the engine object cannot take the call.
    virtual void cerenceSpeak(frmMain &w, const QString &text);
    virtual bool cerenceIsSpeaking(frmMain &w);
    virtual void cerenceStop(frmMain &w);
    virtual void acapelaSpeak(frmMain &w, const QString &text, std::optional<bool> withPauses);
    virtual bool acapelaIsSpeaking(frmMain &w);
    virtual void acapelaStop(frmMain &w);
    virtual void cereprocSpeak(frmMain &w, const QString &text);
    virtual void cereprocEcho(frmMain &w, const QString &text);
    virtual bool cereprocIsSpeaking(frmMain &w);
    virtual void cereprocStop(frmMain &w);
    virtual void onlineSpeak(frmMain &w, const QString &text, bool joinWithoutSpaces);
    virtual bool onlineIsSpeaking(frmMain &w);
    virtual void onlineStop(frmMain &w);
    virtual void systemSpeak(frmMain &w, const QString &text);
    virtual bool systemIsSpeaking(frmMain &w);
    virtual void systemStop(frmMain &w);
};

class LaunchFacet;
class LayoutHighlightControls;
class LayoutSpeechControls;
class PagesPowerPointBridgeFacet;
class PronunciationFacet;
class ReadingFacet;
class SaveToAudioFacet;
class SegmentationFacet;
class SpeechEnginesFacet;
class SpeechEventsFacet;
class TextHelpersFacet;
class ToolbarButtonsFacet;
class ToolbarChoicesFacet;
class UsageCountsFacet;
class VoiceSelectionFacet;
class WordBridgeFacet;

class SpeakingFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        LayoutHighlightControls &highlightControls;
        LaunchFacet &launch;
        PagesPowerPointBridgeFacet &pagesPowerPointBridge;
        PronunciationFacet &pronunciation;
        ReadingFacet &reading;
        SaveToAudioFacet &saveToAudio;
        SegmentationFacet &segmentation;
        LayoutSpeechControls &speechControls;
        SpeechEnginesFacet &speechEngines;
        SpeechEventsFacet &speechEvents;
        TextHelpersFacet &textHelpers;
        ToolbarButtonsFacet &toolbarButtons;
        ToolbarChoicesFacet &toolbarChoices;
        UsageCountsFacet &usageCounts;
        VoiceSelectionFacet &voiceSelection;
        WordBridgeFacet &wordBridge;
    };

    // Why the program is speaking now, and the status saved when speech was last silenced.
    LectavoMod::VoiceStatus currentVoiceStatus = LectavoMod::VoiceStatus::Idle;
    LectavoMod::VoiceStatus lastVoiceStatus = LectavoMod::VoiceStatus::Idle;

    // The one door to the speech engines.
    void SpeakIt(const QString &text, LectavoMod::VoiceStatus status, bool applyPronunciation,
        const QString &caller);
    // Text for the current voice is on its way, now or in about inMs: the system voice's thread
    // is awake by then, so that the synthesis starts as soon as SpeakIt hands the text on. With
    // likelyText (what the engine will most likely be given), the system voice makes its first
    // sound ahead, used only if SpeakIt hands on exactly that. Opens the voice as OpenVoiceAhead
    // does; nothing else changes.
    void PrepareVoice(std::int64_t inMs = 0, const QString &likelyText = QString());
    // The libraries the current voice speaks with (espeak-ng for all but the online voice, and
    // the sound library) are opened on a thread of their own unless they are, so that its
    // first speech does not wait for them. Returns at once; called as a spoken command starts.
    void OpenVoiceAhead();
    // What SpeakIt will give the system voice when the clipboard timer reads copied text aloud,
    // as far as it can be known now: empty for another voice, for maths (an engine run converts
    // it) and for nothing to say. Main thread; pumps events only as SpeakIt's pronunciation
    // step does.
    QString LikelyClipboardSpeech(const QString &copied);
    // A copied text too long for one utterance, spoken a piece at a time: each piece is an
    // utterance of the clipboard timer's status, and the end of one hands on the next. Any
    // other speech, the user's Stop and the next copy let it go.
    CopiedTextPieces copiedPieces;
    // Hands the next piece of copiedPieces to the voice; false when none is left (it is let
    // go then). caller as SpeakIt takes it.
    bool SpeakNextCopiedPiece(const QString &caller);
    // A Word document whose reading colours the office did not take off (busy or stopped, its
    // calls failed): they are taken off once Word is back, asked every second for a while.
    void oweWordColours(const QString &document);
    // Silences the current engine; Stop ends a reading pass and gives the document back.
    void ShutUp(const QString &caller);
    void Stop();
    // Whether the current voice's engine is still sounding (false without a voice).
    bool EngineSpeaking();
    // The user's Stop: a command (true) or a mouse click or modifier key (false).
    void PressStop(const QString &caller, bool command);
    // The toolbar's Play button and the Play status item show Play (true) or Stop.
    void UpdatePlayButton(bool showPlay);

    // The engines as SpeakIt and the stops reach them.
    std::unique_ptr<ReadingSpeech> readingSpeech = std::make_unique<ReadingSpeech>();

    // Utterance identity: every utterance handed to an engine gets the next serial. An end
    // event belongs to the live utterance unless that one was stopped or replaced; one that
    // belongs to an utterance stopped by Stop, or replaced by a newer one, starts nothing.
    std::uint64_t utteranceSerial = 0;  // of the last utterance handed to an engine
    std::uint64_t interruptedUtterance = 0;  // a reading piece silenced by ShutUp alone
    std::int64_t staleEndEvents = 0;  // end events still owed by stopped system utterances
    // ShutUp is stopping an engine: end events that come meanwhile (SpeechEventsFacet) are
    // counted here and wait until it is done.
    int shutUpDepth = 0;
    int deferredEndEvents = 0;

protected:
    explicit SpeakingFacet(const Links &uses)
        : links(uses)
    { }
    ~SpeakingFacet() = default;

private:
    frmMain &self();
    void endShutUp();
    bool speakingCopiedPiece_ = false;  // SpeakIt is handing on a piece of copiedPieces
    void restoreDocumentAfterStop();
    void giveWordColoursBack();
    void retryWordColours();
    std::optional<QString> wordColoursOwed_;
    std::int64_t wordColoursOwedUntil_ = 0;
    fw::Timer wordColoursRetry_ { 1000 };
    // Calls posted to later turns run only while the window lives.
    std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
    Links links;
};

namespace facets {
// The SpeakingFacet of the one main window, or of w (for code outside the facets).
SpeakingFacet &speaking();
SpeakingFacet &speaking(frmMain &w);
const SpeakingFacet &speaking(const frmMain &w);
}  // namespace facets
