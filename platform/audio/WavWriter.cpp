// The WAV writer: fixed little-endian fields whatever the machine, and stdio errors turned into
// messages; finish() reports the first failure of the whole file.
#include "platform/audio/WavWriter.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

namespace audio {

namespace {

// Shifting and masking, rather than copying memory, gives the same bytes on either byte order:
// 0x1234 is stored as 34 12.
void put16(unsigned char *at, std::uint16_t v)
{
    at[0] = static_cast<unsigned char>(v & 0xFF);
    at[1] = static_cast<unsigned char>(v >> 8);
}

void put32(unsigned char *at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

void wavHeader(unsigned char (&h)[kWavHeaderBytes], Format format, std::uint32_t dataBytes)
{
    const auto channels = static_cast<std::uint16_t>(format.channels);
    const auto rate = static_cast<std::uint32_t>(format.sampleRate);
    std::memcpy(h, "RIFF", 4);
    // The RIFF length counts what follows its own first 8 bytes, so 44 - 8 = 36 header bytes join
    // the samples. kWavMaxDataBytes is the largest length for which this sum does not wrap.
    put32(h + 4, dataBytes + 36);
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "fmt ", 4);
    put32(h + 16, 16);
    put16(h + 20, 1);  // linear PCM
    put16(h + 22, channels);
    put32(h + 24, rate);
    // Bytes per second at two bytes a sample: 48000 Hz stereo gives 192000, and the frame size in
    // the next field is then 4.
    put32(h + 28, rate * channels * 2);
    put16(h + 32, static_cast<std::uint16_t>(channels * 2));
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
}

WavWriter::~WavWriter()
{
    if (file_)
        finish();
}

// The message stays in error_ until the next open(), so a failed append() also makes the later
// finish() return false.
bool WavWriter::fail(const std::string &what)
{
    error_ = path_ + ": " + what;
    return false;
}

bool WavWriter::open(const std::string &path, Format format)
{
    if (file_)
        finish();
    path_ = path;
    error_.clear();
    dataBytes_ = 0;
    if (!isValid(format))
        return fail("not a format to write");
    format_ = format;
    file_ = std::fopen(path.c_str(), "wbe");
    if (!file_)
        return fail(std::strerror(errno));
    // All zeros until the length is known.
    const unsigned char placeholder[kWavHeaderBytes] = {};
    if (std::fwrite(placeholder, 1, sizeof placeholder, file_) != sizeof placeholder) {
        // Kept first, because fclose may change errno. Clearing file_ then stops the destructor
        // from finishing a closed file.
        const int e = errno;
        std::fclose(file_);
        file_ = nullptr;
        return fail(std::strerror(e));
    }
    return true;
}

bool WavWriter::append(const std::int16_t *samples, std::size_t sampleCount)
{
    if (!file_)
        return fail("not open");
    if (sampleCount % static_cast<std::size_t>(format_.channels) != 0)
        return fail("not whole frames");
    const std::uint64_t bytes = static_cast<std::uint64_t>(sampleCount) * 2;
    // Checked before writing, so a refused block leaves the file and dataBytes_ as they were.
    if (dataBytes_ + bytes > kWavMaxDataBytes)
        return fail("too long for a WAV file");
    if (sampleCount == 0)
        return true;
    if constexpr (std::endian::native == std::endian::little) {
        if (std::fwrite(samples, 2, sampleCount, file_) != sampleCount)
            return fail(std::strerror(errno));
    } else {
        std::vector<unsigned char> le(static_cast<std::size_t>(bytes));
        // The unsigned cast keeps the two's complement bits: -2 becomes 0xFFFE, stored as FE FF.
        for (std::size_t i = 0; i < sampleCount; ++i)
            put16(le.data() + 2 * i, static_cast<std::uint16_t>(samples[i]));
        if (std::fwrite(le.data(), 1, le.size(), file_) != le.size())
            return fail(std::strerror(errno));
    }
    // Counted only after the whole block was accepted, so the header never includes a block whose
    // write failed.
    dataBytes_ += bytes;
    return true;
}

bool WavWriter::finish()
{
    // The message of a failed open() is kept; "not open" is set only when there is no earlier
    // error.
    if (!file_)
        return error_.empty() ? fail("not open") : false;
    unsigned char header[kWavHeaderBytes];
    wavHeader(header, format_, static_cast<std::uint32_t>(dataBytes_));
    bool ok = std::fflush(file_) == 0 && std::fseek(file_, 0, SEEK_SET) == 0
        && std::fwrite(header, 1, sizeof header, file_) == sizeof header;
    const int e = errno;
    // fclose stands before the && so that the file is closed even when an earlier step failed.
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    if (!ok)
        return fail(std::strerror(e ? e : errno));
    return error_.empty();
}

bool writeWav(const std::string &path, Format format, const std::int16_t *samples,
    std::size_t sampleCount, std::string *error)
{
    WavWriter w;
    // A failed append() skips finish() here; the destructor of w closes the file after the message
    // has been copied out.
    const bool ok = w.open(path, format) && w.append(samples, sampleCount) && w.finish();
    if (!ok && error)
        *error = w.error();
    return ok;
}

}  // namespace audio
