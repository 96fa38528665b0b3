// The installed voices: the catalogue read from the voice headers of the broker information,
// and the voice data of one voice, read through the integrator's data streams.
// A voice header: "[vekit voice]", then "key = value" lines (name, language, language-code,
// gender, quality, sample-rate, data). Voice data: "[vekit voice data]", then espeak-voice,
// pitch and words-per-minute. Unknown keys are ignored; "#" starts a comment line.
#pragma once

#include "platform/kits/vekit/KitMemory.h"
#include "platform/kits/vekit/KitPlatform.h"
#include "platform/kits/vekit/vekit.h"

#include <cstddef>
#include <string_view>

namespace vekit {

struct VoiceHeader
{
    explicit VoiceHeader(Heap heap)
        : name(HeapAllocator<char>(heap))
        , language(HeapAllocator<char>(heap))
        , languageCode(HeapAllocator<char>(heap))
        , gender(HeapAllocator<char>(heap))
        , quality(HeapAllocator<char>(heap))
        , dataId(HeapAllocator<char>(heap))
    { }

    HString name, language, languageCode, gender, quality;
    HString dataId;  // broker identifier of the voice data
};

// What a voice's data says about how espeak-ng speaks it.
struct VoiceData
{
    char espeakVoice[VE_MAX_STRING_LENGTH] = {};  // an identifier or language of espeak-ng
    int pitch = 50;  // 0 to 100
    int wordsPerMinute = 175;  // at speech rate 100; 80 to 450
};

// Immutable once read, so any thread may query it.
class Catalogue
{
public:
    explicit Catalogue(Heap heap);

    // Reads every voice header of the text (null: none); a malformed one is logged and
    // skipped. Throws std::bad_alloc.
    void read(const char *brokerInfo, const Services &services);

    std::size_t voiceCount() const;
    std::size_t languageCount() const;

    // The lists of ve_ttsGetLanguageList and ve_ttsGetVoiceList, with their count rules.
    NUAN_ERROR languages(VE_LANGUAGE *out, uint16_t *count) const;
    NUAN_ERROR voices(const char *language, VE_VOICEINFO *out, uint16_t *count) const;

    // The header of that voice (letter case aside) with that quality, or with an empty quality
    // its first in alphabetical order; null when there is none.
    const VoiceHeader *find(std::string_view name, std::string_view quality) const;
    bool hasVoice(std::string_view name) const;

private:
    HVector<VoiceHeader> headers_;  // by language, then name, then quality
};

// Reads and checks the data of the header's voice through the data streams. NUAN_E_NOTFOUND
// when espeak-ng lacks the voice it names, NUAN_E_INVALID_DATA when it is not voice data, the
// stream's code when it cannot be read.
NUAN_ERROR loadVoiceData(const Services &services, const VoiceHeader &header, VoiceData &out);

// Parses voice data text; NUAN_E_INVALID_DATA when it is not voice data.
NUAN_ERROR parseVoiceData(std::string_view text, VoiceData &out);

bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace vekit
