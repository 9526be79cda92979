/*
 * The system clock and DateValue, a date that keeps hour, minute and second apart so that setHour
 * and setMinute accept any value and normalise carries the excess into the date. longTime and
 * longDate write fixed English names rather than the locale's. parseDateText reads day, month and
 * year written together. SystemClock reads the locale only to tell whether its long time format
 * runs on 12 hours.
 */
#include "platform/Clock.h"

#include "platform/Platform.h"

#include <QLocale>

namespace {

constexpr qint64 secondsPerDay = 86400;

// Rounds toward minus infinity, unlike "/": floorDiv(-1200, 86400) is -1, not 0, so a negative
// count of seconds lands on the previous day.
qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

const char* const monthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
const char* const dayNames[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

char asciiLower(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
        return char(u - u'A' + 'a');
    // Any non-ASCII character maps to '\0', which monthFromName rejects as not a letter.
    return u < 128 ? char(u) : '\0';
}

// 1-12 for a full English month name or its three-letter abbreviation (ASCII case ignored), else 0.
int monthFromName(QStringView name)
{
    QByteArray lower;
    for (QChar c : name) {
        const char l = asciiLower(c);
        if (l < 'a' || l > 'z')
            return 0;
        lower.append(l);
    }
    for (int m = 0; m < 12; ++m) {
        const QByteArray full = QByteArray(monthNames[m]).toLower();
        // The abbreviation is the first three letters, so "sep" matches September but "sept"
        // matches nothing.
        if (lower == full || lower == full.left(3))
            return m + 1;
    }
    return 0;
}

} // namespace

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

bool SystemClock::twelveHour() const
{
    // Qt's time formats mark AM/PM with "a"/"A" ("ap", "AP", "a", "A"); quoted text is literal.
    const QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    bool quoted = false;
    // Each quote toggles quoting, so an "a" inside quoted literal text does not count as an AM/PM
    // mark.
    for (QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('a') || c == QLatin1Char('A')))
            return true;
    }
    return false;
}

DateValue::DateValue(const QDateTime& dateTime, bool twelveHour) : m_twelveHour(twelveHour)
{
    // An invalid date and time keeps the defaults: 1 January 2000, 00:00:00.
    if (!dateTime.isValid())
        return;
    m_date = dateTime.date();
    const QTime time = dateTime.time();
    m_hour = time.hour();
    m_minute = time.minute();
    m_second = time.second();
}

DateValue DateValue::now()
{
    const Clock& clock = platform::clock();
    return DateValue(clock.now(), clock.twelveHour());
}

void DateValue::setHour(int hour)
{
    // For example, hour 25 at minute 10 gives 90600 seconds, which normalise turns into 01:10 on
    // the next day.
    normalise(qint64(hour) * 3600 + qint64(m_minute) * 60 + m_second);
}

void DateValue::setMinute(int minute)
{
    normalise(qint64(m_hour) * 3600 + qint64(minute) * 60 + m_second);
}

void DateValue::normalise(qint64 secondsOfDay)
{
    // For example, minute -20 at hour 0 gives -1200 seconds: days is -1 and rest is 85200, which
    // is 23:40:00 on the previous day.
    const qint64 days = floorDiv(secondsOfDay, secondsPerDay);
    const qint64 rest = secondsOfDay - days * secondsPerDay;
    m_date = m_date.addDays(days);
    m_hour = int(rest / 3600);
    m_minute = int(rest % 3600 / 60);
    m_second = int(rest % 60);
}

QString DateValue::longTime() const
{
    const QString minutesSeconds = twoDigits(m_minute) + QLatin1Char(':') + twoDigits(m_second);
    if (!m_twelveHour)
        return twoDigits(m_hour) + QLatin1Char(':') + minutesSeconds;
    // Hour 0 shows as 12 AM and hour 12 as 12 PM.
    const int hour12 = m_hour % 12 == 0 ? 12 : m_hour % 12;
    return QString::number(hour12) + QLatin1Char(':') + minutesSeconds +
           (m_hour < 12 ? QLatin1String(" AM") : QLatin1String(" PM"));
}

QString DateValue::longDate() const
{
    if (!m_date.isValid())
        return QString();
    // QDate counts the day of the week from 1 (Monday), which matches the order of dayNames.
    return QLatin1String(dayNames[m_date.dayOfWeek() - 1]) + QLatin1String(", ") +
           QLatin1String(monthNames[m_date.month() - 1]) + QLatin1Char(' ') + QString::number(m_date.day()) +
           QLatin1String(", ") + QString::number(m_date.year());
}

std::optional<QDate> DateValue::parseDateText(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && i < 2 && isAsciiDigit(text.at(i)))
        ++i;
    const qsizetype dayEnd = i;
    // A one-digit day cut from a "Jan 1, 2009" page comes with its comma ("1,Jan2009").
    const qsizetype monthStart = (i < n && text.at(i) == QLatin1Char(',')) ? i + 1 : i;
    i = monthStart;
    while (i < n && !isAsciiDigit(text.at(i)))
        ++i;
    const qsizetype monthEnd = i;
    // The text needs a day of one or two digits, a non-empty month part and exactly four
    // characters after it. For example, "13Jan2008" gives day 13, month Jan and year 2008.
    if (dayEnd == 0 || monthEnd == monthStart || n - monthEnd != 4)
        return std::nullopt;
    for (qsizetype k = monthEnd; k < n; ++k) {
        if (!isAsciiDigit(text.at(k)))
            return std::nullopt;
    }
    const int month = monthFromName(QStringView(text).mid(monthStart, monthEnd - monthStart));
    if (month == 0)
        return std::nullopt;
    const QDate date(text.mid(monthEnd).toInt(), month, text.left(dayEnd).toInt());
    // A day the month does not have, such as "31Feb2009", gives no date.
    if (!date.isValid())
        return std::nullopt;
    return date;
}
