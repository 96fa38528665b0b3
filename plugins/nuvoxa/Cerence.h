// The engine controller: opens the speech engine on a voice folder with a voice and a quality,
// sets its rate and volume, answers the language and voice lists, synthesises an utterance on
// the synthesis thread into the FIFO buffer that playback drains (word times going to the
// word-marker monitor), and saves speech to a WAV file. Failures are logged and answered with
// the engine's codes; none throws out of a call except std::bad_alloc where said.
#pragma once

#include "plugins/nuvoxa/MarkerMonitorCerence.h"
#include "plugins/nuvoxa/platform/vplatform.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace nuvoxa {

class EngineEvents;
class FIFOBuffer;

// The buffers the engine fills: 1000 samples and 100 markers a block.
inline constexpr std::uint32_t kPcmBlockBytes = 2000;
inline constexpr std::uint32_t kMarkerBlockBytes = 5600;
inline constexpr std::uint32_t kAudioBufferBytes = 25000;  // about 0.57 s ahead of playback
static_assert(sizeof(VE_MARKINFO) * 100 == kMarkerBlockBytes);

// The parameter numbers the controller sets.
inline constexpr std::uint32_t kParamVoice = VE_PARAM_VOICE;
inline constexpr std::uint32_t kParamQuality = VE_PARAM_VOICE_QUALITY;
inline constexpr std::uint32_t kParamTypeOfChar = VE_PARAM_TYPE_OF_CHAR;
inline constexpr std::uint32_t kParamVolume = VE_PARAM_VOLUME;
inline constexpr std::uint32_t kParamSpeechRate = VE_PARAM_SPEECHRATE;
inline constexpr std::uint32_t kParamMarkerMode = VE_PARAM_MARKER_MODE;

class cerence final : public WordListener
{
public:
    cerence();
    // Closes the engine.
    ~cerence();
    cerence(const cerence &) = delete;
    cerence &operator=(const cerence &) = delete;

    // The speech controller; it hears word events and finished saves.
    void setDelegate(EngineEvents *delegate) { delegate_.store(delegate); }
    EngineEvents *delegate() const { return delegate_.load(); }
    // The clock that times word events: how much of the utterance has been heard.
    void setAudioClock(const AudioClock *clock) { clock_ = clock; }

    // Main thread. Opens the engine over the voice data in dataPath + "/speech/" and chooses
    // the voice and quality (UTF-8, either may be empty). An engine already open is closed
    // first. 0, or the code of the first step that failed; once the engine class exists the
    // lists answer even when choosing the voice failed.
    NUAN_ERROR openVocalizer(
        const std::string &dataPath, const std::string &voice, const std::string &quality);
    // Main thread; no utterance may run. The result of releasing the engine class; 0 when
    // nothing is open.
    NUAN_ERROR closeVocalizer();
    bool isOpen() const { return hTtsInst_.pHandleData != nullptr; }

    // The main thread, before an utterance's threads start: marks synthesis as running and
    // clears what a previous utterance left.
    void prepareUtterance();
    // The synthesis thread: synthesises the text (UTF-16) into the FIFO buffer and returns when
    // it is done or stopped. The engine's result.
    NUAN_ERROR speakString(const std::u16string &text);
    // Any thread: asks a running synthesis to stop (a synthesis waiting for room in the FIFO
    // drops its block). The engine's result; nothing happens when none runs.
    NUAN_ERROR stopVocalizer();
    // The playback thread, when an utterance's playback has ended: word times still pending
    // become events (stopped: are dropped), and a synthesis still running is stopped.
    void playbackDidEnd(bool stopped);
    // The monitor ends: any thread but the monitor's. Used once an utterance's threads have
    // been joined.
    void endWordEvents();

    // Main thread: the host's rate once more scaled by 5/9 (truncated), and the volume, each as
    // a 16-bit engine value. The engine's answer is not reported.
    void SetRate(std::int32_t value);
    void SetVolume(std::int32_t value);

    // Main thread. Counts are 0 and texts empty for an index outside the lists, without an open
    // engine class, or without memory.
    std::uint32_t GetLanguageCount();
    std::uint32_t GetVoiceCount(std::uint32_t languageIndex);
    std::string GetVoiceName(std::uint32_t languageIndex, std::uint32_t index);
    std::string GetVoiceLanguage(std::uint32_t languageIndex, std::uint32_t index);
    std::string getDataPath() const;

    // Main thread, blocking until the file is written: synthesises the text into a private
    // temporary file and converts it into the WAV file at wavPath, which is replaced only when
    // the whole file could be written. Saving produces no word events and does not count as
    // speaking. 0, NUAN_E_BUSY while an utterance is being synthesised, or the code of the
    // failing step; live speech is restored in every case.
    NUAN_ERROR SetOutputFileAndSave(const std::string &wavPath, const std::u16string &text);

    // WordListener: the monitor thread.
    void willSpeakWord() override;
    void didFinishSavingAudio();

    bool isSynthesizing() const { return isSynthesizing_.load(); }
    std::shared_ptr<FIFOBuffer> audioBuffer() const;
    MarkerMonitorCerence *markerMonitor() const { return pMarkerMonitor_.get(); }
    const VE_HINSTANCE &instanceHandle() const { return hTtsInst_; }

    // The output callbacks of the engine; always 0 for the live one (user: the controller),
    // which never blocks for ever. The file one (user: the save's target) answers
    // NUAN_E_FILEWRITEERROR when the raw file cannot take a block, which ends the synthesis.
    static NUAN_ERROR CbOutNotify(VE_HINSTANCE instance, void *user, VE_CALLBACKMSG *message);
    static NUAN_ERROR CbOutNotifyToFile(VE_HINSTANCE instance, void *user, VE_CALLBACKMSG *message);

private:
    NUAN_ERROR openSteps(
        const std::string &dataPath, const std::string &voice, const std::string &quality);
    void releaseBuffers();
    NUAN_ERROR saveSteps(const std::string &wavPath, const std::u16string &text);
    void liveBlock(VE_OUTDATA &data);
    // Fetches both lists; false without an engine class, without memory or for indexes outside.
    bool voiceEntry(std::uint32_t languageIndex, std::uint32_t index, VE_VOICEINFO &entry);
    bool languageEntry(std::uint32_t languageIndex, VE_LANGUAGE &entry, std::uint16_t *count);

    std::atomic<EngineEvents *> delegate_ { nullptr };
    const AudioClock *clock_ = nullptr;
    std::uint16_t g_u16NbrOfDataInstallPaths_ = 0;
    std::string g_szInstallPath_;  // the data path followed by "/speech/"
    std::string g_szUserInstallPath_;  // the user's voice folder's, when it has one
    std::array<const char *, 64> g_apDataInstallPaths_ {};
    VE_INSTALL stInstall_ {};
    VE_HSPEECH hSpeech_ {};
    VE_HINSTANCE hTtsInst_ {};
    VE_OUTDEVINFO stOutDevInfo_ {};
    VE_OUTDEVINFO stOutDevInfoFile_ {};
    mutable std::mutex bufferMutex_;
    std::shared_ptr<FIFOBuffer> audioBuffer_;
    void *pPcmData_ = nullptr;  // kPcmBlockBytes, on the platform heap
    void *pMrkData_ = nullptr;  // kMarkerBlockBytes
    std::atomic<bool> isSynthesizing_ { false };
    std::atomic<bool> stopRequested_ { false };  // the running utterance was told to stop
    std::atomic<bool> stopPassedOn_ { false };  // its synthesis was stopped from its callback
    std::atomic<bool> playbackEnded_ { false };  // nothing will drain the FIFO any more

    std::unique_ptr<MarkerMonitorCerence> pMarkerMonitor_;
    std::string gDataPath_;
    // What the file output's callback is given: the raw file and the save buffers.
    struct SaveTarget
    {
        std::FILE *file = nullptr;
        void *pPcmDataFile = nullptr;  // kPcmBlockBytes
        void *pMrkDataFile = nullptr;  // kMarkerBlockBytes
    };
    SaveTarget saveTarget_;
    std::string szOutFile_;  // the raw file of the save in progress
    VE_PARAM rateParam_ {};
    VE_PARAM volumeParam_ {};
};

}  // namespace nuvoxa
