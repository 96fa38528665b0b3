// Utterances run one at a time, so the FIFO, the output and the monitor always belong to one
// of them; joining the threads of the one before keeps its events ahead of the next one's.
// Word events are queued once, straight from the monitor's thread, so none can fall behind the
// end event of their utterance.
#include "plugins/nuvoxa/CerenceSpeech.h"

#include "plugins/common/PluginFolders.h"
#include "plugins/nuvoxa/HostLink.h"

#include <cstdlib>
#include <strings.h>

namespace nuvoxa {

CerenceSpeech *CerenceSpeech::CerenceSpeechManager()
{
    static CerenceSpeech *shared = nullptr;
    if (!shared) {
        try {
            shared = new CerenceSpeech();
        } catch (...) {
            shared = nullptr;
        }
    }
    return shared;
}

CerenceSpeech::CerenceSpeech(audio::OutputOptions output)
    : TTS_(std::make_unique<cerence>())
    , playBackInstance_(std::make_unique<playBack>(std::move(output)))
{
    TTS_->setDelegate(this);
    TTS_->setAudioClock(playBackInstance_.get());
    playBackInstance_->setDelegate(this);
}

CerenceSpeech::~CerenceSpeech()
{
    endUtterance(true);
    TTS_->closeVocalizer();
}

std::shared_ptr<SpeechDelegate> CerenceSpeech::delegate() const
{
    std::lock_guard lock(delegateMutex_);
    return delegate_;
}

void CerenceSpeech::setDelegate(std::shared_ptr<SpeechDelegate> delegate)
{
    std::lock_guard lock(delegateMutex_);
    delegate_ = std::move(delegate);
}

std::string CerenceSpeech::normalisedQuality(const std::string &quality)
{
    for (const char *name : { "embedded-pro", "embedded-high", "embedded-premium" })
        if (strcasecmp(quality.c_str(), name) == 0)
            return name;
    return quality;
}

NUAN_ERROR CerenceSpeech::initVocalizerWithVoice(
    const std::string &voice, const std::string &quality)
{
    TTS_->setDelegate(this);
    playBackInstance_->setDelegate(this);
    endUtterance(true);
    return TTS_->openVocalizer(defaultVoiceFolder(), voice, quality);
}

NUAN_ERROR CerenceSpeech::initVocalizerWithVoiceAndPath(
    const std::string &voice, const std::string &quality, const std::string &path)
{
    TTS_->setDelegate(this);
    playBackInstance_->setDelegate(this);
    endUtterance(true);
    return TTS_->openVocalizer(path, voice, normalisedQuality(quality));
}

NUAN_ERROR CerenceSpeech::initVocalizerWithVoiceAndDataPath(
    const std::string &voice, const std::string &quality, const std::string &dataPath)
{
    return initVocalizerWithVoiceAndPath(voice, quality, dataPath);
}

NUAN_ERROR CerenceSpeech::closeVocalizer()
{
    endUtterance(true);
    return TTS_->closeVocalizer();
}

void CerenceSpeech::endUtterance(bool stop)
{
    if (stop && (speaking_.load() || TTS_->isSynthesizing())) {
        TTS_->stopVocalizer();
        playBackInstance_->stopPlayingTTSBuffer();
    }
    if (synthesis_.joinable())
        synthesis_.join();
    if (playback_.joinable())
        playback_.join();
    // A monitor started after the stop (its begin message was on its way) ends here.
    TTS_->endWordEvents();
}

void CerenceSpeech::speakString(std::u16string text)
{
    endUtterance(true);
    TTS_->prepareUtterance();
    playBackInstance_->prepareUtterance();
    speaking_.store(true);
    try {
        synthesis_ = std::thread([this, text = std::move(text)] {
            TTS_->speakString(text);
        });
        playback_ = std::thread([this] {
            playBackInstance_->playTTSBuffer(*TTS_);
        });
    } catch (...) {
        // Without both threads there is no utterance: end the one that started.
        TTS_->stopVocalizer();
        if (synthesis_.joinable())
            synthesis_.join();
        TTS_->playbackDidEnd(true);
        speaking_.store(false);
        throw;
    }
}

void CerenceSpeech::stopSpeakingImmediately()
{
    TTS_->stopVocalizer();
    playBackInstance_->stopPlayingTTSBuffer();
    endUtterance(false);
}

void CerenceSpeech::setRate(std::int32_t rate)
{
    TTS_->SetRate(rate);
}

NUAN_ERROR CerenceSpeech::SetOutputFileAndSave(const std::string &path, const std::u16string &text)
{
    return TTS_->SetOutputFileAndSave(path, text);
}

void CerenceSpeech::didFinishSpeaking()
{
    // Cleared before the event is queued: its handler finds nothing speaking.
    speaking_.store(false);
    if (auto d = delegate())
        postToMain([d] {
            d->didFinishSpeaking();
        });
}

void CerenceSpeech::willSpeakWord()
{
    if (auto d = delegate())
        postToMain([d] {
            d->willSpeakWord();
        });
}

void CerenceSpeech::didFinishSavingAudio()
{
    // The delegate has no handler for a finished save.
}

std::vector<std::string> CerenceSpeech::getVoiceNameList()
{
    std::vector<std::string> names;
    const std::uint32_t languages = TTS_->GetLanguageCount();
    for (std::uint32_t l = 0; l < languages; ++l) {
        const std::uint32_t voices = TTS_->GetVoiceCount(l);
        for (std::uint32_t v = 0; v < voices; ++v)
            names.push_back(TTS_->GetVoiceName(l, v));
    }
    return names;
}

std::vector<CerenceVoice> CerenceSpeech::getVoiceList()
{
    std::vector<CerenceVoice> list;
    const bool withinApp = TTS_->getDataPath() == defaultVoiceFolder();
    const std::uint32_t languages = TTS_->GetLanguageCount();
    for (std::uint32_t l = 0; l < languages; ++l) {
        const std::uint32_t voices = TTS_->GetVoiceCount(l);
        for (std::uint32_t v = 0; v < voices; ++v)
            list.push_back({ TTS_->GetVoiceName(l, v), TTS_->GetVoiceLanguage(l, v), withinApp });
    }
    return list;
}

// ---------------------------------------------------------------------------------------------

std::string defaultVoiceFolder()
{
    return plugin::systemLibraryFolder() + "/Speech/Vantra Software/Cerence Voices";
}

std::string userVoiceFolder()
{
    const std::string user = plugin::userLibraryFolder();
    return user.empty() ? std::string() : user + "/Speech/Vantra Software/Cerence Voices";
}

}  // namespace nuvoxa
