/*
 * Checks the network-free parts of a bid order. bidHostsFrom copies a HostTable into per-site host
 * arrays. validBidOrder accepts or refuses an item number and bid text, writing a reason when it
 * refuses. stage1Address builds the first bid address for each site. signInAddressAllowed decides
 * whether a redirect target may be followed. Each check pairs a _data function of rows with a
 * function that fetches one row and compares the result of a single call, so rows share nothing
 * but the fixed test hosts.
 */
#include <QtTest>

#include "core/bidding/BidOrder.h"
#include "platform/HostTable.h"
#include "support/BidForms.h"

using namespace bidding;
using core::Site;

// Registers Site with Qt's meta-type system so it can be a test data column and be read back by
// QFETCH.
Q_DECLARE_METATYPE(core::Site)

class TestBidOrder : public QObject
{
    Q_OBJECT

private slots:
    void hostsComeFromTheTable();
    void validOrder_data();
    void validOrder();
    void stage1_data();
    void stage1();
    void signInAddress_data();
    void signInAddress();
};

// Index 2 gets all four kinds, and bid, signIn and item must read back from their own arrays.
// Index 0 is never set here and must match what the table itself holds, so entries not set come
// through as the table has them.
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

// Items must be ASCII digits only, with no blanks, letters or query characters. A bid must be a
// plain positive decimal: no sign, exponent, comma or trailing point, and at most two decimals.
// The rows containing & check that neither value can add a query parameter to the bid address.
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
    // U+0663 counts as a digit in Unicode but is not ASCII, so it is refused.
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
    // No site bids in fractions of a cent: a third decimal is refused, not rounded.
    QTest::newRow("no decimals") << "123"
                                 << "25" << true;
    QTest::newRow("one decimal") << "123"
                                 << "25.5" << true;
    QTest::newRow("two decimals") << "123"
                                  << "25.50" << true;
    QTest::newRow("three decimals") << "123"
                                    << "25.505" << false;
    QTest::newRow("three decimals, all zero") << "123"
                                              << "25.000" << false;
    QTest::newRow("three decimals under a cent") << "123"
                                                 << "0.005" << false;
    // What the entry window stores for an empty bid field is no bid: never sent as a bid of 0.
    QTest::newRow("zero") << "123"
                          << "0" << false;
    QTest::newRow("zero with decimals") << "123"
                                        << "0.00" << false;
    QTest::newRow("a cent") << "123"
                            << "0.01" << true;
}

// why starts as a marker, so a valid order must leave it unchanged and a refused one must write a
// reason ending in "bid not placed".
void TestBidOrder::validOrder()
{
    QFETCH(QString, item);
    QFETCH(QString, bid);
    QFETCH(bool, valid);

    QString why = QStringLiteral("untouched");
    QCOMPARE(validBidOrder(item, bid, &why), valid);
    if (valid)
        QCOMPARE(why, "untouched");
    else
        QVERIFY(why.endsWith(QLatin1String("bid not placed")));
}

void TestBidOrder::stage1_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<QString>("address");

    // The query is the same for every site, with an empty partner id and the bid text 12.5 passed
    // through unchanged. Only the host differs, plus the /ebaymotors prefix that Motors adds on
    // the United States bid host.
    const QString query = QStringLiteral("/ws/eBayISAPI.dll?MfcISAPICommand=MakeBid&fb=2&co_partnerid=&item=987654"
                                         "&maxbid=12.5");
    QTest::newRow("United States") << Site::US << "http://bid.us.test" + query;
    QTest::newRow("United Kingdom, port kept") << Site::UK << "http://bid.uk.test:8080" + query;
    QTest::newRow("Canada") << Site::Canada << "http://bid.ca.test" + query;
    QTest::newRow("Australia") << Site::Australia << "http://bid.au.test" + query;
    QTest::newRow("Motors") << Site::Motors << "http://bid.us.test/ebaymotors" + query;
}

void TestBidOrder::stage1()
{
    QFETCH(Site, site);
    QFETCH(QString, address);
    // testHosts supplies the other sites' hosts; the row expectations show them as bid.us.test,
    // bid.ca.test and bid.au.test.
    BidHosts hosts = bidtest::testHosts();
    hosts.bid[1] = QStringLiteral("bid.uk.test:8080"); // a port of its own, which the address must keep
    QCOMPARE(stage1Address(site, hosts, QStringLiteral("987654"), QStringLiteral("12.5")), address);
}

void TestBidOrder::signInAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("signInHost");
    QTest::addColumn<bool>("allowed");

    // Host names compare without case, and an explicit :443 counts as the default. A configured
    // port must be present and no other port passes. The address must be absolute and name exactly
    // that host, with no user part, and contain no blank, tab, line break or nul.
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
