/*
 * Checks the time-offset arithmetic and page reading directly, with no network and no check
 * object. Offsets between a local and a site time are rounded to half hours, and the text is run
 * back through the site clock to stay near the site's time. Delays come from the seconds of two
 * readings, wrapped past the minute and kept between 1 and 10. Site times are read from saved or
 * built pages per site, rejecting other sites' pages and impossible fields. Whole checks then turn
 * a status code, a page and two readings into the status, hours and seconds fields.
 */
#include "core/scheduler/OfficialTimePage.h"

#include "core/scheduler/SiteClock.h"
#include "support/ListRows.h"
#include "support/SavedPages.h"

#include <QtTest>

using namespace scheduler;
using testpages::savedText;
using testrows::at;

namespace {

// Wraps a time text in the markup of the United States page, so rows can vary the time alone.
QString usPage(const QString& timeText)
{
    return QStringLiteral("<p>The official eBay Time is now: <b>Pacific Time, ") + timeText +
           QStringLiteral("</b></p>");
}

// Separates status lines in the expected check texts.
const QChar cr(13);

} // namespace

class TimeOffsetTest final : public QObject
{
    Q_OBJECT

private slots:
    // Rounding works in half-hour bands: a remainder up to 20 minutes rounds down, 21 to 39 gives
    // the half, and 40 or more rounds up. For example, 2h39m gives 2.5 and 2h40m gives 3. Behind
    // works the same way: 20 minutes behind gives 0 and 40 behind gives -1.
    void offsets_data()
    {
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<QDateTime>("site");
        QTest::addColumn<QString>("offset");
        QTest::newRow("same day, half hour") << at(2008, 1, 13, 9, 15, 44) << at(2008, 1, 13, 18, 45, 43) << "9.5";
        QTest::newRow("30 minutes ahead") << at(2026, 5, 4, 10, 45) << at(2026, 5, 4, 11, 15) << "0.5";
        QTest::newRow("20 minutes rounds down") << at(2026, 5, 4, 10, 20) << at(2026, 5, 4, 10, 40) << "0";
        QTest::newRow("21 minutes is a half") << at(2026, 5, 4, 10, 20) << at(2026, 5, 4, 10, 41) << "0.5";
        QTest::newRow("39 minutes is a half") << at(2026, 5, 4, 10, 0) << at(2026, 5, 4, 12, 39) << "2.5";
        QTest::newRow("40 minutes rounds up") << at(2026, 5, 4, 10, 0) << at(2026, 5, 4, 12, 40) << "3";
        QTest::newRow("one minute over") << at(2026, 3, 31, 23, 30, 20) << at(2026, 4, 1, 7, 31, 5) << "8";
        QTest::newRow("month turn") << at(2026, 1, 31, 20, 0) << at(2026, 2, 1, 1, 0) << "5";
        QTest::newRow("site a day behind") << at(2026, 3, 14, 8, 30) << at(2026, 3, 13, 23, 30) << "-9";
        QTest::newRow("year turn ahead") << at(2025, 12, 31, 23, 30, 20) << at(2026, 1, 1, 7, 31, 5) << "8";
        QTest::newRow("year turn behind") << at(2026, 1, 1, 1, 0) << at(2025, 12, 31, 17, 0) << "-8";
        QTest::newRow("year turn, half hour") << at(2025, 12, 31, 22, 0) << at(2026, 1, 1, 3, 30) << "5.5";
        QTest::newRow("behind, half hour") << at(2026, 5, 4, 10, 0) << at(2026, 5, 4, 7, 30) << "-2.5";
        QTest::newRow("behind, 30 minutes") << at(2026, 5, 4, 10, 0) << at(2026, 5, 4, 9, 30) << "-0.5";
        QTest::newRow("behind, 20 minutes") << at(2026, 5, 4, 10, 0) << at(2026, 5, 4, 9, 40) << "0";
        QTest::newRow("behind, 40 minutes") << at(2026, 5, 4, 10, 0) << at(2026, 5, 4, 9, 20) << "-1";
        QTest::newRow("same time") << at(2026, 5, 4, 10, 0) << at(2026, 5, 4, 10, 0, 30) << "0";
    }
    void offsets()
    {
        QFETCH(QDateTime, local);
        QFETCH(QDateTime, site);
        QFETCH(QString, offset);
        QCOMPARE(hoursOffsetText(local, site), offset);
        // The site clock that reads the text lands within 20 minutes of the site's own time.
        const qint64 reckoned = siteClockSeconds(ReturnSiteClock(offset, DateValue(local)));
        QVERIFY2(qAbs(reckoned - calendarSeconds(site)) <= 20 * 60 + 59, qPrintable(offset));
    }

    // Delay is local second minus site second, plus 60 when negative, then kept between 1 and 10.
    // For example, 38 against 43 gives 55, capped to 10. Equal seconds give 1.
    void delays_data()
    {
        QTest::addColumn<int>("local");
        QTest::addColumn<int>("site");
        QTest::addColumn<int>("delay");
        QTest::newRow("two seconds") << 45 << 43 << 2;
        QTest::newRow("equal seconds") << 43 << 43 << 1;
        QTest::newRow("wraps, capped") << 38 << 43 << 10;
        QTest::newRow("wraps") << 5 << 58 << 7;
        QTest::newRow("capped") << 54 << 43 << 10;
        QTest::newRow("far over") << 40 << 10 << 10;
    }
    void delays()
    {
        QFETCH(int, local);
        QFETCH(int, site);
        QFETCH(int, delay);
        QCOMPARE(proposedDelay(local, site), delay);
    }

    // The site number chooses the page cut. A United States page read as the United Kingdom, or as
    // site 4, yields no time. Out-of-range or unknown fields and a nonexistent date also yield
    // none, while a one-digit hour is read.
    void siteTimes_data()
    {
        QTest::addColumn<int>("site");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QDateTime>("time"); // invalid: no readable site time
        QTest::newRow("United States") << 0 << savedText("time/time-us.html") << at(2008, 1, 13, 18, 45, 43);
        QTest::newRow("United Kingdom") << 1 << savedText("time/time-uk.html") << at(2008, 1, 14, 2, 45, 43);
        QTest::newRow("Canada") << 2 << savedText("time/time-canada.html") << at(2008, 1, 13, 21, 45, 43);
        QTest::newRow("Australia") << 3 << savedText("time/time-australia.html") << at(2008, 1, 14, 13, 45, 43);
        QTest::newRow("one-digit hour") << 0 << usPage("Sunday Jan 13, 2008 9:45:23 PST") << at(2008, 1, 13, 9, 45, 23);
        QTest::newRow("not-found page") << 0 << savedText("time/not-found.html") << QDateTime();
        QTest::newRow("other site's cut") << 1 << savedText("time/time-us.html") << QDateTime();
        QTest::newRow("site 4") << 4 << savedText("time/time-us.html") << QDateTime();
        QTest::newRow("empty page") << 2 << QString() << QDateTime();
        QTest::newRow("time no number") << 0 << usPage("Sunday Jan 13, 2008 xx:45:23 PST") << QDateTime();
        QTest::newRow("second 61") << 0 << usPage("Sunday Jan 13, 2008 18:45:61 PST") << QDateTime();
        QTest::newRow("hour 25") << 0 << usPage("Sunday Jan 13, 2008 25:45:23 PST") << QDateTime();
        QTest::newRow("month unknown") << 0 << usPage("Sunday Foo 13, 2008 18:45:43 PST") << QDateTime();
        QTest::newRow("no such day") << 0 << usPage("Sunday Feb 30, 2008 18:45:43 PST") << QDateTime();
    }
    void siteTimes()
    {
        QFETCH(int, site);
        QFETCH(QString, page);
        QFETCH(QDateTime, time);
        const std::optional<QDateTime> read = readSiteTime(site, page);
        QCOMPARE(read.has_value(), time.isValid());
        if (read)
            QCOMPARE(calendarSeconds(*read), calendarSeconds(time));
    }

    // The offset comes from the first reading and the delay from the second. In "empty fields
    // filled", 09:15:44 against 18:45:43 gives 9.5, and the second reading 45 against 43 gives 2.
    // On a failed status or an unreadable page, the error text replaces the status and the entered
    // fields are kept.
    void checks_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<int>("site");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<int>("secondReading");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<QString>("newStatus");
        QTest::addColumn<QString>("newHours");
        QTest::addColumn<QString>("newSeconds");

        const QString us = savedText("time/time-us.html");
        const QDateTime morning = at(2008, 1, 13, 9, 15, 44);
        const QString usStatus = "Official eBay time is:Sunday Jan 13, 2008 18:45:43 PST" + QString(cr) +
                                 "Hour offset is:9.5" + cr + "Delay in seconds is approximately:2";
        QTest::newRow("empty fields filled") << MainTimeHeading << 0 << 200 << us << morning << 45 << ""
                                             << "" << usStatus << "9.5"
                                             << "2";
        QTest::newRow("entered offset differs") << MainTimeHeading << 0 << 200 << us << morning << 45 << "9"
                                                << "3" << usStatus + cr + "Problem with entered hours offset??"
                                                << "9"
                                                << "3";
        QTest::newRow("entered offset agrees") << MainTimeHeading << 0 << 200 << us << morning << 45 << "9.5"
                                               << "7" << usStatus << "9.5"
                                               << "7";
        // 18:45:00 against 02:45:43 the next day is 8h0m43s, so the offset is 8. Second 50 against
        // 43 gives the delay 7.
        QTest::newRow("assistant, next day") << AssistantTimeHeading << 1 << 200 << savedText("time/time-uk.html")
                                             << at(2008, 1, 13, 18, 45, 0) << 50 << ""
                                             << ""
                                             << "eBay time is:Monday 14 Jan 2008 02:45:43 GMT" + QString(cr) +
                                                    "Hour offset is:8" + cr + "Delay in seconds is approximately:7"
                                             << "8"
                                             << "7";
        QTest::newRow("status 404") << MainTimeHeading << 0 << 404 << us << morning << 45 << ""
                                    << "" << TimeSyncErrorText << ""
                                    << "";
        // A status of 0 fails like 404, and the entered "1" and "2" pass through unchanged.
        QTest::newRow("no status") << MainTimeHeading << 0 << 0 << us << morning << 45 << "1"
                                   << "2" << TimeSyncErrorText << "1"
                                   << "2";
        QTest::newRow("page without a time")
            << MainTimeHeading << 2 << 200 << savedText("time/not-found.html") << morning << 45 << ""
            << "" << TimeSyncErrorText << ""
            << "";
    }
    void checks()
    {
        QFETCH(QString, heading);
        QFETCH(int, site);
        QFETCH(int, status);
        QFETCH(QString, page);
        QFETCH(QDateTime, first);
        QFETCH(int, secondReading);
        QFETCH(QString, hours);
        QFETCH(QString, seconds);
        QFETCH(QString, newStatus);
        QFETCH(QString, newHours);
        QFETCH(QString, newSeconds);
        // The second reading keeps the first's date, hour and minute and replaces only the
        // seconds, so a row cannot move it into another minute.
        const QDateTime second(first.date(), QTime(first.time().hour(), first.time().minute(), secondReading));
        const TimeCheckFields fields =
            timeCheckFields(heading, checkSiteTime(site, status, page, first, second), hours, seconds);
        QCOMPARE(fields.status, newStatus);
        QCOMPARE(fields.hours, newHours);
        QCOMPARE(fields.seconds, newSeconds);
    }

    // 23:30:20 against 07:31:05 on the next day is 8h0m45s, so the offset is 8. The second
    // reading's 21 against 5 gives 16, capped to 10.
    void yearTurnOnTheUkPage()
    {
        // Local 31 December against the site's 1 January.
        const QString uk =
            QStringLiteral("<p>(eBay Time)</p><p>UK <font size=\"2\">Thursday 1 Jan 2026 07:31:05 GMT</font></p>");
        const TimeCheckResult result =
            checkSiteTime(1, 200, uk, at(2025, 12, 31, 23, 30, 20), at(2025, 12, 31, 23, 30, 21));
        QVERIFY(result.ok);
        QCOMPARE(result.offsetText, QStringLiteral("8"));
        QCOMPARE(result.delay, 10);
    }
};

QTEST_GUILESS_MAIN(TimeOffsetTest)
#include "tst_timeoffset.moc"
