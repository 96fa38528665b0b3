// The kit's calls: engine classes over the installed voices, instances that speak, and stop
// from any thread. Every call pins its object through the handle registry, so a call on
// another thread never finds it freed, and no exception leaves a call.
#include "platform/kits/vekit/vekit.h"

#include "platform/kits/espeak/EspeakSynth.h"
#include "platform/kits/vekit/Handles.h"
#include "platform/kits/vekit/KitPlatform.h"
#include "platform/kits/vekit/Output.h"
#include "platform/kits/vekit/SpeechText.h"
#include "platform/kits/vekit/Voices.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <string>
#include <thread>

namespace vekit {

namespace {

// How long closing waits for a synthesis to come back after it was asked to stop.
constexpr std::chrono::milliseconds closeWait { 2000 };

// The engine class behind a VE_HSPEECH. It keeps its own copy of the services, so the VE_INSTALL
// structure may go after initialisation, while the tables it points to must stay. The catalogue
// starts out unread; ve_ttsInitialize fills it before the class is enrolled.
struct SpeechClass : Registered
{
    static constexpr Kind handleKind = Kind::Speech;

    explicit SpeechClass(const Services &s)
        : Registered(handleKind)
        , services(s)
        , catalogue(s.heap)
    { }

    const Services services;
    Catalogue catalogue;
};

// What ve_ttsSetParamList can change. It is copied as a whole: setParams edits a copy and commits
// it at the end, and process speaks from a snapshot, so a change made during a synthesis affects
// the next one.
struct Settings
{
    const VoiceHeader *voice = nullptr;  // in the class's catalogue, which outlives the instance
    VoiceData data;
    char quality[VE_MAX_STRING_LENGTH] = {};
    uint32_t typeOfChar = VE_TYPE_OF_CHAR_UTF8;
    uint16_t volume = 100;
    uint16_t rate = 100;
    uint16_t initMode = 0;
    bool markers = false;
};

// One speaking instance. It refers to its class without owning it; the pin taken in ve_ttsOpen
// keeps the class alive. The services are a separate copy because the heap and log handles can
// differ from those of the class.
struct Instance : Registered
{
    static constexpr Kind handleKind = Kind::Instance;

    Instance(SpeechClass &owning, const Services &s)
        : Registered(handleKind)
        , speech(owning)
        , services(s)
        , lock(s)
    { }

    SpeechClass &speech;
    const Services services;
    const Lock lock;
    // Guarded by lock:
    Settings settings;
    // May be replaced while a synthesis runs, which is why the device in use is held separately in
    // running.
    VE_OUTDEVINFO device {};
    // Set by process and cleared by ProcessingScope. While it is set, a second synthesis is
    // refused and a stop has something to act on.
    bool processing = false;
    bool closingDown = false;  // no synthesis may start any more
    VE_OUTDEVINFO running {};  // the device of the running synthesis
    int stopCalls = 0;  // ve_ttsStop calls still inside the running device's callback
    // Set by ve_ttsStop, read by the synthesising thread.
    std::atomic<bool> stopRequested { false };
};

// Turns exceptions into result codes at the edge of the C interface. It is noexcept, so an
// exception that got past the handlers would end the program.
template <class Fn> NUAN_ERROR guarded(Fn &&fn) noexcept
{
    try {
        return fn();
    } catch (const std::bad_alloc &) {
        return NUAN_E_OUTOFMEMORY;
    } catch (...) {
        return NUAN_E_SYSTEM_ERROR;
    }
}

// Runs fn(object, pin) under the guard on the object the handle names, pinned for the call;
// NUAN_E_INVALIDHANDLE when the handle names none of that kind.
template <class T, class Handle, class Fn>
NUAN_ERROR withPinned(const Handle &handle, Fn &&fn) noexcept
{
    return guarded([&]() -> NUAN_ERROR {
        // The pin is a local inside the guarded function, so it is released on each way out,
        // exceptions included, unless fn has called forget().
        Pin pin(handle.pHandleData, handle.u32Check, T::handleKind);
        if (!pin)
            return NUAN_E_INVALIDHANDLE;
        return fn(*pin.as<T>(), pin);
    });
}

// A text parameter, when it is terminated inside its field.
const char *textValue(const VE_PARAM &p)
{
    const char *s = p.uValue.szStringValue;
    // The search is limited to the field, so an unterminated text gives null instead of being read
    // beyond its end.
    return std::memchr(s, '\0', sizeof p.uValue.szStringValue) ? s : nullptr;
}

// Writes one numeric parameter into the settings copy passed in. Volume and rate are brought into
// range, while unknown modes, character types and parameter IDs are refused.
NUAN_ERROR applyNumber(const VE_PARAM &p, Settings &s)
{
    const uint16_t v = p.uValue.usValue;
    switch (p.eID) {
    case VE_PARAM_TYPE_OF_CHAR:
        if (v != VE_TYPE_OF_CHAR_UTF8 && v != VE_TYPE_OF_CHAR_UTF16)
            return NUAN_E_INVALIDPARAM;
        s.typeOfChar = v;
        return NUAN_OK;
    case VE_PARAM_VOLUME:
        // Example: 130 becomes 100.
        s.volume = std::min<uint16_t>(v, 100);
        return NUAN_OK;
    case VE_PARAM_SPEECHRATE:
        // Example: 20 becomes 50 and 900 becomes 400.
        s.rate = std::clamp<uint16_t>(v, 50, 400);
        return NUAN_OK;
    case VE_PARAM_MARKER_MODE:
        if (v != VE_MRK_OFF && v != VE_MRK_ON)
            return NUAN_E_INVALIDPARAM;
        s.markers = v == VE_MRK_ON;
        return NUAN_OK;
    case VE_PARAM_INITMODE:
        if (v != 3 && v != 12)
            return NUAN_E_INVALIDPARAM;
        s.initMode = v;
        return NUAN_OK;
    default:
        return NUAN_E_INVALIDPARAM;
    }
}

// Applies the whole list or nothing: each failure returns before the copy is stored. The lock is
// held throughout, including while voice data loads, so two calls cannot overwrite each other's
// changes.
NUAN_ERROR setParams(Instance &inst, const VE_PARAM *params, uint16_t count)
{
    Locked locked(inst.lock);
    Settings next = inst.settings;
    const char *voice = nullptr;
    const char *quality = nullptr;
    for (uint16_t i = 0; i < count; ++i) {
        const VE_PARAM &p = params[i];
        if (p.eID == VE_PARAM_VOICE || p.eID == VE_PARAM_VOICE_QUALITY) {
            // Voice and quality are only remembered here, because the catalogue lookup needs both
            // and they may come in either order. If one is given twice, the later value counts.
            const char *text = textValue(p);
            if (!text || !*text)
                return NUAN_E_INVALIDPARAM;
            (p.eID == VE_PARAM_VOICE ? voice : quality) = text;
        } else if (const NUAN_ERROR e = applyNumber(p, next); e != NUAN_OK) {
            return e;
        }
    }
    if (quality) {
        std::strncpy(next.quality, quality, sizeof next.quality - 1);
        next.quality[sizeof next.quality - 1] = '\0';
    }
    // With only a quality given, the current voice is looked up again in that quality. When no
    // voice has been chosen yet, the quality is simply stored and used once a voice is set.
    const char *name = voice ? voice : (next.voice ? next.voice->name.c_str() : nullptr);
    if (name && (voice || quality)) {
        const VoiceHeader *header = inst.speech.catalogue.find(name, next.quality);
        if (!header)
            return NUAN_E_NOTFOUND;
        // For an unchanged voice, the copied settings already hold its data and loading is
        // skipped.
        if (header != inst.settings.voice) {
            if (const NUAN_ERROR e = loadVoiceData(inst.services, *header, next.data); e != NUAN_OK)
                return e;
        }
        next.voice = header;
    }
    inst.settings = next;
    return NUAN_OK;
}

// Asks a running synthesis to stop and tells its callback so. An idle instance returns NUAN_OK
// with no flag set and no message sent. It does not wait for the synthesis to end.
NUAN_ERROR stopInstance(Instance &inst, VE_HINSTANCE handle)
{
    VE_OUTDEVINFO device {};
    {
        Locked locked(inst.lock);
        if (!inst.processing)
            return NUAN_OK;
        inst.stopRequested.store(true);
        device = inst.running;
        // Counted under the same lock that found processing set, so the synthesis cannot finish
        // between this point and the message below.
        ++inst.stopCalls;
    }
    VE_CALLBACKMSG message { VE_MSG_STOP, nullptr };
    // Called without the lock, so the synthesising thread can still take it while the callback
    // runs. The device is the copy taken above, which a later ve_ttsSetOutDevice does not change.
    device.pfOutNotify(handle, device.pUserData, &message);
    Locked locked(inst.lock);
    --inst.stopCalls;
    return NUAN_OK;
}

// Marks the instance as synthesising for its lifetime; at the end it waits until no stop call
// is inside the callback any more, so that nothing of this synthesis reaches the callback
// after ve_ttsProcessText2Speech has returned.
class ProcessingScope
{
public:
    explicit ProcessingScope(Instance &inst)
        : inst_(inst)
    { }
    ~ProcessingScope()
    {
        for (;;) {
            {
                Locked locked(inst_.lock);
                // Testing the count and clearing processing happen under one hold of the lock. A
                // stop that arrives later sees an idle instance and sends no message.
                if (inst_.stopCalls == 0) {
                    inst_.processing = false;
                    return;
                }
            }
            // Sleeps with the lock released, since stopInstance needs it to lower the count.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    ProcessingScope(const ProcessingScope &) = delete;
    ProcessingScope &operator=(const ProcessingScope &) = delete;

private:
    Instance &inst_;
};

// Speaks one text and returns when the synthesis is over. The state check and the claim on the
// instance happen under the lock; conversion, synthesis and callbacks run without it, so that a
// stop can get in from another thread.
NUAN_ERROR process(Instance &inst, VE_HINSTANCE handle, const VE_INTEXT &in)
{
    Settings settings;
    VE_OUTDEVINFO device {};
    {
        Locked locked(inst.lock);
        if (inst.closingDown)
            return NUAN_E_INVALIDHANDLE;
        if (inst.processing)
            return NUAN_E_BUSY;
        if (!inst.settings.voice || !inst.device.pfOutNotify)
            return NUAN_E_WRONG_STATE;
        settings = inst.settings;
        device = inst.device;
        inst.running = device;
        // Cleared together with setting processing. An earlier stop found the instance idle and
        // has no effect on this synthesis, while a later one is not lost.
        inst.stopRequested.store(false);
        inst.processing = true;
    }
    // Created before the text is converted, so that a refused text also frees the instance. Being
    // declared before Output, it is destroyed after it.
    ProcessingScope scope(inst);

    SpeechText text(inst.services.heap);
    if (const NUAN_ERROR e = makeSpeechText(in, settings.typeOfChar, text); e != NUAN_OK)
        return e;

    Output out(handle, device, inst.stopRequested, settings.markers, text, inst.services.heap);
    NUAN_ERROR failure = NUAN_OK;
    bool stopped = false;
    if (out.begin()) {
        try {
            espeaksynth::Request request;
            request.text.assign(text.utf8.data(), text.utf8.size());
            request.voice = settings.data.espeakVoice;
            // The rate is a percentage of the voice's own speed: 160 words per minute at 150 gives
            // 160 * 150 / 100 = 240.
            request.rateWpm = settings.data.wordsPerMinute * settings.rate / 100;
            request.pitch = settings.data.pitch;
            request.volume = settings.volume;
            const espeaksynth::Result result = espeaksynth::synthesize(request,
                [&](const int16_t *samples, std::size_t count,
                    const std::vector<espeaksynth::WordMark> &words) {
                    // Exceptions are caught inside the callback so that they do not pass through
                    // the synthesiser. The cause is kept in failure, and returning false ends the
                    // synthesis.
                    try {
                        return out.take(samples, count, words);
                    } catch (const std::bad_alloc &) {
                        failure = NUAN_E_OUTOFMEMORY;
                    } catch (...) {
                        failure = NUAN_E_SYSTEM_ERROR;
                    }
                    return false;
                });
            // The partly filled block is delivered only after a complete synthesis; after a stop
            // or a failure it is left out.
            if (result == espeaksynth::Result::Done)
                out.finish();
            else if (result == espeaksynth::Result::Failed && failure == NUAN_OK)
                failure = NUAN_E_SYSTEM_ERROR;
        } catch (const std::bad_alloc &) {
            // Caught here and not left to guarded, because the end message below must still be
            // sent.
            failure = NUAN_E_OUTOFMEMORY;
        }
        stopped = inst.stopRequested.load();
    }
    // The end message follows the begin message whatever happened between them.
    out.end();

    // An error from the callback comes before one recorded here, as it is the reason the synthesis
    // ended.
    const NUAN_ERROR answer = out.error() != NUAN_OK ? out.error() : failure;
    if (answer != NUAN_OK) {
        logError(inst.services, VE_LOG_ERR_SYNTHESIS,
            { { "voice", settings.voice->name.c_str() }, { "code", CodeText(answer).text } });
    }
    // Named strings, because logEvent receives bare pointers that must stay valid during the call.
    const std::string samples = std::to_string(out.samplesDelivered());
    const std::string words = std::to_string(out.markersDelivered());
    logEvent(inst.services, VE_LOG_EVT_PROCESS_END,
        { { "samples", samples.c_str() }, { "words", words.c_str() },
            { "stopped", stopped ? "1" : "0" } });
    return answer;
}

// Closes an instance whose pin the caller hands over.
NUAN_ERROR closeInstance(Instance *inst, VE_HINSTANCE handle)
{
    // Another call is already closing the instance. The pin was handed over, so it has to be
    // dropped here.
    if (!beginClosing(inst)) {
        dropPin(inst);
        return NUAN_E_INVALIDHANDLE;
    }
    {
        // A call that pinned the instance before it began closing must not start speaking.
        Locked locked(inst->lock);
        inst->closingDown = true;
    }
    // Sends the stop to a synthesis that is still running; on an idle instance it does nothing.
    stopInstance(*inst, handle);
    // Waits until the pin held here is the last one. If other calls are still inside after two
    // seconds, both closing marks are taken back, so the instance stays usable and closing can be
    // tried again.
    if (!waitUntilSole(inst, closeWait)) {
        {
            Locked locked(inst->lock);
            inst->closingDown = false;
        }
        cancelClosing(inst);
        dropPin(inst);
        return NUAN_E_BUSY;
    }
    // The handle is withdrawn before the memory goes, so a later call with it finds no object.
    withdraw(inst);
    // Read before destroy, since the reference is part of the instance.
    SpeechClass &owner = inst->speech;
    destroy(inst->services.heap, inst);
    // Gives back the pin that ve_ttsOpen took on the class. It comes after the instance is
    // destroyed, so the class outlives it.
    dropPin(&owner);
    return NUAN_OK;
}

// Checks the tables and entries the kit cannot do without. The log table is not among them,
// because the logging functions cope with its absence.
bool complete(const VE_INSTALL &in)
{
    const VE_IHEAP *h = in.pIHeap;
    const VE_ICRITSEC *c = in.pICritSec;
    const VE_IDATASTREAM *d = in.pIDataStream;
    return h && h->pfMalloc && h->pfFree && c && c->pfOpen && c->pfClose && c->pfEnter && c->pfLeave
        && d && d->pfOpen && d->pfClose && d->pfRead && d->pfGetSize && d->pfError;
}

}  // namespace

}  // namespace vekit

using namespace vekit;

extern "C" {

NUAN_ERROR ve_ttsInitialize(const VE_INSTALL *pInstall, VE_HSPEECH *phSpeech)
{
    return guarded([&]() -> NUAN_ERROR {
        if (!pInstall || !phSpeech)
            return NUAN_E_NULLPOINTER;
        *phSpeech = VE_HSPEECH {};
        // The version is compared before the tables in the structure are looked at.
        if (pInstall->fmtVersion != VE_INSTALL_FMT_VERSION)
            return NUAN_E_VERSION;
        if (!complete(*pInstall))
            return NUAN_E_NULLPOINTER;
        Services services;
        services.heap = Heap { pInstall->pIHeap, pInstall->hHeap };
        services.critSec = pInstall->pICritSec;
        services.critSecClass = pInstall->hCSClass;
        services.streams = pInstall->pIDataStream;
        services.dataClass = pInstall->hDataClass;
        services.log = pInstall->pILog;
        services.logHandle = pInstall->hLog;
        SpeechClass *speech = create<SpeechClass>(services.heap, services);
        // Until it is enrolled, no handle leads to the class, so a failed catalogue read must
        // destroy it here. The exception then goes on to guarded, which turns it into a result
        // code.
        try {
            speech->catalogue.read(pInstall->pBinBrokerInfo, services);
        } catch (...) {
            destroy(services.heap, speech);
            throw;
        }
        // Enrolled only with its catalogue read, so other calls do not meet a half-built class.
        enrol(speech);
        *phSpeech = VE_HSPEECH { speech, speech->check };
        return NUAN_OK;
    });
}

// Closes the instances that are left, then the class. If an instance cannot be closed, the class
// is opened again and the error returned; instances closed before that stay closed.
NUAN_ERROR ve_ttsUnInitialize(VE_HSPEECH hSpeech)
{
    return withPinned<SpeechClass>(hSpeech, [](SpeechClass &speech, Pin &pin) -> NUAN_ERROR {
        if (!beginClosing(&speech))
            return NUAN_E_INVALIDHANDLE;
        // Each instance arrives pinned, and closeInstance takes that pin over whether it succeeds
        // or fails.
        while (Registered *left = pinOneInstanceOf(&speech)) {
            auto *inst = static_cast<Instance *>(left);
            const VE_HINSTANCE handle { inst, inst->check };
            if (const NUAN_ERROR e = closeInstance(inst, handle); e != NUAN_OK) {
                cancelClosing(&speech);
                return e;
            }
        }
        // Closed instances have given back their pins on the class, so what remains to wait for is
        // other calls still using it.
        if (!waitUntilSole(&speech, closeWait)) {
            cancelClosing(&speech);
            return NUAN_E_BUSY;
        }
        withdraw(&speech);
        // The pin must let go before the class is destroyed, or its destructor would touch freed
        // memory when this function returns.
        pin.forget();
        destroy(speech.services.heap, &speech);
        return NUAN_OK;
    });
}

NUAN_ERROR ve_ttsGetLanguageList(VE_HSPEECH hSpeech, VE_LANGUAGE *pLanguages, uint16_t *pu16Count)
{
    // The pin keeps the catalogue in place while the list is written.
    return withPinned<SpeechClass>(hSpeech, [&](SpeechClass &speech, Pin &) {
        return speech.catalogue.languages(pLanguages, pu16Count);
    });
}

NUAN_ERROR ve_ttsGetVoiceList(
    VE_HSPEECH hSpeech, const char *szLanguage, VE_VOICEINFO *pVoices, uint16_t *pu16Count)
{
    return withPinned<SpeechClass>(hSpeech, [&](SpeechClass &speech, Pin &) {
        return speech.catalogue.voices(szLanguage, pVoices, pu16Count);
    });
}

NUAN_ERROR ve_ttsOpen(VE_HSPEECH hSpeech, VE_HHEAP hHeap, VE_HLOG hLog, VE_HINSTANCE *phTtsInst)
{
    return withPinned<SpeechClass>(hSpeech, [&](SpeechClass &speech, Pin &) -> NUAN_ERROR {
        if (!phTtsInst)
            return NUAN_E_NULLPOINTER;
        *phTtsInst = VE_HINSTANCE {};
        Services services = speech.services;
        // Only the heap and log handles are the instance's own; the function tables remain those
        // given to ve_ttsInitialize.
        services.heap.handle = hHeap;
        services.logHandle = hLog;
        auto *inst = create<Instance>(services.heap, speech, services);
        // The owner and the pin on the class are set before enrolment, so that the instance is
        // fully tied to its class once its handle can be found.
        inst->owner = &speech;
        addPin(&speech);  // the class stays until its last instance is closed
        enrol(inst);
        *phTtsInst = VE_HINSTANCE { inst, inst->check };
        return NUAN_OK;
    });
}

NUAN_ERROR ve_ttsClose(VE_HINSTANCE hTtsInst)
{
    return withPinned<Instance>(hTtsInst, [&](Instance &inst, Pin &pin) {
        // closeInstance drops the pin itself or destroys the object, so this Pin must not release
        // it a second time.
        pin.forget();
        return closeInstance(&inst, hTtsInst);
    });
}

NUAN_ERROR ve_ttsSetParamList(VE_HINSTANCE hTtsInst, const VE_PARAM *pParams, uint16_t cntParams)
{
    return withPinned<Instance>(hTtsInst, [&](Instance &inst, Pin &) -> NUAN_ERROR {
        // A null list with a count of zero is accepted and changes nothing.
        if (!pParams && cntParams > 0)
            return NUAN_E_NULLPOINTER;
        return setParams(inst, pParams, cntParams);
    });
}

NUAN_ERROR ve_ttsSetOutDevice(VE_HINSTANCE hTtsInst, const VE_OUTDEVINFO *pOutDevInfo)
{
    return withPinned<Instance>(hTtsInst, [&](Instance &inst, Pin &) -> NUAN_ERROR {
        if (!pOutDevInfo)
            return NUAN_E_NULLPOINTER;
        Locked locked(inst.lock);
        // The structure is copied, so the caller may reuse it. A running synthesis keeps the
        // device it started with.
        inst.device = *pOutDevInfo;
        return NUAN_OK;
    });
}

NUAN_ERROR ve_ttsProcessText2Speech(VE_HINSTANCE hTtsInst, const VE_INTEXT *pInText)
{
    return withPinned<Instance>(hTtsInst, [&](Instance &inst, Pin &) -> NUAN_ERROR {
        if (!pInText)
            return NUAN_E_NULLPOINTER;
        // The instance stays pinned for the whole synthesis, which is what makes a concurrent
        // ve_ttsClose wait.
        return process(inst, hTtsInst, *pInText);
    });
}

NUAN_ERROR ve_ttsStop(VE_HINSTANCE hTtsInst)
{
    return withPinned<Instance>(hTtsInst, [&](Instance &inst, Pin &) {
        // Can come from another thread during a synthesis, since process does not hold the
        // instance's lock while speaking.
        return stopInstance(inst, hTtsInst);
    });
}

}  // extern "C"
