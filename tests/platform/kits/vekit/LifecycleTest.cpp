// The kit's life cycle: classes and instances open and close, give back all they took from the
// integrator, refuse bad install records and handles, and answer memory shortage with a code.
#include "tests/platform/kits/vekit/KitHarness.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

using namespace vekittest;

// Checks the kit's structure layouts at compile time, then drives its classes and instances
// through opening, speaking, closing and refusal. Most tests use an Engine, whose TestPlatform
// counts the heap blocks and locks the kit holds; after closing, both counts must be back at zero.
// Tests that close the handles themselves call forget afterwards, because the Engine's destructor
// closes whatever handles are still set. Refused calls are judged by their exact code, and by what
// they leave behind.
static_assert(sizeof(VE_PARAM) == 132);
// A size of 56 with szMrkText at 48 leaves eight bytes for that pointer, so this layout holds for
// 64-bit builds. A field that moves stops the build here instead of giving callers wrong values.
static_assert(sizeof(VE_MARKINFO) == 56 && offsetof(VE_MARKINFO, cntDestPos) == 24
    && offsetof(VE_MARKINFO, usPhoneme) == 40 && offsetof(VE_MARKINFO, szMrkText) == 48);
static_assert(sizeof(VE_LANGUAGE) == 260);
static_assert(sizeof(VE_VOICEINFO) == 768 && offsetof(VE_VOICEINFO, szLanguage) == 128
    && offsetof(VE_VOICEINFO, szVoiceName) == 256);

class VeKitLifecycle : public testsupport::LectavoTest
{ };

TEST_F(VeKitLifecycle, OpensSpeaksAndClosesGivingEverythingBack)
{
    {
        Engine engine;
        ASSERT_EQ(engine.initialized, NUAN_OK);
        ASSERT_EQ(engine.opened, NUAN_OK);
        ASSERT_EQ(engine.choose("Ashby"), NUAN_OK);
        Recorder r;
        ASSERT_EQ(engine.speak(u"Good morning.", r), NUAN_OK);
        EXPECT_GT(r.samples().size(), 0u);
        // These two checks give the zeros further down their meaning: a kit that never used the
        // integrator's heap or locks would pass those without giving anything back.
        EXPECT_GT(engine.platform.liveBlocks.load(), 0) << "the kit keeps its data on our heap";
        EXPECT_GT(engine.platform.liveLocks.load(), 0) << "and locks with our locks";
        // Checked while the instance is still open: the data streams have to be closed once the
        // speaking is done, not at ve_ttsClose.
        EXPECT_EQ(engine.platform.openStreams.load(), 0);

        EXPECT_EQ(ve_ttsClose(engine.instance), NUAN_OK);
        // The first close cannot change the caller's handle, which still carries the old pointer
        // and check number. The kit itself has to recognise it as closed.
        EXPECT_EQ(ve_ttsClose(engine.instance), NUAN_E_INVALIDHANDLE);
        EXPECT_EQ(ve_ttsStop(engine.instance), NUAN_E_INVALIDHANDLE);
        EXPECT_EQ(ve_ttsUnInitialize(engine.speech), NUAN_OK);
        uint16_t count = 0;
        EXPECT_EQ(ve_ttsGetLanguageList(engine.speech, nullptr, &count), NUAN_E_INVALIDHANDLE);
        EXPECT_EQ(ve_ttsUnInitialize(engine.speech), NUAN_E_INVALIDHANDLE);
        EXPECT_EQ(engine.platform.liveBlocks.load(), 0);
        EXPECT_EQ(engine.platform.liveLocks.load(), 0);
        // Without this the destructor would close both handles a second time.
        engine.forget();
    }
}

TEST_F(VeKitLifecycle, UnInitializeClosesTheInstancesLeftOpen)
{
    Engine engine;
    VE_HINSTANCE second {};
    // A second instance beside the one the Engine opened, both under the same class.
    ASSERT_EQ(ve_ttsOpen(engine.speech, &engine.platform, &engine.platform, &second), NUAN_OK);
    ASSERT_EQ(engine.choose("Sixten"), NUAN_OK);
    // Neither instance was closed before this call. It has to close both, so their handles are
    // refused below and no block or lock remains.
    EXPECT_EQ(ve_ttsUnInitialize(engine.speech), NUAN_OK);
    EXPECT_EQ(ve_ttsClose(engine.instance), NUAN_E_INVALIDHANDLE);
    EXPECT_EQ(ve_ttsClose(second), NUAN_E_INVALIDHANDLE);
    EXPECT_EQ(engine.platform.liveBlocks.load(), 0);
    EXPECT_EQ(engine.platform.liveLocks.load(), 0);
    engine.forget();
}

TEST_F(VeKitLifecycle, RefusesBadInstallRecords)
{
    TestPlatform platform(shippedVoices());
    // Static because the lambda that uses it may not capture anything: spoil is a plain function
    // pointer, and a local with automatic storage could not be named there.
    static const VE_IHEAP noFree { TestPlatform::heapTable.pfMalloc,
        TestPlatform::heapTable.pfCalloc, TestPlatform::heapTable.pfRealloc, nullptr };
    struct Case
    {
        const char *what;
        void (*spoil)(VE_INSTALL &);
        NUAN_ERROR expected;
    };
    // Each entry spoils one field of an otherwise good record. Versions 0x2302 and 0x2304 are both
    // refused, so a newer format is not taken as compatible with the kit's own.
    const Case cases[] = {
        { "older format",
            [](VE_INSTALL &i) {
                i.fmtVersion = 0x2302;
            },
            NUAN_E_VERSION },
        { "newer format",
            [](VE_INSTALL &i) {
                i.fmtVersion = 0x2304;
            },
            NUAN_E_VERSION },
        { "no heap",
            [](VE_INSTALL &i) {
                i.pIHeap = nullptr;
            },
            NUAN_E_NULLPOINTER },
        { "heap without free",
            [](VE_INSTALL &i) {
                i.pIHeap = &noFree;
            },
            NUAN_E_NULLPOINTER },
        { "no locks",
            [](VE_INSTALL &i) {
                i.pICritSec = nullptr;
            },
            NUAN_E_NULLPOINTER },
        { "no data streams",
            [](VE_INSTALL &i) {
                i.pIDataStream = nullptr;
            },
            NUAN_E_NULLPOINTER },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record for each case, so the damage done by one does not carry over to the next.
        VE_INSTALL install = platform.install();
        c.spoil(install);
        // Starts with a pointer that is not null, so the check below proves that a refused call
        // clears the handle.
        VE_HSPEECH speech { &platform, 1 };
        EXPECT_EQ(ve_ttsInitialize(&install, &speech), c.expected);
        EXPECT_EQ(speech.pHandleData, nullptr);
    }
    VE_HSPEECH speech {};
    const VE_INSTALL install = platform.install();
    EXPECT_EQ(ve_ttsInitialize(nullptr, &speech), NUAN_E_NULLPOINTER);
    EXPECT_EQ(ve_ttsInitialize(&install, nullptr), NUAN_E_NULLPOINTER);
    // None of the refused calls, including the two with null arguments, may keep a block.
    EXPECT_EQ(platform.liveBlocks.load(), 0);
}

TEST_F(VeKitLifecycle, RefusesNullForgedAndMixedUpHandles)
{
    Engine engine;
    ASSERT_EQ(engine.opened, NUAN_OK);
    // The pointer is genuine and the check number is one too high, so a kit that looked at the
    // pointer alone would accept it.
    const VE_HSPEECH forgedSpeech { engine.speech.pHandleData, engine.speech.u32Check + 1 };
    // An instance handle presented as a class handle, and the other way round.
    const VE_HSPEECH instanceAsSpeech { engine.instance.pHandleData, engine.instance.u32Check };
    const VE_HINSTANCE speechAsInstance { engine.speech.pHandleData, engine.speech.u32Check };
    // Flipping one bit always gives a number different from the real one.
    const VE_HINSTANCE forgedInstance { engine.instance.pHandleData,
        engine.instance.u32Check ^ 0x10u };
    uint16_t count = 0;
    VE_HINSTANCE out {};
    const VE_PARAM rate = number(VE_PARAM_SPEECHRATE, 100);
    const VE_OUTDEVINFO device {};
    const char16_t word[] = u"word";
    // The length is in bytes: four UTF-16 units of two bytes make 8, without the terminator.
    const VE_INTEXT in { VE_NORM_TEXT, 8, word };
    for (const VE_HSPEECH bad : { VE_HSPEECH {}, forgedSpeech, instanceAsSpeech }) {
        EXPECT_EQ(ve_ttsGetLanguageList(bad, nullptr, &count), NUAN_E_INVALIDHANDLE);
        EXPECT_EQ(ve_ttsGetVoiceList(bad, "Swedish", nullptr, &count), NUAN_E_INVALIDHANDLE);
        EXPECT_EQ(ve_ttsOpen(bad, nullptr, nullptr, &out), NUAN_E_INVALIDHANDLE);
        EXPECT_EQ(ve_ttsUnInitialize(bad), NUAN_E_INVALIDHANDLE);
    }
    for (const VE_HINSTANCE bad : { VE_HINSTANCE {}, forgedInstance, speechAsInstance }) {
        EXPECT_EQ(ve_ttsSetParamList(bad, &rate, 1), NUAN_E_INVALIDHANDLE);
        EXPECT_EQ(ve_ttsSetOutDevice(bad, &device), NUAN_E_INVALIDHANDLE);
        EXPECT_EQ(ve_ttsProcessText2Speech(bad, &in), NUAN_E_INVALIDHANDLE);
        EXPECT_EQ(ve_ttsStop(bad), NUAN_E_INVALIDHANDLE);
        EXPECT_EQ(ve_ttsClose(bad), NUAN_E_INVALIDHANDLE);
    }
    // From here the handles are good and a required pointer is missing, which must give a
    // different code from a bad handle.
    EXPECT_EQ(ve_ttsOpen(engine.speech, nullptr, nullptr, nullptr), NUAN_E_NULLPOINTER);
    EXPECT_EQ(ve_ttsGetLanguageList(engine.speech, nullptr, nullptr), NUAN_E_NULLPOINTER);
    EXPECT_EQ(ve_ttsGetVoiceList(engine.speech, nullptr, nullptr, &count), NUAN_E_NULLPOINTER);
    EXPECT_EQ(ve_ttsSetParamList(engine.instance, nullptr, 1), NUAN_E_NULLPOINTER);
    EXPECT_EQ(ve_ttsSetOutDevice(engine.instance, nullptr), NUAN_E_NULLPOINTER);
    EXPECT_EQ(ve_ttsProcessText2Speech(engine.instance, nullptr), NUAN_E_NULLPOINTER);
    // The real handles still work after all that.
    EXPECT_EQ(engine.choose("Ashby"), NUAN_OK);
}

TEST_F(VeKitLifecycle, MemoryShortageAnywhereIsAnsweredAndLeaksNothing)
{
    // Fail the n-th allocation for every n until a whole run succeeds.
    bool succeeded = false;
    // n is the number of allocations granted: with 0 the first one fails, with 5 the sixth does.
    // The limit of 1000 ends the loop if no run ever succeeds, and the check after it then fails.
    for (long n = 0; n < 1000 && !succeeded; ++n) {
        SCOPED_TRACE(n);
        Engine engine(shippedVoices(), n);
        // Carries the first failure through the steps, each of which runs only if the one before
        // it succeeded.
        NUAN_ERROR e = engine.initialized;
        if (e == NUAN_OK)
            e = engine.opened;
        if (e == NUAN_OK)
            e = engine.choose("Sixten");
        Recorder r;
        if (e == NUAN_OK)
            e = engine.speak(u"Hej", r);
        ASSERT_TRUE(e == NUAN_OK || e == NUAN_E_OUTOFMEMORY) << std::hex << e;
        if (e == NUAN_OK) {
            // NUAN_OK without any sound does not end the search, so the loop goes on until a run
            // has really spoken.
            succeeded = !r.samples().empty();
        } else if (!r.kinds().empty()) {
            // If the shortage struck after messages had begun, the last must still be the end
            // message, so a caller waiting for it is not left hanging.
            EXPECT_EQ(r.kinds().back(), VE_MSG_ENDPROCESS);
        }
        // Lifts the limit before closing, so the counts below show what the failed run left and
        // not a shortage during the clean-up.
        engine.platform.allocationsLeft = -1;
        // A step that failed leaves its handle empty, and there is then nothing to close.
        if (engine.instance.pHandleData) {
            EXPECT_EQ(ve_ttsClose(engine.instance), NUAN_OK);
        }
        if (engine.speech.pHandleData) {
            EXPECT_EQ(ve_ttsUnInitialize(engine.speech), NUAN_OK);
        }
        engine.forget();
        EXPECT_EQ(engine.platform.liveBlocks.load(), 0);
        EXPECT_EQ(engine.platform.liveLocks.load(), 0);
    }
    EXPECT_TRUE(succeeded);
}

TEST_F(VeKitLifecycle, WorksWithoutALogAndLogsWithOne)
{
    TestPlatform platform(shippedVoices());
    VE_INSTALL install = platform.install();
    install.pILog = nullptr;
    VE_HSPEECH speech {};
    ASSERT_EQ(ve_ttsInitialize(&install, &speech), NUAN_OK);
    VE_HINSTANCE instance {};
    ASSERT_EQ(ve_ttsOpen(speech, &platform, nullptr, &instance), NUAN_OK);
    // A voice that cannot be had is refused without a log to tell.
    const VE_PARAM missing = text(VE_PARAM_VOICE, "Nobody");
    EXPECT_EQ(ve_ttsSetParamList(instance, &missing, 1), NUAN_E_NOTFOUND);
    const VE_PARAM voice = text(VE_PARAM_VOICE, "Ashby");
    EXPECT_EQ(ve_ttsSetParamList(instance, &voice, 1), NUAN_OK);
    // The instance is still open here and is closed along with its class.
    EXPECT_EQ(ve_ttsUnInitialize(speech), NUAN_OK);

    Engine logged;
    ASSERT_EQ(logged.choose("Ashby"), NUAN_OK);
    Recorder r;
    ASSERT_EQ(logged.speak(u"One two", r), NUAN_OK);
    // The utterance "One two" has to be counted as words=2, and a run to its natural end as
    // stopped=0.
    EXPECT_TRUE(logged.platform.logged('V', VE_LOG_EVT_VOICES, "voices=3, languages=3"));
    EXPECT_TRUE(logged.platform.logged('V', VE_LOG_EVT_PROCESS_END, "words=2, stopped=0"));
    // The log may hold counts about an utterance but not its words, so each line is searched for
    // the first of them.
    for (const LogLine &line : logged.platform.log())
        EXPECT_EQ(line.text.find("One"), std::string::npos) << "spoken text in the log";
}

}  // namespace
