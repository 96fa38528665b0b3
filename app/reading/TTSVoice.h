// One selectable voice and the kinds of engine that speak. A voice is shared by the voice list
// and the current voice; the segmentation and pronunciation rules only read it.
#pragma once

#include <QString>

#include <cstdint>

// The engine of a voice. Other numbers may appear and count as no named engine.
enum class VoiceTypes : std::int64_t {
    System = 0,  // the system speech synthesizer
    Acapela = 1,
    Cerence = 2,
    CereProc = 3,
    Online = 4,  // the online text-to-speech service
    Other = 5,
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
};
