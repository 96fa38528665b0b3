// Each utterance is synthesised on the object's own thread (made at its first utterance, then
// woken for each, or told ahead that one is coming: making a thread can take milliseconds on a
// busy machine, waking one a tenth of a millisecond) into the object's output, as espeak-ng
// makes the sound. The sound is queued in pieces cut at each word's first sample, and the
// words are tied to the piece that ends where they begin, so the output's report that a piece
// has been heard is the moment its following words start to sound. Every report is posted to
// the main thread with the number of its utterance; a stop or a new utterance moves the number
// on, which silences everything of the old one still on its way.
#include "platform/macos/SpeechSynthesizerMBS.h"

#include "platform/audio/PcmOutput.h"
#include "platform/audio/Sink.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/SystemLog.h"
#include "platform/kits/espeak/EspeakSynth.h"

#include <QByteArray>
#include <QLocale>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace macos {

namespace {

struct VoiceEntry
{
    NSVoiceMBS attributes;
    std::string synthesisVoice;  // what espeak-ng takes
};

// "en-gb" as "en-GB": a two-letter region in capitals, the rest as espeak-ng writes it. The
// identifiers are made with it, so it stays as it is: a stored identifier must keep its voice.
QString identifierTag(const std::string &espeakLanguage)
{
    QStringList parts = QString::fromStdString(espeakLanguage).split(QLatin1Char('-'));
    if (parts.size() >= 2 && parts[1].size() == 2)
        parts[1] = parts[1].toUpper();
    return parts.join(QLatin1Char('-'));
}

// The language each espeak-ng voice reports, with the region a system names for its own
// voices ("sv-SE", not espeak-ng's "sv"), and an accent that espeak-ng gives a voice of its own
// as a private-use part ("en-GB-x-rp"). By espeak-ng's voice identifier; a voice missing here
// reports espeak-ng's own language.
const std::map<std::string, const char *> &languageTags()
{
    static const std::map<std::string, const char *> tags {
        { "gmw/af", "af-ZA" },
        { "sem/am", "am-ET" },
        { "roa/an", "an-ES" },
        { "sem/ar", "ar-001" },
        { "inc/as", "as-IN" },
        { "trk/az", "az-AZ" },
        { "trk/ba", "ba-RU" },
        { "zle/be", "be-BY" },
        { "zls/bg", "bg-BG" },
        { "inc/bn", "bn-IN" },
        { "inc/bpy", "bpy-IN" },
        { "zls/bs", "bs-BA" },
        { "roa/ca", "ca-ES" },
        { "iro/chr", "chr-US" },
        { "sit/cmn", "zh-CN" },
        { "sit/cmn-Latn-pinyin", "zh-CN-x-pinyin" },
        { "zlw/cs", "cs-CZ" },
        { "trk/cv", "cv-RU" },
        { "cel/cy", "cy-GB" },
        { "gmq/da", "da-DK" },
        { "gmw/de", "de-DE" },
        { "grk/el", "el-GR" },
        { "gmw/en-029", "en-029" },
        { "gmw/en", "en-GB" },
        { "gmw/en-GB-scotland", "en-GB-scotland" },
        { "gmw/en-GB-x-gbclan", "en-GB-x-gbclan" },
        { "gmw/en-GB-x-gbcwmd", "en-GB-x-gbcwmd" },
        { "gmw/en-GB-x-rp", "en-GB-x-rp" },
        { "gmw/en-US", "en-US" },
        { "gmw/en-US-nyc", "en-US-x-nyc" },
        { "art/eo", "eo" },
        { "roa/es", "es-ES" },
        { "roa/es-419", "es-419" },
        { "urj/et", "et-EE" },
        { "eu", "eu-ES" },
        { "ira/fa", "fa-IR" },
        { "ira/fa-Latn", "fa-Latn" },
        { "urj/fi", "fi-FI" },
        { "roa/fr-BE", "fr-BE" },
        { "roa/fr-CH", "fr-CH" },
        { "roa/fr", "fr-FR" },
        { "cel/ga", "ga-IE" },
        { "cel/gd", "gd-GB" },
        { "sai/gn", "gn-PY" },
        { "grk/grc", "grc" },
        { "inc/gu", "gu-IN" },
        { "sit/hak", "hak-CN" },
        { "map/haw", "haw-US" },
        { "sem/he", "he-IL" },
        { "inc/hi", "hi-IN" },
        { "zls/hr", "hr-HR" },
        { "roa/ht", "ht-HT" },
        { "urj/hu", "hu-HU" },
        { "ine/hy", "hy-AM" },
        { "ine/hyw", "hyw" },
        { "art/ia", "ia" },
        { "poz/id", "id-ID" },
        { "art/io", "io" },
        { "gmq/is", "is-IS" },
        { "roa/it", "it-IT" },
        { "jpx/ja", "ja-JP" },
        { "ccs/ka", "ka-GE" },
        { "trk/kk", "kk-KZ" },
        { "esx/kl", "kl-GL" },
        { "dra/kn", "kn-IN" },
        { "ko", "ko-KR" },
        { "inc/kok", "kok-IN" },
        { "ira/ku", "ku-TR" },
        { "trk/ky", "ky-KG" },
        { "itc/la", "la" },
        { "gmw/lb", "lb-LU" },
        { "bat/lt", "lt-LT" },
        { "bat/ltg", "ltg-LV" },
        { "bat/lv", "lv-LV" },
        { "poz/mi", "mi-NZ" },
        { "zls/mk", "mk-MK" },
        { "dra/ml", "ml-IN" },
        { "inc/mr", "mr-IN" },
        { "poz/ms", "ms-MY" },
        { "sem/mt", "mt-MT" },
        { "sit/my", "my-MM" },
        { "gmq/nb", "nb-NO" },
        { "azc/nci", "nci" },
        { "inc/ne", "ne-NP" },
        { "gmw/nl", "nl-NL" },
        { "trk/nog", "nog-RU" },
        { "cus/om", "om-ET" },
        { "inc/or", "or-IN" },
        { "inc/pa", "pa-IN" },
        { "roa/pap", "pap-CW" },
        { "zlw/pl", "pl-PL" },
        { "roa/pt", "pt-PT" },
        { "roa/pt-BR", "pt-BR" },
        { "qu", "qu-PE" },
        { "myn/quc", "quc-GT" },
        { "roa/ro", "ro-RO" },
        { "zle/ru", "ru-RU" },
        { "zle/ru-LV", "ru-LV" },
        { "inc/sd", "sd-PK" },
        { "tai/shn", "shn-MM" },
        { "inc/si", "si-LK" },
        { "zlw/sk", "sk-SK" },
        { "zls/sl", "sl-SI" },
        { "urj/smj", "smj-SE" },
        { "ine/sq", "sq-AL" },
        { "zls/sr", "sr-RS" },
        { "gmq/sv", "sv-SE" },
        { "bnt/sw", "sw-TZ" },
        { "dra/ta", "ta-IN" },
        { "dra/te", "te-IN" },
        { "tai/th", "th-TH" },
        { "trk/tk", "tk-TM" },
        { "bnt/tn", "tn-ZA" },
        { "trk/tr", "tr-TR" },
        { "trk/tt", "tt-RU" },
        { "trk/ug", "ug-CN" },
        { "zle/uk", "uk-UA" },
        { "inc/ur", "ur-PK" },
        { "trk/uz", "uz-UZ" },
        { "aav/vi", "vi-VN" },
        { "aav/vi-VN-x-central", "vi-VN-x-central" },
        { "aav/vi-VN-x-south", "vi-VN-x-south" },
        { "sit/yue", "zh-HK" },
        { "sit/yue-Latn-jyutping", "zh-HK-x-jyutping" },
    };
    return tags;
}

// espeak-ng files its constructed languages under "art/". Of these only the international
// auxiliary languages with an ISO 639-1 code are offered: Esperanto, Interlingua and Ido have
// speakers, courses and a literature. The languages of fiction (Quenya, Sindarin, Klingon,
// Belter) and the experimental ones without a community of speakers (Lojban, Lingua Franca
// Nova, Pyash) would be rows nobody reads aloud with.
bool offered(const std::string &identifier)
{
    if (identifier.rfind("art/", 0) != 0)
        return true;
    return identifier == "art/eo" || identifier == "art/ia" || identifier == "art/io";
}

// The voices as espeak-ng lists them, sorted; empty when it lists none. loggedWhy is the last
// failure logged: one that stays is logged once, not at each ask.
std::vector<VoiceEntry> listVoices(std::string &loggedWhy)
{
    std::vector<VoiceEntry> out;
    const std::vector<espeaksynth::VoiceInfo> listed = espeaksynth::voices();
    if (listed.empty()) {
        std::string why = espeaksynth::error();
        if (why.empty())
            why = "espeak-ng lists none";
        if (why != loggedWhy)
            fw::systemLog(QStringLiteral("NSSpeechSynthesizerMBS: no voices: ")
                + QString::fromStdString(why));
        loggedWhy = why;
    }
    for (const espeaksynth::VoiceInfo &v : listed) {
        // MBROLA voices need data that is rarely installed; they would only fail to speak.
        if (v.identifier.rfind("mb/", 0) == 0 || v.language.empty() || !offered(v.identifier))
            continue;
        VoiceEntry e;
        e.synthesisVoice = v.identifier;
        QString id = QString::fromStdString(v.identifier);
        id.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
        e.attributes.Identifier = QStringLiteral("com.apple.voice.premium.")
            + identifierTag(v.language) + QLatin1Char('.') + id;
        // espeak-ng names a voice after its language and accent, in English ("English
        // (Caribbean)"); one name ends in a blank.
        e.attributes.Name = QString::fromStdString(v.name).trimmed();
        const auto tag = languageTags().find(v.identifier);
        e.attributes.Language = tag != languageTags().end() ? QString::fromLatin1(tag->second)
                                                            : identifierTag(v.language);
        e.attributes.LocaleIdentifier
            = QString(e.attributes.Language).replace(QLatin1Char('-'), QLatin1Char('_'));
        e.attributes.Gender = v.gender == 1 ? QStringLiteral("VoiceGenderMale")
            : v.gender == 2                 ? QStringLiteral("VoiceGenderFemale")
                                            : QStringLiteral("VoiceGenderNeuter");
        out.push_back(std::move(e));
    }
    std::stable_sort(out.begin(), out.end(), [](const VoiceEntry &a, const VoiceEntry &b) {
        const int c
            = QString::compare(a.attributes.Language, b.attributes.Language, Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
        return QString::compare(a.attributes.Name, b.attributes.Name, Qt::CaseInsensitive) < 0;
    });
    return out;
}

// Listed at the first call that finds voices, then kept: a listing that found none (the lister
// could not start just then) is asked again at the next call.
const std::vector<VoiceEntry> &installedVoices()
{
    static const std::vector<VoiceEntry> none;
    static std::vector<VoiceEntry> listed;
    static std::atomic<bool> have { false };
    static std::mutex filling;
    static std::string loggedWhy;
    if (have.load(std::memory_order_acquire))
        return listed;
    std::lock_guard lock(filling);
    if (!have.load(std::memory_order_relaxed)) {
        std::vector<VoiceEntry> out = listVoices(loggedWhy);
        if (out.empty())
            return none;
        // Never changed again: a reference handed out stays good.
        listed = std::move(out);
        have.store(true, std::memory_order_release);
    }
    return listed;
}

// What espeak-ng is asked to say for text in the voice at the rate, as it comes.
espeaksynth::Request streamedRequest(const QString &text, const VoiceEntry &voice, double rate)
{
    espeaksynth::Request request;
    request.text = text.toStdString();
    request.voice = voice.synthesisVoice;
    request.rateWpm = static_cast<int>(std::clamp(rate, 80.0, 450.0));
    request.streamed = true;
    return request;
}

const VoiceEntry *findVoice(const QString &identifier)
{
    for (const VoiceEntry &e : installedVoices())
        if (e.attributes.Identifier == identifier)
            return &e;
    return nullptr;
}

// UTF-16 position of every byte offset of the UTF-8 text (one entry past the end too).
std::vector<std::int64_t> utf16Positions(const std::string &utf8)
{
    std::vector<std::int64_t> at(utf8.size() + 1, 0);
    std::int64_t units = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        at[i] = units;
        const auto c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1;
    }
    at[utf8.size()] = units;
    return at;
}

void writeBigEndian16(QByteArray &out, quint16 v)
{
    char b[2];
    qToBigEndian(v, b);
    out.append(b, 2);
}
void writeBigEndian32(QByteArray &out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

// 80-bit extended float of the sample rate, as the AIFF COMM chunk holds it.
void writeExtended(QByteArray &out, unsigned rate)
{
    int exponent = 16383 + 31;
    quint32 mantissa = rate;
    while (mantissa != 0 && (mantissa & 0x80000000u) == 0) {
        mantissa <<= 1;
        --exponent;
    }
    writeBigEndian16(out, static_cast<quint16>(rate == 0 ? 0 : exponent));
    writeBigEndian32(out, mantissa);
    writeBigEndian32(out, 0);
}

QByteArray aiffFile(const std::vector<std::int16_t> &samples, int sampleRate)
{
    QByteArray comm;
    writeBigEndian16(comm, 1);  // channels
    writeBigEndian32(comm, static_cast<quint32>(samples.size()));
    writeBigEndian16(comm, 16);
    writeExtended(comm, static_cast<unsigned>(sampleRate));
    QByteArray ssnd;
    writeBigEndian32(ssnd, 0);  // offset
    writeBigEndian32(ssnd, 0);  // block size
    for (std::int16_t s : samples)
        writeBigEndian16(ssnd, static_cast<quint16>(s));
    QByteArray out("FORM");
    writeBigEndian32(out, static_cast<quint32>(4 + 8 + comm.size() + 8 + ssnd.size()));
    out.append("AIFF");
    out.append("COMM");
    writeBigEndian32(out, static_cast<quint32>(comm.size()));
    out.append(comm);
    out.append("SSND");
    writeBigEndian32(out, static_cast<quint32>(ssnd.size()));
    out.append(ssnd);
    return out;
}

// How long a thread told that an utterance is coming waits awake for it, and how long before
// the time it was told it wakes.
constexpr auto kAwakeFor = std::chrono::milliseconds(5);
constexpr auto kAwakeAhead = std::chrono::milliseconds(2);
// How long a likely text's first sound made ahead is kept, with the engine, for an utterance
// that comes later than told (the clipboard it reads is another program's, which may answer
// late): dropped, its text would go to the engine a second time.
constexpr auto kHeldFor = std::chrono::milliseconds(150);

// A thread waiting awake gives its core to any other thread that wants it at each turn: a
// thread that only spun kept the main thread, woken on the same core at the end of its wait,
// from running for the whole 5 ms, and the clipboard timer with it.
void relax()
{
    std::this_thread::yield();
}

struct PendingWord
{
    std::int64_t position = 0;
    std::int64_t length = 0;
    std::int64_t sample = 0;
    std::int64_t heardAtNs = 0;  // steady clock
};

NSSpeechSynthesizerMBS::TimingProbe &timingProbe()
{
    static NSSpeechSynthesizerMBS::TimingProbe probe;
    return probe;
}

}  // namespace

struct NSSpeechSynthesizerMBS::Shared : std::enable_shared_from_this<Shared>
{
    NSSpeechSynthesizerMBS *owner = nullptr;  // main thread; nullptr once the object is gone
    bool speaking = false;  // main thread

    std::mutex mutex;
    std::uint64_t generation = 0;
    std::map<std::uint64_t, std::vector<PendingWord>> wordsAfter;  // by buffer id
    std::uint64_t endBuffer = 0;  // the last piece of the running utterance, once synthesised
    std::uint64_t endGeneration = 0;
    // The last buffer heard. Buffers play in the order of their ids, and a fast output can play
    // one before the worker has tied its words or the end to it: those are due at once then.
    std::uint64_t lastHeard = 0;
    QString text;  // of the running utterance

    // The synthesis thread and the one job (an utterance) it runs or is to run next.
    std::thread worker;
    std::mutex jobMutex;
    std::condition_variable jobChanged;
    std::function<void()> job;
    bool busy = false;  // a job is waiting or running
    bool quit = false;
    bool comingSoon = false;  // an utterance is on its way: wait for it awake
    // When to wake for an utterance expected later, and the voice to have ready then.
    std::optional<std::chrono::steady_clock::time_point> wakeAt;
    espeaksynth::Request warmUp;
    bool warmUpDue = false;
    // warmUp is the utterance most likely to come, not a word to drop: its first sound is made
    // and held for an utterance of exactly that.
    bool warmUpIsLikely = false;
    // A streamed utterance in two halves, so that a first sound made ahead can be handed to it
    // and its synthesis go on from there.
    struct Speech
    {
        espeaksynth::Request request;
        espeaksynth::Sink sink;  // the worker thread
        std::function<void(espeaksynth::Result)> finish;  // the worker thread, after the sink
    };
    std::shared_ptr<Speech> speech;  // of the waiting job, when it speaks a streamed utterance
    // Moved on by each job and by the quit, so that a thread waiting awake sees them without the
    // lock.
    std::atomic<std::uint64_t> jobsPosted { 0 };
    // The worker waits awake for a job now: telling it again that one is coming changes nothing.
    std::atomic<bool> awake { false };
    std::unique_ptr<audio::PcmOutput> output;  // made at the first utterance

    // The worker thread.
    void runJobs()
    {
        std::unique_lock lock(jobMutex);
        const auto due = [&] {
            return quit || job || comingSoon;
        };
        for (;;) {
            if (wakeAt && !due()) {
                if (!jobChanged.wait_until(lock, *wakeAt, due)) {
                    wakeAt.reset();
                    comingSoon = true;
                    warmUpDue = true;
                }
            } else {
                jobChanged.wait(lock, [&] {
                    return due() || wakeAt;
                });
            }
            if (quit)
                return;
            if (!job) {
                if (!comingSoon)
                    continue;  // told a time to wake
                comingSoon = false;
                if (std::exchange(warmUpDue, false)) {
                    // There is time before the utterance: the phonemes of a word of the voice
                    // bring the voice and the engine's data back into the caches, which the
                    // wait before has left to others, and make no sound that could be heard;
                    // the utterance's own first sound, when it is known, is made and kept for
                    // it.
                    const espeaksynth::Request request = warmUp;
                    const bool likely = std::exchange(warmUpIsLikely, false);
                    lock.unlock();
                    if (likely) {
                        if (speakAhead(request)) {
                            lock.lock();
                            busy = false;
                            jobChanged.notify_all();
                            continue;
                        }
                    } else {
                        espeaksynth::phonemes(request.text, request.voice);
                    }
                    lock.lock();
                    if (job || quit)
                        continue;
                }
                const std::uint64_t posted = jobsPosted.load();
                lock.unlock();
                const auto until = std::chrono::steady_clock::now() + kAwakeFor;
                awake = true;
                while (jobsPosted.load() == posted && std::chrono::steady_clock::now() < until)
                    relax();
                awake = false;
                lock.lock();
                continue;
            }
            const std::function<void()> next = std::move(job);
            job = nullptr;
            speech.reset();
            comingSoon = false;
            wakeAt.reset();
            warmUpDue = false;
            lock.unlock();
            next();
            lock.lock();
            busy = false;
            jobChanged.notify_all();
        }
    }
    // The worker thread, jobMutex not held. Makes the first sound of the likely utterance and
    // holds it, with the engine, until a job comes or the time to wait awake is over; a job that
    // speaks exactly that utterance takes the sound over, and its synthesis goes on from there.
    // True when an utterance was spoken so; otherwise what was made is dropped and the job, if
    // any, is run as it came.
    bool speakAhead(const espeaksynth::Request &likely)
    {
        const std::uint64_t postedBefore = jobsPosted.load();
        std::shared_ptr<Speech> taken;
        std::vector<std::int16_t> kept;
        std::vector<espeaksynth::WordMark> keptWords;
        const auto sink = [&](const std::int16_t *samples, std::size_t count,
                              const std::vector<espeaksynth::WordMark> &words) -> bool {
            if (taken)
                return taken->sink(samples, count, words);
            kept.insert(kept.end(), samples, samples + count);
            keptWords.insert(keptWords.end(), words.begin(), words.end());
            if (kept.empty())
                return true;  // words that sound from the first sample come before it
            if (timingProbe())
                timingProbe()(TimingMark::SoundMadeAhead, std::int64_t(kept.size()), 0);
            const auto until = std::chrono::steady_clock::now() + kAwakeFor;
            awake = true;
            while (jobsPosted.load() == postedBefore && std::chrono::steady_clock::now() < until)
                relax();
            awake = false;
            {
                std::unique_lock lock(jobMutex);
                jobChanged.wait_for(lock, kHeldFor, [&] {
                    return quit || job;
                });
                if (quit || !job || !speech || !sameUtterance(speech->request, likely))
                    return false;
                taken = std::move(speech);
                job = nullptr;
                comingSoon = false;
                wakeAt.reset();
                warmUpDue = false;
            }
            if (timingProbe())
                timingProbe()(TimingMark::SoundAheadUsed, std::int64_t(kept.size()), 0);
            return taken->sink(kept.data(), kept.size(), keptWords);
        };
        const espeaksynth::Result result = espeaksynth::synthesize(likely, sink);
        if (!taken)
            return false;
        taken->finish(result);
        return true;
    }
    static bool sameUtterance(const espeaksynth::Request &a, const espeaksynth::Request &b)
    {
        return a.text == b.text && a.voice == b.voice && a.rateWpm == b.rateWpm
            && a.pitch == b.pitch && a.volume == b.volume && a.streamed == b.streamed;
    }
    // Main thread, with jobMutex held.
    void ensureWorker()
    {
        if (!worker.joinable())
            worker = std::thread([this] {
                runJobs();
            });
    }
    // Main thread, with no job waiting or running (after a silence).
    // spoken: what next speaks, when it is a streamed utterance.
    void submit(std::function<void()> next, std::shared_ptr<Speech> spoken = nullptr)
    {
        {
            std::lock_guard lock(jobMutex);
            ensureWorker();
            job = std::move(next);
            speech = std::move(spoken);
            busy = true;
        }
        // Told once the lock is free: a worker waiting awake then takes the job at once, where
        // it would otherwise sleep on the lock until this thread let it go.
        ++jobsPosted;
        jobChanged.notify_all();
    }
    // Main thread.
    // likely: voice is the utterance to come, not a word of its voice.
    void wake(std::chrono::milliseconds in, espeaksynth::Request voice, bool likely)
    {
        std::lock_guard lock(jobMutex);
        ensureWorker();
        if (in > kAwakeAhead) {
            wakeAt = std::chrono::steady_clock::now() + in - kAwakeAhead;
            warmUp = std::move(voice);
            warmUpIsLikely = likely;
        } else {
            comingSoon = true;
        }
        jobChanged.notify_all();
    }
    void waitUntilNoJob()
    {
        std::unique_lock lock(jobMutex);
        jobChanged.wait(lock, [&] {
            return !busy;
        });
    }

    // Main thread, when the object goes: silences the utterance and ends the worker and the
    // output here, so that neither of their threads can be the last to hold this record and
    // free it on its own thread, which would wait there for itself.
    void shutDown()
    {
        {
            std::lock_guard lock(mutex);
            ++generation;
            wordsAfter.clear();
        }
        if (output)
            output->stop();
        {
            std::lock_guard lock(jobMutex);
            quit = true;
            ++jobsPosted;
            jobChanged.notify_all();
        }
        if (worker.joinable())
            worker.join();
        output.reset();
    }

    std::uint64_t currentGeneration()
    {
        std::lock_guard lock(mutex);
        return generation;
    }

    // Any thread: the events of utterance gen reach the owner only while it is still current.
    void postWord(std::uint64_t gen, PendingWord w)
    {
        std::weak_ptr<Shared> weak = shared_from_this();
        fw::post([weak, gen, w] {
            const auto self = weak.lock();
            if (!self || !self->owner || self->currentGeneration() != gen)
                return;
            if (timingProbe())
                timingProbe()(TimingMark::WordDelivered, w.sample, w.heardAtNs);
            self->owner->willSpeakWord(w.position, w.length, self->text);
        });
    }
    void postEnd(std::uint64_t gen, bool finished, bool evenIfStopped)
    {
        std::weak_ptr<Shared> weak = shared_from_this();
        fw::post([weak, gen, finished, evenIfStopped] {
            const auto self = weak.lock();
            if (!self || !self->owner)
                return;
            if (!evenIfStopped && self->currentGeneration() != gen)
                return;
            self->speaking = false;
            self->owner->didFinishSpeaking(finished);
        });
    }

    void ensureOutput()
    {
        if (output)
            return;
        const int rate = espeaksynth::sampleRate();
        output = std::make_unique<audio::PcmOutput>(
            audio::Format { rate > 0 ? rate : 22050, 1 }, audio::OutputOptions {});
        Shared *raw = this;  // the output dies with this record, so the callback never outlives it
        output->setBufferDone([raw](std::uint64_t id, bool played) {
            raw->bufferHeard(id, played);
        });
    }

    // The output's thread.
    void bufferHeard(std::uint64_t id, bool played)
    {
        // Posted under the lock, so that a worker that finds this buffer heard posts the end
        // event only after these words.
        std::lock_guard lock(mutex);
        const auto it = wordsAfter.find(id);
        std::vector<PendingWord> words;
        if (it != wordsAfter.end()) {
            words = std::move(it->second);
            wordsAfter.erase(it);
        }
        if (!played)
            return;
        lastHeard = std::max(lastHeard, id);
        const std::uint64_t gen = generation;
        const bool ended = endBuffer == id && endGeneration == gen;
        const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
                                     .count();
        for (PendingWord &w : words) {
            w.heardAtNs = now;
            postWord(gen, w);
        }
        if (ended)
            postEnd(gen, true, false);
    }

    std::uint64_t silence()
    {
        std::uint64_t gen = 0;
        {
            std::lock_guard lock(mutex);
            gen = ++generation;
            wordsAfter.clear();
            endBuffer = 0;
        }
        // With nothing synthesising or still to be heard there is nothing to silence: a stop
        // waits for the output's thread, which the next utterance's first sound would wait
        // for too.
        bool working = false;
        {
            std::lock_guard lock(jobMutex);
            working = busy;
        }
        if (!working && (!output || (output->isRunning() && !output->isPlaying())))
            return gen;
        if (output)
            output->stop();
        waitUntilNoJob();
        if (output)
            output->start();
        return gen;
    }
};

NSSpeechSynthesizerMBS::NSSpeechSynthesizerMBS()
    : shared_(std::make_shared<Shared>())
    , voice_(defaultVoice())
{
    shared_->owner = this;
}

NSSpeechSynthesizerMBS::~NSSpeechSynthesizerMBS()
{
    shared_->owner = nullptr;
    shared_->shutDown();
}

std::future<void> NSSpeechSynthesizerMBS::readVoicesAhead()
{
    try {
        return std::async(std::launch::async, [] {
            installedVoices();
        });
    } catch (const std::exception &) {
        // No thread to be had: the voices are read at their first use.
        return {};
    }
}

namespace {
std::atomic<bool> synthesizerOpening { false };
}  // namespace

void NSSpeechSynthesizerMBS::openSpeechAhead(bool synthesizer)
{
    // The sound library opens on its own thread; one call a process starts it.
    audio::openPulseLibraryAhead();
    if (!synthesizer || synthesizerOpening.exchange(true))
        return;
    // Kept until the process ends, whose exit then waits for the opening to finish.
    static std::future<void> opening;
    try {
        opening = std::async(std::launch::async, [] {
            espeaksynth::open();
        });
    } catch (const std::exception &) {
        // No thread to be had: the first synthesis opens it.
    }
}

bool NSSpeechSynthesizerMBS::speechLibraryOpening()
{
    return synthesizerOpening.load();
}

std::int64_t NSSpeechSynthesizerMBS::availableVoicesCount()
{
    return static_cast<std::int64_t>(installedVoices().size());
}

QString NSSpeechSynthesizerMBS::availableVoice(std::int64_t index)
{
    const auto &list = installedVoices();
    if (index < 0 || index >= static_cast<std::int64_t>(list.size()))
        return {};
    return list[static_cast<std::size_t>(index)].attributes.Identifier;
}

std::shared_ptr<NSVoiceMBS> NSSpeechSynthesizerMBS::attributesForVoice(const QString &identifier)
{
    const VoiceEntry *e = findVoice(identifier);
    return e ? std::make_shared<NSVoiceMBS>(e->attributes) : nullptr;
}

QString NSSpeechSynthesizerMBS::defaultVoice()
{
    const auto &list = installedVoices();
    if (list.empty())
        return {};
    const QString wanted = QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
    // Of a language spoken in several regions ("de" of "de_AT"), the voice of the region where
    // it is most spoken: espeak-ng's English voices begin with the Caribbean one.
    const QString language = wanted.section(QLatin1Char('-'), 0, 0);
    const QString likely = QLocale(language).name().replace(QLatin1Char('_'), QLatin1Char('-'));
    const auto same = [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    };
    for (const QString &lang : { wanted, likely })
        for (const VoiceEntry &e : list)
            if (same(e.attributes.Language, lang))
                return e.attributes.Identifier;
    for (const VoiceEntry &e : list)
        if (same(e.attributes.Language.section(QLatin1Char('-'), 0, 0), language))
            return e.attributes.Identifier;
    for (const VoiceEntry &e : list)
        if (same(e.attributes.Language, QStringLiteral("en-GB")))
            return e.attributes.Identifier;
    return list.front().attributes.Identifier;
}

bool NSSpeechSynthesizerMBS::setVoice(const QString &identifier)
{
    if (!findVoice(identifier))
        return false;
    voice_ = identifier;
    return true;
}

void NSSpeechSynthesizerMBS::setRate(double wordsPerMinute)
{
    rate_ = wordsPerMinute;
}

bool NSSpeechSynthesizerMBS::isSpeaking() const
{
    return shared_->speaking;
}

void NSSpeechSynthesizerMBS::prepareToSpeak(std::int64_t inMs, const QString &likelyText)
{
    if (inMs <= 0 && shared_->awake.load())
        return;  // it would see a job at once
    try {
        const VoiceEntry *voice = findVoice(voice_);
        if (!voice)
            return;  // nothing can be spoken
        // Without the text, a word of the voice.
        const bool known = !likelyText.isEmpty();
        shared_->wake(std::chrono::milliseconds(std::max<std::int64_t>(0, inMs)),
            streamedRequest(known ? likelyText : QStringLiteral("a"), *voice, rate_), known);
    } catch (const std::exception &) {
        // No thread to be had now: the utterance makes it, or says why it cannot.
    }
}

void NSSpeechSynthesizerMBS::stopSpeaking()
{
    if (!shared_->speaking)
        return;
    const std::uint64_t gen = shared_->silence();
    shared_->postEnd(gen, false, true);
}

bool NSSpeechSynthesizerMBS::startSpeakingString(const QString &text)
{
    const VoiceEntry *voice = findVoice(voice_);
    if (!voice)
        return false;
    Shared &s = *shared_;
    const std::uint64_t gen = s.silence();  // a replaced utterance raises nothing more
    s.ensureOutput();
    s.speaking = true;
    s.text = text;

    // Its sink only queues: the first sound goes out as soon as espeak-ng has made it.
    const espeaksynth::Request request = streamedRequest(text, *voice, rate_);
    // The worker thread's, from the utterance's first sound (made now, or ahead) to its end.
    struct Run
    {
        std::shared_ptr<Shared> self;  // while it runs
        std::vector<std::int64_t> at;  // UTF-16 position of each byte of the text
        std::uint64_t lastBuffer = 0;
        std::vector<PendingWord> atStart;
        std::int64_t chunkStart = 0;  // sample position of the chunk's first sample
    };
    const auto run = std::make_shared<Run>();
    std::weak_ptr<Shared> weak = shared_;
    auto speech = std::make_shared<Shared::Speech>();
    speech->request = request;
    speech->sink = [weak, gen, request, run](const std::int16_t *samples, std::size_t count,
                       const std::vector<espeaksynth::WordMark> &words) -> bool {
        if (!run->self) {
            run->self = weak.lock();
            if (!run->self)
                return false;
            run->at = utf16Positions(request.text);
        }
        const std::shared_ptr<Shared> &self = run->self;
        const std::vector<std::int64_t> &at = run->at;
        std::uint64_t &lastBuffer = run->lastBuffer;
        std::vector<PendingWord> &atStart = run->atStart;
        std::int64_t &chunkStart = run->chunkStart;
        const auto current = [&] {
            return self->currentGeneration() == gen;
        };
        const auto postHeard = [&](std::vector<PendingWord> due) {
            const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::steady_clock::now().time_since_epoch())
                                         .count();
            for (PendingWord &w : due) {
                w.heardAtNs = now;
                self->postWord(gen, w);
            }
        };
        const auto queue = [&](const std::int16_t *piece, std::size_t length,
                               std::vector<PendingWord> wordsAfterIt) -> bool {
            if (length == 0)
                return true;
            const std::uint64_t id = self->output->enqueue(piece, length);
            if (id == 0)
                return false;
            if (lastBuffer == 0) {
                if (timingProbe())
                    timingProbe()(TimingMark::FirstSound, 0, 0);
                // Words that sound from the very first sample are due as the sound begins,
                // before any word tied to a piece can be heard.
                postHeard(std::move(atStart));
                atStart.clear();
            }
            {
                std::lock_guard lock(self->mutex);
                if (self->generation != gen)
                    return false;
                lastBuffer = id;
                if (id > self->lastHeard) {
                    if (!wordsAfterIt.empty())
                        self->wordsAfter[id] = std::move(wordsAfterIt);
                    return true;
                }
            }
            postHeard(wordsAfterIt);
            return true;
        };
        if (!current())
            return false;
        std::size_t from = 0;
        for (const espeaksynth::WordMark &w : words) {
            const std::size_t end = std::min(w.textOffset + w.textLength, request.text.size());
            const PendingWord pw { at[std::min(w.textOffset, request.text.size())],
                at[end] - at[std::min(w.textOffset, request.text.size())], w.sample };
            const auto cut
                = static_cast<std::size_t>(std::clamp<std::int64_t>(w.sample - chunkStart,
                    static_cast<std::int64_t>(from), static_cast<std::int64_t>(count)));
            if (cut > from) {
                if (!queue(samples + from, cut - from, { pw }))
                    return false;
                from = cut;
            } else if (lastBuffer != 0) {
                bool heard = false;
                {
                    std::lock_guard lock(self->mutex);
                    heard = lastBuffer <= self->lastHeard;
                    if (!heard)
                        self->wordsAfter[lastBuffer].push_back(pw);
                }
                if (heard)
                    postHeard({ pw });
            } else {
                atStart.push_back(pw);
            }
        }
        if (count > from && !queue(samples + from, count - from, {}))
            return false;
        chunkStart += static_cast<std::int64_t>(count);
        return true;
    };
    speech->finish = [weak, gen, run](espeaksynth::Result result) {
        // An empty text ends without a sound, so without the sink's call.
        const std::shared_ptr<Shared> self = run->self ? std::move(run->self) : weak.lock();
        if (!self)
            return;
        const std::uint64_t lastBuffer = run->lastBuffer;
        const std::vector<PendingWord> atStart = std::move(run->atStart);
        const auto current = [&] {
            return self->currentGeneration() == gen;
        };
        if (!current())
            return;
        for (const PendingWord &w : atStart)
            self->postWord(gen, w);
        bool endNow = false;
        {
            std::lock_guard lock(self->mutex);
            if (self->generation != gen)
                return;
            if (result == espeaksynth::Result::Done && lastBuffer != 0
                && lastBuffer > self->lastHeard) {
                // Words tied to the last piece are due when it ends; the end event follows them.
                self->endBuffer = lastBuffer;
                self->endGeneration = gen;
            } else {
                endNow = true;
            }
        }
        if (endNow) {
            // Nothing to hear (an empty text), or synthesis failed part way: the words heard so
            // far stand and the utterance ends once what was queued has played.
            self->output->waitUntilIdle(std::chrono::seconds(60));
            self->postEnd(gen, result == espeaksynth::Result::Done, false);
        }
    };
    s.submit(
        [speech] {
            speech->finish(espeaksynth::synthesize(speech->request, speech->sink));
        },
        speech);
    return true;
}

bool NSSpeechSynthesizerMBS::startSpeakingStringToURL(const QString &text, const QString &path)
{
    const VoiceEntry *voice = findVoice(voice_);
    if (!voice)
        return false;
    Shared &s = *shared_;
    const std::uint64_t gen = s.silence();
    s.speaking = true;
    s.text = text;
    espeaksynth::Request request;
    request.text = text.toStdString();
    request.voice = voice->synthesisVoice;
    request.rateWpm = static_cast<int>(std::clamp(rate_, 80.0, 450.0));
    std::weak_ptr<Shared> weak = shared_;
    s.submit([weak, gen, request, path] {
        const auto self = weak.lock();
        if (!self)
            return;
        std::vector<std::int16_t> sound;
        const espeaksynth::Result result = espeaksynth::synthesize(request,
            [&](const std::int16_t *samples, std::size_t count,
                const std::vector<espeaksynth::WordMark> &) {
                if (self->currentGeneration() != gen)
                    return false;
                sound.insert(sound.end(), samples, samples + count);
                return true;
            });
        if (self->currentGeneration() != gen)
            return;
        bool written = false;
        if (result == espeaksynth::Result::Done) {
            QSaveFile file(path);
            written = file.open(QIODevice::WriteOnly)
                && file.write(aiffFile(sound, espeaksynth::sampleRate())) >= 0 && file.commit();
        }
        self->postEnd(gen, written, false);
    });
    return true;
}

void NSSpeechSynthesizerMBS::setTimingProbe(TimingProbe probe)
{
    timingProbe() = std::move(probe);
}

void NSSpeechSynthesizerMBS::willSpeakWord(std::int64_t, std::int64_t, const QString &) { }

void NSSpeechSynthesizerMBS::didFinishSpeaking(bool) { }

}  // namespace macos
