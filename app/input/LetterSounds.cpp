// WAV files are read whole (a letter sound is a fraction of a second) and checked chunk by
// chunk, so a damaged or foreign file is refused with its reason instead of being played as
// noise.
#include "input/LetterSounds.h"

#include "core/GlobalMod.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <utility>

namespace lettersounds {

// Finds and plays the short WAV file that belongs to a letter. The file is named after the code
// point of the upper-case letter, and readWav turns its content into 16-bit samples or gives the
// reason for refusing it. LetterSoundPlayer stops what is sounding, reads the new file and queues
// its samples on an output that is kept from one sound to the next while the sample rate and
// channels stay the same.
QString fileNameFor(const QString &letter)
{
    const QList<uint> codes = letter.toUcs4();
    if (codes.size() != 1)
        return {};
    // Both "a" and "A" become 65.wav. A letter whose upper case is longer than one character has
    // no file: "ß" becomes "SS".
    const QList<uint> upper = letter.toUpper().toUcs4();
    if (upper.size() != 1)
        return {};
    return QString::number(upper.front()) + QStringLiteral(".wav");
}

// Gives an empty item for anything but a single letter or when there is no folder. Whether the
// file exists is checked later, by readWav.
fw::FolderItem fileFor(const fw::FolderItem &folder, const QString &letter)
{
    const QString name = fileNameFor(letter);
    if (name.isEmpty() || folder.isNull())
        return {};
    return folder.Child(name);
}

namespace {

// Puts the bytes together lowest first, whatever the machine's own byte order or the address's
// alignment: 44 AC 00 00 in hex is 44100. The caller makes sure that four bytes are there.
std::uint32_t le32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16
        | std::uint32_t(u[3]) << 24;
}

std::uint16_t le16(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return std::uint16_t(u[0] | u[1] << 8);
}

tl::unexpected<QString> refuse(const char *why)
{
    return tl::unexpected<QString>(QLatin1String(why));
}

}  // namespace

tl::expected<audio::Pcm, QString> readWav(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return refuse("the file does not exist");
    // Checked before reading, because the whole file is taken into memory.
    if (file.size() > kMaxFileBytes)
        return refuse("the file is too large for a letter sound");
    if (!file.open(QIODevice::ReadOnly))
        return tl::unexpected<QString>(file.errorString());
    const QByteArray bytes = file.readAll();
    const char *d = bytes.constData();
    const std::size_t size = std::size_t(bytes.size());
    // The length stored in the header is not used; the walk below goes by the bytes really read.
    if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
        return refuse("not a WAV file");

    int formatTag = 0;
    int channels = 0;
    int bits = 0;
    std::uint32_t rate = 0;
    bool haveFormat = false;
    const char *data = nullptr;
    std::size_t dataBytes = 0;
    std::size_t at = 12;
    // With eight bytes left for a chunk's name and length, the subtraction for available cannot go
    // below zero. A shorter rest ends the walk.
    while (at + 8 <= size) {
        const char *chunk = d + at;
        const std::size_t length = le32(chunk + 4);
        const std::size_t body = at + 8;
        const std::size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end at the chunk's sixteenth byte, so a shorter chunk would be
            // read past its end.
            if (length < 16 || length > available)
                return refuse("the format chunk is damaged");
            formatTag = le16(chunk + 8);
            channels = le16(chunk + 10);
            rate = le32(chunk + 12);
            bits = le16(chunk + 22);
            if (formatTag == 0xFFFE && length >= 40)
                formatTag = le16(chunk + 32);  // the sub-format of an extensible header
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A writer that never finished its header leaves a length past the end: what is
            // there is taken.
            data = d + body;
            dataBytes = std::min(length, available);
            // The walk ends at the sound, so a format chunk that comes after it is not seen and
            // the file is refused.
            break;
        }
        if (length > available)
            return refuse("a chunk runs past the end of the file");
        // Chunks start at even offsets: one of length 5 is followed by a filler byte, so the next
        // begins 14 bytes after this one's start.
        at = body + length + (length & 1);
    }
    if (!haveFormat)
        return refuse("the file has no format chunk before its sound");
    if (formatTag != 1 || (bits != 8 && bits != 16))
        return refuse("the sound is not 8- or 16-bit integer PCM");
    // The rate is capped before it becomes an int, since a damaged 32-bit value could otherwise
    // turn negative. The check below then judges the capped value.
    const audio::Format format { int(std::min<std::uint32_t>(rate, 1000000)), channels };
    if (!audio::isValid(format))
        return refuse("the sample rate or the number of channels is out of range");
    if (!data)
        return refuse("the file has no sound data");
    const std::size_t frameBytes = std::size_t(channels) * std::size_t(bits / 8);
    // Rounds down, so an unfinished last frame is dropped: 10 bytes of 16-bit stereo, at 4 bytes a
    // frame, give 2 frames.
    const std::size_t frames = dataBytes / frameBytes;
    if (frames == 0)
        return refuse("the file holds no sound");

    audio::Pcm pcm;
    pcm.format = format;
    pcm.samples.resize(frames * std::size_t(channels));
    if (bits == 16) {
        for (std::size_t i = 0; i < pcm.samples.size(); ++i)
            pcm.samples[i] = std::int16_t(le16(data + 2 * i));
    } else {
        // 8-bit samples are unsigned with silence at 128, so they are shifted to centre on zero
        // and then scaled: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
        for (std::size_t i = 0; i < pcm.samples.size(); ++i)
            pcm.samples[i] = std::int16_t((int(static_cast<unsigned char>(data[i])) - 128) << 8);
    }
    return pcm;
}

}  // namespace lettersounds

LetterSoundPlayer::LetterSoundPlayer(audio::OutputOptions options)
    : options_(std::move(options))
{ }

LetterSoundPlayer::~LetterSoundPlayer()
{
    if (output_)
        output_->stop();
}

audio::OutputOptions LetterSoundPlayer::defaultOptions()
{
    audio::OutputOptions options;
    options.streamName = "Letter sounds";
    return options;
}

// The earlier sound is stopped before the new file is read, so it ends even when the new one is
// refused.
bool LetterSoundPlayer::Play(const QString &path)
{
    Stop();
    // The log names the folder, never the file: a file's name tells the letter typed.
    const QString where = QStringLiteral("a letter sound in ") + QFileInfo(path).dir().dirName();
    auto pcm = lettersounds::readWav(path);
    if (!pcm) {
        GlobalMod::DebugPrint(QStringLiteral("LetterSoundPlayer.Play Error (1): ") + where
            + QStringLiteral(" cannot be played: ") + pcm.error());
        return false;
    }
    const audio::Format &f = pcm->format;
    if (output_
        && (output_->format().sampleRate != f.sampleRate
            || output_->format().channels != f.channels)) {
        // Added before the output goes, so the total never drops: 300 frames on the old output and
        // 50 on the new one count as 350.
        playedBefore_ += output_->playedFrames();
        output_.reset();
    }
    if (!output_)
        output_ = std::make_unique<audio::PcmOutput>(f, options_);
    // An output kept from the sound before was stopped above and has to be started again before it
    // is given samples.
    output_->start();
    if (output_->enqueue(std::move(pcm->samples)) == 0) {
        GlobalMod::DebugPrint(QStringLiteral("LetterSoundPlayer.Play Error (2): ") + where
            + QStringLiteral(" cannot be played: the sound output did not take it"));
        return false;
    }
    return true;
}

void LetterSoundPlayer::Stop()
{
    if (output_)
        output_->stop();
}

bool LetterSoundPlayer::isPlaying() const
{
    return output_ && output_->isPlaying();
}

// Counts frames across all outputs so far, whatever their sample rates, so the total cannot be
// turned into a playing time.
std::uint64_t LetterSoundPlayer::playedFrames() const
{
    return playedBefore_ + (output_ ? output_->playedFrames() : 0);
}

// Without an output nothing has been queued yet, which counts as idle.
bool LetterSoundPlayer::waitUntilIdle(std::chrono::milliseconds timeout) const
{
    return !output_ || output_->waitUntilIdle(timeout);
}
