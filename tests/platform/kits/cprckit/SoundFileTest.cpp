// The kits' sound file writer, read back by an independent reader: headers match the samples after
// every commit, existing files are replaced, and failures are reported.
#include "platform/kits/cprckit/SoundFile.h"

#include "platform/kits/cprckit/SoundFileReader.h"
#include "support/Fixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <numeric>

namespace {

using cprckit::SoundFileWriter;
using cprckit::SoundFormat;

class SoundFileTest : public testsupport::LectavoTest
{
protected:
    std::string file(const char *name) { return path(QString::fromUtf8(name)).toStdString(); }

    // Consecutive values, so a sample lost, repeated or out of order shows in a comparison. The
    // last value, from + n - 1, must fit in 16 bits: ramp(7, 30000) ends at 30006.
    static std::vector<std::int16_t> ramp(int n, int from)
    {
        std::vector<std::int16_t> v(static_cast<std::size_t>(n));
        std::iota(v.begin(), v.end(), static_cast<std::int16_t>(from));
        return v;
    }
};

TEST_F(SoundFileTest, WavAndAiffHeadersDescribeTheSamplesAfterEachCommit)
{
    struct Case
    {
        SoundFormat format;
        const char *container;
        // For WAV: 4 bytes of form type, 24 of format chunk and 8 of data chunk header make 36.
        // For AIFF: 4, then 26 of COMM, then 16 of SSND header with its offset and block size make
        // 46.
        std::uint32_t headerBytes;  // what the container size leaves out besides the samples
    };
    for (const Case &c :
        { Case { SoundFormat::Wav, "RIFF", 36 }, Case { SoundFormat::Aiff, "FORM", 46 } }) {
        SCOPED_TRACE(c.container);
        const std::string p = file("sound.out");
        SoundFileWriter w(p, c.format, 24000);
        ASSERT_TRUE(w.open());
        // Runs from -150 to 149, so negative samples have to survive both byte orders.
        const auto first = ramp(300, -150);
        ASSERT_TRUE(w.append(first.data(), first.size()));
        ASSERT_TRUE(w.commit());
        auto s = kittest::readSound(p);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->container, c.container);
        EXPECT_EQ(s->samples, first);
        EXPECT_EQ(s->rate, 24000);
        EXPECT_EQ(s->channels, 1);
        EXPECT_EQ(s->bits, 16);
        EXPECT_EQ(s->format, 1);
        // The outer size field does not count itself or the four-byte id before it, hence 8 less
        // than the file.
        EXPECT_EQ(s->containerSize, s->fileSize - 8);
        EXPECT_EQ(s->containerSize, c.headerBytes + first.size() * 2);

        // Appending after a commit must carry on behind the first samples, and the next commit
        // must bring the header up to 307 samples. A header left as it was would make the reader
        // return only the first 300.
        const auto second = ramp(7, 30000);
        ASSERT_TRUE(w.append(second.data(), second.size()));
        ASSERT_TRUE(w.commit());
        s = kittest::readSound(p);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->samples.size(), first.size() + second.size());
        EXPECT_EQ(s->samples.back(), second.back());
        EXPECT_EQ(s->containerSize, s->fileSize - 8);
        // The reader fills in frames only from an AIFF COMM chunk; for WAV it stays 0.
        if (c.format == SoundFormat::Aiff) {
            EXPECT_EQ(s->frames, first.size() + second.size());
        }
    }
}

TEST_F(SoundFileTest, RawHoldsOnlyLittleEndianSamples)
{
    const std::string p = file("sound.raw");
    SoundFileWriter w(p, SoundFormat::Raw, 22050);
    ASSERT_TRUE(w.open());
    // In two's complement -2 is 0xFFFE, stored low byte first as FE FF; 0x1234 becomes 34 12. The
    // file has no header, so these six bytes are all of it.
    const std::int16_t samples[] = { 1, -2, 0x1234 };
    ASSERT_TRUE(w.append(samples, 3));
    ASSERT_TRUE(w.commit());
    const auto bytes = kittest::fileBytes(p);
    const std::vector<unsigned char> expected = { 0x01, 0x00, 0xFE, 0xFF, 0x34, 0x12 };
    EXPECT_EQ(bytes, expected);
}

TEST_F(SoundFileTest, OpeningReplacesAnExistingFile)
{
    const std::string p = file("old.wav");
    {
        // The inner scope closes this file, and so flushes its 100000 bytes, before the writer
        // opens the same path.
        QFile old(QString::fromStdString(p));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    SoundFileWriter w(p, SoundFormat::Wav, 22050);
    ASSERT_TRUE(w.open());
    const auto samples = ramp(10, 0);
    ASSERT_TRUE(w.append(samples.data(), samples.size()));
    ASSERT_TRUE(w.commit());
    const auto s = kittest::readSound(p);
    ASSERT_TRUE(s);
    // The header is 44 bytes and ten samples take 20. If the old content were only overwritten in
    // place, the file would still be 100000 bytes long.
    EXPECT_EQ(s->fileSize, 44u + 20u);
    EXPECT_EQ(s->samples, samples);
}

TEST_F(SoundFileTest, AFileThatCannotBeMadeFailsEveryStep)
{
    // The parent folder does not exist, so open fails, and the later calls on the unopened writer
    // must report failure too.
    SoundFileWriter w(file("no/such/folder/x.wav"), SoundFormat::Wav, 22050);
    EXPECT_FALSE(w.open());
    EXPECT_FALSE(w.isOpen());
    const std::int16_t one = 1;
    EXPECT_FALSE(w.append(&one, 1));
    EXPECT_FALSE(w.commit());
}

TEST_F(SoundFileTest, DiscardRemovesTheFile)
{
    const std::string p = file("gone.wav");
    SoundFileWriter w(p, SoundFormat::Wav, 22050);
    ASSERT_TRUE(w.open());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(p)));
    w.discard();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(p)));
    // Once discarded, the writer is finished: a commit reports failure.
    EXPECT_FALSE(w.commit());
}

}  // namespace
