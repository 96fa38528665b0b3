// Saving speech to a WAV file: the conversion of raw samples (header and bytes exactly), a save
// whose file holds every sample the engine delivered, no word events and no speaking meanwhile,
// the rate's effect on the length, and failures that leave the chosen file as it was and live
// speech working.
#include "plugins/nuvoxa/WavFile.h"
#include "tests/plugins/nuvoxa/NuvoxaEngineSupport.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace nuvoxatest {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string and no error, so callers compare the content
// or check its size.
std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The bytes at `at` to `at` + 3 must exist. Each goes through unsigned char first, since a plain
// char may be signed and 0xFF would spread ones over the higher bytes. For example 22 56 00 00 in
// hex gives 0x5622, which is 22050.
std::uint32_t le32(const std::string &b, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]))
        | static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8
        | static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16
        | static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t le16(const std::string &b, std::size_t at)
{
    return static_cast<std::uint16_t>(
        static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// The 44-byte header of 16-bit mono at 22050 samples a second for `data` bytes.
void expectHeader(const std::string &wav, std::uint32_t data)
{
    // A failed ASSERT returns from this helper only, not from the test, but it does stop the reads
    // below from running past a short file.
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // The RIFF length leaves out its own first 8 bytes: 44 - 8 = 36 header bytes plus the samples.
    EXPECT_EQ(le32(wav, 4), data + 36);
    EXPECT_EQ(wav.substr(8, 4), "WAVE");
    EXPECT_EQ(wav.substr(12, 4), "fmt ");
    EXPECT_EQ(le32(wav, 16), 16u);
    EXPECT_EQ(le16(wav, 20), 1u);  // linear PCM
    EXPECT_EQ(le16(wav, 22), 1u);  // mono
    EXPECT_EQ(le32(wav, 24), 22050u);
    // Bytes per second: 22050 samples of 2 bytes each.
    EXPECT_EQ(le32(wav, 28), 44100u);
    EXPECT_EQ(le16(wav, 32), 2u);
    EXPECT_EQ(le16(wav, 34), 16u);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(le32(wav, 40), data);
    EXPECT_EQ(wav.size(), 44u + data);
}

// Root mean square of the samples after the header. The file must hold at least 44 bytes, or the
// unsigned subtraction wraps round; with no samples the result is 0.
double rms(const std::string &wav)
{
    double sum = 0;
    const std::size_t n = (wav.size() - 44) / 2;
    for (std::size_t i = 0; i < n; ++i) {
        // The cast brings back the sign: 0xFFFF becomes -1 and not 65535.
        const auto s = static_cast<std::int16_t>(le16(wav, 44 + 2 * i));
        sum += double(s) * s;
    }
    return n ? std::sqrt(sum / double(n)) : 0;
}

// The names come in no fixed order. A missing folder throws, so an empty result proves that the
// folder exists and holds nothing.
std::vector<std::string> filesIn(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return names;
}

// ---------------------------------------------------------------------------------------------
// The conversion

class ConvertToWavTest : public testsupport::LectavoTest
{ };

TEST_F(ConvertToWavTest, HeaderAndSamplesFollowTheRawFile)
{
    struct Case
    {
        std::string raw;
        const char *why;
    };
    std::string second(44100, '\0');
    // The pattern runs through all 256 byte values, zero and line breaks included, so a text
    // conversion or a shifted copy would show.
    for (std::size_t i = 0; i < second.size(); ++i)
        second[i] = static_cast<char>(i * 7 + 3);
    const Case cases[] = {
        { "", "an empty raw file: header only, lengths 36 and 0" },
        { second, "one second of samples, byte for byte" },
        { std::string("\x01\x80\xff\x7f", 4), "two samples at the ends of the range" },
    };
    // All rounds write to the same two paths, so a long file of 44144 bytes is later replaced by
    // one of 48. Bytes left over from the earlier round would break the size check.
    for (const Case &c : cases) {
        const std::string raw = path("speech.pcm").toStdString();
        const std::string wav = path("speech.wav").toStdString();
        writeAll(raw, c.raw);
        ASSERT_EQ(nuvoxa::convertToWav(wav, raw), NUAN_OK) << c.why;
        const std::string out = readAll(wav);
        expectHeader(out, static_cast<std::uint32_t>(c.raw.size()));
        EXPECT_EQ(out.substr(44), c.raw) << c.why;
    }
}

TEST_F(ConvertToWavTest, AFailureLeavesTheTargetAsItWas)
{
    const std::string wav = path("kept.wav").toStdString();
    writeAll(wav, "the user's earlier file");
    EXPECT_EQ(
        nuvoxa::convertToWav(wav, path("missing.pcm").toStdString()), NUAN_E_COULDNOTOPENFILE);
    EXPECT_EQ(readAll(wav), "the user's earlier file");

    const std::string raw = path("speech.pcm").toStdString();
    writeAll(raw, "abcd");
    // Here the raw file is fine and the target's folder is missing: it is not created, and the
    // answer is the same error as for a missing raw file.
    EXPECT_EQ(nuvoxa::convertToWav(path("no/such/folder/x.wav").toStdString(), raw),
        NUAN_E_COULDNOTOPENFILE);
}

TEST_F(ConvertToWavTest, AReplacedFileKeepsItsPermissionsAndALinkStays)
{
    const std::string raw = path("speech.pcm").toStdString();
    writeAll(raw, "abcd");
    const std::string target = path("target.wav").toStdString();
    writeAll(target, "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string link = path("link.wav").toStdString();
    fs::create_symlink(target, link);

    // The conversion is given the link, yet the new bytes must arrive in the file it points to.
    // Putting a new file in place of the path itself would turn the link into a plain file and
    // lose the permissions set above.
    ASSERT_EQ(nuvoxa::convertToWav(link, raw), NUAN_OK);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readAll(target).substr(44), "abcd");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ConvertToWavTest, TheRawFileIsPrivateAndNamedAfterTheTarget)
{
    std::string first, second;
    std::FILE *a = nuvoxa::createRawFile("/somewhere/My Talk.wav.wav", first);
    std::FILE *b = nuvoxa::createRawFile("/somewhere/My Talk.wav.wav", second);
    ASSERT_TRUE(a && b);
    std::fclose(a);
    std::fclose(b);
    const std::string tmp = path("tmp").toStdString() + "/";
    // Both ".wav" endings turn into ".pcm", and a part that differs per call follows the last dot.
    // Searching backwards from position 0 only matches at the very start, so this also checks the
    // folder.
    EXPECT_EQ(first.rfind(tmp + "My Talk.pcm.pcm.", 0), 0u) << first;
    EXPECT_NE(first, second);  // never one name twice, so never one that exists already
    EXPECT_EQ(fs::status(first).permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::owner_write);
}

// ---------------------------------------------------------------------------------------------
// Saving through the engine

class SaveToFileTest : public SpeechEngineTest
{
protected:
    audio::Backend backend() const override { return audio::Backend::NullFast; }
    NUAN_ERROR save(const std::string &file, const std::string &text)
    {
        return tts().SetOutputFileAndSave(file, nuvoxa::toUtf16(text));
    }
};

TEST_F(SaveToFileTest, TheFileHoldsEverySampleTheEngineDelivered)
{
    EngineLog engineLog;
    ASSERT_EQ(open(), NUAN_OK);
    const std::string wav = path("home/Documents/saved.wav").toStdString();
    // Watches, from another thread, that a save never counts as speaking.
    std::atomic<bool> saving { true }, seenSpeaking { false };
    // The save blocks this thread until the file is finished, so only a second thread can look at
    // the state meanwhile. Once seen, speaking stays noted.
    std::thread watcher([&] {
        while (saving.load())
            seenSpeaking = seenSpeaking || speech->isSpeaking() || tts().isSynthesizing();
    });
    const NUAN_ERROR result = save(wav, "Saving speech to a file gives the same sound as reading.");
    // The flag must fall before the join, or the watcher would loop for ever. The result is
    // asserted only after the join, because leaving the test with a running std::thread would end
    // the process.
    saving = false;
    watcher.join();
    ASSERT_EQ(result, NUAN_OK);
    EXPECT_FALSE(seenSpeaking.load());

    const std::uint64_t samples = lastSynthesisEnd(engineLog.text()).samples;
    ASSERT_GT(samples, 22050u);  // over a second of speech
    const std::string out = readAll(wav);
    expectHeader(out, static_cast<std::uint32_t>(samples * 2));
    EXPECT_GT(rms(out), 100.0);  // sound, not silence
    // Events reach the delegate through the main loop, so it has to run for a while before their
    // absence means anything.
    pumpFor(50);
    EXPECT_TRUE(delegate->events.empty());  // no word events, no end event
    EXPECT_TRUE(filesIn(path("tmp").toStdString()).empty());  // the raw file is gone
}

TEST_F(SaveToFileTest, TheRateChangesTheLengthAsTheClassScalesIt)
{
    ASSERT_EQ(open(), NUAN_OK);
    const std::string text = "The rate of speech decides how long this sentence takes to say.";
    // Gives the bytes of sound without the header. At a fixed sample format these are in
    // proportion to the duration, so the ratios below compare lengths of speech.
    const auto length = [&](const char *name) {
        const std::string file = path(name).toStdString();
        EXPECT_EQ(save(file, text), NUAN_OK);
        return static_cast<double>(fs::file_size(file) - 44);
    };
    // The controller scales by 5/9 once more: 180 reaches the engine as 100, its own pace.
    const double normal = length("normal.wav");
    tts().SetRate(180);
    const double same = length("same.wav");
    tts().SetRate(360);  // 200
    const double fast = length("fast.wav");
    tts().SetRate(100);  // 55
    const double slow = length("slow.wav");
    EXPECT_NEAR(same / normal, 1.0, 0.05);
    // Twice the engine's own pace should halve the length, and 55 should stretch it about 100 / 55
    // = 1.8 times. The bounds are wide around 0.5 and 1.8.
    EXPECT_GT(fast / normal, 0.4);
    EXPECT_LT(fast / normal, 0.7);
    EXPECT_GT(slow / normal, 1.5);
}

TEST_F(SaveToFileTest, ASaveWhileSpeakingIsRefusedAndSpeechGoesOn)
{
    ASSERT_EQ(open(), NUAN_OK);
    speak("This utterance is being made while a save is asked for, which must wait its turn");
    const std::string wav = path("busy.wav").toStdString();
    // The refusal comes at once, without waiting for the utterance, and before the target file is
    // created. The word count below shows that the running speech was not cut off.
    EXPECT_EQ(save(wav, "Not now"), NUAN_E_BUSY);
    EXPECT_FALSE(fs::exists(wav));
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_GT(delegate->words(), 10);
}

TEST_F(SaveToFileTest, AFailedSaveLeavesTheTargetAndLiveSpeechWorks)
{
    ASSERT_EQ(open(), NUAN_OK);
    const std::string wav = path("no/such/folder/speech.wav").toStdString();
    EXPECT_EQ(save(wav, "Nowhere to go"), NUAN_E_COULDNOTOPENFILE);
    // The raw file must be gone after a failure too, or failed saves would pile up in the
    // temporary folder.
    EXPECT_TRUE(filesIn(path("tmp").toStdString()).empty());
    speak("Speaking still works");
    ASSERT_TRUE(waitForEnds(1));
    // One 'w' for each of the three words and one 'E' for the end: the failed save added no events
    // of its own.
    EXPECT_EQ(delegate->events, "wwwE");
}

TEST_F(SaveToFileTest, AFailingSynthesisKeepsTheEarlierFile)
{
    // No voice could be chosen: the engine refuses to synthesise.
    ASSERT_EQ(speech->initVocalizerWithVoiceAndPath("", "embedded-high", shippedVoiceFolder()),
        NUAN_E_INVALIDPARAM);
    const std::string wav = path("kept.wav").toStdString();
    writeAll(wav, "earlier");
    // The open error does not stop the save from being tried; it fails in the synthesis instead.
    // The target may be replaced only after that step succeeds, which is why the earlier content
    // survives.
    EXPECT_EQ(save(wav, "Cannot be said"), NUAN_E_WRONG_STATE);
    EXPECT_TRUE(logged("Error saving to audio"));
    EXPECT_EQ(readAll(wav), "earlier");
    EXPECT_TRUE(filesIn(path("tmp").toStdString()).empty());
}

}  // namespace
}  // namespace nuvoxatest
