// The speech usage counts: speech started and cut short since the last report, and the
// timed report that sends them every period. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

class frmMain;

namespace fw {
class DateTime;
}  // namespace fw

class SettingsLoadingFacet;

class UsageCountsFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        SettingsLoadingFacet &settingsLoading;
    };

    // Since the last usage report: speech started other than reading a document or saving
    // audio, and utterances cut short by a click or a modifier key.
    std::int64_t speechCancelledCount = 0;
    std::int64_t speechEngagedCount = 0;
    // The speech usage counts: the report sends and clears them and schedules the next one
    // period later; exactly one report is pending at a time. The delay to a report time is
    // kept within [0, one period].
    static constexpr std::int64_t TimedEventCountsPeriodHours = 8;
    static constexpr std::int64_t TimedEventCountsPeriodMs
        = TimedEventCountsPeriodHours * 3'600'000;
    void RecordTimedEventCounts();
    void ScheduleTimedEventCounts(std::int64_t delayMs);
    bool TimedEventCountsPending() const;
    static std::int64_t TimedEventCountsDelay(const fw::DateTime &now, const fw::DateTime &due);

protected:
    explicit UsageCountsFacet(const Links &uses)
        : links(uses)
    { }
    ~UsageCountsFacet() = default;

private:
    // The pending report of the speech counts; it runs only while the window lives.
    std::uint64_t timedEventCountsCall_ = 0;
    std::shared_ptr<int> usageLife_ = std::make_shared<int>(0);
    Links links;
};

namespace facets {
// The UsageCountsFacet of the one main window, or of w (for code outside the facets).
UsageCountsFacet &usageCounts();
UsageCountsFacet &usageCounts(frmMain &w);
const UsageCountsFacet &usageCounts(const frmMain &w);
}  // namespace facets
