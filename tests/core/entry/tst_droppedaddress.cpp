// Item page addresses dropped on the main window, and the addresses built from an entry.
#include "core/entry/DroppedAddress.h"
#include "core/entry/ItemAddresses.h"

#include <QtTest>

// Table-driven checks of the functions that turn a dropped address into an item number, a number
// from the itemZ marker, a country and a listing type, of the whole-drop parse into a DroppedItem,
// of item number cleaning, and of the search and view-item addresses built from an entry. Nothing
// here needs an application object, which is why the appless main at the end is enough.
class TestDroppedAddress final : public QObject
{
    Q_OBJECT

private slots:
    void readers_data();
    void readers();
    void drop_data();
    void drop();
    void configuredDomains();
    void cleanItemNumber_data();
    void cleanItemNumber();
    void searchAddress_data();
    void searchAddress();
    void viewItemAddress();
};

// Each row holds the four readers' separate answers for one text. The number comes from item= or
// from the digits between "-/" and "?". Number2 comes from the itemZ marker. "0" appears where no
// usable marker was found.
void TestDroppedAddress::readers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("number2");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("type");

    QTest::newRow("us viewitem") << "http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=123&rd=1"
                                 << "123"
                                 << "0"
                                 << "USA"
                                 << "NORMAL";
    QTest::newRow("us motors") << "http://cgi.ebay.com/ebaymotors/ws/eBayISAPI.dll?ViewItem&item=456"
                               << "456"
                               << "0"
                               << "USA"
                               << "AUTO";
    QTest::newRow("uk title address") << "http://www.ebay.co.uk/Old-Brass-Clock-/789?pt=Clocks"
                                      << "789"
                                      << "0"
                                      << "UK"
                                      << "NORMAL";
    QTest::newRow("canada title address") << "http://www.ebay.ca/Hockey-Cards-/555?hash=item1"
                                          << "555"
                                          << "0"
                                          << "CAN"
                                          << "NORMAL";
    // The first reader ignores itemZ, so it returns "0" here. The parse in the drop rows falls
    // back to number2 for such addresses.
    QTest::newRow("australia itemZ") << "http://cgi.ebay.com.au/Old-Brass-Clock_W0QQitemZ321QQcmdZViewItem"
                                     << "0"
                                     << "321"
                                     << "AUS"
                                     << "NORMAL";
    QTest::newRow("help page") << "http://www.ebay.com/help/index.html"
                               << "0"
                               << "0"
                               << "USA"
                               << "NORMAL";
    // Markers, host and the motors path are all matched without regard to letter case.
    QTest::newRow("letter case ignored") << "HTTP://CGI.EBAY.COM/EBAYMOTORS/WS/EBAYISAPI.DLL?VIEWITEM&ITEM=42"
                                         << "42"
                                         << "0"
                                         << "USA"
                                         << "AUTO";
    // Without its marker no digits are taken from elsewhere in the text.
    QTest::newRow("bare number, no marker") << "123456789"
                                            << "0"
                                            << "0"
                                            << "UNKNOWN"
                                            << "NORMAL";
    // A "-/" with nothing usable after it gives an empty number rather than "0". That keeps a
    // marker that was seen apart from a marker that is absent.
    QTest::newRow("title address without query") << "http://www.ebay.co.uk/Old-Clock-/789"
                                                 << ""
                                                 << "0"
                                                 << "UK"
                                                 << "NORMAL";
    QTest::newRow("question mark right after -/") << "http://www.ebay.co.uk/Old-Clock-/?x"
                                                  << ""
                                                  << "0"
                                                  << "UK"
                                                  << "NORMAL";
    // A number of 0 reads the same as no marker. The drop row "item=0 falls back to itemZ" shows
    // the parse then treating it as absent.
    QTest::newRow("item=0") << "http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=0"
                            << "0"
                            << "0"
                            << "USA"
                            << "NORMAL";
    // An item= followed by a non-digit is passed over and the "-/" number, 77, is read instead.
    // The country still comes from the host.
    QTest::newRow("item= without digits uses -/") << "http://www.ebay.ca/a-/77?item=x"
                                                  << "77"
                                                  << "0"
                                                  << "CAN"
                                                  << "NORMAL";
}

// The readers are called independently on the same text, and QTEST compares each result with the
// named column of the current row.
void TestDroppedAddress::readers()
{
    QFETCH(QString, text);
    QTEST(entry::ExtractNumber(text), "number");
    QTEST(entry::ExtractNumber2(text), "number2");
    QTEST(entry::ExtractCountry(text), "country");
    QTEST(entry::ExtractType(text), "type");
}

// Currency is an index, as the rows show: 0 for US, motors and unrecognised hosts, 1 for UK, 2 for
// Canada and 3 for Australia. Motors is true only for the motors path.
void TestDroppedAddress::drop_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("currency");
    QTest::addColumn<bool>("motors");

    QTest::newRow("us") << "http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=123&rd=1" << true << "123" << 0 << false;
    QTest::newRow("motors") << "http://cgi.ebay.com/ebaymotors/ws/eBayISAPI.dll?ViewItem&item=456" << true << "456" << 0
                            << true;
    // Blanks inside the number are dropped before it is checked, so "7 8 9" becomes 789.
    QTest::newRow("uk, blanks dropped") << "http://www.ebay.co.uk/Old-Brass-Clock-/7 8 9?pt=Clocks" << true << "789"
                                        << 1 << false;
    QTest::newRow("canada") << "http://cgi.ebay.ca/ws/eBayISAPI.dll?ViewItem&item=555" << true << "555" << 2 << false;
    QTest::newRow("australia via itemZ") << "http://cgi.ebay.com.au/Clock_W0QQitemZ321QQcmdZViewItem" << true << "321"
                                         << 3 << false;
    // An unrecognised host does not refuse the drop. The number is kept and the currency falls to
    // 0.
    QTest::newRow("unknown site") << "http://example.org/ws/x?item=99" << true << "99" << 0 << false;
    QTest::newRow("help page ignored") << "http://www.ebay.com/help/index.html" << false << "" << 0 << false;
    QTest::newRow("bare number ignored") << "123456789" << false << "" << 0 << false;
    // Refused here because the readers give an empty number for "-/" with no query.
    QTest::newRow("-/ without query ignored") << "http://www.ebay.co.uk/Old-Clock-/789" << false << "" << 0 << false;
    // item=0 counts as no number, so the itemZ value 12 is taken. The .com.au host gives currency
    // 3.
    QTest::newRow("item=0 falls back to itemZ")
        << "http://cgi.ebay.com.au/x?item=0&QQitemZ12" << true << "12" << 3 << false;
    // The text between "-/" and "?" is an item number only when it is all digits.
    QTest::newRow("search address ignored")
        << "http://www.ebay.co.uk/sch/Clocks-/1234/i.html?_nkw=clock" << false << "" << 0 << false;
    // "555abc" fails the all-digits rule. The digits in front are not salvaged.
    QTest::newRow("letters after the digits ignored")
        << "http://www.ebay.ca/Clock-/555abc?x" << false << "" << 0 << false;
    // The encoded blank is not decoded before the digit check, so the whole drop is refused.
    QTest::newRow("encoded blank ignored") << "http://www.ebay.ca/Clock-/55%2055?x" << false << "" << 0 << false;
    // When the "-/" text is not all digits, the parse tries the itemZ marker inside the same text
    // and finds 321.
    QTest::newRow("not digits, falls back to itemZ")
        << "http://cgi.ebay.com.au/Clock-/W0QQitemZ321?x" << true << "321" << 3 << false;
}

// found is compared first. For refused texts the other fields are never checked, so their values
// after a failed parse are left open.
void TestDroppedAddress::drop()
{
    QFETCH(QString, text);
    QFETCH(bool, found);

    const entry::DroppedItem item = entry::parseDroppedAddress(text);
    QCOMPARE(item.found, found);
    if (!found)
        return;
    QTEST(item.itemNumber, "item");
    QTEST(item.currency, "currency");
    QTEST(item.motors, "motors");
}

// A given SiteDomains list replaces the built-in hosts, in the order US, UK, Canada, Australia, as
// the results show. Once a list is given, a built-in host gives UNKNOWN. The Australian domain
// wins even though it contains the US one, and a port after the host still matches: uk.test:8080
// gives currency 1.
void TestDroppedAddress::configuredDomains()
{
    const entry::SiteDomains domains = {QStringLiteral("us.test"), QStringLiteral("uk.test"), QStringLiteral("ca.test"),
                                        QStringLiteral("us.test.au")};
    QCOMPARE(entry::ExtractCountry(QStringLiteral("http://www.us.test/itm?item=1"), domains), QStringLiteral("USA"));
    QCOMPARE(entry::ExtractCountry(QStringLiteral("http://www.us.test.au/itm?item=1"), domains), QStringLiteral("AUS"));
    QCOMPARE(entry::ExtractCountry(QStringLiteral("http://www.ebay.co.uk/a-/1?b"), domains), QStringLiteral("UNKNOWN"));
    const entry::DroppedItem item = entry::parseDroppedAddress(QStringLiteral("http://uk.test:8080/A-/5?x"), domains);
    QCOMPARE(item.currency, 1);
}

// "unchanged" is the value out holds before the call. Rows that expect it prove a refused input
// leaves out untouched. Only the plain space is dropped: tab, sign, letters, separators and
// fullwidth digits are all refused, and so are empty or all-blank inputs.
void TestDroppedAddress::cleanItemNumber_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("out");

    QTest::newRow("digits") << "110012345678" << true << "110012345678";
    QTest::newRow("blanks dropped") << " 1100 1234 " << true << "11001234";
    QTest::newRow("empty") << "" << false << "unchanged";
    QTest::newRow("only blanks") << "   " << false << "unchanged";
    QTest::newRow("letter") << "12a3" << false << "unchanged";
    QTest::newRow("path") << "1/../x" << false << "unchanged";
    QTest::newRow("query") << "12&item=3" << false << "unchanged";
    QTest::newRow("tab") << "12\t3" << false << "unchanged";
    QTest::newRow("sign") << "-5" << false << "unchanged";
    QTest::newRow("fullwidth digits") << QString::fromUtf8("\uff11\uff12") << false << "unchanged";
}

// Filling out beforehand lets the row tell whether the function wrote to it on failure.
void TestDroppedAddress::cleanItemNumber()
{
    QFETCH(QString, in);
    QString out = QStringLiteral("unchanged");
    QTEST(entry::cleanItemNumber(in, &out), "ok");
    QTEST(out, "out");
}

// The query keeps at most the first three words joined with "+", as the first rows show.
// Characters outside plain letters and digits are percent-encoded, and non-ASCII text is encoded
// as UTF-8 bytes. An empty title gives an empty query.
void TestDroppedAddress::searchAddress_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("query");

    QTest::newRow("three words") << "Old brass desk lamp"
                                 << "Old+brass+desk";
    QTest::newRow("one word") << "Lamp"
                              << "Lamp";
    QTest::newRow("two words") << "Old brass"
                               << "Old+brass";
    QTest::newRow("two blanks") << "Old  brass desk"
                                << "Old+brass";
    QTest::newRow("leading blank") << " brass desk lamp"
                                   << "brassdesk";
    QTest::newRow("no selection") << ""
                                  << "";
    // "&" becomes %26 and "#" becomes %23, so neither can end the query early.
    QTest::newRow("reserved characters") << "Tom&Jerry cels #1"
                                         << "Tom%26Jerry+cels+%231";
    // A literal "+" must become %2B, since a bare "+" already stands for the blank between words.
    // "%" becomes %25.
    QTest::newRow("plus and percent") << "a+b 50% off"
                                      << "a%2Bb+50%25+off";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Caf\u00e9 chair") << "Caf%C3%A9+chair";
}

// Only the host varies, taken from the argument. The path, the leading "&query=" and the trailing
// search_option=1 are fixed.
void TestDroppedAddress::searchAddress()
{
    QFETCH(QString, title);
    QFETCH(QString, query);
    QCOMPARE(entry::searchAddress(QStringLiteral("search.ebay.co.uk"), title),
             QStringLiteral("http://search.ebay.co.uk/search/search.dll?&query=") + query +
                 QStringLiteral("&search_option=1"));
}

// The host may carry a port, and the number is placed after item= exactly as given.
void TestDroppedAddress::viewItemAddress()
{
    QCOMPARE(entry::viewItemAddress(QStringLiteral("127.0.0.1:8080"), QStringLiteral("1234")),
             QStringLiteral("http://127.0.0.1:8080/ws/eBayISAPI.dll?ViewItem&item=1234"));
}

QTEST_APPLESS_MAIN(TestDroppedAddress)
#include "tst_droppedaddress.moc"
