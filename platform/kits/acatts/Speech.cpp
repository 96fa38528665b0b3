// Rendering and playing one text. Messages are sent from the utterance's own thread and never
// while espeak-ng's lock is held, so a callback that waits for another thread (the plug-in waits
// for its main thread) cannot hold up synthesis elsewhere. The utterance's threads keep it alive;
// the one that drops the last reference lets itself go and joins the other.
#include "platform/kits/acatts/Speech.h"

#include "platform/kits/espeak/EspeakSynth.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <strings.h>
#include <vector>

namespace acatts {

namespace {

// Turns a text into samples and word positions, and plays them while telling a callback which word
// is being heard. render cuts the text at its silence tags and lets a Renderer pass sound and
// pauses to a Timeline, with word positions counted in samples from the start. An Utterance does
// this with two threads: one renders into the audio output and queues the words, the other
// compares them with the sound played and sends the messages. They meet through mutex_ and
// changed_, and both watch cancelled_.
constexpr int kNormalWpm = 175;  // espeak-ng's rate at speed 100
constexpr int kWordPauseMs = 300;  // BABTTS_READ_WORD
constexpr int kMaxSilenceMs = 60000;
// Sound being played does not notify changed_, so the message thread has to look again at this
// interval to see whether a word's turn has come.
constexpr auto kMessagePoll = std::chrono::milliseconds(5);

// A stretch of text, or a pause asked for by a tag.
struct Piece
{
    std::string text;
    // Added to the word offsets within the piece, so that messages give places in the whole text.
    std::uint32_t offset = 0;  // of the text, in bytes of the whole text
    int silenceMs = -1;  // >= 0: a pause instead of text
};

// <silence msec="N"/> at i, letter case ignored: its end and N.
bool readSilence(const std::string &text, std::size_t i, std::size_t &end, int &ms)
{
    static const char opening[] = "<silence";
    const std::size_t n = text.size();
    if (strncasecmp(text.c_str() + i, opening, sizeof opening - 1) != 0)
        return false;
    std::size_t p = i + sizeof opening - 1;
    const auto skipSpace = [&] {
        while (p < n && std::isspace(static_cast<unsigned char>(text[p])))
            ++p;
    };
    // At least one space must follow the name: "<silencemsec=" is not a tag.
    const std::size_t beforeSpace = p;
    skipSpace();
    if (p == beforeSpace || strncasecmp(text.c_str() + p, "msec", 4) != 0)
        return false;
    p += 4;
    skipSpace();
    if (p >= n || text[p] != '=')
        return false;
    ++p;
    skipSpace();
    if (p >= n || (text[p] != '"' && text[p] != '\''))
        return false;
    const char quote = text[p++];
    const std::size_t digits = p;
    long value = 0;
    // At most six digits are read, which keeps value small enough for a long. A seventh stands
    // where the quote should be, so the tag is refused and read as ordinary text; 999999 is
    // accepted and cut to kMaxSilenceMs.
    while (p < n && std::isdigit(static_cast<unsigned char>(text[p])) && p - digits < 6)
        value = value * 10 + (text[p++] - '0');
    if (p == digits || p >= n || text[p] != quote)
        return false;
    ++p;
    skipSpace();
    // p is at most n here, so compare cannot throw; at the end of the text it finds nothing and
    // the tag is refused.
    if (text.compare(p, 2, "/>") != 0)
        return false;
    end = p + 2;
    ms = static_cast<int>(std::min<long>(value, kMaxSilenceMs));
    return true;
}

// With tags, Hi<silence msec="500"/>you gives "Hi" at offset 0, a pause of 500 ms at 2, and "you"
// at 23, as the tag is 21 bytes long. Without tags, or where a tag does not parse, the characters
// stay in the text. An empty text gives no pieces.
std::vector<Piece> pieces(const std::string &text, bool tags)
{
    std::vector<Piece> out;
    Piece current;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = 0;
        int ms = 0;
        if (tags && text[i] == '<' && readSilence(text, i, end, ms)) {
            if (!current.text.empty())
                out.push_back(std::move(current));
            out.push_back({ {}, static_cast<std::uint32_t>(i), ms });
            current = Piece {};
            current.offset = static_cast<std::uint32_t>(end);
            i = end;
            continue;
        }
        current.text += text[i++];
    }
    if (!current.text.empty())
        out.push_back(std::move(current));
    return out;
}

class Renderer
{
public:
    Renderer(const std::atomic<bool> &cancelled, Timeline &timeline, int pauseSamples)
        : cancelled_(cancelled)
        , timeline_(timeline)
        , pauseSamples_(pauseSamples)
    { }

    bool emit(const std::int16_t *samples, std::size_t count)
    {
        if (cancelled_.load())
            return false;
        if (count == 0)
            return true;
        if (!timeline_.samples(samples, count))
            return false;
        total_ += static_cast<std::int64_t>(count);
        return true;
    }

    // Sent in blocks of up to 1024 samples, so a cancel is noticed during a long pause: 2500 goes
    // out as 1024, 1024 and 452.
    bool silence(std::int64_t count)
    {
        static const std::int16_t zeros[1024] = {};
        while (count > 0) {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(count, 1024));
            if (!emit(zeros, n))
                return false;
            count -= static_cast<std::int64_t>(n);
        }
        return true;
    }

    Rendered speak(const Voice &voice, const Settings &settings, const Piece &piece)
    {
        espeaksynth::Request request;
        request.text = piece.text;
        request.voice = voice.synthesisVoice;
        request.pitch = voice.pitch;
        // Speed 100 gives 175 words a minute and 300 gives 525; 30 gives 52.5, which is rounded to
        // 53.
        request.rateWpm = static_cast<int>(std::lround(kNormalWpm * settings.speed / 100.0));
        std::int64_t pieceDone = 0;  // samples of this piece so far
        const auto result = espeaksynth::synthesize(request,
            [&](const std::int16_t *samples, std::size_t count,
                const std::vector<espeaksynth::WordMark> &words) {
                std::size_t from = 0;
                for (const auto &w : words) {
                    // w.sample counts from the start of the piece, so taking off pieceDone gives
                    // an index into this block. The clamp keeps it inside the block and not before
                    // sound already sent, as emit would otherwise read outside samples.
                    const auto at
                        = static_cast<std::size_t>(std::clamp<std::int64_t>(w.sample - pieceDone,
                            static_cast<std::int64_t>(from), static_cast<std::int64_t>(count)));
                    // The pause goes before each word but the first of the whole text, since
                    // wordsSoFar_ runs on across pieces. The sound up to the word has to go out
                    // before the pause.
                    if (pauseSamples_ > 0 && wordsSoFar_ > 0) {
                        if (!emit(samples + from, at - from) || !silence(pauseSamples_))
                            return false;
                        from = at;
                    }
                    // at - from is the sound before the word that is not sent yet. With total_
                    // 5000, from 0 and at 300 the word lies at 5300. With a pause of 6615 samples
                    // (300 ms at 22050 a second) the 300 and the pause are already in total_ and
                    // from equals at, so it lies at 11915.
                    timeline_.word(total_ + static_cast<std::int64_t>(at - from),
                        piece.offset + static_cast<std::uint32_t>(w.textOffset),
                        static_cast<std::uint32_t>(w.textLength));
                    ++wordsSoFar_;
                }
                // Inserted pauses are not counted, because the synthesiser's word marks know
                // nothing of them.
                pieceDone += static_cast<std::int64_t>(count);
                return emit(samples + from, count - from);
            });
        if (result == espeaksynth::Result::Failed)
            return Rendered::Failed;
        return result == espeaksynth::Result::Stopped || cancelled_.load() ? Rendered::Stopped
                                                                           : Rendered::Done;
    }

private:
    const std::atomic<bool> &cancelled_;
    Timeline &timeline_;
    const std::int64_t pauseSamples_;
    std::int64_t total_ = 0;
    int wordsSoFar_ = 0;
};

}  // namespace

int sampleRate()
{
    return espeaksynth::sampleRate();
}

Rendered render(const Voice &voice, const Settings &settings, const std::string &text,
    std::uint32_t flags, const std::atomic<bool> &cancelled, Timeline &timeline)
{
    const int rate = sampleRate();
    if (rate <= 0)
        return Rendered::Failed;
    Renderer renderer(
        cancelled, timeline, (flags & BABTTS_READ_WORD) ? rate * kWordPauseMs / 1000 : 0);
    for (const Piece &piece : pieces(text, (flags & BABTTS_TAG_SAPI) != 0)) {
        if (piece.silenceMs >= 0) {
            // Multiplied as 64 bits: 48000 samples a second times 60000 ms would overflow a 32-bit
            // int.
            if (!renderer.silence(static_cast<std::int64_t>(rate) * piece.silenceMs / 1000))
                return Rendered::Stopped;
            continue;
        }
        const Rendered r = renderer.speak(voice, settings, piece);
        if (r != Rendered::Done)
            return r;
    }
    return cancelled.load() ? Rendered::Stopped : Rendered::Done;
}

std::shared_ptr<Utterance> Utterance::start(Voice voice, Settings settings, std::string text,
    std::uint32_t flags, Callback callback, std::unique_ptr<cprckit::PcmOutput> output)
{
    std::shared_ptr<Utterance> u(new Utterance);
    u->voice_ = std::move(voice);
    u->settings_ = settings;
    u->text_ = std::move(text);
    u->flags_ = flags;
    u->callback_ = callback;
    u->output_ = std::move(output);
    try {
        // The fields are filled in before this, so the threads can read them without the lock.
        // Each thread's own reference keeps the utterance alive while it runs.
        u->synthesis_ = std::thread([self = u] {
            self->synthesise();
        });
        u->messages_ = std::thread([self = u] {
            self->sendMessages();
        });
    } catch (...) {
        // No thread: whatever did start sees the cancel and ends.
        u->cancel();
        return nullptr;
    }
    return u;
}

Utterance::~Utterance()
{
    for (std::thread *t : { &synthesis_, &messages_ }) {
        if (!t->joinable())
            continue;
        if (t->get_id() == std::this_thread::get_id())
            t->detach();
        else
            t->join();  // its function has returned: it held a reference until then
    }
}

void Utterance::synthesise()
{
    class ToOutput final : public Timeline
    {
    public:
        explicit ToOutput(Utterance &u)
            : u_(u)
        { }
        bool samples(const std::int16_t *samples, std::size_t count) override
        {
            u_.output_->queue(samples, count);
            u_.changed_.notify_all();
            return !u_.cancelled_.load();
        }
        void word(std::int64_t sample, std::uint32_t offset, std::uint32_t length) override
        {
            std::lock_guard lock(u_.mutex_);
            // The offset goes in the low 32 bits and the length in the high ones: offset 23 and
            // length 3 give 12884901911. Renderer reports a word before sending its sound, so the
            // word is queued in time.
            u_.words_.push_back({ sample, offset | (static_cast<std::uint64_t>(length) << 32) });
            u_.changed_.notify_all();
        }

    private:
        Utterance &u_;
    } timeline(*this);

    // A synthesis that fails still ends: the messages of what was made, then the end.
    render(voice_, settings_, text_, flags_, cancelled_, timeline);
    std::lock_guard lock(mutex_);
    synthesised_ = true;
    synthesisReturned_ = true;
    changed_.notify_all();
}

// Call with lock held; it is held again on return. It is let go during the callback, so that the
// callback may pause or cancel this utterance without a deadlock. Queue and flags may therefore
// have changed afterwards.
void Utterance::send(std::unique_lock<std::mutex> &lock, std::uint32_t message,
    std::uint32_t maskBit, std::uint64_t param)
{
    if (cancelled_.load() || !callback_.function || !(callback_.mask & maskBit))
        return;
    inCallback_ = true;
    lock.unlock();
    try {
        callback_.function(callback_.instance, message, callback_.callbackInstance, param);
    } catch (...) {
        // A C++ callback that throws must not unwind through the engine.
    }
    lock.lock();
    inCallback_ = false;
    changed_.notify_all();
}

void Utterance::sendMessages()
{
    std::unique_lock lock(mutex_);
    while (!cancelled_.load()) {
        // While paused nothing is sent, not even a word whose sound had been played already
        // when the pause came: the pause holds the words where it found them.
        if (paused_) {
            changed_.wait_for(lock, kMessagePoll);
            continue;
        }
        // Words are queued in the order of their sound, so testing the first is enough. The end is
        // considered only when no word is left.
        if (!words_.empty()) {
            if (output_->played() >= words_.front().sample) {
                const Word w = words_.front();
                words_.pop_front();
                send(lock, BABTTS_MSG_WORD, ACATTS_MASK_WORD, w.param);
                continue;
            }
        } else if (synthesised_ && !output_->busy()) {
            // Set before the messages go out, so that active() is already false when the callback
            // hears of the end and the engine lets it start new speech. If the callback cancels
            // during the first message, send drops the second.
            ended_ = true;
            send(lock, BABTTS_MSG_TEXTEND, ACATTS_MASK_TEXTEND, 0);
            send(lock, BABTTS_MSG_END, ACATTS_MASK_END, 0);
            break;
        }
        changed_.wait_for(lock, kMessagePoll);
    }
    messagesReturned_ = true;
    changed_.notify_all();
}

bool Utterance::active() const
{
    std::lock_guard lock(mutex_);
    return !cancelled_.load() && !ended_;
}

void Utterance::setPaused(bool paused)
{
    // Held before the sound stops and let go after it goes on, so no word overtakes its sound.
    if (paused) {
        std::lock_guard lock(mutex_);
        paused_ = true;
    }
    output_->setPaused(paused);
    std::lock_guard lock(mutex_);
    paused_ = paused;
    changed_.notify_all();
}

void Utterance::cancel()
{
    cancelled_.store(true);
    if (output_)
        output_->stop();
    // cancelled_ changes without the mutex, so a waiting thread might have tested it just before
    // and not be asleep yet. Taking the mutex here keeps the notification from falling into that
    // gap.
    std::lock_guard lock(mutex_);
    changed_.notify_all();
}

// After a cancel this returns at once, though the threads may still be running; finished() tells
// when they are done.
void Utterance::waitEnded()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
        return messagesReturned_ || cancelled_.load();
    });
}

bool Utterance::finished() const
{
    std::lock_guard lock(mutex_);
    return synthesisReturned_ && messagesReturned_;
}

void Utterance::release()
{
    cancel();
    std::unique_lock lock(mutex_);
    const bool onMessageThread = messages_.get_id() == std::this_thread::get_id();
    // Synthesis is waited for in every case. The message thread is not when it is inside the
    // callback, which may itself be waiting for the caller, when it is the caller, or when it was
    // never started.
    changed_.wait(lock, [&] {
        return synthesisReturned_
            && (messagesReturned_ || inCallback_ || onMessageThread || !messages_.joinable());
    });
}

}  // namespace acatts
