// Playback of an utterance: a playback thread per utterance drains the FIFO buffer that
// synthesis fills into three queue buffers of 50 ms on the audio output (16-bit mono linear
// PCM at 22050 samples a second), refilling each as it comes back. The output plays only real
// samples: while the FIFO runs short it waits, which is heard as silence, and the audio clock
// (how much of the utterance has been heard) therefore counts synthesis samples exactly. The
// playback driver lives as long as the speech controller; its output too, unless the backend
// asked for changes between utterances.
#pragma once

#include "platform/audio/PcmOutput.h"
#include "plugins/nuvoxa/MarkerMonitorCerence.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace nuvoxa {

class EngineEvents;
class FIFOBuffer;
class cerence;
class playBack;

// Samples a second of everything the plug-in plays and writes.
inline constexpr int kSampleRate = 22050;

// The playback thread's run loop: buffers that the output has finished with, and wake-ups.
class RunLoop
{
public:
    // Any thread.
    void post(std::uint64_t bufferId);
    void wake();
    // The playback thread: forgets what is queued.
    void clear();
    // The playback thread: waits until deadline or until something arrives, then hands over
    // the buffers that came back (in `returned`, replacing its content).
    void runUntil(
        std::chrono::steady_clock::time_point deadline, std::vector<std::uint64_t> &returned);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::uint64_t> returned_;
    bool woken_ = false;
};

// How the audio is laid out: linear PCM, 40 bytes.
struct AudioStreamBasicDescription
{
    double mSampleRate = 0;
    std::uint32_t mFormatID = 0;
    std::uint32_t mFormatFlags = 0;
    std::uint32_t mBytesPerPacket = 0;
    std::uint32_t mFramesPerPacket = 0;
    std::uint32_t mBytesPerFrame = 0;
    std::uint32_t mChannelsPerFrame = 0;
    std::uint32_t mBitsPerChannel = 0;
    std::uint32_t mReserved = 0;
};
static_assert(sizeof(AudioStreamBasicDescription) == 40);

inline constexpr std::uint32_t kAudioFormatLinearPCM = 0x6C70636D;  // 'lpcm'
inline constexpr std::uint32_t kLinearPCMFormatFlags = 12;  // signed integer, packed

// A base holding an audio queue (the output) and its format. The playback thread only.
class AudioQueueObject
{
public:
    explicit AudioQueueObject(audio::PcmOutput &queue);
    virtual ~AudioQueueObject() = default;
    AudioQueueObject(const AudioQueueObject &) = delete;
    AudioQueueObject &operator=(const AudioQueueObject &) = delete;

    // Whether the queue runs (or plays out what it holds).
    bool isRunning() const;
    const AudioStreamBasicDescription &audioFormat() const { return audioFormat_; }
    // Packets (samples) queued so far.
    std::int64_t startingPacketNumber() const { return startingPacketNumber_; }
    void incrementStartingPacketNumberBy(std::int64_t packets) { startingPacketNumber_ += packets; }

protected:
    audio::PcmOutput &queueObject_;
    AudioStreamBasicDescription audioFormat_;
    std::int64_t startingPacketNumber_ = 0;
};

// Drains the FIFO into the queue. Made per utterance on the playback thread, used there only.
class AudioPlayer final : public AudioQueueObject
{
public:
    AudioPlayer(audio::PcmOutput &queue, FIFOBuffer &fifo, playBack &driver);
    // Stops the queue at once when it still runs.
    ~AudioPlayer() override;

    // Starts the queue and primes its three buffers.
    void play();
    // Lets the queue play what it holds, then stop.
    void stop();
    // Stops the queue at once, dropping what it holds.
    void stopImmediately();
    bool isQueueRunning() const { return isRunning(); }

    // A queue buffer the output has finished with (unknown ids are passed over).
    void bufferDone(std::uint64_t id);
    // Fills the buffers that found the FIFO short, now that more may have come.
    void refillWaitingBuffers();

    std::uint32_t bufferByteSize() const { return bufferByteSize_; }
    std::uint32_t numPacketsToRead() const { return numPacketsToRead_; }

private:
    struct QueueBuffer
    {
        std::vector<std::int16_t> samples;
        std::uint64_t id = 0;  // as the output knows it while queued; 0 when not queued
        bool waiting = false;  // not queued because the FIFO was short
    };

    void setupPlaybackAudioQueueObject();
    void calculateSizesFor(double seconds);
    void setupAudioQueueBuffers();
    void playbackCallback(std::size_t index);

    playBack &delegate_;
    FIFOBuffer &audioBufferObject_;
    std::array<QueueBuffer, 3> buffers_;
    std::uint32_t bufferByteSize_ = 0;
    std::uint32_t numPacketsToRead_ = 0;
    float gain_ = 1.0f;  // the samples are played as they are
    bool audioPlayerShouldStopImmediately_ = false;
};

// The per-utterance driver loop, its stop request and the audio clock.
class playBack final : public AudioClock
{
public:
    explicit playBack(audio::OutputOptions options = {});
    ~playBack();
    playBack(const playBack &) = delete;
    playBack &operator=(const playBack &) = delete;

    void setDelegate(EngineEvents *delegate) { delegate_.store(delegate); }
    EngineEvents *delegate() const { return delegate_.load(); }

    // The main thread, before an utterance's threads start: makes the output on first use and
    // anew when the backend asked for has changed, clears what a previous utterance left (a
    // stop request among it) and starts the clock.
    void prepareUtterance();
    // The playback thread's body for one utterance, whose audio tts synthesises into its
    // FIFO buffer: returns once the last sample has been heard, or at once after a stop, and
    // always ends with didFinishSpeaking. Without an output or a FIFO it ends at once.
    void playTTSBuffer(cerence &tts);
    // Any thread: the running utterance stops within one pass of the loop (at most 50 ms).
    // Nothing when none runs.
    void stopPlayingTTSBuffer();
    // Tells the delegate, on this thread.
    void didFinishSpeaking();

    std::uint64_t heardNanoseconds() const override;
    // Samples of the current utterance heard so far.
    std::uint64_t heardFrames() const;
    // The output, once prepareUtterance made it. Any thread.
    audio::PcmOutput *output() const { return output_.load(); }

    bool doneSynthesizing() const { return doneSynthesizing_.load(); }
    bool donePlayingAudioBuffer() const { return donePlayingAudioBuffer_.load(); }
    void setDonePlayingAudioBuffer() { donePlayingAudioBuffer_.store(true); }

private:
    RunLoop runLoop_;
    const audio::OutputOptions options_;
    std::unique_ptr<audio::PcmOutput> ownedOutput_;
    std::optional<audio::Backend> outputAskedFor_;  // the request ownedOutput_ was made for
    std::atomic<audio::PcmOutput *> output_ { nullptr };
    std::atomic<std::uint64_t> base_ { 0 };  // output frames heard before this utterance
    std::atomic<bool> gStopPlaying_ { false };
    std::atomic<bool> doneSynthesizing_ { false };
    std::atomic<bool> donePlayingAudioBuffer_ { false };
    std::atomic<EngineEvents *> delegate_ { nullptr };
};

}  // namespace nuvoxa
