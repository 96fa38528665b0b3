// A local date and time to the second or finer, over QDateTime in the system's time zone. Now()
// comes from the scheduler's clock (fw::currentDateTime), so under the manual clock of the
// tests it moves with virtual time. The SQL text form is "YYYY-MM-DD HH:MM:SS", local time,
// no zone. AddDays keeps the wall-clock time (a day across a daylight-saving change is 23 or
// 25 hours); AddHours and AddSeconds add elapsed time. Any thread for values; Now() as the
// scheduler allows.
#pragma once

#include "platform/framework/Error.h"

#include <QDateTime>
#include <QString>

#include <compare>
#include <cstdint>

namespace fw {

// A text that is not a date and time in the form asked for.
class InvalidDateError : public NumberedError<1007>
{
public:
    using NumberedError::NumberedError;
};

class DateTime
{
public:
    static DateTime Now();
    // The given local date and time. Raises InvalidDateError for a date or time that does not
    // exist (month 13, 31 April, 25 o'clock); a clock time that summer time skips is moved on
    // by the gap (02:30 becomes 03:30).
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // Raises InvalidDateError for an invalid QDateTime.
    explicit DateTime(const QDateTime &dt);
    // Parses "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD" (midnight). Raises InvalidDateError.
    static DateTime FromSQLDateTime(const QString &text);

    QString SQLDateTime() const;  // "2026-03-05 09:00:00"
    QString SQLDate() const;  // "2026-03-05"

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;

    DateTime AddDays(int days) const;
    DateTime AddHours(std::int64_t hours) const;
    DateTime AddSeconds(std::int64_t seconds) const;
    // other minus this, in milliseconds.
    std::int64_t MillisecondsTo(const DateTime &other) const;

    std::strong_ordering operator<=>(const DateTime &other) const;
    bool operator==(const DateTime &other) const;

    const QDateTime &toQDateTime() const { return dt_; }

private:
    QDateTime dt_;
};

}  // namespace fw
