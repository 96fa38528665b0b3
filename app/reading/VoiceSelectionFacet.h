// Voice loading and selection: the voices of every engine, the engine objects that speak them
// and the voice the program speaks with. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"
#include "reading/TTSVoice.h"
#include "reading/VoicePlatform.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class MyAcapelaClass;
class MyCerenceClass;
class MyCereProcClass;
class MyNSSpeechSynthesizerMBS;
class frmMain;

class InputFacet;
class LanguagesFacet;
class LaunchFacet;
class LayoutHighlightControls;
class LayoutSpeechControls;
class LayoutWindowControls;
class ReadingFacet;
class ScreenshotReaderFacet;
class SettingsLoadingFacet;
class SettingsStoringFacet;
class SettingsWindowFacet;
class SpeakingFacet;
class SpeechEnginesFacet;
class VoiceManagementFacet;

namespace fw {
class DesktopWindow;
}  // namespace fw

class VoiceSelectionFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        LayoutHighlightControls &highlightControls;
        InputFacet &input;
        LanguagesFacet &languages;
        LaunchFacet &launch;
        ReadingFacet &reading;
        ScreenshotReaderFacet &screenshotReader;
        SettingsLoadingFacet &settingsLoading;
        SettingsStoringFacet &settingsStoring;
        SettingsWindowFacet &settingsWindow;
        SpeakingFacet &speaking;
        LayoutSpeechControls &speechControls;
        SpeechEnginesFacet &speechEngines;
        VoiceManagementFacet &voiceManagement;
        fw::DesktopWindow &window;
        LayoutWindowControls &windowControls;
    };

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

    // Rebuilds the engine objects, the voice list and the voice pop-up, then selects the row of
    // voiceName or, failing it, of the language's default voice.
    void LoadVoices(const QString &voiceName);
    // LoadVoices after voices were installed, removed or chosen online: the voice in use stays
    // when the new list still holds it, else the language's default voice is chosen.
    void ReloadVoices();
    // Makes the pop-up's selected voice row the current voice and prepares its engine.
    void SetNewVoice();
    // Selects the system's voice of the interface language in the voice pop-up, the one a user
    // who chose no voice gets, else the first system voice listed, which becomes the current
    // voice as a choice there does. Logs and changes nothing when no system voice is listed.
    void UseSystemVoice();
    // Passes the rate (words per minute) to the current voice's engine in its own scale.
    void SetVoiceRate(std::int64_t rate);
    // Replaces the system synthesizer with a fresh one speaking the selected voice.
    void ResetVoice();
    // The speed slider's value handler: shows the rate and, outside loading, applies it.
    void sldSpeed_ValueChanged();
    // The voice pop-up's selection handler: a voice row becomes the current voice; a row that
    // opens voice management puts the pop-up back on the current voice and opens it.
    void cboVoiceName_SelectionChanged();
    // The places where voices are managed; each closes the settings pane first. With
    // addVoices the download window opens too when the computer is online.
    void ManageVoices(bool addVoices);
    void ManageOnlineVoices();
    // The system's own voice settings, opened by a script.
    void ManageAppleVoices();
    // Hands the voice pop-up's and the speed slider's events to their handlers.
    void connectVoiceControls();
    static QString GetDefaultVoiceFromLanguage(const QString &code);
    static QString GetDefaultSystemVoiceFromLanguage(const QString &code);

    // The engines and the system as the voice routines reach them; tests replace it.
    std::unique_ptr<VoicePlatform> voicePlatform = std::make_unique<VoicePlatform>();

protected:
    explicit VoiceSelectionFacet(const Links &uses)
        : links(uses)
    { }
    ~VoiceSelectionFacet() = default;

private:
    frmMain &self();
    Links links;
    QString keptVoiceID_;  // while ReloadVoices runs: the voice in use, chosen again if listed
};

namespace facets {
// The VoiceSelectionFacet of the one main window, or of w (for code outside the facets).
VoiceSelectionFacet &voiceSelection();
VoiceSelectionFacet &voiceSelection(frmMain &w);
const VoiceSelectionFacet &voiceSelection(const frmMain &w);
}  // namespace facets
