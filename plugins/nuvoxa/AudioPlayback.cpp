// The playback loop runs in passes of at most 50 ms; a buffer coming back, samples arriving
// in the FIFO or a stop end a pass early. Once synthesis is over, the last partial block is
// queued and the output plays out what it holds. A device that makes no progress for 20
// passes after synthesis has ended is given up on, so an utterance always ends.
#include "plugins/nuvoxa/AudioPlayback.h"

#include "plugins/nuvoxa/Cerence.h"
#include "plugins/nuvoxa/EngineEvents.h"
#include "plugins/nuvoxa/FIFOBuffer.h"

#include <cmath>
#include <cstdlib>

namespace nuvoxa {

namespace {
// With no progress and no early wake-ups, the give-up limit is 20 × 50 ms, about one second; a
// pass that ends early counts as a whole one.
constexpr auto kPass = std::chrono::milliseconds(50);
constexpr int kIdleLimit = 20;

// The backend an output made now would be asked for: the options' own, else LECTAVO_AUDIO's.
std::optional<audio::Backend> askedBackend(const audio::OutputOptions &options)
{
    if (options.backend)
        return options.backend;
    const char *env = std::getenv("LECTAVO_AUDIO");
    return audio::requestedBackend(env ? env : "");
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// RunLoop

void RunLoop::post(std::uint64_t bufferId)
{
    {
        std::lock_guard lock(mutex_);
        returned_.push_back(bufferId);
    }
    changed_.notify_all();
}

void RunLoop::wake()
{
    {
        std::lock_guard lock(mutex_);
        // The flag outlives the notification, so a wake that comes while the playback thread is
        // busy makes its next runUntil return at once instead of being lost.
        woken_ = true;
    }
    changed_.notify_all();
}

void RunLoop::clear()
{
    std::lock_guard lock(mutex_);
    returned_.clear();
    woken_ = false;
}

void RunLoop::runUntil(
    std::chrono::steady_clock::time_point deadline, std::vector<std::uint64_t> &returned)
{
    returned.clear();
    std::unique_lock lock(mutex_);
    // The predicate absorbs spurious wake-ups. At the deadline the wait ends with nothing queued
    // and `returned` stays empty, which callers treat as an ordinary pass.
    changed_.wait_until(lock, deadline, [&] {
        return woken_ || !returned_.empty();
    });
    woken_ = false;
    returned.assign(returned_.begin(), returned_.end());
    returned_.clear();
}

// ---------------------------------------------------------------------------------------------
// AudioQueueObject

AudioQueueObject::AudioQueueObject(audio::PcmOutput &queue)
    : queueObject_(queue)
{ }

bool AudioQueueObject::isRunning() const
{
    return queueObject_.isRunning();
}

// ---------------------------------------------------------------------------------------------
// AudioPlayer

AudioPlayer::AudioPlayer(audio::PcmOutput &queue, FIFOBuffer &fifo, playBack &driver)
    : AudioQueueObject(queue)
    , delegate_(driver)
    , audioBufferObject_(fifo)
{
    setupPlaybackAudioQueueObject();
}

AudioPlayer::~AudioPlayer()
{
    if (queueObject_.isRunning())
        queueObject_.stop();
}

void AudioPlayer::setupPlaybackAudioQueueObject()
{
    audioFormat_.mSampleRate = kSampleRate;
    audioFormat_.mFormatID = kAudioFormatLinearPCM;
    audioFormat_.mFormatFlags = kLinearPCMFormatFlags;
    // A packet is one frame of one 16-bit channel, so packets, frames and samples are the same
    // count, and the player converts between them and bytes with a plain factor of 2.
    audioFormat_.mBytesPerPacket = 2;
    audioFormat_.mFramesPerPacket = 1;
    audioFormat_.mBytesPerFrame = 2;
    audioFormat_.mChannelsPerFrame = 1;
    audioFormat_.mBitsPerChannel = 16;
    gain_ = 1.0f;
}

void AudioPlayer::calculateSizesFor(double seconds)
{
    if (audioFormat_.mFramesPerPacket != 0) {
        // For 0.05 s this gives 22050 / 1 * 0.05 * 2 = 2205 bytes. The halving below rounds down
        // to 1102 samples, so a block is really 2204 bytes, just under 50 ms.
        bufferByteSize_ = static_cast<std::uint32_t>(
            std::trunc(audioFormat_.mSampleRate / audioFormat_.mFramesPerPacket * seconds * 2));
    } else {
        bufferByteSize_ = 4096;
    }
    numPacketsToRead_ = bufferByteSize_ / 2;
}

void AudioPlayer::setupAudioQueueBuffers()
{
    calculateSizesFor(0.05);
    for (std::size_t i = 0; i < buffers_.size(); ++i) {
        // The vector must hold numPacketsToRead_ samples before the callback runs, because the
        // FIFO writes up to twice that many bytes straight into it.
        buffers_[i].samples.assign(numPacketsToRead_, 0);
        playbackCallback(i);
        if (delegate_.donePlayingAudioBuffer())
            break;
    }
}

void AudioPlayer::play()
{
    // The loop in playTTSBuffer lasts only while the queue runs, so the queue is started even if
    // the FIFO is still empty and all three buffers begin as waiting.
    queueObject_.start();
    setupAudioQueueBuffers();
}

void AudioPlayer::stop()
{
    if (audioPlayerShouldStopImmediately_)
        queueObject_.stop();
    else
        queueObject_.stopAfterQueue();
}

void AudioPlayer::stopImmediately()
{
    queueObject_.stop();
}

void AudioPlayer::bufferDone(std::uint64_t id)
{
    for (std::size_t i = 0; i < buffers_.size(); ++i) {
        // An id of 0 marks a buffer that is not queued, so a reported 0 must not match one. The id
        // is cleared before the refill, which may leave the buffer unqueued.
        if (id != 0 && buffers_[i].id == id) {
            buffers_[i].id = 0;
            playbackCallback(i);
            return;
        }
    }
}

void AudioPlayer::refillWaitingBuffers()
{
    // Any waiting buffer may take the next block: samples leave the FIFO in order and are queued
    // right away, so the array order has no bearing on what is heard.
    for (std::size_t i = 0; i < buffers_.size(); ++i)
        if (buffers_[i].waiting)
            playbackCallback(i);
}

void AudioPlayer::playbackCallback(std::size_t index)
{
    QueueBuffer &buffer = buffers_[index];
    buffer.waiting = false;
    // Once the last samples are queued, returning buffers are left alone and the queue can run
    // dry.
    if (delegate_.donePlayingAudioBuffer() || buffer.samples.empty())
        return;
    const std::uint32_t n = numPacketsToRead_;
    std::uint32_t bytes = 2 * n;
    if (!audioBufferObject_.getFromFIFOBuffer(bytes, buffer.samples.data())) {
        if (!delegate_.doneSynthesizing()) {
            // Synthesis is behind: the output waits rather than play made-up silence, so
            // every sample it plays is one of the utterance.
            buffer.waiting = true;
            return;
        }
        // Only after synthesis has ended is a partial block accepted. Clearing the lowest bit
        // keeps whole 16-bit samples: 301 bytes become 300, which is 150 samples.
        bytes = audioBufferObject_.getAvailableFromFIFOBuffer(bytes, buffer.samples.data()) & ~1u;
    }
    if (bytes > 0) {
        buffer.id = queueObject_.enqueue(buffer.samples.data(), bytes / 2);
        if (buffer.id != 0)
            incrementStartingPacketNumberBy(bytes / 2);
        else
            buffer.waiting = !delegate_.doneSynthesizing();
    } else {
        buffer.waiting = !delegate_.doneSynthesizing();
    }
    // This check follows the enqueue so that the final block is in the queue before the stop. With
    // 3000 bytes left, one buffer takes 2204, the next takes 796, and that second call finds the
    // FIFO empty and ends the utterance.
    if (delegate_.doneSynthesizing() && audioBufferObject_.availableBytes() == 0) {
        stop();
        delegate_.setDonePlayingAudioBuffer();
    }
}

// ---------------------------------------------------------------------------------------------
// playBack

playBack::playBack(audio::OutputOptions options)
    : options_(std::move(options))
{ }

playBack::~playBack()
{
    // The shared pointer is cleared before the output is destroyed, so later calls to output() and
    // heardFrames() get null and 0 instead of a dangling pointer.
    output_.store(nullptr);
    ownedOutput_.reset();
}

void playBack::prepareUtterance()
{
    // The controller lives as long as the process: an output made for another request than
    // today's (LECTAVO_AUDIO changed since) is made anew, so no utterance keeps an old pace.
    // No thread of the utterance before runs any more.
    const std::optional<audio::Backend> asked = askedBackend(options_);
    if (ownedOutput_ && asked != outputAskedFor_) {
        output_.store(nullptr);
        ownedOutput_.reset();
    }
    if (!ownedOutput_) {
        ownedOutput_
            = std::make_unique<audio::PcmOutput>(audio::Format { kSampleRate, 1 }, options_);
        // The callback only posts the id; the refill itself happens on the playback thread, the
        // only one allowed to touch the AudioPlayer.
        ownedOutput_->setBufferDone([this](std::uint64_t id, bool) {
            runLoop_.post(id);
        });
        outputAskedFor_ = asked;
        output_.store(ownedOutput_.get());
    }
    runLoop_.clear();
    // Stop requests are cleared here and not at the start of playTTSBuffer, so a stop that arrives
    // after this call but before the playback thread gets going still ends the utterance.
    gStopPlaying_.store(false);
    doneSynthesizing_.store(false);
    donePlayingAudioBuffer_.store(false);
    // The output keeps counting across utterances, so its present count becomes this utterance's
    // zero.
    base_.store(ownedOutput_->playedFrames());
}

void playBack::playTTSBuffer(cerence &tts)
{
    doneSynthesizing_.store(false);
    donePlayingAudioBuffer_.store(false);
    bool stopped = false;
    audio::PcmOutput *out = output_.load();
    // This shared pointer keeps the FIFO alive for as long as the player refers to it.
    const std::shared_ptr<FIFOBuffer> fifo = tts.audioBuffer();
    if (out && fifo) {
        try {
            AudioPlayer player(*out, *fifo, *this);
            // Installed before the buffers are primed: samples that arrive between priming and the
            // first wait leave a wake behind, so that wait returns at once.
            fifo->setAddedListener([this] {
                runLoop_.wake();
            });
            player.play();
            int idle = 0;
            std::uint64_t lastHeard = heardFrames();
            std::vector<std::uint64_t> returned;
            while (player.isQueueRunning() && idle < kIdleLimit && !gStopPlaying_.load()) {
                if (tts.isSynthesizing()) {
                    doneSynthesizing_.store(false);
                } else {
                    // Idle passes are counted only from here on, so slow synthesis is never
                    // mistaken for a stuck device. Any newly heard frame sets the count back to 0.
                    doneSynthesizing_.store(true);
                    const std::uint64_t heard = heardFrames();
                    idle = heard == lastHeard ? idle + 1 : 0;
                    lastHeard = heard;
                }
                runLoop_.runUntil(std::chrono::steady_clock::now() + kPass, returned);
                for (const std::uint64_t id : returned)
                    player.bufferDone(id);
                // Runs on every pass, not just when samples arrive, since a waiting buffer must
                // also notice that synthesis has ended and take the partial block.
                player.refillWaitingBuffers();
            }
            fifo->setAddedListener(nullptr);
            if (gStopPlaying_.load() || idle >= kIdleLimit) {
                player.stopImmediately();
                stopped = true;
            }
        } catch (...) {
            // The utterance ends like a stopped one: whatever failed, an end event follows.
            fifo->setAddedListener(nullptr);
            out->stop();
            stopped = true;
        }
    } else {
        stopped = true;
    }
    gStopPlaying_.store(false);
    // Reached on every path above; the engine learns how playback ended before the delegate gets
    // its event.
    tts.playbackDidEnd(stopped);
    didFinishSpeaking();
}

void playBack::stopPlayingTTSBuffer()
{
    // The flag is set before the wake; the other way round, the loop could wake, see no request
    // and sleep through another pass.
    gStopPlaying_.store(true);
    runLoop_.wake();
}

void playBack::didFinishSpeaking()
{
    if (EngineEvents *d = delegate_.load())
        d->didFinishSpeaking();
}

std::uint64_t playBack::heardFrames() const
{
    const audio::PcmOutput *out = output_.load();
    if (!out)
        return 0;
    const std::uint64_t played = out->playedFrames();
    const std::uint64_t base = base_.load();
    // prepareUtterance publishes a new output before it updates base_, so a reader in between can
    // see a count below the old base; unsigned subtraction would then wrap to a huge value.
    return played > base ? played - base : 0;
}

std::uint64_t playBack::heardNanoseconds() const
{
    // Multiplying first keeps the precision: 11025 frames give exactly 500,000,000 ns. The 64-bit
    // product would overflow only after more than nine days of one utterance.
    return heardFrames() * 1'000'000'000ull / kSampleRate;
}

}  // namespace nuvoxa
