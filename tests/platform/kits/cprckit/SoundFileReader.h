// Test helpers for the engine kits: a reader of WAV and AIFF files that walks their chunks the way
// any player would (so it does not share the writer's assumptions), and a scoped environment
// variable.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace kittest {

struct Sound
{
    std::string container;  // "RIFF" or "FORM"
    std::uint32_t containerSize = 0;  // the size field of the outer chunk
    std::uint64_t fileSize = 0;
    int format = 0;  // WAV: 1 for PCM; AIFF: 1
    int channels = 0;
    int bits = 0;
    int rate = 0;
    std::uint32_t frames = 0;  // AIFF's frame count
    std::vector<std::int16_t> samples;
};

inline std::vector<unsigned char> fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

inline std::uint32_t le(const std::vector<unsigned char> &b, std::size_t at, int n)
{
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

inline std::uint32_t be(const std::vector<unsigned char> &b, std::size_t at, int n)
{
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

// A RIFF WAVE or AIFF file with 16-bit samples; nothing when it is neither or is cut short.
inline std::optional<Sound> readSound(const std::string &path)
{
    const std::vector<unsigned char> b = fileBytes(path);
    if (b.size() < 12)
        return std::nullopt;
    Sound s;
    s.fileSize = b.size();
    s.container.assign(b.begin(), b.begin() + 4);
    const bool wav = s.container == "RIFF" && std::string(b.begin() + 8, b.begin() + 12) == "WAVE";
    const bool aiff = s.container == "FORM" && std::string(b.begin() + 8, b.begin() + 12) == "AIFF";
    if (!wav && !aiff)
        return std::nullopt;
    const auto num = [&](std::size_t at, int n) {
        return wav ? le(b, at, n) : be(b, at, n);
    };
    s.containerSize = num(4, 4);
    bool haveFormat = false, haveData = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id(
            b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
        const std::uint32_t size = num(at + 4, 4);
        const std::size_t body = at + 8;
        if (body + size > b.size())
            return std::nullopt;
        if (wav && id == "fmt " && size >= 16) {
            s.format = static_cast<int>(le(b, body, 2));
            s.channels = static_cast<int>(le(b, body + 2, 2));
            s.rate = static_cast<int>(le(b, body + 4, 4));
            s.bits = static_cast<int>(le(b, body + 14, 2));
            haveFormat = true;
        } else if (aiff && id == "COMM" && size >= 18) {
            s.format = 1;
            s.channels = static_cast<int>(be(b, body, 2));
            s.frames = be(b, body + 2, 4);
            s.bits = static_cast<int>(be(b, body + 6, 2));
            // 80-bit extended: exponent, then a 64-bit mantissa with its top bit set.
            const int exponent = static_cast<int>(be(b, body + 8, 2)) - 16383;
            const std::uint64_t mantissa
                = (static_cast<std::uint64_t>(be(b, body + 10, 4)) << 32) | be(b, body + 14, 4);
            s.rate = static_cast<int>(mantissa >> (63 - exponent));
            haveFormat = true;
        } else if ((wav && id == "data") || (aiff && id == "SSND")) {
            const std::size_t first = aiff ? body + 8 + be(b, body, 4) : body;
            for (std::size_t p = first; p + 1 < body + size; p += 2) {
                const std::uint32_t v = wav ? le(b, p, 2) : be(b, p, 2);
                s.samples.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(v)));
            }
            haveData = true;
        }
        at = body + size + (size & 1);
    }
    if (!haveFormat || !haveData)
        return std::nullopt;
    return s;
}

// Sets (or, with a null value, removes) an environment variable for the life of the object, then
// restores it.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const char *value)
        : name_(name)
    {
        if (const char *old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace kittest
