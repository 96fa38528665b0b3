#include "platform/kits/espeak/EspeakSynth.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <mutex>

namespace espeaksynth {

namespace {

std::mutex &engineMutex()
{
    static std::mutex m;
    return m;
}

thread_local std::string lastError;

// The synthesis under way; only touched with engineMutex held.
struct Current
{
    const Sink *sink = nullptr;
    const std::string *text = nullptr;
    std::vector<std::size_t> codePointOffsets;  // byte offset of each code point, and the end
    std::int64_t samplesDone = 0;
    bool stopped = false;
};
Current current;
int rate = 0;
bool initialised = false;

// espeak-ng counts text positions in characters, from 1.
std::vector<std::size_t> codePointStarts(const std::string &utf8)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    }
    starts.push_back(utf8.size());
    return starts;
}

std::size_t byteOffset(int characterPosition)
{
    const auto &starts = current.codePointOffsets;
    const auto index = static_cast<std::size_t>(std::max(0, characterPosition - 1));
    return starts[std::min(index, starts.size() - 1)];
}

int onSynth(short *wav, int count, espeak_EVENT *events)
{
    if (!current.sink || current.stopped)
        return 1;
    std::vector<WordMark> words;
    for (espeak_EVENT *e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type != espeakEVENT_WORD)
            continue;
        WordMark mark;
        mark.textOffset = byteOffset(e->text_position);
        mark.textLength = byteOffset(e->text_position + e->length) - mark.textOffset;
        // espeak-ng at times reports an empty word at the end of a clause; it names nothing.
        if (mark.textLength == 0)
            continue;
        mark.sample = static_cast<std::int64_t>(e->audio_position) * rate / 1000;
        words.push_back(mark);
    }
    if (count <= 0 && words.empty())
        return 0;
    const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    bool goOn = false;
    try {
        goOn = (*current.sink)(reinterpret_cast<const std::int16_t *>(wav), n, words);
    } catch (...) {
        goOn = false;
    }
    current.samplesDone += static_cast<std::int64_t>(n);
    if (!goOn)
        current.stopped = true;
    return goOn ? 0 : 1;
}

// Call with engineMutex held.
bool ensureInitialised()
{
    if (initialised)
        return rate > 0;
    initialised = true;
    rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        rate = 0;
        return false;
    }
    espeak_SetSynthCallback(onSynth);
    return true;
}

}  // namespace

int sampleRate()
{
    std::lock_guard lock(engineMutex());
    return ensureInitialised() ? rate : 0;
}

std::vector<VoiceInfo> voices()
{
    std::vector<VoiceInfo> out;
    std::lock_guard lock(engineMutex());
    try {
        if (!ensureInitialised())
            return out;
        const espeak_VOICE **list = espeak_ListVoices(nullptr);
        for (; list && *list; ++list) {
            const espeak_VOICE *v = *list;
            VoiceInfo info;
            info.name = v->name ? v->name : "";
            info.identifier = v->identifier ? v->identifier : "";
            // languages: a priority byte, then a zero-ended name, repeated.
            if (v->languages && v->languages[0])
                info.language = v->languages + 1;
            info.gender = v->gender;
            out.push_back(std::move(info));
        }
    } catch (...) {
        out.clear();
    }
    return out;
}

Result synthesize(const Request &request, const Sink &sink)
{
    std::lock_guard lock(engineMutex());
    try {
        if (!ensureInitialised()) {
            lastError = "espeak-ng could not start (is espeak-ng-data installed?)";
            return Result::Failed;
        }
        if (request.text.empty())
            return Result::Done;
        if (espeak_SetVoiceByName(request.voice.c_str()) != EE_OK) {
            espeak_VOICE wanted = {};
            wanted.languages = request.voice.c_str();
            if (espeak_SetVoiceByProperties(&wanted) != EE_OK) {
                lastError = "unknown voice: " + request.voice;
                return Result::Failed;
            }
        }
        espeak_SetParameter(espeakRATE, std::clamp(request.rateWpm, 80, 450), 0);
        espeak_SetParameter(espeakPITCH, std::clamp(request.pitch, 0, 100), 0);
        espeak_SetParameter(espeakVOLUME, std::clamp(request.volume, 0, 200), 0);

        current = Current {};
        current.sink = &sink;
        current.text = &request.text;
        current.codePointOffsets = codePointStarts(request.text);
        unsigned int id = 0;
        const espeak_ERROR result = espeak_Synth(request.text.c_str(), request.text.size() + 1, 0,
            POS_CHARACTER, 0, espeakCHARS_UTF8, &id, nullptr);
        const bool stopped = current.stopped;
        current = Current {};
        if (stopped)
            return Result::Stopped;
        if (result != EE_OK) {
            lastError = "espeak-ng synthesis failed (" + std::to_string(int(result)) + ")";
            return Result::Failed;
        }
        return Result::Done;
    } catch (const std::exception &e) {
        lastError = e.what();
    } catch (...) {
        lastError = "unknown failure";
    }
    current = Current {};
    return Result::Failed;
}

std::string error()
{
    return lastError;
}

}  // namespace espeaksynth
