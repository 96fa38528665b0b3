// The decoded sound is queued as one buffer on an output of the player's own; the output's
// report that it has been heard is posted to the main thread with the number of the playback,
// which stop() and a new play() move on.
#include "platform/macos/AVFoundationMBS.h"

#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/PcmOutput.h"
#include "platform/framework/Scheduler.h"

#include <mutex>

namespace macos {

void AVFoundationMBS::audioPlayerDidFinishPlaying(AVAudioPlayerMBS &, bool) { }

// The player owns this record, while the closure posted by heard() holds it weakly, so a report
// still waiting neither keeps it alive nor touches it once the player is gone.
struct AVAudioPlayerMBS::Shared : std::enable_shared_from_this<Shared>
{
    AVAudioPlayerMBS *owner = nullptr;  // main thread
    std::weak_ptr<AVFoundationMBS> delegate;  // main thread
    audio::Pcm pcm;
    bool playing = false;  // main thread

    // Guards generation and lastBuffer, which heard() reads from the output's callback.
    std::mutex mutex;
    std::uint64_t generation = 0;
    std::uint64_t lastBuffer = 0;
    std::unique_ptr<audio::PcmOutput> output;

    // The output is stopped and destroyed while the mutex and ids its callback uses still exist.
    ~Shared()
    {
        if (output)
            output->stop();
        output.reset();
    }

    std::uint64_t currentGeneration()
    {
        std::lock_guard lock(mutex);
        return generation;
    }

    // Only the buffer queued last counts. On a new player, play() takes generation to 1 through
    // stop() and then to 2, so the closure carries 2; a stop() before it runs makes it 3, and the
    // closure returns without calling the delegate.
    void heard(std::uint64_t id, bool played)
    {
        std::uint64_t gen = 0;
        {
            std::lock_guard lock(mutex);
            if (!played || id != lastBuffer)
                return;
            gen = generation;
        }
        std::weak_ptr<Shared> weak = shared_from_this();
        fw::post([weak, gen] {
            const auto self = weak.lock();
            if (!self || !self->owner || self->currentGeneration() != gen || !self->playing)
                return;
            // Cleared before the call, so a delegate that starts play() again keeps the flag that
            // play() sets.
            self->playing = false;
            if (const auto d = self->delegate.lock())
                d->audioPlayerDidFinishPlaying(*self->owner, true);
        });
    }
};

AVAudioPlayerMBS::AVAudioPlayerMBS(
    const QByteArray &data, const QString &fileTypeHint, std::shared_ptr<NSErrorMBS> &error)
    : shared_(std::make_shared<Shared>())
{
    shared_->owner = this;
    error.reset();
    if (fileTypeHint.compare(QStringLiteral("public.mp3"), Qt::CaseInsensitive) != 0) {
        error = std::make_shared<NSErrorMBS>(
            NSErrorMBS { 1954115647, QStringLiteral("The file type is not supported.") });
        return;
    }
    auto decoded = audio::decodeMp3(data.constData(), static_cast<std::size_t>(data.size()));
    if (!decoded) {
        error = std::make_shared<NSErrorMBS>(NSErrorMBS { 1954115647,
            QStringLiteral("The audio data could not be read: ")
                + QString::fromStdString(decoded.error()) });
        return;
    }
    shared_->pcm = std::move(*decoded);
}

AVAudioPlayerMBS::~AVAudioPlayerMBS()
{
    // This leaves lastBuffer at 0, so a late report returns from heard() before
    // shared_from_this(), which would throw during the record's destruction.
    stop();
    shared_->owner = nullptr;
}

void AVAudioPlayerMBS::setDelegate(std::weak_ptr<AVFoundationMBS> delegate)
{
    shared_->delegate = std::move(delegate);
}

bool AVAudioPlayerMBS::play()
{
    Shared &s = *shared_;
    if (s.pcm.samples.empty())
        return false;
    stop();
    if (!s.output) {
        s.output = std::make_unique<audio::PcmOutput>(s.pcm.format);
        Shared *raw = &s;  // the output goes with the record, so the callback never outlives it
        s.output->setBufferDone([raw](std::uint64_t id, bool played) {
            raw->heard(id, played);
        });
    }
    s.output->start();
    // Held across enqueue(), so a report for the new buffer waits in heard() until lastBuffer has
    // its id. An id of 0 counts as nothing queued.
    std::lock_guard lock(s.mutex);
    ++s.generation;
    s.lastBuffer = s.output->enqueue(s.pcm.samples.data(), s.pcm.samples.size());
    s.playing = s.lastBuffer != 0;
    return s.playing;
}

void AVAudioPlayerMBS::stop()
{
    Shared &s = *shared_;
    {
        // Released before the output is stopped, so a report made during that call can still take
        // the mutex; it then finds lastBuffer 0 and is dropped.
        std::lock_guard lock(s.mutex);
        ++s.generation;
        s.lastBuffer = 0;
    }
    s.playing = false;
    if (s.output)
        s.output->stop();
}

bool AVAudioPlayerMBS::isPlaying() const
{
    return shared_->playing;
}

double AVAudioPlayerMBS::duration() const
{
    const audio::Pcm &p = shared_->pcm;
    // 36000 frames at a rate of 24000 give 1.5; a rate of 0 gives 0.0 instead of a division by
    // zero.
    return p.format.sampleRate > 0 ? double(p.frameCount()) / p.format.sampleRate : 0.0;
}

}  // namespace macos
