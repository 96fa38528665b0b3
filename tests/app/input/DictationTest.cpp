// Dictation: started only through the system's dictation service, the text before and
// after, the echo of the dictated stretch, and finding that stretch in the two texts.
#include "InputTestSupport.h"
#include "input/DictationFacet.h"
#include "input/FrontApplicationTracking.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "platform/framework/Localization.h"
#include "platform/macos/DictationService.h"

namespace {

using inputtest::InputTest;

// Stands in for the system's service. Starts and stops go into the list it is given, so a test can
// check their order against spoken text and messages, and the flag passed in fixes the answer of
// available() for its whole life.
class RecordingDictation : public macos::DictationService
{
public:
    explicit RecordingDictation(QStringList &calls, bool on)
        : calls_(calls)
        , on_(on)
    { }
    bool available() override { return on_; }
    void startDictation() override { calls_ << "dictation started"; }
    void stopDictation() override { calls_ << "dictation stopped"; }

private:
    // A reference, so the entries land in the very list the test compares; that list must outlive
    // this object.
    QStringList &calls_;
    bool on_;
};

class DictationTest : public InputTest
{
protected:
};

TEST_F(DictationTest, WithoutADictationServiceTheCommandSaysSoAndDoesNothingElse)
{
    facets::dictation(w()).PressDictate(true);
    facets::dictation(w()).PressDictate(false);
    EXPECT_EQ(calls,
        (QStringList { "tell Dictation is not available on this computer.",
            "tell Dictation is not available on this computer." }));
    EXPECT_FALSE(facets::dictation(w()).isDictating);
    // Now a service exists but reports itself unavailable. The refusal must be the same as with no
    // service at all, and startDictation must not be reached.
    macos::DictationService::setForTesting(std::make_unique<RecordingDictation>(calls, false));
    calls.clear();
    facets::dictation(w()).PressDictate(false);
    EXPECT_EQ(calls, QStringList { "tell Dictation is not available on this computer." });
}

TEST_F(DictationTest, TheRefusalIsInTheInterfaceLanguage)
{
    fw::setInterfaceLanguage(QStringLiteral("sv"));
    facets::dictation(w()).PressDictate(false);
    // Put back before the check because the language is set through a free function and not held
    // by the fixture. The message was already recorded by the press.
    fw::setInterfaceLanguage({});
    EXPECT_EQ(calls, QStringList { "tell Diktering är inte tillgänglig på den här datorn." });
}

TEST_F(DictationTest, TheServiceStartsAndStopsItAndTheNewTextIsSpoken)
{
    macos::DictationService::setForTesting(std::make_unique<RecordingDictation>(calls, true));
    tick(facets::speechControls(w()).chkEchoDictation);
    GlobalMod::state().currentApplicationName = "Notes";
    facets::dictation(w()).PressDictate(true);  // even when asked to click a menu, none is clicked
    EXPECT_TRUE(facets::dictation(w()).isDictating);
    EXPECT_EQ(calls, QStringList { "dictation started" });
    // No caret position is known for this application. The echo then has to find the dictated
    // stretch by comparing the two texts.
    EXPECT_EQ(facets::dictation(w()).dictateStartPosition, -1);
    EXPECT_EQ(logged("frmMain.DictateStartSetText OTHER"), 1);
    EXPECT_EQ(logged("Start dictation (service)"), 1);

    // The program's own focus moves right after the start end nothing.
    MyCarbonApplicationEventsMBS tracker(w());
    facets::input(w()).ConnectApplicationEvents(tracker);
    tracker.ApplicationSwitched("Notes");
    EXPECT_TRUE(facets::dictation(w()).isDictating);
    // Lets the moment right after the start pass, so that the next switch is taken as the end of
    // dictation.
    clock().advance(1000);
    // An application other than Word, Pages and TextEdit gives no text: an empty echo.
    tracker.ApplicationSwitched("Calculator");
    EXPECT_FALSE(facets::dictation(w()).isDictating);
    // The list is compared in order: the service must be stopped before the echo is spoken.
    EXPECT_EQ(calls,
        (QStringList { "dictation started", "dictation stopped",
            "speak \"\" 3 true frmMain.DictateEchoText" }));
}

TEST_F(DictationTest, TheEchoIsSilentWhenTheBoxIsOffOrHidden)
{
    // Two rounds: ticked but hidden, then shown but unticked. Either one is enough to silence the
    // echo.
    for (const bool visible : { false, true }) {
        calls.clear();
        tick(facets::speechControls(w()).chkEchoDictation, !visible, visible);
        // No dictation was started here, so the state a start would leave is set by hand;
        // otherwise the flag's clearing could not be seen.
        facets::dictation(w()).isDictating = true;
        facets::dictation(w()).dictateStartText = "a";
        facets::dictation(w()).DictateEndSetText();
        EXPECT_FALSE(facets::dictation(w()).isDictating);
        EXPECT_TRUE(calls.isEmpty());
    }
}

TEST_F(DictationTest, TheEchoTakesTheWordStretchOrTheDifference)
{
    struct Case
    {
        std::int64_t position;
        QString before, after, expected;
    };
    // First row: the text grows from 12 to 16 characters with the caret after the first 7, so the
    // 4 characters from there, "big ", are the dictated ones. Rows with position -1 rely on the
    // difference between the texts.
    const std::vector<Case> cases {
        { 7, "Hello, world", "Hello, big world", "big " },  // the caret rule
        { 3, "long text", "long", "" },  // text removed: nothing
        { -1, "", "All new", "All new" },
        { -1, "I like cats", "I really like cats", "really " },
    };
    tick(facets::speechControls(w()).chkEchoDictation);
    for (const Case &c : cases) {
        calls.clear();
        facets::dictation(w()).dictateStartPosition = c.position;
        facets::dictation(w()).dictateStartText = c.before;
        facets::dictation(w()).dictateEndText = c.after;
        facets::dictation(w()).DictateEchoText();
        // An empty stretch is still handed to speech as an empty string, so the second row expects
        // a speak entry and not an empty list.
        EXPECT_EQ(calls,
            QStringList {
                QStringLiteral("speak \"%1\" 3 true frmMain.DictateEchoText").arg(c.expected) });
    }
    // The log holds no dictated words.
    EXPECT_EQ(log().lines().filter("really").size(), 0);
}

TEST_F(DictationTest, FindDictatedStringInStringFindsTheInsertedStretch)
{
    struct Case
    {
        QString before, after, expected;
    };
    // Case is ignored, and "\n" equals "\r". An appended stretch loses its leading space, while an
    // inserted one keeps its trailing space. In "a b x b c" both "b x " and "x b " would fit the 4
    // added characters; the expected answer keeps the final "b c" as old text.
    const std::vector<Case> cases {
        { "I like cats", "I like cats", "" }, { "I like cats", "I LIKE CATS", "" },
        { "Hello world", "Hello world this is new", "this is new" },
        { "I like cats", "I really like cats", "really " }, { "one two", "zero one two", "zero " },
        { "a b c", "a b x b c", "b x " }, { "a b c", "a b b c", "b " }, { "x y", "X Y z", "z" },
        { "first\nline", "first\rnew line", "new " },
        { "a long text", "a text", "" },  // shorter after: nothing dictated
    };
    for (const Case &c : cases)
        EXPECT_EQ(DictationFacet::FindDictatedStringInString(c.before, c.after), c.expected)
            << c.before.toStdString() << " / " << c.after.toStdString();
}

}  // namespace
