// CereProcClass through the real host: the class as registered, Init loading the voice files of
// the system's "CereProc Voices" folder into a new engine each time, and the voice queries.
#include "tests/plugins/cavrel/CavrelTestSupport.h"

#include <fstream>

namespace {

using namespace cavreltest;

// The class answers its engine handle under two property names, and both must read as the same
// integer. The handle check dereferences object, which can still be null in a test, as TearDown's
// own test for it shows, so the registration check comes first.
TEST_F(CavrelTest, RegistersTheClassFromTheSharedTable)
{
    expectRegisteredAsInTheTable();
    EXPECT_EQ(object->integerProperty(QStringLiteral("CereProcHandle")),
        object->integerProperty(QStringLiteral("Handle")));
}

TEST_F(CavrelTest, InitLoadsBothVoiceFilesIntoANewEngineEachTime)
{
    // Two rounds are the fewest that can show a fresh start: if the first round's voices stayed
    // loaded, the second would count 4.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(call<std::int64_t()>(ct::kInit), -1);
        // A second Init starts from a new engine: the count stays 2.
        ASSERT_EQ(call<std::int64_t()>(ct::kGetVoiceCount), 2) << round;
        // Hulda comes before Clara, and later tests lean on that order when they replace or remove
        // one file and ask by index.
        EXPECT_EQ(call<QString(std::int64_t)>(ct::kGetVoiceName, 0), QStringLiteral("Hulda"));
        EXPECT_EQ(call<QString(std::int64_t)>(ct::kGetVoiceName, 1), QStringLiteral("Clara"));
        EXPECT_EQ(call<QString(std::int64_t)>(ct::kGetVoiceLanguage, 0), QStringLiteral("sv-SE"));
        EXPECT_EQ(call<QString(std::int64_t)>(ct::kGetVoiceLanguage, 1), QStringLiteral("en-GB"));
    }
    // Naming a voice does not limit what is loaded: the count is still 2, and the answer is the
    // same -1 as from Init.
    EXPECT_EQ(call<std::int64_t(QString)>(ct::kInitWithVoice, QStringLiteral("Clara")), -1);
    EXPECT_EQ(call<std::int64_t()>(ct::kGetVoiceCount), 2);
    EXPECT_TRUE(log().lines().isEmpty()) << log().lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(CavrelTest, IndexesWithoutAVoiceAnswerEmptyTexts)
{
    call<std::int64_t()>(ct::kInit);
    // With two voices the valid indexes are 0 and 1, so -1 is just below the range and 2 just
    // above it. The last value is the largest signed 32-bit integer, for an index far outside.
    for (std::int64_t index : { std::int64_t { -1 }, std::int64_t { 2 }, std::int64_t { 1000 },
             std::int64_t { 2147483647 } }) {
        // Qt compares a null and an empty QString as equal, so either passes here. The language
        // differs from the name: it answers a dash, not an empty text.
        EXPECT_EQ(call<QString(std::int64_t)>(ct::kGetVoiceName, index), QString()) << index;
        EXPECT_EQ(call<QString(std::int64_t)>(ct::kGetVoiceLanguage, index), QStringLiteral("-"))
            << index;
    }
}

TEST_F(CavrelTest, NoVoiceFilesMeansNoVoices)
{
    // This removes the folder itself along with the files, so Init meets a path that does not
    // exist, not merely an empty folder.
    fs::remove_all(voices);
    call<std::int64_t()>(ct::kInit);
    EXPECT_EQ(call<std::int64_t()>(ct::kGetVoiceCount), 0);
    EXPECT_EQ(call<QString(std::int64_t)>(ct::kGetVoiceName, 0), QString());
    EXPECT_EQ(call<QString(std::int64_t)>(ct::kGetVoiceLanguage, 0), QStringLiteral("-"));
    // A missing file is passed over without a log line.
    EXPECT_TRUE(log().lines().isEmpty());
}

TEST_F(CavrelTest, AVoiceFileThatFailsIsLoggedAndTheOtherStillLoads)
{
    // Opening the stream truncates the copied file, and the temporary closes at the end of the
    // statement, so the bad content is on disk before Init reads it.
    std::ofstream(voices / kHulda) << "not a voice file\n";
    call<std::int64_t()>(ct::kInit);
    ASSERT_EQ(call<std::int64_t()>(ct::kGetVoiceCount), 1);
    // Indexes count the voices that loaded, not the files looked for: with Hulda refused, Clara
    // moves from 1 to 0.
    EXPECT_EQ(call<QString(std::int64_t)>(ct::kGetVoiceName, 0), QStringLiteral("Clara"));
    EXPECT_EQ(log().lines(), QStringList { QStringLiteral("Error loading Hulda voice") });
}

TEST_F(CavrelTest, NorwegianVoicesAnswerTheWrittenStandardTheirWindowsCodeNames)
{
    struct Case
    {
        const char *language;
        const char *windowsCode;
        const char *expected;
    };
    // The country is NO in each row, so the differences come from the other two codes. With
    // language no, 414 gives nb and 814 gives nn, while 409 leaves no as it is. The da row has 414
    // too and stays da, so the Windows code counts only for Norwegian.
    const Case cases[] = {
        { "no", "414", "nb-NO" },
        { "no", "814", "nn-NO" },
        { "no", "409", "no-NO" },
        { "da", "414", "da-NO" },
    };
    for (const Case &c : cases) {
        // Each case overwrites Clara's file and leaves Hulda's alone, which is why the count stays
        // 2 and the made-up voice is found at index 1.
        std::ofstream(voices / kClara) << "CPRCKIT-VOICE 1\nVOICE_NAME=Nora\nSAMPLE_RATE=16000\n"
                                       << "SYNTHESIS_VOICE=en\nCOUNTRY_CODE_ISO=NO\n"
                                       << "LANGUAGE_CODE_ISO=" << c.language
                                       << "\nLANGUAGE_CODE_MICROSOFT=" << c.windowsCode << "\n";
        call<std::int64_t()>(ct::kInit);
        ASSERT_EQ(call<std::int64_t()>(ct::kGetVoiceCount), 2);
        EXPECT_EQ(call<QString(std::int64_t)>(ct::kGetVoiceLanguage, 1), QLatin1String(c.expected))
            << c.language << " " << c.windowsCode;
    }
}

TEST_F(CavrelTest, TheSystemRootDecidesWhereTheVoicesAre)
{
    // The same two files under another root, one of them missing there.
    const fs::path other = fs::path(path(QStringLiteral("other")).toStdString());
    // The part below the root must match the one SetUp builds, because the variable replaces just
    // the root.
    const fs::path folder = other / "Speech/Vantra Software/CereProc Voices";
    fs::create_directories(folder);
    fs::copy_file(voices / kClara, folder / kClara);
    // The variable has to be set before Init, which is when the folder is searched. If the
    // fixture's own root were still used, the count would be 2.
    const kittest::ScopedEnv root("LECTAVO_SYSTEM_ROOT", other.c_str());
    call<std::int64_t()>(ct::kInit);
    ASSERT_EQ(call<std::int64_t()>(ct::kGetVoiceCount), 1);
    EXPECT_EQ(call<QString(std::int64_t)>(ct::kGetVoiceName, 0), QStringLiteral("Clara"));
}

TEST_F(CavrelTest, AVoiceFileOnlyInTheUsersOwnFolderIsLoadedAndOneInBothOnce)
{
    // The user's folder: where a voice goes when the system folder cannot be written.
    const fs::path user = fs::path(path(QStringLiteral("data")).toStdString())
        / "lectavo/Speech/Vantra Software/CereProc Voices";
    fs::create_directories(user);
    fs::copy_file(voices / kClara, user / kClara);
    fs::copy_file(voices / kHulda, user / kHulda);
    // Hulda is now in the user's folder alone and Clara is in both. The copy has to come before
    // this removal, since it reads from the same file.
    fs::remove(voices / kHulda);
    // The byte array is a temporary that dies at the end of this declaration, so the pointer is
    // good only while the constructor runs.
    const kittest::ScopedEnv data(
        "XDG_DATA_HOME", path(QStringLiteral("data")).toUtf8().constData());
    call<std::int64_t()>(ct::kInit);
    // Three files lie in the two folders, but Clara counts once, giving 2. Hulda still comes first
    // although it was found in the other folder.
    ASSERT_EQ(call<std::int64_t()>(ct::kGetVoiceCount), 2);
    EXPECT_EQ(call<QString(std::int64_t)>(ct::kGetVoiceName, 0), QStringLiteral("Hulda"));
    EXPECT_EQ(call<QString(std::int64_t)>(ct::kGetVoiceName, 1), QStringLiteral("Clara"));
    EXPECT_TRUE(log().lines().isEmpty()) << log().lines().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
