// Reading aloud and word highlighting: the state of the reading pass that the segmentation
// and the pronunciation list read and write. The pass itself comes with the reading issue.
#pragma once

#include "core/LectavoMod.h"
#include "reading/WordItem.h"

#include <optional>

class ReadingFacet
{
public:
    // The reading highlight mode.
    LectavoMod::HighlightTypes highlightType = LectavoMod::HighlightTypes::None;
    // The spoken units of the current utterance: what SplitWords gave, no list after a failed
    // split. Empty at start.
    std::optional<WordItemList> wordsToSpeak = WordItemList {};

protected:
    ReadingFacet() = default;
    ~ReadingFacet() = default;
};
