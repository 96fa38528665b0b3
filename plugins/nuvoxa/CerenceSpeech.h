// The speech controller: the one object through which the plug-in class reaches the engine.
// It owns the engine controller and the playback driver, runs each utterance as a synthesis
// thread and a playback thread (one utterance at a time: a new one, a stop or a close first
// ends the one before and waits for its threads), and passes word and end events on to its
// delegate on the main thread, without waiting, in the order they happened.
#pragma once

#include "plugins/nuvoxa/AudioPlayback.h"
#include "plugins/nuvoxa/Cerence.h"
#include "plugins/nuvoxa/EngineEvents.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nuvoxa {

// Raises the host's events; called on the main thread only.
class SpeechDelegate
{
public:
    virtual ~SpeechDelegate() = default;
    virtual void didFinishSpeaking() = 0;
    virtual void willSpeakWord() = 0;
};

struct CerenceVoice
{
    std::string voiceName;
    std::string voiceLanguage;
    bool isLocatedWithinApp = false;  // found in the program's own voice folder
};

class CerenceSpeech final : public EngineEvents
{
public:
    // The process's one controller, made on first use and never destroyed; none when it could
    // not be made (a later call tries again). Main thread.
    static CerenceSpeech *CerenceSpeechManager();

    explicit CerenceSpeech(audio::OutputOptions output = {});
    // Stops speech and closes the engine.
    ~CerenceSpeech();
    CerenceSpeech(const CerenceSpeech &) = delete;
    CerenceSpeech &operator=(const CerenceSpeech &) = delete;

    // Any thread.
    std::shared_ptr<SpeechDelegate> delegate() const;
    void setDelegate(std::shared_ptr<SpeechDelegate> delegate);
    cerence *TTS() const { return TTS_.get(); }
    playBack *playBackInstance() const { return playBackInstance_.get(); }

    // Main thread. Open the engine over the voice folder: the program's own, the given path
    // (quality normalised), or the given data path.
    NUAN_ERROR initVocalizerWithVoice(const std::string &voice, const std::string &quality);
    NUAN_ERROR initVocalizerWithVoiceAndPath(
        const std::string &voice, const std::string &quality, const std::string &path);
    NUAN_ERROR initVocalizerWithVoiceAndDataPath(
        const std::string &voice, const std::string &quality, const std::string &dataPath);
    // Main thread: ends speech, then closes the engine.
    NUAN_ERROR closeVocalizer();

    // Main thread: ends the utterance before (its end event comes first), then starts this one
    // on two new threads and returns at once. Throws std::system_error when a thread cannot be
    // started; nothing is then left running.
    void speakString(std::u16string text);
    // Main thread: stops synthesis and playback and returns once both threads have ended, the
    // output silent and the end event queued. Nothing when nothing is speaking.
    void stopSpeakingImmediately();
    // From speakString until the utterance's last sample has been heard (or it was stopped).
    bool isSpeaking() const { return speaking_.load(); }
    void setRate(std::int32_t rate);
    NUAN_ERROR SetOutputFileAndSave(const std::string &path, const std::u16string &text);

    // EngineEvents: queue the delegate's operation of that name on the main thread.
    void didFinishSpeaking() override;
    void willSpeakWord() override;
    void didFinishSavingAudio() override;

    // Main thread.
    std::vector<std::string> getVoiceNameList();
    std::vector<CerenceVoice> getVoiceList();

    // Quality names in the engine's own letter case; others unchanged.
    static std::string normalisedQuality(const std::string &quality);

private:
    // Ends the current utterance, stopping it first when stop is set, and waits for its threads.
    void endUtterance(bool stop);

    mutable std::mutex delegateMutex_;
    std::shared_ptr<SpeechDelegate> delegate_;
    const std::unique_ptr<cerence> TTS_;
    const std::unique_ptr<playBack> playBackInstance_;
    std::thread synthesis_;
    std::thread playback_;
    std::atomic<bool> speaking_ { false };
};

// The program's own voice folder: "Cerence Voices" in "Vantra Software" of the system Speech
// folder ($LECTAVO_SYSTEM_ROOT/Speech, else share/lectavo/Speech of the tree the plug-in lies in).
std::string defaultVoiceFolder();
// The same folder in the user's own Speech folder, for voices installed where the system folder
// is not writable.
std::string userVoiceFolder();

}  // namespace nuvoxa
