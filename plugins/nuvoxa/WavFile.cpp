// The header bytes come from the audio layer's WAV writer, so the plug-in's files and the
// program's own are laid out alike.
#include "plugins/nuvoxa/WavFile.h"

#include "platform/audio/WavWriter.h"
#include "plugins/nuvoxa/AudioPlayback.h"
#include "plugins/nuvoxa/HostLink.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace nuvoxa {

namespace {

// Creates the raw sample file of a save and later turns it into a WAV file. The conversion
// measures the raw file, finds the real target, fills a new file next to it and renames that over
// the target as its last step. Header and samples go through one stream: zeros first, then the
// samples, then the true header over the zeros. The first error decides the result, and the later
// steps then only clean up.
constexpr std::size_t kCopyChunk = 64 * 1024;

std::string temporaryFolder()
{
    const char *dir = std::getenv("TMPDIR");
    std::string folder = dir && *dir ? dir : "/tmp";
    // The size test keeps a folder of just "/" from becoming empty.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// A path that ends in a slash gives an empty name, which createRawFile replaces with its own.
std::string lastComponent(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A link is kept: the file it names is the one replaced.
std::string resolvedTarget(const std::string &path)
{
    struct stat st;
    // lstat looks at the link itself; stat would follow it and never report one.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char *real = ::realpath(path.c_str(), nullptr)) {
            std::string target = real;
            std::free(real);
            return target;
        }
    }
    return path;
}

// A new file beside target, made exclusively with the usual permissions (0666 less the umask).
int createSibling(const std::string &target, std::string &path)
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[24];
        // The mask keeps 48 bits, so the suffix is a dot and twelve hex digits.
        std::snprintf(suffix, sizeof suffix, ".%012llx",
            static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        path = target + suffix;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try; other errors would come back each time.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writePieces(std::FILE *file, const unsigned char (&header)[audio::kWavHeaderBytes])
{
    // Three pieces: RIFF and WAVE, the format chunk, the data chunk's head.
    return std::fwrite(header, 1, 12, file) == 12 && std::fwrite(header + 12, 1, 24, file) == 24
        && std::fwrite(header + 36, 1, 8, file) == 8;
}

NUAN_ERROR copySamples(std::FILE *raw, std::FILE *wav, std::uint64_t length)
{
    std::vector<char> chunk(kCopyChunk);
    while (length > 0) {
        const std::size_t want
            = length < kCopyChunk ? static_cast<std::size_t>(length) : kCopyChunk;
        const std::size_t got = std::fread(chunk.data(), 1, want, raw);
        if (got != want)
            return NUAN_E_FILEREADERROR;
        if (std::fwrite(chunk.data(), 1, got, wav) != got)
            return NUAN_E_FILEWRITEERROR;
        length -= got;
    }
    return NUAN_OK;
}

}  // namespace

std::FILE *createRawFile(const std::string &wavPath, std::string &path)
{
    std::string name = lastComponent(wavPath);
    // The search resumes behind each replacement; "a.wav.wav" becomes "a.pcm.pcm".
    for (std::size_t at = name.find(".wav"); at != std::string::npos;
         at = name.find(".wav", at + 4))
        name.replace(at, 4, ".pcm");
    // Leaves room for the seven characters of ".XXXXXX" within the longest file name allowed.
    if (name.empty() || name.size() > NAME_MAX - 8)
        name = "speech.pcm";
    std::string pattern = temporaryFolder() + "/" + name + ".XXXXXX";
    // mkostemp writes the chosen name over the X's, so it needs a writable, terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    path = buffer.data();
    std::FILE *file = ::fdopen(fd, "wb");
    // Without a stream the descriptor and the empty file would be left over, so both are undone
    // here.
    if (!file) {
        ::close(fd);
        ::unlink(path.c_str());
        return nullptr;
    }
    return file;
}

bool writeStubWAVEHeader(std::FILE *file)
{
    const unsigned char zeros[audio::kWavHeaderBytes] = {};
    return file && writePieces(file, zeros);
}

bool writeWAVEHeader(std::FILE *file, std::uint32_t dataLength, std::uint32_t samplesPerSecond)
{
    if (!file || std::fseek(file, 0, SEEK_SET) != 0)
        return false;
    unsigned char header[audio::kWavHeaderBytes];
    audio::wavHeader(header, audio::Format { static_cast<int>(samplesPerSecond), 1 }, dataLength);
    return writePieces(file, header);
}

NUAN_ERROR convertToWav(const std::string &wavPath, const std::string &rawPath)
{
    std::FILE *raw = std::fopen(rawPath.c_str(), "rbe");
    if (!raw)
        return NUAN_E_COULDNOTOPENFILE;
    if (fseeko(raw, 0, SEEK_END) != 0) {
        logLine("fseek failed\n");
        std::fclose(raw);
        return NUAN_E_FILESEEK;
    }
    const off_t end = ftello(raw);
    // The size is checked before it is narrowed to the header's 32 bits.
    if (end < 0 || static_cast<std::uint64_t>(end) > audio::kWavMaxDataBytes
        || fseeko(raw, 0, SEEK_SET) != 0) {
        std::fclose(raw);
        return end < 0 ? NUAN_E_FILESEEK : NUAN_E_FILEWRITEERROR;
    }
    const auto length = static_cast<std::uint32_t>(end);

    // The link is resolved first so that the new file lies in the real target's folder; rename
    // cannot cross file systems.
    const std::string target = resolvedTarget(wavPath);
    std::string temporary;
    const int fd = createSibling(target, temporary);
    std::FILE *wav = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!wav) {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
        }
        std::fclose(raw);
        return NUAN_E_COULDNOTOPENFILE;
    }
    // The zeros hold the first 44 bytes, so the samples land right behind the header's place.
    NUAN_ERROR result = writeStubWAVEHeader(wav) ? NUAN_OK : NUAN_E_FILEWRITEERROR;
    if (result == NUAN_OK)
        result = copySamples(raw, wav, length);
    if (result == NUAN_OK && !writeWAVEHeader(wav, length, kSampleRate))
        result = NUAN_E_FILEWRITEERROR;
    std::fclose(raw);
    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    if (result == NUAN_OK && (std::fflush(wav) != 0 || ::fsync(::fileno(wav)) != 0))
        result = NUAN_E_FILEWRITEERROR;
    struct stat st;
    if (result == NUAN_OK && ::stat(target.c_str(), &st) == 0)
        ::fchmod(::fileno(wav), st.st_mode & 07777);  // a replaced file keeps its permissions
    // Closing can still report a failed write, but an earlier error is kept.
    if (std::fclose(wav) != 0 && result == NUAN_OK)
        result = NUAN_E_FILEWRITEERROR;
    if (result == NUAN_OK && ::rename(temporary.c_str(), target.c_str()) != 0)
        result = NUAN_E_FILEWRITEERROR;
    if (result != NUAN_OK)
        ::unlink(temporary.c_str());
    return result;
}

}  // namespace nuvoxa
