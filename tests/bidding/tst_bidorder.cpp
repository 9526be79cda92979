/*
 * Unit tests for the free functions of BidOrder, with no application window. The functions tested
 * are chooseBidSite and siteForOrder, which turn button flags, a row's whatType text and a
 * home-site index into an optional BidSite. The others are bidHostsFrom, which copies HostTable
 * entries into BidHosts, validBidOrder, which checks item and bid text, stage1Address, which
 * builds the first request, and signInAddressAllowed, which checks a sign-in address against the
 * configured host. Most cases are data rows: each _data function lists inputs with the expected
 * result, and the matching slot makes one call per row.
 */
#include <QtTest>

#include "core/bidding/BidOrder.h"
#include "platform/HostTable.h"

#include <optional>

using namespace bidding;

// Registers BidSite as a metatype so stage1_data can use it as a column type.
Q_DECLARE_METATYPE(bidding::BidSite)

namespace {

// -1 stands for "no site".
int siteCode(std::optional<BidSite> site)
{
    // Turns the optional into an int so it can be compared with the int data columns; for example,
    // std::nullopt becomes -1, as in the "none" rows.
    return site ? static_cast<int>(*site) : -1;
}

// Only the bid hosts are set. Index 1 carries a port so that stage1 can check that ports are kept;
// Motors has no entry of its own and expects host 0.
BidHosts testHosts()
{
    BidHosts hosts;
    hosts.bid[0] = QStringLiteral("bid.us.test");
    hosts.bid[1] = QStringLiteral("bid.uk.test:8080");
    hosts.bid[2] = QStringLiteral("bid.ca.test");
    hosts.bid[3] = QStringLiteral("bid.au.test");
    return hosts;
}

} // namespace

class TestBidOrder : public QObject
{
    Q_OBJECT

private slots:
    void chooseSite_data();
    void chooseSite();
    void siteOfRow_data();
    void siteOfRow();
    void hostsComeFromTheTable();
    void validOrder_data();
    void validOrder();
    void stage1_data();
    void stage1();
    void signInAddress_data();
    void signInAddress();
};

// For the ebay flag, home sites 0 to 3 map to the United States, United Kingdom, Canada and
// Australia. Motors exists only for home site 0, and an index outside 0 to 3, or neither flag,
// gives no site.
void TestBidOrder::chooseSite_data()
{
    QTest::addColumn<bool>("ebay");
    QTest::addColumn<bool>("motors");
    QTest::addColumn<int>("country");
    QTest::addColumn<int>("site");

    QTest::newRow("eBay US") << true << false << 0 << int(BidSite::USA);
    QTest::newRow("Motors US") << false << true << 0 << int(BidSite::Motors);
    QTest::newRow("eBay UK") << true << false << 1 << int(BidSite::UK);
    QTest::newRow("eBay Canada") << true << false << 2 << int(BidSite::Canada);
    QTest::newRow("eBay Australia") << true << false << 3 << int(BidSite::Australia);
    QTest::newRow("Motors UK: none") << false << true << 1 << -1;
    QTest::newRow("Motors Australia: none") << false << true << 3 << -1;
    QTest::newRow("home site out of range") << true << false << 4 << -1;
    QTest::newRow("negative home site") << true << false << -1 << -1;
    QTest::newRow("neither button") << false << false << 0 << -1;
}

void TestBidOrder::chooseSite()
{
    QFETCH(bool, ebay);
    QFETCH(bool, motors);
    QFETCH(int, country);
    QFETCH(int, site);
    QCOMPARE(siteCode(chooseBidSite(ebay, motors, country)), site);
}

// whatType is compared without case, so "False" counts as false, while "yes" is neither value and
// gives no site.
void TestBidOrder::siteOfRow_data()
{
    QTest::addColumn<QString>("whatType");
    QTest::addColumn<int>("country");
    QTest::addColumn<int>("site");

    QTest::newRow("regular US") << "false" << 0 << int(BidSite::USA);
    QTest::newRow("Motors US") << "true" << 0 << int(BidSite::Motors);
    QTest::newRow("regular UK") << "false" << 1 << int(BidSite::UK);
    QTest::newRow("regular Canada") << "False" << 2 << int(BidSite::Canada);
    QTest::newRow("regular Australia") << "false" << 3 << int(BidSite::Australia);
    QTest::newRow("Motors Canada: none") << "true" << 2 << -1;
    QTest::newRow("flag neither true nor false") << "yes" << 0 << -1;
    QTest::newRow("home site out of range") << "false" << 7 << -1;
}

void TestBidOrder::siteOfRow()
{
    QFETCH(QString, whatType);
    QFETCH(int, country);
    QFETCH(int, site);
    QCOMPARE(siteCode(siteForOrder(whatType, country)), site);
    // Round trip: whatTypeText and siteIndex of a site must lead back to the same site through
    // siteForOrder.
    if (site >= 0)
        QCOMPARE(siteForOrder(whatTypeText(BidSite(site)), siteIndex(BidSite(site))), BidSite(site));
}

// Each of the table's host kinds lands in its own BidHosts array under the same index. Index 0 was
// never set, so it must equal whatever the table holds by default.
void TestBidOrder::hostsComeFromTheTable()
{
    HostTable table;
    table.setHost(2, HostKind::Bid, QStringLiteral("b.ca:81"));
    table.setHost(2, HostKind::SignIn, QStringLiteral("s.ca:8443"));
    table.setHost(2, HostKind::ViewItem, QStringLiteral("v.ca"));
    table.setHost(2, HostKind::Web, QStringLiteral("w.ca"));
    const BidHosts hosts = bidHostsFrom(table);
    QCOMPARE(hosts.bid[2], "b.ca:81");
    QCOMPARE(hosts.signIn[2], "s.ca:8443");
    QCOMPARE(hosts.item[2], "v.ca");
    QCOMPARE(hosts.bid[0], table.host(0, HostKind::Bid));
}

// Only a non-empty run of ASCII digits is a valid item; a digit from another script is rejected. A
// bid is digits with at most one point, which must be followed by digits, and has no sign,
// exponent, comma or query text.
void TestBidOrder::validOrder_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("bid");
    QTest::addColumn<bool>("valid");

    QTest::newRow("whole bid") << "110000000001"
                               << "25" << true;
    QTest::newRow("decimal bid") << "1"
                                 << "1250.75" << true;
    QTest::newRow("empty item") << ""
                                << "25" << false;
    QTest::newRow("item with a letter") << "12a4"
                                        << "25" << false;
    QTest::newRow("item with a query") << "123&maxbid=1"
                                       << "25" << false;
    QTest::newRow("item with a blank") << "123 4"
                                       << "25" << false;
    QTest::newRow("item with a non-ASCII digit") << QString::fromUtf8("12\u0663") << "25" << false;
    QTest::newRow("empty bid") << "123"
                               << "" << false;
    QTest::newRow("negative bid") << "123"
                                  << "-5" << false;
    QTest::newRow("exponent") << "123"
                              << "1e+06" << false;
    QTest::newRow("thousands comma") << "123"
                                     << "1,250" << false;
    QTest::newRow("two points") << "123"
                                << "1.2.3" << false;
    QTest::newRow("point without fraction") << "123"
                                            << "25." << false;
    QTest::newRow("bid with a query") << "123"
                                      << "5&item=9" << false;
}

void TestBidOrder::validOrder()
{
    QFETCH(QString, item);
    QFETCH(QString, bid);
    QFETCH(bool, valid);

    // The sentinel shows that a valid order leaves the reason untouched, while each rejection
    // fills it with text ending in "bid not placed".
    QString why = QStringLiteral("untouched");
    QCOMPARE(validBidOrder(item, bid, &why), valid);
    if (valid)
        QCOMPARE(why, "untouched");
    else
        QVERIFY(why.endsWith(QLatin1String("bid not placed")));
}

void TestBidOrder::stage1_data()
{
    QTest::addColumn<BidSite>("site");
    QTest::addColumn<QString>("address");

    // The bid text goes into the query as given, and the partner id stays empty.
    const QString query = QStringLiteral("/ws/eBayISAPI.dll?MfcISAPICommand=MakeBid&fb=2&co_partnerid=&item=987654"
                                         "&maxbid=12.5");
    QTest::newRow("United States") << BidSite::USA << "http://bid.us.test" + query;
    QTest::newRow("United Kingdom, port kept") << BidSite::UK << "http://bid.uk.test:8080" + query;
    QTest::newRow("Canada") << BidSite::Canada << "http://bid.ca.test" + query;
    QTest::newRow("Australia") << BidSite::Australia << "http://bid.au.test" + query;
    // Motors uses the United States bid host with "/ebaymotors" placed before the same path.
    QTest::newRow("Motors") << BidSite::Motors << "http://bid.us.test/ebaymotors" + query;
}

void TestBidOrder::stage1()
{
    QFETCH(BidSite, site);
    QFETCH(QString, address);
    QCOMPARE(stage1Address(site, testHosts(), QStringLiteral("987654"), QStringLiteral("12.5")), address);
}

// The host comparison ignores case, and writing the default port 443 is accepted. A configured
// port must match exactly. Any address that is relative, empty, has the host only as a prefix or
// behind user info, or contains a blank, tab, line break or NUL is refused.
void TestBidOrder::signInAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("signInHost");
    QTest::addColumn<bool>("allowed");

    const QString host = QStringLiteral("signin.example.com");
    QTest::newRow("the sign-in host") << "https://signin.example.com/ws/eBayISAPI.dll?SignIn&ru=x" << host << true;
    QTest::newRow("host in another case") << "https://SignIn.Example.COM/ws/x" << host << true;
    QTest::newRow("default port written out") << "https://signin.example.com:443/x" << host << true;
    QTest::newRow("configured port") << "https://127.0.0.1:4443/x"
                                     << "127.0.0.1:4443" << true;
    QTest::newRow("configured port missing") << "https://127.0.0.1/x"
                                             << "127.0.0.1:4443" << false;
    QTest::newRow("other port") << "https://signin.example.com:8443/x" << host << false;
    QTest::newRow("other host") << "https://evil.example.net/ws/x" << host << false;
    QTest::newRow("host as a prefix") << "https://signin.example.com.evil.net/x" << host << false;
    QTest::newRow("user part before the host") << "https://signin.example.com@evil.net/x" << host << false;
    QTest::newRow("empty") << "" << host << false;
    QTest::newRow("relative") << "/ws/eBayISAPI.dll?SignIn" << host << false;
    QTest::newRow("blank in the path") << "https://signin.example.com/ws/a b" << host << false;
    QTest::newRow("line break in the path") << "https://signin.example.com/x\r\nCookie: a=1" << host << false;
    QTest::newRow("tab") << "https://signin.example.com/x\ty" << host << false;
    QTest::newRow("nul") << QString("https://signin.example.com/x") + QChar(0) << host << false;
}

void TestBidOrder::signInAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, signInHost);
    QFETCH(bool, allowed);
    QCOMPARE(signInAddressAllowed(address, signInHost), allowed);
}

QTEST_GUILESS_MAIN(TestBidOrder)
#include "tst_bidorder.moc"
