// Voice loading and selection: the voices of every engine, the engine objects that speak them
// and the voice the program speaks with. Main thread only.
#pragma once

#include "reading/TTSVoice.h"

#include <QString>

#include <memory>

class VoiceSelectionFacet
{
public:
    // The voice currently selected for speaking; nullptr while no voice is set.
    std::shared_ptr<TTSVoice> currentVoice;

    // The display name of a language given as a code ("en-GB", "engb") or an English name, in
    // the interface language; a language the table does not know comes back unchanged.
    QString GetLocalisedLanguageName(const QString &language);

protected:
    VoiceSelectionFacet() = default;
    ~VoiceSelectionFacet() = default;
};
