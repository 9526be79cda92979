/*
 * Tests DateValue: setting an hour or minute out of range carries into the neighbouring days,
 * months and years, the long time text in 24-hour and 12-hour forms, the long date text, now()
 * taken from the test environment's clock, and parseDateText for day, month name and year written
 * with no separators. Each `_data` slot fills the rows that Qt Test runs through the slot of the
 * same name without the suffix.
 */
#include "platform/Clock.h"

#include "support/DateValues.h"
#include "support/ListRows.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

using testrows::at;

class TestClock : public QObject
{
    Q_OBJECT
private slots:
    void carries_data();
    void carries();
    void longTime_data();
    void longTime();
    void longDate();
    void nowComesFromTheInstalledClock();
    void parseDateText_data();
    void parseDateText();
};

void TestClock::carries_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<char>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<QDateTime>("expected");

    // The hour counts from that day's midnight and minutes and seconds are kept, so 23:50 with
    // hour 26 gives 26 - 24 = 2, which is 02:50 the next day.
    QTest::newRow("in range") << at(2026, 5, 10, 8, 15, 0) << 'h' << 11 << at(2026, 5, 10, 11, 15, 0);
    QTest::newRow("hour 26 is 2 o'clock next day")
        << at(2026, 5, 10, 23, 50, 0) << 'h' << 26 << at(2026, 5, 11, 2, 50, 0);
    QTest::newRow("across a month end") << at(2026, 1, 31, 23, 50, 7) << 'h' << 26 << at(2026, 2, 1, 2, 50, 7);
    QTest::newRow("across a year end") << at(2025, 12, 31, 23, 0, 0) << 'h' << 25 << at(2026, 1, 1, 1, 0, 0);
    QTest::newRow("into a leap day") << at(2024, 2, 28, 23, 0, 0) << 'h' << 24 << at(2024, 2, 29, 0, 0, 0);
    // A negative hour counts back from midnight: at 00:30 on 1 March, hour -1 is 23:30 on the last
    // day of February.
    QTest::newRow("hour -1 is the previous day") << at(2026, 3, 1, 0, 30, 0) << 'h' << -1 << at(2026, 2, 28, 23, 30, 0);
    QTest::newRow("hour 48 is two days on") << at(2026, 5, 10, 6, 0, 0) << 'h' << 48 << at(2026, 5, 12, 0, 0, 0);
    // The minute counts from the start of the current hour, so at 00:10 minute -20 lands 20
    // minutes before midnight, at 23:40 the day before.
    QTest::newRow("minute -20 is 40 past the previous hour")
        << at(2026, 5, 10, 0, 10, 0) << 'm' << -20 << at(2026, 5, 9, 23, 40, 0);
    QTest::newRow("minute -20 back into the old year")
        << at(2026, 1, 1, 0, 10, 0) << 'm' << -20 << at(2025, 12, 31, 23, 40, 0);
    QTest::newRow("minute 90") << at(2026, 5, 10, 10, 0, 0) << 'm' << 90 << at(2026, 5, 10, 11, 30, 0);
    QTest::newRow("minute 60 at 23 o'clock") << at(2026, 5, 10, 23, 0, 0) << 'm' << 60 << at(2026, 5, 11, 0, 0, 0);
}

void TestClock::carries()
{
    QFETCH(QDateTime, start);
    QFETCH(char, field);
    QFETCH(int, value);
    QFETCH(QDateTime, expected);

    // Only the one field named in the row is set, so any change to the date, hour or seconds comes
    // from carrying alone.
    DateValue date(start);
    if (field == 'h')
        date.setHour(value);
    else
        date.setMinute(value);
    // The whole moment and each accessor are compared on their own, so a carry that updates one
    // view of the value but not another still fails.
    QCOMPARE(dateTimeOf(date), expected);
    QCOMPARE(date.date(), expected.date());
    QCOMPARE(date.hour(), expected.time().hour());
    QCOMPARE(date.minute(), expected.time().minute());
    QCOMPARE(secondOf(date), expected.time().second());
}

void TestClock::longTime_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("twelveHour");
    QTest::addColumn<QString>("expected");

    // The 24-hour form pads the hour to two digits, as 09:05:01 shows, and hour 0 is written 00.
    QTest::newRow("24h evening") << QTime(21, 5, 1) << false << "21:05:01";
    QTest::newRow("24h morning keeps two digits") << QTime(9, 5, 1) << false << "09:05:01";
    QTest::newRow("24h midnight") << QTime(0, 0, 0) << false << "00:00:00";
    // The 12-hour form does not pad the hour, writes hour 0 as 12 AM and hour 12 as 12 PM, and
    // gives 13 as 1 PM.
    QTest::newRow("12h evening") << QTime(21, 5, 1) << true << "9:05:01 PM";
    QTest::newRow("12h just after midnight") << QTime(0, 0, 30) << true << "12:00:30 AM";
    QTest::newRow("12h noon") << QTime(12, 0, 30) << true << "12:00:30 PM";
    QTest::newRow("12h before noon") << QTime(11, 59, 59) << true << "11:59:59 AM";
    QTest::newRow("12h one in the afternoon") << QTime(13, 2, 3) << true << "1:02:03 PM";
}

void TestClock::longTime()
{
    QFETCH(QTime, time);
    QFETCH(bool, twelveHour);
    QFETCH(QString, expected);
    // The date is fixed and only the time and the 12-hour flag vary, so the rows test the time
    // text alone.
    QCOMPARE(DateValue(QDateTime(QDate(2026, 5, 10), time), twelveHour).longTime(), expected);
}

void TestClock::longDate()
{
    // The long date gives the weekday, the full month name, the day unpadded (7, not 07) and the
    // four-digit year.
    QCOMPARE(DateValue(QDateTime(QDate(2026, 12, 12), QTime(1, 2, 3))).longDate(),
             QStringLiteral("Saturday, December 12, 2026"));
    QCOMPARE(DateValue(QDateTime(QDate(2008, 1, 7), QTime(0, 0))).longDate(),
             QStringLiteral("Monday, January 7, 2008"));
}

void TestClock::nowComesFromTheInstalledClock()
{
    TestEnvironment env;
    // The clock set here is the one DateValue::now() reads: its moment and its 12-hour flag both
    // come through, which is why the time shows as 10:07:09 PM.
    env.clock.setNow(QDateTime(QDate(2026, 2, 3), QTime(22, 7, 9)));
    env.clock.setTwelveHour(true);
    const DateValue now = DateValue::now();
    QCOMPARE(dateTimeOf(now), env.clock.now());
    QCOMPARE(now.longTime(), QStringLiteral("10:07:09 PM"));
}

void TestClock::parseDateText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected"); // invalid: no date

    // Accepted text is a one- or two-digit day, an English month name in full or as its
    // three-letter abbreviation in any case, and a four-digit year, with nothing before, between
    // or after them.
    QTest::newRow("abbreviation") << "13Jan2008" << QDate(2008, 1, 13);
    QTest::newRow("full name, one-digit day") << "5March2009" << QDate(2009, 3, 5);
    QTest::newRow("lower case") << "13jan2008" << QDate(2008, 1, 13);
    QTest::newRow("upper case full name") << "01SEPTEMBER2010" << QDate(2010, 9, 1);
    QTest::newRow("leap day") << "29Feb2024" << QDate(2024, 2, 29);
    // A day that the month does not have in that year gives no date; nothing is carried into the
    // next month.
    QTest::newRow("no leap day") << "29Feb2023" << QDate();
    QTest::newRow("31 February") << "31Feb2008" << QDate();
    QTest::newRow("day 0") << "0Jan2008" << QDate();
    QTest::newRow("blanks") << "13 Jan 2008" << QDate();
    QTest::newRow("comma") << "13Jan,2008" << QDate();
    // A comma right after a one-digit day is dropped and accepted, while a comma after the month
    // (the "comma" row) is rejected.
    QTest::newRow("one-digit day cut with its comma") << "1,Jan2009" << QDate(2009, 1, 1);
    QTest::newRow("comma and no month") << "1,2009" << QDate();
    QTest::newRow("two-digit year") << "13Jan08" << QDate();
    QTest::newRow("five-digit year") << "13Jan20080" << QDate();
    QTest::newRow("no day") << "Jan2008" << QDate();
    QTest::newRow("three-digit day") << "113Jan2008" << QDate();
    QTest::newRow("partial name") << "13Janu2008" << QDate();
    QTest::newRow("unknown name") << "13Sept2008" << QDate();
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("trailing text") << "13Jan2008x" << QDate();
    // Only ASCII digits count as digits.
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("\xD9\xA1\xD9\xA3Jan2008") << QDate();
}

void TestClock::parseDateText()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    const std::optional<QDate> parsed = DateValue::parseDateText(text);
    // The result must be empty exactly when the row's date is invalid, and the dates are compared
    // only when one was parsed.
    QCOMPARE(parsed.has_value(), expected.isValid());
    if (parsed)
        QCOMPARE(*parsed, expected);
}

VANTREL_TEST_MAIN(TestClock)
#include "tst_clock.moc"
