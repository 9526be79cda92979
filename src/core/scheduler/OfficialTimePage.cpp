/*
 * Turns a site's official-time page into the proposals of a time check. checkSiteTime needs a 2xx
 * status and a page where the cut finds its markers, then reads the page's date and "HH:MM:SS"
 * time as a UTC date-time. It derives the hours offset from the local reading taken when the page
 * arrived, and the delay from the second of the later reading. timeCheckFields turns that result
 * and the current field texts into the status and the new field texts.
 */
#include "core/scheduler/OfficialTimePage.h"

#include "core/TimeTexts.h"
#include "core/scheduler/SiteClock.h"
#include "platform/Clock.h"

namespace scheduler {

namespace {

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    // Rounds toward minus infinity, so a negative count falls into the minute that holds it:
    // floorDiv(-61, 60) gives q = -1, remainder -1, signs differ, so -2.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Two characters of a clock text: two digits, or a blank and a digit where the hour has one digit.
std::optional<int> twoDigits(const QString& text, qsizetype at, bool blankAllowed)
{
    const QChar first = text.at(at);
    const QChar second = text.at(at + 1);
    if (!isDigit(second) || !(isDigit(first) || (blankAllowed && first == QLatin1Char(' '))))
        return std::nullopt;
    // A leading blank counts as zero tens: " 7" gives 7, "07" gives 7.
    return (isDigit(first) ? (first.unicode() - u'0') * 10 : 0) + (second.unicode() - u'0');
}

} // namespace

QString hoursOffsetText(const QDateTime& local, const QDateTime& site)
{
    // Example: site 14:50 and local 12:15 give 155 minutes, so hours 2 and rest 35, which lies
    // between 20 and 40 and gives "2.5"; 160 minutes has rest 40 and rounds up to "3".
    const qint64 minutes = floorDiv(calendarSeconds(site), 60) - floorDiv(calendarSeconds(local), 60);
    const qint64 size = minutes < 0 ? -minutes : minutes;
    qint64 hours = size / 60;
    const qint64 rest = size % 60;
    bool half = false;
    if (rest >= 40)
        ++hours;
    else if (rest > 20)
        half = true;
    QString text = QString::number(hours) + (half ? QStringLiteral(".5") : QString());
    // The sign is added only to a non-zero value, so -10 minutes gives "0", not "-0".
    if (minutes < 0 && (hours > 0 || half))
        text.prepend(QLatin1Char('-'));
    return text;
}

int proposedDelay(int localSecond, int siteSecond)
{
    // Example: local second 2 and site second 58 give -56, which wraps to 4.
    int delay = localSecond - siteSecond;
    if (delay < 0)
        delay += 60;
    if (delay == 0)
        delay = 1;
    if (delay > 10)
        delay = 10;
    return delay;
}

std::optional<QDateTime> siteTimeOf(int site, const QString& timeText)
{
    if (site < 0 || site > 3)
        return std::nullopt;
    const std::optional<QDate> date = DateValue::parseDateText(timetext::ExtractDate(site, timeText));
    if (!date)
        return std::nullopt;

    const QString time = timetext::ExtractTime(timeText);
    // Colons must stand at fixed places, so a time text of any other length or layout gives no
    // time.
    if (time.size() != 8 || time.at(2) != QLatin1Char(':') || time.at(5) != QLatin1Char(':'))
        return std::nullopt;
    const std::optional<int> hour = twoDigits(time, 0, true);
    const std::optional<int> minute = twoDigits(time, 3, false);
    const std::optional<int> second = twoDigits(time, 6, false);
    if (!hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    return QDateTime(*date, QTime(*hour, *minute, *second), Qt::UTC);
}

std::optional<QDateTime> readSiteTime(int site, const QString& page)
{
    bool markersFound = false;
    const QString timeText = timetext::cutSiteTimeText(site, page, &markersFound);
    if (!markersFound)
        return std::nullopt;
    return siteTimeOf(site, timeText);
}

TimeCheckResult checkSiteTime(int site, int httpStatus, const QString& page, const QDateTime& firstReading,
                              const QDateTime& secondReading)
{
    TimeCheckResult result;
    result.siteTimeText = timetext::cutSiteTimeText(site, page);
    if (httpStatus < 200 || httpStatus > 299)
        return result;
    const std::optional<QDateTime> siteTime = readSiteTime(site, page);
    if (!siteTime)
        return result;
    result.ok = true;
    result.siteTime = *siteTime;
    result.offsetText = hoursOffsetText(firstReading, *siteTime);
    result.delay = proposedDelay(secondReading.time().second(), siteTime->time().second());
    return result;
}

TimeCheckFields timeCheckFields(const QString& heading, const TimeCheckResult& result, const QString& hoursText,
                                const QString& secondsText)
{
    TimeCheckFields fields{TimeSyncErrorText, hoursText, secondsText};
    if (!result.ok)
        return fields;
    const QChar cr(13);
    fields.status = heading + result.siteTimeText + cr + QStringLiteral("Hour offset is:") + result.offsetText + cr +
                    QStringLiteral("Delay in seconds is approximately:") + QString::number(result.delay);
    if (fields.hours.isEmpty())
        fields.hours = result.offsetText;
    // This runs after an empty field has been filled, so only a typed value can differ; the
    // comparison is textual, so "2.0" against "2" also adds the warning.
    if (fields.hours != result.offsetText)
        fields.status += cr + QStringLiteral("Problem with entered hours offset??");
    if (fields.seconds.isEmpty())
        fields.seconds = QString::number(result.delay);
    return fields;
}

} // namespace scheduler
