// The voices the kit offers: the shipped voice packages by language, the list protocol, and
// voice packages that are missing, malformed or name voice data that is not there.
#include "tests/platform/kits/vekit/KitHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace vekittest;
namespace fs = std::filesystem;

// Drives the kit's C interface as a client would: a test prepares a voice folder, builds an Engine
// on it, then lists, chooses and speaks. What the engine offers is flattened into plain records,
// so a whole catalogue can be compared in one go, order included. Tests that need damaged or extra
// packages write them into a private copy before the Engine is built. Results are judged by return
// codes, by the amount of recorded sound and by the platform's log.
struct ListedVoice
{
    std::string language, code, name, gender, quality;
    uint32_t sampleRate = 0;
    bool operator==(const ListedVoice &) const = default;
};

// Uses the two-step protocol at both levels: a null array asks for the count, then an array of
// that size is filled. If the languages can't be read the result is empty, which a caller's
// comparison then reports; a failure for one language's voices is recorded here and the walk goes
// on.
std::vector<ListedVoice> allVoices(VE_HSPEECH speech)
{
    std::vector<ListedVoice> out;
    uint16_t languages = 0;
    if (ve_ttsGetLanguageList(speech, nullptr, &languages) != NUAN_OK)
        return out;
    std::vector<VE_LANGUAGE> list(languages);
    if (ve_ttsGetLanguageList(speech, list.data(), &languages) != NUAN_OK)
        return out;
    for (const VE_LANGUAGE &l : list) {
        uint16_t count = 0;
        EXPECT_EQ(ve_ttsGetVoiceList(speech, l.szLanguage, nullptr, &count), NUAN_OK);
        // The language entry carries its own voice count, which must agree with what the voice
        // list says.
        EXPECT_EQ(count, l.u32NbrOfVoices);
        std::vector<VE_VOICEINFO> voices(count);
        EXPECT_EQ(ve_ttsGetVoiceList(speech, l.szLanguage, voices.data(), &count), NUAN_OK);
        for (const VE_VOICEINFO &v : voices)
            out.push_back(ListedVoice { v.szLanguage, v.szLanguageCode, v.szVoiceName, v.szGender,
                v.szQuality, v.u32SampleRate });
    }
    return out;
}

class VeKitVoices : public testsupport::LectavoTest
{
protected:
    // A copy of the shipped voice packages that a test may spoil.
    fs::path copyOfShippedVoices()
    {
        const fs::path folder = path(QStringLiteral("Cerence Voices")).toStdString();
        // Recursive copying alone refuses to overwrite, so copying twice into the same folder
        // would throw.
        fs::copy(shippedVoices(), folder, fs::copy_options::recursive);
        return folder;
    }
    // Creates missing parent folders and replaces a file that exists. The temporary stream closes
    // at the end of its statement, so the content is on disk before an Engine reads it. Binary
    // mode keeps the bytes as given.
    static void write(const fs::path &file, const std::string &content)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
};

TEST_F(VeKitVoices, ListsTheShippedVoicesByLanguage)
{
    Engine engine;
    ASSERT_EQ(engine.initialized, NUAN_OK);
    const std::vector<ListedVoice> expected = {
        { "American English", "en-US", "Marlow-Ml", "male", "embedded-high", 22050 },
        { "British English", "en-GB", "Ashby", "male", "embedded-high", 22050 },
        { "Swedish", "sv-SE", "Sixten", "male", "embedded-high", 22050 },
    };
    EXPECT_EQ(allVoices(engine.speech), expected);
    // Every shipped voice can be chosen and speaks.
    for (const ListedVoice &v : expected) {
        SCOPED_TRACE(v.name);
        // One engine is switched from voice to voice, so this also covers choosing while another
        // voice is active.
        ASSERT_EQ(engine.choose(v.name.c_str()), NUAN_OK);
        Recorder r;
        EXPECT_EQ(engine.speak(u"Ten", r), NUAN_OK);
        EXPECT_GT(r.samples().size(), 1000u);
    }
}

TEST_F(VeKitVoices, ListsFollowTheirCountProtocol)
{
    Engine engine;
    uint16_t count = 0;
    ASSERT_EQ(ve_ttsGetLanguageList(engine.speech, nullptr, &count), NUAN_OK);
    ASSERT_EQ(count, 3);
    VE_LANGUAGE one[1] {};
    // On input the count is the array's capacity, on output the entries written. With room for 1
    // of 3 languages the call reports the shortage but still fills the first entry.
    count = 1;
    EXPECT_EQ(ve_ttsGetLanguageList(engine.speech, one, &count), NUAN_E_BUFFERTOOSMALL);
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(one[0].szLanguage, "American English");

    count = 7;
    EXPECT_EQ(ve_ttsGetVoiceList(engine.speech, "swedish", nullptr, &count), NUAN_OK);
    EXPECT_EQ(count, 1) << "language names match whatever their letter case";
    // Preset to a value no answer would give, so the 0 below proves that the failing call wrote
    // the count too.
    count = 7;
    EXPECT_EQ(
        ve_ttsGetVoiceList(engine.speech, "Klingon", nullptr, &count), NUAN_E_LANGUAGENOTFOUND);
    EXPECT_EQ(count, 0);
}

TEST_F(VeKitVoices, NoVoiceFolderMeansNoVoices)
{
    // Nothing creates this folder. The engine must still start and offer an empty list, not fail.
    Engine engine(path(QStringLiteral("nothing here")).toStdString());
    ASSERT_EQ(engine.initialized, NUAN_OK);
    uint16_t count = 9;
    EXPECT_EQ(ve_ttsGetLanguageList(engine.speech, nullptr, &count), NUAN_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(engine.choose("Ashby"), NUAN_E_NOTFOUND);
}

TEST_F(VeKitVoices, MalformedHeadersAreSkippedAndLogged)
{
    const fs::path folder = copyOfShippedVoices();
    const fs::path speech = folder / "speech";
    // Header files follow each other with nothing between; this one has no final line feed.
    write(speech / "extra/ada.hdr",
        "[vekit voice]\nname = Ada\nlanguage = British English\nquality = embedded-premium\n"
        "data = vekit/ashby/high");
    write(speech / "extra/b1.hdr",
        "[vekit voice]\nlanguage = Swedish\nquality = embedded-high\n"
        "data = vekit/sixten/high\n");
    write(speech / "extra/b2.hdr",
        "[vekit voice]\nname = Wren\nlanguage = Swedish\n"
        "quality = embedded-high\nsample-rate = 16000\n"
        "data = vekit/sixten/high\n");
    write(speech / "extra/b3.hdr",
        "[vekit voice]\nname = Moss\nlanguage = Swedish\n"
        "this line has no equals sign\n");
    write(speech / "extra/b4.hdr",
        "[vekit voice]\nname = Fern\nlanguage = Swedish\n"
        "quality = embedded-high\ndata = ../../etc/passwd\n");
    Engine engine(folder);
    ASSERT_EQ(engine.initialized, NUAN_OK);
    std::vector<std::string> names;
    for (const ListedVoice &v : allVoices(engine.speech))
        names.push_back(v.name);
    // Languages keep their order and Ada comes before Ashby within British English. The rejected
    // headers all claim Swedish, which still lists only Sixten.
    EXPECT_EQ(names, (std::vector<std::string> { "Marlow-Ml", "Ada", "Ashby", "Sixten" }));
    for (const char *reason : { "name, language or quality missing", "sample rate is not 22050",
             "line without '='", "no usable data identifier" })
        EXPECT_TRUE(engine.platform.logged('E', VE_LOG_ERR_VOICE_HEADER, reason)) << reason;
    // Three shipped voices plus Ada make 4; she adds no language, so that stays 3.
    EXPECT_TRUE(engine.platform.logged('V', VE_LOG_EVT_VOICES, "voices=4, languages=3"));
}

TEST_F(VeKitVoices, AVoiceIsChosenByNameAndQuality)
{
    const fs::path folder = copyOfShippedVoices();
    write(folder / "speech/en-gb/ashby/ashby-premium.hdr",
        "[vekit voice]\nname = Ashby\nlanguage = British English\nlanguage-code = en-GB\n"
        "quality = embedded-premium\ndata = vekit/ashby/premium\n");
    // The file name is the data identifier with its slashes turned into underscores:
    // vekit/ashby/premium is looked for as vekit_ashby_premium.dat.
    write(folder / "speech/en-gb/ashby/vekit_ashby_premium.dat",
        "[vekit voice data]\nespeak-voice = en-gb\nwords-per-minute = 90\n");
    Engine engine(folder);
    const auto voices = allVoices(engine.speech);
    ASSERT_EQ(voices.size(), 3u) << "two qualities are one voice";
    EXPECT_EQ(voices[1].quality, "embedded-high embedded-premium");

    Recorder high, premium;
    ASSERT_EQ(engine.choose("ASHBY", "Embedded-High"), NUAN_OK) << "letter case aside";
    ASSERT_EQ(engine.speak(u"Quality tells the voices apart", high), NUAN_OK);
    // Setting the quality alone moves the current voice to its other data, without choosing it
    // again.
    ASSERT_EQ(engine.set({ text(VE_PARAM_VOICE_QUALITY, "embedded-premium") }), NUAN_OK);
    ASSERT_EQ(engine.speak(u"Quality tells the voices apart", premium), NUAN_OK);
    // The same sentence must come out more than half as long again: 40000 samples at high quality
    // would require over 60000 here.
    EXPECT_GT(premium.samples().size(), high.samples().size() * 3 / 2)
        << "the premium data speaks at 90 words a minute";
    EXPECT_EQ(engine.choose("Ashby", "embedded-pro"), NUAN_E_NOTFOUND);
}

TEST_F(VeKitVoices, MissingOrBrokenVoiceDataIsRefusedWithItsCode)
{
    const fs::path folder = copyOfShippedVoices();
    const fs::path speech = folder / "speech";
    // The headers stay intact in all four cases, so the engine opens normally and the damage shows
    // only when a voice is chosen.
    fs::remove(speech / "en-gb/ashby/vekit_ashby_high.dat");
    write(speech / "sv-se/sixten/vekit_sixten_high.dat", "RIFF\x01\x02 not voice data");
    write(speech / "en-us/marlow/vekit_marlow_high.dat",
        "[vekit voice data]\nespeak-voice = zz-no-such-voice\n");
    write(speech / "en-gb/ada/ada.hdr",
        "[vekit voice]\nname = Ada\nlanguage = British English\nquality = embedded-high\n"
        "data = vekit/ada/high\n");
    write(speech / "en-gb/ada/vekit_ada_high.dat",
        "[vekit voice data]\nespeak-voice = en-gb\npitch = 500\n");
    Engine engine(folder);
    ASSERT_EQ(engine.opened, NUAN_OK);
    // Data or a synthesizer voice that can't be found gives one code, data that is present but
    // unusable the other.
    const struct
    {
        const char *voice;
        NUAN_ERROR expected;
    } cases[] = {
        { "Ashby", NUAN_E_NOTFOUND },  // the stream finds no data under its identifier
        { "Sixten", NUAN_E_INVALID_DATA },
        { "Marlow-Ml", NUAN_E_NOTFOUND },  // espeak-ng has no such voice
        { "Ada", NUAN_E_INVALID_DATA },  // pitch out of range
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.voice);
        EXPECT_EQ(engine.choose(c.voice), c.expected);
        EXPECT_TRUE(
            engine.platform.logged('E', VE_LOG_ERR_VOICE_DATA, std::string("voice=") + c.voice));
        // All cases share this engine, so a refused choice must not leave a half-loaded voice
        // behind for speaking or for the next case.
        Recorder r;
        EXPECT_EQ(engine.speak(u"Nothing", r), NUAN_E_WRONG_STATE) << "no voice was chosen";
        EXPECT_TRUE(r.kinds().empty());
    }
    // Checked while the engine is still alive, so the refused choices themselves must have closed
    // their streams, not the engine's shutdown.
    EXPECT_EQ(engine.platform.openStreams.load(), 0);
}

}  // namespace
