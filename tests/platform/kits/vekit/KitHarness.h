// What the kit's tests drive it with: an output callback that records every message, offers
// buffers of a chosen size and can run a hook on a message, and an engine (class and
// instance) over a TestPlatform. The shipped voices are those of the build tree.
#pragma once

#include "support/Fixture.h"
#include "tests/platform/kits/vekit/TestPlatform.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vekittest {

inline std::filesystem::path shippedVoices()
{
    return std::filesystem::path(LECTAVO_BUILD_DIR)
        / "share/lectavo/Speech/Vantra Software/Cerence Voices";
}

inline VE_PARAM number(uint32_t id, uint16_t value)
{
    VE_PARAM p {};
    p.eID = id;
    p.uValue.usValue = value;
    return p;
}

inline VE_PARAM text(uint32_t id, const char *value)
{
    VE_PARAM p {};
    p.eID = id;
    std::strncpy(p.uValue.szStringValue, value, sizeof p.uValue.szStringValue - 1);
    return p;
}

// espeak-ng varies its sound a little from one synthesis to the next (about 1 % in length), so
// two syntheses of one text are compared with this margin.
inline bool nearlyEqual(std::size_t a, std::size_t b, double margin = 0.03)
{
    const double larger = static_cast<double>(std::max(a, b));
    return larger - static_cast<double>(std::min(a, b)) <= margin * larger;
}

// The caller's text at a marker's source range, as UTF-8.
inline std::string sourceText(const std::u16string &text, uint64_t position, uint64_t length)
{
    if (position + length > text.size())
        return "<out of the text>";
    return QString::fromUtf16(text.data() + position, static_cast<qsizetype>(length)).toStdString();
}

struct Message
{
    uint32_t kind = 0;
    std::thread::id thread;
};

struct Marker
{
    uint32_t type = 0;
    uint64_t sourcePosition = 0, sourceLength = 0, sample = 0;
    std::string text;
    std::size_t block = 0;  // index of the block it came in
};

class Recorder
{
public:
    std::size_t pcmRoom = 2000;  // bytes offered for audio on each request
    std::size_t markerRoom = 100;  // markers offered on each request
    NUAN_ERROR answerToBlock = NUAN_OK;  // what the callback answers to a delivered block
    // Runs on the calling thread after a message was recorded, without the recorder's lock.
    std::function<void(uint32_t kind)> hook;

    VE_OUTDEVINFO device() { return VE_OUTDEVINFO { this, &Recorder::notify }; }

    std::vector<Message> messages() const
    {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    std::vector<uint32_t> kinds() const
    {
        std::vector<uint32_t> out;
        for (const Message &m : messages())
            out.push_back(m.kind);
        return out;
    }
    std::vector<int16_t> samples() const
    {
        std::lock_guard lock(mutex_);
        return samples_;
    }
    std::vector<Marker> markers() const
    {
        std::lock_guard lock(mutex_);
        return markers_;
    }
    // Sample ranges [first, end) of the delivered blocks.
    std::vector<std::pair<uint64_t, uint64_t>> blocks() const
    {
        std::lock_guard lock(mutex_);
        return blocks_;
    }
    std::size_t blockCount() const { return blocks().size(); }
    // Set when a delivered block was not the one offered or exceeded its room.
    bool misdelivered() const
    {
        std::lock_guard lock(mutex_);
        return misdelivered_;
    }
    std::vector<std::string> words() const
    {
        std::vector<std::string> out;
        for (const Marker &m : markers())
            out.push_back(m.text);
        return out;
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        messages_.clear();
        samples_.clear();
        markers_.clear();
        blocks_.clear();
        misdelivered_ = false;
    }

private:
    static NUAN_ERROR notify(VE_HINSTANCE, void *user, VE_CALLBACKMSG *message)
    {
        auto *self = static_cast<Recorder *>(user);
        const NUAN_ERROR answer = self->record(*message);
        if (self->hook)
            self->hook(message->eMessage);
        return answer;
    }

    NUAN_ERROR record(VE_CALLBACKMSG &message)
    {
        std::lock_guard lock(mutex_);
        messages_.push_back(Message { message.eMessage, std::this_thread::get_id() });
        auto *out = static_cast<VE_OUTDATA *>(message.pParam);
        if (message.eMessage == VE_MSG_OUTBUFREQ) {
            pcm_.assign(pcmRoom, 0);
            marks_.assign(markerRoom, VE_MARKINFO {});
            out->pOutPcmBuf = pcmRoom ? pcm_.data() : nullptr;
            out->cntPcmBufLen = pcmRoom;
            out->pMrkList = markerRoom ? marks_.data() : nullptr;
            out->cntMrkListLen = markerRoom * sizeof(VE_MARKINFO);
        } else if (message.eMessage == VE_MSG_OUTBUFDONE) {
            if (out->pOutPcmBuf != pcm_.data() || out->cntPcmBufLen > pcmRoom
                || out->cntPcmBufLen % 2 != 0 || out->cntMrkListLen > markerRoom)
                misdelivered_ = true;
            const uint64_t first = samples_.size();
            const auto *s = static_cast<const int16_t *>(out->pOutPcmBuf);
            samples_.insert(samples_.end(), s, s + out->cntPcmBufLen / 2);
            for (std::size_t i = 0; i < out->cntMrkListLen && i < markerRoom; ++i) {
                const VE_MARKINFO &m = out->pMrkList[i];
                markers_.push_back(Marker { m.eMrkType, m.cntSrcPos, m.cntSrcTextLen, m.cntDestPos,
                    m.szMrkText ? m.szMrkText : "<none>", blocks_.size() });
            }
            blocks_.emplace_back(first, samples_.size());
            return answerToBlock;
        }
        return NUAN_OK;
    }

    mutable std::mutex mutex_;
    std::vector<Message> messages_;
    std::vector<int16_t> samples_;
    std::vector<Marker> markers_;
    std::vector<std::pair<uint64_t, uint64_t>> blocks_;
    bool misdelivered_ = false;
    std::vector<char> pcm_;
    std::vector<VE_MARKINFO> marks_;
};

// A class over a voice folder and one instance of it; both are closed at the end.
class Engine
{
public:
    // allocations: how many the heap grants before it fails (-1: no limit).
    explicit Engine(
        const std::filesystem::path &voiceFolder = shippedVoices(), long allocations = -1)
        : platform(voiceFolder)
    {
        platform.allocationsLeft = allocations;
        install = platform.install();
        initialized = ve_ttsInitialize(&install, &speech);
        if (initialized == NUAN_OK)
            opened = ve_ttsOpen(speech, &platform, &platform, &instance);
    }
    ~Engine()
    {
        if (instance.pHandleData)
            ve_ttsClose(instance);
        if (speech.pHandleData)
            ve_ttsUnInitialize(speech);
    }
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // Markers on, UTF-16 text, and the voice at the quality.
    NUAN_ERROR choose(const char *voice, const char *quality = "embedded-high")
    {
        const VE_PARAM params[] = { number(VE_PARAM_MARKER_MODE, VE_MRK_ON),
            number(VE_PARAM_TYPE_OF_CHAR, VE_TYPE_OF_CHAR_UTF16), text(VE_PARAM_VOICE, voice),
            text(VE_PARAM_VOICE_QUALITY, quality) };
        return ve_ttsSetParamList(instance, params, 4);
    }
    NUAN_ERROR set(std::initializer_list<VE_PARAM> params)
    {
        return ve_ttsSetParamList(instance, params.begin(), static_cast<uint16_t>(params.size()));
    }
    NUAN_ERROR speak(const std::u16string &utterance, Recorder &recorder)
    {
        const VE_OUTDEVINFO device = recorder.device();
        ve_ttsSetOutDevice(instance, &device);
        const VE_INTEXT in { VE_NORM_TEXT, utterance.size() * 2, utterance.data() };
        return ve_ttsProcessText2Speech(instance, &in);
    }
    // Forgets the handles, for a test that closed them itself.
    void forget()
    {
        instance = {};
        speech = {};
    }

    TestPlatform platform;
    VE_INSTALL install {};
    VE_HSPEECH speech {};
    VE_HINSTANCE instance {};
    NUAN_ERROR initialized = NUAN_E_NOK;
    NUAN_ERROR opened = NUAN_E_NOK;
};

}  // namespace vekittest
