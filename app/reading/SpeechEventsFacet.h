// The engines' word and end events: each spoken word's highlight step in the document, and
// what comes after an utterance ends. Main thread only; they let queued events run inside
// them, so each re-reads the state it acts on after every such point.
#pragma once

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class frmMain;

class InputFacet;
class LayoutHighlightControls;
class LayoutSpeechControls;
class PagesPowerPointBridgeFacet;
class PagesReadingCursorFacet;
class ReadingFacet;
class SaveToAudioFacet;
class SpeakingFacet;
class TextHelpersFacet;
class VoiceSelectionFacet;
class WordBridgeFacet;

class SpeechEventsFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        LayoutHighlightControls &highlightControls;
        InputFacet &input;
        PagesPowerPointBridgeFacet &pagesPowerPointBridge;
        PagesReadingCursorFacet &pagesReadingCursor;
        ReadingFacet &reading;
        SaveToAudioFacet &saveToAudio;
        SpeakingFacet &speaking;
        LayoutSpeechControls &speechControls;
        TextHelpersFacet &textHelpers;
        VoiceSelectionFacet &voiceSelection;
        WordBridgeFacet &wordBridge;
    };

    // The highlight's course.
    std::int64_t ignoreCount = 0;  // engine word events still to pass without moving it
    std::int64_t undoMonitor = 0;  // balance of Word highlight steps and undos
    // Word highlights made for the utterance being spoken; none means the caret has not moved.
    std::int64_t wordHighlightsMade = 0;
    // Units of the utterance that Word's caret has been moved over, highlighted or passed: the
    // piece's end moves it over the rest, no more, so the next piece starts after the last.
    std::int64_t wordUnitsCovered = 0;
    // Where each unit of the utterance begins in unitStartsText, the text the engine was given,
    // for an engine whose word events say where they are; empty for any other.
    std::vector<std::int64_t> unitStarts;
    QString unitStartsText;
    double mLast = 0.0;  // the scheduler's time of the last highlight step, in µs; 0 before any
    QString lastword;  // the document word highlighted last
    // Word texts kept from one engine word event to the next.
    QString previousSpokenWord;
    QString previousWord;

    // The word event of every engine: the system synthesizer gives the word's range in the
    // utterance's text, the other engines 0, 0 and an empty text.
    void VoiceWillSpeakWord(std::int64_t position, std::int64_t length, const QString &text);
    QString HighlightNextWord();
    // The end event of every engine.
    void VoiceDidFinishSpeaking();
    // The system synthesizer's end event, which tells whether the utterance was stopped.
    void SynthesizerDidFinishSpeaking(bool finished);
    QString CheckNextWord();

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

protected:
    explicit SpeechEventsFacet(const Links &uses)
        : links(uses)
    { }
    ~SpeechEventsFacet() = default;

private:
    frmMain &self();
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
    void continueWordByWord();
    // A Word word event placed by its position: the highlight moves to the unit spoken.
    void wordEventAt(std::int64_t position, std::int64_t length);
    Links links;
};

namespace facets {
// The SpeechEventsFacet of the one main window, or of w (for code outside the facets).
SpeechEventsFacet &speechEvents();
SpeechEventsFacet &speechEvents(frmMain &w);
const SpeechEventsFacet &speechEvents(const frmMain &w);
}  // namespace facets
