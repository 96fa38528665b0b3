// Recorded letter sounds: the file a typed letter plays, reading WAV files (sound, damaged and
// foreign ones), playing them to the null sink, the sounds the program ships, and the typing
// echo with a missing or damaged sound.
#include "input/LetterSounds.h"

#include "InputTestSupport.h"
#include "input/SpeechOptionsFacet.h"
#include "input/frmCharacters.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/audio/WavWriter.h"
#include "platform/framework/SpecialFolder.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <vector>

namespace {

using inputtest::InputTest;
using namespace std::chrono_literals;

// Shifts out the low byte first, the byte order of WAV fields. 16000 is 0x3E80, so it becomes the
// bytes 80 3E 00 00.
QByteArray le32(std::uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// The low half of a little-endian 32-bit value comes first, so the first two bytes of le32 are the
// 16-bit form: 0x8000 gives 00 80.
QByteArray le16(std::uint16_t v)
{
    return le32(v).left(2);
}

// A WAV file's bytes: RIFF header, a format chunk and a data chunk of the given length field.
QByteArray wavBytes(std::uint16_t formatTag, std::uint16_t channels, std::uint32_t rate,
    std::uint16_t bits, const QByteArray &data, std::int64_t dataLengthField = -1)
{
    // The fields add up to 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes, the chunk length written below. For
    // 16-bit stereo at 22050 the byte rate is 88200 and the frame size 4.
    QByteArray fmt = le16(formatTag) + le16(channels) + le32(rate)
        + le32(rate * channels * bits / 8) + le16(std::uint16_t(channels * bits / 8)) + le16(bits);
    // A negative argument means the true size of the data. The parameter is 64 bits wide so that
    // -1 cannot be confused with a 32-bit length a case wants to claim.
    const std::uint32_t length
        = dataLengthField < 0 ? std::uint32_t(data.size()) : std::uint32_t(dataLengthField);
    // In the finished file "WAVE" ends at byte 12, the format fields fill bytes 20 to 35, "data"
    // starts at 36 and the samples at 44. The tests below cut and insert at these offsets, so a
    // change of layout here breaks them.
    QByteArray body = "WAVE" + QByteArray("fmt ") + le32(16) + fmt + "data" + le32(length) + data;
    // The RIFF size counts the bytes really present, even when the data chunk claims another
    // length.
    return "RIFF" + le32(std::uint32_t(body.size())) + body;
}

// The file helpers write below the fixture's own path() and return the full name, ready for
// readWav or Play. playForReal points the echo at sounds/Male and sounds/Female under the same
// root, so a test decides which letters have a recording by writing files there.
class LetterSoundsTest : public InputTest
{
protected:
    QString write(const QString &relative, const QByteArray &bytes)
    {
        const QString file = path(relative);
        // Opening a file for writing does not create its folders, so they are made first.
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        // WriteOnly empties an existing file, so a name can be used again for the next case. The
        // QFile closes when the function returns, which flushes the bytes before a reader opens
        // them.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return file;
    }
    // A 16-bit mono sound of frames frames at 22050 a second, written by the audio layer.
    QString writeTone(const QString &relative, std::size_t frames)
    {
        // A sawtooth from -10000 to 9600 that repeats after 50 frames, which is 441 times a second
        // at this rate.
        std::vector<std::int16_t> samples(frames);
        for (std::size_t i = 0; i < frames; ++i)
            samples[i] = std::int16_t((i % 50) * 400 - 10000);
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).path());
        std::string error;
        EXPECT_TRUE(audio::writeWav(
            file.toStdString(), audio::Format { 22050, 1 }, samples.data(), samples.size(), &error))
            << error;
        return file;
    }
    static audio::OutputOptions fastSink()
    {
        audio::OutputOptions o;
        o.backend = audio::Backend::NullFast;
        return o;
    }
    // The echo through the program's own letter-sound playback.
    void playForReal()
    {
        frmMain &m = w();
        facets::speechOptions(m).connectCharacterEchoControls();  // in place of the recorder
        tick(facets::speechControls(m).chkCharacters);
        facets::speechControls(m).btnEditCharacters.setVisible(true);
        facets::settingsLoading(m).characterWav = true;
        facets::settingsLoading(m).characterWavMale = true;
        // These folders hold just what the test has written, so a letter without a file there has
        // no recording.
        facets::settingsLoading(m).wavSoundsFolderMale = fw::FolderItem(path("sounds/Male"));
        facets::settingsLoading(m).wavSoundsFolderFemale = fw::FolderItem(path("sounds/Female"));
    }
};

// The name is the decimal code of the upper-case character: "a" becomes "A", code 65, and "ÿ"
// becomes U+0178, code 376. An empty name in the table means that the text has no sound file.
TEST_F(LetterSoundsTest, EachLetterHasTheFileOfItsUpperCaseForm)
{
    const struct
    {
        const char *letter;  // UTF-8
        const char *file;
    } cases[] = {
        { "a", "65.wav" }, { "A", "65.wav" }, { "z", "90.wav" }, { "Z", "90.wav" },
        { "å", "197.wav" },  // Swedish
        { "Å", "197.wav" }, { "ä", "196.wav" }, { "Ä", "196.wav" }, { "ö", "214.wav" },
        { "Ö", "214.wav" }, { "é", "201.wav" },
        { "ÿ", "376.wav" },  // its upper case lies outside Latin-1
        { "7", "55.wav" },  // no case: itself
        { "ß", "" },  // upper case "SS": not one letter, so no other letter's sound
        { "ab", "" }, { "", "" }, { "e\xCC\x81", "" },  // e and a combining accent: two characters
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(lettersounds::fileNameFor(QString::fromUtf8(c.letter)), QLatin1String(c.file));
    }
    // This test creates no such folder: the lookup builds a path and leaves it to the reader to
    // find out whether the file exists.
    const fw::FolderItem male(path("sounds/Male"));
    EXPECT_EQ(
        lettersounds::fileFor(male, QStringLiteral("b")).NativePath(), path("sounds/Male/66.wav"));
    // Text without a file name and a folder that is null both give a null item, not a path to some
    // other file.
    EXPECT_TRUE(lettersounds::fileFor(male, QStringLiteral("ß")).isNull());
    EXPECT_TRUE(lettersounds::fileFor(fw::FolderItem(), QStringLiteral("b")).isNull());
}

TEST_F(LetterSoundsTest, SoundFilesAreReadAndBadOnesRefusedWithTheirReason)
{
    // As signed samples these are 1, 2, -32768 and 32767, so both ends of the range must survive
    // the reading.
    const QByteArray four16 = le16(1) + le16(2) + le16(0x8000) + le16(0x7FFF);
    // 8-bit samples are unsigned around 128 and are widened by (b - 128) * 256: 0x80 gives 0, 0x00
    // gives -32768 and 0xFF gives 32512. Samples of a stereo file stay interleaved, so the same
    // eight bytes are four mono frames or two stereo ones.
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *reason;  // empty: read
        int rate;
        int channels;
        std::vector<std::int16_t> samples;
    } cases[] = {
        { "16-bit mono", wavBytes(1, 1, 16000, 16, four16), "", 16000, 1, { 1, 2, -32768, 32767 } },
        { "16-bit stereo", wavBytes(1, 2, 22050, 16, four16), "", 22050, 2,
            { 1, 2, -32768, 32767 } },
        { "8-bit", wavBytes(1, 1, 8000, 8, QByteArray("\x80\x00\xFF", 3)), "", 8000, 1,
            { 0, -32768, 32512 } },
        { "a length past the end: what is there", wavBytes(1, 1, 8000, 16, four16, 0x7FFFFFFF), "",
            8000, 1, { 1, 2, -32768, 32767 } },
        { "half a frame at the end is dropped", wavBytes(1, 2, 8000, 16, four16 + "\x01\x00"), "",
            8000, 2, { 1, 2, -32768, 32767 } },
        { "empty file", QByteArray(), "not a WAV file", 0, 0, {} },
        { "text", QByteArray("RIFF but not really a sound"), "not a WAV file", 0, 0, {} },
        { "no sound in it", wavBytes(1, 1, 8000, 16, QByteArray()), "the file holds no sound", 0, 0,
            {} },
        { "float samples", wavBytes(3, 1, 8000, 32, four16), "not 8- or 16-bit integer PCM", 0, 0,
            {} },
        { "24-bit", wavBytes(1, 1, 8000, 24, four16.left(6)), "not 8- or 16-bit integer PCM", 0, 0,
            {} },
        { "no channels", wavBytes(1, 0, 8000, 16, four16), "out of range", 0, 0, {} },
        { "absurd rate", wavBytes(1, 1, 7, 16, four16), "out of range", 0, 0, {} },
        { "cut in its format chunk", wavBytes(1, 1, 8000, 16, four16).left(30),
            "the format chunk is damaged", 0, 0, {} },
        { "no data chunk", wavBytes(1, 1, 8000, 16, four16).left(36), "no sound data", 0, 0, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The same file is overwritten for each case, so it must be read before the next turn of
        // the loop.
        const QString file = write(QStringLiteral("wav/case.wav"), c.bytes);
        const auto pcm = lettersounds::readWav(file);
        // The ASSERTs guard the access that follows: the value may be used only after a successful
        // read and the error only after a failed one. A failing ASSERT also ends the test, leaving
        // later cases unrun.
        if (*c.reason == '\0') {
            ASSERT_TRUE(pcm.has_value()) << pcm.error().toStdString();
            EXPECT_EQ(pcm->format.sampleRate, c.rate);
            EXPECT_EQ(pcm->format.channels, c.channels);
            EXPECT_EQ(pcm->samples, c.samples);
        } else {
            ASSERT_FALSE(pcm.has_value());
            EXPECT_TRUE(pcm.error().contains(QLatin1String(c.reason))) << pcm.error().toStdString();
        }
    }
    const auto missing = lettersounds::readWav(path("wav/none.wav"));
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), QStringLiteral("the file does not exist"));

    // A chunk before the format chunk is stepped over, padding byte included.
    QByteArray withList = wavBytes(1, 1, 8000, 16, four16);
    // Byte 12 lies just behind "WAVE", so the new chunk comes before "fmt ". Its length says 3 but
    // it takes 4 bytes, as chunks are padded to an even size; a reader that moved on by 3 would
    // look for the next chunk one byte early. The explicit size 4 keeps the zero byte.
    withList.insert(12, "LIST" + le32(3) + QByteArray("abc\0", 4));
    const auto listed = lettersounds::readWav(write(QStringLiteral("wav/list.wav"), withList));
    ASSERT_TRUE(listed.has_value()) << listed.error().toStdString();
    EXPECT_EQ(listed->samples.size(), 4u);

    // The folder wav exists by now because write() made it for the cases above.
    QFile big(path("wav/big.wav"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over the limit, and without a RIFF header. The reason expected is the size and not
    // "not a WAV file", so the size has to be checked before the content.
    ASSERT_TRUE(big.resize(lettersounds::kMaxFileBytes + 1));
    big.close();
    const auto tooBig = lettersounds::readWav(path("wav/big.wav"));
    ASSERT_FALSE(tooBig.has_value());
    EXPECT_TRUE(tooBig.error().contains(QLatin1String("too large")));
}

TEST_F(LetterSoundsTest, AGeneratedSoundPlaysWholeToTheNullSinkAndANewOneStopsIt)
{
    const QString tone = writeTone(QStringLiteral("wav/tone.wav"), 4410);
    LetterSoundPlayer player(fastSink());
    EXPECT_FALSE(player.isPlaying());
    ASSERT_TRUE(player.Play(tone));
    ASSERT_TRUE(player.waitUntilIdle(5000ms));
    // The count is in frames, and 4410 of them are 0.2 seconds of sound.
    EXPECT_EQ(player.playedFrames(), 4410u);
    EXPECT_FALSE(player.isPlaying());

    // Again, and a sound of another format on an output of its own.
    ASSERT_TRUE(player.Play(tone));
    ASSERT_TRUE(player.waitUntilIdle(5000ms));
    // 400 bytes at 4 bytes a stereo frame make 100 frames.
    const QString other
        = write(QStringLiteral("wav/other.wav"), wavBytes(1, 2, 16000, 16, QByteArray(400, '\1')));
    ASSERT_TRUE(player.Play(other));
    ASSERT_TRUE(player.waitUntilIdle(5000ms));
    // The count runs on over the life of the player, across sounds and formats: 4410 + 4410 + 100
    // = 8920.
    EXPECT_EQ(player.playedFrames(), 2 * 4410u + 100u);

    // At real-time pace a long sound is still playing when the next one starts: it is cut.
    audio::OutputOptions paced;
    paced.backend = audio::Backend::Null;
    LetterSoundPlayer slow(paced);
    // 441000 frames last 20 seconds, far longer than the wait of 5 seconds below. If the second
    // sound were queued behind this one, that wait would run out.
    ASSERT_TRUE(slow.Play(writeTone(QStringLiteral("wav/long.wav"), 22050 * 20)));
    EXPECT_TRUE(slow.isPlaying());
    ASSERT_TRUE(slow.Play(tone));
    ASSERT_TRUE(slow.waitUntilIdle(5000ms));
    // The total includes the 4410 frames of the second sound and still stays below the length of
    // the first, so the first cannot have played to its end.
    EXPECT_LT(slow.playedFrames(), 22050u * 20);
    slow.Stop();
    EXPECT_FALSE(slow.isPlaying());
}

TEST_F(LetterSoundsTest, ADamagedSoundIsLoggedAndNotPlayed)
{
    LetterSoundPlayer player(fastSink());
    // A good sound goes first, so that the count of 100 checked below shows that the refused one
    // added nothing.
    ASSERT_TRUE(player.Play(writeTone(QStringLiteral("sounds/Male/66.wav"), 100)));
    ASSERT_TRUE(player.waitUntilIdle(5000ms));
    const QString bad = write(QStringLiteral("sounds/Male/65.wav"), QByteArray("RIFF"));
    EXPECT_FALSE(player.Play(bad));
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.playedFrames(), 100u);
    // The whole list is compared, so exactly one failure is logged. It names the folder but not
    // the file, because the file name is the code of the typed letter.
    EXPECT_EQ(log().failures(),
        QStringList { "LetterSoundPlayer.Play Error (1): a letter sound in Male cannot be "
                      "played: not a WAV file" });
}

// The count of files and the lookup of each letter work together: 26 or 29 files, with every
// letter finding one of its own, leave no room for a stray recording.
TEST_F(LetterSoundsTest, TheShippedSoundsCoverEveryLetterOfEachLanguage)
{
    // The program's own resources, not the fixture's folder: this test checks the files that are
    // shipped.
    const fw::FolderItem shipped = fw::SpecialFolder::Resources();
    ASSERT_TRUE(shipped.Exists()) << shipped.NativePath().toStdString();
    const struct
    {
        const char *code;
        const char *letters;  // UTF-8
    } languages[] = {
        { "en-GB", "ABCDEFGHIJKLMNOPQRSTUVWXYZ" },
        { "sv", "ABCDEFGHIJKLMNOPQRSTUVWXYZÅÄÖ" },
    };
    for (const auto &language : languages) {
        const fw::FolderItem sounds = shipped.Child(QLatin1String(language.code) + ".lproj")
                                          .Child(QStringLiteral("letter_sounds"));
        for (const char *gender : { "Male", "Female" }) {
            const fw::FolderItem folder = sounds.Child(QLatin1String(gender));
            int files = 0;
            for (const fw::FolderItem &item : folder.Children())
                files += item.HasExtension(QStringLiteral("wav")) ? 1 : 0;
            const QString letters = QString::fromUtf8(language.letters);
            EXPECT_EQ(files, letters.size()) << language.code << ' ' << gender;
            // Lower case is looked up too, since that is what is mostly typed. Both forms lead to
            // the same file, so the number of files stays that of the upper-case letters alone.
            const QString both = letters + letters.toLower();
            for (const QChar letter : both) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                                 .arg(QLatin1String(language.code), QLatin1String(gender), letter)
                                 .toStdString());
                const fw::FolderItem file = lettersounds::fileFor(folder, QString(letter));
                const auto pcm = lettersounds::readWav(file.NativePath());
                ASSERT_TRUE(pcm.has_value()) << pcm.error().toStdString();
                EXPECT_EQ(pcm->format.channels, 1);
                // A spoken letter: between a tenth of a second and two seconds.
                const double seconds = double(pcm->frameCount()) / pcm->format.sampleRate;
                EXPECT_GT(seconds, 0.1);
                EXPECT_LT(seconds, 2.0);
            }
        }
    }
    // One of them through the player, whole.
    const fw::FolderItem a = lettersounds::fileFor(shipped.Child(QStringLiteral("sv.lproj"))
                                                       .Child(QStringLiteral("letter_sounds"))
                                                       .Child(QStringLiteral("Female")),
        QStringLiteral("å"));
    // Read separately to learn the frame count that the player has to reach below.
    const auto pcm = lettersounds::readWav(a.NativePath());
    ASSERT_TRUE(pcm.has_value());
    LetterSoundPlayer player(fastSink());
    ASSERT_TRUE(player.Play(a.NativePath()));
    ASSERT_TRUE(player.waitUntilIdle(5000ms));
    EXPECT_EQ(player.playedFrames(), pcm->frameCount());
}

// The order of the keys matters: "b" must still be playing when the damaged "a" arrives, to show
// that a sound that fails to load also ends the one before it.
TEST_F(LetterSoundsTest, TheEchoPlaysTheChosenSoundAndSpeaksALetterWhoseSoundIsMissingOrDamaged)
{
    playForReal();
    writeTone(QStringLiteral("sounds/Male/66.wav"), 2205);
    write(QStringLiteral("sounds/Male/65.wav"), QByteArray("damaged"));
    press("b", 11);
    // The recorder has no call, so the recording took the place of the spoken letter and was not
    // added to it.
    EXPECT_TRUE(calls.isEmpty()) << calls.join('\n').toStdString();
    EXPECT_TRUE(lettersounds::currentPlayer()->isPlaying());
    EXPECT_EQ(logged("Playing: a letter sound from Male"), 1);
    press("a", 0);  // damaged: stopped what played, logged, and spoken
    press("d", 2);  // missing: spoken
    EXPECT_EQ(calls,
        (QStringList { "speak \"a\" 6 true MyNSEventMonitor.KeyDownMethod [5]",
            "speak \"d\" 6 true MyNSEventMonitor.KeyDownMethod [5]" }));
    EXPECT_FALSE(lettersounds::currentPlayer()->isPlaying());
    // One failure for two spoken letters: the damaged file is reported, while the missing one for
    // "d" is not logged as a failure.
    EXPECT_EQ(log().failures(),
        QStringList { "LetterSoundPlayer.Play Error (1): a letter sound in Male cannot be "
                      "played: not a WAV file" });
    // No line tells which letters were typed.
    for (const QString &line : log().lines())
        EXPECT_FALSE(line.contains(QLatin1String(".wav"))) << line.toStdString();

    // The female recordings, chosen while the window is not open: the next letter follows.
    facets::settingsLoading(w()).characterWavMale = false;
    calls.clear();
    press("b", 11);
    // "b" has a male recording but no female one. It is spoken, so the echo does not fall back to
    // the other voice's folder.
    EXPECT_EQ(calls, QStringList { "speak \"b\" 6 true MyNSEventMonitor.KeyDownMethod [5]" });
}

}  // namespace
