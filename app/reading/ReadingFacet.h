// Reading aloud and word highlighting: the Play request, the reading pass over the front
// document, copying and pasting with the front application, the one door to the speech
// engines, stopping, the engines' word and end events, and the word navigation commands.
// Main thread only. The word and end events let queued events run inside them, so a Stop, a
// hot key or the next engine event may run in the middle of a routine: each routine re-reads
// the state it acts on after every such point.
#pragma once

#include "core/LectavoMod.h"
#include "reading/WordItem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class frmMain;

namespace macos {
class SelectionSource;
}  // namespace macos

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

class InputFacet;
class LaunchFacet;
class LayoutHighlightControls;
class LayoutSpeechControls;
class LayoutWindowControls;
class PagesPowerPointBridgeFacet;
class PronunciationFacet;
class SegmentationFacet;
class SettingsLoadingFacet;
class SpeechEnginesFacet;
class SpeechOptionsFacet;
class ToolbarFacet;
class VoiceSelectionFacet;
class WordBridgeFacet;

namespace fw {
class DesktopWindow;
}  // namespace fw

class ReadingFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        LayoutHighlightControls &highlightControls;
        InputFacet &input;
        LaunchFacet &launch;
        PagesPowerPointBridgeFacet &pagesPowerPointBridge;
        PronunciationFacet &pronunciation;
        SegmentationFacet &segmentation;
        SettingsLoadingFacet &settingsLoading;
        LayoutSpeechControls &speechControls;
        SpeechEnginesFacet &speechEngines;
        SpeechOptionsFacet &speechOptions;
        ToolbarFacet &toolbar;
        VoiceSelectionFacet &voiceSelection;
        fw::DesktopWindow &window;
        LayoutWindowControls &windowControls;
        WordBridgeFacet &wordBridge;
    };

    // Why the program is speaking now, and the status saved when speech was last silenced.
    LectavoMod::VoiceStatus currentVoiceStatus = LectavoMod::VoiceStatus::Idle;
    LectavoMod::VoiceStatus lastVoiceStatus = LectavoMod::VoiceStatus::Idle;
    // The reading highlight mode, set from the Highlight panel's choice.
    LectavoMod::HighlightTypes highlightType = LectavoMod::HighlightTypes::None;
    // The kind of the application whose document is being read, fixed by each Play.
    LectavoMod::CurrentApplications currentSpeakingApplication
        = LectavoMod::CurrentApplications::Other;
    QString currentWordDocumentName;  // the Word document being read

    // The spoken units of the current utterance: what SplitWords gave, no list after a failed
    // split. Empty at start.
    std::optional<WordItemList> wordsToSpeak = WordItemList {};
    // The unit being spoken in wordsToSpeak; -1 before the first word event.
    std::int64_t wordsToSpeakIndex = -1;
    QString stringToSpeak;  // the text of the piece being read
    bool wordTextSelected = false;  // the text being read is the document's selection

    // The pass's course.
    bool playClicked = false;  // the next Play starts a new pass
    bool naturalStop = true;  // the pass ends by itself rather than by Stop
    bool quitTalking = false;  // a stop is pending: a fetched piece is not spoken
    // Pieces of at most one character met in a row; reading stops when this exceeds 3.
    std::int64_t nullStringCount = 0;
    // The clipboard text the clipboard timer writes back.
    QString oldClipBoardText;

    // The highlight's course.
    std::int64_t ignoreCount = 0;  // engine word events still to pass without moving it
    std::int64_t undoMonitor = 0;  // balance of Word highlight steps and undos
    // Word highlights made for the utterance being spoken; none means the caret has not moved.
    std::int64_t wordHighlightsMade = 0;
    double mLast = 0.0;  // time of the last highlight step, in microseconds; 0 before the first
    QString lastword;  // the document word highlighted last
    // Word texts kept from one engine word event to the next.
    QString previousSpokenWord;
    QString previousWord;

    // Kept with the reading state; nothing uses them yet.
    bool speakingNumber = false;
    std::int64_t speakingNumberLength = -1;

    // The read-aloud command.
    void PressPlay(const QString &caller);
    // Fetches, marks and speaks the next piece of the front document.
    void Play();
    // Whether the reading position of a document application has reached its end.
    bool AtEndOfDoc(LectavoMod::CurrentApplications app);

    // Copy and paste with the front application, and bringing it back to the front.
    QString PressCopy();
    void PressPaste();
    void SwitchToApp(const QString &name);
    void PressCommandTab();
    void tmrClipboard_Action();

    // The one door to the speech engines.
    void SpeakIt(const QString &text, LectavoMod::VoiceStatus status, bool applyPronunciation,
        const QString &caller);
    // Silences the current engine; Stop ends a reading pass and gives the document back.
    void ShutUp(const QString &caller);
    void Stop();
    // The user's Stop: a command (true) or a mouse click or modifier key (false).
    void PressStop(const QString &caller, bool command);
    // The toolbar's Play button and the Play status item show Play (true) or Stop.
    void UpdatePlayButton(bool showPlay);

    // The word event of every engine: the system synthesizer gives the word's range in the
    // utterance's text, the other engines 0, 0 and an empty text.
    void VoiceWillSpeakWord(std::int64_t position, std::int64_t length, const QString &text);
    QString HighlightNextWord();
    // The end event of every engine.
    void VoiceDidFinishSpeaking();
    // The system synthesizer's end event, which tells whether the utterance was stopped.
    void SynthesizerDidFinishSpeaking(bool finished);
    QString CheckNextWord();

    // Words at the Word insertion point, and the next word of Word or Pages.
    QString GetWord();
    QString GetWordAndNextWord();
    QString GetWordAndPrevWord();
    QString MoveToNextWord(LectavoMod::CurrentApplications app, std::int64_t limit);

    // The engines as SpeakIt and the stops reach them.
    std::unique_ptr<ReadingSpeech> readingSpeech = std::make_unique<ReadingSpeech>();
    // Where the copy of another application's selection comes from (X11 on Linux).
    std::shared_ptr<macos::SelectionSource> selectionSource;

    // Utterance identity: every utterance handed to an engine gets the next serial. An end
    // event belongs to the live utterance unless that one was stopped or replaced; one that
    // belongs to an utterance stopped by Stop, or replaced by a newer one, starts nothing.
    std::uint64_t utteranceSerial = 0;  // of the last utterance handed to an engine
    std::uint64_t interruptedUtterance = 0;  // a reading piece silenced by ShutUp alone
    std::int64_t staleEndEvents = 0;  // end events still owed by stopped system utterances

    // Tests and the benchmark hear each engine event here before it is handled.
    struct SpeechEvent
    {
        enum class Kind { Word, Finish, Stop } kind = Kind::Word;
        std::int64_t position = 0;
        std::int64_t length = 0;
        QString text;  // the utterance's text, or the caller of a stop
        bool userStopped = false;
    };
    std::function<void(const SpeechEvent &)> speechEventObserver;
    std::int64_t wordEventCount = 0;  // word events since the program started

    // The user's whole clipboard, saved before Play copies another application's selection
    // and put back by the clipboard timer; nothing saved otherwise.
    struct ClipboardContents
    {
        QStringList formats;
        QList<QByteArray> data;
    };
    std::optional<ClipboardContents> clipboardToRestore;
    static ClipboardContents SaveClipboard();
    static void RestoreClipboard(const ClipboardContents &contents);

protected:
    explicit ReadingFacet(const Links &uses)
        : links(uses)
    { }
    ~ReadingFacet() = default;
    // Connects the reading's controls (the clipboard timer) once the window's controls exist.
    void connectReadingControls();

private:
    frmMain &self();
    // ShutUp is stopping an engine: end events that come meanwhile wait until it is done.
    int shutUpDepth = 0;
    int deferredEndEvents = 0;
    void endShutUp();
    // A Pages highlight step lets events run: the engine events that come meanwhile wait, in
    // their order, until it is done, so that each word is coloured after the one before it.
    int pagesStepDepth = 0;
    bool replayingPagesEvent = false;
    std::deque<std::function<void()>> eventsAfterPagesStep;
    bool deferUntilPagesStepEnds(std::function<void()> event);
    void runEventsAfterPagesStep();
    // Calls posted to later turns run only while the window lives.
    std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
    bool endBelongsToLiveUtterance();
    void restoreDocumentAfterStop();
    void continueWordByWord();
    Links links;
};

namespace facets {
// The ReadingFacet of the one main window, or of w (for code outside the facets).
ReadingFacet &reading();
ReadingFacet &reading(frmMain &w);
const ReadingFacet &reading(const frmMain &w);
}  // namespace facets
