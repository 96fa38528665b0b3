// The PulseAudio sink, on the simple API. Its buffer is kept short (about 50 ms) so that a
// stop is heard at once and the played position is close to the truth; it starts playing
// with the first frame and never holds frames back after an underrun. The PulseAudio library
// is opened at the first sink, not linked: with the libraries it brings (libsndfile and its
// codecs among them) it would cost every start of the program milliseconds before its first
// line runs, and a run on the null sink never needs it.
#include "platform/OpenedLibrary.h"
#include "platform/audio/Sink.h"

#include <atomic>
#include <cstdint>
#include <pulse/error.h>
#include <pulse/simple.h>

namespace audio {

namespace {

// The calls of the simple API used here.
struct Pulse
{
    decltype(&pa_simple_new) simpleNew = nullptr;
    decltype(&pa_simple_free) simpleFree = nullptr;
    decltype(&pa_simple_write) simpleWrite = nullptr;
    decltype(&pa_simple_get_latency) simpleGetLatency = nullptr;
    decltype(&pa_simple_flush) simpleFlush = nullptr;
    decltype(&pa_strerror) strerror = nullptr;
};

// The library, opened once (on whichever thread asks first) and kept; nullptr when it cannot
// be had, with why saying why.
const Pulse *pulse(std::string &why)
{
    static std::string problem;
    static const Pulse *const opened = []() -> const Pulse * {
        void *simple = openedlibrary::open("libpulse-simple.so.0", problem);
        // pa_strerror is the main library's: it comes with the simple one.
        void *main = simple ? openedlibrary::open("libpulse.so.0", problem) : nullptr;
        static Pulse calls;
        if (!main || !openedlibrary::resolve(simple, calls.simpleNew, "pa_simple_new", problem)
            || !openedlibrary::resolve(simple, calls.simpleFree, "pa_simple_free", problem)
            || !openedlibrary::resolve(simple, calls.simpleWrite, "pa_simple_write", problem)
            || !openedlibrary::resolve(
                simple, calls.simpleGetLatency, "pa_simple_get_latency", problem)
            || !openedlibrary::resolve(simple, calls.simpleFlush, "pa_simple_flush", problem)
            || !openedlibrary::resolve(main, calls.strerror, "pa_strerror", problem)) {
            problem = "the PulseAudio library cannot be used: " + problem;
            return nullptr;
        }
        return &calls;
    }();
    if (!opened)
        why = problem;
    return opened;
}

class PulseSink : public Sink
{
public:
    PulseSink(const Pulse &calls, pa_simple *stream, const Format &format)
        : pa_(calls)
        , stream_(stream)
        , format_(format)
    { }
    ~PulseSink() override { pa_.simpleFree(stream_); }

    Backend backend() const override { return Backend::Pulse; }

    bool write(const std::int16_t *samples, std::size_t frames) override
    {
        if (interrupted_.load())
            return false;
        int error = 0;
        const std::size_t bytes = frames * static_cast<std::size_t>(format_.channels) * 2;
        if (pa_.simpleWrite(stream_, samples, bytes, &error) < 0) {
            error_ = pa_.strerror(error);
            return false;
        }
        return true;
    }

    std::uint64_t pendingFrames() override
    {
        int error = 0;
        const pa_usec_t latency = pa_.simpleGetLatency(stream_, &error);
        if (latency == static_cast<pa_usec_t>(-1))
            return 0;
        return latency * static_cast<std::uint64_t>(format_.sampleRate) / 1'000'000;
    }

    void flush() override
    {
        int error = 0;
        pa_.simpleFlush(stream_, &error);
    }

    // A write to PulseAudio waits at most for the room of one short buffer, so it is left to
    // finish; the next one is refused.
    void interrupt() override { interrupted_.store(true); }
    void resume() override { interrupted_.store(false); }

private:
    const Pulse &pa_;
    pa_simple *stream_;
    const Format format_;
    std::atomic<bool> interrupted_ { false };
};

}  // namespace

bool openPulseLibrary(std::string &why)
{
    return pulse(why) != nullptr;
}

std::unique_ptr<Sink> makePulseSink(
    const Format &format, const std::string &streamName, std::string &why)
{
    const Pulse *calls = pulse(why);
    if (!calls)
        return nullptr;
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
    pa_simple *stream = calls->simpleNew(nullptr, "Lectavo", PA_STREAM_PLAYBACK, nullptr,
        streamName.c_str(), &spec, nullptr, &attributes, &error);
    if (!stream) {
        why = calls->strerror(error);
        return nullptr;
    }
    return std::make_unique<PulseSink>(*calls, stream, format);
}

}  // namespace audio
