// The speech usage counts: how often speech other than document reading was started and how
// often it was cut short by a click or a modifier key, reported at most once every 8 hours.
// The counts and the time of the next report live in the preferences store, so a report that
// falls due while the program is not running goes out at the next start.
#include "analytics/GoogleAnalyticsMod.h"
#include "core/GlobalMod.h"
#include "input/UsageCountsFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/DateTime.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/macos/NSUserDefaultsMBS.h"

#include <algorithm>

namespace {

const QString engagedKey = QStringLiteral("SpeechEngagedCount");
const QString cancelledKey = QStringLiteral("SpeechCancelledCount");
const QString recordTimeKey = QStringLiteral("SpeechRecordTime");

macos::NSUserDefaultsMBS &preferences(const SettingsLoadingFacet &settings)
{
    if (!settings.userPrefs)
        throw fw::NilObjectError(QStringLiteral("There is no preferences store"));
    return *settings.userPrefs;
}

void sendCount(const QString &name, std::int64_t count)
{
    fw::Dictionary parameters;
    parameters.setValue(QStringLiteral("count"), QVariant::fromValue<qint64>(count));
    GoogleAnalyticsMod::SendGoogleAnalytics4Event(
        name, QStringLiteral("Feature"), QStringLiteral("Speech"), parameters);
}

}  // namespace

std::int64_t UsageCountsFacet::TimedEventCountsDelay(
    const fw::DateTime &now, const fw::DateTime &due)
{
    // A stored time far ahead (the clock was wrong once) must not put the reports off for
    // good, nor overflow a timer: the wait is never longer than one period.
    return std::clamp<std::int64_t>(now.MillisecondsTo(due), 0, TimedEventCountsPeriodMs);
}

void UsageCountsFacet::ScheduleTimedEventCounts(std::int64_t delayMs)
{
    // Exactly one report is pending at any time.
    if (timedEventCountsCall_)
        fw::cancelCall(timedEventCountsCall_);
    timedEventCountsCall_
        = fw::callLater(std::clamp<std::int64_t>(delayMs, 0, TimedEventCountsPeriodMs),
            [this, alive = std::weak_ptr<int>(usageLife_)] {
                if (alive.expired())
                    return;
                timedEventCountsCall_ = 0;
                RecordTimedEventCounts();
            });
}

bool UsageCountsFacet::TimedEventCountsPending() const
{
    return timedEventCountsCall_ != 0 && fw::scheduler().isPending(timedEventCountsCall_);
}

void UsageCountsFacet::RecordTimedEventCounts()
{
    fw::guard("frmMain.RecordTimedEventCounts", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.RecordTimedEventCounts speechEngagedCount = ")
            + QString::number(speechEngagedCount) + QStringLiteral(" speechCancelledCount = ")
            + QString::number(speechCancelledCount));
        // The counts are cleared whether or not the events may leave the machine.
        if (speechEngagedCount > 0)
            sendCount(QStringLiteral("TextToSpeechEngaged"), speechEngagedCount);
        speechEngagedCount = 0;
        preferences(links.settingsLoading).setIntegerValue(engagedKey, 0);
        if (speechCancelledCount > 0)
            sendCount(QStringLiteral("TextToSpeechCancelled"), speechCancelledCount);
        speechCancelledCount = 0;
        preferences(links.settingsLoading).setIntegerValue(cancelledKey, 0);

        const fw::DateTime next = fw::DateTime::Now().AddHours(TimedEventCountsPeriodHours);
        preferences(links.settingsLoading).setStringValue(recordTimeKey, next.SQLDateTime());
        preferences(links.settingsLoading).synchronize();
        ScheduleTimedEventCounts(TimedEventCountsDelay(fw::DateTime::Now(), next));
    });
}
