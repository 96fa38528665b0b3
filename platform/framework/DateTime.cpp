// DateTime over QDateTime in local time; the text form is parsed by hand so that nothing but
// the exact form is accepted.
#include "platform/framework/DateTime.h"

#include "platform/framework/Scheduler.h"

#include <QRegularExpression>

#include <ctime>

namespace fw {

namespace {

// Builds the value for both the numeric constructor and FromSQLDateTime; shown is only quoted in
// the error text.
QDateTime makeLocal(
    int year, int month, int day, int hour, int minute, int second, const QString &shown)
{
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // Has to come before mktime, which rolls impossible parts over instead of refusing them: 31
    // April would come back as 1 May.
    if (!date.isValid() || !time.isValid())
        throw InvalidDateError(QStringLiteral("“%1” is not a valid date and time").arg(shown));
    QDateTime dt(date, time, Qt::LocalTime);
    if (dt.isValid())
        return dt;
    // A clock time skipped by a change to summer time: mktime moves it on by the gap, as the
    // clocks did.
    std::tm tm {};
    // std::tm counts years from 1900 and months from 0, so March 2026 is stored as 126 and 2.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value leaves it to mktime to find out whether summer time applies; the 0 left by
    // the initialisation would claim standard time.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1))
        throw InvalidDateError(QStringLiteral("“%1” is not a valid date and time").arg(shown));
    return QDateTime::fromSecsSinceEpoch(t, Qt::LocalTime);
}

// Pads to two places with zeros, so 5 gives "05"; a longer number is not cut.
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

DateTime DateTime::Now()
{
    return DateTime(currentDateTime().toLocalTime());
}

// The parts are joined without padding, only for the error: month 13 is reported as “2026-13-1
// 0:0:0”.
DateTime::DateTime(int year, int month, int day, int hour, int minute, int second)
    : dt_(makeLocal(year, month, day, hour, minute, second,
        QStringLiteral("%1-%2-%3 %4:%5:%6")
            .arg(year)
            .arg(month)
            .arg(day)
            .arg(hour)
            .arg(minute)
            .arg(second)))
{ }

// Now, AddDays and AddSeconds return through here, so their results are checked and held in local
// time as well.
DateTime::DateTime(const QDateTime &dt)
    : dt_(dt.toLocalTime())
{
    if (!dt_.isValid())
        throw InvalidDateError(QStringLiteral("The date and time is not valid"));
}

DateTime DateTime::FromSQLDateTime(const QString &text)
{
    // The time group is optional only as a whole: a date with hours and minutes but no seconds
    // does not match.
    static const QRegularExpression form(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})(?: ([0-9]{2}):([0-9]{2}):([0-9]{2}))?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) {
        throw InvalidDateError(
            QStringLiteral("“%1” is not a date and time of the form YYYY-MM-DD HH:MM:SS")
                .arg(text));
    }
    // Groups of an absent time are captured as empty text and count as 0. The pattern allows at
    // most four digits, so toInt cannot overflow.
    const auto part = [&](int i) {
        return m.captured(i).isEmpty() ? 0 : m.captured(i).toInt();
    };
    // The pattern checks only the shape; "2026-02-30" passes it and is refused in makeLocal.
    return DateTime(makeLocal(part(1), part(2), part(3), part(4), part(5), part(6), text));
}

QString DateTime::SQLDate() const
{
    return QStringLiteral("%1-%2-%3")
        .arg(Year(), 4, 10, QLatin1Char('0'))
        .arg(twoDigits(Month()), twoDigits(Day()));
}

// Milliseconds are dropped, so a value with a fraction of a second does not read back equal.
QString DateTime::SQLDateTime() const
{
    return SQLDate() + QLatin1Char(' ') + twoDigits(Hour()) + QLatin1Char(':') + twoDigits(Minute())
        + QLatin1Char(':') + twoDigits(Second());
}

int DateTime::Year() const
{
    return dt_.date().year();
}

int DateTime::Month() const
{
    return dt_.date().month();
}

int DateTime::Day() const
{
    return dt_.date().day();
}

int DateTime::Hour() const
{
    return dt_.time().hour();
}

int DateTime::Minute() const
{
    return dt_.time().minute();
}

int DateTime::Second() const
{
    return dt_.time().second();
}

DateTime DateTime::AddDays(int days) const
{
    return DateTime(dt_.addDays(days));
}

DateTime DateTime::AddHours(std::int64_t hours) const
{
    return AddSeconds(hours * 3600);
}

// Counts on the time line, not on the clock face: where 02:00 jumps to 03:00, 01:30 plus 3600
// seconds reads 03:30.
DateTime DateTime::AddSeconds(std::int64_t seconds) const
{
    return DateTime(dt_.addSecs(seconds));
}

// Negative when other is earlier: from 10:00:00 to 09:59:59 gives -1000.
std::int64_t DateTime::MillisecondsTo(const DateTime &other) const
{
    return dt_.msecsTo(other.dt_);
}

// Orders by the instant, not the clock reading, so the two 02:30s of an autumn change differ.
// operator== must use the same key, or the two would disagree.
std::strong_ordering DateTime::operator<=>(const DateTime &other) const
{
    return dt_.toMSecsSinceEpoch() <=> other.dt_.toMSecsSinceEpoch();
}

bool DateTime::operator==(const DateTime &other) const
{
    return dt_.toMSecsSinceEpoch() == other.dt_.toMSecsSinceEpoch();
}

}  // namespace fw
