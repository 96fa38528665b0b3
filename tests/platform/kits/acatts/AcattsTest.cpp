// The Acapela-style engine library as a plug-in uses it: loaded with dlopen from the build tree's
// engine folder, voices found in the system Speech folder, speech with word, text-end and end
// messages on the engine's own thread, pause, resume, a reset that never waits for a blocked
// callback, and WAV files.
#include "platform/kits/acatts/acatts.h"

#include "platform/kits/cprckit/SoundFileReader.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Drives the engine as a separate shared library: library() loads it once, Api looks up its
// functions by name, and AcattsTest::open() makes an instance whose callback leads to a Recorder.
// Messages arrive on the engine's thread and are stored under the recorder's mutex, where the
// test's thread waits for them or copies them out. Voices must be in place before BabTTS_Init,
// because that call looks for them. The size fixed here belongs to the voice record, which one
// test reads as raw bytes.
static_assert(sizeof(AcaTtsVoiceInfo) == 152);

constexpr std::uint32_t kSpeakFlags = 0x40400048;  // asynchronous, plain text, tags, UTF-8
// Differs from kSpeakFlags in two bits: 0x400000 is off and 0x800000 is on.
constexpr std::uint32_t kSpeakWordByWord = 0x40800048;
constexpr std::uint32_t kWriteFlags = 0x10008;  // WAV, UTF-8
// 64 + 8 + 1, so three bits are set; with this mask the tests receive word, text-end and end
// messages.
constexpr std::int64_t kControllerMask = 73;

void *library()
{
    // A local static runs the loader on the first call and keeps its result, even a null one, so a
    // failed load is not tried again. The library is never unloaded.
    static void *handle = [] {
        const std::string path
            = std::string(LECTAVO_BUILD_DIR) + "/lib/lectavo/engines/libacatts.so";
        // RTLD_NOW binds all symbols at once, so a missing dependency fails here and not in the
        // middle of a later call.
        void *h = dlopen(path.c_str(), RTLD_NOW);
        EXPECT_NE(h, nullptr) << dlerror();
        return h;
    }();
    return handle;
}

template <typename F> F *resolve(const char *name)
{
    // A null handle must not reach dlsym, which on Linux would then search the whole running
    // program instead of this library.
    void *p = library() ? dlsym(library(), name) : nullptr;
    EXPECT_NE(p, nullptr) << name;
    return reinterpret_cast<F *>(p);
}

// The entry points, typed from the library's header and resolved at run time.
struct Api
{
// Each line makes a member with the entry point's own name, so the leading :: is needed to reach
// the global declaration. decltype only takes its type, so the test does not have to link against
// the library. The lookups run when an Api is constructed, which for the fixture is before SetUp.
#define ACATTS_TEST_ENTRY(name) decltype(&::name) name = resolve<decltype(::name)>(#name);
    ACATTS_TEST_ENTRY(BabTTS_Init)
    ACATTS_TEST_ENTRY(BabTTS_Uninit)
    ACATTS_TEST_ENTRY(BabTTS_GetNumVoices)
    ACATTS_TEST_ENTRY(BabTTS_EnumVoices)
    ACATTS_TEST_ENTRY(BabTTS_GetVoiceInfo)
    ACATTS_TEST_ENTRY(BabTTS_Create)
    ACATTS_TEST_ENTRY(BabTTS_Open)
    ACATTS_TEST_ENTRY(BabTTS_Close)
    ACATTS_TEST_ENTRY(BabTTS_SetSettings)
    ACATTS_TEST_ENTRY(BabTTS_SetCallback)
    ACATTS_TEST_ENTRY(BabTTS_Speak)
    ACATTS_TEST_ENTRY(BabTTS_Pause)
    ACATTS_TEST_ENTRY(BabTTS_Resume)
    ACATTS_TEST_ENTRY(BabTTS_Reset)
    ACATTS_TEST_ENTRY(BabTTS_Write)
#undef ACATTS_TEST_ENTRY
};

struct Message
{
    std::uint32_t message = 0;
    // For a word message, the low 32 bits hold the offset in the text and the high 32 bits the
    // length.
    std::uint64_t param = 0;
    std::uint64_t cbInstance = 0;
    BabTtsInstance *instance = nullptr;
    // The thread the callback ran on, kept to show that it was not the caller's.
    std::thread::id thread;
};

// Collects messages; its address is the callback instance, as the plug-in passes its controller.
class Recorder
{
public:
    // Static, because the engine takes a plain function pointer; the object comes back through
    // cbInstance.
    static std::int32_t callback(BabTtsInstance *instance, std::uint32_t message,
        std::uint64_t cbInstance, std::uint64_t param)
    {
        auto *r = reinterpret_cast<Recorder *>(cbInstance);
        const Message m { message, param, cbInstance, instance, std::this_thread::get_id() };
        // The hook runs before the lock is taken, so it may block or call the engine without
        // holding up a test that reads the list. It also means that a message is not counted until
        // its hook has returned.
        if (r->hook)
            r->hook(m);
        std::lock_guard lock(r->mutex_);
        r->messages_.push_back(m);
        r->changed_.notify_all();
        return 0;
    }

    // Returns a copy, so the caller can go through it while the engine's thread adds more.
    std::vector<Message> messages()
    {
        std::lock_guard lock(mutex_);
        return messages_;
    }

    std::size_t count(std::uint32_t message)
    {
        std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(
            std::count_if(messages_.begin(), messages_.end(), [&](const Message &m) {
                return m.message == message;
            }));
    }

    // Whether n messages of the kind came, waiting up to the hang bound.
    bool waitFor(std::uint32_t message, std::size_t n = 1,
        std::chrono::milliseconds limit = std::chrono::milliseconds(testsupport::kHangMs))
    {
        std::unique_lock lock(mutex_);
        // The condition counts what is already stored, so a message that came before the call is
        // not missed and a spurious wake-up does no harm. It counts from the recorder's creation:
        // to wait for a second end on the same recorder, pass n = 2. A timeout returns false.
        return changed_.wait_for(lock, limit, [&] {
            return static_cast<std::size_t>(std::count_if(messages_.begin(), messages_.end(),
                       [&](const Message &m) {
                           return m.message == message;
                       }))
                >= n;
        });
    }

    // The words of the word messages, cut from text by their parameters.
    std::vector<std::string> words(const std::string &text)
    {
        std::vector<std::string> out;
        for (const Message &m : messages()) {
            if (m.message != BABTTS_MSG_WORD)
                continue;
            // In "Hello big world", the word "big" has offset 6 and length 3, so its parameter is
            // 0x300000006. Both are counted in bytes of the UTF-8 text.
            const auto offset = static_cast<std::size_t>(m.param & 0xFFFFFFFF);
            const auto length = static_cast<std::size_t>(m.param >> 32);
            // A range past the end becomes "?", so a bad parameter fails the comparison instead of
            // making substr throw.
            out.push_back(offset + length <= text.size() ? text.substr(offset, length) : "?");
        }
        return out;
    }

    // Not guarded by the mutex, so set it before a speech starts.
    std::function<void(const Message &)> hook;  // runs inside the callback

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Message> messages_;
};

class AcattsTest : public testsupport::LectavoTest
{
protected:
    // Gives each test its own copy of the built voices under the test root, so tests can add and
    // delete voice files without touching the build tree. The fatal check keeps the test body from
    // running when the library did not load.
    void SetUp() override
    {
        LectavoTest::SetUp();
        ASSERT_NE(library(), nullptr);
        voices = fs::path(root().toStdString()) / "system/Speech/Vantra Software/Acapela Voices";
        fs::create_directories(voices);
        fs::copy(
            fs::path(LECTAVO_BUILD_DIR) / "share/lectavo/Speech/Vantra Software/Acapela Voices",
            voices, fs::copy_options::recursive);
    }

    void TearDown() override
    {
        // Several tests leave instances open. Uninit drops them while the test's folders and the
        // recorder still exist.
        api.BabTTS_Uninit();
        LectavoTest::TearDown();
    }

    // An instance with the voice open and the recorder attached as the plug-in attaches itself.
    BabTtsInstance *open(const char *voice = "Oliver22k_NT")
    {
        // Some tests call open() repeatedly without an Uninit between, so Init has to report 1
        // again when the library is already running.
        if (api.BabTTS_Init() != 1)
            return nullptr;
        BabTtsInstance *h = api.BabTTS_Create();
        EXPECT_NE(h, nullptr);
        EXPECT_EQ(api.BabTTS_Open(h, voice, BABTTS_USEDEFDICT), E_BABTTS_NOERROR);
        // The engine hands this number back with each message. It is set before the callback is
        // attached, so the callback does not run without a recorder.
        EXPECT_EQ(api.BabTTS_SetSettings(h, BABTTS_PARAM_CBINSTANCE,
                      static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(&recorder))),
            E_BABTTS_NOERROR);
        EXPECT_EQ(api.BabTTS_SetCallback(h, &Recorder::callback, ACATTS_CALLBACK_FUNCTION),
            E_BABTTS_NOERROR);
        EXPECT_EQ(
            api.BabTTS_SetSettings(h, BABTTS_PARAM_MSGMASK, kControllerMask), E_BABTTS_NOERROR);
        return h;
    }

    // The engine has to find these files itself, so call this before Init. The file name without
    // its extension becomes the voice ID. The stream is a temporary, so the file is flushed and
    // closed when the statement ends.
    void writeVoice(const std::string &relative, const std::string &content)
    {
        const fs::path p = voices / "Voices" / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << content;
    }

    Api api;
    Recorder recorder;
    fs::path voices;
    // Takes effect when the fixture is constructed, before any test starts the engine, and is
    // undone when the fixture goes.
    kittest::ScopedEnv fast { "LECTAVO_AUDIO", "null-fast" };
};

TEST_F(AcattsTest, ExportsEveryEntryPointALoaderResolves)
{
    // The names a loader resolves, in its order; a library lacking one is refused.
    const auto &names = acatts_entry_points::names;
    // The functions with a real implementation. They are left out of the bare call below, since
    // they expect arguments.
    const std::set<std::string> used = { "BabTTS_Init", "BabTTS_Uninit", "BabTTS_GetNumVoices",
        "BabTTS_EnumVoices", "BabTTS_GetVoiceInfo", "BabTTS_Create", "BabTTS_Open", "BabTTS_Close",
        "BabTTS_Speak", "BabTTS_Write", "BabTTS_Reset", "BabTTS_SetCallback", "BabTTS_SetSettings",
        "BabTTS_Pause", "BabTTS_Resume" };
    ASSERT_EQ(std::size(names), 62u);
    for (const char *name : names) {
        void *p = dlsym(library(), name);
        ASSERT_NE(p, nullptr) << name;
        if (!used.count(name)) {
            // The remaining entries are called without arguments through one common signature,
            // which suits stubs that just return the not-implemented code. A name that gains an
            // implementation must be added to the set above.
            EXPECT_EQ(reinterpret_cast<std::int32_t (*)()>(p)(), E_BABTTS_NOTIMPLEMENTED) << name;
        }
    }
}

TEST_F(AcattsTest, InitFindsTheInstalledVoicesWithTheirNamesAndLanguages)
{
    // Init reports success as 1, unlike the calls that return E_BABTTS_NOERROR.
    ASSERT_EQ(api.BabTTS_Init(), 1);
    ASSERT_EQ(api.BabTTS_GetNumVoices(), 2);
    struct Row
    {
        const char *id, *name, *language;
    };
    const Row rows[]
        = { { "Astrid22k_NT", "Astrid", "sv-SE" }, { "Oliver22k_NT", "Oliver", "en-GB" } };
    for (std::uint32_t i = 0; i < 2; ++i) {
        char id[ACATTS_VOICE_ID_SIZE];
        // Filled with a non-zero byte, so the string comparison passes only if the library wrote
        // the terminator itself.
        std::memset(id, 'x', sizeof id);
        ASSERT_EQ(api.BabTTS_EnumVoices(i, id), E_BABTTS_NOERROR);
        EXPECT_STREQ(id, rows[i].id);
        // The plug-in reads the record by byte offsets: the name at 32, the language at 64.
        unsigned char raw[152];
        std::memset(raw, 0xAA, sizeof raw);
        ASSERT_EQ(api.BabTTS_GetVoiceInfo(id, reinterpret_cast<AcaTtsVoiceInfo *>(raw)),
            E_BABTTS_NOERROR);
        // Read by offset, not through the struct, so a field that moved in both the header and the
        // library would still be noticed.
        EXPECT_STREQ(reinterpret_cast<const char *>(raw + 32), rows[i].name);
        EXPECT_STREQ(reinterpret_cast<const char *>(raw + 64), rows[i].language);
    }
    char id[ACATTS_VOICE_ID_SIZE];
    // With two voices, index 2 is the first one out of range.
    EXPECT_EQ(api.BabTTS_EnumVoices(2, id), E_BABTTS_NOTVALIDPARAMETER);
    EXPECT_EQ(api.BabTTS_EnumVoices(0, nullptr), E_BABTTS_NOTVALIDPARAMETER);
    AcaTtsVoiceInfo info;
    EXPECT_EQ(api.BabTTS_GetVoiceInfo("Nobody22k_NT", &info), E_BABTTS_NOTVALIDPARAMETER);
    EXPECT_EQ(api.BabTTS_GetVoiceInfo(nullptr, &info), E_BABTTS_NOTVALIDPARAMETER);
    EXPECT_EQ(api.BabTTS_GetVoiceInfo("Astrid22k_NT", nullptr), E_BABTTS_NOTVALIDPARAMETER);
}

TEST_F(AcattsTest, NothingWorksBeforeInitAndAfterUninit)
{
    // The count is 0 here, not an error code, so on its own it does not tell an idle library from
    // one without voices.
    EXPECT_EQ(api.BabTTS_GetNumVoices(), 0);
    char id[ACATTS_VOICE_ID_SIZE];
    AcaTtsVoiceInfo info;
    EXPECT_EQ(api.BabTTS_EnumVoices(0, id), E_BABTTS_LIBNOTINITIALIZED);
    EXPECT_EQ(api.BabTTS_GetVoiceInfo("Astrid22k_NT", &info), E_BABTTS_LIBNOTINITIALIZED);
    EXPECT_EQ(api.BabTTS_Create(), nullptr);

    BabTtsInstance *h = open();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(api.BabTTS_Uninit(), E_BABTTS_NOERROR);
    EXPECT_EQ(api.BabTTS_GetNumVoices(), 0);
    // Uninit has forgotten the instance, so the handle is refused as unknown, not with the
    // not-initialised code.
    EXPECT_EQ(api.BabTTS_Speak(h, "Hello", kSpeakFlags), E_BABTTS_NOTVALIDPARAMETER);
    EXPECT_EQ(api.BabTTS_Close(h), E_BABTTS_NOTVALIDPARAMETER);

    // And it starts again.
    ASSERT_EQ(api.BabTTS_Init(), 1);
    EXPECT_EQ(api.BabTTS_GetNumVoices(), 2);
    BabTtsInstance *again = api.BabTTS_Create();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(api.BabTTS_Close(again), E_BABTTS_NOERROR);
}

TEST_F(AcattsTest, FilesThatAreNotGoodVoicesAreLeftOut)
{
    // Reused below under a too long name and a duplicate ID, so that in those cases only the file
    // name can be the reason for leaving the voice out.
    const std::string good = "[AcaVoice]\nname = Extra\nlanguage = en-US\nsynthesis = en-us\n";
    writeVoice("22k/NT/Extra/Extra22k_NT.acavoice", good);
    writeVoice("22k/NT/Extra/readme.txt", "not a voice");
    // Each bad file has one defect: a wrong section name, no name, an unknown synthesis voice, a
    // pitch that is no number, an ID too long for its buffer, and a line without an equals sign.
    writeVoice(
        "22k/NT/Bad1/Bad1.acavoice", "[Something]\nname = X\nlanguage = en\nsynthesis = en\n");
    writeVoice("22k/NT/Bad2/Bad2.acavoice", "[AcaVoice]\nlanguage = en\nsynthesis = en\n");
    writeVoice(
        "22k/NT/Bad3/Bad3.acavoice", "[AcaVoice]\nname = X\nlanguage = en\nsynthesis = zz-none\n");
    writeVoice("22k/NT/Bad4/Bad4.acavoice",
        "[AcaVoice]\nname = X\nlanguage = en\nsynthesis = en\npitch = loud\n");
    writeVoice("22k/NT/Bad5/ThisIdentifierIsFarTooLongToFit_NT.acavoice", good);
    writeVoice("22k/NT/Bad6/Bad6.acavoice",
        "[AcaVoice]\nname = X\nlanguage = en\nsynthesis = en\nno equals sign\n");
    writeVoice("22k/NT/Zcopy/Astrid22k_NT.acavoice", good);  // a second voice with the same ID
    ASSERT_EQ(api.BabTTS_Init(), 1);
    std::vector<std::string> ids;
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(api.BabTTS_GetNumVoices()); ++i) {
        char id[ACATTS_VOICE_ID_SIZE];
        ASSERT_EQ(api.BabTTS_EnumVoices(i, id), E_BABTTS_NOERROR);
        ids.push_back(id);
    }
    // The list is in order of ID, and none of the bad files kept the good ones from being found.
    EXPECT_EQ(ids, (std::vector<std::string> { "Astrid22k_NT", "Extra22k_NT", "Oliver22k_NT" }));
    AcaTtsVoiceInfo info;
    ASSERT_EQ(api.BabTTS_GetVoiceInfo("Astrid22k_NT", &info), E_BABTTS_NOERROR);
    // The duplicate in Zcopy calls itself "Extra", so this name shows that the installed voice
    // won.
    EXPECT_STREQ(info.name, "Astrid");
}

TEST_F(AcattsTest, WithoutASystemRootTheVoicesOfItsOwnProgramTreeAreFound)
{
    // With the test's copy gone, the two voices found below can only come from the tree the
    // library was loaded from.
    fs::remove_all(voices);
    kittest::ScopedEnv noRoot("LECTAVO_SYSTEM_ROOT", nullptr);
    ASSERT_EQ(api.BabTTS_Init(), 1);
    EXPECT_EQ(api.BabTTS_GetNumVoices(), 2);
}

TEST_F(AcattsTest, VoicesInTheUsersOwnFolderAreFoundOnceBesideTheSystemsVoices)
{
    // The user's folder: where a voice goes when the system folder cannot be written.
    const fs::path user
        = fs::path(root().toStdString()) / "data/lectavo/Speech/Vantra Software/Acapela Voices";
    fs::create_directories(user);
    fs::copy(voices, user, fs::copy_options::recursive);
    // Both folders hold every voice: each is offered once.
    ASSERT_EQ(api.BabTTS_Init(), 1);
    // Two, not four: a voice is identified by its ID, whichever folder holds it.
    EXPECT_EQ(api.BabTTS_GetNumVoices(), 2);
    api.BabTTS_Uninit();
    // The system's folder lost one: the user's copy still offers it, and it opens.
    fs::remove(voices / "Voices/22k/NT/Astrid/Astrid22k_NT.acavoice");
    // The folders are looked through during Init, so each change to them needs an Uninit and a new
    // Init before it shows.
    ASSERT_EQ(api.BabTTS_Init(), 1);
    EXPECT_EQ(api.BabTTS_GetNumVoices(), 2);
    BabTtsInstance *h = api.BabTTS_Create();
    // Opening reads the voice's file, so this shows that the entry points to the user's copy and
    // not to the deleted one.
    EXPECT_EQ(api.BabTTS_Open(h, "Astrid22k_NT", BABTTS_USEDEFDICT), E_BABTTS_NOERROR);
    // Neither holds it: gone.
    api.BabTTS_Uninit();
    fs::remove(user / "Voices/22k/NT/Astrid/Astrid22k_NT.acavoice");
    ASSERT_EQ(api.BabTTS_Init(), 1);
    EXPECT_EQ(api.BabTTS_GetNumVoices(), 1);
}

TEST_F(AcattsTest, NoVoiceFolderMeansNoVoices)
{
    fs::remove_all(voices);
    // A missing folder is no failure: the library starts and simply offers nothing.
    ASSERT_EQ(api.BabTTS_Init(), 1);
    EXPECT_EQ(api.BabTTS_GetNumVoices(), 0);
}

TEST_F(AcattsTest, EveryInstanceCallRefusesAnUnknownHandle)
{
    ASSERT_EQ(api.BabTTS_Init(), 1);
    BabTtsInstance *closed = api.BabTTS_Create();
    ASSERT_EQ(api.BabTTS_Close(closed), E_BABTTS_NOERROR);
    // Never followed: the library looks the handle up first.
    BabTtsInstance *foreign = reinterpret_cast<BabTtsInstance *>(&recorder);
    const std::string file = path(QStringLiteral("x.wav")).toStdString();
    // Null, a handle that was valid once, and an address the library never gave out. The cast
    // gives all three the same type, which the braced list needs.
    for (BabTtsInstance *h : { static_cast<BabTtsInstance *>(nullptr), closed, foreign }) {
        EXPECT_EQ(api.BabTTS_Open(h, "Oliver22k_NT", 4), E_BABTTS_NOTVALIDPARAMETER);
        EXPECT_EQ(api.BabTTS_SetSettings(h, BABTTS_PARAM_SPEED, 100), E_BABTTS_NOTVALIDPARAMETER);
        EXPECT_EQ(api.BabTTS_SetCallback(h, &Recorder::callback, 2), E_BABTTS_NOTVALIDPARAMETER);
        EXPECT_EQ(api.BabTTS_Speak(h, "Hello", kSpeakFlags), E_BABTTS_NOTVALIDPARAMETER);
        EXPECT_EQ(api.BabTTS_Pause(h), E_BABTTS_NOTVALIDPARAMETER);
        EXPECT_EQ(api.BabTTS_Resume(h), E_BABTTS_NOTVALIDPARAMETER);
        EXPECT_EQ(api.BabTTS_Reset(h), E_BABTTS_NOTVALIDPARAMETER);
        EXPECT_EQ(
            api.BabTTS_Write(h, "Hello", file.c_str(), kWriteFlags), E_BABTTS_NOTVALIDPARAMETER);
        EXPECT_EQ(api.BabTTS_Close(h), E_BABTTS_NOTVALIDPARAMETER);
    }
    // The handle was refused before the output file was created.
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(AcattsTest, OpeningNeedsAKnownVoiceWhoseFileIsStillThere)
{
    ASSERT_EQ(api.BabTTS_Init(), 1);
    BabTtsInstance *h = api.BabTTS_Create();
    // An instance exists without a voice, but speaking and writing need one and report
    // E_BABTTS_NODBA.
    EXPECT_EQ(api.BabTTS_Speak(h, "Hello", kSpeakFlags), E_BABTTS_NODBA);
    EXPECT_EQ(api.BabTTS_Write(
                  h, "Hello", path(QStringLiteral("x.wav")).toUtf8().constData(), kWriteFlags),
        E_BABTTS_NODBA);
    EXPECT_EQ(api.BabTTS_Open(h, "Nobody22k_NT", 4), E_BABTTS_NOTVALIDPARAMETER);
    EXPECT_EQ(api.BabTTS_Open(h, nullptr, 4), E_BABTTS_NOTVALIDPARAMETER);
    fs::remove(voices / "Voices/22k/NT/Astrid/Astrid22k_NT.acavoice");
    // The voice was found by Init but its file is gone, which gives a different code from an ID
    // that was never known. The next line shows that a failed open leaves the instance usable.
    EXPECT_EQ(api.BabTTS_Open(h, "Astrid22k_NT", 4), E_BABTTS_NODBA);
    EXPECT_EQ(api.BabTTS_Open(h, "Oliver22k_NT", 4), E_BABTTS_NOERROR);
}

TEST_F(AcattsTest, SettingsAndCallbackTypesTheEngineKnows)
{
    ASSERT_EQ(api.BabTTS_Init(), 1);
    BabTtsInstance *h = api.BabTTS_Create();
    struct Case
    {
        std::uint32_t setting;
        std::int64_t value;
        std::int32_t code;
    };
    // Speed must be above zero, and values as high as 1000 are taken. A known setting with an
    // unsupported value gives not-implemented, while an unknown setting is an invalid parameter.
    // The instance value needs 47 bits, so a library that cut it to 32 would lose part of a
    // pointer.
    const Case cases[] = {
        { BABTTS_PARAM_SPEED, 100, E_BABTTS_NOERROR },
        { BABTTS_PARAM_SPEED, 55, E_BABTTS_NOERROR },
        { BABTTS_PARAM_SPEED, 1000, E_BABTTS_NOERROR },
        { BABTTS_PARAM_SPEED, 0, E_BABTTS_NOTVALIDPARAMETER },
        { BABTTS_PARAM_SPEED, -5, E_BABTTS_NOTVALIDPARAMETER },
        { BABTTS_PARAM_WAVEFORMAT, 1, E_BABTTS_NOERROR },
        { BABTTS_PARAM_WAVEFORMAT, 2, E_BABTTS_NOTIMPLEMENTED },
        { BABTTS_PARAM_CBINSTANCE, 0x7fffffffffffLL, E_BABTTS_NOERROR },
        { BABTTS_PARAM_MSGMASK, 73, E_BABTTS_NOERROR },
        { 99, 1, E_BABTTS_NOTVALIDPARAMETER },
    };
    for (const Case &c : cases)
        EXPECT_EQ(api.BabTTS_SetSettings(h, c.setting, c.value), c.code)
            << c.setting << "=" << c.value;
    EXPECT_EQ(api.BabTTS_SetCallback(h, &Recorder::callback, 2), E_BABTTS_NOERROR);
    EXPECT_EQ(api.BabTTS_SetCallback(h, &Recorder::callback, 1), E_BABTTS_NOTVALIDPARAMETER);
    // A null callback is accepted with type 0, which leaves the instance without a receiver.
    EXPECT_EQ(api.BabTTS_SetCallback(h, nullptr, 0), E_BABTTS_NOERROR);
}

TEST_F(AcattsTest, SpeechSendsEachWordThenTextEndAndEndFromTheEnginesThread)
{
    struct Case
    {
        const char *voice;
        std::string text;
        std::vector<std::string> words;
    };
    // The Swedish text shows that positions count bytes: "på" starts at 4 and takes 3 bytes, so
    // "dig" starts at 8 and "älskling", 9 bytes long, at 13. The comma belongs to no word.
    const Case cases[] = {
        { "Oliver22k_NT", "Hello big world", { "Hello", "big", "world" } },
        { "Astrid22k_NT", "Hej p\u00e5 dig, \u00e4lskling",
            { "Hej", "p\u00e5", "dig", "\u00e4lskling" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // A new recorder for each case starts its counts at zero. open() has attached the
        // fixture's recorder, so the instance is pointed at this one before it speaks.
        Recorder fresh;
        BabTtsInstance *h = open(c.voice);
        api.BabTTS_SetSettings(h, BABTTS_PARAM_CBINSTANCE,
            static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(&fresh)));
        ASSERT_EQ(api.BabTTS_Speak(h, c.text.c_str(), kSpeakFlags), E_BABTTS_NOERROR);
        ASSERT_TRUE(fresh.waitFor(BABTTS_MSG_END));
        std::this_thread::sleep_for(20ms);  // nothing may follow the end
        const auto messages = fresh.messages();
        // Guards the subtractions below, which would wrap around on a shorter list.
        ASSERT_GE(messages.size(), 2u);
        EXPECT_EQ(messages[messages.size() - 2].message, BABTTS_MSG_TEXTEND);
        EXPECT_EQ(messages.back().message, BABTTS_MSG_END);
        // Everything before the last two messages is a word: "Hello big world" gives five
        // messages, three of them words.
        EXPECT_EQ(fresh.count(BABTTS_MSG_WORD), messages.size() - 2);
        EXPECT_EQ(fresh.words(c.text), c.words);
        for (const Message &m : messages) {
            EXPECT_NE(m.thread, std::this_thread::get_id());
            EXPECT_EQ(m.instance, h);
            EXPECT_EQ(m.cbInstance, reinterpret_cast<std::uintptr_t>(&fresh));
        }
        // Closed before the recorder goes out of scope, since the engine holds its address.
        EXPECT_EQ(api.BabTTS_Close(h), E_BABTTS_NOERROR);
    }
}

TEST_F(AcattsTest, TagsOtherThanSilenceAreReadAsText)
{
    BabTtsInstance *h = open();
    const std::string text = "a <b>tag</b> <silence/> text";
    ASSERT_EQ(api.BabTTS_Speak(h, text.c_str(), kSpeakFlags), E_BABTTS_NOERROR);
    ASSERT_TRUE(recorder.waitFor(BABTTS_MSG_END));
    const auto words = recorder.words(text);
    // Looks for each word by itself, because how the engine splits the brackets and slashes around
    // them is left open.
    for (const char *word : { "a", "b", "tag", "silence", "text" })
        EXPECT_NE(std::find(words.begin(), words.end(), word), words.end()) << word;
}

TEST_F(AcattsTest, SilenceTagsArePausesAndTheWordsKeepTheirPlaceInTheText)
{
    BabTtsInstance *h = open();
    // The tag takes 21 bytes from offset 6, so "world" starts at 28 of the text as passed in.
    // Positions counted after removing the tag would cut out the wrong piece.
    const std::string text = "Hello <silence msec=\"200\"/> world";
    ASSERT_EQ(api.BabTTS_Speak(h, text.c_str(), kSpeakFlags), E_BABTTS_NOERROR);
    ASSERT_TRUE(recorder.waitFor(BABTTS_MSG_END));
    EXPECT_EQ(recorder.words(text), (std::vector<std::string> { "Hello", "world" }));
}

TEST_F(AcattsTest, TheMessageMaskChoosesWhatIsSent)
{
    BabTtsInstance *h = open();
    ASSERT_EQ(api.BabTTS_SetSettings(h, BABTTS_PARAM_MSGMASK, ACATTS_MASK_END), E_BABTTS_NOERROR);
    ASSERT_EQ(api.BabTTS_Speak(h, "Only the end", kSpeakFlags), E_BABTTS_NOERROR);
    ASSERT_TRUE(recorder.waitFor(BABTTS_MSG_END));
    ASSERT_EQ(recorder.messages().size(), 1u);

    ASSERT_EQ(api.BabTTS_SetSettings(h, BABTTS_PARAM_MSGMASK, 0), E_BABTTS_NOERROR);
    ASSERT_EQ(api.BabTTS_Speak(h, "Nothing at all", kSpeakFlags), E_BABTTS_NOERROR);
    // The silent speech still ends: the instance takes new speech again.
    const auto start = std::chrono::steady_clock::now();
    // With no messages to wait for, the end is found by trying to write: the call answers
    // E_BABTTS_ISPLAYING for as long as the speech lasts. The starting value makes the loop run at
    // least once, and the ten seconds keep it from hanging.
    std::int32_t code = E_BABTTS_ISPLAYING;
    while (code == E_BABTTS_ISPLAYING && std::chrono::steady_clock::now() - start < 10s) {
        std::this_thread::sleep_for(5ms);
        code = api.BabTTS_Write(
            h, "x", path(QStringLiteral("x.wav")).toUtf8().constData(), kWriteFlags);
    }
    EXPECT_EQ(code, E_BABTTS_NOERROR);
    // Still the one end message from the first speech, so neither the masked speech nor the write
    // added any.
    EXPECT_EQ(recorder.messages().size(), 1u);
}

TEST_F(AcattsTest, SpeakingWithoutAsyncReturnsOnceTheSpeechHasEnded)
{
    BabTtsInstance *h = open();
    ASSERT_EQ(api.BabTTS_Speak(h, "Wait for me", kSpeakFlags & ~BABTTS_ASYNC), E_BABTTS_NOERROR);
    // No wait is needed: the end message was delivered before Speak returned.
    EXPECT_EQ(recorder.count(BABTTS_MSG_END), 1u);
}

TEST_F(AcattsTest, AnEmptyTextEndsAtOnce)
{
    BabTtsInstance *h = open();
    ASSERT_EQ(api.BabTTS_Speak(h, "", kSpeakFlags), E_BABTTS_NOERROR);
    ASSERT_TRUE(recorder.waitFor(BABTTS_MSG_END));
    EXPECT_EQ(recorder.count(BABTTS_MSG_WORD), 0u);
    // Text-end is sent even without words, so a caller waiting for it is not left hanging.
    EXPECT_EQ(recorder.count(BABTTS_MSG_TEXTEND), 1u);
}

TEST_F(AcattsTest, TextMustBeUtf8)
{
    BabTtsInstance *h = open();
    // Clearing the UTF-8 flag asks for another text encoding, which is refused before anything is
    // spoken.
    EXPECT_EQ(
        api.BabTTS_Speak(h, "Hello", kSpeakFlags & ~BABTTS_TXT_UTF8), E_BABTTS_NOTIMPLEMENTED);
    EXPECT_EQ(api.BabTTS_Speak(h, nullptr, kSpeakFlags), E_BABTTS_NOTVALIDPARAMETER);
}

class AcattsRealTimeTest : public AcattsTest
{
protected:
    // Constructed after the base fixture's setting and so replaces it. Destruction runs the other
    // way round, which brings the earlier value back first.
    kittest::ScopedEnv realTime { "LECTAVO_AUDIO", "null" };
};

TEST_F(AcattsRealTimeTest, SpeechReturnsAtOnceAndRefusesMoreUntilReset)
{
    BabTtsInstance *h = open();
    ASSERT_EQ(api.BabTTS_Speak(h, "This takes a few seconds to say out loud", kSpeakFlags),
        E_BABTTS_NOERROR);
    // Depends on real-time output: with the fast one, the speech could be over before this check.
    EXPECT_EQ(recorder.count(BABTTS_MSG_END), 0u);
    EXPECT_EQ(api.BabTTS_Speak(h, "Not now", kSpeakFlags), E_BABTTS_ISPLAYING);
    EXPECT_EQ(api.BabTTS_Write(
                  h, "Not now", path(QStringLiteral("x.wav")).toUtf8().constData(), kWriteFlags),
        E_BABTTS_ISPLAYING);
    EXPECT_EQ(api.BabTTS_Open(h, "Astrid22k_NT", 4), E_BABTTS_ISPLAYING);
    // Reset frees the instance at once, so the next Speak needs no wait.
    EXPECT_EQ(api.BabTTS_Reset(h), E_BABTTS_NOERROR);
    EXPECT_EQ(api.BabTTS_Speak(h, "Now", kSpeakFlags), E_BABTTS_NOERROR);
    ASSERT_TRUE(recorder.waitFor(BABTTS_MSG_END));
    // One end for two speeches: the one that was reset sent none.
    EXPECT_EQ(recorder.count(BABTTS_MSG_END), 1u);
}

TEST_F(AcattsRealTimeTest, PauseHoldsTheWordsAndResumeGoesOn)
{
    BabTtsInstance *h = open();
    const std::string text = "one two three four five six";
    // Paused as the first word is told, so that no message is on its way as the pause comes,
    // however late the threads run.
    std::promise<std::int32_t> pausedAt;
    std::atomic<bool> first { true };
    recorder.hook = [&](const Message &m) {
        // exchange returns true just once, so later words do not pause again or set the promise a
        // second time, which would throw. Pause is called from inside the callback, so it must not
        // wait for that callback to return.
        if (m.message == BABTTS_MSG_WORD && first.exchange(false))
            pausedAt.set_value(api.BabTTS_Pause(h));
    };
    ASSERT_EQ(api.BabTTS_Speak(h, text.c_str(), kSpeakFlags), E_BABTTS_NOERROR);
    auto paused = pausedAt.get_future();
    ASSERT_EQ(paused.wait_for(std::chrono::milliseconds(testsupport::kHangMs)),
        std::future_status::ready);
    ASSERT_EQ(paused.get(), E_BABTTS_NOERROR);
    // Without this wait, held could be taken as 0 before the first word is stored, and the
    // comparison after the sleep would fail.
    ASSERT_TRUE(recorder.waitFor(BABTTS_MSG_WORD));  // the word is kept after its hook
    const std::size_t held = recorder.messages().size();
    // Unpaused, the next words would come in this span.
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(recorder.messages().size(), held);
    EXPECT_EQ(recorder.count(BABTTS_MSG_WORD), 1u);
    // A paused speech still occupies the instance.
    EXPECT_EQ(api.BabTTS_Speak(h, "Not while paused", kSpeakFlags), E_BABTTS_ISPLAYING);
    ASSERT_EQ(api.BabTTS_Resume(h), E_BABTTS_NOERROR);
    ASSERT_TRUE(recorder.waitFor(BABTTS_MSG_END));
    // The exact list shows that the pause neither lost a word nor repeated one.
    EXPECT_EQ(recorder.words(text),
        (std::vector<std::string> { "one", "two", "three", "four", "five", "six" }));
}

TEST_F(AcattsRealTimeTest, ResetStopsTheSpeechAndEveryLaterMessage)
{
    BabTtsInstance *h = open();
    ASSERT_EQ(api.BabTTS_Speak(h, "one two three four five six seven eight", kSpeakFlags),
        E_BABTTS_NOERROR);
    // Makes sure that the reset comes in the middle of a speech, not before it began.
    ASSERT_TRUE(recorder.waitFor(BABTTS_MSG_WORD));
    ASSERT_EQ(api.BabTTS_Reset(h), E_BABTTS_NOERROR);
    // Counted after Reset has returned, so from here on a single further message is an error.
    const std::size_t atReset = recorder.messages().size();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(recorder.messages().size(), atReset);
    EXPECT_EQ(recorder.count(BABTTS_MSG_END), 0u);
    EXPECT_EQ(api.BabTTS_Pause(h), E_BABTTS_NOERROR);  // nothing to pause
    EXPECT_EQ(api.BabTTS_Resume(h), E_BABTTS_NOERROR);
}

TEST_F(AcattsTest, ResetReturnsAtOnceWhileACallbackIsBlocked)
{
    BabTtsInstance *h = open();
    // One promise tells the test that the callback has been entered, and the other lets the
    // callback go, so the block lasts exactly as long as the test wants.
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first { true };
    recorder.hook = [&](const Message &m) {
        if (m.message == BABTTS_MSG_WORD && first.exchange(false)) {
            entered.set_value();
            released.wait();  // as the plug-in waits for its main thread
        }
    };
    ASSERT_EQ(api.BabTTS_Speak(h, "one two three four", kSpeakFlags), E_BABTTS_NOERROR);
    ASSERT_EQ(entered.get_future().wait_for(10s), std::future_status::ready);
    // Runs on a thread of its own so that the wait below can have a time limit.
    auto reset = std::async(std::launch::async, [&] {
        return api.BabTTS_Reset(h);
    });
    // The callback is still blocked here, so a Reset that waited for it would run into this limit.
    ASSERT_EQ(reset.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(reset.get(), E_BABTTS_NOERROR);
    release.set_value();
    std::this_thread::sleep_for(100ms);
    // Only the blocked word came through; the rest of that speech was dropped.
    EXPECT_EQ(recorder.messages().size(), 1u);

    recorder.hook = nullptr;
    // The instance must be usable again after a reset that overtook its own callback.
    ASSERT_EQ(api.BabTTS_Speak(h, "again", kSpeakFlags), E_BABTTS_NOERROR);
    ASSERT_TRUE(recorder.waitFor(BABTTS_MSG_END));
}

TEST_F(AcattsTest, CloseAndUninitReturnWhileACallbackIsBlocked)
{
    for (const bool uninit : { false, true }) {
        SCOPED_TRACE(uninit ? "uninit" : "close");
        Recorder blocked;
        BabTtsInstance *h = open();
        api.BabTTS_SetSettings(h, BABTTS_PARAM_CBINSTANCE,
            static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(&blocked)));
        std::promise<void> entered, release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> first { true };
        // Blocks on the first message whatever its kind, and lets later ones through so that they
        // would be counted.
        blocked.hook = [&](const Message &) {
            if (first.exchange(false)) {
                entered.set_value();
                released.wait();
            }
        };
        ASSERT_EQ(api.BabTTS_Speak(h, "one two three", kSpeakFlags), E_BABTTS_NOERROR);
        ASSERT_EQ(entered.get_future().wait_for(10s), std::future_status::ready);
        auto done = std::async(std::launch::async, [&] {
            return uninit ? api.BabTTS_Uninit() : api.BabTTS_Close(h);
        });
        // Both calls have to return while the engine's thread is still inside the callback.
        ASSERT_EQ(done.wait_for(5s), std::future_status::ready);
        EXPECT_EQ(done.get(), E_BABTTS_NOERROR);
        release.set_value();
        // Gives the released callback time to store its message before the count, and any message
        // wrongly sent after the close time to show up.
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(blocked.messages().size(), 1u);
    }
}

TEST_F(AcattsTest, ACallbackMayResetAndCloseItsOwnInstance)
{
    BabTtsInstance *h = open();
    std::promise<std::int32_t> closed;
    std::atomic<bool> first { true };
    recorder.hook = [&](const Message &m) {
        if (m.message == BABTTS_MSG_WORD && first.exchange(false)) {
            // These calls run on the engine's own thread. If Close waited for the running callback
            // to end, it would wait for itself and never return.
            api.BabTTS_Reset(m.instance);
            closed.set_value(api.BabTTS_Close(m.instance));
        }
    };
    ASSERT_EQ(api.BabTTS_Speak(h, "one two three", kSpeakFlags), E_BABTTS_NOERROR);
    auto result = closed.get_future();
    ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(result.get(), E_BABTTS_NOERROR);
    std::this_thread::sleep_for(50ms);
    // The message being handled is still stored after its hook, but no other follows once its
    // instance is closed.
    EXPECT_EQ(recorder.messages().size(), 1u);
}

TEST_F(AcattsTest, WriteMakesAWavFileAndSendsNoMessages)
{
    BabTtsInstance *h = open("Astrid22k_NT");
    const std::string file = path(QStringLiteral("speech.wav")).toStdString();
    // Long enough that old bytes could remain past the end of the new sound if the file were
    // overwritten in place; the size check below would then fail.
    std::ofstream(file) << std::string(300000, 'q');  // an older file is replaced
    ASSERT_EQ(api.BabTTS_SetSettings(h, BABTTS_PARAM_WAVEFORMAT, 1), E_BABTTS_NOERROR);
    ASSERT_EQ(api.BabTTS_Write(h, "Hej och v\u00e4lkommen hit", file.c_str(), kWriteFlags),
        E_BABTTS_NOERROR);
    const auto sound = kittest::readSound(file);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->container, "RIFF");
    EXPECT_EQ(sound->format, 1);
    EXPECT_EQ(sound->channels, 1);
    EXPECT_EQ(sound->bits, 16);
    EXPECT_EQ(sound->rate, 22050);
    // The size in a RIFF header leaves out the 8 bytes of the identifier and the size field
    // itself.
    EXPECT_EQ(sound->containerSize, sound->fileSize - 8);
    // More than half a second of sound: 11025 samples at 22050 per second.
    EXPECT_GT(sound->samples.size(), 22050u / 2);
    // A file of plain silence would pass the checks above, so at least one sample has to be
    // clearly audible.
    EXPECT_TRUE(std::any_of(sound->samples.begin(), sound->samples.end(), [](std::int16_t s) {
        return std::abs(s) > 1000;
    }));
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(AcattsTest, WordByWordPausesSilencesAndSpeedChangeTheLengthOfTheSpeech)
{
    BabTtsInstance *h = open();
    // Writes to the same file on each call and measures the result in samples. An unreadable file
    // counts as 0.
    const auto samples = [&](const char *text, std::uint32_t flags) {
        const std::string file = path(QStringLiteral("len.wav")).toStdString();
        EXPECT_EQ(api.BabTTS_Write(h, text, file.c_str(), flags), E_BABTTS_NOERROR);
        const auto sound = kittest::readSound(file);
        return sound ? static_cast<double>(sound->samples.size()) : 0.0;
    };
    const double plain = samples("one two three four", kWriteFlags);
    ASSERT_GT(plain, 0);
    // Three pauses of 0.3 s between four words.
    EXPECT_GT(
        samples("one two three four", kWriteFlags | BABTTS_READ_WORD), plain + 3 * 0.28 * 22050);
    // The full 0.7 s would be 15435 samples, and about 14333 are required. The tag flag is added
    // because kWriteFlags does not include it.
    EXPECT_GT(samples("one two <silence msec=\"700\"/> three four", kWriteFlags | BABTTS_TAG_SAPI),
        plain + 0.65 * 22050);
    // The speed stays with the instance, so it is changed last, after the lengths that are
    // compared at the normal speed.
    ASSERT_EQ(api.BabTTS_SetSettings(h, BABTTS_PARAM_SPEED, 200), E_BABTTS_NOERROR);
    EXPECT_LT(samples("one two three four", kWriteFlags), 0.8 * plain);
}

TEST_F(AcattsTest, SpeakingWordByWordStillSendsEveryWord)
{
    BabTtsInstance *h = open();
    const std::string text = "slowly one by one";
    ASSERT_EQ(api.BabTTS_Speak(h, text.c_str(), kSpeakWordByWord), E_BABTTS_NOERROR);
    ASSERT_TRUE(recorder.waitFor(BABTTS_MSG_END));
    // "one" occurs twice and must be told twice, each time at its own place.
    EXPECT_EQ(recorder.words(text), (std::vector<std::string> { "slowly", "one", "by", "one" }));
}

TEST_F(AcattsTest, AWriteThatCannotBeMadeLeavesNothingBehind)
{
    BabTtsInstance *h = open();
    const std::string missing = path(QStringLiteral("no/folder/x.wav")).toStdString();
    // The missing folder is not created on the way; the call fails as it opens the file.
    EXPECT_EQ(api.BabTTS_Write(h, "Hello", missing.c_str(), kWriteFlags), E_BABTTS_FILEOPEN);
    EXPECT_FALSE(fs::exists(missing));
    const std::string file = path(QStringLiteral("x.wav")).toStdString();
    // Without bit 0x10000 of kWriteFlags, the text is not marked as UTF-8 and the write is
    // refused.
    EXPECT_EQ(api.BabTTS_Write(h, "Hello", file.c_str(), 0x8), E_BABTTS_NOTIMPLEMENTED);
    EXPECT_EQ(api.BabTTS_Write(h, "Hello", "", kWriteFlags), E_BABTTS_NOTVALIDPARAMETER);
    EXPECT_EQ(api.BabTTS_Write(h, "Hello", nullptr, kWriteFlags), E_BABTTS_NOTVALIDPARAMETER);
    EXPECT_EQ(api.BabTTS_Write(h, nullptr, file.c_str(), kWriteFlags), E_BABTTS_NOTVALIDPARAMETER);
    // All the refused calls above end before the output file is created.
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
