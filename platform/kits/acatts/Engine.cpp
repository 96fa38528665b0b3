// The library's entry points. Instances are looked up in a registry before use, so a null, stale
// or foreign handle is answered with a code instead of being followed. Nothing here waits for a
// callback: Reset only cancels, and Close and Uninit let a message thread that is inside the
// callback finish on its own. The registry is never destroyed, so threads still ending at exit
// find it intact.
#include "platform/kits/acatts/Speech.h"
#include "platform/kits/acatts/Voices.h"
#include "platform/kits/acatts/acatts.h"
#include "platform/kits/cprckit/SoundFile.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// Keeps a list of voices and a registry of speech instances, and lets C callers speak a text aloud
// or render it to a WAV file. The order of calls is Init, Create, Open, then Speak or Write; Close
// or Uninit ends an instance. Speak hands the text to an Utterance with threads of its own, while
// Write renders in the calling thread. One mutex guards the library's state and another each
// instance's; no function here holds both at once.
struct BabTtsInstance
{
    std::mutex mutex;
    bool hasVoice = false;
    acatts::Voice voice;
    acatts::Settings settings;
    BabTtsCallback callback = nullptr;
    std::shared_ptr<acatts::Utterance> speech;  // the latest speech, ended or not
    std::vector<std::shared_ptr<acatts::Utterance>> stopped;  // cancelled, threads still ending
    // True from the start of BabTTS_Write until it returns. Rendering runs with the mutex let go,
    // so this flag is what keeps other speech, writes and Open out meanwhile.
    bool writing = false;
    std::atomic<bool> writeCancelled { false };

    // Call with mutex held. Forgets stopped speech whose threads have returned.
    void reap()
    {
        // Dropping the last reference joins the utterance's threads. finished() makes sure they
        // have nothing left to do, so the join is short although the mutex is held.
        std::erase_if(stopped, [](const auto &u) {
            return u->finished();
        });
    }

    // Call with mutex held. A paused speech still counts as busy. One whose text has ended does
    // not, even while its last messages are being sent, so a callback told of the end can start
    // the next text.
    bool busy() const { return writing || (speech && speech->active()); }

    // Call with mutex held: whether new speech or a write may start now.
    std::int32_t readyToSpeak()
    {
        reap();
        if (!hasVoice)
            return E_BABTTS_NODBA;
        return busy() ? E_BABTTS_ISPLAYING : E_BABTTS_NOERROR;
    }
};

namespace {

using acatts::Utterance;

struct Library
{
    std::mutex mutex;
    bool initialised = false;
    std::vector<acatts::Voice> voices;
    std::map<BabTtsInstance *, std::shared_ptr<BabTtsInstance>> instances;

    std::shared_ptr<BabTtsInstance> find(BabTtsInstance *handle)
    {
        std::lock_guard lock(mutex);
        const auto it = instances.find(handle);
        return it == instances.end() ? nullptr : it->second;
    }

    // Call with mutex held, and copy what is needed before letting it go: the pointer leads into
    // voices, which Init replaces and Uninit clears. Null or an unknown id gives null.
    const acatts::Voice *voice(const char *id)
    {
        if (!id)
            return nullptr;
        for (const auto &v : voices) {
            if (v.id == id)
                return &v;
        }
        return nullptr;
    }
};

Library &library()
{
    static Library *lib = new Library;  // never destroyed (see the file's comment)
    return *lib;
}

// Runs body, turning any escaping exception into code.
template <typename Body> std::int32_t guarded(std::int32_t code, Body &&body)
{
    try {
        return body();
    } catch (...) {
        return code;
    }
}

// Runs body on the instance with its mutex held; an unknown handle gives
// E_BABTTS_NOTVALIDPARAMETER.
template <typename Body> std::int32_t withInstance(BabTtsInstance *handle, Body &&body)
{
    return guarded(E_BABTTS_PROCESSERROR, [&]() -> std::int32_t {
        // Declared before the lock, so the mutex is let go before this reference is dropped. If
        // Close has removed the instance meanwhile, that drop may destroy it, mutex included.
        const auto inst = library().find(handle);
        if (!inst)
            return E_BABTTS_NOTVALIDPARAMETER;
        std::lock_guard lock(inst->mutex);
        return body(*inst);
    });
}

// With no active speech the request is dropped, not kept for the next one, and still answers
// E_BABTTS_NOERROR. A running write is not affected.
std::int32_t setPaused(BabTtsInstance *handle, bool paused)
{
    return withInstance(handle, [&](BabTtsInstance &inst) -> std::int32_t {
        if (inst.speech && inst.speech->active())
            inst.speech->setPaused(paused);
        return E_BABTTS_NOERROR;
    });
}

// size must be at least 1, since size - 1 would wrap round at 0. A longer text is cut by bytes:
// "Alice" into 4 bytes gives "Ali" and a zero, which comes from clearing the whole buffer first.
void copyText(char *to, std::size_t size, const std::string &text)
{
    std::memset(to, 0, size);
    std::memcpy(to, text.data(), std::min(text.size(), size - 1));
}

// Stops the instance's speech and write; call with its mutex held. Does not wait.
void stopAll(BabTtsInstance &inst)
{
    // Set even when no write runs; BabTTS_Write clears it as it starts. A running write stays busy
    // until it returns, so speech can still be refused with E_BABTTS_ISPLAYING just after a Reset.
    inst.writeCancelled.store(true);
    if (inst.speech) {
        inst.speech->cancel();
        // Kept until its threads return, so that shutDown can still wait for them. busy() no
        // longer counts it, so the next Speak can start at once.
        inst.stopped.push_back(std::move(inst.speech));
        inst.speech.reset();
    }
    inst.reap();
}

// Stops the instance for good and waits for its threads, except a message thread that is inside
// the callback.
void shutDown(BabTtsInstance &inst)
{
    // The list is taken out under the mutex but waited for without it, so that other calls on the
    // instance, also from the callback, are not held up. A running write is only told to cancel;
    // it holds its own reference to the instance.
    std::vector<std::shared_ptr<Utterance>> ending;
    {
        std::lock_guard lock(inst.mutex);
        stopAll(inst);
        ending = std::move(inst.stopped);
        inst.stopped.clear();
    }
    for (const auto &u : ending)
        u->release();
}

class ToFile final : public acatts::Timeline
{
public:
    explicit ToFile(cprckit::SoundFileWriter &file)
        : file_(file)
    { }
    // False, when the file takes no more, makes the renderer stop; BabTTS_Write then reports
    // E_BABTTS_FILEWRITE.
    bool samples(const std::int16_t *samples, std::size_t count) override
    {
        return file_.append(samples, count);
    }
    void word(std::int64_t, std::uint32_t, std::uint32_t) override { }

private:
    cprckit::SoundFileWriter &file_;
};

}  // namespace

extern "C" {

// Answers 1 for success and 0 for failure, unlike the functions that return codes. A second call
// replaces the list of voices but leaves the instances alone, which hold their own copy of a
// voice.
ACATTS_API std::int32_t BabTTS_Init(void)
{
    return guarded(0, []() -> std::int32_t {
        if (acatts::sampleRate() <= 0)
            return 0;
        auto voices = acatts::findVoices({ acatts::voiceFolder(), acatts::userVoiceFolder() });
        Library &lib = library();
        std::lock_guard lock(lib.mutex);
        lib.voices = std::move(voices);
        lib.initialised = true;
        return 1;
    });
}

ACATTS_API std::int32_t BabTTS_Uninit(void)
{
    return guarded(E_BABTTS_NOERROR, []() -> std::int32_t {
        Library &lib = library();
        std::map<BabTtsInstance *, std::shared_ptr<BabTtsInstance>> instances;
        {
            std::lock_guard lock(lib.mutex);
            // Emptying the registry first makes the old handles unknown to later calls. The
            // waiting in shutDown then happens without the library's mutex, which a callback needs
            // to look up its instance.
            instances.swap(lib.instances);
            lib.voices.clear();
            lib.initialised = false;
        }
        for (const auto &[handle, inst] : instances)
            shutDown(*inst);
        return E_BABTTS_NOERROR;
    });
}

ACATTS_API std::int32_t BabTTS_GetNumVoices(void)
{
    return guarded(0, []() -> std::int32_t {
        Library &lib = library();
        std::lock_guard lock(lib.mutex);
        return static_cast<std::int32_t>(lib.voices.size());
    });
}

// index counts from 0. voiceId must have room for ACATTS_VOICE_ID_SIZE bytes, since copyText
// clears that many however short the id is.
ACATTS_API std::int32_t BabTTS_EnumVoices(std::uint32_t index, char *voiceId)
{
    return guarded(E_BABTTS_PROCESSERROR, [&]() -> std::int32_t {
        Library &lib = library();
        std::lock_guard lock(lib.mutex);
        if (!lib.initialised)
            return E_BABTTS_LIBNOTINITIALIZED;
        if (!voiceId || index >= lib.voices.size())
            return E_BABTTS_NOTVALIDPARAMETER;
        copyText(voiceId, ACATTS_VOICE_ID_SIZE, lib.voices[index].id);
        return E_BABTTS_NOERROR;
    });
}

ACATTS_API std::int32_t BabTTS_GetVoiceInfo(const char *voiceId, AcaTtsVoiceInfo *info)
{
    return guarded(E_BABTTS_PROCESSERROR, [&]() -> std::int32_t {
        Library &lib = library();
        std::lock_guard lock(lib.mutex);
        if (!lib.initialised)
            return E_BABTTS_LIBNOTINITIALIZED;
        const acatts::Voice *v = lib.voice(voiceId);
        if (!v || !info)
            return E_BABTTS_NOTVALIDPARAMETER;
        std::memset(info, 0, sizeof *info);
        copyText(info->id, sizeof info->id, v->id);
        copyText(info->name, sizeof info->name, v->name);
        copyText(info->language, sizeof info->language, v->language);
        copyText(info->gender, sizeof info->gender, v->gender);
        info->sampleRate = acatts::sampleRate();
        return E_BABTTS_NOERROR;
    });
}

ACATTS_API BabTtsInstance *BabTTS_Create(void)
{
    try {
        Library &lib = library();
        std::lock_guard lock(lib.mutex);
        if (!lib.initialised)
            return nullptr;
        auto inst = std::make_shared<BabTtsInstance>();
        lib.instances[inst.get()] = inst;
        return inst.get();
    } catch (...) {
        return nullptr;
    }
}

// The last parameter is ignored. The new voice is stored only after every check has passed, so a
// failed Open leaves the instance with the voice it had.
ACATTS_API std::int32_t BabTTS_Open(BabTtsInstance *instance, const char *voiceId, std::uint32_t)
{
    return guarded(E_BABTTS_PROCESSERROR, [&]() -> std::int32_t {
        Library &lib = library();
        const auto inst = lib.find(instance);
        if (!inst)
            return E_BABTTS_NOTVALIDPARAMETER;
        acatts::Voice voice;
        {
            std::lock_guard lock(lib.mutex);
            const acatts::Voice *v = lib.voice(voiceId);
            if (!v)
                return E_BABTTS_NOTVALIDPARAMETER;
            voice = *v;
        }
        // The voice file is read again: a voice removed since Init cannot be opened.
        if (!acatts::readVoice(voice.path, voice))
            return E_BABTTS_NODBA;
        std::lock_guard lock(inst->mutex);
        if (inst->busy())
            return E_BABTTS_ISPLAYING;
        inst->voice = std::move(voice);
        inst->hasVoice = true;
        return E_BABTTS_NOERROR;
    });
}

ACATTS_API std::int32_t BabTTS_Close(BabTtsInstance *instance)
{
    return guarded(E_BABTTS_PROCESSERROR, [&]() -> std::int32_t {
        Library &lib = library();
        std::shared_ptr<BabTtsInstance> inst;
        {
            std::lock_guard lock(lib.mutex);
            const auto it = lib.instances.find(instance);
            if (it == lib.instances.end())
                return E_BABTTS_NOTVALIDPARAMETER;
            // Taken before the erase, which could otherwise destroy the instance. Of two Close
            // calls racing with one handle, only the first finds the entry and reaches shutDown.
            inst = it->second;
            lib.instances.erase(it);
        }
        shutDown(*inst);
        return E_BABTTS_NOERROR;
    });
}

ACATTS_API std::int32_t BabTTS_SetSettings(
    BabTtsInstance *instance, std::uint32_t setting, std::int64_t value)
{
    return withInstance(instance, [&](BabTtsInstance &inst) -> std::int32_t {
        // Changes count from the next Speak or Write, since both copy the settings as they start.
        acatts::Settings &s = inst.settings;
        switch (setting) {
        case BABTTS_PARAM_SPEED:
            if (value < 1)
                return E_BABTTS_NOTVALIDPARAMETER;
            // Clamped as 64 bits before the cast, so a huge value becomes 300 instead of losing
            // its upper bits. 10 becomes 30, and 500 becomes 300.
            s.speed = static_cast<int>(std::clamp<std::int64_t>(value, 30, 300));
            return E_BABTTS_NOERROR;
        case BABTTS_PARAM_WAVEFORMAT:
            if (value != ACATTS_WAVEFORMAT_PCM16)
                return E_BABTTS_NOTIMPLEMENTED;
            s.waveFormat = ACATTS_WAVEFORMAT_PCM16;
            return E_BABTTS_NOERROR;
        case BABTTS_PARAM_CBINSTANCE:
            s.callbackInstance = static_cast<std::uint64_t>(value);
            return E_BABTTS_NOERROR;
        case BABTTS_PARAM_MSGMASK:
            s.messageMask = static_cast<std::uint32_t>(value);
            return E_BABTTS_NOERROR;
        default:
            return E_BABTTS_NOTVALIDPARAMETER;
        }
    });
}

ACATTS_API std::int32_t BabTTS_SetCallback(
    BabTtsInstance *instance, BabTtsCallback callback, std::uint32_t type)
{
    return withInstance(instance, [&](BabTtsInstance &inst) -> std::int32_t {
        if (type != ACATTS_CALLBACK_FUNCTION && type != 0)
            return E_BABTTS_NOTVALIDPARAMETER;
        // Type 0 removes the callback whatever pointer came with it. Speech already started keeps
        // the callback it was given.
        inst.callback = type == 0 ? nullptr : callback;
        return E_BABTTS_NOERROR;
    });
}

ACATTS_API std::int32_t BabTTS_Speak(
    BabTtsInstance *instance, const char *text, std::uint32_t flags)
{
    return guarded(E_BABTTS_PROCESSERROR, [&]() -> std::int32_t {
        const auto inst = library().find(instance);
        if (!inst || !text)
            return E_BABTTS_NOTVALIDPARAMETER;
        if (!(flags & BABTTS_TXT_UTF8))
            return E_BABTTS_NOTIMPLEMENTED;
        std::shared_ptr<Utterance> speech;
        {
            std::lock_guard lock(inst->mutex);
            if (const std::int32_t code = inst->readyToSpeak(); code != E_BABTTS_NOERROR)
                return code;
            auto output = cprckit::openPcmOutput(acatts::sampleRate());
            if (!output)
                return E_BABTTS_WAVEOUTNOTFREE;
            // The earlier speech has ended, but its message thread may still be inside the
            // callback, perhaps the very one making this call. It goes to stopped so that shutDown
            // can still find it.
            if (inst->speech)
                inst->stopped.push_back(std::move(inst->speech));
            Utterance::Callback callback { inst->callback, instance,
                inst->settings.callbackInstance, inst->settings.messageMask };
            inst->speech = Utterance::start(
                inst->voice, inst->settings, text, flags, callback, std::move(output));
            if (!inst->speech)
                return E_BABTTS_THREADERROR;
            speech = inst->speech;
        }
        // Waits only after the lock is let go, or Pause and Reset could not get in until the end.
        // The wait also returns when the speech is cancelled, and the answer is E_BABTTS_NOERROR
        // all the same.
        if (!(flags & BABTTS_ASYNC))
            speech->waitEnded();
        return E_BABTTS_NOERROR;
    });
}

ACATTS_API std::int32_t BabTTS_Pause(BabTtsInstance *instance)
{
    return setPaused(instance, true);
}

ACATTS_API std::int32_t BabTTS_Resume(BabTtsInstance *instance)
{
    return setPaused(instance, false);
}

ACATTS_API std::int32_t BabTTS_Reset(BabTtsInstance *instance)
{
    return withInstance(instance, [](BabTtsInstance &inst) -> std::int32_t {
        stopAll(inst);
        return E_BABTTS_NOERROR;
    });
}

ACATTS_API std::int32_t BabTTS_Write(
    BabTtsInstance *instance, const char *text, const char *path, std::uint32_t flags)
{
    return guarded(E_BABTTS_PROCESSERROR, [&]() -> std::int32_t {
        const auto inst = library().find(instance);
        if (!inst || !text || !path || !*path)
            return E_BABTTS_NOTVALIDPARAMETER;
        if (!(flags & BABTTS_TXT_UTF8) || !(flags & BABTTS_FILE_WAV))
            return E_BABTTS_NOTIMPLEMENTED;
        acatts::Voice voice;
        acatts::Settings settings;
        {
            std::lock_guard lock(inst->mutex);
            if (const std::int32_t code = inst->readyToSpeak(); code != E_BABTTS_NOERROR)
                return code;
            inst->writing = true;
            // Cleared under the same mutex that stopAll holds to set it: a Reset before this point
            // concerned earlier work, and one after it is seen by this write.
            inst->writeCancelled.store(false);
            voice = inst->voice;
            settings = inst->settings;
        }
        // Clears writing however the function is left, also by an exception. Being declared before
        // file, it runs after file has been destroyed.
        struct Done
        {
            BabTtsInstance &inst;
            ~Done()
            {
                std::lock_guard lock(inst.mutex);
                inst.writing = false;
            }
        } done { *inst };

        cprckit::SoundFileWriter file(path, cprckit::SoundFormat::Wav, acatts::sampleRate());
        if (!file.open()) {
            // A file that could not be opened was not touched; one opened but not written goes.
            if (file.isOpen())
                file.discard();
            return E_BABTTS_FILEOPEN;
        }
        ToFile timeline(file);
        const acatts::Rendered r
            = acatts::render(voice, settings, text, flags, inst->writeCancelled, timeline);
        // Tested first, because a cancelled render also comes back as not Done and would be
        // reported below as a failed write. A cancel after the last sample still discards the
        // file.
        if (inst->writeCancelled.load()) {
            file.discard();
            return W_BABTTS_NOTFULLYPROCESSED;
        }
        if (r == acatts::Rendered::Failed) {
            file.discard();
            return E_BABTTS_SPEAKERROR;
        }
        // Stopped without a cancel means the file refused samples. commit is reached only for a
        // complete rendering.
        if (r != acatts::Rendered::Done || !file.commit()) {
            file.discard();
            return E_BABTTS_FILEWRITE;
        }
        return E_BABTTS_NOERROR;
    });
}

}  // extern "C"
