// Engines, channels and their synthesis. A channel's speak parses its input into spurts,
// synthesises each spurt whole through espeak-ng (whose lock is never held while the caller's
// callback runs), resamples it to the voice's rate, and hands it out in pieces of 100 ms with the
// transcription entries that fall in each. A reset is a counter the synthesis watches, so it
// never waits for the speaking thread.
#include "platform/kits/cprckit/Markup.h"
#include "platform/kits/cprckit/SoundFile.h"
#include "platform/kits/cprckit/Voice.h"
#include "platform/kits/cprckit/cprckit.h"
#include "platform/kits/espeak/EspeakSynth.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <strings.h>
#include <thread>
#include <vector>

// Speaks marked-up text on channels and reports sound and timing to a callback. A speak call
// appends to the channel's input, parses it into spurts and gives each new one to a SpurtSpeaker,
// which synthesises, resamples, builds the timed entries and delivers them piece by piece through
// the channel's CPRC_abuf. The C accessors at the end read that buffer from inside the callback.
// The engine's mutex guards only the voice list and channel table; each channel has separate locks
// for its callback, its file request and the speak under way, so a reset needs none of the
// channel's locks.
struct CPRC_abuf_trans
{
    int type = CPRC_ABUF_TRANS_PHONE;
    std::string name;
    float start = 0;  // seconds from the start of the spurt
    float end = 0;
};

// Valid for the callback only while it runs. Entries pile up over all spurts of one speak call,
// and a later push_back may move them, so a callback must copy what it wants to keep.
struct CPRC_abuf
{
    std::vector<CPRC_abuf_trans> trans;  // entries of the current speak call
    int mk = 0;  // first entry the callback has not seen
    const std::int16_t *wav = nullptr;  // the samples added since the last callback
    int added = 0;
};

namespace {

using cprckit::Voice;

constexpr int kNormalWpm = 175;  // espeak-ng's rate at 100 %
constexpr double kPieceSeconds = 0.1;
constexpr int kSilenceLevel = 64;  // samples this quiet count as the closing silence

// Held by shared_ptr, so a speak under way keeps its channel alive after the channel is closed and
// gone from the engine's table.
struct Channel
{
    explicit Channel(std::shared_ptr<const Voice> v)
        : voice(std::move(v))
    { }

    const std::shared_ptr<const Voice> voice;
    // Only ever counts up. A speak remembers the value it started with and stops as soon as the
    // two differ.
    std::atomic<std::uint64_t> resets { 0 };

    std::mutex callbackMutex;
    std::condition_variable callbackIdle;
    cprcen_channel_callback callback = nullptr;
    void *userdata = nullptr;
    // At most 1, since callbacks run only inside a speak, which holds speakMutex.
    int callbacksRunning = 0;
    std::thread::id callbackThread;

    std::mutex fileMutex;  // guards the three below, set by CPRCEN_engine_channel_to_file
    bool fileChanged = false;
    std::string filePath;
    int fileFormat = CPRCEN_FILE_WAV;

    // Owned by the speak under way.
    std::mutex speakMutex;
    std::string input;  // markup since the last flush or reset
    std::size_t synthesisedUpTo = 0;  // input bytes already spoken
    std::uint64_t inputGeneration = 0;  // resets seen when the input was started
    int tokens = 0;  // tokens marked since the last flush
    std::unique_ptr<cprckit::SoundFileWriter> file;
    CPRC_abuf abuf;
};

// Runs the channel's callback, if any, so that clearing it can wait until it has returned.
void runCallback(Channel &ch)
{
    cprcen_channel_callback callback = nullptr;
    void *userdata = nullptr;
    {
        std::lock_guard lock(ch.callbackMutex);
        if (!ch.callback)
            return;
        callback = ch.callback;
        userdata = ch.userdata;
        ++ch.callbacksRunning;
        ch.callbackThread = std::this_thread::get_id();
    }
    try {
        callback(&ch.abuf, userdata);
    } catch (...) {
        // A C++ callback that throws must not unwind through the kit.
    }
    std::lock_guard lock(ch.callbackMutex);
    --ch.callbacksRunning;
    ch.callbackIdle.notify_all();
}

// Linear interpolation between the two nearest input samples. 441 samples from 22050 to 16000 Hz
// give 320; output 1 lies at position 1.378, so it is in[1] plus 0.378 of the way to in[2].
std::vector<std::int16_t> resample(const std::vector<std::int16_t> &in, int from, int to)
{
    if (from == to || in.empty())
        return in;
    const auto n = static_cast<std::size_t>(
        std::llround(static_cast<double>(in.size()) * to / static_cast<double>(from)));
    std::vector<std::int16_t> out(n);
    const double step = static_cast<double>(from) / to;
    for (std::size_t i = 0; i < n; ++i) {
        const double pos = static_cast<double>(i) * step;
        const auto k = static_cast<std::size_t>(pos);
        const double frac = pos - static_cast<double>(k);
        const double a = in[std::min(k, in.size() - 1)];
        // Going up in rate, the last positions pass the final sample: 320 samples from 16000 to
        // 22050 Hz give 441, and output 440 lies at 319.27, so k + 1 would be 320, one past the
        // end.
        const double b = in[std::min(k + 1, in.size() - 1)];
        out[i] = static_cast<std::int16_t>(std::lround(a + (b - a) * frac));
    }
    return out;
}

struct Entry
{
    std::int64_t sample;  // where it belongs in the spurt's sound
    CPRC_abuf_trans trans;
};

// Speaks the spurts of one speak call. It keeps references to the channel and the offset table, so
// both must outlive it, and the caller must hold speakMutex because it writes to the channel's
// buffer, file and token counter.
class SpurtSpeaker
{
public:
    SpurtSpeaker(Channel &ch, std::uint64_t generation, const std::vector<std::uint32_t> &utf16)
        : ch_(ch)
        , generation_(generation)
        , utf16_(utf16)
    { }

    enum class Outcome { Spoken, Stopped, Failed };

    // Gathers the whole spurt before anything is delivered, because the closing silence is found
    // by searching back from the end and the last word's end depends on it.
    Outcome speak(const cprckit::Spurt &spurt)
    {
        const Voice &voice = *ch_.voice;
        std::vector<std::int16_t> pcm;
        std::vector<espeaksynth::WordMark> marks;
        espeaksynth::Request request;
        request.text = spurt.text;
        request.voice = voice.synthesisVoice;
        // At 150 percent this is 262.5, which lround makes 263 words a minute.
        request.rateWpm = static_cast<int>(std::lround(kNormalWpm * spurt.ratePercent / 100.0));
        request.pitch = voice.pitch;
        const auto result = espeaksynth::synthesize(request,
            [&](const std::int16_t *samples, std::size_t count,
                const std::vector<espeaksynth::WordMark> &words) {
                // Returning false makes the synthesis stop early after a reset.
                if (stale())
                    return false;
                pcm.insert(pcm.end(), samples, samples + count);
                marks.insert(marks.end(), words.begin(), words.end());
                return true;
            });
        // The second test catches a reset that came after the last block. Testing this before
        // Failed keeps a reset from being reported to the callback as an error.
        if (result == espeaksynth::Result::Stopped || stale())
            return Outcome::Stopped;
        if (result == espeaksynth::Result::Failed) {
            reportError(espeaksynth::error());
            return Outcome::Failed;
        }
        const int fromRate = espeaksynth::sampleRate();
        pcm = resample(pcm, fromRate, voice.sampleRate);
        // A spurt without sound counts as spoken and causes no callback, so its words are not
        // reported either.
        if (pcm.empty())
            return Outcome::Spoken;
        return deliver(pcm, entries(spurt, marks, pcm, fromRate)) ? Outcome::Spoken
                                                                  : Outcome::Stopped;
    }

    bool fileFailed() const { return fileFailed_; }

private:
    bool stale() const { return ch_.resets.load() != generation_; }

    float seconds(std::int64_t sample) const
    {
        return static_cast<float>(static_cast<double>(sample) / ch_.voice->sampleRate);
    }

    // Silence, a mark and a word for each token, and the closing silence of the spurt.
    std::vector<Entry> entries(const cprckit::Spurt &spurt,
        const std::vector<espeaksynth::WordMark> &marks, const std::vector<std::int16_t> &pcm,
        int fromRate)
    {
        const auto total = static_cast<std::int64_t>(pcm.size());
        // Walks back over the quiet tail: with 1000 samples of which the last 200 are below the
        // level, quietFrom ends at 800. It reaches 0 when the whole spurt is quiet.
        std::int64_t quietFrom = total;
        while (
            quietFrom > 0 && std::abs(pcm[static_cast<std::size_t>(quietFrom - 1)]) < kSilenceLevel)
            --quietFrom;

        struct Token
        {
            std::int64_t sample;
            // Points into the marks vector of speak(), which outlives this function's tokens.
            const espeaksynth::WordMark *mark;
        };
        std::vector<Token> tokens;
        for (const auto &m : marks) {
            // Marks without text, or reaching past the spurt's text, would index outside the
            // source tables below.
            if (m.textLength == 0 || m.textOffset + m.textLength > spurt.text.size())
                continue;
            // Marks count samples at the synthesiser's rate, while the sound has been resampled:
            // sample 22050 at 22050 Hz becomes 16000 at 16000 Hz. The clamp keeps rounding from
            // placing a word after the last sample.
            const std::int64_t s
                = std::clamp<std::int64_t>(m.sample * ch_.voice->sampleRate / fromRate, 0,
                    std::max<std::int64_t>(total - 1, 0));
            tokens.push_back({ s, &m });
        }
        // The closing silence starts after the last word has begun, and above 0 s.
        const std::int64_t lastWord = tokens.empty() ? 0 : tokens.back().sample;
        // With 1000 samples, a last word at 900 and quiet from 800, the closing silence starts at
        // 901, so the last word still has a length above zero.
        const std::int64_t closing = std::clamp<std::int64_t>(
            quietFrom, lastWord + 1, std::max<std::int64_t>(total, lastWord + 1));

        std::vector<Entry> out;
        const std::int64_t firstWord = tokens.empty() ? closing : tokens.front().sample;
        out.push_back({ 0, { CPRC_ABUF_TRANS_PHONE, "sil", 0.0f, seconds(firstWord) } });
        for (std::size_t k = 0; k < tokens.size(); ++k) {
            const auto &m = *tokens[k].mark;
            // Takes the word from the spurt's text back to byte positions in the input, where
            // markup may lie between them. The end comes from the word's last byte, and the UTF-16
            // length is the difference of the two offsets.
            const std::uint32_t begin = spurt.sourceBegin[m.textOffset];
            const std::uint32_t end = spurt.sourceEnd[m.textOffset + m.textLength - 1];
            const std::uint32_t start16 = utf16_[begin];
            const std::uint32_t length16 = utf16_[end] - start16;
            const std::int64_t at = tokens[k].sample;
            const std::int64_t next = k + 1 < tokens.size() ? tokens[k + 1].sample : closing;
            // The fields are the UTF-16 start, token number, UTF-16 length and byte start. The
            // second token, at byte 3 and UTF-16 offset 2 with length 2, is named cptk_2_1_2_3.
            // Token numbers run on across spurts and calls until a flush or a reset.
            const std::string name = "cptk_" + std::to_string(start16) + "_"
                + std::to_string(ch_.tokens++) + "_" + std::to_string(length16) + "_"
                + std::to_string(begin);
            out.push_back({ at, { CPRC_ABUF_TRANS_MARK, name, seconds(at), seconds(at) } });
            // A word lasts until the next one starts, so a pause between two words belongs to the
            // first. The mark goes in before its word, at the same sample.
            out.push_back({ at,
                { CPRC_ABUF_TRANS_WORD, spurt.text.substr(m.textOffset, m.textLength), seconds(at),
                    seconds(next) } });
        }
        out.push_back(
            { total, { CPRC_ABUF_TRANS_PHONE, "sil", seconds(closing), seconds(total) } });
        return out;
    }

    // Hands out the sound in order, each piece with the entries that start in it. At 16000 Hz a
    // piece is 1600 samples, so 4000 samples go out as 1600, 1600 and 800. Entries must come
    // sorted by sample, since nextEntry only moves forward.
    bool deliver(const std::vector<std::int16_t> &pcm, const std::vector<Entry> &entries)
    {
        const auto piece = static_cast<std::size_t>(ch_.voice->sampleRate * kPieceSeconds);
        std::size_t nextEntry = 0;
        for (std::size_t from = 0; from < pcm.size(); from += piece) {
            // Checked before each piece, so after a reset at most the callback already begun still
            // runs.
            if (stale())
                return false;
            const std::size_t count = std::min(piece, pcm.size() - from);
            const bool last = from + count >= pcm.size();
            ch_.abuf.mk = static_cast<int>(ch_.abuf.trans.size());
            // An entry at sample 1600 belongs to the second piece, as 1600 is not below 1600. The
            // closing silence sits at the total length, which no piece's end exceeds, so the last
            // piece takes whatever is left.
            while (nextEntry < entries.size()
                && (last || entries[nextEntry].sample < static_cast<std::int64_t>(from + count)))
                ch_.abuf.trans.push_back(entries[nextEntry++].trans);
            ch_.abuf.wav = pcm.data() + from;
            ch_.abuf.added = static_cast<int>(count);
            // A failed write does not stop the speech; it is remembered and makes the speak call
            // return 0.
            if (ch_.file && !ch_.file->append(ch_.abuf.wav, count))
                fileFailed_ = true;
            runCallback(ch_);
        }
        ch_.abuf.wav = nullptr;
        ch_.abuf.added = 0;
        return true;
    }

    // Sends the error as an entry with no samples, so the callback must cope with a buffer that
    // has nothing added.
    void reportError(const std::string &why)
    {
        ch_.abuf.mk = static_cast<int>(ch_.abuf.trans.size());
        ch_.abuf.trans.push_back({ CPRC_ABUF_TRANS_ERROR, why, 0.0f, 0.0f });
        ch_.abuf.wav = nullptr;
        ch_.abuf.added = 0;
        runCallback(ch_);
    }

    Channel &ch_;
    const std::uint64_t generation_;
    const std::vector<std::uint32_t> &utf16_;
    bool fileFailed_ = false;
};

// The pointer belongs to the voice's info map and lives as long as the voice. A missing key gives
// an empty text, never null.
const char *infoOf(const Voice *voice, const char *key)
{
    if (!voice || !key)
        return "";
    const auto it = voice->info.find(key);
    return it == voice->info.end() ? "" : it->second.c_str();
}

// A null or empty wanted value places no condition on the voice.
bool matches(const char *wanted, const std::string &have, bool ignoreCase)
{
    if (!wanted || !*wanted)
        return true;
    return ignoreCase ? strcasecmp(wanted, have.c_str()) == 0 : have == wanted;
}

}  // namespace

struct CPRCEN_engine
{
    std::mutex mutex;
    std::vector<std::shared_ptr<const Voice>> voices;
    std::map<int, std::shared_ptr<Channel>> channels;
    // Handles start at 1 and are not used again after a close, which leaves 0 free to mean
    // failure.
    int nextChannel = 1;

    std::shared_ptr<Channel> channel(CPRCEN_channel_handle handle)
    {
        std::lock_guard lock(mutex);
        const auto it = channels.find(handle);
        return it == channels.end() ? nullptr : it->second;
    }
};

namespace {

// Replaces the channel's callback. Removing it waits for a call running on another thread, so the
// caller may free its userdata afterwards.
void installCallback(Channel &ch, cprcen_channel_callback callback, void *userdata)
{
    std::unique_lock lock(ch.callbackMutex);
    ch.callback = callback;
    ch.userdata = userdata;
    // The callback may remove itself; waiting on its own thread would never end. Installing
    // another callback does not wait, so the old userdata may be freed only after a clear from
    // another thread.
    if (!callback && ch.callbackThread != std::this_thread::get_id()) {
        ch.callbackIdle.wait(lock, [&] {
            return ch.callbacksRunning == 0;
        });
    }
}

// The channel, or nothing for no engine or an unknown handle.
std::shared_ptr<Channel> channelOf(CPRCEN_engine *engine, CPRCEN_channel_handle handle)
{
    return engine ? engine->channel(handle) : nullptr;
}

}  // namespace

extern "C" {

CPRCEN_engine *CPRCEN_engine_new(void)
{
    try {
        return new CPRCEN_engine;
    } catch (...) {
        return nullptr;
    }
}

// Every voice text handed out as a pointer can die with the engine, and no other call may be using
// the engine now.
void CPRCEN_engine_delete(CPRCEN_engine *engine)
{
    delete engine;
}

int CPRCEN_engine_load_voice(CPRCEN_engine *engine, const char *path, int loadType)
{
    if (!engine || !path || loadType < CPRCEN_LOAD_WHOLE || loadType > CPRCEN_LOAD_ON_DEMAND)
        return 0;
    try {
        // The file is read before the lock is taken, so other calls on the engine are not held up
        // by it.
        auto voice = cprckit::readVoiceFile(path);
        if (!voice || !cprckit::synthesisVoiceInstalled(voice->synthesisVoice))
            return 0;
        std::lock_guard lock(engine->mutex);
        for (const auto &v : engine->voices) {
            // Names must be unique, because open_channel picks voices by name.
            if (v->name == voice->name)
                return 0;
        }
        engine->voices.push_back(std::make_shared<const Voice>(std::move(*voice)));
        return 1;
    } catch (...) {
        return 0;
    }
}

int CPRCEN_engine_get_voice_count(CPRCEN_engine *engine)
{
    if (!engine)
        return 0;
    std::lock_guard lock(engine->mutex);
    return static_cast<int>(engine->voices.size());
}

const char *CPRCEN_engine_get_voice_info(CPRCEN_engine *engine, int voice, const char *key)
{
    if (!engine)
        return "";
    std::lock_guard lock(engine->mutex);
    // Voices are numbered from 1 here, while the vector counts from 0.
    if (voice < 1 || voice > static_cast<int>(engine->voices.size()))
        return "";
    return infoOf(engine->voices[static_cast<std::size_t>(voice - 1)].get(), key);
}

// The first loaded voice that meets all conditions wins, so loading order decides between several.
// Language and accent ignore case; the name and the rate, compared as decimal text, must match
// exactly.
CPRCEN_channel_handle CPRCEN_engine_open_channel(CPRCEN_engine *engine, const char *language,
    const char *accent, const char *voiceName, const char *sampleRate)
{
    if (!engine)
        return 0;
    try {
        std::lock_guard lock(engine->mutex);
        for (const auto &v : engine->voices) {
            if (matches(voiceName, v->name, false)
                && matches(language, infoOf(v.get(), "LANGUAGE_CODE_ISO"), true)
                && matches(accent, infoOf(v.get(), "COUNTRY_CODE_ISO"), true)
                && matches(sampleRate, std::to_string(v->sampleRate), false)) {
                const int handle = engine->nextChannel++;
                engine->channels[handle] = std::make_shared<Channel>(v);
                return handle;
            }
        }
    } catch (...) { }
    return 0;
}

int CPRCEN_engine_clear_callback(CPRCEN_engine *engine, CPRCEN_channel_handle channel)
{
    const auto ch = channelOf(engine, channel);
    if (!ch)
        return 0;
    installCallback(*ch, nullptr, nullptr);
    return 1;
}

int CPRCEN_engine_channel_reset(CPRCEN_engine *engine, CPRCEN_channel_handle channel)
{
    const auto ch = channelOf(engine, channel);
    if (!ch)
        return 0;
    // Only marks the speech as stale. The speaking thread notices at its next check, and the next
    // speak drops the collected input.
    ch->resets.fetch_add(1);
    return 1;
}

int CPRCEN_engine_channel_close(CPRCEN_engine *engine, CPRCEN_channel_handle channel)
{
    // The reset comes first so that the speech ends soon, then the clear waits for a running
    // callback. The engine's mutex is taken only afterwards, because that callback may itself call
    // functions that need it.
    if (!engine || !CPRCEN_engine_channel_reset(engine, channel))
        return 0;
    CPRCEN_engine_clear_callback(engine, channel);
    std::lock_guard lock(engine->mutex);
    engine->channels.erase(channel);
    return 1;
}

const char *CPRCEN_channel_get_voice_info(
    CPRCEN_engine *engine, CPRCEN_channel_handle channel, const char *key)
{
    const auto ch = channelOf(engine, channel);
    // The voice outlives the channel: the engine holds it.
    return ch ? infoOf(ch->voice.get(), key) : "";
}

int CPRCEN_engine_set_callback(CPRCEN_engine *engine, CPRCEN_channel_handle channel, void *userdata,
    cprcen_channel_callback callback)
{
    const auto ch = channelOf(engine, channel);
    if (!ch)
        return 0;
    installCallback(*ch, callback, userdata);
    return 1;
}

int CPRCEN_engine_channel_to_file(
    CPRCEN_engine *engine, CPRCEN_channel_handle channel, const char *path, int format)
{
    const auto ch = channelOf(engine, channel);
    if (!ch || format < CPRCEN_FILE_RAW || format > CPRCEN_FILE_AIFF)
        return 0;
    try {
        std::lock_guard lock(ch->fileMutex);
        // Only notes the request; the next speak call opens or closes the file, so a speak under
        // way keeps its file. A null or empty path ends writing to a file.
        ch->fileChanged = true;
        ch->filePath = path ? path : "";
        ch->fileFormat = format;
        return 1;
    } catch (...) {
        return 0;
    }
}

int CPRCEN_engine_channel_speak(CPRCEN_engine *engine, CPRCEN_channel_handle channel,
    const char *text, int textLength, int flush)
{
    const auto ch = channelOf(engine, channel);
    if (!ch)
        return 0;
    try {
        std::lock_guard speaking(ch->speakMutex);
        // Read once speakMutex is held: resets made while waiting for an earlier speak discard
        // that input but do not stop this call.
        const std::uint64_t generation = ch->resets.load();
        if (generation != ch->inputGeneration) {
            ch->input.clear();
            ch->synthesisedUpTo = 0;
            ch->tokens = 0;
            ch->inputGeneration = generation;
        }
        // A negative length means that the text ends at its terminating zero. A null text adds
        // nothing, which lets a caller flush what is already there.
        if (text)
            ch->input.append(
                text, textLength < 0 ? std::strlen(text) : static_cast<std::size_t>(textLength));

        bool ok = true;
        {
            std::lock_guard lock(ch->fileMutex);
            if (ch->fileChanged) {
                ch->fileChanged = false;
                // The old writer is destroyed before a new one is made, as both may name the same
                // path.
                ch->file.reset();
                if (!ch->filePath.empty()) {
                    ch->file = std::make_unique<cprckit::SoundFileWriter>(ch->filePath,
                        static_cast<cprckit::SoundFormat>(ch->fileFormat), ch->voice->sampleRate);
                    ok = ch->file->open();
                }
            }
        }

        ch->abuf.trans.clear();
        ch->abuf.mk = 0;
        const auto utf16 = cprckit::utf16Offsets(ch->input);
        SpurtSpeaker speaker(*ch, generation, utf16);
        // The whole input is parsed again on each call, so spurts already spoken are skipped by
        // their end: with 40 bytes spoken, one ending at 40 is passed over and one ending at 70 is
        // spoken.
        for (const cprckit::Spurt &spurt : cprckit::parseMarkup(ch->input)) {
            if (spurt.inputEnd <= ch->synthesisedUpTo)
                continue;
            // An unfinished spurt waits for more text in a later call, unless flush says that none
            // will come.
            if (!spurt.complete && !flush)
                break;
            const auto outcome = speaker.speak(spurt);
            if (outcome == SpurtSpeaker::Outcome::Stopped) {
                ok = false;
                break;
            }
            // A failed spurt makes the result 0 but does not keep later ones from being spoken.
            // Moving the position past it means it is not tried again.
            ok = ok && outcome == SpurtSpeaker::Outcome::Spoken;
            ch->synthesisedUpTo = spurt.inputEnd;
        }
        if (flush) {
            ch->input.clear();
            ch->synthesisedUpTo = 0;
            ch->tokens = 0;
        }
        if (ch->file && !ch->file->commit())
            ok = false;
        // The last comparison also returns 0 for a reset that came after the final piece.
        return ok && !speaker.fileFailed() && ch->resets.load() == generation ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int CPRC_abuf_trans_mk(const CPRC_abuf *abuf)
{
    return abuf ? abuf->mk : 0;
}

// One past the last entry, so a callback reads the new ones from CPRC_abuf_trans_mk up to but not
// including this.
int CPRC_abuf_trans_done(const CPRC_abuf *abuf)
{
    return abuf ? static_cast<int>(abuf->trans.size()) : 0;
}

const CPRC_abuf_trans *CPRC_abuf_get_trans(const CPRC_abuf *abuf, int i)
{
    if (!abuf || i < 0 || i >= static_cast<int>(abuf->trans.size()))
        return nullptr;
    return &abuf->trans[static_cast<std::size_t>(i)];
}

int CPRC_abuf_trans_type(const CPRC_abuf_trans *trans)
{
    return trans ? trans->type : -1;
}

const char *CPRC_abuf_trans_name(const CPRC_abuf_trans *trans)
{
    return trans ? trans->name.c_str() : "";
}

float CPRC_abuf_trans_start(const CPRC_abuf_trans *trans)
{
    return trans ? trans->start : 0.0f;
}

float CPRC_abuf_trans_end(const CPRC_abuf_trans *trans)
{
    return trans ? trans->end : 0.0f;
}

int CPRC_abuf_added_wav_sz(const CPRC_abuf *abuf)
{
    return abuf ? abuf->added : 0;
}

// Points into the spurt's own sound, which is freed once the spurt has been delivered; null when
// the callback brings no samples, as with an error.
const short *CPRC_abuf_wav_mk_data(const CPRC_abuf *abuf)
{
    return abuf && abuf->added > 0 ? abuf->wav : nullptr;
}

}  // extern "C"
