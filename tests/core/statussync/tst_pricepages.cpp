// The readers of the price-sync item page (saved pages of each site in tests/data/sync, small inline
// pages for the position rules), the reply rule and the audio warning.
#include "core/statussync/PricePages.h"

#include "support/SavedPages.h"

#include <QtTest>

using statussync::PriceParser;
using statussync::PriceReading;
using testpages::savedText;

namespace {

// Builds a reading that carries the given price; the audio warning rows vary only this price. "no
// price read" uses PriceReading{} to compare against it.
PriceReading readingOf(const QString& price)
{
    return PriceReading{true, price, false};
}

} // namespace

// Registered so that an optional parser and a whole reading can serve as data columns.
Q_DECLARE_METATYPE(std::optional<PriceParser>)
Q_DECLARE_METATYPE(PriceReading)

class TestPricePages final : public QObject
{
    Q_OBJECT

private slots:
    void universal_data();
    void universal();
    void motors_data();
    void motors();
    void priceDigits_data();
    void priceDigits();
    void parserChoice_data();
    void parserChoice();
    void reply_data();
    void reply();
    void audioWarning_data();
    void audioWarning();
};

// currency and country are the two indices handed to syncPriceUniversal. The last three columns
// are the expected found flag, price text and ended flag.
void TestPricePages::universal_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("currency");
    QTest::addColumn<int>("country");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("ended");

    // The "US $" before the label is not the price.
    QTest::newRow("us current bid") << savedText("sync/us_current.html") << 0 << 0 << true << "1234.50" << false;
    // The UK page, read with currency 1 and country 1, finds its pound price.
    QTest::newRow("uk site, pound reference") << savedText("sync/uk_current.html") << 1 << 1 << true << "7.50" << false;
    // Other home sites look for "GBP", which the United Kingdom page does not hold.
    QTest::newRow("uk page read for another home site")
        << savedText("sync/uk_current.html") << 1 << 0 << false << "" << false;
    // Read with currency 1 and country 0, the US page in pounds yields 7.50.
    QTest::newRow("us page in pounds") << savedText("sync/us_pounds.html") << 1 << 0 << true << "7.50" << false;
    QTest::newRow("canada") << savedText("sync/canada_current.html") << 2 << 2 << true << "15.00" << false;
    QTest::newRow("australia starting bid")
        << savedText("sync/australia_starting.html") << 3 << 3 << true << "3000.00" << false;
    // A closed page and a sold page both give their final price and set ended.
    QTest::newRow("closed, winning bid") << savedText("sync/us_closed.html") << 0 << 0 << true << "87.00" << true;
    QTest::newRow("sold for") << savedText("sync/us_sold.html") << 0 << 0 << true << "42.00" << true;
    // A starting bid keeps the row open even on a page saying bidding has ended.
    QTest::newRow("starting bid and ended text")
        << savedText("sync/us_ended_starting.html") << 0 << 0 << true << "5.00" << false;
    // Currency 2 looks for a marker the US page does not hold, so nothing is found.
    QTest::newRow("wrong currency marker on the page")
        << savedText("sync/us_current.html") << 2 << 0 << false << "" << false;

    // The "US $1.00" right after "Current bid:\r" lies too close to the label and is skipped. The
    // search takes the next "US $", so the price is 9.99.
    QTest::newRow("marker closer than 20 passed over")
        << "<p>Current bid:\rUS $1.00</p><p>Next US $9.99</p>" << 0 << 0 << true << "9.99" << false;
    // "Current bid:" with no "\r" after it does not count as the label. The "Starting bid" label
    // decides instead, and 2.00 is read rather than 3.00.
    QTest::newRow("label without carriage return, starting bid decides")
        << "<p>Current bid: <b>now</b> at US $3.00</p><p>Starting bid</p><td>one two three US $2.00</td>" << 0 << 0
        << true << "2.00" << false;
    // "Winning bid:" without the closed marker does not end the row. The price after the marker is
    // still read, 4.00, and ended stays false.
    QTest::newRow("winning bid without closed marker is ignored")
        << "<p>Winning bid:</p><p>US $4.00</p>" << 0 << 0 << true << "4.00" << false;
    // The ViewItem_Closed_None marker alone sets ended, and the price is still read from the "US
    // $" after it.
    QTest::newRow("closed marker without winning bid")
        << "<div id=ViewItem_Closed_None></div><p>US $6.00</p>" << 0 << 0 << true << "6.00" << true;
    // found and ended are set apart: a page that says bidding has ended but holds no price gives
    // false and true.
    QTest::newRow("ended, no price") << "<p>Bidding has ended on this item</p>" << 0 << 0 << false << "" << true;
    QTest::newRow("no marker") << "<html><body>no price here</body></html>" << 0 << 0 << false << "" << false;
    QTest::newRow("empty page") << "" << 0 << 0 << false << "" << false;
    // The amount must be closed by "<". Without one, nothing is found even though digits follow
    // the marker.
    QTest::newRow("no closing bracket") << "Current bid:\r..................... US $5.00" << 0 << 0 << false << ""
                                        << false;
    // Markup straight after the marker leaves no digits before "<", so nothing is found.
    QTest::newRow("markup after the marker")
        << "Current bid:\r..................... US $<b>5</b>" << 0 << 0 << false << "" << false;
    // ".5" comes back as "0.50": the amount is rewritten as a number with two decimals, not copied
    // as text.
    QTest::newRow("price below one") << "Current bid:\r..................... US $.5<" << 0 << 0 << true << "0.50"
                                     << false;
    // Currency 4 has no marker, so even a readable page yields nothing.
    QTest::newRow("currency outside the list") << savedText("sync/us_current.html") << 4 << 0 << false << "" << false;
    // The price goes into a cell and the list file: a price past 64 characters is no price.
    QTest::newRow("oversized number") << "Current bid:\r..................... US $1" + QString(70, QLatin1Char('0')) +
                                             "<"
                                      << 0 << 0 << false << "" << false;
}

// The three fields are compared one by one, so a failure names the field that differs.
void TestPricePages::universal()
{
    QFETCH(QString, page);
    QFETCH(int, currency);
    QFETCH(int, country);
    const PriceReading reading = statussync::syncPriceUniversal(page, currency, country);
    QTEST(reading.found, "found");
    QTEST(reading.price, "price");
    QTEST(reading.ended, "ended");
}

// syncPriceAuto takes only the page, so these rows have no currency or country.
void TestPricePages::motors_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("ended");

    // The Motors page shows both a starting bid and a current bid, and 12500.00 is read from it.
    QTest::newRow("current after starting") << savedText("sync/motors_current.html") << true << "12500.00" << false;
    QTest::newRow("ended for this item") << savedText("sync/motors_ended.html") << true << "2500.00" << true;
    // The "$" before the label is passed over: the search starts 20 after "Winning bid:".
    QTest::newRow("ended on this item, winning bid")
        << savedText("sync/motors_winning.html") << true << "18250.00" << true;
    // The ended text sets ended even when no price can be read.
    QTest::newRow("no price") << "<p>Bidding has ended for this item</p>" << false << "" << true;
    QTest::newRow("no label, no price") << "<html></html>" << false << "" << false;
}

void TestPricePages::motors()
{
    QFETCH(QString, page);
    const PriceReading reading = statussync::syncPriceAuto(page);
    QTEST(reading.found, "found");
    QTEST(reading.price, "price");
    QTEST(reading.ended, "ended");
}

// Makes 140 rows: every digit count from 1 to 70, for both readers.
void TestPricePages::priceDigits_data()
{
    QTest::addColumn<bool>("motors");
    QTest::addColumn<int>("digits");
    for (const bool motors : {false, true}) {
        for (int digits = 1; digits <= 70; ++digits)
            QTest::addRow("%s, %d digits", motors ? "motors" : "us", digits) << motors << digits;
    }
}

// A price of 1 to 70 digits and ".25": a number of its own size while its text fits the cap, no price
// (the row's price stays) once it does not.
void TestPricePages::priceDigits()
{
    QFETCH(bool, motors);
    QFETCH(int, digits);
    QString number;
    for (int i = 0; i < digits; ++i)
        number += QChar(u'1' + i % 9);
    number += QStringLiteral(".25");
    // The dots put the "US $" far enough after "Current bid:\r" that it is not skipped, so only
    // the size of the number decides.
    const QString page = QStringLiteral("Current bid:\r..................... US $") + number + QStringLiteral("<");
    const PriceReading reading = motors ? statussync::syncPriceAuto(page) : statussync::syncPriceUniversal(page, 0, 0);
    // The cap counts the whole text, ".25" included. 61 digits make 64 characters and are still
    // read; 62 digits make 65 and yield nothing.
    if (number.size() > 64) {
        QVERIFY(!reading.found);
        QCOMPARE(reading.price, QString());
        return;
    }
    QVERIFY(reading.found);
    // A double holds 15 digits exactly; past them the number keeps its size and its first digits.
    if (digits <= 15)
        QCOMPARE(reading.price, number);
    // Beyond 15 digits only three things are checked: the length, where the decimal point stands,
    // and the first 15 digits.
    QCOMPARE(reading.price.size(), number.size());
    QCOMPARE(reading.price.indexOf(u'.'), digits);
    QCOMPARE(reading.price.left(std::min(digits, 15)), number.left(std::min(digits, 15)));
}

// The flag text and the currency index choose the parser. "false" with 0 or 3 gives Universal and
// "true" with 0 gives Auto; the other rows here give none.
void TestPricePages::parserChoice_data()
{
    QTest::addColumn<QString>("isMotors");
    QTest::addColumn<int>("currency");
    QTest::addColumn<std::optional<PriceParser>>("parser");

    QTest::newRow("us") << "false" << 0 << std::optional(PriceParser::Universal);
    QTest::newRow("australia") << "false" << 3 << std::optional(PriceParser::Universal);
    QTest::newRow("motors") << "true" << 0 << std::optional(PriceParser::Auto);
    QTest::newRow("motors in pounds") << "true" << 1 << std::optional<PriceParser>();
    QTest::newRow("currency 4") << "false" << 4 << std::optional<PriceParser>();
    QTest::newRow("negative currency") << "false" << -1 << std::optional<PriceParser>();
    // An empty flag is neither "true" nor "false", so no parser is chosen even with currency 0.
    QTest::newRow("flag neither") << "" << 0 << std::optional<PriceParser>();
}

void TestPricePages::parserChoice()
{
    QFETCH(QString, isMotors);
    QFETCH(int, currency);
    QTEST(statussync::choosePriceParser(isMotors, currency), "parser");
}

// parsed says whether readSyncReply returns any reading at all. The last three columns are checked
// only when it does.
void TestPricePages::reply_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("isMotors");
    QTest::addColumn<int>("currency");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("ended");

    QTest::newRow("200") << 200 << savedText("sync/us_sold.html") << "false" << 0 << true << true << "42.00" << true;
    QTest::newRow("motors 200") << 200 << savedText("sync/motors_ended.html") << "true" << 0 << true << true
                                << "2500.00" << true;
    // An error or redirect page changes neither the price nor the ended state.
    QTest::newRow("404") << 404 << savedText("sync/us_sold.html") << "false" << 0 << true << false << "" << false;
    QTest::newRow("301") << 301 << savedText("sync/us_sold.html") << "false" << 0 << true << false << "" << false;
    // A status of 0 still returns a reading, but nothing is taken from the page.
    QTest::newRow("no header block") << 0 << savedText("sync/us_sold.html") << "false" << 0 << true << false << ""
                                     << false;
    // "true" with currency 2 has no parser, so readSyncReply returns no reading at all, which
    // differs from a reading that found nothing.
    QTest::newRow("no parser") << 200 << savedText("sync/motors_ended.html") << "true" << 2 << false << false << ""
                               << false;
}

void TestPricePages::reply()
{
    QFETCH(int, status);
    QFETCH(QString, page);
    QFETCH(QString, isMotors);
    QFETCH(int, currency);
    QFETCH(bool, parsed);
    // The last argument is 0 for every row.
    const std::optional<PriceReading> reading = statussync::readSyncReply(status, page, isMotors, currency, 0);
    QCOMPARE(reading.has_value(), parsed);
    if (!reading)
        return;
    QTEST(reading->found, "found");
    QTEST(reading->price, "price");
    QTEST(reading->ended, "ended");
}

void TestPricePages::audioWarning_data()
{
    QTest::addColumn<bool>("warningOn");
    QTest::addColumn<PriceReading>("reading");
    QTest::addColumn<QString>("bidLimit");
    QTest::addColumn<bool>("beep");

    // A price equal to the limit beeps, so the comparison includes the limit itself.
    QTest::newRow("at the limit") << true << readingOf("10.00") << "10.00" << true;
    QTest::newRow("below the limit") << true << readingOf("9.99") << "10.00" << false;
    // 1234.50 against "200" beeps, because the values are compared as numbers.
    QTest::newRow("above the limit") << true << readingOf("1234.50") << "200" << true;
    // Compared as numbers, not as texts ("9.50" sorts after "10.00").
    QTest::newRow("numeric, not textual") << true << readingOf("9.50") << "10.00" << false;
    // The comma in "1,000.00" is read as a thousands separator, so 999.00 stays below the limit
    // and no beep sounds.
    QTest::newRow("thousands in the limit") << true << readingOf("999.00") << "1,000.00" << false;
    // An empty limit beeps, even for a price of 0.00.
    QTest::newRow("empty limit") << true << readingOf("0.00") << "" << true;
    QTest::newRow("zero limit") << true << readingOf("3.00") << "0.00" << true;
    QTest::newRow("warning off") << false << readingOf("10.00") << "10.00" << false;
    // A default reading never beeps, even with an empty limit. Compare this with the empty-limit
    // row above, where a price was found.
    QTest::newRow("no price read") << true << PriceReading{} << "" << false;
}

void TestPricePages::audioWarning()
{
    QFETCH(bool, warningOn);
    QFETCH(PriceReading, reading);
    QFETCH(QString, bidLimit);
    QTEST(statussync::audioWarning(warningOn, reading, bidLimit), "beep");
}

// Runs the tests without an application object, since every check here is a plain function call.
QTEST_APPLESS_MAIN(TestPricePages)
#include "tst_pricepages.moc"
