// The engine controller's calls. The live output callback never waits for ever: a block that
// finds the FIFO full waits in 10 ms steps only while the utterance is neither stopped nor
// done playing, and word times go to the monitor, which raises them as the audio is heard and
// is ended by playback, not by the end of synthesis, so the last words get their events too.
#include "plugins/nuvoxa/Cerence.h"

#include "plugins/nuvoxa/AudioPlayback.h"
#include "plugins/nuvoxa/CerenceSpeech.h"
#include "plugins/nuvoxa/EngineEvents.h"
#include "plugins/nuvoxa/FIFOBuffer.h"
#include "plugins/nuvoxa/HostLink.h"
#include "plugins/nuvoxa/WavFile.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <unistd.h>
#include <vector>

namespace nuvoxa {

namespace {

constexpr const char *kOpen = "openVocalizer:withVoice:andQuality:";
constexpr const char *kClose = "closeVocalizer";
constexpr const char *kSpeak = "speakString:";
constexpr const char *kSave = "SetOutputFileAndSave:andText:";
constexpr const char *kLists = "GetVoiceList";

constexpr auto kRoomWait = std::chrono::milliseconds(10);

void logFailure(const char *operation, const char *what, NUAN_ERROR code)
{
    logLine(std::string(operation) + " Error (" + what + ") : " + hexCode(code));
}

VE_PARAM numberParam(std::uint32_t id, std::uint16_t value)
{
    VE_PARAM p {};
    p.eID = id;
    p.uValue.usValue = value;
    return p;
}

// A text parameter; a text longer than the field is refused rather than cut to another name.
bool textParam(std::uint32_t id, const std::string &value, VE_PARAM &p)
{
    p = VE_PARAM {};
    p.eID = id;
    if (value.size() >= sizeof p.uValue.szStringValue)
        return false;
    std::memcpy(p.uValue.szStringValue, value.c_str(), value.size() + 1);
    return true;
}

std::string fieldText(const char *field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

// The host's scaling: (value × 5) ÷ 9, truncated, on 32 bits.
std::int32_t fiveNinths(std::int32_t value)
{
    return static_cast<std::int32_t>((static_cast<std::int64_t>(value) * 5) / 9);
}

std::uint64_t samplesToNanoseconds(std::uint64_t samples)
{
    return samples * 1'000'000'000ull / kSampleRate;
}

VE_INTEXT inputText(const std::u16string &text)
{
    VE_INTEXT in {};
    in.eTextFormat = VE_NORM_TEXT;
    in.cntTextLength = text.size() * sizeof(char16_t);
    in.szInText = text.data();
    return in;
}

}  // namespace

cerence::cerence() = default;

cerence::~cerence()
{
    closeVocalizer();
}

std::shared_ptr<FIFOBuffer> cerence::audioBuffer() const
{
    std::lock_guard lock(bufferMutex_);
    return audioBuffer_;
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

NUAN_ERROR cerence::openVocalizer(
    const std::string &dataPath, const std::string &voice, const std::string &quality)
{
    // Opening again without closing would leave the earlier engine and its platform behind.
    closeVocalizer();
    return openSteps(dataPath, voice, quality);
}

NUAN_ERROR cerence::openSteps(
    const std::string &dataPath, const std::string &voice, const std::string &quality)
{
    if (!pMarkerMonitor_)
        pMarkerMonitor_ = std::make_unique<MarkerMonitorCerence>();

    std::shared_ptr<FIFOBuffer> fifo = FIFOBuffer::initWithCapacity(kAudioBufferBytes);
    if (!fifo) {
        logLine(std::string(kOpen) + " Failed to create audiobuffer");
        return NUAN_E_OUTOFMEMORY;
    }
    {
        std::lock_guard lock(bufferMutex_);
        audioBuffer_ = std::move(fifo);
    }
    releaseBuffers();
    pPcmData_ = vplatform_heap_Malloc(nullptr, kPcmBlockBytes);
    pMrkData_ = pPcmData_ ? vplatform_heap_Malloc(nullptr, kMarkerBlockBytes) : nullptr;
    if (!pPcmData_ || !pMrkData_) {
        releaseBuffers();
        logLine(std::string(kOpen) + " Failed to allocate memory");
        return NUAN_E_OUTOFMEMORY;
    }

    gDataPath_ = dataPath;
    g_szInstallPath_ = dataPath + "/speech/";
    g_apDataInstallPaths_.fill(nullptr);
    g_apDataInstallPaths_[0] = g_szInstallPath_.c_str();
    std::uint16_t installPaths = 1;
    // Voices the user installed where the system folder was not writable.
    g_szUserInstallPath_.clear();
    const std::string user = userVoiceFolder();
    std::error_code ec;
    if (!user.empty() && user != dataPath && std::filesystem::is_directory(user + "/speech", ec)) {
        g_szUserInstallPath_ = user + "/speech/";
        g_apDataInstallPaths_[installPaths++] = g_szUserInstallPath_.c_str();
    }

    VPLATFORM_RESOURCES resources {};
    resources.fmtVersion = VPLATFORM_CURRENT_VERSION;
    resources.u16NbrOfDataInstallPaths = installPaths;
    resources.apDataInstallPaths = g_apDataInstallPaths_.data();
    stInstall_ = VE_INSTALL {};
    stInstall_.fmtVersion = VE_INSTALL_FMT_VERSION;
    NUAN_ERROR result = vplatform_GetInterfaces(&stInstall_, &resources);
    if (result != NUAN_OK) {
        logLine("Error (vplatform_GetInterfaces) : " + hexCode(result) + "\n");
        return result;
    }

    result = ve_ttsInitialize(&stInstall_, &hSpeech_);
    if (result != NUAN_OK) {
        logFailure(kOpen, "vauto_ttsInitialize", result);
        hSpeech_ = VE_HSPEECH {};
        vplatform_ReleaseInterfaces(&stInstall_);
        return result;
    }
    result = ve_ttsOpen(hSpeech_, stInstall_.hHeap, stInstall_.hLog, &hTtsInst_);
    if (result != NUAN_OK) {
        logFailure(kOpen, "vauto_ttsOpen", result);
        hTtsInst_ = VE_HINSTANCE {};
        return result;
    }

    // The program opens without a voice to list the installed ones, which needs only the
    // engine: such an opening cannot speak, and that is its answer, not a failure to log.
    if (voice.empty())
        return NUAN_E_INVALIDPARAM;
    VE_PARAM params[4] = { numberParam(kParamMarkerMode, VE_MRK_ON),
        numberParam(kParamTypeOfChar, VE_TYPE_OF_CHAR_UTF16) };
    result
        = textParam(kParamVoice, voice, params[2]) && textParam(kParamQuality, quality, params[3])
        ? ve_ttsSetParamList(hTtsInst_, params, 4)
        : NUAN_E_INVALIDPARAM;
    if (result != NUAN_OK) {
        logFailure(kOpen, "vauto_ttsSetParamList: VAUTO_PARAM_INITMODE", result);
        return result;
    }

    stOutDevInfoFile_ = VE_OUTDEVINFO { nullptr, &cerence::CbOutNotifyToFile };
    stOutDevInfo_ = VE_OUTDEVINFO { this, &cerence::CbOutNotify };
    result = ve_ttsSetOutDevice(hTtsInst_, &stOutDevInfo_);
    if (result != NUAN_OK) {
        logFailure(kOpen, "vauto_ttsSetOutDevice", result);
        return result;
    }
    return NUAN_OK;
}

void cerence::releaseBuffers()
{
    vplatform_heap_Free(nullptr, pPcmData_);
    vplatform_heap_Free(nullptr, pMrkData_);
    pPcmData_ = nullptr;
    pMrkData_ = nullptr;
}

NUAN_ERROR cerence::closeVocalizer()
{
    if (!hTtsInst_.pHandleData && !hSpeech_.pHandleData)
        return NUAN_OK;
    if (hTtsInst_.pHandleData) {
        const NUAN_ERROR closed = ve_ttsClose(hTtsInst_);
        if (closed != NUAN_OK) {
            // The instance is still in use: releasing the platform under it would be fatal.
            logFailure(kClose, "vauto_ttsClose", closed);
            return closed;
        }
        hTtsInst_ = VE_HINSTANCE {};
    }
    NUAN_ERROR result = NUAN_OK;
    if (hSpeech_.pHandleData) {
        result = ve_ttsUnInitialize(hSpeech_);
        if (result != NUAN_OK) {
            logFailure(kClose, "vauto_ttsUnInitialize", result);
            return result;
        }
        hSpeech_ = VE_HSPEECH {};
    }
    releaseBuffers();
    if (pMarkerMonitor_)
        pMarkerMonitor_->Stop();
    pMarkerMonitor_.reset();
    vplatform_ReleaseInterfaces(&stInstall_);
    stInstall_ = VE_INSTALL {};
    return result;
}

// ---------------------------------------------------------------------------------------------
// Speaking

void cerence::prepareUtterance()
{
    isSynthesizing_.store(true);
    stopRequested_.store(false);
    stopPassedOn_.store(false);
    playbackEnded_.store(false);
    // Leftovers of a stopped utterance must not be heard in this one.
    if (const auto fifo = audioBuffer())
        fifo->flushFIFOBuffer();
}

NUAN_ERROR cerence::speakString(const std::u16string &text)
{
    isSynthesizing_.store(true);
    if (pMarkerMonitor_)
        pMarkerMonitor_->setDelegate(this);
    const VE_INTEXT in = inputText(text);
    const NUAN_ERROR result = ve_ttsProcessText2Speech(hTtsInst_, &in);
    if (result != NUAN_OK)
        logFailure(kSpeak, "vauto_ttsProcessText2Speech", result);
    isSynthesizing_.store(false);
    return result;
}

NUAN_ERROR cerence::stopVocalizer()
{
    stopRequested_.store(true);
    return hTtsInst_.pHandleData ? ve_ttsStop(hTtsInst_) : NUAN_OK;
}

void cerence::playbackDidEnd(bool stopped)
{
    playbackEnded_.store(true);
    if (pMarkerMonitor_) {
        if (stopped)
            pMarkerMonitor_->Stop();
        else
            pMarkerMonitor_->Finish();
    }
    // Playback that ended early (no output, a failure) must not leave synthesis running.
    if (isSynthesizing_.load())
        stopVocalizer();
}

void cerence::endWordEvents()
{
    if (pMarkerMonitor_)
        pMarkerMonitor_->Stop();
}

void cerence::liveBlock(VE_OUTDATA &data)
{
    if (pMarkerMonitor_ && data.pMrkList) {
        for (std::size_t i = 0; i < data.cntMrkListLen; ++i) {
            const VE_MARKINFO &m = data.pMrkList[i];
            if (m.eMrkType == VE_MRK_WORD)
                pMarkerMonitor_->AddEvent(samplesToNanoseconds(m.cntDestPos));
        }
    }
    const std::shared_ptr<FIFOBuffer> fifo = audioBuffer();
    if (data.cntPcmBufLen == 0 || !fifo || !data.pOutPcmBuf)
        return;
    const auto bytes = static_cast<std::uint32_t>(data.cntPcmBufLen);
    // Waiting here keeps synthesis at most one FIFO ahead of playback; a stop, or playback
    // that has ended, drops the block instead.
    while (!fifo->addToFIFOBuffer(data.pOutPcmBuf, bytes)) {
        if (stopRequested_.load() || playbackEnded_.load() || bytes > fifo->bufferSizeInBytes())
            return;
        std::this_thread::sleep_for(kRoomWait);
    }
}

NUAN_ERROR cerence::CbOutNotify(VE_HINSTANCE instance, void *user, VE_CALLBACKMSG *message)
{
    auto *self = static_cast<cerence *>(user);
    if (!self || !message)
        return NUAN_OK;
    try {
        // A stop asked for before the synthesis had begun found nothing to stop; it is passed
        // on now, so the synthesis ends after this message.
        if (self->stopRequested_.load() && message->eMessage != VE_MSG_STOP
            && message->eMessage != VE_MSG_ENDPROCESS && !self->stopPassedOn_.exchange(true))
            ve_ttsStop(instance);
        switch (message->eMessage) {
        case VE_MSG_BEGINPROCESS:
            if (const auto fifo = self->audioBuffer())
                fifo->flushFIFOBuffer();
            if (self->pMarkerMonitor_)
                self->pMarkerMonitor_->Start(self->clock_);
            break;
        case VE_MSG_ENDPROCESS:
            // The monitor goes on: the words still to be heard get their events from it.
            self->isSynthesizing_.store(false);
            break;
        case VE_MSG_OUTBUFREQ:
            if (auto *data = static_cast<VE_OUTDATA *>(message->pParam)) {
                data->pOutPcmBuf = self->pPcmData_;
                data->cntPcmBufLen = self->pPcmData_ ? kPcmBlockBytes : 0;
                data->pMrkList = static_cast<VE_MARKINFO *>(self->pMrkData_);
                data->cntMrkListLen = self->pMrkData_ ? kMarkerBlockBytes : 0;
            }
            break;
        case VE_MSG_OUTBUFDONE:
            if (auto *data = static_cast<VE_OUTDATA *>(message->pParam))
                self->liveBlock(*data);
            break;
        case VE_MSG_STOP:
            // On the stopping thread: ends a wait for room in the FIFO.
            self->stopRequested_.store(true);
            break;
        default:
            break;
        }
    } catch (...) {
        // Nothing may cross into the engine; the utterance goes on without this message.
    }
    return NUAN_OK;
}

void cerence::willSpeakWord()
{
    if (EngineEvents *d = delegate_.load())
        d->willSpeakWord();
}

// ---------------------------------------------------------------------------------------------
// Rate, volume and lists

void cerence::SetRate(std::int32_t value)
{
    rateParam_ = numberParam(kParamSpeechRate, static_cast<std::uint16_t>(fiveNinths(value)));
    if (hTtsInst_.pHandleData)
        ve_ttsSetParamList(hTtsInst_, &rateParam_, 1);
}

void cerence::SetVolume(std::int32_t value)
{
    volumeParam_ = numberParam(kParamVolume, static_cast<std::uint16_t>(value));
    if (hTtsInst_.pHandleData)
        ve_ttsSetParamList(hTtsInst_, &volumeParam_, 1);
}

bool cerence::languageEntry(std::uint32_t languageIndex, VE_LANGUAGE &entry, std::uint16_t *count)
{
    std::uint16_t n = 0;
    if (!hSpeech_.pHandleData || ve_ttsGetLanguageList(hSpeech_, nullptr, &n) != NUAN_OK)
        return false;
    if (count)
        *count = n;
    if (n == 0)
        return false;
    auto *list = static_cast<VE_LANGUAGE *>(vplatform_heap_Calloc(nullptr, n, sizeof(VE_LANGUAGE)));
    if (!list) {
        // Out of memory the lists are empty; the program goes on.
        logLine(std::string(kLists) + " Failed to allocate memory");
        if (count)
            *count = 0;
        return false;
    }
    std::uint16_t got = n;
    const bool ok = ve_ttsGetLanguageList(hSpeech_, list, &got) == NUAN_OK && languageIndex < got;
    if (ok)
        entry = list[languageIndex];
    vplatform_heap_Free(nullptr, list);
    return ok;
}

std::uint32_t cerence::GetLanguageCount()
{
    std::uint16_t count = 0;
    VE_LANGUAGE entry {};
    languageEntry(0, entry, &count);
    return count;
}

std::uint32_t cerence::GetVoiceCount(std::uint32_t languageIndex)
{
    VE_LANGUAGE language {};
    if (!languageEntry(languageIndex, language, nullptr))
        return 0;
    language.szLanguage[sizeof language.szLanguage - 1] = '\0';
    std::uint16_t n = 0;
    if (ve_ttsGetVoiceList(hSpeech_, language.szLanguage, nullptr, &n) != NUAN_OK)
        return 0;
    return n;
}

bool cerence::voiceEntry(std::uint32_t languageIndex, std::uint32_t index, VE_VOICEINFO &entry)
{
    VE_LANGUAGE language {};
    if (!languageEntry(languageIndex, language, nullptr))
        return false;
    language.szLanguage[sizeof language.szLanguage - 1] = '\0';
    std::uint16_t n = 0;
    if (ve_ttsGetVoiceList(hSpeech_, language.szLanguage, nullptr, &n) != NUAN_OK || index >= n)
        return false;
    auto *list
        = static_cast<VE_VOICEINFO *>(vplatform_heap_Calloc(nullptr, n, sizeof(VE_VOICEINFO)));
    if (!list) {
        logLine(std::string(kLists) + " Failed to allocate memory");
        return false;
    }
    std::uint16_t got = n;
    const bool ok
        = ve_ttsGetVoiceList(hSpeech_, language.szLanguage, list, &got) == NUAN_OK && index < got;
    if (ok)
        entry = list[index];
    vplatform_heap_Free(nullptr, list);
    return ok;
}

std::string cerence::GetVoiceName(std::uint32_t languageIndex, std::uint32_t index)
{
    VE_VOICEINFO entry {};
    if (!voiceEntry(languageIndex, index, entry))
        return {};
    return fieldText(entry.szVoiceName, sizeof entry.szVoiceName);
}

std::string cerence::GetVoiceLanguage(std::uint32_t languageIndex, std::uint32_t index)
{
    VE_VOICEINFO entry {};
    if (!voiceEntry(languageIndex, index, entry))
        return {};
    return fieldText(entry.szLanguage, sizeof entry.szLanguage);
}

std::string cerence::getDataPath() const
{
    return gDataPath_;
}

// ---------------------------------------------------------------------------------------------
// Saving

NUAN_ERROR cerence::SetOutputFileAndSave(const std::string &wavPath, const std::u16string &text)
{
    // The instance speaks one text at a time, and switching its device now would send the
    // live utterance into the file.
    if (isSynthesizing_.load())
        return NUAN_E_BUSY;
    NUAN_ERROR result = NUAN_OK;
    try {
        result = saveSteps(wavPath, text);
    } catch (const std::exception &e) {
        logLine(std::string("2. Exception in SetOutputFileAndSave: ") + e.what());
        result = NUAN_E_SYSTEM_ERROR;
    }
    if (!szOutFile_.empty()) {
        ::unlink(szOutFile_.c_str());
        szOutFile_.clear();
    }
    if (hTtsInst_.pHandleData)
        ve_ttsSetOutDevice(hTtsInst_, &stOutDevInfo_);
    didFinishSavingAudio();
    return result;
}

NUAN_ERROR cerence::saveSteps(const std::string &wavPath, const std::u16string &text)
{
    std::string rawPath;
    std::FILE *raw = createRawFile(wavPath, rawPath);
    if (!raw) {
        logLine(std::string(kSave) + " Failed to create the raw file");
        return NUAN_E_COULDNOTOPENFILE;
    }
    szOutFile_ = rawPath;
    saveTarget_ = SaveTarget {};
    saveTarget_.file = raw;
    stOutDevInfoFile_ = VE_OUTDEVINFO { &saveTarget_, &cerence::CbOutNotifyToFile };
    if (hTtsInst_.pHandleData)
        ve_ttsSetOutDevice(hTtsInst_, &stOutDevInfoFile_);

    saveTarget_.pPcmDataFile = vplatform_heap_Malloc(nullptr, kPcmBlockBytes);
    saveTarget_.pMrkDataFile
        = saveTarget_.pPcmDataFile ? vplatform_heap_Malloc(nullptr, kMarkerBlockBytes) : nullptr;
    NUAN_ERROR result = NUAN_OK;
    if (!saveTarget_.pPcmDataFile || !saveTarget_.pMrkDataFile) {
        logLine(std::string(kSave) + " Failed to allocate memory");
        result = NUAN_E_OUTOFMEMORY;
    } else {
        const VE_INTEXT in = inputText(text);
        result = ve_ttsProcessText2Speech(hTtsInst_, &in);
        if (result != NUAN_OK)
            logLine("Error saving to audio");
    }
    if (vplatform_file_Close(raw) != NUAN_OK && result == NUAN_OK)
        result = NUAN_E_FILEWRITEERROR;  // the last samples never reached the disk
    vplatform_heap_Free(nullptr, saveTarget_.pPcmDataFile);
    vplatform_heap_Free(nullptr, saveTarget_.pMrkDataFile);
    saveTarget_ = SaveTarget {};
    // A failed synthesis leaves the file the user chose as it was.
    if (result == NUAN_OK)
        result = convertToWav(wavPath, rawPath);
    return result;
}

NUAN_ERROR cerence::CbOutNotifyToFile(VE_HINSTANCE, void *user, VE_CALLBACKMSG *message)
{
    auto *target = static_cast<SaveTarget *>(user);
    if (!message || !target)
        return NUAN_OK;
    auto *data = static_cast<VE_OUTDATA *>(message->pParam);
    switch (message->eMessage) {
    case VE_MSG_OUTBUFREQ:
        if (data) {
            data->pOutPcmBuf = target->pPcmDataFile;
            data->cntPcmBufLen = target->pPcmDataFile ? kPcmBlockBytes : 0;
            data->pMrkList = static_cast<VE_MARKINFO *>(target->pMrkDataFile);
            data->cntMrkListLen = target->pMrkDataFile ? kMarkerBlockBytes : 0;
        }
        break;
    case VE_MSG_OUTBUFDONE:
        // Markers, begin and end mean nothing to a file: only the samples are kept.
        if (data && data->cntPcmBufLen > 0 && target->file) {
            const auto bytes = static_cast<std::uint32_t>(data->cntPcmBufLen);
            if (vplatform_file_Write(data->pOutPcmBuf, 1, bytes, target->file) != bytes)
                return NUAN_E_FILEWRITEERROR;
        }
        break;
    default:
        break;
    }
    return NUAN_OK;
}

void cerence::didFinishSavingAudio()
{
    if (EngineEvents *d = delegate_.load())
        d->didFinishSavingAudio();
}

}  // namespace nuvoxa
