// The process's one espeak-ng synthesiser, for the stand-in engine kits: UTF-8 text in, 16-bit
// mono PCM at sampleRate() and one mark per word out. espeak-ng keeps global state, so it is
// used by one thread at a time: a synthesis takes it a sentence at a time and calls the sink
// between sentences with it free, so a sink that waits never holds up another engine; or, for a
// sink that never waits, as espeak-ng makes the sound (a streamed request). A synthesis runs
// wholly on the calling thread.
// No Qt; no exception leaves a call.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#if defined(LECTAVO_ESPEAK_BUILDING)
#define LECTAVO_ESPEAK_API __attribute__((visibility("default")))
#else
#define LECTAVO_ESPEAK_API
#endif

namespace espeaksynth {

// One word of the text: where it stands in the text and where its sound starts.
struct WordMark
{
    std::size_t textOffset = 0;  // in bytes of the UTF-8 text
    std::size_t textLength = 0;  // in bytes, never 0
    std::int64_t sample = 0;  // first sample of the word, counted from the start of the text
};

struct VoiceInfo
{
    std::string name;  // espeak-ng's voice name, as voices() lists it ("English (Great Britain)")
    std::string identifier;  // what synthesize() takes ("gmw/en", or a language such as "sv")
    std::string language;  // its first language ("en-gb", "sv")
    int gender = 0;  // 0 unknown, 1 male, 2 female
};

struct Request
{
    std::string text;  // UTF-8, plain: nothing in it is markup
    std::string voice = "en";  // an identifier or a language code
    int rateWpm = 175;  // words a minute, 80 to 450
    int pitch = 50;  // 0 to 100
    int volume = 100;  // 0 to 200
    // The sink is called with each stretch of sound as soon as espeak-ng has made it (about
    // 100 ms of sound each), with the engine held: its first sound comes without waiting for
    // the rest of the sentence. Such a sink must not wait.
    bool streamed = false;
};

// The length of sound espeak-ng is asked to make before a streamed synthesis's first hand-over,
// in ms: espeak-ng makes a stretch whole before it hands any of it over, and raises a length
// this short to its own least (about 50 ms). The later stretches are about 100 ms each.
inline constexpr int kStreamedFirstStretchMs = 20;

// Receives the sound as it is made: count samples, and the words whose sound starts in them (in
// text order). Returns false to stop the synthesis at once.
using Sink = std::function<bool(
    const std::int16_t *samples, std::size_t count, const std::vector<WordMark> &words)>;

enum class Result { Done, Stopped, Failed };

// Samples a second of everything synthesize() delivers (22050), or 0 when espeak-ng is missing.
// Once the voices are listed, known without opening espeak-ng in this process.
LECTAVO_ESPEAK_API int sampleRate();

// The voices espeak-ng offers, listed once a process by the voice lister, a helper program
// (espeak-ng reads every voice file for a listing, and opening it here would map its sound
// libraries for good); empty when espeak-ng is missing or the lister fails, hangs or writes no
// listing: error() then says why, at each call. A lister that could not be started at all (no
// process to be had just then) is tried again at the next call. May block for the listing
// (bounded); any thread.
LECTAVO_ESPEAK_API std::vector<VoiceInfo> voices();

// Opens espeak-ng in this process now, unless it is open: what the first synthesis would do
// otherwise, so that a caller with time to spare before its first speech can take the cost
// then. false, with error(), when espeak-ng is missing. Any thread; may wait for a synthesis.
LECTAVO_ESPEAK_API bool open();

// What the voice lister reports.
struct VoiceListing
{
    int sampleRate = 0;  // samples a second
    std::vector<VoiceInfo> voices;
};

// Reads the voice lister's whole output: a line "lectavo-espeak-voices 1", a line "rate <n>",
// one line a voice (tab-separated: "voice", name, identifier, language, gender 0 to 2), and
// the line "end". false, with why, for anything else: a cut-off listing, a line of another
// kind, a field missing or out of range, or the lister's own "error <why>" line.
LECTAVO_ESPEAK_API bool parseVoiceListing(
    const std::string &text, VoiceListing &listing, std::string &why);

// Runs argv (argv[0] a path; no shell; stdin from /dev/null) and reads its listing, waiting at
// most bound, after which the program is killed. false, with why, when it could not be
// started, ended with a failure, was killed or wrote no listing; listing is then empty.
// started, when given, tells whether the program ran at all. Blocks the calling thread.
LECTAVO_ESPEAK_API bool runVoiceLister(const std::vector<std::string> &argv,
    std::chrono::milliseconds bound, VoiceListing &listing, std::string &why,
    bool *started = nullptr);

// A listing made once: what run gave, or the failure of a lister that ran, is kept for good (a
// lister that ran and failed fails again, and one that hangs costs its bound each time); a
// lister that could not be started is run again at the next get(). Any thread.
class LECTAVO_ESPEAK_API ListingOnce
{
public:
    // Fills listing, or why; started as runVoiceLister sets it.
    using Run = std::function<bool(VoiceListing &listing, std::string &why, bool &started)>;
    struct Outcome
    {
        bool ok = false;
        VoiceListing listing;
        std::string problem;  // why it failed, when it did
    };
    explicit ListingOnce(Run run);
    Outcome get();

private:
    Run run_;
    std::mutex mutex_;
    bool kept_ = false;
    Outcome outcome_;
};

// The voice lister this library runs: helpers/lectavo-espeak-voices beside it, in the build
// tree as installed; "" when this library's own place cannot be had.
LECTAVO_ESPEAK_API std::string voiceListerPath();

// Synthesises the whole text through sink. Failed: espeak-ng is missing, the voice is unknown or
// synthesis failed (error() says why). An empty text is Done with no sound.
LECTAVO_ESPEAK_API Result synthesize(const Request &request, const Sink &sink);

// The phonemes espeak-ng gives the text in the voice (its ASCII phoneme mnemonics, words
// separated by a blank), or "" when espeak-ng is missing or the voice is unknown. Holds the
// engine for the call only; a later synthesis sets its own voice again.
LECTAVO_ESPEAK_API std::string phonemes(const std::string &text, const std::string &voice);

// For tests: told the text of each synthesis as it begins, on the thread that synthesises;
// nullptr for none. Set it while nothing speaks.
using InputProbe = std::function<void(const std::string &text)>;
LECTAVO_ESPEAK_API void setInputProbe(InputProbe probe);

// Why the last failing call on this thread failed.
LECTAVO_ESPEAK_API std::string error();

}  // namespace espeaksynth
