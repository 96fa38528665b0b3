// Reading aloud and word highlighting: the state of the reading pass that the segmentation
// and the pronunciation list read and write. The pass itself comes with the reading issue.
#pragma once

#include "core/LectavoMod.h"
#include "reading/WordItem.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class ReadingFacet
{
public:
    // The reading highlight mode.
    LectavoMod::HighlightTypes highlightType = LectavoMod::HighlightTypes::None;
    // The spoken units of the current utterance: what SplitWords gave, no list after a failed
    // split. Empty at start.
    std::optional<WordItemList> wordsToSpeak = WordItemList {};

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

protected:
    ReadingFacet() = default;
    ~ReadingFacet() = default;
};
