#pragma once
// The local clock (a seam: tests set the time) and the date value the site clock works with.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Whether the local long time text runs on a 12-hour clock ("9:05:01 PM") or 24 hours ("21:05:01").
    virtual bool twelveHour() const = 0;
    // Seconds the local time now runs ahead of UTC; daylight saving and a change of time zone move it.
    virtual int utcOffsetSeconds() const { return now().offsetFromUtc(); }
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
    bool twelveHour() const override; // from the system locale's long time format
};

// A local date and time whose hour and minute may be set out of range: the excess carries into the
// day, month and year (hour 25 is 1 o'clock the next day; minute -20 is 40 past the previous hour).
class DateValue final
{
public:
    DateValue() = default;
    explicit DateValue(const QDateTime& dateTime, bool twelveHour = false);
    static DateValue now(); // from the installed clock

    int hour() const { return m_hour; }
    int minute() const { return m_minute; }
    void setHour(int hour);
    void setMinute(int minute);
    QDate date() const { return m_date; }

    // "21:05:01" on a 24-hour clock; "9:05:01 PM" (hour without a leading zero) on a 12-hour clock.
    QString longTime() const;
    // "Saturday, December 12, 2026".
    QString longDate() const;

    // Reads the texts the official-time pages yield after rearrangement: day digits, month name or
    // three-letter abbreviation and a four-digit year written together ("13Jan2008", "5March2009").
    static std::optional<QDate> parseDateText(const QString& text);

private:
    void normalise(qint64 secondsOfDay);
    QDate m_date = QDate(2000, 1, 1);
    int m_hour = 0;
    int m_minute = 0;
    int m_second = 0;
    bool m_twelveHour = false;
};
