// The screen-scan operations of the application object: where a finished scan's text goes, and
// the screenshot reader's requests to speak and to stop.
#include "ShellTestSupport.h"
#include "platform/framework/Clipboard.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/TTSVoice.h"
#include "reading/VoiceSelectionFacet.h"
#include "scanning/ScreenshotReaderFacet.h"

#include <gtest/gtest.h>

namespace {

using shelltest::ShellTest;
using Highlight = LectavoMod::HighlightTypes;
using Status = LectavoMod::VoiceStatus;

// What reaches the engine, with the stop flags as they stood at that moment.
class ScanSpeech : public ReadingSpeech
{
public:
    struct Call
    {
        QString what;  // "speak" or "stop"
        QString text;
        Status status;
        bool naturalStop;
        bool readerNaturalStop;
    };
    std::vector<Call> calls;
    // This is what cerenceIsSpeaking reports. Tests may set it directly to pretend that speech is
    // already under way.
    bool speaking = false;

    void cerenceSpeak(frmMain &w, const QString &text) override
    {
        // Call is filled by position, so these values must keep the order of its fields. The last
        // two are both bool, and swapping them would still compile.
        calls.push_back({ QStringLiteral("speak"), text, facets::speaking(w).currentVoiceStatus,
            facets::reading(w).naturalStop,
            facets::screenshotReader(w).screenshotReaderVoiceNaturalStop });
        // Stays true until cerenceStop, since nothing here ends speech by itself. A test that
        // speaks and then stops therefore still finds the engine busy.
        speaking = true;
    }
    bool cerenceIsSpeaking(frmMain &) override { return speaking; }
    void cerenceStop(frmMain &w) override
    {
        calls.push_back({ QStringLiteral("stop"), {}, facets::speaking(w).currentVoiceStatus,
            facets::reading(w).naturalStop,
            facets::screenshotReader(w).screenshotReaderVoiceNaturalStop });
        speaking = false;
    }
};

class ScanFromScreenTest : public ShellTest
{
protected:
    // The base set-up, start and launch come first, because the steps after them work on the
    // facets of main().
    void SetUp() override
    {
        ShellTest::SetUp();
        start(LectavoType::Main, 0);
        launch();
        // The recorder overrides just the cerence calls, so the current voice has to be a Cerence
        // one for speech to be recorded.
        auto voice = std::make_shared<TTSVoice>();
        voice->voiceType = VoiceTypes::Cerence;
        facets::voiceSelection(main()).currentVoice = voice;
        auto s = std::make_unique<ScanSpeech>();
        // The plain pointer is taken before the move, which leaves s empty. The speaking facet
        // owns the recorder from then on, and speech is valid only while the facet keeps it.
        speech = s.get();
        facets::speaking(main()).readingSpeech = std::move(s);
        // A known text on the clipboard lets a test tell "left alone" from both "replaced" and
        // "emptied".
        fw::Clipboard board;
        board.setText(QStringLiteral("the user's own"));
    }
    // Sets the two values that decide the route of a scan: the reading window option and the
    // version of the OCR application.
    void reader(bool on, double version)
    {
        OcravoMod::state().useReadingWindow = on;
        OcravoMod::state().ocravoAppVersion = version;
    }
    static QString clipboardText() { return fw::Clipboard().Text(); }
    bool logged(const QString &line) { return log().lines().contains(line); }

    ScanSpeech *speech = nullptr;
};

struct ReceivedCase
{
    // Becomes the suffix of the generated test's name, so it must be unique in the suite and made
    // of letters and digits.
    const char *name;
    bool readingWindow;
    double version;
    bool toReader;
};

class ScanTextReceivedTest : public ScanFromScreenTest,
                             public ::testing::WithParamInterface<ReceivedCase>
{ };

TEST_P(ScanTextReceivedTest, GoesToTheReaderOrToTheClipboardAndSpeech)
{
    const ReceivedCase &c = GetParam();
    reader(c.readingWindow, c.version);
    // WordTrail corresponds to option 2, which differs from the 0 expected on the clipboard route,
    // so the option also shows whether the reader was prepared.
    facets::reading(main()).highlightType = Highlight::WordTrail;
    app->ScanFromScreenTextReceived(QStringLiteral("Scanned words."));
    if (c.toReader) {
        EXPECT_TRUE(OcravoMod::state().screenshotReaderWindowShowing);
        EXPECT_EQ(OcravoMod::state().ssrHighlightOption, 2);
        EXPECT_EQ(OcravoMod::state().ssrCurrentVoiceType, VoiceTypes::Cerence);
        EXPECT_TRUE(speech->calls.empty());
        EXPECT_EQ(clipboardText(), QStringLiteral("the user's own"));
    } else {
        EXPECT_FALSE(OcravoMod::state().screenshotReaderWindowShowing);
        // Relies on the option being 0 when the test starts, as nothing here sets it beforehand.
        EXPECT_EQ(OcravoMod::state().ssrHighlightOption, 0);
        EXPECT_EQ(clipboardText(), QStringLiteral("Scanned words."));
        // An assertion rather than an expectation, because the lines below index the first call.
        ASSERT_EQ(speech->calls.size(), 1u);
        EXPECT_EQ(speech->calls[0].what, QStringLiteral("speak"));
        EXPECT_EQ(speech->calls[0].text, QStringLiteral("Scanned words."));
        EXPECT_EQ(speech->calls[0].status, Status::ClipboardText);
        // The log carries the length and not the text: "Scanned words." is 7 + 1 + 5 + 1 = 14
        // characters.
        EXPECT_TRUE(logged(QStringLiteral(
            "frmMain.SpeakIt called from App.ScanFromScreenTextReceived: 14 characters")));
    }
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

// The version limit is inclusive: 1.9 goes to the clipboard, while 2.0 and 2.5 go to the reader.
// With the option off, even 3.0 goes to the clipboard.
INSTANTIATE_TEST_SUITE_P(ReaderOptions, ScanTextReceivedTest,
    ::testing::Values(ReceivedCase { "OptionOff", false, 3.0, false },
        ReceivedCase { "OlderOcr", true, 1.9, false },
        ReceivedCase { "ExactlyVersionTwo", true, 2.0, true },
        ReceivedCase { "NewerOcr", true, 2.5, true }),
    [](const auto &c) {
        return std::string(c.param.name);
    });

TEST_F(ScanFromScreenTest, AnEmptyScanEmptiesTheClipboardTextAndStillCallsSpeakIt)
{
    reader(false, 0.0);
    app->ScanFromScreenTextReceived(QString());
    // The text placed by SetUp is gone, so an empty scan does overwrite what the user had copied.
    EXPECT_EQ(clipboardText(), QString());
    EXPECT_TRUE(
        logged(QStringLiteral("frmMain.SpeakIt called from App.ScanFromScreenTextReceived: 0 "
                              "characters")));
    // Nothing to say: the engine is not asked to speak.
    for (const auto &call : speech->calls)
        EXPECT_NE(call.what, QStringLiteral("speak"));
}

TEST_F(ScanFromScreenTest, AnEmptyScanStillOpensTheReader)
{
    reader(true, 2.0);
    app->ScanFromScreenTextReceived(QString());
    EXPECT_TRUE(OcravoMod::state().screenshotReaderWindowShowing);
    // On the reader's route the clipboard is not touched, even when the scan brought no text.
    EXPECT_EQ(clipboardText(), QStringLiteral("the user's own"));
}

TEST_F(ScanFromScreenTest, TheReaderOptionsFollowTheHighlightTypeAndTheVoice)
{
    reader(true, 2.0);
    // The last entry casts a number outside the named types listed here and expects the same
    // option as None, 0.
    const std::pair<Highlight, std::int64_t> cases[] = {
        { Highlight::None, 0 },
        { Highlight::Word, 1 },
        { Highlight::WordTrail, 2 },
        { Highlight::Sentence, 3 },
        { Highlight::Paragraph, 4 },
        { static_cast<Highlight>(7), 0 },
    };
    // Differs from the Cerence voice of SetUp, so the expected type must have been read from the
    // current voice.
    facets::voiceSelection(main()).currentVoice->voiceType = VoiceTypes::Acapela;
    for (const auto &[type, option] : cases) {
        // No case expects -5, so a leftover value cannot pass for a result, not even where 0 is
        // expected.
        OcravoMod::state().ssrHighlightOption = -5;
        facets::reading(main()).highlightType = type;
        app->ScanFromScreenSetOptions();
        EXPECT_EQ(OcravoMod::state().ssrHighlightOption, option) << int(type);
        EXPECT_EQ(OcravoMod::state().ssrCurrentVoiceType, VoiceTypes::Acapela);
    }
}

TEST_F(ScanFromScreenTest, WithoutTheReadingWindowOptionSetOptionsSpeakAndStopDoNothing)
{
    reader(false, 2.0);
    facets::reading(main()).highlightType = Highlight::Sentence;
    OcravoMod::state().ssrHighlightOption = -5;
    app->ScanFromScreenSetOptions();
    EXPECT_EQ(OcravoMod::state().ssrHighlightOption, -5);

    // Each flag starts opposite to what the operation would set: false before speaking, which sets
    // them, and true before stopping, which clears them. An unchanged value thus proves that
    // nothing was done.
    facets::reading(main()).naturalStop = false;
    facets::screenshotReader(main()).screenshotReaderVoiceNaturalStop = false;
    app->ScanFromScreenSpeak(QStringLiteral("Item one."));
    EXPECT_FALSE(facets::reading(main()).naturalStop);
    EXPECT_FALSE(facets::screenshotReader(main()).screenshotReaderVoiceNaturalStop);

    speech->speaking = true;
    facets::reading(main()).naturalStop = true;
    facets::screenshotReader(main()).screenshotReaderVoiceNaturalStop = true;
    app->ScanFromScreenStop();
    EXPECT_TRUE(facets::reading(main()).naturalStop);
    EXPECT_TRUE(facets::screenshotReader(main()).screenshotReaderVoiceNaturalStop);
    EXPECT_TRUE(speech->calls.empty());
    EXPECT_TRUE(speech->speaking);
}

TEST_F(ScanFromScreenTest, TheReaderSpeaksAsADocumentWithBothNaturalStopFlagsSet)
{
    reader(true, 2.0);
    facets::reading(main()).naturalStop = false;
    facets::screenshotReader(main()).screenshotReaderVoiceNaturalStop = false;
    app->ScanFromScreenSpeak(QStringLiteral("Item one."));
    ASSERT_EQ(speech->calls.size(), 1u);
    const ScanSpeech::Call &call = speech->calls[0];
    EXPECT_EQ(call.what, QStringLiteral("speak"));
    EXPECT_EQ(call.text, QStringLiteral("Item one."));
    // The reader's speech has the status ReadingDocument, whereas a scan spoken from the clipboard
    // route has ClipboardText.
    EXPECT_EQ(call.status, Status::ReadingDocument);
    // Read from the snapshot taken inside the engine call, so the flags must have been set before
    // speech began, not merely by the end of the operation.
    EXPECT_TRUE(call.naturalStop);
    EXPECT_TRUE(call.readerNaturalStop);
    EXPECT_TRUE(logged(QStringLiteral("frmMain.SpeakIt called from App.ScanFromScreenSpeak: 9 "
                                      "characters")));
}

TEST_F(ScanFromScreenTest, StoppingTheReaderClearsBothFlagsBeforeTheSpeechStops)
{
    reader(true, 2.0);
    app->ScanFromScreenSpeak(QStringLiteral("Item one."));
    // Stopping proves nothing unless speech is running, so the test ends here if it never started.
    ASSERT_TRUE(speech->speaking);
    app->ScanFromScreenStop();
    EXPECT_FALSE(speech->speaking);
    ASSERT_EQ(speech->calls.size(), 2u);
    // Index 0 is the earlier speak request, so the stop is the second call.
    const ScanSpeech::Call &stop = speech->calls[1];
    EXPECT_EQ(stop.what, QStringLiteral("stop"));
    // The snapshot shows the order: had the flags been cleared after the engine was stopped, they
    // would still read true here.
    EXPECT_FALSE(stop.naturalStop);
    EXPECT_FALSE(stop.readerNaturalStop);
    EXPECT_TRUE(logged(QStringLiteral("Stop called")));
    EXPECT_EQ(facets::speaking(main()).currentVoiceStatus, Status::Idle);
}

TEST_F(ScanFromScreenTest, AFailureIsLoggedUnderTheOperationsNameAndEarlierStepsStayDone)
{
    reader(true, 2.0);
    facets::reading(main()).highlightType = Highlight::Paragraph;
    // With no voice, the operation fails partway. The highlight option has been written by then
    // (Paragraph gives 4), but the voice type has not.
    facets::voiceSelection(main()).currentVoice.reset();
    // A marker value: finding it again afterwards shows that the voice type was never assigned.
    OcravoMod::state().ssrCurrentVoiceType = VoiceTypes::Other;
    app->ScanFromScreenSetOptions();
    EXPECT_EQ(OcravoMod::state().ssrHighlightOption, 4);
    EXPECT_EQ(OcravoMod::state().ssrCurrentVoiceType, VoiceTypes::Other);
    // Comparing the whole list also proves that the failure is logged just once.
    EXPECT_EQ(log().failures(),
        QStringList { QStringLiteral("App.ScanFromScreenSetOptions Error (1001): currentVoice is "
                                     "nil") });
}

TEST_F(ScanFromScreenTest, CancellingTheCaptureChangesNothing)
{
    reader(true, 2.0);
    facets::reading(main()).highlightType = Highlight::Word;
    // Word would give option 1, so a 3 that survives shows that the options were not worked out
    // again.
    OcravoMod::state().ssrHighlightOption = 3;
    app->ScanFromScreenCancelled();
    app->ScanConversionComplete();
    EXPECT_EQ(OcravoMod::state().ssrHighlightOption, 3);
    EXPECT_FALSE(OcravoMod::state().screenshotReaderWindowShowing);
    EXPECT_TRUE(speech->calls.empty());
    EXPECT_EQ(clipboardText(), QStringLiteral("the user's own"));
}

}  // namespace
