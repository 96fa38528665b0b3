// MP3 decoding to 16-bit PCM with mpg123, from memory (the online voice's answers) or a file.
// Reentrant: each call has its own decoder, so engine threads may decode at the same time.
#pragma once

#include "platform/audio/AudioFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace audio {

struct Pcm
{
    Format format;
    std::vector<std::int16_t> samples;  // interleaved, format.channels per frame

    std::size_t frameCount() const
    {
        return format.channels > 0 ? samples.size() / static_cast<std::size_t>(format.channels) : 0;
    }
};

// Decodes a whole MP3. A stream that breaks off part way gives the frames before the break;
// data with no MP3 frame in it is an error, with the reason.
tl::expected<Pcm, std::string> decodeMp3(const void *data, std::size_t size);
tl::expected<Pcm, std::string> decodeMp3File(const std::string &path);

}  // namespace audio
