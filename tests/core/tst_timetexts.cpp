/*
 * Checks the helpers that read an auction site's clock page and turn its texts into values. They
 * map month abbreviations to numbers and a one-digit lead index to seconds, and rewrite 12-hour
 * times as 24-hour ones. They also cut a site's official time out of a page, then split that time
 * into a compact date and a clock time. Rows use sites 0 to 3 (United States, United Kingdom,
 * Canada, Australia, by the row names) and check that other numbers give empty results. The page
 * cases read saved HTML under time/ through savedText.
 */
#include "core/TimeTexts.h"

#include "support/SavedPages.h"

#include <QtTest>

using namespace timetext;
using testpages::savedText;

class TimeTextsTest final : public QObject
{
    Q_OBJECT

private slots:
    void returnMonth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("month");
        // The twelve exact abbreviations give 1 to 12, with case ignored ("dec" gives 12);
        // anything else gives 0, so 0 means "not a month". That includes a full name, a blank
        // before, a comma after, a digit or an empty text.
        const QStringList months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        for (int m = 0; m < 12; ++m)
            QTest::addRow("%s", qPrintable(months[m])) << months[m] << m + 1;
        QTest::newRow("lower case") << "dec" << 12;
        QTest::newRow("full name") << "January" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("blank before") << " Jan" << 0;
        QTest::newRow("comma after") << "Jan," << 0;
        QTest::newRow("number") << "1" << 0;
    }
    void returnMonth()
    {
        QFETCH(QString, text);
        QFETCH(int, month);
        QCOMPARE(ReturnMonth(text), month);
    }

    void leadSeconds_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<int>("seconds");
        // Each single digit indexes a fixed table, so "6" gives 60 seconds and "9" gives 300. Two
        // digits, a leading zero, a blank or a letter all give 0.
        const int table[10] = {6, 10, 15, 20, 30, 45, 60, 120, 180, 300};
        for (int i = 0; i < 10; ++i)
            QTest::addRow("index %d", i) << QString::number(i) << table[i];
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("10") << "10" << 0;
        QTest::newRow("07") << "07" << 0;
        QTest::newRow("blank before digit") << " 1" << 0;
        QTest::newRow("letter") << "a" << 0;
    }
    void leadSeconds()
    {
        QFETCH(QString, index);
        QFETCH(int, seconds);
        QCOMPARE(leadSecondsOf(index), seconds);
    }

    void convertTo24hour_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // AM hours below 12 are padded to two digits and 12 AM becomes 00. PM adds 12 to hours 1
        // to 11, so "1:02:03 PM" gives "13:02:03", while 12 PM stays 12. Text without a marker
        // comes back unchanged.
        QTest::newRow("morning") << "9:14:05 AM"
                                 << "09:14:05";
        QTest::newRow("before noon") << "11:59:59 AM"
                                     << "11:59:59";
        QTest::newRow("ten keeps its digits") << "10:30:00 AM"
                                              << "10:30:00";
        QTest::newRow("after midnight") << "12:14:05 AM"
                                        << "00:14:05";
        QTest::newRow("midnight") << "12:00:00 AM"
                                  << "00:00:00";
        QTest::newRow("half past midnight") << "12:00:30 AM"
                                            << "00:00:30";
        QTest::newRow("afternoon") << "1:02:03 PM"
                                   << "13:02:03";
        QTest::newRow("late evening") << "11:05:09 PM"
                                      << "23:05:09";
        QTest::newRow("after noon") << "12:14:05 PM"
                                    << "12:14:05";
        QTest::newRow("noon") << "12:00:00 PM"
                              << "12:00:00";
        QTest::newRow("24-hour text") << "21:14:05"
                                      << "21:14:05";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("no marker") << "half past nine"
                                   << "half past nine";
        // AM is looked for first; a text with both is read as a morning.
        QTest::newRow("both markers") << "9:00:00 AM PM"
                                      << "09:00:00";
    }
    void convertTo24hour()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ConvertTo24hour(text), expected);
    }

    void siteTimeTexts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("site");
        QTest::addColumn<QString>("timeText");
        // Each saved page must yield exactly this time text, and the found flag must be set.
        QTest::newRow("United States") << "time-us.html" << 0 << "Sunday Jan 13, 2008 18:45:43 PST";
        // The title names "UK" before "(eBay Time)": the cut still takes the row after the marker.
        QTest::newRow("United Kingdom") << "time-uk.html" << 1 << "Monday 14 Jan 2008 02:45:43 GMT";
        QTest::newRow("Canada") << "time-canada.html" << 2 << "Sunday Jan 13, 2008 21:45:43 EST";
        QTest::newRow("Australia") << "time-australia.html" << 3 << "Monday 14 Jan, 2008 13:45:43 AEDT";
    }
    void siteTimeTexts()
    {
        QFETCH(QString, file);
        QFETCH(int, site);
        QFETCH(QString, timeText);
        // Page names are resolved under the time/ folder of the saved test pages.
        const QString content = savedText(QStringLiteral("time/") + file);
        bool found = false;
        QCOMPARE(cutSiteTimeText(site, content, &found), timeText);
        QVERIFY(found);
    }

    // The cut goes to the status field: a time split over lines or a page whose "<" comes megabytes
    // later still gives one short line.
    void timeTextIsOneShortLine_data()
    {
        QTest::addColumn<int>("site");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("timeText");
        // The United States cut starts after "<b>PST, " and stops at the next "<". The CR and LF
        // inside it become two blanks, giving "13,  2008".
        QTest::newRow("United States, split over lines")
            << 0 << "official eBay Time is now <b>PST, Sunday Jan 13,\r\n2008 18:45:43 PST</b>"
            << "Sunday Jan 13,  2008 18:45:43 PST";
        // Five thousand characters before the "<" still come back as only the first 64, so the
        // status field never receives an oversized text.
        QTest::newRow("United States, oversized")
            << 0 << "official eBay Time is now <b>PST, " + QString(5000, QLatin1Char('x')) + "<"
            << QString(64, QLatin1Char('x'));
        // For the United Kingdom the cut starts in the cell after "(eBay Time)", and the trailing
        // "\n" lies past the 64-character cap.
        QTest::newRow("United Kingdom, oversized")
            << 1 << "(eBay Time) UK <td colspan=\"2\">" + QString(5000, QLatin1Char('y')) + "\n</td>"
            << QString(64, QLatin1Char('y'));
    }
    void timeTextIsOneShortLine()
    {
        QFETCH(int, site);
        QFETCH(QString, content);
        bool found = false;
        QTEST(cutSiteTimeText(site, content, &found), "timeText");
        QVERIFY(found);
    }

    // The flag starts true for every site, so the test proves the cut clears it when the page has
    // no marker rather than merely leaving it alone.
    void cutsOfPagesWithoutMarkers()
    {
        const QString missing = savedText(QStringLiteral("time/not-found.html"));
        for (int site = 0; site < 4; ++site) {
            bool found = true;
            cutSiteTimeText(site, missing, &found);
            QVERIFY2(!found, qPrintable(QString::number(site)));
        }
        // Without a "<" after the time the cut is empty rather than running to the page's end.
        QCOMPARE(cutSiteTimeText(0, QStringLiteral("official eBay Time is now <b>PST, Sunday Jan 13, 2008 18:45:43")),
                 QString());
        // The found pointer can be left out. Empty content, or site 4 even on a real United States
        // page, gives an empty cut.
        QCOMPARE(cutSiteTimeText(1, QString()), QString());
        QCOMPARE(cutSiteTimeText(4, savedText(QStringLiteral("time/time-us.html"))), QString());
    }

    void extractDate_data()
    {
        QTest::addColumn<int>("site");
        QTest::addColumn<QString>("timeText");
        QTest::addColumn<QString>("date");
        // The result is day, month and year run together. United States and Canada read "Weekday
        // Mon DD, YYYY", while the United Kingdom and Australia read "Weekday DD Mon YYYY" with or
        // without a comma. Either way "13Jan2008" comes out.
        const QString us = QStringLiteral("Sunday Jan 13, 2008 18:45:43 PST");
        QTest::newRow("US") << 0 << us << "13Jan2008";
        QTest::newRow("Canada") << 2 << us << "13Jan2008";
        QTest::newRow("UK blanks") << 1 << "Monday 14 Jan 2008 02:45:43 GMT"
                                   << "14Jan2008";
        QTest::newRow("UK comma") << 1 << "Sunday 13 Jan, 2008 18:45:43 GMT"
                                  << "13Jan2008";
        QTest::newRow("Australia") << 3 << "Monday 14 Jan, 2008 13:45:43 AEDT"
                                   << "14Jan2008";
        QTest::newRow("site 4") << 4 << us << "";
        QTest::newRow("site -1") << -1 << us << "";
        // "13 Jan 2008" lacks the leading weekday, so it has too few blanks to locate the year and
        // gives an empty text.
        QTest::newRow("too few blanks") << 1 << "13 Jan 2008"
                                        << "";
    }
    void extractDate()
    {
        QFETCH(int, site);
        QFETCH(QString, timeText);
        QFETCH(QString, date);
        QCOMPARE(ExtractDate(site, timeText), date);
    }

    void extractTime_data()
    {
        QTest::addColumn<QString>("timeText");
        QTest::addColumn<QString>("time");
        // The expected texts are eight characters starting two before the first colon, so a
        // one-digit hour keeps its leading blank (" 9:45:23"). With no colon the first eight
        // characters come back, as "Monday 1" shows.
        QTest::newRow("two-digit hour") << "Sunday Jan 13, 2008 18:45:43 PST"
                                        << "18:45:43";
        QTest::newRow("one-digit hour keeps the blank") << "Monday 14 Jan 2008 9:45:23 GMT"
                                                        << " 9:45:23";
        QTest::newRow("at the end") << "Monday 14 Jan 2008 02:45:43"
                                    << "02:45:43";
        QTest::newRow("no colon") << "Monday 14 Jan 2008"
                                  << "Monday 1";
        QTest::newRow("empty") << ""
                               << "";
    }
    void extractTime()
    {
        QFETCH(QString, timeText);
        QFETCH(QString, time);
        QCOMPARE(ExtractTime(timeText), time);
    }
};

QTEST_GUILESS_MAIN(TimeTextsTest)
#include "tst_timetexts.moc"
