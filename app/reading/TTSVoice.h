// One selectable voice and the kinds of engine that speak. A voice is shared by the voice list
// and the current voice; the segmentation and pronunciation rules only read it.
#pragma once

#include <QString>

#include <cstdint>

// The engine of a voice. Other numbers may appear and count as no named engine.
enum class VoiceTypes : std::int64_t {
    Apple = 0,  // the system speech synthesizer
    Acapela = 1,
    Cerence = 2,
    CereProc = 3,
    Sonwell = 4,  // the online text-to-speech service
    Other = 5,  // a system-synthesizer voice that is not one of the system's own
    System = Apple,
    Online = Sonwell,
};

struct TTSVoice
{
    QString displayName;
    QString engines;
    QString languageCode;
    QString languageName;  // the voice's language in the current interface language
    QString voiceID;
    QString voiceName;
    VoiceTypes voiceType = VoiceTypes::System;

    // "Apple", "Acapela", "Cerence", "CereProc", "Sonwell", "Other"; "Not set" for any other
    // value. The usage reports' word for the engine.
    QString GetVoiceTypeString() const;
    // Negative, 0 or positive as first sorts before, with or after second: by language name,
    // then voice name, letter case ignored. A missing record logs and counts as equal.
    static std::int64_t SortByLanguage(const TTSVoice *first, const TTSVoice *second);
};
