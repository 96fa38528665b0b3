// Voice loading and selection: the voice the program speaks with. Only the state that other
// subsystems read so far; the loading and the choosing come with the voices.
#pragma once

#include "reading/TTSVoice.h"

#include <memory>

class VoiceSelectionFacet
{
public:
    // The voice currently selected for speaking; nullptr while no voice is set.
    std::shared_ptr<TTSVoice> currentVoice;

protected:
    VoiceSelectionFacet() = default;
    ~VoiceSelectionFacet() = default;
};
