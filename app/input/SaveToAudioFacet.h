// Saving speech to an audio file: the save dialog, the progress while the engine writes, and
// the name a save suggests. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

class frmMain;

class LayoutSpeechControls;
class PronunciationFacet;
class SettingsLoadingFacet;
class SpeakingFacet;
class SpeechEnginesFacet;
class SpeechOptionsFacet;
class TextHelpersFacet;
class VoiceSelectionFacet;

class SaveToAudioFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        PronunciationFacet &pronunciation;
        SettingsLoadingFacet &settingsLoading;
        SpeakingFacet &speaking;
        LayoutSpeechControls &speechControls;
        SpeechEnginesFacet &speechEngines;
        SpeechOptionsFacet &speechOptions;
        TextHelpersFacet &textHelpers;
        VoiceSelectionFacet &voiceSelection;
    };

    bool saveToAudioCancelled = false;  // saving to audio was cancelled
    fw::FolderItem saveToAudioFile;  // the audio file being written
    bool savingAudio = false;  // speech is being saved to an audio file
    void SaveToAudio();
    // The name a save suggests for text (without extension): its first six words, without
    // punctuation.
    QString SuggestedAudioFileName(const QString &text);

protected:
    explicit SaveToAudioFacet(const Links &uses)
        : links(uses)
    { }
    ~SaveToAudioFacet() = default;

private:
    frmMain &self();
    Links links;
};

namespace facets {
// The SaveToAudioFacet of the one main window, or of w (for code outside the facets).
SaveToAudioFacet &saveToAudio();
SaveToAudioFacet &saveToAudio(frmMain &w);
const SaveToAudioFacet &saveToAudio(const frmMain &w);
}  // namespace facets
