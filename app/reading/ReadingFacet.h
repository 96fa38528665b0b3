// Reading aloud and word highlighting: the state of the reading pass that the segmentation, the
// pronunciation list and the engines' word events read and write. The pass itself comes with
// the reading issue. Main thread only.
#pragma once

class frmMain;

#include "core/LectavoMod.h"
#include "reading/WordItem.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class ReadingFacet
{
public:
    // Why the program is speaking now, and the status saved when speech was last silenced.
    LectavoMod::VoiceStatus currentVoiceStatus = LectavoMod::VoiceStatus::Idle;
    LectavoMod::VoiceStatus lastVoiceStatus = LectavoMod::VoiceStatus::Idle;
    // The reading highlight mode, set from the Highlight panel's choice.
    LectavoMod::HighlightTypes highlightType = LectavoMod::HighlightTypes::None;
    // The kind of the application whose document is being read.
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
    bool playClicked = false;  // reading was started by the user's Play
    bool naturalStop = true;  // the pass ends by itself rather than by Stop
    bool quitTalking = false;  // reading is to stop after the current piece
    // Pieces of at most one character met in a row; reading stops when this exceeds 3.
    std::int64_t nullStringCount = 0;
    // The clipboard's text saved before a simulated copy, put back afterwards.
    QString oldClipBoardText;

    // The highlight's course.
    std::int64_t ignoreCount = 0;  // engine word events still to pass without moving it
    std::int64_t undoMonitor = 0;  // highlight steps made in the document since reading began
    double mLast = 0.0;  // time of the last highlight step, in microseconds
    QString lastword;  // the document word highlighted last
    // Word texts kept from one engine word event to the next.
    QString previousSpokenWord;
    QString previousWord;

    // Kept with the reading state; nothing uses them yet.
    bool speakingNumber = false;
    std::int64_t speakingNumberLength = -1;

    // The word event of every engine: the system synthesizer gives the word's range in the
    // utterance's text, the other engines 0, 0 and an empty text.
    void VoiceWillSpeakWord(std::int64_t position, std::int64_t length, const QString &text);
    // The end event of every engine.
    void VoiceDidFinishSpeaking();
    // Ends the reading as if the user had pressed Stop.
    void PressStop(const QString &caller, bool userStopped);

    // Until the reading pass is built, the three calls above only count and hand themselves to
    // this observer (the benchmark and the tests of the engines' events listen there).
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

    // Reading commands; until the reading pass is built they only keep the status. A caller tag
    // names who asked ("App.mnuPlay").
    void PressPlay(const QString &callerTag);
    void PressCommandTab();
    void Stop();
    void ShutUp(const QString &callerTag);
    // The Play status item's picture follows whether Play (true) or Stop shows.
    void UpdatePlayButton(bool showPlay);

protected:
    ReadingFacet() = default;
    ~ReadingFacet() = default;

private:
    frmMain &self();
};
