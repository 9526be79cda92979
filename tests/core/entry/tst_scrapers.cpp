// The item page readers over hand-written pages of each site (tests/data/items), plus small inline
// pages for the edge cases of the position arithmetic.
#include "core/entry/ItemPageScrapers.h"

#include "support/SavedPages.h"

#include <QtTest>

using core::Site;
using testpages::savedText;

class TestScrapers final : public QObject
{
    Q_OBJECT

private slots:
    void scrape_data();
    void scrape();
    void priceDigits_data();
    void priceDigits();
    void compressSpaces_data();
    void compressSpaces();
    void pageRequest_data();
    void pageRequest();
};

void TestScrapers::scrape_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("currency");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("ends");

    // United States. The title keeps the blank before "|"; "&amp;" becomes "&" and "," a blank.
    QTest::newRow("us active, non-breaking space in end text")
        << Site::US << savedText("items/us_active.html") << 0 << "Old Brass Desk Lamp  Green & Gold Shade "
        << "1234.50"
        << "Mar 10 2026 14:05:09 PDT";
    QTest::newRow("us ended") << Site::US << savedText("items/us_ended.html") << 0 << "Pocket Watch  Silver "
                              << "87.00"
                              << "Completed";
    QTest::newRow("us dagger, price below one")
        << Site::US << savedText("items/us_dagger.html") << 0 << "Tin Robot (1960s) "
        << "0.99"
        << "Apr 01 2026 23:59:59 PDT";
    // No "GBP" on the page: the cut starts at character 4 and ends before the page's first "<".
    QTest::newRow("us page, pounds chosen")
        << Site::US << savedText("items/us_active.html") << 1 << "Old Brass Desk Lamp  Green & Gold Shade "
        << "0.00"
        << "Mar 10 2026 14:05:09 PDT";
    QTest::newRow("no marker, page starting with a number")
        << Site::US << "100.5 dollars<p>Time left (Mar 1, 2026 10:00:00 PST)</p>" << 1 << ""
        << "0.50"
        << "Mar 1 2026 10:00:00 PST";
    // The United States reader finds pounds as "GBP"; the day-first end text reads as no month.
    QTest::newRow("us reader, pounds as GBP")
        << Site::US << savedText("items/uk_active.html") << 1 << "Victorian Mantel Clock  Walnut Case "
        << "8.50"
        << "Completed";
    // Markers match ASCII letters of either case only; characters beyond ASCII keep their positions.
    QTest::newRow("look-alike marker skipped") << Site::US
                                               << "<title>Clock | x</title>T\u0130ME LEFT (Jan 1, 2026 00:00:00 PST) "
                                                  "TIME LEFT (Mar 2, 2026 10:00:00 PST) US $3.00<br>"
                                               << 0 << "Clock "
                                               << "3.00"
                                               << "Mar 2 2026 10:00:00 PST";
    QTest::newRow("non-ASCII before the markers")
        << Site::US
        << "<p>\u00c4\u20ac\U0001F600</p>US $5.00<title>Robot \U0001F916, toy |</title>"
           "Time left (Mar 2, 2026 10:00:00 PST)"
        << 0 << "Robot \U0001F916  toy "
        << "5.00"
        << "Mar 2 2026 10:00:00 PST";
    QTest::newRow("error page") << Site::US << "<html><body>404 Not Found</body></html>" << 0 << ""
                                << "0.00"
                                << "Completed";

    // United Kingdom: "#163;" marks the pound price; the day comes before the month on the page.
    QTest::newRow("uk active") << Site::UK << savedText("items/uk_active.html") << 1
                               << "Victorian Mantel Clock  Walnut Case "
                               << "1045.00"
                               << "Mar 12 2026 18:30:00 GMT";
    QTest::newRow("uk page, dollars chosen")
        << Site::UK << savedText("items/uk_active.html") << 0 << "Victorian Mantel Clock  Walnut Case "
        << "1310.27"
        << "Mar 12 2026 18:30:00 GMT";
    QTest::newRow("uk six words keep five")
        << Site::UK << "<title>T | x</title>Time left (12 Mar, 2026 18:30:00 GMT more words)" << 1 << "T "
        << "0.00"
        << "Mar 12 2026 18:30:00 GMT";
    QTest::newRow("uk three words") << Site::UK << "<title>T|</title>Time left (12 Mar 2026)" << 1 << "T"
                                    << "0.00"
                                    << "Mar 12 2026  ";

    // Canada: the price ends at ")"; markers match whatever the letter case of the page.
    QTest::newRow("canada active") << Site::Canada << savedText("items/canada_active.html") << 2
                                   << "Hockey Card Lot  1972 Series "
                                   << "1050.75"
                                   << "Mar 11 2026 07:45:30 EDT";
    QTest::newRow("canada page, dollars chosen")
        << Site::Canada << savedText("items/canada_active.html") << 0 << "Hockey Card Lot  1972 Series "
        << "771.20"
        << "Mar 11 2026 07:45:30 EDT";

    // Australia: the end text is written month first with blanks, like every other site's.
    QTest::newRow("australia AEST") << Site::Australia << savedText("items/australia_aest.html") << 3
                                    << "Vintage Cricket Bat  Signed & Boxed"
                                    << "2389.95"
                                    << "Mar 10 2026 14:05:09";
    QTest::newRow("australia AEDST") << Site::Australia << savedText("items/australia_aedst.html") << 3
                                     << "Longboard Surfboard 9'2\""
                                     << "150.00"
                                     << "Jan 05 2026 20:00:00";
    // "AEST" 36 or more characters on: the text runs to the blank before "AEDST".
    QTest::newRow("australia far AEST") << Site::Australia << savedText("items/australia_far_aest.html") << 3
                                        << "Enamel Kettle"
                                        << "12.00"
                                        << "Dec 07 2026 08:00:00 (shown in Sydney time, AEST)";
    QTest::newRow("australia no zone word, one itemTitle")
        << Site::Australia << "<h1 class=\"itemTitle\">Kettle</h1>AU $5.00<p>end time: 10-Mar-2026 14:05:09</p>" << 3
        << "Kettle"
        << "5.00"
        << "Completed";

    // Motors: the bid label decides, in the order Current, Winning, Starting; "&amp;" stays.
    QTest::newRow("motors current bid") << Site::Motors << savedText("items/motors_current.html") << 2
                                        << "1967 Ford Mustang Fastback &amp; Spare Parts"
                                        << "12500.00"
                                        << "Mar 10 2026 14:05:09 PDT";
    QTest::newRow("motors winning bid") << Site::Motors << savedText("items/motors_winning.html") << 0
                                        << "Harley Davidson Sportster 883"
                                        << "4250.00"
                                        << "Completed";
    QTest::newRow("motors starting bid") << Site::Motors << savedText("items/motors_starting.html") << 0
                                         << "1955 Chevrolet Pickup Restored"
                                         << "9999.00"
                                         << "Apr 02 2026 21:30:00 PDT";
    QTest::newRow("motors end text without a tag")
        << Site::Motors
        << "<h1 class=\"vi-it-itHd\">Van</h1>Current bid:</th><td>US $1.00</td>"
           "<span></span><span><span>(Mar 10, 2026 14:05:09 PDT)</span>"
        << 0 << "Van"
        << "1.00"
        << "Mar 10 2026 14:05:09 PDT";

    // Every value goes into a field and the list file: one line of at most 64 characters, however far
    // its closing marker lies.
    QTest::newRow("title over two lines")
        << Site::US << "<title>Brass\r\nLamp |</title>US $5.00<p>Time left (Mar 1, 2026 10:00:00 PST)</p>" << 0
        << "Brass  Lamp "
        << "5.00"
        << "Mar 1 2026 10:00:00 PST";
    // The title keeps its own cap, well past the site's 80 characters; the other values keep 64.
    QTest::newRow("oversized title and end text")
        << Site::US
        << "<title>" + QString(500, QLatin1Char('T')) + " |</title>US $5.00<p>Time left (Mar " +
               QString(100, QLatin1Char('9')) + ")</p>"
        << 0 << QString(300, QLatin1Char('T')) << "5.00"
        << "Mar " + QString(60, QLatin1Char('9'));
    QTest::newRow("80-character title whole")
        << Site::US << "<title>" + QString(80, QLatin1Char('T')) + "|</title>US $5.00<p>Time left (Mar 1 2026)</p>" << 0
        << QString(80, QLatin1Char('T')) << "5.00"
        << "Mar 1 2026";
    // A price past the cap is no price: read as an unreadable one, never cut to another number.
    QTest::newRow("motors oversized title and price")
        << Site::Motors
        << "<h1 class=\"vi-it-itHd\">" + QString(400, QLatin1Char('V')) + "</h1>Current bid:</th><td>US $1" +
               QString(70, QLatin1Char('0')) + "</td><span></span><span><span>(Mar 10, 2026 14:05:09 PDT)</span>"
        << 0 << QString(300, QLatin1Char('V')) << "0.00"
        << "Mar 10 2026 14:05:09 PDT";
}

void TestScrapers::scrape()
{
    QFETCH(Site, site);
    QFETCH(QString, page);
    QFETCH(int, currency);

    const entry::ItemInfo info = entry::scrapeItemPage(site, page, currency);
    QTEST(info.title, "title");
    QTEST(info.price, "price");
    QTEST(info.ends, "ends");
}

void TestScrapers::priceDigits_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<int>("digits");
    const struct
    {
        const char* name;
        Site site;
    } sites[] = {{"us", Site::US},
                 {"uk", Site::UK},
                 {"canada", Site::Canada},
                 {"australia", Site::Australia},
                 {"motors", Site::Motors}};
    for (const auto& site : sites) {
        for (int digits = 1; digits <= 70; ++digits)
            QTest::addRow("%s, %d digits", site.name, digits) << site.site << digits;
    }
}

// A price of 1 to 70 digits and ".25": read as a number of its own size while its text fits the cap,
// and as no price ("0.00") once it does not.
void TestScrapers::priceDigits()
{
    QFETCH(Site, site);
    QFETCH(int, digits);
    QString number;
    for (int i = 0; i < digits; ++i)
        number += QChar(u'1' + i % 9);
    number += QStringLiteral(".25");
    QString page;
    switch (site) {
    case Site::Motors:
        page = "<h1 class=\"vi-it-itHd\">Car</h1>Current bid:</th><td>US $" + number + "</td>";
        break;
    case Site::UK:
        page = "<title>Clock |</title>&#163;" + number + "<p>";
        break;
    case Site::Canada:
        page = "<title>Card |</title>C $" + number + ")<p>";
        break;
    default:
        page = "<title>Lamp |</title>" + QString(site == Site::US ? "US $" : "AU $") + number + "<p>";
        break;
    }
    const int currency = site == Site::Motors ? 0 : int(site);
    const QString price = entry::scrapeItemPage(site, page, currency).price;
    if (number.size() > 64) {
        QCOMPARE(price, QStringLiteral("0.00"));
        return;
    }
    // A double holds 15 digits exactly; past them the number keeps its size and its first digits.
    if (digits <= 15)
        QCOMPARE(price, number);
    QCOMPARE(price.size(), number.size());
    QCOMPARE(price.indexOf(u'.'), digits);
    QCOMPARE(price.left(std::min(digits, 15)), number.left(std::min(digits, 15)));
}

void TestScrapers::compressSpaces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("runs") << "a  b     c d"
                          << "a b c d";
    QTest::newRow("leading and trailing") << "   a   "
                                          << " a ";
    QTest::newRow("1001 pairs") << QString(QStringLiteral("x  ")).repeated(1001)
                                << QString(QStringLiteral("x ")).repeated(1000) + QStringLiteral("x  ");
    QTest::newRow("one long run") << QString(1003, QLatin1Char(' ')) << QStringLiteral("   ");
}

void TestScrapers::compressSpaces()
{
    QFETCH(QString, text);
    QTEST(entry::CompressSpaces(text), "expected");
}

void TestScrapers::pageRequest_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<int>("hostSite");
    QTest::addColumn<HostKind>("hostKind");
    QTest::addColumn<QString>("path");

    QTest::newRow("us") << Site::US << 0 << HostKind::Web << "/itm/42";
    QTest::newRow("motors") << Site::Motors << 0 << HostKind::ViewItem
                            << "/ebaymotors/ws/eBayISAPI.dll?ViewItem&item=42";
    QTest::newRow("uk") << Site::UK << 1 << HostKind::Web << "/itm/42";
    QTest::newRow("canada") << Site::Canada << 2 << HostKind::Web << "/itm/42";
    QTest::newRow("australia") << Site::Australia << 3 << HostKind::Web << "/itm/42";
}

void TestScrapers::pageRequest()
{
    QFETCH(Site, site);
    const entry::ItemPageRequest request = entry::itemPageRequest(site, QStringLiteral("42"));
    QTEST(request.hostSite, "hostSite");
    QTEST(request.hostKind, "hostKind");
    QTEST(request.path, "path");
}

QTEST_APPLESS_MAIN(TestScrapers)
#include "tst_scrapers.moc"
