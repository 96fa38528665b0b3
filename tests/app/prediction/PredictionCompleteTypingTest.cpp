// Typing on while a chosen suggestion is typed: the key monitor sees the completion's own keys
// and the user's next letters before the completion has ended, and leaves the prediction
// window alone meanwhile. Once the completion ends, the window shows the suggestions for the
// letters typed since, or goes when none begins with them; F1 then picks from what it shows.
#include "app/input/InputTestSupport.h"
#include "app/prediction/PredictionMainFixture.h"
#include "input/MyNSEventMonitor.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "platform/macos/NSEventMonitorMBS.h"
#include "platform/macos/RemoteControlMBS.h"

namespace {

using predicttest::PredictionMainTest;

class PredictionCompleteTypingTest : public PredictionMainTest
{
protected:
    void SetUp() override
    {
        PredictionMainTest::SetUp();
        // Words whose beginnings no English checker accepts, so no corrective entry joins them.
        open({ { "kärl", 5 }, { "kämpe", 3 }, { "dväljs", 4 } }, {});
        facets::toolbarChoices(main()).toolPredictShowing = true;
        keyboard = std::make_shared<inputtest::RecordingKeyboard>();
        keyboard->keys[49] = { " ", " ", " ", " ", " " };
        macos::RemoteControlMBS::setBackendForTesting(keyboard);
        facets::keystrokes(main()).MapKeycodes();
        monitor = std::make_shared<MyNSEventMonitor>(main());
        // Keys are delivered by the test: without a display the monitor only listens.
        monitor->addGlobalMonitorForEventsMatchingMask(MyNSEventMonitor::GlobalMask);
    }
    void TearDown() override
    {
        keyboard->afterPress = nullptr;
        monitor.reset();
        macos::RemoteControlMBS::setBackendForTesting(nullptr);
        PredictionMainTest::TearDown();
    }
    // Key presses as the global monitor delivers them, one a character (no key code of the
    // editing keys).
    static void type(const QString &text)
    {
        for (const QChar c : text) {
            macos::NSEventMBS e;
            e.type = macos::NSEventMBS::KeyDown;
            e.characters = QString(c);
            e.keyCode = c == u' ' ? 49 : 0;
            macos::NSEventMonitorMBS::deliverGlobal(e);
        }
    }
    static QString firstRow() { return frmPrediction::get().lblFSuggestion(0).Text(); }
    static bool shown() { return !frmPrediction::get().hiddenFromUser; }

    std::shared_ptr<inputtest::RecordingKeyboard> keyboard;
    std::shared_ptr<MyNSEventMonitor> monitor;
};

TEST_F(PredictionCompleteTypingTest, LettersTypedWhileACompletionTypesGetTheirSuggestionsAtItsEnd)
{
    struct Case
    {
        const char *typedMeanwhile;
        const char *firstRow;  // nothing: the window goes
    };
    for (const Case &c : { Case { "dv", "dväljs" }, Case { "zq", nullptr } }) {
        SCOPED_TRACE(c.typedMeanwhile);
        facets::input(main()).echoWordText.clear();
        type(QStringLiteral("kä"));
        ASSERT_TRUE(shown());
        ASSERT_EQ(firstRow(), QStringLiteral("kärl"));
        // The completion's own letters and blank come back through the monitor before it has
        // ended, and the user's next letters after them.
        bool seen = false;
        keyboard->afterPress = [&](int charCode, std::int64_t) {
            if (charCode != ' ' || seen)
                return;
            seen = true;
            EXPECT_TRUE(facets::prediction(main()).completingPrediction);
            type(QStringLiteral("rl "));
            type(QString::fromUtf8(c.typedMeanwhile));
        };
        facets::prediction(main()).CompletePrediction(0);
        ASSERT_TRUE(seen) << "the completion typed no blank";
        EXPECT_FALSE(facets::prediction(main()).completingPrediction);
        EXPECT_EQ(facets::input(main()).echoWordText, QString::fromUtf8(c.typedMeanwhile));
        if (c.firstRow) {
            EXPECT_TRUE(shown());
            EXPECT_EQ(firstRow().toStdString(), c.firstRow);
        } else {
            EXPECT_FALSE(shown()) << "the window still shows " << firstRow().toStdString();
        }
        keyboard->afterPress = nullptr;
    }
}

// The completion's keys that come only once it has ended are typing like any other: nothing
// was left for its end to do, and the suggestions follow them.
TEST_F(PredictionCompleteTypingTest, KeysOfACompletionThatComeAfterItsEndAreTypingAsUsual)
{
    type(QStringLiteral("kä"));
    ASSERT_EQ(firstRow(), QStringLiteral("kärl"));
    facets::prediction(main()).CompletePrediction(0);
    EXPECT_FALSE(facets::prediction(main()).refreshAfterCompletion);
    // Nothing reached the monitor meanwhile: the window shows what it showed.
    EXPECT_TRUE(shown());
    EXPECT_EQ(firstRow(), QStringLiteral("kärl"));
    type(QStringLiteral("rl dv"));
    EXPECT_TRUE(shown());
    EXPECT_EQ(firstRow(), QStringLiteral("dväljs"));
}

}  // namespace
