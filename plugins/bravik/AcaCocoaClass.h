// The Acapela engine controller of one AcapelaClass object: starts the engine library from a
// folder, lists its voices, opens the chosen voice on an instance of its own, speaks with pause
// and resume, stops, writes WAV files and sets the rate. The engine reports on its own threads;
// the controller moves each report to the main thread and drops those of stopped or replaced
// speech. Everything but the callback runs on the main thread; codes are the engine's (0 success).
#pragma once

#include "platform/kits/acatts/acatts.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bravik {

// Raises the class's events on the host object it was made for. Main thread only.
class AcapelaSpeechDelegate
{
public:
    virtual ~AcapelaSpeechDelegate() = default;
    virtual void didFinishSpeaking() = 0;
    virtual void willSpeakWord() = 0;
};

class AcaCocoaClass : public std::enable_shared_from_this<AcaCocoaClass>
{
public:
    static std::shared_ptr<AcaCocoaClass> create();
    ~AcaCocoaClass();

    void setDelegate(std::shared_ptr<AcapelaSpeechDelegate> delegate);

    // The engine library in the program's engine folder.
    std::int32_t initAcapela();
    // A folder holding the engine library, or the library file itself. A new engine instance
    // and new voice lists; no voice is opened.
    std::int32_t initAcapelaWithPath(const std::string &path);
    // Stops speech and closes this controller's engine instance; the library is released once
    // no other controller uses it. Returns 0.
    std::int32_t closeAcapela();

    std::int32_t speak(const std::string &text) { return speakWithPauses(text, false); }
    // Not speaking: speaks text (word by word with pauses when asked). Speaking: pauses, and when
    // paused resumes; the text of such a call is not spoken. An empty text does nothing.
    std::int32_t speakWithPauses(const std::string &text, bool pauses);
    // Stops speech at once; no report of it follows. Never waits for the engine's threads.
    std::int32_t stopSpeaking();
    // Writes the speech of text into the WAV file at path; returns when it is written. No word
    // report is raised meanwhile.
    std::int32_t saveTextToFile(const std::string &text, const std::string &path);
    // The engine reset's code, or the first failure of opening the voice.
    std::int32_t setVoiceUsingID(const std::string &voiceId);
    // As setVoiceUsingID with the ID of the first voice of that exact name;
    // E_BABTTS_NOTVALIDPARAMETER, selecting nothing, when no voice has it.
    std::int32_t setVoiceUsingName(const std::string &voiceName);
    // Percent of the voice's normal rate. Nothing without an engine instance.
    void setRate(std::int64_t rate);

    // Clears the speaking, paused and saving flags.
    void isStopped();
    bool isSpeaking() const { return speakFlag_; }
    bool isSaving() const;

    // The engine's number of voices, asked each time; 0 without the library.
    std::int32_t getVoiceCount() const;
    // The list entries; "" while there is no list; std::out_of_range for an index outside it.
    std::string getVoiceIDAtIndex(std::int64_t index) const;
    std::string getVoiceNameAtIndex(std::int64_t index) const;
    std::string getVoiceLanguageAtIndex(std::int64_t index) const;
    const std::string &getCurrentVoiceID() const { return selectedVoiceID_; }
    std::string getCurrentVoiceName() const { return getVoiceNameFromID(selectedVoiceID_); }
    std::string getCurrentVoiceLanguage() const { return getVoiceLanguageFromID(selectedVoiceID_); }
    // What the engine reports of a voice; "" for an unknown one (logged) or an empty ID.
    std::string getVoiceNameFromID(const std::string &voiceId) const;
    std::string getVoiceLanguageFromID(const std::string &voiceId) const;

    // The main-thread reports: raise the delegate's events. No word report while a save runs.
    void willSpeakWord();
    void didFinishSpeaking();

    // The engine's message callback; cbInstance names the speech the message belongs to.
    static std::int32_t AcaCallback(BabTtsInstance *instance, std::uint32_t message,
        std::uint64_t cbInstance, std::uint64_t param);

private:
    AcaCocoaClass() = default;
    struct Voice
    {
        std::string id, name, language;
    };

    void selectCurrentVoice(const std::string &voiceId, std::int32_t &failure);
    // Closes the engine instance after a failure (or for good); its speech ends unreported.
    void closeInstance();
    // A new number for the speech about to start, handed to the engine as the callback instance:
    // the engine's code (a failure is logged and closes the instance).
    std::int32_t newSpeech();
    void forgetSpeech();
    std::string voiceInfo(const std::string &voiceId, bool name) const;
    const Voice &voiceAt(std::int64_t index) const;

    BabTtsInstance *babtts_ = nullptr;
    bool speakFlag_ = false;
    bool pauseFlag_ = false;
    std::string textToSpeak_;
    std::string selectedVoiceID_;
    std::optional<std::vector<Voice>> voices_;
    std::shared_ptr<AcapelaSpeechDelegate> delegate_;
    std::uint64_t speech_ = 0;  // number of the current speech; 0 when none may report
    bool usesLibrary_ = false;  // counted among the library's users
};

}  // namespace bravik
