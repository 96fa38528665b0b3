// Local dates and times: now from the scheduler's clock, the SQL text form written and parsed
// strictly, days and hours added across a daylight-saving change.
#include "platform/framework/DateTime.h"

#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>

namespace {

// Pins the process to Stockholm time around each test and puts the former zone back afterwards, so
// that the expected clock times hold on a machine in any zone. The base fixture is set up before
// the zone changes and torn down after it is restored. The tests then compare SQL text, single
// fields and elapsed milliseconds.
class DateTimeTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        testsupport::LectavoTest::SetUp();
        // An unset TZ is kept apart from an empty one, so that TearDown can remove the variable
        // again instead of leaving it empty.
        savedTz_ = qEnvironmentVariableIsSet("TZ") ? std::optional(qgetenv("TZ")) : std::nullopt;
        qputenv("TZ", "Europe/Stockholm");
        // The C library keeps the zone it has read; tzset makes it read TZ again, so each change
        // of the variable needs this call.
        tzset();
    }
    void TearDown() override
    {
        if (savedTz_)
            qputenv("TZ", *savedTz_);
        else
            qunsetenv("TZ");
        tzset();
        testsupport::LectavoTest::TearDown();
    }

private:
    std::optional<QByteArray> savedTz_;
};

TEST_F(DateTimeTest, NowFollowsTheManualClock)
{
    EXPECT_EQ(fw::DateTime::Now().SQLDateTime(), "2026-03-05 09:00:00");
    // 90 minutes and 1.5 seconds after 09:00:00 is 10:30:01.5. The text drops the fraction and
    // does not round up.
    clock().advance(90 * 60 * 1000 + 1500);
    EXPECT_EQ(fw::DateTime::Now().SQLDateTime(), "2026-03-05 10:30:01");
    clock().setCurrentDateTime(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(fw::DateTime::Now().SQLDateTime(), "1999-12-31 23:59:59");
}

TEST_F(DateTimeTest, SqlTextIsParsedStrictly)
{
    const fw::DateTime t = fw::DateTime::FromSQLDateTime("2024-02-29 07:05:09");
    EXPECT_EQ(t.Year(), 2024);
    EXPECT_EQ(t.Month(), 2);
    EXPECT_EQ(t.Day(), 29);
    EXPECT_EQ(t.Hour(), 7);
    EXPECT_EQ(t.Minute(), 5);
    EXPECT_EQ(t.Second(), 9);
    EXPECT_EQ(t.SQLDateTime(), "2024-02-29 07:05:09");
    EXPECT_EQ(t.SQLDate(), "2024-02-29");
    // A year below 1000 keeps its leading zero, and a date without a time means midnight.
    EXPECT_EQ(fw::DateTime::FromSQLDateTime("0987-01-02").SQLDateTime(), "0987-01-02 00:00:00");

    // Covers days that don't exist, such as 29 February 2023, hours and minutes out of range, a
    // missing zero, a T between date and time, stray spaces and missing seconds.
    for (const char *bad :
        { "", "2024-02-30 00:00:00", "2023-02-29", "2024-13-01 00:00:00", "2024-01-01 24:00:00",
            "2024-01-01 12:60:00", "2024-1-01 00:00:00", "2024-01-01T00:00:00",
            "2024-01-01 00:00:00 ", " 2024-01-01", "next tuesday", "2024-01-01 00:00" }) {
        SCOPED_TRACE(bad);
        // Caught by hand, not with EXPECT_THROW, so that the error's number can be checked too.
        try {
            fw::DateTime::FromSQLDateTime(bad);
            ADD_FAILURE() << "no error";
        } catch (const fw::InvalidDateError &e) {
            EXPECT_EQ(e.number(), fw::InvalidDateError::Number);
        }
    }
    // The constructors refuse bad values as the parser does: April has 30 days, and a default
    // QDateTime is invalid.
    EXPECT_THROW(fw::DateTime(2023, 4, 31), fw::InvalidDateError);
    EXPECT_THROW(fw::DateTime { QDateTime() }, fw::InvalidDateError);
    // A clock time that summer time skips moves on by the gap; one that autumn repeats stays.
    EXPECT_EQ(
        fw::DateTime::FromSQLDateTime("2026-03-29 02:30:00").SQLDateTime(), "2026-03-29 03:30:00");
    EXPECT_EQ(
        fw::DateTime::FromSQLDateTime("2026-10-25 02:30:00").SQLDateTime(), "2026-10-25 02:30:00");
}

TEST_F(DateTimeTest, DaysKeepTheClockTimeAndHoursAddElapsedTime)
{
    // Summer time starts in Stockholm on 2026-03-29 at 02:00.
    const fw::DateTime before(2026, 3, 28, 12, 0, 0);
    const fw::DateTime nextDay = before.AddDays(1);
    EXPECT_EQ(nextDay.SQLDateTime(), "2026-03-29 12:00:00");
    // Noon to noon is only 23 hours here, because the clock jumps from 02:00 to 03:00 in between.
    EXPECT_EQ(before.MillisecondsTo(nextDay), 23LL * 3600 * 1000);
    // 24 hours really pass, so the clock ends an hour later than with AddDays(1).
    EXPECT_EQ(before.AddHours(24).SQLDateTime(), "2026-03-29 13:00:00");
    // Ends at 20:00 the same evening, before the change, so the clock moves by exactly 8 hours.
    EXPECT_EQ(before.AddHours(8).SQLDateTime(), "2026-03-28 20:00:00");
    EXPECT_EQ(before.AddDays(-28).SQLDateTime(), "2026-02-28 12:00:00");
    EXPECT_EQ(before.AddSeconds(-1).SQLDateTime(), "2026-03-28 11:59:59");

    EXPECT_LT(before, nextDay);
    EXPECT_EQ(before, fw::DateTime::FromSQLDateTime("2026-03-28 12:00:00"));
    // The sign gives the direction: negative when the argument is the earlier time.
    EXPECT_EQ(nextDay.MillisecondsTo(before), -23LL * 3600 * 1000);
}

}  // namespace
