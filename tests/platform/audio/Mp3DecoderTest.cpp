// MP3 decoding against tones that LAME encodes in the test: rate, channels, length and pitch
// come back; a stream that breaks off keeps what came before; data that is not MP3 is an
// error with a reason; decoders on several threads do not disturb each other.
#include "platform/audio/Mp3Decoder.h"

#include "support/Fixture.h"
#include "tests/platform/audio/AudioTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <lame/lame.h>
#include <thread>
#include <vector>

namespace {

// An MP3 of the samples, at 64 kbit/s, without the tag frame that would carry gapless data,
// so the decoder sees plain frames.
std::vector<unsigned char> encodeMp3(const std::vector<std::int16_t> &samples, audio::Format f)
{
    lame_global_flags *lame = lame_init();
    lame_set_in_samplerate(lame, f.sampleRate);
    // Left unset, the output rate is LAME's own choice and may be lower than the input rate at a
    // low bit rate. The tests expect the same rate back.
    lame_set_out_samplerate(lame, f.sampleRate);
    lame_set_num_channels(lame, f.channels);
    lame_set_mode(lame, f.channels == 1 ? MONO : STEREO);
    lame_set_brate(lame, 64);
    lame_set_bWriteVbrTag(lame, 0);
    // This makes the settings above take effect, so it has to come after them and before the first
    // encode call.
    EXPECT_EQ(lame_init_params(lame), 0);
    const int frames = static_cast<int>(samples.size()) / f.channels;
    // Room for the worst case: 1.25 bytes per frame plus 7200 for the encode call, and another
    // 7200 for the flush. For 11025 frames that is 13781 + 14400 = 28181 bytes.
    std::vector<unsigned char> mp3(static_cast<std::size_t>(frames) * 5 / 4 + 7200 + 7200);
    std::vector<std::int16_t> left(static_cast<std::size_t>(frames));
    std::vector<std::int16_t> right(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        left[i] = samples[static_cast<std::size_t>(i * f.channels)];
        // Takes the last channel of the interleaved frame: for stereo sample 2i + 1, for mono
        // sample i again, so both sides are filled either way.
        right[i] = samples[static_cast<std::size_t>(i * f.channels + f.channels - 1)];
    }
    const int written = lame_encode_buffer(
        lame, left.data(), right.data(), frames, mp3.data(), static_cast<int>(mp3.size()));
    EXPECT_GE(written, 0);
    // The encoder holds back samples that do not yet fill a frame. The flush writes them behind
    // the bytes already there, so it gets the advanced pointer and only the space that is left.
    const int flushed
        = lame_encode_flush(lame, mp3.data() + written, static_cast<int>(mp3.size()) - written);
    EXPECT_GE(flushed, 0);
    lame_close(lame);
    mp3.resize(static_cast<std::size_t>(written + flushed));
    return mp3;
}

std::vector<std::int16_t> firstChannel(const audio::Pcm &pcm)
{
    std::vector<std::int16_t> mono;
    for (std::size_t i = 0; i < pcm.frameCount(); ++i)
        mono.push_back(pcm.samples[i * static_cast<std::size_t>(pcm.format.channels)]);
    return mono;
}

double rms(const std::vector<std::int16_t> &s)
{
    // Summed as double because squares of 16-bit samples reach about 1.07e9, and a few of them
    // would overflow a 32-bit integer.
    double sum = 0;
    for (std::int16_t v : s)
        sum += static_cast<double>(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

using Mp3DecoderTest = testsupport::LectavoTest;

TEST_F(Mp3DecoderTest, AnEncodedToneComesBackAtItsRateChannelsLengthAndPitch)
{
    const audio::Format formats[] = { { 22050, 1 }, { 44100, 2 }, { 16000, 1 } };
    for (const audio::Format &f : formats) {
        SCOPED_TRACE(f.sampleRate);
        // Half a second of sound: 11025, 22050 and 8000 frames for the three formats.
        const std::size_t frames = static_cast<std::size_t>(f.sampleRate / 2);
        const auto samples = audiotest::tone(frames, f.sampleRate, 440.0, f.channels);
        const auto mp3 = encodeMp3(samples, f);
        const auto pcm = audio::decodeMp3(mp3.data(), mp3.size());
        ASSERT_TRUE(pcm.has_value()) << pcm.error();
        EXPECT_EQ(pcm->format.sampleRate, f.sampleRate);
        EXPECT_EQ(pcm->format.channels, f.channels);
        // The encoder adds its delay and pads the last frame; nothing is lost.
        EXPECT_GE(pcm->frameCount(), frames);
        // 1152 is the length of an MPEG-1 Layer III frame. At 22050 Hz the result may thus have
        // between 11025 and 14481 frames.
        EXPECT_LE(pcm->frameCount(), frames + 3 * 1152);
        // Away from the coder's delay at the start and its padding at the end, the tone is
        // there at its pitch and about its strength.
        const auto decoded = firstChannel(*pcm);
        // At 16000 Hz this leaves frames 2304 to 6847 of the 8000, or 4544 in all.
        const std::vector<std::int16_t> middle(
            decoded.begin() + 2304, decoded.begin() + frames - 1152);
        // The pitch comes from counting whole swings, so one swing more or less shifts it: by
        // about 3.5 Hz for the shortest stretch (16000 / 4544). The tolerance leaves room for two.
        EXPECT_NEAR(audiotest::frequencyOf(middle, f.sampleRate), 440.0, 8.0);
        const std::vector<std::int16_t> original = firstChannel({ f, samples });
        // A sine of amplitude 8000 has an RMS of about 5657, so the decoded tone may differ by
        // about 1414.
        EXPECT_NEAR(rms(middle), rms(original), 0.25 * rms(original));
    }
}

TEST_F(Mp3DecoderTest, AFileDecodesAsItsBytesDo)
{
    const audio::Format f { 22050, 1 };
    const auto mp3 = encodeMp3(audiotest::tone(11025, f.sampleRate), f);
    const QString path = this->path(QStringLiteral("online voice answer.mp3"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char *>(mp3.data()), static_cast<qint64>(mp3.size()));
    // Closing writes out what QFile still buffers. Without it the decoder, which opens the path
    // itself, could find a shorter file.
    file.close();
    const auto fromFile = audio::decodeMp3File(path.toStdString());
    const auto fromBytes = audio::decodeMp3(mp3.data(), mp3.size());
    ASSERT_TRUE(fromFile.has_value()) << fromFile.error();
    ASSERT_TRUE(fromBytes.has_value());
    EXPECT_EQ(fromFile->samples, fromBytes->samples);

    const std::string missing = this->path(QStringLiteral("none.mp3")).toStdString();
    const auto none = audio::decodeMp3File(missing);
    ASSERT_FALSE(none.has_value());
    EXPECT_EQ(none.error(), missing + ": No such file or directory");
}

TEST_F(Mp3DecoderTest, AStreamThatBreaksOffKeepsWhatCameBefore)
{
    const audio::Format f { 22050, 1 };
    const auto mp3 = encodeMp3(audiotest::tone(22050, f.sampleRate), f);
    const auto whole = audio::decodeMp3(mp3.data(), mp3.size());
    const auto half = audio::decodeMp3(mp3.data(), mp3.size() / 2);
    ASSERT_TRUE(whole.has_value());
    ASSERT_TRUE(half.has_value()) << half.error();
    // The bit rate is constant, so half the bytes hold about half the time. The wide limits allow
    // for the encoder's delay and the frame that the cut splits.
    EXPECT_GT(half->frameCount(), whole->frameCount() * 3 / 10);
    EXPECT_LT(half->frameCount(), whole->frameCount() * 7 / 10);
    // What came before the break is what the whole stream has there.
    EXPECT_TRUE(
        std::equal(half->samples.begin(), half->samples.begin() + 4000, whole->samples.begin()));
}

TEST_F(Mp3DecoderTest, DataThatIsNotMp3IsAnErrorWithAReason)
{
    const std::string text = "<html><body>502 Bad Gateway</body></html>";
    const std::vector<unsigned char> zeros(4096, 0);
    // The last two cases are about the arguments, not the content: a valid pointer with no bytes,
    // and a null pointer with a size that must not lead to a read.
    const struct
    {
        const void *data;
        std::size_t size;
    } cases[] = {
        { text.data(), text.size() },
        { zeros.data(), zeros.size() },
        { text.data(), 0 },
        { nullptr, 10 },
    };
    for (const auto &c : cases) {
        const auto pcm = audio::decodeMp3(c.data, c.size);
        ASSERT_FALSE(pcm.has_value()) << c.size;
        EXPECT_FALSE(pcm.error().empty());
    }
}

TEST_F(Mp3DecoderTest, DecodersOnSeveralThreadsDoNotDisturbEachOther)
{
    const audio::Format f { 22050, 1 };
    const auto mp3 = encodeMp3(audiotest::tone(22050, f.sampleRate), f);
    const auto expected = audio::decodeMp3(mp3.data(), mp3.size());
    ASSERT_TRUE(expected.has_value());
    // Sized before the threads start and not changed after, so each thread's reference to its own
    // element stays valid and no two threads write to the same one.
    std::vector<std::vector<std::int16_t>> results(4);
    std::vector<std::thread> threads;
    for (auto &r : results)
        threads.emplace_back([&] {
            // Decoding several times makes it likelier that the threads really overlap.
            for (int i = 0; i < 3; ++i)
                if (auto pcm = audio::decodeMp3(mp3.data(), mp3.size()))
                    r = std::move(pcm->samples);
        });
    // All threads must have ended before the results are read, and a thread destroyed while still
    // joinable would end the program.
    for (auto &t : threads)
        t.join();
    for (const auto &r : results)
        EXPECT_EQ(r, expected->samples);
}

}  // namespace
