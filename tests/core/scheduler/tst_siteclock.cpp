/*
 * Tests the site clock. ReturnSiteClock takes an hours-offset text and a local DateValue and gives
 * a SiteClockReading, which holds the site date and an HH:mm:ss text. calendarSeconds and
 * siteClockSeconds count wall-clock seconds. The cases cover how the offset text is read, rollover
 * across day, month and year ends, 24-hour text from a 12-hour local clock, and wall-clock
 * counting that ignores the time zone.
 */
#include "core/scheduler/SiteClock.h"
#include "support/DateValues.h"

#include <QTimeZone>
#include <QtTest>

using namespace scheduler;

class SiteClockTest final : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives an offset text, a local time and the expected site time. Empty or non-numeric
    // text leaves the time as it is. Only a fraction read as a half adds thirty minutes, so 2.25
    // moves just two hours.
    void offsets_data()
    {
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<QDateTime>("site");
        const QDateTime ten(QDate(2026, 3, 10), QTime(10, 0, 0));
        QTest::newRow("empty") << "" << ten << ten;
        QTest::newRow("3") << "3" << ten << QDateTime(QDate(2026, 3, 10), QTime(13, 0, 0));
        QTest::newRow("-8") << "-8" << ten << QDateTime(QDate(2026, 3, 10), QTime(2, 0, 0));
        // From 10:00, five hours gives 15:00, and the half hour gives 15:30.
        QTest::newRow("5.5") << "5.5" << ten << QDateTime(QDate(2026, 3, 10), QTime(15, 30, 0));
        QTest::newRow("-3.5") << "-3.5" << ten << QDateTime(QDate(2026, 3, 10), QTime(6, 30, 0));
        // The minus sign counts even with a zero whole part: 10:00 less thirty minutes is 9:30.
        QTest::newRow("-0.5") << "-0.5" << ten << QDateTime(QDate(2026, 3, 10), QTime(9, 30, 0));
        QTest::newRow(".5") << ".5" << ten << QDateTime(QDate(2026, 3, 10), QTime(10, 30, 0));
        QTest::newRow("10.50") << "10.50" << ten << QDateTime(QDate(2026, 3, 10), QTime(20, 30, 0));
        // The half hour's sign comes from any "-" in the text, not from the number.
        QTest::newRow("3.5-") << "3.5-" << ten << QDateTime(QDate(2026, 3, 10), QTime(12, 30, 0));
        QTest::newRow("abc") << "abc" << ten << ten;
        QTest::newRow("2.25 cut to whole hours") << "2.25" << ten << QDateTime(QDate(2026, 3, 10), QTime(12, 0, 0));
        QTest::newRow("1.55 is an hour and a half") << "1.55" << ten << QDateTime(QDate(2026, 3, 10), QTime(11, 30, 0));
        // Each of these three rows crosses a calendar boundary by the same three hours: 23:50 plus
        // 3 h is 02:50 on the next day, month or year.
        QTest::newRow("next day") << "3" << QDateTime(QDate(2026, 3, 10), QTime(23, 50, 0))
                                  << QDateTime(QDate(2026, 3, 11), QTime(2, 50, 0));
        QTest::newRow("month end") << "3" << QDateTime(QDate(2026, 2, 28), QTime(23, 50, 0))
                                   << QDateTime(QDate(2026, 3, 1), QTime(2, 50, 0));
        QTest::newRow("year end") << "3" << QDateTime(QDate(2026, 12, 31), QTime(23, 50, 0))
                                  << QDateTime(QDate(2027, 1, 1), QTime(2, 50, 0));
        // 00:10 less thirty minutes is 23:40, and the date falls back into the previous year.
        QTest::newRow("half hour back over midnight") << "-0.5" << QDateTime(QDate(2026, 1, 1), QTime(0, 10, 0))
                                                      << QDateTime(QDate(2025, 12, 31), QTime(23, 40, 0));
        QTest::newRow("half hour forward over midnight") << "9.5" << QDateTime(QDate(2026, 3, 10), QTime(14, 45, 9))
                                                         << QDateTime(QDate(2026, 3, 11), QTime(0, 15, 9));
    }
    // One reading is checked three ways, and all must agree with the expected site time: the
    // date-time, the 24-hour clock text and the seconds count.
    void offsets()
    {
        QFETCH(QString, hours);
        QFETCH(QDateTime, local);
        QFETCH(QDateTime, site);
        const SiteClockReading reading = ReturnSiteClock(hours, DateValue(local));
        QCOMPARE(dateTimeOf(reading.siteDate), site);
        QCOMPARE(reading.clockText, site.time().toString(QStringLiteral("HH:mm:ss")));
        QCOMPARE(siteClockSeconds(reading), calendarSeconds(site));
    }

    void twelveHourClockShowsTwentyFourHours_data()
    {
        QTest::addColumn<QTime>("local");
        QTest::addColumn<QString>("clock");
        QTest::newRow("late evening") << QTime(23, 5, 9) << "23:05:09";
        QTest::newRow("after midnight") << QTime(0, 0, 30) << "00:00:30";
        QTest::newRow("noon") << QTime(12, 0, 30) << "12:00:30";
        QTest::newRow("morning") << QTime(9, 5, 1) << "09:05:01";
    }
    void twelveHourClockShowsTwentyFourHours()
    {
        QFETCH(QTime, local);
        QFETCH(QString, clock);
        // The true argument gives a local text that the next check proves is a 12-hour one.
        const DateValue now(QDateTime(QDate(2026, 3, 10), local), true);
        QVERIFY(now.longTime().endsWith(QLatin1String("M"))); // the local text really is a 12-hour one
        // An empty offset keeps the local time, so only the form of the clock text is under test.
        const SiteClockReading reading = ReturnSiteClock(QString(), now);
        QCOMPARE(reading.clockText, clock);
        QCOMPARE(siteClockSeconds(reading), calendarSeconds(QDateTime(QDate(2026, 3, 10), local)));
    }

    // Twenty digits is too large for any hours count, yet the reading must still carry a valid
    // date and an eight-character clock text.
    void absurdOffsetKeepsAValidDate()
    {
        const SiteClockReading reading = ReturnSiteClock(QStringLiteral("99999999999999999999"),
                                                         DateValue(QDateTime(QDate(2026, 3, 10), QTime(10, 0))));
        QVERIFY(reading.siteDate.date().isValid());
        QCOMPARE(reading.clockText.size(), 8);
    }

    void calendarSecondsIgnoreTheZone()
    {
        // Over a spring-forward night only one hour passes, but the wall clock moves two: end times and
        // the site clock are wall-clock texts, so the wall-clock difference is what counts.
        const QByteArray zoneId("Europe/Berlin");
        if (!QTimeZone::isTimeZoneIdAvailable(zoneId))
            QSKIP("no time zone data");
        const QTimeZone zone(zoneId);
        const QDateTime before(QDate(2026, 3, 29), QTime(1, 30, 0), zone);
        const QDateTime after(QDate(2026, 3, 29), QTime(3, 30, 0), zone);
        QCOMPARE(before.secsTo(after), 3600);
        QCOMPARE(calendarSeconds(after) - calendarSeconds(before), 2 * 3600);

        // One second before 1970-01-01 00:00:00 UTC counts as -1, so the count starts at that
        // moment and goes negative before it.
        const QDateTime early(QDate(1969, 12, 31), QTime(23, 59, 59), Qt::UTC);
        QCOMPARE(calendarSeconds(early), -1);
    }

    // 1 h 2 min 3 s is 3600 + 120 + 3 = 3723, so the null date adds no days and counts as the day
    // the count starts from.
    void invalidDateCountsAsTheFirstDay()
    {
        // A date that failed to read must not wrap around into a moment far in the future.
        QCOMPARE(calendarSeconds(QDate(), 1, 2, 3), 3723);
    }
};

QTEST_GUILESS_MAIN(SiteClockTest)
#include "tst_siteclock.moc"
