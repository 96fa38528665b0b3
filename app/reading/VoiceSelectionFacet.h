// Voice loading and selection: the voices of every engine, the engine objects that speak them
// and the voice the program speaks with. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"
#include "reading/TTSVoice.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class MyAcapelaClass;
class MyCerenceClass;
class MyCereProcClass;
class MyNSSpeechSynthesizerMBS;

class VoiceSelectionFacet
{
public:
    // The voice currently selected for speaking; nullptr while no voice is set.
    std::shared_ptr<TTSVoice> currentVoice;
    std::int64_t currentVoiceNameIndex = 0;  // row of the current voice in the voice pop-up
    // Every voice found, of every engine; currentVoice is one of them.
    std::vector<std::shared_ptr<TTSVoice>> ttsVoiceList;
    std::int64_t voiceResetCount = 0;  // kept by the voice reset

    // The engine objects, made by the voice loading; nullptr until then.
    std::shared_ptr<MyAcapelaClass> acapela;  // speaking, rate and saving audio
    std::shared_ptr<MyCerenceClass> cerence;
    std::shared_ptr<MyCereProcClass> cereproc;
    std::shared_ptr<MyNSSpeechSynthesizerMBS> nssp;  // the system speech synthesizer
    // The folders of each engine's installed voices, found by the voice loading.
    fw::FolderItem acapelaVoiceFolder;
    fw::FolderItem cerenceFolder;
    fw::FolderItem cereprocFolder;

    // The display name of a language given as a code ("en-GB", "engb") or an English name, in
    // the interface language; a language the table does not know comes back unchanged.
    QString GetLocalisedLanguageName(const QString &language);
    // The default voice's name for a language code (letter case ignored): "Vantra Daniel" for
    // "en-GB" and any code without a voice of its own. An empty text after a failure (logged).
    QString GetDefaultVoiceFromLanguage(const QString &languageCode);
    // Selects the row of the voice pop-up whose text begins with voiceName (letter case
    // ignored), else the first row. Never raises.
    void LoadVoices(const QString &voiceName);
    // Makes the selected row the current voice and gives the speed slider its range. Never
    // raises.
    void SetNewVoice();

protected:
    VoiceSelectionFacet() = default;
    ~VoiceSelectionFacet() = default;
};
