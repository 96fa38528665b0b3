// WAV files as an independent reader sees them: every header field at its offset, the
// samples byte for byte, and clear failures for a missing folder, a full disk and data too
// long for the header.
#include "platform/audio/WavWriter.h"

#include "support/Fixture.h"
#include "tests/platform/audio/AudioTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Builds the number from single bytes, so the result does not depend on the machine's byte order:
// 44 AC 00 00 gives 0xAC44, or 44100. The top byte is cast first because 0x80 or more shifted by
// 24 does not fit an int. The four bytes from at onwards must lie inside b.
std::uint32_t le32(const QByteArray &b, int at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData() + at);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t le16(const QByteArray &b, int at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData() + at);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The fields stand in file order, and readHeader fills them by position, so both must change
// together.
struct Header
{
    std::uint32_t riffLength, fmtLength;
    std::uint16_t pcm, channels;
    std::uint32_t rate, byteRate;
    std::uint16_t blockAlign, bits;
    std::uint32_t dataLength;
};

Header readHeader(const QByteArray &file)
{
    // The fixed part is 12 bytes of RIFF and WAVE, 24 of the format chunk and 8 of the data
    // chunk's head. EXPECT is used since ASSERT needs a function that returns void.
    EXPECT_GE(file.size(), 44);
    EXPECT_EQ(file.mid(0, 4), "RIFF");
    EXPECT_EQ(file.mid(8, 4), "WAVE");
    EXPECT_EQ(file.mid(12, 4), "fmt ");
    EXPECT_EQ(file.mid(36, 4), "data");
    return { le32(file, 4), le32(file, 16), le16(file, 20), le16(file, 22), le32(file, 24),
        le32(file, 28), le16(file, 32), le16(file, 34), le32(file, 40) };
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // If the file does not open, the result is an empty array and the caller's size check fails as
    // well.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

using WavWriterTest = testsupport::LectavoTest;

TEST_F(WavWriterTest, AToneIsWrittenWithItsHeaderAndEverySample)
{
    const struct
    {
        audio::Format format;
        std::size_t frames;
    } cases[] = {
        { { 22050, 1 }, 22050 },  // one second of the engines' format: 44144 bytes
        { { 44100, 2 }, 4410 },
        { { 16000, 1 }, 0 },  // nothing spoken: a header of lengths 36 and 0
        { { 24000, 1 }, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format.sampleRate);
        const auto samples
            = audiotest::tone(c.frames, c.format.sampleRate, 440.0, c.format.channels);
        // this-> is needed because the new variable already hides the method of the same name in
        // its own initialiser.
        const QString path = this->path(QStringLiteral("tone %1.wav").arg(c.format.sampleRate));
        std::string error;
        ASSERT_TRUE(
            audio::writeWav(path.toStdString(), c.format, samples.data(), samples.size(), &error))
            << error;
        const QByteArray file = readAll(path);
        const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
        // Fatal on a mismatch, since the sample loop below reads up to this length.
        ASSERT_EQ(file.size(), static_cast<qsizetype>(44 + dataBytes));
        const Header h = readHeader(file);
        // The RIFF length leaves out the first 8 bytes of the file: 44 - 8 = 36 more than the
        // data.
        EXPECT_EQ(h.riffLength, dataBytes + 36);
        EXPECT_EQ(h.fmtLength, 16u);
        EXPECT_EQ(h.pcm, 1);
        EXPECT_EQ(h.channels, c.format.channels);
        EXPECT_EQ(h.rate, static_cast<std::uint32_t>(c.format.sampleRate));
        EXPECT_EQ(
            h.byteRate, static_cast<std::uint32_t>(c.format.sampleRate * c.format.channels * 2));
        EXPECT_EQ(h.blockAlign, c.format.channels * 2);
        EXPECT_EQ(h.bits, 16);
        EXPECT_EQ(h.dataLength, dataBytes);
        for (std::size_t i = 0; i < samples.size(); ++i)
            ASSERT_EQ(
                static_cast<std::int16_t>(le16(file, static_cast<int>(44 + 2 * i))), samples[i])
                << "sample " << i;
    }
}

TEST_F(WavWriterTest, PiecesAppendedOneAfterAnotherMakeOneFile)
{
    const auto samples = audiotest::tone(3000, 22050);
    audio::WavWriter w;
    const QString path = this->path(QStringLiteral("pieces.wav"));
    ASSERT_TRUE(w.open(path.toStdString(), { 22050, 1 })) << w.error();
    // 3000 samples in steps of 700 make four full pieces and a last one of 200, which std::min
    // cuts to size.
    for (std::size_t at = 0; at < samples.size(); at += 700)
        ASSERT_TRUE(w.append(samples.data() + at, std::min<std::size_t>(700, samples.size() - at)));
    EXPECT_EQ(w.dataBytes(), 6000u);
    ASSERT_TRUE(w.finish()) << w.error();
    const QByteArray file = readAll(path);
    EXPECT_EQ(readHeader(file).dataLength, 6000u);
    EXPECT_EQ(std::memcmp(file.constData() + 44, samples.data(), 6000), 0);
}

TEST_F(WavWriterTest, FailuresAreReportedWithTheirReason)
{
    const auto samples = audiotest::tone(100, 22050);
    std::string error;
    const std::string missing = path(QStringLiteral("no such folder/a.wav")).toStdString();
    EXPECT_FALSE(audio::writeWav(missing, { 22050, 1 }, samples.data(), samples.size(), &error));
    EXPECT_EQ(error, missing + ": No such file or directory");

    // A full disk shows when the file is finished at the latest, never as success.
    audio::WavWriter full;
    ASSERT_TRUE(full.open("/dev/full", { 22050, 1 })) << full.error();
    const auto lots = audiotest::tone(100000, 22050);
    // The 200000 bytes may fail in append or only when finish writes out what is still buffered;
    // the && accepts both, and the reason is the same.
    const bool appended = full.append(lots.data(), lots.size());
    EXPECT_FALSE(appended && full.finish());
    EXPECT_EQ(full.error(), "/dev/full: No space left on device");

    audio::WavWriter w;
    ASSERT_TRUE(w.open(path(QStringLiteral("long.wav")).toStdString(), { 22050, 2 }));
    EXPECT_FALSE(w.append(samples.data(), 3));  // half a frame
    EXPECT_NE(w.error().find("not whole frames"), std::string::npos) << w.error();
    // More than the 32-bit length field can state is refused before anything is read.
    const auto tooMany = static_cast<std::size_t>((audio::kWavMaxDataBytes / 4 + 1) * 2);
    // The count comes to whole stereo frames of 4 bytes, just beyond the limit, so only the length
    // can be the ground for refusal. samples holds 100 values, so a refusal that came after
    // reading would run past its end.
    EXPECT_FALSE(w.append(samples.data(), tooMany));
    EXPECT_NE(w.error().find("too long for a WAV file"), std::string::npos) << w.error();
    EXPECT_EQ(w.dataBytes(), 0u);
    EXPECT_FALSE(w.finish());  // an earlier failure is not turned into success

    audio::WavWriter bad;
    EXPECT_FALSE(bad.open(path(QStringLiteral("bad.wav")).toStdString(), { 22050, 0 }));
    // A writer that never opened refuses samples instead of dropping them silently.
    EXPECT_FALSE(bad.append(samples.data(), 1));
}

}  // namespace
