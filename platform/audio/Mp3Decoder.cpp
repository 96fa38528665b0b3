// Decoding runs mpg123 in feed mode over the whole buffer, asking for 16-bit output at any rate;
// the stream ends where its format would change.
#include "platform/audio/Mp3Decoder.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mpg123.h>
#include <mutex>

namespace audio {

namespace {

struct HandleDeleter
{
    void operator()(mpg123_handle *h) const { mpg123_delete(h); }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

tl::expected<Handle, std::string> newDecoder()
{
    static std::once_flag initialised;
    std::call_once(initialised, [] {
        mpg123_init();
    });
    int error = MPG123_OK;
    Handle h(mpg123_new(nullptr, &error));
    if (!h)
        return tl::make_unexpected(std::string("no MP3 decoder: ") + mpg123_plain_strerror(error));
    mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Whatever the stream's rate and channels, the samples come out as 16-bit signed.
    mpg123_format_none(h.get());
    const long *rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(h.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(h.get()) != MPG123_OK)
        return tl::make_unexpected(std::string("no MP3 decoder: ") + mpg123_strerror(h.get()));
    return h;
}

}  // namespace

tl::expected<Pcm, std::string> decodeMp3(const void *data, std::size_t size)
{
    if (!data || size == 0)
        return tl::make_unexpected(std::string("no MP3 data"));
    auto decoder = newDecoder();
    if (!decoder)
        return tl::make_unexpected(decoder.error());
    mpg123_handle *h = decoder->get();
    if (mpg123_feed(h, static_cast<const unsigned char *>(data), size) != MPG123_OK)
        return tl::make_unexpected(std::string("MP3 data refused: ") + mpg123_strerror(h));

    Pcm pcm;
    bool haveFormat = false;
    std::vector<unsigned char> chunk(32768);
    for (;;) {
        std::size_t bytes = 0;
        const int result = mpg123_read(h, chunk.data(), chunk.size(), &bytes);
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(h, &rate, &channels, &encoding);
            const Format announced { static_cast<int>(rate), channels };
            if (!haveFormat) {
                pcm.format = announced;
                haveFormat = true;
                continue;
            }
            // Speech does not change format part way; frames in another one would be read
            // wrongly, so the stream ends there.
            if (announced.sampleRate != pcm.format.sampleRate
                || announced.channels != pcm.format.channels)
                break;
            continue;
        }
        if (bytes > 0 && haveFormat) {
            const std::size_t count = bytes / sizeof(std::int16_t);
            const std::size_t at = pcm.samples.size();
            pcm.samples.resize(at + count);
            std::memcpy(pcm.samples.data() + at, chunk.data(), count * sizeof(std::int16_t));
        }
        if (result == MPG123_OK)
            continue;
        if (result == MPG123_NEED_MORE || result == MPG123_DONE)
            break;
        // Broken data: what came before the break is kept.
        if (pcm.samples.empty())
            return tl::make_unexpected(std::string("not MP3 data: ") + mpg123_strerror(h));
        break;
    }
    if (!haveFormat || pcm.samples.empty())
        return tl::make_unexpected(std::string("not MP3 data: no frame found"));
    // Whole frames only, in case the stream broke inside one.
    pcm.samples.resize(pcm.frameCount() * static_cast<std::size_t>(pcm.format.channels));
    return pcm;
}

tl::expected<Pcm, std::string> decodeMp3File(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return tl::make_unexpected(path + ": " + std::strerror(errno));
    const std::vector<char> bytes(
        (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return tl::make_unexpected(path + ": read error");
    return decodeMp3(bytes.data(), bytes.size());
}

}  // namespace audio
