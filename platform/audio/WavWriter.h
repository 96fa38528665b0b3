// Writing 16-bit PCM as a WAV file: a 44-byte header (RIFF, "fmt " of 16 bytes, "data") and
// the samples, little-endian. The header is written first as a placeholder and completed when
// the file is finished, so the samples never pass through memory as a whole. One writer is
// used by one thread at a time; separate writers may run on separate threads.
#pragma once

#include "platform/audio/AudioFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace audio {

inline constexpr std::size_t kWavHeaderBytes = 44;
// The largest data length the 32-bit RIFF length field can state.
inline constexpr std::uint64_t kWavMaxDataBytes = 0xFFFFFFFFu - 36;

class WavWriter
{
public:
    WavWriter() = default;
    // Finishes an open file; an error is then lost: call finish() to see it.
    ~WavWriter();
    WavWriter(const WavWriter &) = delete;
    WavWriter &operator=(const WavWriter &) = delete;

    // Creates or truncates the file and writes the placeholder header. false with error() when
    // it cannot, or the format is not one to write.
    bool open(const std::string &path, Format format);
    // Appends whole frames. false, writing nothing, when the file would outgrow the header's
    // length field or the device fails.
    bool append(const std::int16_t *samples, std::size_t sampleCount);
    // Writes the real header and closes the file; false when any step failed (a full disk
    // shows here at the latest).
    bool finish();

    bool isOpen() const { return file_ != nullptr; }
    std::uint64_t dataBytes() const { return dataBytes_; }
    const std::string &error() const { return error_; }

private:
    bool fail(const std::string &what);

    std::FILE *file_ = nullptr;
    std::string path_;
    Format format_;
    std::uint64_t dataBytes_ = 0;
    std::string error_;
};

// The header for `dataBytes` bytes of samples in `format`.
void wavHeader(unsigned char (&header)[kWavHeaderBytes], Format format, std::uint32_t dataBytes);

// Writes a whole WAV file at once.
bool writeWav(const std::string &path, Format format, const std::int16_t *samples,
    std::size_t sampleCount, std::string *error = nullptr);

}  // namespace audio
