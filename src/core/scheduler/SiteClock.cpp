#include "core/scheduler/SiteClock.h"

#include "core/TimeTexts.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>

namespace scheduler {

namespace {

constexpr qint64 secondsPerDay = 86400;
// An offset is meant to hold a few hours; this bound only keeps absurd texts inside the date range.
constexpr double hourLimit = 1000000.0;

} // namespace

SiteClockReading ReturnSiteClock(const QString& hoursText, const DateValue& localNow)
{
    SiteClockReading reading{localNow, QString()};
    DateValue& site = reading.siteDate;

    const int half = findText(hoursText, QStringLiteral(".5"), 1);
    const QString whole = half == 0 ? hoursText : leftText(hoursText, half - 1);
    // A fractional sum ("2.25") is cut toward zero, as an assignment to a whole number would.
    const double hours = std::clamp(std::trunc(double(site.hour()) + leadingNumber(whole)), -hourLimit, hourLimit);
    site.setHour(int(hours));
    if (half > 0) {
        const bool back = findText(hoursText, QStringLiteral("-"), 1) > 0;
        site.setMinute(site.minute() + (back ? -30 : 30));
    }

    const QString longTime = site.longTime();
    const bool twelveHour =
        findText(longTime, QStringLiteral("AM"), 1) > 0 || findText(longTime, QStringLiteral("PM"), 1) > 0;
    reading.clockText = twelveHour ? timetext::ConvertTo24hour(longTime) : longTime;
    return reading;
}

qint64 calendarSeconds(const QDate& date, int hour, int minute, int second)
{
    // An invalid date's day number is the lowest qint64, so counting from it would overflow; it counts
    // as the first day instead, which keeps every difference taken from it finite.
    const qint64 days = date.isValid() ? date.toJulianDay() - QDate(1970, 1, 1).toJulianDay() : 0;
    return days * secondsPerDay + qint64(hour) * 3600 + qint64(minute) * 60 + second;
}

qint64 calendarSeconds(const QDateTime& dateTime)
{
    const QTime time = dateTime.time();
    return calendarSeconds(dateTime.date(), time.hour(), time.minute(), time.second());
}

qint64 siteClockSeconds(const SiteClockReading& reading)
{
    const QString& clock = reading.clockText;
    const QString colon = QStringLiteral(":");
    return calendarSeconds(reading.siteDate.date(), leadingInt(nthField(clock, colon, 1)),
                           leadingInt(nthField(clock, colon, 2)), leadingInt(nthField(clock, colon, 3)));
}

} // namespace scheduler
