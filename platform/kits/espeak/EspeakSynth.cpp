// espeak-ng is opened at the first call that needs it, not linked: with the sound libraries it
// brings (PulseAudio, ALSA, libsndfile and its codecs) it would cost every start of the program
// milliseconds before its first line runs. The voices are listed by a helper program instead,
// so a program that has not spoken yet never maps it: PulseAudio, once loaded, stays for good.
#include "platform/kits/espeak/EspeakSynth.h"

#include "platform/OpenedLibrary.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace espeaksynth {

namespace {

std::mutex &engineMutex()
{
    static std::mutex m;
    return m;
}

thread_local std::string lastError;

// espeak-ng hands its sound over in stretches of this many milliseconds.
constexpr int kStretchMs = 100;
// A streamed synthesis's first stretch, shorter, so that its first sound comes sooner.
constexpr int kFirstStretchMs = kStreamedFirstStretchMs;

// A stretch of the text synthesised in one go, and its sound.
struct Piece
{
    std::size_t start = 0;  // bytes into the text
    std::string text;
};
struct PieceSound
{
    std::vector<std::int16_t> samples;
    std::vector<WordMark> marks;  // offsets and samples counted from the start of the whole text
};

// The piece under way; only touched with engineMutex held.
struct Current
{
    PieceSound *sound = nullptr;
    std::size_t pieceStart = 0;
    std::int64_t samplesBefore = 0;
    std::vector<std::size_t> codePointOffsets;  // byte offset of each code point, and the end
    // A streamed request's sink, which takes each stretch of sound as it comes; the piece's
    // sound then holds only the marks not handed on yet (their sound is still to come).
    const Sink *streamTo = nullptr;
    std::int64_t streamed = 0;  // samples of the piece handed on
    bool stopped = false;  // the sink asked to stop
    // The characters of the last word marked (espeak-ng's positions, from 1): the further
    // words espeak-ng says for it ("1895", "12.5", "£25") start inside it.
    int wordFrom = 0;
    int wordTo = 0;
};
Current current;
int rate = 0;
bool initialised = false;
// The rate once espeak-ng has started, read without the engine: a synthesis may hold it a while.
std::atomic<int> knownRate { 0 };
int stretchMs = kStretchMs;  // espeak-ng's stretch now

// The espeak-ng calls used here, resolved when the library is opened.
struct Api
{
    decltype(&espeak_Initialize) Initialize = nullptr;
    decltype(&espeak_SetSynthCallback) SetSynthCallback = nullptr;
    decltype(&espeak_SetVoiceByName) SetVoiceByName = nullptr;
    decltype(&espeak_SetVoiceByProperties) SetVoiceByProperties = nullptr;
    decltype(&espeak_SetParameter) SetParameter = nullptr;
    decltype(&espeak_Synth) Synth = nullptr;
    decltype(&espeak_Cancel) Cancel = nullptr;
    decltype(&espeak_ListVoices) ListVoices = nullptr;
    decltype(&espeak_TextToPhonemes) TextToPhonemes = nullptr;
    decltype(&espeak_ng_InitializeOutput) InitializeOutput = nullptr;
};
Api api;
std::string libraryProblem;  // why the library could not be had; empty while it could

// Call with engineMutex held. espeak-ng reads its buffer afresh before each stretch, so the
// length may change between two stretches of one synthesis, from inside its callback too
// (once the stretch it handed over is no longer used).
void setStretch(int ms)
{
    if (ms == stretchMs)
        return;
    if (api.InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, ms, nullptr) == ENS_OK)
        stretchMs = ms;
}

// Call with engineMutex held. Opens the library once and keeps it; false when it or one of its
// calls is missing, which is then espeak-ng missing.
bool openLibrary()
{
    std::string why;
    void *library = openedlibrary::open("libespeak-ng.so.1", why);
    const auto resolve = [&](auto &call, const char *name) {
        return openedlibrary::resolve(library, call, name, why);
    };
    if (library && resolve(api.Initialize, "espeak_Initialize")
        && resolve(api.SetSynthCallback, "espeak_SetSynthCallback")
        && resolve(api.SetVoiceByName, "espeak_SetVoiceByName")
        && resolve(api.SetVoiceByProperties, "espeak_SetVoiceByProperties")
        && resolve(api.SetParameter, "espeak_SetParameter") && resolve(api.Synth, "espeak_Synth")
        && resolve(api.Cancel, "espeak_Cancel") && resolve(api.ListVoices, "espeak_ListVoices")
        && resolve(api.TextToPhonemes, "espeak_TextToPhonemes")
        && resolve(api.InitializeOutput, "espeak_ng_InitializeOutput"))
        return true;
    libraryProblem = "espeak-ng cannot be used: " + why;
    return false;
}

// Why ensureInitialised failed. Call with engineMutex held.
std::string startFailure()
{
    return libraryProblem.empty() ? "espeak-ng could not start (is espeak-ng-data installed?)"
                                  : libraryProblem;
}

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
    if (!current.sound)
        return 1;
    for (espeak_EVENT *e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        // espeak-ng now and then reports a word of no characters at position 0; it marks no
        // word, and passing it on would move a highlight one word too far.
        if (e->type != espeakEVENT_WORD || e->length <= 0 || e->text_position <= 0)
            continue;
        // One mark a written word: a number spoken as several words is one word of the text,
        // as the engines' callers count them.
        if (e->text_position > current.wordFrom && e->text_position < current.wordTo)
            continue;
        current.wordFrom = e->text_position;
        current.wordTo = e->text_position + e->length;
        WordMark mark;
        mark.textOffset = current.pieceStart + byteOffset(e->text_position);
        mark.textLength
            = current.pieceStart + byteOffset(e->text_position + e->length) - mark.textOffset;
        mark.sample
            = current.samplesBefore + static_cast<std::int64_t>(e->audio_position) * rate / 1000;
        if (mark.textLength == 0)
            continue;  // an empty word at a clause end names nothing
        current.sound->marks.push_back(mark);
    }
    if (current.streamTo) {
        // The words whose sound starts in this stretch go with it; a later one waits for its
        // own.
        auto &marks = current.sound->marks;
        const std::int64_t end = current.samplesBefore + current.streamed + std::max(0, count);
        const auto later = std::find_if(marks.begin(), marks.end(), [&](const WordMark &m) {
            return m.sample >= end;
        });
        const std::vector<WordMark> words(marks.begin(), later);
        marks.erase(marks.begin(), later);
        if (count <= 0 && words.empty())
            return 0;
        static const std::int16_t none = 0;
        bool goOn = false;
        try {
            goOn = (*current.streamTo)(
                count > 0 ? wav : &none, static_cast<std::size_t>(std::max(0, count)), words);
        } catch (...) {
            goOn = false;
        }
        current.streamed += std::max(0, count);
        if (!goOn)
            current.stopped = true;
        // The first sound is out: the rest comes in the usual stretches.
        if (current.streamed > 0)
            setStretch(kStretchMs);
        return goOn ? 0 : 1;
    }
    if (count > 0)
        current.sound->samples.insert(current.sound->samples.end(), wav, wav + count);
    return 0;
}

// Call with engineMutex held.
bool ensureInitialised()
{
    if (initialised)
        return rate > 0;
    initialised = true;
    if (!openLibrary())
        return false;
    rate
        = api.Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kStretchMs, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        rate = 0;
        return false;
    }
    api.SetSynthCallback(onSynth);
    knownRate = rate;
    return true;
}

// Splits the text after each sentence end or line end followed by white space, and at white
// space once a piece grows long, so that each piece is synthesised quickly and the engine is
// held only that long. Splitting only at ASCII white space never cuts a UTF-8 sequence.
std::vector<Piece> splitIntoPieces(const std::string &text)
{
    constexpr std::size_t longPiece = 600;
    std::vector<Piece> pieces;
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool atEnd = i + 1 == text.size();
        const bool sentenceEnd
            = (c == '.' || c == '!' || c == '?' || c == '\n') && (atEnd || isSpace(text[i + 1]));
        const bool tooLong = i - start >= longPiece && isSpace(c);
        if (sentenceEnd || tooLong || atEnd) {
            pieces.push_back({ start, text.substr(start, i + 1 - start) });
            start = i + 1;
        }
    }
    return pieces;
}

// The voice espeak-ng has now, as asked for; empty when unknown.
std::string selectedVoice;

// Call with engineMutex held. Loading a voice again costs time, and once espeak-ng has switched
// language inside a word it leaks memory at each load, so the voice it has is kept.
bool selectVoice(const Request &request)
{
    if (!selectedVoice.empty() && selectedVoice == request.voice)
        return true;
    selectedVoice.clear();
    bool selected = api.SetVoiceByName(request.voice.c_str()) == EE_OK;
    if (!selected) {
        espeak_VOICE wanted = {};
        wanted.languages = request.voice.c_str();
        selected = api.SetVoiceByProperties(&wanted) == EE_OK;
    }
    if (selected)
        selectedVoice = request.voice;
    return selected;
}

// Synthesises one piece into sound, holding the engine for that time only; a streamed one
// goes to sink as it comes instead, the first piece's first stretch short. made: the piece's
// samples.
bool synthesizePiece(const Request &request, const Piece &piece, std::int64_t samplesBefore,
    PieceSound &sound, const Sink *sink, bool &stopped, std::int64_t &made)
{
    std::lock_guard lock(engineMutex());
    if (!ensureInitialised()) {
        lastError = startFailure();
        return false;
    }
    // Every piece sets the voice again: another engine may have used espeak-ng in between.
    if (!selectVoice(request)) {
        lastError = "unknown voice: " + request.voice;
        return false;
    }
    api.SetParameter(espeakRATE, std::clamp(request.rateWpm, 80, 450), 0);
    api.SetParameter(espeakPITCH, std::clamp(request.pitch, 0, 100), 0);
    api.SetParameter(espeakVOLUME, std::clamp(request.volume, 0, 200), 0);

    current = Current {};
    current.sound = &sound;
    current.pieceStart = piece.start;
    current.samplesBefore = samplesBefore;
    current.codePointOffsets = codePointStarts(piece.text);
    current.streamTo = sink;
    // Until a streamed synthesis has made its first sound, its stretches are short.
    setStretch(sink && samplesBefore == 0 ? kFirstStretchMs : kStretchMs);
    unsigned int id = 0;
    espeak_ERROR result = api.Synth(piece.text.c_str(), piece.text.size() + 1, 0, POS_CHARACTER, 0,
        espeakCHARS_UTF8, &id, nullptr);
    if (sink && !current.stopped && result == EE_OK && !sound.marks.empty()) {
        // Words whose sound espeak-ng placed past the last stretch go with the piece's end.
        static const std::int16_t none = 0;
        const std::vector<WordMark> words = std::move(sound.marks);
        sound.marks.clear();
        bool goOn = false;
        try {
            goOn = (*sink)(&none, 0, words);
        } catch (...) {
            goOn = false;
        }
        current.stopped = !goOn;
    }
    stopped = current.stopped;
    made = sink ? current.streamed : static_cast<std::int64_t>(sound.samples.size());
    if (stopped) {
        // What the stop left of the text must not come with the next synthesis.
        api.Cancel();
        result = EE_OK;
    }
    current = Current {};
    if (result != EE_OK) {
        lastError = "espeak-ng synthesis failed (" + std::to_string(int(result)) + ")";
        return false;
    }
    return true;
}

// Hands a piece's sound to the sink in blocks of about 100 ms, each with the words whose sound
// starts in it (the last block takes any word left). False when the sink stopped.
bool deliver(const PieceSound &sound, std::int64_t samplesBefore, const Sink &sink)
{
    const std::size_t block = static_cast<std::size_t>(std::max(1, rate / 10));
    std::size_t nextMark = 0, done = 0;
    std::vector<WordMark> words;
    do {
        const std::size_t count = std::min(block, sound.samples.size() - done);
        const bool last = done + count >= sound.samples.size();
        const auto blockEnd = samplesBefore + static_cast<std::int64_t>(done + count);
        words.clear();
        while (nextMark < sound.marks.size() && (last || sound.marks[nextMark].sample < blockEnd))
            words.push_back(sound.marks[nextMark++]);
        bool goOn = false;
        try {
            goOn = sink(sound.samples.data() + done, count, words);
        } catch (...) {
            goOn = false;
        }
        if (!goOn)
            return false;
        done += count;
    } while (done < sound.samples.size());
    return true;
}

// How long the voice lister may take: it reads every voice file, tens of milliseconds on a
// quiet machine; one that takes this long hangs.
constexpr auto kListerBound = std::chrono::seconds(10);

// The text fields of a "voice" line, split at tabs.
std::vector<std::string> splitTabs(const std::string &line)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', from);
        out.push_back(line.substr(from, tab == std::string::npos ? tab : tab - from));
        if (tab == std::string::npos)
            return out;
        from = tab + 1;
    }
}

// A whole decimal number in [least, most], or nothing.
std::optional<int> number(const std::string &text, int least, int most)
{
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) {
            return c >= '0' && c <= '9';
        }))
        return std::nullopt;
    const int value = std::stoi(text);
    if (value < least || value > most)
        return std::nullopt;
    return value;
}

// Rounded up: a wait of this length never ends before the deadline.
std::int64_t msLeft(std::chrono::steady_clock::time_point until)
{
    return std::max<std::int64_t>(0,
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
            .count());
}

// Waits for pid to end, until the deadline; then kills it. The exit status, or nothing when
// it was killed (or could not be had).
std::optional<int> reap(pid_t pid, std::chrono::steady_clock::time_point until)
{
    int status = 0;
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            break;
        if (ended < 0 && errno != EINTR) {
            if (pidfd >= 0)
                close(pidfd);
            return std::nullopt;  // reaped elsewhere
        }
        if (ended == 0 && msLeft(until) == 0) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
            if (pidfd >= 0)
                close(pidfd);
            return std::nullopt;
        }
        if (ended == 0) {
            if (pidfd >= 0) {
                pollfd p { pidfd, POLLIN, 0 };
                poll(&p, 1, static_cast<int>(msLeft(until)));
            } else {
                // No pidfd (an old kernel): look again shortly.
                pollfd none {};
                poll(&none, 0, 5);
            }
        }
    }
    if (pidfd >= 0)
        close(pidfd);
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return std::nullopt;
}

// The listing of this process.
ListingOnce &listing()
{
    static ListingOnce once([](VoiceListing &listing, std::string &why, bool &started) {
        const std::string lister = voiceListerPath();
        if (lister.empty()) {
            started = true;  // nothing to try again
            why = "the voice lister cannot be found";
            return false;
        }
        if (!runVoiceLister({ lister }, kListerBound, listing, why, &started)) {
            why = "the voices cannot be listed: " + why;
            return false;
        }
        return true;
    });
    return once;
}

ListingOnce::Outcome listOnce()
{
    ListingOnce::Outcome l = listing().get();
    if (l.ok) {
        // The same library and data as this process's: the rate it reports is the one a
        // synthesis here runs at, known without opening espeak-ng here.
        int none = 0;
        knownRate.compare_exchange_strong(none, l.listing.sampleRate);
    }
    return l;
}

}  // namespace

bool parseVoiceListing(const std::string &text, VoiceListing &listing, std::string &why)
{
    listing = {};
    const auto fail = [&](std::string reason) {
        listing = {};
        why = std::move(reason);
        return false;
    };
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            return fail(lines.empty() && text.rfind("error ", 0) == 0
                    ? text.substr(6)
                    : std::string("the voice listing is cut off"));
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    if (!lines.empty() && lines.front().rfind("error ", 0) == 0)
        return fail(lines.front().substr(6));
    if (lines.empty() || lines.front() != "lectavo-espeak-voices 1")
        return fail("not a voice listing");
    if (lines.back() != "end")
        return fail("the voice listing is cut off");
    bool haveRate = false;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string &line = lines[i];
        const std::string where = " (line " + std::to_string(i + 1) + ")";
        if (line.rfind("rate ", 0) == 0 && !haveRate) {
            const auto rate = number(line.substr(5), 8000, 192000);
            if (!rate)
                return fail("a sample rate out of range" + where);
            listing.sampleRate = *rate;
            haveRate = true;
            continue;
        }
        const std::vector<std::string> fields = splitTabs(line);
        const auto gender = fields.size() == 5 ? number(fields[4], 0, 2) : std::nullopt;
        if (fields.size() != 5 || fields[0] != "voice" || fields[2].empty() || !gender)
            return fail("a line that names no voice" + where);
        VoiceInfo info;
        info.name = fields[1];
        info.identifier = fields[2];
        info.language = fields[3];
        info.gender = *gender;
        listing.voices.push_back(std::move(info));
    }
    if (!haveRate)
        return fail("the voice listing gives no sample rate");
    return true;
}

bool runVoiceLister(const std::vector<std::string> &argv, std::chrono::milliseconds bound,
    VoiceListing &listing, std::string &why, bool *started)
{
    listing = {};
    if (started)
        *started = false;
    if (argv.empty()) {
        why = "no voice lister";
        return false;
    }
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        why = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // Nothing else of the program's (its display connection, its pipes) goes with it.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // A thread of the program may block signals, or the program ignore some: the lister starts
    // with none blocked and each at its default.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned
        = posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        why = "cannot start " + argv[0] + " (" + std::strerror(spawned) + ")";
        return false;
    }
    if (started)
        *started = true;
    const auto until = std::chrono::steady_clock::now() + bound;
    std::string text;
    bool timedOut = false;
    for (;;) {
        pollfd p { out[0], POLLIN, 0 };
        const int ready = poll(&p, 1, static_cast<int>(msLeft(until)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        // A listing of many megabytes is no listing.
        if (text.size() > 4'000'000) {
            why = argv[0] + " writes too much";
            kill(pid, SIGKILL);
            reap(pid, until);
            close(out[0]);
            return false;
        }
    }
    close(out[0]);
    if (timedOut)
        kill(pid, SIGKILL);
    const std::optional<int> status = reap(pid, until);
    if (timedOut || !status) {
        why = argv[0] + (timedOut ? " did not answer in time" : " was killed");
        return false;
    }
    std::string problem;
    const bool parsed = parseVoiceListing(text, listing, problem);
    if (*status != 0 || !parsed) {
        listing = {};
        why = argv[0] + (*status != 0 ? " ended with " + std::to_string(*status) : std::string())
            + (problem.empty() ? std::string() : ": " + problem);
        return false;
    }
    return true;
}

ListingOnce::ListingOnce(Run run)
    : run_(std::move(run))
{ }

ListingOnce::Outcome ListingOnce::get()
{
    std::lock_guard lock(mutex_);
    if (kept_)
        return outcome_;
    Outcome made;
    bool started = false;
    try {
        made.ok = run_(made.listing, made.problem, started);
    } catch (const std::exception &e) {
        made.ok = false;
        made.problem = std::string("the voices cannot be listed: ") + e.what();
        started = true;
    }
    if (!made.ok)
        made.listing = {};
    else
        made.problem.clear();
    // A lister that never ran says nothing of the next try: the process table may have been
    // full, or the environment being changed as the lister started.
    kept_ = made.ok || started;
    if (kept_)
        outcome_ = made;
    return made;
}

std::string voiceListerPath()
{
    Dl_info info {};
    if (!dladdr(reinterpret_cast<void *>(&voiceListerPath), &info) || !info.dli_fname)
        return {};
    const std::string self = info.dli_fname;
    const std::size_t slash = self.rfind('/');
    if (slash == std::string::npos)
        return {};
    return self.substr(0, slash) + "/helpers/lectavo-espeak-voices";
}

std::vector<VoiceInfo> voices()
{
    // Listed once a process: the engines ask for the list several times while the program
    // starts, and the installed voices do not change meanwhile.
    ListingOnce::Outcome l = listOnce();
    if (!l.ok)
        lastError = l.problem;
    return std::move(l.listing.voices);
}

int sampleRate()
{
    if (const int r = knownRate.load())
        return r;
    // The voice lister reports it without opening espeak-ng here.
    if (listOnce().ok)
        return knownRate.load();
    std::lock_guard lock(engineMutex());
    return ensureInitialised() ? rate : 0;
}

bool open()
{
    try {
        std::lock_guard lock(engineMutex());
        if (ensureInitialised())
            return true;
        lastError = startFailure();
    } catch (...) {
        lastError = "unknown failure";
    }
    return false;
}

namespace {
InputProbe &inputProbe()
{
    static InputProbe probe;
    return probe;
}
}  // namespace

void setInputProbe(InputProbe probe)
{
    inputProbe() = std::move(probe);
}

Result synthesize(const Request &request, const Sink &sink)
{
    try {
        if (inputProbe() && !request.text.empty())
            inputProbe()(request.text);
        if (request.text.empty()) {
            std::lock_guard lock(engineMutex());
            if (ensureInitialised())
                return Result::Done;
            lastError = startFailure();
            return Result::Failed;
        }
        std::int64_t samplesBefore = 0;
        for (const Piece &piece : splitIntoPieces(request.text)) {
            PieceSound sound;
            bool stopped = false;
            std::int64_t made = 0;
            if (!synthesizePiece(request, piece, samplesBefore, sound,
                    request.streamed ? &sink : nullptr, stopped, made))
                return Result::Failed;
            if (stopped)
                return Result::Stopped;
            // Delivered with the engine free, so a sink that waits for room in an audio queue
            // never holds up another engine's synthesis.
            if (!request.streamed && !deliver(sound, samplesBefore, sink))
                return Result::Stopped;
            samplesBefore += made;
        }
        return Result::Done;
    } catch (const std::exception &e) {
        lastError = e.what();
    } catch (...) {
        lastError = "unknown failure";
    }
    return Result::Failed;
}

std::string phonemes(const std::string &text, const std::string &voice)
{
    try {
        std::lock_guard lock(engineMutex());
        if (!ensureInitialised()) {
            lastError = startFailure();
            return {};
        }
        Request request;
        request.voice = voice;
        if (!selectVoice(request)) {
            lastError = "unknown voice: " + voice;
            return {};
        }
        std::string out;
        const void *next = text.c_str();
        // espeak-ng moves next on clause by clause and sets it to null at the end.
        while (next) {
            const char *clause = api.TextToPhonemes(&next, espeakCHARS_UTF8, 0);
            if (!clause)
                break;
            if (!out.empty() && *clause)
                out += ' ';
            out += clause;
        }
        return out;
    } catch (...) {
        lastError = "unknown failure";
        return {};
    }
}

std::string error()
{
    return lastError;
}

}  // namespace espeaksynth
