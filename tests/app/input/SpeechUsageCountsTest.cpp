// The speech usage counts: what is counted, the report every 8 hours, and the delay of the
// next report.
#include "SpeechUsageTestSupport.h"
#include "input/UsageCountsFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/DateTime.h"
#include "reading/SpeakingFacet.h"

#include <gtest/gtest.h>

namespace {

using Status = LectavoMod::VoiceStatus;
using usagetest::SilentSpeech;
using usagetest::UsageTest;

// One hour in milliseconds, 60 * 60 * 1000. The 64-bit type matches the delays it is compared
// with, so that a product such as 8 * hourMs = 28,800,000 needs no conversion.
constexpr std::int64_t hourMs = 3'600'000;

// Starts the main program with consent given and its events recorded. The tests then set the two
// counters by hand or through speech, run a report, and look at the traces it leaves: the events,
// the stored values, the log and the pending timer.
class SpeechUsageCountsTest : public UsageTest
{
protected:
    void SetUp() override
    {
        // Goes first: it writes the consent that the start-up reads and puts the recorder in place
        // of the event poster. After launch() both would come too late for the start-up.
        UsageTest::SetUp();
        start(LectavoType::Main, 0);
        launch();
        // Whatever the launch itself sent is dropped, so that a check for no events, or for
        // exactly one, sees only what the test caused.
        events.clear();
    }
    // Gives -1 when there is not exactly one event of that name. No expected count is negative,
    // and only() has by then recorded a failure of its own.
    std::int64_t countOf(const QString &name)
    {
        const auto *e = only(name);
        return e ? e->parameters.Value(QStringLiteral("count")).toLongLong() : -1;
    }
    // Counts the reports by their log line. The prefix stops before the numbers, so it matches
    // whatever was counted, but not the "Error" line of a failed report. The tests compare with an
    // earlier value, since the launch may have logged reports too.
    int reportLines()
    {
        int n = 0;
        for (const QString &line : log().lines())
            n += line.startsWith(QStringLiteral("frmMain.RecordTimedEventCounts speechEngaged"));
        return n;
    }
};

TEST_F(SpeechUsageCountsTest, AReportWithNothingCountedSendsNothingButStoresAndSchedulesTheNext)
{
    facets::usageCounts(main()).speechEngagedCount = 0;
    facets::usageCounts(main()).speechCancelledCount = 0;
    // The stored 9s differ from the counters: reading 0 afterwards proves that the report wrote
    // its values, where a key that was absent from the start might read as 0 as well.
    store()->setIntegerValue(QStringLiteral("SpeechEngagedCount"), 9);
    store()->setIntegerValue(QStringLiteral("SpeechCancelledCount"), 9);
    const int before = reportLines();
    facets::usageCounts(main()).RecordTimedEventCounts();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(store()->integerForKey(QStringLiteral("SpeechEngagedCount")), 0);
    EXPECT_EQ(store()->integerForKey(QStringLiteral("SpeechCancelledCount")), 0);
    // The store keeps the time when the next report is due, not the time of this one.
    EXPECT_EQ(store()->stringForKey(QStringLiteral("SpeechRecordTime")),
        fw::DateTime::Now().AddHours(8).SQLDateTime());
    EXPECT_TRUE(log().lines().contains(QStringLiteral(
        "frmMain.RecordTimedEventCounts speechEngagedCount = 0 speechCancelledCount = 0")));
    EXPECT_EQ(reportLines(), before + 1);
    EXPECT_TRUE(facets::usageCounts(main()).TimedEventCountsPending());

    // The next report comes 8 hours later, not before, and schedules the one after.
    clock().advance(8 * hourMs - 1);
    // 28,799,999 ms after the report, one short of the period.
    EXPECT_EQ(reportLines(), before + 1);
    clock().advance(1);
    EXPECT_EQ(reportLines(), before + 2);
    EXPECT_TRUE(facets::usageCounts(main()).TimedEventCountsPending());
}

TEST_F(SpeechUsageCountsTest, SpeechOtherThanReadingIsCountedAndReported)
{
    SilentSpeech &speech = installSpeech();
    // Starts from zero, as speech during the launch may have counted already.
    facets::usageCounts(main()).speechEngagedCount = 0;
    // Three captions and a voice test count; reading a document and saving audio do not.
    const std::pair<Status, bool> calls[] = {
        { Status::HoverAndCaptions, true },
        { Status::ReadingDocument, false },
        { Status::HoverAndCaptions, true },
        { Status::SavingAudio, false },
        { Status::HoverAndCaptions, true },
        { Status::VoiceTest, true },
    };
    for (const auto &[status, counts] : calls)
        facets::speaking(main()).SpeakIt(
            QStringLiteral("Words."), status, false, QStringLiteral("test"));
    // All six texts reach the engine: the status decides only about the counting, not about the
    // speaking.
    EXPECT_EQ(speech.spoken, 6);
    EXPECT_EQ(facets::usageCounts(main()).speechEngagedCount, 4);
    facets::usageCounts(main()).RecordTimedEventCounts();
    EXPECT_EQ(countOf(QStringLiteral("TextToSpeechEngaged")), 4);
    const auto *e = only(QStringLiteral("TextToSpeechEngaged"));
    // Stops the test here, because the lines below go through the pointer.
    ASSERT_TRUE(e);
    EXPECT_EQ(e->category, QStringLiteral("Feature"));
    EXPECT_EQ(e->feature, QStringLiteral("Speech"));
    EXPECT_EQ(e->parameters.Keys(), QStringList { QStringLiteral("count") });
    // Nothing was stopped, and a count of zero gets no event of its own, even when the other count
    // is sent.
    EXPECT_FALSE(eventNames().contains(QStringLiteral("TextToSpeechCancelled")));
    // Sending clears the counter, so the next report covers only its own period.
    EXPECT_EQ(facets::usageCounts(main()).speechEngagedCount, 0);
}

TEST_F(SpeechUsageCountsTest, EveryCountingStatusCounts)
{
    installSpeech();
    facets::usageCounts(main()).speechEngagedCount = 0;
    for (const Status s : { Status::TypingEchoWord, Status::ClipboardText, Status::HoverAndCaptions,
             Status::TypingEchoLetter, Status::VoiceTest })
        facets::speaking(main()).SpeakIt(QStringLiteral("a"), s, false, QStringLiteral("test"));
    // The same one-letter text five times gives five: equal texts are not merged into one use.
    EXPECT_EQ(facets::usageCounts(main()).speechEngagedCount, 5);
}

// Traces three stops through one counter: a click while speaking raises it to 1, a command while
// speaking leaves it there and sends PlayStopped instead, and a modifier key while silent changes
// nothing.
TEST_F(SpeechUsageCountsTest, OnlyStopsByAClickOrAModifierKeyAreCountedAsCancelled)
{
    SilentSpeech &speech = installSpeech();
    facets::usageCounts(main()).speechEngagedCount = 0;
    facets::usageCounts(main()).speechCancelledCount = 0;
    facets::speaking(main()).SpeakIt(
        QStringLiteral("One."), Status::HoverAndCaptions, false, QStringLiteral("test"));
    facets::speaking(main()).PressStop(QStringLiteral("MyNSEventMonitor.MouseDownMethod"), false);
    // The recorder clears this flag only in its stop method, so the click did reach the engine.
    EXPECT_FALSE(speech.speaking);
    EXPECT_EQ(facets::usageCounts(main()).speechCancelledCount, 1) << "a click is counted";
    EXPECT_TRUE(eventNames().isEmpty()) << "and sends nothing";
    facets::speaking(main()).SpeakIt(
        QStringLiteral("Two."), Status::HoverAndCaptions, false, QStringLiteral("test"));
    facets::speaking(main()).PressStop(QStringLiteral("App.mnuStop"), true);
    EXPECT_EQ(facets::usageCounts(main()).speechCancelledCount, 1) << "a command is not counted";
    // Nothing is being spoken: a stop then counts nothing.
    facets::speaking(main()).PressStop(QStringLiteral("MyNSEventMonitor.FlagsChanged"), false);
    // The second stop has left the recorder silent. The same call during speech is the kind that
    // the click above stands for.
    EXPECT_EQ(facets::usageCounts(main()).speechCancelledCount, 1);
    EXPECT_EQ(eventNames(), QStringList { QStringLiteral("PlayStopped") });

    facets::usageCounts(main()).RecordTimedEventCounts();
    EXPECT_EQ(countOf(QStringLiteral("TextToSpeechCancelled")), 1);
    // Both captions count as engaged although both were cut short: a stop takes nothing back from
    // that count.
    EXPECT_EQ(countOf(QStringLiteral("TextToSpeechEngaged")), 2);
    // Engaged goes first.
    EXPECT_EQ(eventNames(),
        (QStringList { QStringLiteral("PlayStopped"), QStringLiteral("TextToSpeechEngaged"),
            QStringLiteral("TextToSpeechCancelled") }));
    EXPECT_EQ(facets::usageCounts(main()).speechCancelledCount, 0);
}

TEST_F(SpeechUsageCountsTest, WithoutConsentTheCountsAreClearedAllTheSame)
{
    // Changed in the running program's state, because setConsent() only writes the preference that
    // the start-up has already read.
    GlobalMod::state().canUseGA = false;
    facets::usageCounts(main()).speechEngagedCount = 3;
    facets::usageCounts(main()).speechCancelledCount = 2;
    facets::usageCounts(main()).RecordTimedEventCounts();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(facets::usageCounts(main()).speechEngagedCount, 0);
    EXPECT_EQ(facets::usageCounts(main()).speechCancelledCount, 0);
    // The reports keep their rhythm without consent; only the sending is left out.
    EXPECT_TRUE(facets::usageCounts(main()).TimedEventCountsPending());
}

// Each schedule replaces the one before it. Counted from the start, the two direct reports leave
// one due at 8 h, the explicit schedule moves it to 1 h, and the report made then sets the next
// for 9 h.
TEST_F(SpeechUsageCountsTest, OnlyOneReportIsEverPending)
{
    const int before = reportLines();
    facets::usageCounts(main()).RecordTimedEventCounts();
    facets::usageCounts(main()).RecordTimedEventCounts();
    facets::usageCounts(main()).ScheduleTimedEventCounts(hourMs);
    // The two direct calls reported at once; scheduling alone reports nothing.
    EXPECT_EQ(reportLines(), before + 2);
    clock().advance(hourMs);
    EXPECT_EQ(reportLines(), before + 3);
    // The reports replaced by the last schedule do not come.
    clock().advance(8 * hourMs - 1);
    // The clock now stands 1 ms before 9 h, so it has passed the 8 h mark where a leftover timer
    // would have fired.
    EXPECT_EQ(reportLines(), before + 3);
    clock().advance(1);
    EXPECT_EQ(reportLines(), before + 4);
}

TEST_F(SpeechUsageCountsTest, AFailedReportIsLoggedAndSchedulesNoFurtherOne)
{
    // Scheduled while the store still exists, so that the failure happens inside the timer's own
    // run, where it has to end in the log and not in the caller.
    facets::usageCounts(main()).ScheduleTimedEventCounts(hourMs);
    facets::settingsLoading(main()).userPrefs.reset();
    facets::usageCounts(main()).speechEngagedCount = 2;
    clock().advance(hourMs);
    EXPECT_EQ(log().failures(),
        QStringList { QStringLiteral(
            "frmMain.RecordTimedEventCounts Error (1001): There is no preferences store") });
    // The count was sent and cleared before the store was needed.
    EXPECT_EQ(countOf(QStringLiteral("TextToSpeechEngaged")), 2);
    EXPECT_EQ(facets::usageCounts(main()).speechEngagedCount, 0);
    // No retry is pending after the failure, so further reports need a new schedule.
    EXPECT_FALSE(facets::usageCounts(main()).TimedEventCountsPending());
}

// The delay is the time from now to the due moment, held between 0 and 8 hours: an overdue report
// comes at once, and a due time too far ahead waits one period at most. The 40 days of one row are
// 3,456,000,000 ms, above the signed 32-bit limit of 2,147,483,647, so the limit has to be applied
// before any narrowing.
TEST(TimedEventCountsDelay, IsTheTimeToTheReportWithinOnePeriod)
{
    // A fixed moment, so the rows do not depend on any clock.
    const fw::DateTime now(2026, 12, 19, 10, 0, 0);
    const struct
    {
        fw::DateTime due;
        std::int64_t delay;
    } cases[] = {
        { now, 0 },
        { now.AddSeconds(-1), 0 },
        { fw::DateTime(1970, 1, 2), 0 },
        { now.AddSeconds(1), 1000 },
        { now.AddHours(2), 2 * hourMs },
        { now.AddHours(8), 8 * hourMs },
        { now.AddHours(8).AddSeconds(1), 8 * hourMs },
        { now.AddDays(40), 8 * hourMs },  // more than a 32-bit millisecond count
        { fw::DateTime(2300, 1, 1), 8 * hourMs },
    };
    for (const auto &c : cases)
        EXPECT_EQ(UsageCountsFacet::TimedEventCountsDelay(now, c.due), c.delay)
            << c.due.SQLDateTime().toStdString();
}

}  // namespace
