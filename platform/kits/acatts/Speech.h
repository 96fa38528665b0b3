// How the engine turns text into speech. render() makes the timeline of one text: its samples and
// the sample at which each word starts, with the pauses that the flags and tags ask for.
// Utterance plays one timeline on an output and sends its messages from a thread of its own.
#pragma once

#include "platform/kits/acatts/Voices.h"
#include "platform/kits/acatts/acatts.h"
#include "platform/kits/cprckit/PcmOutput.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace acatts {

struct Settings
{
    int speed = 100;  // percent
    int waveFormat = ACATTS_WAVEFORMAT_PCM16;
    std::uint64_t callbackInstance = 0;
    std::uint32_t messageMask = 0xFFFFFFFFu;
};

class Timeline
{
public:
    virtual ~Timeline() = default;
    // Sound in order; false stops the rendering.
    virtual bool samples(const std::int16_t *samples, std::size_t count) = 0;
    // A word whose sound starts at sample (counted from the start of the text), at [offset,
    // offset + length) in bytes of the text. Comes before the samples it starts in.
    virtual void word(std::int64_t sample, std::uint32_t offset, std::uint32_t length) = 0;
};

enum class Rendered { Done, Stopped, Failed };

// Renders text at the engine's sample rate (sampleRate()). Runs on the calling thread; stops soon
// after cancelled turns true.
Rendered render(const Voice &voice, const Settings &settings, const std::string &text,
    std::uint32_t flags, const std::atomic<bool> &cancelled, Timeline &timeline);

// Samples a second of everything the engine makes.
int sampleRate();

// One spoken text: a synthesis thread that fills the output and a message thread that sends each
// word as it is heard, then the text end and the end. Thread-safe.
class Utterance
{
public:
    struct Callback
    {
        BabTtsCallback function = nullptr;
        BabTtsInstance *instance = nullptr;
        std::uint64_t callbackInstance = 0;
        std::uint32_t mask = 0;
    };

    // Starts speaking on threads of its own; nullptr (and nothing left running) when they cannot
    // be made. The callback runs on the message thread only.
    static std::shared_ptr<Utterance> start(Voice voice, Settings settings, std::string text,
        std::uint32_t flags, Callback callback, std::unique_ptr<cprckit::PcmOutput> output);
    ~Utterance();

    // Speaking or paused, not yet ended or cancelled.
    bool active() const;
    // Once paused, no message is sent until the speech goes on again (but the one that was
    // being sent as the pause came).
    void setPaused(bool paused);
    // Stops the sound and every later message at once; does not wait.
    void cancel();
    // Waits until the end message has been sent or the utterance was cancelled.
    void waitEnded();
    // Both threads have returned.
    bool finished() const;
    // After cancel(): joins the threads, or lets the message thread go on its own when it is
    // inside the callback (it ends as soon as the callback returns).
    void release();

private:
    Utterance() = default;
    void synthesise();
    void sendMessages();
    void send(std::unique_lock<std::mutex> &lock, std::uint32_t message, std::uint32_t maskBit,
        std::uint64_t param);

    struct Word
    {
        std::int64_t sample;
        std::uint64_t param;
    };

    Voice voice_;
    Settings settings_;
    std::string text_;
    std::uint32_t flags_ = 0;
    Callback callback_;
    std::unique_ptr<cprckit::PcmOutput> output_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<bool> cancelled_ { false };
    std::deque<Word> words_;
    bool synthesised_ = false;
    bool ended_ = false;
    bool inCallback_ = false;
    bool paused_ = false;
    bool synthesisReturned_ = false;
    bool messagesReturned_ = false;
    std::thread synthesis_;
    std::thread messages_;
};

}  // namespace acatts
