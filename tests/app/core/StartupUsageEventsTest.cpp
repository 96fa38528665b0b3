// The start-up's usage events: the start event, the settings snapshot, and the speech counts
// of earlier runs with the scheduling of their report.
#include "app/input/SpeechUsageTestSupport.h"
#include "core/GlobalModTexts.h"
#include "core/LaunchFacet.h"
#include "input/UsageCountsFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutView.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/DateTime.h"
#include "prediction/PredictionFacet.h"
#include "reading/ReadingFacet.h"
#include "reading/VoiceSelectionFacet.h"

#include <gtest/gtest.h>

namespace {

using usagetest::UsageTest;

// Follows the usage events of a launch from the stored preferences to the list of sent events. A
// test first stores counts and a record time, then starts the App and runs the launch, which sends
// the start event, the settings snapshot and, when the record time has passed, the speech counts.
// Moving the test clock on then brings a scheduled report. The order matters: the preferences and
// the consent must be in place before start(), because the launch acts on them.
constexpr std::int64_t hourMs = 3'600'000;

class StartupUsageEventsTest : public UsageTest
{
protected:
    // Writes the three values an earlier run would have left behind. The time is passed as text,
    // so that a test can also store one that is no date.
    void storeCounts(std::int64_t engaged, std::int64_t cancelled, const QString &recordTime)
    {
        store()->setIntegerValue(QStringLiteral("SpeechEngagedCount"), engaged);
        store()->setIntegerValue(QStringLiteral("SpeechCancelledCount"), cancelled);
        store()->setStringValue(QStringLiteral("SpeechRecordTime"), recordTime);
    }
    QString storedTime() { return store()->stringForKey(QStringLiteral("SpeechRecordTime")); }
    // Gives -1 when there is no such single event, which keeps a missing event apart from one that
    // reports a count of 0.
    std::int64_t countOf(const QString &name)
    {
        const auto *e = only(name);
        return e ? e->parameters.Value(QStringLiteral("count")).toLongLong() : -1;
    }
    // The stored time lies 8 hours after a moment between from and now (to the second).
    void expectNextReportStoredFrom(const fw::DateTime &from)
    {
        const fw::DateTime stored = fw::DateTime::FromSQLDateTime(storedTime());
        // The stored text has whole seconds, so up to a second may be lost. With from at
        // 10:00:00.9 the text may say 18:00:00, and the bound of 17:59:59.9 still admits it.
        EXPECT_GE(stored, from.AddHours(8).AddSeconds(-1)) << storedTime().toStdString();
        EXPECT_LE(stored, fw::DateTime::Now().AddHours(8)) << storedTime().toStdString();
    }
    // The position of the first log line beginning with the text, or -1. Comparing two positions
    // shows which step ran first.
    int lineIndex(const QString &start)
    {
        const QStringList lines = log().lines();
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(start))
                return i;
        return -1;
    }
};

// Covers a first start, with no counts or record time stored: two events lead the list, and a
// report is scheduled although there is nothing yet to count.
TEST_F(StartupUsageEventsTest, TheLaunchSendsTheStartAndTheSettingsSnapshotOnce)
{
    const fw::DateTime before = fw::DateTime::Now();
    start(LectavoType::Main, 0);
    launch();
    // Stops the test here when events are missing, since the lines below index into the list.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].name, QStringLiteral("ApplicationOpened"));
    EXPECT_EQ(events[0].category, QStringLiteral("Application"));
    EXPECT_EQ(events[0].feature, QStringLiteral("NA"));
    EXPECT_TRUE(events[0].parameters.Keys().isEmpty());
    EXPECT_EQ(events[1].name, QStringLiteral("SettingsLoaded"));
    // The list may hold further events, but the start must be in it exactly once.
    EXPECT_EQ(eventNames().count(QStringLiteral("ApplicationOpened")), 1);
    const auto *settings = only(QStringLiteral("SettingsLoaded"));
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->category, QStringLiteral("Application"));
    EXPECT_EQ(settings->feature, QStringLiteral("NA"));
    const fw::Dictionary &p = settings->parameters;
    EXPECT_EQ(p.Keys().value(0), QStringLiteral("prediction_enabled"));
    EXPECT_EQ(p.Value(QStringLiteral("ui_language")).toString(), GlobalMod::strLanguage());
    // No stored highlight: Sentence, the registered default.
    EXPECT_EQ(
        p.Value(QStringLiteral("speech_highlight_type")).toString(), QStringLiteral("Sentence"));
    // The first start stores the registered record time, 8 hours on, and waits for it.
    expectNextReportStoredFrom(before);
    EXPECT_TRUE(facets::usageCounts(main()).TimedEventCountsPending());
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

// Sends the snapshot twice by hand with opposite control states. A key is expected only when its
// control is visible, or when there is a current voice, so the two key lists differ.
TEST_F(StartupUsageEventsTest, TheSnapshotHoldsWhatIsShownAndTheVoiceWhenThereIsOne)
{
    start(LectavoType::Main, 0);
    launch();
    frmMain &w = main();
    facets::prediction(w).bPredicting = true;
    // Hidden, so predict_next_word must be absent from the first snapshot even though prediction
    // itself is on.
    facets::predictControls(w).chkPredictNextWord.setVisible(false);
    facets::speechControls(w).sldSpeed.setVisible(true);
    // The lowest speed is a value known from the control itself, which the test can compare
    // without a fixed number.
    facets::speechControls(w).sldSpeed.setValue(facets::speechControls(w).sldSpeed.MinimumValue());
    facets::speechControls(w).chkHover.setVisible(true);
    facets::speechControls(w).chkHover.setValue(true);
    facets::speechControls(w).chkSelects.setVisible(false);
    facets::viewControls(w).optButtonSize(0).setVisible(true);
    facets::viewControls(w).optButtonSize(1).setVisible(true);
    // Both sizes are visible and the second is chosen, which the snapshot must report as "Small".
    facets::viewControls(w).optButtonSize(1).setValue(true);
    facets::voiceSelection(w).currentVoice.reset();
    facets::reading(w).highlightType = LectavoMod::HighlightTypes::WordTrail;
    // The launch has already sent a snapshot. Without clearing it, the list would hold two and the
    // look-up of a single one would not find what is meant.
    events.clear();
    facets::launch(w).SendGAStartupEvents();
    const auto *first = only(QStringLiteral("SettingsLoaded"));
    ASSERT_TRUE(first);
    // The lists are compared in order as well as content, so a new parameter or a moved one has to
    // be entered here.
    EXPECT_EQ(first->parameters.Keys(),
        (QStringList { "prediction_enabled", "ui_language", "speech_rate", "speech_speak_on_hover",
            "speech_highlight_type", "toolbar_size" }));
    EXPECT_EQ(first->parameters.Value("prediction_enabled"), QVariant(true));
    EXPECT_EQ(first->parameters.Value("speech_rate").toLongLong(),
        facets::speechControls(w).sldSpeed.MinimumValue());
    EXPECT_EQ(first->parameters.Value("speech_speak_on_hover"), QVariant(true));
    EXPECT_EQ(first->parameters.Value("speech_highlight_type").toString(), "Word trail");
    EXPECT_EQ(first->parameters.Value("toolbar_size").toString(), "Small");

    // From here the states are turned round: a voice appears, the speed and hover controls go, the
    // select and next-word controls come.
    auto voice = std::make_shared<TTSVoice>();
    voice->voiceName = QStringLiteral("Alice");
    voice->voiceType = VoiceTypes::Acapela;
    facets::voiceSelection(w).currentVoice = voice;
    facets::predictControls(w).chkPredictNextWord.setVisible(true);
    facets::predictControls(w).chkPredictNextWord.setValue(false);
    facets::speechControls(w).sldSpeed.setVisible(false);
    facets::speechControls(w).chkHover.setVisible(false);
    facets::speechControls(w).chkSelects.setVisible(true);
    facets::speechControls(w).chkSelects.setValue(true);
    // The selected size button is hidden: no size is reported.
    facets::viewControls(w).optButtonSize(1).setVisible(false);
    // A number cast to the type to stand for an unexpected value. The key must stay in the
    // snapshot, with an empty text.
    facets::reading(w).highlightType = static_cast<LectavoMod::HighlightTypes>(9);
    events.clear();
    facets::launch(w).SendGAStartupEvents();
    const auto *second = only(QStringLiteral("SettingsLoaded"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->parameters.Keys(),
        (QStringList { "prediction_enabled", "predict_next_word", "ui_language", "speech_voice",
            "speech_voice_type", "speech_speak_on_select", "speech_highlight_type" }));
    // A visible but unticked box is reported as false, unlike a hidden one, which is left out.
    EXPECT_EQ(second->parameters.Value("predict_next_word"), QVariant(false));
    EXPECT_EQ(second->parameters.Value("speech_voice").toString(), "Alice");
    EXPECT_EQ(second->parameters.Value("speech_voice_type").toString(), "Acapela");
    EXPECT_EQ(second->parameters.Value("speech_highlight_type").toString(), "");
}

// With 3 and 2 stored and a record time one hour ago, the report is overdue: both counts are sent
// in the launch, set back to 0, and the next report is stored 8 hours on.
TEST_F(StartupUsageEventsTest, ARecordTimeInThePastSendsTheStoredCountsDuringTheLaunch)
{
    const fw::DateTime before = fw::DateTime::Now();
    storeCounts(3, 2, before.AddHours(-1).SQLDateTime());
    start(LectavoType::Main, 0);
    launch();
    // Only the first four names are compared, so events that follow them do not matter here.
    EXPECT_EQ(eventNames().mid(0, 4),
        (QStringList { "ApplicationOpened", "SettingsLoaded", "TextToSpeechEngaged",
            "TextToSpeechCancelled" }));
    EXPECT_EQ(countOf(QStringLiteral("TextToSpeechEngaged")), 3);
    EXPECT_EQ(countOf(QStringLiteral("TextToSpeechCancelled")), 2);
    // The count is held in the window and in the store; both must be 0, or the same 3 would be
    // reported again.
    EXPECT_EQ(facets::usageCounts(main()).speechEngagedCount, 0);
    EXPECT_EQ(store()->integerForKey(QStringLiteral("SpeechEngagedCount")), 0);
    expectNextReportStoredFrom(before);
    // The report ran inside the launch, before it went on.
    const int report = lineIndex(QStringLiteral("frmMain.RecordTimedEventCounts speechEngaged"));
    ASSERT_GE(report, 0);
    // If the second line were missing its index would be -1 and the comparison would fail, so this
    // also proves that the line was written.
    EXPECT_LT(report, lineIndex(QStringLiteral("frmMain Loaded")));
    EXPECT_TRUE(facets::usageCounts(main()).TimedEventCountsPending());
}

// A stored time in the future must survive the launch unchanged, with the counts loaded but
// unsent, and the report must come at that time and not a millisecond earlier.
TEST_F(StartupUsageEventsTest, ARecordTimeAheadIsKeptAndTheReportComesExactlyThen)
{
    const QString due = fw::DateTime::Now().AddHours(2).SQLDateTime();
    storeCounts(5, 0, due);
    start(LectavoType::Main, 0);
    launch();
    EXPECT_FALSE(eventNames().contains(QStringLiteral("TextToSpeechEngaged")));
    EXPECT_EQ(facets::usageCounts(main()).speechEngagedCount, 5);
    EXPECT_EQ(storedTime(), due);
    // Measured after the launch, which itself used up some of the two hours; advancing by a full
    // two hours would overshoot the moment being tested.
    const std::int64_t left
        = fw::DateTime::Now().MillisecondsTo(fw::DateTime::FromSQLDateTime(due));
    ASSERT_GT(left, 0);
    // One millisecond short of the due time nothing may be sent; the single millisecond below then
    // triggers it.
    clock().advance(left - 1);
    EXPECT_FALSE(eventNames().contains(QStringLiteral("TextToSpeechEngaged")));
    clock().advance(1);
    EXPECT_EQ(countOf(QStringLiteral("TextToSpeechEngaged")), 5);
}

// The wait is capped at 8 hours: a time in 2200 is left in the store at launch, but the report
// comes after 7 + 1 hours on the clock.
TEST_F(StartupUsageEventsTest, ARecordTimeFarAheadWaitsNoLongerThanOnePeriod)
{
    storeCounts(1, 0, QStringLiteral("2200-01-01 00:00:00"));
    start(LectavoType::Main, 0);
    launch();
    EXPECT_EQ(storedTime(), QStringLiteral("2200-01-01 00:00:00"));
    // Due one period after the launch scheduled it, not in 2200.
    clock().advance(7 * hourMs);
    EXPECT_FALSE(eventNames().contains(QStringLiteral("TextToSpeechEngaged")));
    clock().advance(hourMs);
    EXPECT_EQ(countOf(QStringLiteral("TextToSpeechEngaged")), 1);
    // Sending the report must also replace the far-off time. Any date before 2100 shows that the
    // one from 2200 is gone.
    EXPECT_LT(fw::DateTime::FromSQLDateTime(storedTime()), fw::DateTime(2100, 1, 1));
}

// The text "soon" cannot be read as a date. That must cost one logged error only: the 4 counted
// earlier stay, a new time 8 hours ahead is stored, and the report is sent then.
TEST_F(StartupUsageEventsTest, ADamagedRecordTimeIsLoggedAndReplacedByOnePeriodAhead)
{
    storeCounts(4, 0, QStringLiteral("soon"));
    const fw::DateTime before = fw::DateTime::Now();
    start(LectavoType::Main, 0);
    launch();
    const QStringList failures = log().failures();
    // Exactly one failure is expected, and only its beginning is compared, which leaves the
    // wording after the error number open.
    ASSERT_EQ(failures.size(), 1) << failures.join('\n').toStdString();
    EXPECT_TRUE(
        failures[0].startsWith(QStringLiteral("frmMain.SendGAStartupEvents Error (1007): ")))
        << failures[0].toStdString();
    EXPECT_EQ(facets::usageCounts(main()).speechEngagedCount, 4);
    expectNextReportStoredFrom(before);
    EXPECT_TRUE(facets::usageCounts(main()).TimedEventCountsPending());
    clock().advance(8 * hourMs);
    EXPECT_EQ(countOf(QStringLiteral("TextToSpeechEngaged")), 4);
}

// Consent governs the sending only. The overdue counts of 3 and 1 are still reset and the next
// time stored, so that they do not pile up for a later run.
TEST_F(StartupUsageEventsTest, WithoutConsentNothingLeavesButTheCountsAreStillHandled)
{
    // Set before the App starts, because the start event is sent during the launch.
    setConsent(false);
    const fw::DateTime before = fw::DateTime::Now();
    storeCounts(3, 1, before.AddHours(-1).SQLDateTime());
    start(LectavoType::Main, 0);
    launch();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(store()->integerForKey(QStringLiteral("SpeechEngagedCount")), 0);
    EXPECT_EQ(store()->integerForKey(QStringLiteral("SpeechCancelledCount")), 0);
    expectNextReportStoredFrom(before);
    EXPECT_TRUE(facets::usageCounts(main()).TimedEventCountsPending());
}

// Here the App has no userPrefs, so there are no stored counts to take up: the two launch events
// are sent, but no report is left pending.
TEST_F(StartupUsageEventsTest, ThePortableBuildSendsTheSnapshotAndSchedulesNoReport)
{
    // The preference files addressed below lie in this folder, so it is made before the App
    // starts, as are the folder and identifier set next.
    QDir().mkpath(path("program/Preferences"));
    GlobalMod::state().appFolder = fw::FolderItem(path("program"));
    GlobalMod::state().appID = QStringLiteral("com.vantrasoftware.Lectavo");
    // The portable build keeps the maker-wide preferences beside the program too.
    macos::NSUserDefaultsMBS::forDomain(path("program/Preferences/com.vantrasoftware.Shared"))
        ->setBoolValue(QStringLiteral("AllowAnonymousUsageTracking"), true);
    App::Options options;
    options.edition = LectavoType::Main;
    options.usbBuild = true;
    options.stage = 0;
    // The portable flag has to be in the options the App is constructed from, so it is built and
    // started here step by step.
    app = std::make_unique<App>(options);
    app->Start();
    launch();
    ASSERT_FALSE(facets::settingsLoading(main()).userPrefs);
    EXPECT_EQ(eventNames().mid(0, 2), (QStringList { "ApplicationOpened", "SettingsLoaded" }));
    EXPECT_FALSE(facets::usageCounts(main()).TimedEventCountsPending());
    // Other failures are let through; only those naming the start-up events count against this
    // test.
    for (const QString &line : log().failures())
        EXPECT_FALSE(line.contains(QStringLiteral("SendGAStartupEvents"))) << line.toStdString();
}

}  // namespace
