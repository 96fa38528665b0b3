// The controller's process-wide state and its requests. Settings are written on the main thread and
// read under a lock when a request is made. One speaking request holds the floor at a time; every
// stop moves a generation number on, and events carry their request's generation, so the main
// thread drops those of a stopped request even when they were posted already. Engines, channels
// and players are freed once their last user is done with them.
#include "plugins/cavrel/CereProcEngine.h"

#include "platform/kits/cprckit/cprckit.h"
#include "plugins/common/PluginFolders.h"
#include "plugins/common/PluginGlue.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace cavrel {

namespace {

using namespace std::chrono_literals;

using EngineRef = std::shared_ptr<CPRCEN_engine>;
using PlayerRef = std::shared_ptr<CPRC_sc_player>;

constexpr const char *kVoiceFolder = "/Speech/Vantra Software/CereProc Voices/";
struct VoiceFile
{
    const char *name;
    const char *failure;
};
constexpr VoiceFile kVoiceFiles[] = {
    { "cerevoice_hulda_6.1.1_24k_cerewave.voice", "Error loading Hulda voice" },
    { "cerevoice_clara_6.1.1_24k_cerewave.voice", "Error loading Clara voice" },
};
constexpr int kLoadType = 2;
constexpr int kWavFile = 1;
constexpr auto kPlaybackPoll = 50ms;
// How long a stop waits for the stopped request's thread; it normally ends within milliseconds.
constexpr auto kStopWait = 250ms;

struct Process
{
    std::mutex settingsMutex;
    CereProcEngine::Settings settings;

    // The speaking request.
    std::mutex speechMutex;
    std::condition_variable speechChanged;
    bool currentlySpeaking = false;  // a request holds the floor
    std::atomic<bool> cancelSpeech { false };  // its stop is under way
    int waiting = 0;  // requests started but not yet holding the floor
    std::atomic<std::uint64_t> generation { 0 };  // moved on by every stop
    EngineRef speechEngine;
    CPRCEN_channel_handle voiceChannel = 0;
    PlayerRef player;

    std::atomic<int> saving { 0 };  // save requests running
    CereProcMarkerMonitor monitor;
};

// Never destroyed: detached request threads may still be ending when the program exits.
Process &process()
{
    static Process *p = new Process;
    return *p;
}

CereProcEngine::Settings settings()
{
    Process &p = process();
    std::lock_guard lock(p.settingsMutex);
    return p.settings;
}

EngineRef newEngine()
{
    CPRCEN_engine *e = CPRCEN_engine_new();
    return e ? EngineRef(e, &CPRCEN_engine_delete) : nullptr;
}

PlayerRef newPlayer(int rate)
{
    CPRC_sc_player *p = CPRC_sc_player_new(rate);
    return p ? PlayerRef(p, &CPRC_sc_player_delete) : nullptr;
}

// A channel of its own for one request, closed (callback cleared first) when it goes.
class Channel
{
public:
    Channel(EngineRef engine, const std::string &voiceName)
        : engine_(std::move(engine))
        , handle_(engine_ ? CPRCEN_engine_open_channel(engine_.get(), "", "", voiceName.c_str(), "")
                          : 0)
    { }
    ~Channel()
    {
        if (handle_)
            CPRCEN_engine_channel_close(engine_.get(), handle_);
    }
    Channel(const Channel &) = delete;
    Channel &operator=(const Channel &) = delete;

    CPRCEN_engine *engine() const { return engine_.get(); }
    CPRCEN_channel_handle handle() const { return handle_; }
    // The sample rate of the channel's voice; 0 without one.
    int sampleRate() const
    {
        return handle_ ? std::atoi(CPRCEN_channel_get_voice_info(engine(), handle_, "SAMPLE_RATE"))
                       : 0;
    }
    bool speak(const std::string &bytes, bool flush) const
    {
        return CPRCEN_engine_channel_speak(
                   engine(), handle_, bytes.data(), static_cast<int>(bytes.size()), flush ? 1 : 0)
            != 0;
    }
    // Clears the callback, so that a context on the caller's stack may go, and drops the input.
    void quiet() const
    {
        CPRCEN_engine_clear_callback(engine(), handle_);
        CPRCEN_engine_channel_reset(engine(), handle_);
    }

private:
    EngineRef engine_;
    CPRCEN_channel_handle handle_;
};

template <typename F> void logged(const std::string &where, F &&body) noexcept
{
    try {
        body();
    } catch (...) {
        plugin::log("Exception caught in " + where);
    }
}

// Starts body on a detached thread; false (logged) when no thread can be made.
template <typename F> bool detach(const char *where, F &&body) noexcept
{
    try {
        std::thread(std::forward<F>(body)).detach();
        return true;
    } catch (...) {
        plugin::log(std::string("Exception caught in ") + where);
        return false;
    }
}

// UTF-16 units of valid UTF-8 text: one per character, two for one outside the basic plane.
std::size_t utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if ((b & 0xC0) != 0x80)
            units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

// What the speaking request's channel callback works with; lives on the request's stack until
// the callback is cleared.
struct SpeakContext
{
    CPRC_sc_player *audioPlayer = nullptr;
    std::size_t textBeingSpoken = 0;  // UTF-16 units of the marked-up text
    float lastSpurtEnd = 0;  // seconds of the spurts already finished
};

void cue(CPRC_sc_player *player, CPRC_abuf *abuf)
{
    const int count = CPRC_abuf_added_wav_sz(abuf);
    if (player && count > 0)
        CPRC_sc_audio_cue(
            player, CPRC_sc_audio_short_disposable(CPRC_abuf_wav_mk_data(abuf), count));
}

void channel_callback(CPRC_abuf *abuf, void *userdata)
{
    logged("channel_callback", [&] {
        auto &ctx = *static_cast<SpeakContext *>(userdata);
        Process &p = process();
        for (int i = CPRC_abuf_trans_mk(abuf); i < CPRC_abuf_trans_done(abuf); ++i) {
            const CPRC_abuf_trans *t = CPRC_abuf_get_trans(abuf, i);
            const int type = CPRC_abuf_trans_type(t);
            if (type == CPRC_ABUF_TRANS_MARK) {
                const float time = ctx.lastSpurtEnd + CPRC_abuf_trans_start(t);
                if (CereProcEngine::tokenLength(CPRC_abuf_trans_name(t), ctx.textBeingSpoken) > 0)
                    p.monitor.AddEvent(static_cast<double>(time));
            } else if (type == CPRC_ABUF_TRANS_PHONE
                && std::string_view(CPRC_abuf_trans_name(t)) == "sil"
                && CPRC_abuf_trans_start(t) > 0) {
                // A spurt's closing silence: later marks count from the end of the spurts so far.
                ctx.lastSpurtEnd += CPRC_abuf_trans_end(t);
            }
        }
        if (!p.cancelSpeech.load())
            cue(ctx.audioPlayer, abuf);
        if (p.cancelSpeech.load() && CPRC_sc_audio_busy(ctx.audioPlayer))
            CPRC_sc_audio_stop(ctx.audioPlayer);
    });
}

void channel_callback_echo(CPRC_abuf *abuf, void *userdata)
{
    logged("channel_callback_echo", [&] {
        cue(static_cast<CPRC_sc_player *>(userdata), abuf);
    });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The controller

std::shared_ptr<CereProcEngine> CereProcEngine::create()
{
    return std::shared_ptr<CereProcEngine>(new CereProcEngine);
}

void CereProcEngine::setDelegate(std::shared_ptr<CereProcEngineDelegate> delegate)
{
    delegate_ = std::move(delegate);
}

void CereProcEngine::post(Event event, std::uint64_t request)
{
    plugin::postToMain([self = shared_from_this(), event, request] {
        if (request != kNoRequest && request != process().generation.load())
            return;  // a stopped request's event
        if (self->delegate_)
            self->delegate_->raise(event);
    });
}

void CereProcEngine::cereProcEngineWillSpeakWord(std::uint64_t request)
{
    logged("cereProcEngineWillSpeakWord", [&] {
        post(Event::WillSpeakWord, request);
    });
}

std::string CereProcEngine::markedUp(const std::string &text, std::int32_t ratePercent)
{
    std::string out = "<s><prosody rate=\"" + std::to_string(ratePercent) + "%\">";
    out.reserve(out.size() + text.size() + 32);
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    out += "</prosody></s>";
    return out;
}

std::size_t CereProcEngine::tokenLength(std::string_view markName, std::size_t textUnits)
{
    std::vector<std::string_view> parts;
    std::string_view rest = markName;
    for (std::size_t cut; (cut = rest.find('_')) != std::string_view::npos;) {
        parts.push_back(rest.substr(0, cut));
        rest.remove_prefix(cut + 1);
    }
    parts.push_back(rest);
    if (parts.size() != 5 || parts[0] != "cptk")
        return 0;
    const auto number = [](std::string_view s, std::uint64_t &value) {
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
        return ec == std::errc() && end == s.data() + s.size() && !s.empty();
    };
    std::uint64_t start = 0, length = 0;
    if (!number(parts[1], start) || !number(parts[3], length) || start > textUnits
        || length > textUnits - start)
        return 0;
    return static_cast<std::size_t>(length);
}

// ---- Set-up and voices ----------------------------------------------------------------------

void CereProcEngine::initWithNoVoice()
{
    logged("initialiseEngine", [] {
        EngineRef engine = newEngine();
        if (!engine)
            return;
        logged("loadAllVoices", [&] {
            // The system folder's voice first; else the one the user installed in their own
            // folder because the system folder was not writable.
            const std::string libraries[]
                = { plugin::systemLibraryFolder(), plugin::userLibraryFolder() };
            for (const VoiceFile &file : kVoiceFiles) {
                for (const std::string &library : libraries) {
                    const std::string path = library + kVoiceFolder + file.name;
                    std::error_code ec;
                    if (library.empty() || !std::filesystem::exists(path, ec))
                        continue;
                    if (!CPRCEN_engine_load_voice(engine.get(), path.c_str(), kLoadType))
                        plugin::log(file.failure);
                    break;
                }
            }
        });
        Process &p = process();
        std::lock_guard lock(p.settingsMutex);
        p.settings.engine = std::move(engine);
    });
}

void CereProcEngine::initWithVoice(const std::string &voice)
{
    initWithNoVoice();
    setVoice(voice);
}

void CereProcEngine::setVoice(const std::string &voice)
{
    logged("setVoice:", [&] {
        if (isSpeaking())
            stopSpeaking();
        Process &p = process();
        EngineRef engine;
        {
            std::lock_guard lock(p.settingsMutex);
            p.settings.voiceName = voice;
            engine = p.settings.engine;
        }
        // The channel only tells the voice's sample rate.
        const int rate = Channel(engine, voice).sampleRate();
        if (rate <= 0) {
            plugin::log("No CereProc voice named \"" + voice + "\"");
            return;
        }
        std::lock_guard lock(p.settingsMutex);
        p.settings.voiceFrequency = rate;
    });
}

void CereProcEngine::changeRate(std::int32_t wpm)
{
    const double percent = std::floor(static_cast<double>(wpm) / 90.0 * 50.0);
    Process &p = process();
    std::lock_guard lock(p.settingsMutex);
    p.settings.speechRatePercent = static_cast<std::int32_t>(percent);
}

namespace {
std::string voiceInfo(std::int32_t index, const char *key)
{
    const EngineRef engine = settings().engine;
    const std::int64_t number = static_cast<std::int64_t>(index) + 1;
    if (!engine || number < 1 || number > CPRCEN_engine_get_voice_count(engine.get()))
        return {};
    return CPRCEN_engine_get_voice_info(engine.get(), static_cast<int>(number), key);
}
}  // namespace

std::string CereProcEngine::nameOfVoice(std::int32_t index) const
{
    std::string name;
    logged("nameOfVoice:", [&] {
        name = voiceInfo(index, "VOICE_NAME");
    });
    return name;
}

std::string CereProcEngine::languageOfVoice(std::int32_t index) const
{
    std::string code;
    logged("languageOfVoice:", [&] {
        const std::string country = voiceInfo(index, "COUNTRY_CODE_ISO");
        std::string language = voiceInfo(index, "LANGUAGE_CODE_ISO");
        if (language == "no") {
            const std::string windows = voiceInfo(index, "LANGUAGE_CODE_MICROSOFT");
            if (windows == "414")
                language = "nb";
            else if (windows == "814")
                language = "nn";
        }
        code = language + "-" + country;
    });
    return code;
}

std::int32_t CereProcEngine::numberOfAvailableVoices() const
{
    const EngineRef engine = settings().engine;
    return CPRCEN_engine_get_voice_count(engine.get());
}

bool CereProcEngine::isSpeaking() const
{
    Process &p = process();
    std::lock_guard lock(p.speechMutex);
    return p.currentlySpeaking;
}

bool CereProcEngine::isSaving() const
{
    return process().saving.load() > 0;
}

// ---- Speaking, echo and stopping ------------------------------------------------------------

void CereProcEngine::speakThis(const std::string &text)
{
    logged("speakThis:", [&] {
        stopSpeaking();
        Process &p = process();
        std::uint64_t request = 0;
        {
            std::lock_guard lock(p.speechMutex);
            ++p.waiting;
            request = p.generation.load();
        }
        if (!detach("speakThis:", [self = shared_from_this(), text, request, s = settings()] {
                self->speakText(text, request, s);
            })) {
            std::lock_guard lock(p.speechMutex);
            --p.waiting;
        }
    });
}

void CereProcEngine::speakText(const std::string &text, std::uint64_t request, const Settings &s)
{
    Process &p = process();
    {
        std::unique_lock lock(p.speechMutex);
        p.speechChanged.wait(lock, [&] {
            return !p.currentlySpeaking || p.generation.load() != request;
        });
        --p.waiting;
        // A stop, or a later request, came first; an empty text is not spoken.
        if (p.generation.load() != request || text.empty())
            return;
        p.currentlySpeaking = true;
        p.cancelSpeech = false;
    }
    bool ended = false;  // the end event is due
    try {
        const Channel channel(s.engine, s.voiceName);
        const int rate = channel.sampleRate();
        const PlayerRef player = newPlayer(rate > 0 ? rate : s.voiceFrequency);
        SpeakContext ctx;
        ctx.audioPlayer = player.get();
        const std::string marked = markedUp(text, s.speechRatePercent);
        ctx.textBeingSpoken = utf16Length(marked);
        {
            std::lock_guard lock(p.speechMutex);
            p.speechEngine = s.engine;
            p.voiceChannel = channel.handle();
            p.player = player;
        }
        // The context must outlive every call of the callback.
        struct Quiet
        {
            const Channel &channel;
            ~Quiet()
            {
                process().monitor.Stop();
                channel.quiet();
            }
        } quiet { channel };
        CPRCEN_engine_set_callback(channel.engine(), channel.handle(), &ctx, &channel_callback);
        p.monitor.Start(shared_from_this(), request);
        if (!p.cancelSpeech.load())
            channel.speak(marked, false);
        if (!p.cancelSpeech.load())
            channel.speak(std::string(), true);
        if (player) {
            std::unique_lock lock(p.speechMutex);
            while (!p.cancelSpeech.load() && CPRC_sc_audio_busy(player.get()))
                p.speechChanged.wait_for(lock, kPlaybackPoll, [&] {
                    return p.cancelSpeech.load();
                });
        }
        // Heard to its end: every word has been heard, also one whose time has not quite come.
        // Without a player nothing was heard: the words still pending are dropped.
        if (!p.cancelSpeech.load() && player)
            p.monitor.Finish();
        ended = !p.cancelSpeech.load();
    } catch (...) {
        plugin::log("Exception caught in speakText: (2)");
        // The end still comes, so that nobody waits for this request in vain.
        ended = !p.cancelSpeech.load();
    }
    {
        std::lock_guard lock(p.speechMutex);
        p.currentlySpeaking = false;
        p.cancelSpeech = false;
        p.speechEngine.reset();
        p.voiceChannel = 0;
        p.player.reset();
    }
    p.speechChanged.notify_all();
    if (ended)
        post(Event::DidFinishSpeaking, request);
}

void CereProcEngine::echoThis(const std::string &text)
{
    logged("echoThis:", [&] {
        stopSpeaking();
        detach("echoThis:", [self = shared_from_this(), text, s = settings()] {
            self->echoText(text, s);
        });
    });
}

void CereProcEngine::echoText(const std::string &text, const Settings &s)
{
    logged("echoText:", [&] {
        const std::string marked = markedUp(text, s.speechRatePercent);
        const Channel channel(s.engine, s.voiceName);
        const int rate = channel.sampleRate();
        const PlayerRef player = newPlayer(rate > 0 ? rate : s.voiceFrequency);
        CPRCEN_engine_set_callback(
            channel.engine(), channel.handle(), player.get(), &channel_callback_echo);
        channel.speak(marked, true);
        while (player && CPRC_sc_audio_busy(player.get()))
            CPRC_sc_sleep_msecs(static_cast<int>(kPlaybackPoll.count()));
        channel.quiet();
    });
    // An echo always ends with its event, so nobody waits for it in vain.
    post(Event::DidFinishSpeaking, kNoRequest);
}

void CereProcEngine::stopSpeaking()
{
    Process &p = process();
    EngineRef engine;
    CPRCEN_channel_handle channel = 0;
    PlayerRef player;
    {
        std::lock_guard lock(p.speechMutex);
        const bool running = p.currentlySpeaking && !p.cancelSpeech.load();
        if (!running && p.waiting == 0)
            return;
        p.generation.fetch_add(1);
        if (running) {
            p.cancelSpeech = true;
            engine = p.speechEngine;
            channel = p.voiceChannel;
            player = p.player;
        }
    }
    p.speechChanged.notify_all();
    if (player && CPRC_sc_audio_busy(player.get()))
        CPRC_sc_audio_stop(player.get());
    if (engine) {
        p.monitor.Stop();
        CPRCEN_engine_clear_callback(engine.get(), channel);
        CPRCEN_engine_channel_reset(engine.get(), channel);
    }
    std::unique_lock lock(p.speechMutex);
    p.speechChanged.wait_for(lock, kStopWait, [&] {
        return !p.currentlySpeaking;
    });
}

// ---- Saving to a file -----------------------------------------------------------------------

void CereProcEngine::saveThisText(const std::string &text, const std::string &path)
{
    logged("saveThisText:toFile:", [&] {
        Process &p = process();
        ++p.saving;
        if (!detach(
                "saveThisText:toFile:", [self = shared_from_this(), text, path, s = settings()] {
                    self->saveText(text, path, s);
                }))
            --p.saving;
    });
}

void CereProcEngine::saveText(const std::string &text, const std::string &path, const Settings &s)
{
    Process &p = process();
    bool done = false;
    logged("saveText:", [&] {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        const std::string marked = markedUp(text, s.speechRatePercent);
        const Channel channel(s.engine, s.voiceName);
        const bool ok = CPRCEN_engine_channel_to_file(
                            channel.engine(), channel.handle(), path.c_str(), kWavFile)
            && channel.speak(marked, true);
        if (!ok)
            plugin::log("Error saving speech to a file");
        done = true;
    });
    // Saving until its end is told on the main thread: a query there never finds the save
    // over before the event that says so.
    if (!done || !plugin::postToMain([self = shared_from_this()] {
            --process().saving;
            if (self->delegate_)
                self->delegate_->raise(Event::DidFinishSavingAudio);
        }))
        --p.saving;
}

}  // namespace cavrel
