#pragma once
// What a time check makes of a site's official-time page, as pure functions: the site's date and time
// read from the page, the proposed hours offset (HoursOffset) and connection delay (DelaySeconds), and
// the status text and field texts the check leaves behind. The object that asks for the page is
// TimeCheck (TimeCheck.h).
#include <QDateTime>
#include <QString>

#include <optional>

namespace scheduler {

inline const QString TimeSyncProgressText = QStringLiteral("Synchronizing Time");
inline const QString TimeSyncErrorText = QStringLiteral("Error Syncing Time - Please check settings");
inline const QString MainTimeHeading = QStringLiteral("Official eBay time is:");
inline const QString AssistantTimeHeading = QStringLiteral("eBay time is:");

// The hours to add to local time to get site time, from the full wall-clock readings (seconds
// ignored): with r the difference in minutes modulo 60, r up to 20 rounds down to the whole hour,
// r from 40 rounds up, anything between gives the whole hour and ".5". The sign stands before the
// whole value ("-2.5"), which is how the site clock reads a half hour back.
QString hoursOffsetText(const QDateTime& local, const QDateTime& site);

// Seconds the page took, from the second of the local clock read after the page arrived and the
// page's own second: below 0 wraps by a minute, 0 becomes 1, and it is capped at 10.
int proposedDelay(int localSecond, int siteSecond);

// The site date and time in a SiteTimeText of `site` (0..3): the date through ExtractDate and the date
// parser, the time from ExtractTime's "HH:MM:SS" (a blank may stand for a leading zero). None when
// either does not read as a real date or time of day.
std::optional<QDateTime> siteTimeOf(int site, const QString& timeText);
// The same from a whole official-time page; none also when the page lacks the cut's markers.
std::optional<QDateTime> readSiteTime(int site, const QString& page);

struct TimeCheckResult
{
    bool ok = false;      // false: no 2xx status or no readable site time; the check changes nothing
    QString siteTimeText; // what the cut gave (also when not ok)
    QDateTime siteTime;
    QString offsetText; // the proposed HoursOffset
    int delay = 0;      // the proposed DelaySeconds, 1..10
};

// `firstReading` is the local clock when the page arrived; `secondReading` the local clock read after
// the page was worked through (only its second counts).
TimeCheckResult checkSiteTime(int site, int httpStatus, const QString& page, const QDateTime& firstReading,
                              const QDateTime& secondReading);

// What the check writes: the status text and the new texts of the hours and seconds fields. A failed
// check gives TimeSyncErrorText and both fields unchanged. Otherwise the status holds three lines
// joined by CR (heading and site time, "Hour offset is:", "Delay in seconds is approximately:"),
// empty fields receive the proposals, and a fourth line "Problem with entered hours offset??" follows
// when the hours field then differs from the proposed offset.
struct TimeCheckFields
{
    QString status;
    QString hours;
    QString seconds;
};
TimeCheckFields timeCheckFields(const QString& heading, const TimeCheckResult& result, const QString& hoursText,
                                const QString& secondsText);

} // namespace scheduler
