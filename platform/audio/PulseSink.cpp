// The PulseAudio sink, on the simple API. Its buffer is kept short (about 50 ms) so that a
// stop is heard at once and the played position is close to the truth; it starts playing
// with the first frame and never holds frames back after an underrun.
#include "platform/audio/Sink.h"

#include <atomic>
#include <cstdint>
#include <pulse/error.h>
#include <pulse/simple.h>

namespace audio {

namespace {

class PulseSink : public Sink
{
public:
    PulseSink(pa_simple *stream, const Format &format)
        : stream_(stream)
        , format_(format)
    { }
    ~PulseSink() override { pa_simple_free(stream_); }

    Backend backend() const override { return Backend::Pulse; }

    bool write(const std::int16_t *samples, std::size_t frames) override
    {
        if (interrupted_.load())
            return false;
        int error = 0;
        const std::size_t bytes = frames * static_cast<std::size_t>(format_.channels) * 2;
        if (pa_simple_write(stream_, samples, bytes, &error) < 0) {
            error_ = pa_strerror(error);
            return false;
        }
        return true;
    }

    std::uint64_t pendingFrames() override
    {
        int error = 0;
        const pa_usec_t latency = pa_simple_get_latency(stream_, &error);
        if (latency == static_cast<pa_usec_t>(-1))
            return 0;
        return latency * static_cast<std::uint64_t>(format_.sampleRate) / 1'000'000;
    }

    void flush() override
    {
        int error = 0;
        pa_simple_flush(stream_, &error);
    }

    // A write to PulseAudio waits at most for the room of one short buffer, so it is left to
    // finish; the next one is refused.
    void interrupt() override { interrupted_.store(true); }
    void resume() override { interrupted_.store(false); }

private:
    pa_simple *stream_;
    const Format format_;
    std::atomic<bool> interrupted_ { false };
};

}  // namespace

std::unique_ptr<Sink> makePulseSink(
    const Format &format, const std::string &streamName, std::string &why)
{
    pa_sample_spec spec {};
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = static_cast<std::uint32_t>(format.sampleRate);
    spec.channels = static_cast<std::uint8_t>(format.channels);
    const std::uint32_t bytesPerSecond
        = spec.rate * static_cast<std::uint32_t>(format.channels) * 2;
    pa_buffer_attr attributes {};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = bytesPerSecond / 20;
    attributes.prebuf = 0;
    attributes.minreq = static_cast<std::uint32_t>(-1);
    attributes.fragsize = static_cast<std::uint32_t>(-1);
    int error = 0;
    pa_simple *stream = pa_simple_new(nullptr, "Lectavo", PA_STREAM_PLAYBACK, nullptr,
        streamName.c_str(), &spec, nullptr, &attributes, &error);
    if (!stream) {
        why = pa_strerror(error);
        return nullptr;
    }
    return std::make_unique<PulseSink>(stream, format);
}

}  // namespace audio
