#pragma once
// The site clock: the local date and time moved by the user's hours offset (HoursOffset), and the
// calendar-second scale on which the scheduler compares site times with end times.
#include "platform/Clock.h"

#include <QDateTime>
#include <QString>

namespace scheduler {

struct SiteClockReading
{
    DateValue siteDate; // the local date and time moved by the offset
    QString clockText;  // its time of day, "HH:MM:SS" (a 12-hour long time is turned into 24 hours)
};

// Reads `hoursText` exactly as typed: the part before the first ".5" is the whole hours (its leading
// number; a text that is no number adds none), a ".5" adds half an hour, taken off instead when the
// text holds a "-" anywhere ("-0.5" is half an hour back). Never fails.
SiteClockReading ReturnSiteClock(const QString& hoursText, const DateValue& localNow);

// Seconds since 1970-01-01 00:00:00 counting every day as 86400 seconds, time zones ignored: wall-clock
// texts of different zones and seasons stay comparable, and differences are exact. An invalid date
// counts as 1970-01-01.
qint64 calendarSeconds(const QDate& date, int hour, int minute, int second);
qint64 calendarSeconds(const QDateTime& dateTime);

// The reading one scheduler tick works with: year, month and day of the site date, hour, minute and
// second from the clock text.
qint64 siteClockSeconds(const SiteClockReading& reading);

} // namespace scheduler
