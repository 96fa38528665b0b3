// Sound file layouts: WAV is little-endian with a 44-byte header; AIFF is big-endian with a
// 54-byte header (FORM, COMM with an 80-bit sample rate, SSND); raw has none. Sizes in the
// headers are rewritten by every commit.
#include "platform/kits/cprckit/SoundFile.h"

#include <utility>
#include <vector>

namespace cprckit {

namespace {

// Room for the data chunk in a 32-bit size field, with the rest of the header.
constexpr std::int64_t kMaxDataBytes = 0xFFFFFFFFll - 64;

// The low n bytes of v, least significant first unless big.
void putNumber(std::vector<unsigned char> &out, std::uint32_t v, int n, bool big)
{
    for (int i = 0; i < n; ++i) {
        const int shift = 8 * (big ? n - 1 - i : i);
        out.push_back(static_cast<unsigned char>((v >> shift) & 0xFF));
    }
}

void tag(std::vector<unsigned char> &out, const char (&fourCC)[5])
{
    out.insert(out.end(), fourCC, fourCC + 4);
}

// AIFF keeps its sample rate as an 80-bit IEEE extended number.
void extended80(std::vector<unsigned char> &out, std::uint32_t rate)
{
    int exponent = 31;
    while (exponent > 0 && !(rate & (1u << exponent)))
        --exponent;
    const std::uint64_t mantissa = static_cast<std::uint64_t>(rate) << (63 - exponent);
    putNumber(out, rate ? static_cast<std::uint32_t>(16383 + exponent) : 0, 2, true);
    putNumber(out, static_cast<std::uint32_t>(mantissa >> 32), 4, true);
    putNumber(out, static_cast<std::uint32_t>(mantissa & 0xFFFFFFFF), 4, true);
}

}  // namespace

SoundFileWriter::SoundFileWriter(std::string path, SoundFormat format, int sampleRate)
    : path_(std::move(path))
    , format_(format)
    , rate_(sampleRate)
{ }

SoundFileWriter::~SoundFileWriter()
{
    if (file_) {
        commit();
        std::fclose(file_);
    }
}

bool SoundFileWriter::open()
{
    if (file_)
        std::fclose(file_);
    samples_ = 0;
    failed_ = false;
    file_ = std::fopen(path_.c_str(), "wb");
    if (!file_) {
        failed_ = true;
        return false;
    }
    return writeHeader() && std::fflush(file_) == 0;
}

bool SoundFileWriter::put(const void *bytes, std::size_t size)
{
    if (failed_ || !file_)
        return false;
    if (size && std::fwrite(bytes, 1, size, file_) != size)
        failed_ = true;
    return !failed_;
}

bool SoundFileWriter::append(const std::int16_t *samples, std::size_t count)
{
    if (failed_ || !file_)
        return false;
    if ((samples_ + static_cast<std::int64_t>(count)) * 2 > kMaxDataBytes) {
        failed_ = true;
        return false;
    }
    std::vector<unsigned char> bytes;
    bytes.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        putNumber(bytes, static_cast<std::uint16_t>(samples[i]), 2, format_ == SoundFormat::Aiff);
    }
    if (!put(bytes.data(), bytes.size()))
        return false;
    samples_ += static_cast<std::int64_t>(count);
    return true;
}

bool SoundFileWriter::writeHeader()
{
    const auto dataBytes = static_cast<std::uint32_t>(samples_ * 2);
    const auto rate = static_cast<std::uint32_t>(rate_);
    std::vector<unsigned char> h;
    const bool big = format_ == SoundFormat::Aiff;
    const auto n16 = [&](std::uint32_t v) {
        putNumber(h, v, 2, big);
    };
    const auto n32 = [&](std::uint32_t v) {
        putNumber(h, v, 4, big);
    };
    switch (format_) {
    case SoundFormat::Raw:
        return true;
    case SoundFormat::Wav:
        tag(h, "RIFF");
        n32(36 + dataBytes);
        tag(h, "WAVE");
        tag(h, "fmt ");
        n32(16);
        n16(1);  // PCM
        n16(1);  // mono
        n32(rate);
        n32(rate * 2);  // bytes a second
        n16(2);  // bytes a frame
        n16(16);  // bits a sample
        tag(h, "data");
        n32(dataBytes);
        break;
    case SoundFormat::Aiff:
        tag(h, "FORM");
        n32(46 + dataBytes);
        tag(h, "AIFF");
        tag(h, "COMM");
        n32(18);
        n16(1);  // mono
        n32(static_cast<std::uint32_t>(samples_));
        n16(16);
        extended80(h, rate);
        tag(h, "SSND");
        n32(8 + dataBytes);
        n32(0);  // offset
        n32(0);  // block size
        break;
    }
    return put(h.data(), h.size());
}

bool SoundFileWriter::commit()
{
    if (failed_ || !file_)
        return false;
    if (format_ != SoundFormat::Raw) {
        if (std::fseek(file_, 0, SEEK_SET) != 0 || !writeHeader()
            || std::fseek(file_, 0, SEEK_END) != 0)
            failed_ = true;
    }
    if (!failed_ && std::fflush(file_) != 0)
        failed_ = true;
    return !failed_;
}

void SoundFileWriter::discard()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    std::remove(path_.c_str());
    failed_ = true;
}

}  // namespace cprckit
