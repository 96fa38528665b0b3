// AcapelaClass through the real host: the class as registered, the engine library loaded at run
// time from a folder or its own file (and refused when it lacks an entry point), the voice lists
// and the choice of voice.
#include "tests/plugins/bravik/BravikTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <iterator>

namespace {

using namespace braviktest;

// A copy of the engine library in which the entry point `name` no longer exists: its name is
// changed in the library's string tables, everything else is left as it is.
std::string brokenCopy(const fs::path &folder, const std::string &name)
{
    // Binary mode and stream iterators bring in every byte, NULs and line-end bytes included, so
    // the copy differs only where it is changed on purpose.
    std::ifstream in(kEngineFile.toStdString(), std::ios::binary);
    std::string bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    // The NUL on each side makes only a complete table entry match. A longer name that merely
    // contains this one is left alone.
    const std::string whole = std::string(1, '\0') + name + std::string(1, '\0');
    int changed = 0;
    for (std::size_t at = bytes.find(whole); at != std::string::npos;
         at = bytes.find(whole, at + 1)) {
        // `at` is the position of the leading NUL, so `at + name.size()` is the last letter: for
        // "BabTTS_Init", 11 letters, `at + 11` is the "t", giving "BabTTS_IniX". The length stays
        // the same, so no offset in the library moves and it can still be loaded.
        bytes[at + name.size()] = 'X';  // the name's last letter
        ++changed;
    }
    // With no match the copy would be a complete library, and a test expecting its refusal would
    // fail for a misleading reason.
    EXPECT_GT(changed, 0) << name;
    fs::create_directories(folder);
    // The file name is fixed because Init, when given a folder, looks for libacatts.so in it.
    const fs::path file = folder / "libacatts.so";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the caller loads it.
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
}

TEST_F(BravikTest, RegistersTheClassFromTheSharedTable)
{
    expectRegisteredAsInTheTable();
    const fw::PluginClass *c = host.findClass(q(ct::kClassName));
    ASSERT_NE(c, nullptr);
    struct Constant
    {
        const char *name;
        std::int64_t value;
    };
    // The shared check compares only the number of constants, so a few are looked up here by name,
    // with values below, at and above zero.
    for (const Constant &k : { Constant { "E_BABTTS_SELECTOR_BADVERSION", -27 },
             Constant { "E_BABTTS_DICT_BADVERSION", -26 }, Constant { "E_BABTTS_NODICT", -23 },
             Constant { "E_BABTTS_PROCESSERROR", -7 }, Constant { "E_BABTTS_NOERROR", 0 },
             Constant { "W_BABTTS_NOMOREDATA", 3 } }) {
        const fw::PluginConstant *found = c->findConstant(QLatin1String(k.name));
        ASSERT_NE(found, nullptr) << k.name;
        EXPECT_EQ(found->integer, k.value) << k.name;
    }
}

TEST_F(BravikTest, BeforeInitTheListsAreEmptyAndNothingSpeaks)
{
    // Index 0 is already out of range while there are no voices, and reads as empty text.
    EXPECT_EQ(call<QString(std::int64_t)>(ct::kGetVoiceNameAtIndex, 0), QString());
    EXPECT_EQ(call<QString()>(ct::kGetCurrentVoiceID), QString());
    EXPECT_EQ(call<QString()>(ct::kGetCurrentVoiceName), QString());
    // Setting a rate with no engine has no result to check; the empty log below shows that it
    // passed without a complaint.
    call<void(std::int64_t)>(ct::kSetRate, 150);
    EXPECT_FALSE(call<bool()>(ct::kIsVoiceSpeaking));
    EXPECT_TRUE(log().lines().isEmpty()) << log().lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(BravikTest, InitLoadsTheLibraryFromAFolderOrItsFileAndListsTheVoices)
{
    for (const QString &from : { kEngineFolder, kEngineFile }) {
        ::unsetenv("ACATTSDYNLIBPATH");
        ASSERT_EQ(initFrom(from), 0) << from.toStdString();
        // The variable holds the library file's path even when Init was given the folder. It is
        // unset before each pass, so the value cannot be left over from the previous one.
        EXPECT_STREQ(std::getenv("ACATTSDYNLIBPATH"), kEngineFile.toUtf8().constData());
        ASSERT_EQ(call<std::int64_t()>(ct::kGetVoiceCount), 2);
        const QString ids[] = { QStringLiteral("Astrid22k_NT"), QStringLiteral("Oliver22k_NT") };
        const QString names[] = { QStringLiteral("Astrid"), QStringLiteral("Oliver") };
        const QString languages[] = { QStringLiteral("sv-SE"), QStringLiteral("en-GB") };
        for (std::int64_t i = 0; i < 2; ++i) {
            EXPECT_EQ(call<QString(std::int64_t)>(ct::kGetVoiceIDAtIndex, i), ids[i]);
            EXPECT_EQ(call<QString(std::int64_t)>(ct::kGetVoiceNameAtIndex, i), names[i]);
            EXPECT_EQ(call<QString(std::int64_t)>(ct::kGetVoiceLanguageAtIndex, i), languages[i]);
        }
        // With two voices the valid indexes are 0 and 1, so these are the nearest ones outside on
        // either side.
        for (std::int64_t outside : { std::int64_t { -1 }, std::int64_t { 2 } })
            EXPECT_EQ(call<QString(std::int64_t)>(ct::kGetVoiceIDAtIndex, outside), QString());
        // No voice is open until one is chosen.
        EXPECT_EQ(call<QString()>(ct::kGetCurrentVoiceID), QString());
        EXPECT_FALSE(call<bool(QString)>(ct::kSpeak, QStringLiteral("no voice yet")));
    }
}

TEST_F(BravikTest, InitWithAVoiceUsesTheProgramsOwnEngineFolder)
{
    ::unsetenv("ACATTSDYNLIBPATH");
    // The voice is given by its name, "Oliver", while the current ID reads "Oliver22k_NT".
    EXPECT_EQ(call<std::int64_t(QString)>(ct::kInitWithVoice, QStringLiteral("Oliver")), 0);
    EXPECT_STREQ(
        std::getenv("ACATTSDYNLIBPATH"), fs::weakly_canonical(kEngineFile.toStdString()).c_str());
    EXPECT_EQ(call<QString()>(ct::kGetCurrentVoiceID), QStringLiteral("Oliver22k_NT"));
    // A second Init on the same object, with no close between, must replace Oliver by Astrid.
    EXPECT_EQ(call<std::int64_t(QString, fw::PluginFolderItem)>(ct::kInitWithVoiceAndPath,
                  QStringLiteral("Astrid"), fw::PluginFolderItem(kEngineFolder)),
        0);
    EXPECT_EQ(call<QString()>(ct::kGetCurrentVoiceID), QStringLiteral("Astrid22k_NT"));
    EXPECT_EQ(call<QString()>(ct::kGetCurrentVoiceName), QStringLiteral("Astrid"));
    EXPECT_EQ(call<QString()>(ct::kGetCurrentVoiceLanguage), QStringLiteral("sv-SE"));
}

TEST_F(BravikTest, ChoosingAVoiceByNameThatNoVoiceHasSelectsNothingAndSaysSo)
{
    ASSERT_EQ(initFrom(kEngineFolder), 0);
    // Names are matched with regard to case: "astrid" is refused with -10, and the same object
    // then accepts "Astrid" without another Init.
    EXPECT_EQ(call<std::int64_t(QString)>(ct::kSetVoiceUsingName, QStringLiteral("astrid")), -10);
    EXPECT_EQ(call<QString()>(ct::kGetCurrentVoiceID), QString());
    EXPECT_EQ(call<std::int64_t(QString)>(ct::kSetVoiceUsingName, QStringLiteral("Astrid")), 0);
    EXPECT_EQ(call<QString()>(ct::kGetCurrentVoiceID), QStringLiteral("Astrid22k_NT"));
    // Asking about the current voice never costs the engine instance.
    EXPECT_EQ(
        call<std::int64_t(QString)>(ct::kSetVoiceUsingID, QStringLiteral("Nobody22k_NT")), -10);
    EXPECT_TRUE(log().lines().contains(QStringLiteral("Error while opening voice: -10")));
}

TEST_F(BravikTest, InitFailsWithTheProcessErrorWhenTheEngineCannotStart)
{
    // No library in the folder.
    const QString empty = path(QStringLiteral("no engine"));
    // The folder has to exist, so that the only thing lacking is the library in it.
    fs::create_directories(empty.toStdString());
    EXPECT_EQ(initFrom(empty), -7);
    EXPECT_TRUE(
        log().lines().contains(QStringLiteral("AcaTTS Dynamic Library could not be loaded: ")
            + empty + QStringLiteral("/libacatts.so")));

    // A library, but no voices.
    fs::remove_all(voices);
    // Cleared so that the exact comparison below sees this attempt alone.
    log().clear();
    EXPECT_EQ(initFrom(kEngineFolder), -7);
    // This single line shows that the library itself loaded and that Init gave up later, at the
    // voice count.
    EXPECT_EQ(log().lines(),
        QStringList { QStringLiteral("Error: No voice with BabTTS_GetNumVoices()") });

    // No folder at all.
    EXPECT_EQ(
        call<std::int64_t(fw::PluginFolderItem)>(ct::kInitWithPath, fw::PluginFolderItem()), -1);
}

TEST_F(BravikTest, ALibraryLackingAnEntryPointIsRefused)
{
    for (const char *missing : { "BabTTS_Init", "BabTTS_DictLoad", "BabTTS_GetPhonemeList" }) {
        // A folder per name keeps each broken copy apart from those of the other passes.
        const fs::path folder = path(QStringLiteral("broken-")).toStdString() + missing;
        const std::string file = brokenCopy(folder, missing);
        // The copy is a library that loads; only the one name is gone.
        void *copy = dlopen(file.c_str(), RTLD_NOW);
        ASSERT_NE(copy, nullptr) << dlerror();
        EXPECT_EQ(dlsym(copy, missing), nullptr);
        EXPECT_NE(dlsym(copy, "BabTTS_Speak"), nullptr);
        // The test gives back its own handle before the plug-in tries the same file.
        dlclose(copy);

        log().clear();
        EXPECT_EQ(initFrom(QString::fromStdString(folder.string())), -7) << missing;
        EXPECT_EQ(log().lines(),
            QStringList { QStringLiteral("AcaTTS Dynamic Library could not be loaded: ")
                + QString::fromStdString(file) })
            << missing;
        // From the second pass on, the object still has the good library's two voices from the end
        // of the pass before, so a refused Init must also empty the old list.
        EXPECT_EQ(call<std::int64_t()>(ct::kGetVoiceCount), 0) << missing;
        // The good library is taken again.
        EXPECT_EQ(initFrom(kEngineFolder), 0) << missing;
        EXPECT_EQ(call<std::int64_t()>(ct::kGetVoiceCount), 2) << missing;
    }
}

TEST_F(BravikTest, ClosingOneObjectLeavesTheEngineToTheOthers)
{
    initWith("Oliver22k_NT");
    // Declared outside the block because the other object's event handlers keep a reference to it,
    // and it is read after that object is gone.
    std::vector<std::string> otherEvents;
    {
        auto other = makeObject(otherEvents);
        ASSERT_EQ(callOn<std::int64_t(fw::PluginFolderItem)>(
                      *other, ct::kInitWithPath, fw::PluginFolderItem(kEngineFolder)),
            0);
        // The close succeeds with -1 here, whereas Init reports success with 0.
        EXPECT_EQ(callOn<std::int64_t()>(*other, ct::kCloseAcapela), -1);
        EXPECT_FALSE(callOn<bool(QString)>(*other, ct::kSpeak, QStringLiteral("closed")));
    }  // the other object's finalizer closes it again
    EXPECT_TRUE(call<bool(QString)>(ct::kSpeak, QStringLiteral("still here")));
    ASSERT_TRUE(waitFor(ct::kDidFinishSpeaking));
    // "still here" is two words, hence two word events and then the end, all on the first object.
    EXPECT_EQ(events, wordsThenEnd(2));
    EXPECT_TRUE(otherEvents.empty());
}

}  // namespace
