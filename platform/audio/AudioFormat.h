// What the audio layer plays and writes: 16-bit signed PCM, interleaved, at a given rate, and
// the backends an output can run on. No Qt here: plug-ins and kits use this layer.
#pragma once

#include <optional>
#include <string_view>

namespace audio {

struct Format
{
    int sampleRate = 22050;  // frames per second
    int channels = 1;  // samples per frame, interleaved
};

inline bool isValid(const Format &f)
{
    return f.sampleRate >= 1000 && f.sampleRate <= 384000 && f.channels >= 1 && f.channels <= 8;
}

enum class Backend {
    Null,  // consumes at real-time pace and plays nothing
    NullFast,  // consumes at once: tests that only need the samples to pass
    Pulse,  // the PulseAudio server of the session
};

// The backend LECTAVO_AUDIO asks for: "null", "null-fast" or "pulse"; none for anything else
// (unset, empty, "auto"), which means PulseAudio when a server answers, else the null sink.
std::optional<Backend> requestedBackend(std::string_view value);

std::string_view backendName(Backend backend);

}  // namespace audio
