// The reading of the item page after a placed bid: the one-line text each reader makes of saved pages
// (tests/data/sync) and of small inline pages.
#include "core/statussync/PostBidPage.h"

#include "core/AuctionListModel.h"
#include "core/statussync/PostBidReader.h"
#include "fakesite/FakeSite.h"
#include "platform/HostTable.h"
#include "platform/HttpClient.h"
#include "support/BidForms.h"
#include "support/ListRows.h"
#include "support/SavedPages.h"
#include "support/SpyTexts.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using testpages::savedText;
using testsignals::texts;

// Registers std::optional<QString> with Qt's meta-type system. text_data can then hold an expected
// result that may have no value at all, and QTEST can compare it with what readPostBidPage
// returns.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(core::Site)

namespace {

// Item page path that readerReadsItsBid routes on the fake site. The test appends the item number
// and, for Motors, puts "/ebaymotors" in front, so only that exact request matches the route.
const QByteArray viewItem = "/ws/eBayISAPI.dll?ViewItem&item=";

// Two entries of `item` and one of another, with the engine's result in each.
void fillList(AuctionListModel& list, const QString& item)
{
    // Rows 0 and 2 get the item and row 1 gets "999". A test can then check that a read writes
    // both entries of its item and leaves the middle row at "Bid Placed".
    for (const QString& number : {item, QStringLiteral("999"), item})
        list.append(testrows::entriesOf({testrows::row({.item = number,
                                                        .title = {},
                                                        .price = QStringLiteral("1.00"),
                                                        .end = {},
                                                        .limit = QStringLiteral("9.00"),
                                                        .lead = QStringLiteral("3"),
                                                        .status = QStringLiteral("Bid Placed")})}));
}

// Collects the BidStatus cell of each row from top to bottom; an empty list gives an empty
// QStringList. The tests compare it whole, so the row order counts.
QStringList results(const AuctionListModel& list)
{
    QStringList cells;
    for (int row = 0; row < list.rowCount(); ++row)
        cells << list.cell(row, BidStatus);
    return cells;
}

} // namespace

// One fake site is started once for the whole run, and a fresh TestEnvironment is built over it
// for each test function. Routes and recorded requests are cleared before each test, so none
// carries over from the test before.
class TestPostBidPage final : public QObject
{
    Q_OBJECT

private slots:
    // If the site cannot start, QtTest runs none of the test functions, rather than letting each
    // request wait and fail on its own.
    void initTestCase() { QVERIFY(m_site.start()); }
    void init()
    {
        // A new environment per test means the ViewItem host that readerFailedRequest points
        // elsewhere is gone by the next test.
        m_env = std::make_unique<TestEnvironment>(m_site);
        m_site.clearRoutes();
        m_site.clearRequests();
    }
    // Destroys the environment after each test, before the next init builds another.
    void cleanup() { m_env.reset(); }

    void readerReadsItsBid_data();
    void readerReadsItsBid();
    void readerFailedRequest();
    void text_data();
    void text();
    void postBidItemPage_data();
    void postBidItemPage();

private:
    fakesite::FakeSite m_site;
    // Held by pointer so init and cleanup can rebuild it for each test while m_site lives for the
    // whole run.
    std::unique_ptr<TestEnvironment> m_env;
};

// Each row gives a page, the whatType text ("true" or "false"), the whatDollar index and the
// expected one-line text, or no value where no reader fits that pair.
void TestPostBidPage::text_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("whatType");
    QTest::addColumn<int>("whatDollar");
    QTest::addColumn<std::optional<QString>>("text");

    using T = std::optional<QString>;
    // The same bidder page is read under several whatType/whatDollar pairs. Whether a bidder
    // appears depends on the pair, not on the page.
    const QString bidder = savedText("sync/postbid_bidder.html");
    // With "false" and index 0 or 1 the text holds only the price, after two blanks. Index 2 or 3,
    // or "true" with 0, puts " High Bidder is :" and the bidder in front.
    QTest::newRow("us") << savedText("sync/postbid_us.html") << "false" << 0 << T("  Current Bid Price is :1234.50");
    QTest::newRow("uk") << savedText("sync/postbid_uk.html") << "false" << 1 << T("  Current Bid Price is :7.50");
    QTest::newRow("canada") << bidder << "false" << 2 << T(" High Bidder is :bidder1  Current Bid Price is :15.00");
    QTest::newRow("australia") << bidder << "false" << 3 << T(" High Bidder is :bidder1  Current Bid Price is :15.00");
    QTest::newRow("motors") << bidder << "true" << 0 << T(" High Bidder is :bidder1  Current Bid Price is :15.00");
    // The reader follows the bid's currency: a US-dollar bid shows no bidder on the same page.
    QTest::newRow("us dollars on a bidder page") << bidder << "false" << 0 << T("  Current Bid Price is :15.00");
    // Without a bid label, the amount after the first "US $" is taken for index 0 and after the
    // first "GBP" for index 1.
    QTest::newRow("no bid label: first dollar") << "<p>US $3.00</p>"
                                                << "false" << 0 << T("  Current Bid Price is :3.00");
    QTest::newRow("no bid label: first GBP") << "<p>GBP 4.00</p>"
                                             << "false" << 1 << T("  Current Bid Price is :4.00");
    // The bidder runs from "requested=" to "&" and the price from "$" to "<". The '|', '~' and 'é'
    // each turn into one blank, so "ab|c~dé" reads "ab c d " and "1é2" reads "1 2"; the bidder's
    // trailing blank makes three before "Current".
    QTest::newRow("odd characters become blanks")
        << QStringLiteral("bidder:</font><a href=?requested=ab|c~d\u00e9&x>bid: $1\u00e92<") << "false" << 2
        << T(" High Bidder is :ab c d   Current Bid Price is :1 2");
    // An empty page still gives the labels with nothing after them, a value and not an absent
    // result. The labels depend only on the pair.
    QTest::newRow("empty page, us") << ""
                                    << "false" << 0 << T("  Current Bid Price is :");
    QTest::newRow("empty page, canada") << ""
                                        << "false" << 2 << T(" High Bidder is :  Current Bid Price is :");
    // "true" with index 1 has no reader, so the result holds no value at all, unlike the
    // empty-page rows.
    QTest::newRow("no reader") << bidder << "true" << 1 << T();
    // A page without "requested=" names no bidder: nothing of the page text may stand in for one.
    QTest::newRow("no requested= marker")
        << QStringLiteral("<html><body><h1>Bidding has ended</h1><p>Tom & Jerry</p>bid: $5<") << "true" << 0
        << T(" High Bidder is :  Current Bid Price is :5");
    // A closing marker missing far down the page: each value stops at 64 characters.
    QTest::newRow("oversized bidder and price")
        << QStringLiteral("requested=") + QString(200, QLatin1Char('b')) + QStringLiteral("&x bid: $") +
               QString(300, QLatin1Char('9')) + QStringLiteral("<")
        << "false" << 2
        << T(QStringLiteral(" High Bidder is :") + QString(64, QLatin1Char('b')) +
             QStringLiteral("  Current Bid Price is :") + QString(64, QLatin1Char('9')));
}

// QTEST compares the whole optional. A text where none is expected fails, and so does no value
// where a text is expected.
void TestPostBidPage::text()
{
    QFETCH(QString, page);
    QFETCH(QString, whatType);
    QFETCH(int, whatDollar);
    QTEST(statussync::readPostBidPage(page, whatType, whatDollar), "text");
}

// Each row gives the site the page is fetched from, the bid's currency index and the text expected
// in the rows.
void TestPostBidPage::readerReadsItsBid_data()
{
    QTest::addColumn<core::Site>("site");
    QTest::addColumn<int>("currency");
    QTest::addColumn<QString>("text"); // empty: no reader fits, the page is dropped

    // Every fitting row expects this one text, because the route always serves the bidder page.
    const QString bidder = QStringLiteral(" High Bidder is :bidder1  Current Bid Price is :15.00");
    // The reader follows the bid's currency, not the site the page came from.
    QTest::newRow("Canadian dollars on the US site") << core::Site::US << 2 << bidder;
    QTest::newRow("Motors") << core::Site::Motors << 0 << bidder;
    // Motors with index 1 is the same pair as the "no reader" row of text_data, so the fetched
    // page is dropped.
    QTest::newRow("Motors in pounds") << core::Site::Motors << 1 << QString();
}

// The page is read for the bid it was requested for; its text replaces the status and the result of
// every entry of the item, and a page no reader fits changes nothing.
void TestPostBidPage::readerReadsItsBid()
{
    QFETCH(core::Site, site);
    QFETCH(int, currency);
    QFETCH(QString, text);
    // Motors pages are fetched from the US fake site under "/ebaymotors", so the route is
    // registered with that prefix on Site::US.
    const QByteArray prefix = site == core::Site::Motors ? "/ebaymotors" : "";
    m_site.route(fakesite::Site::US, "GET", prefix + viewItem + "401",
                 fakesite::Reply::html(savedText("sync/postbid_bidder.html").toUtf8()));
    AuctionListModel list;
    fillList(list, QStringLiteral("401"));
    statussync::PostBidReader reader(list);
    // The reader's own HTTP client is found by its object name. Its PageReceived shows that the
    // reply arrived even when the reader emits nothing else, as in the no-reader case.
    auto* client = reader.findChild<HttpClient*>(QStringLiteral("httpUpdatebidUSA"));
    QVERIFY(client);
    QSignalSpy changed(&reader, &statussync::PostBidReader::statusChanged);
    QSignalSpy appended(&reader, &statussync::PostBidReader::statusAppended);
    QSignalSpy read(&reader, &statussync::PostBidReader::read);
    QSignalSpy pages(client, &HttpClient::PageReceived);

    reader.request(site, QStringLiteral("401"), currency);
    // The test waits on the page rather than on statusChanged, because a page with no reader emits
    // nothing after it arrives.
    QVERIFY(pages.wait());
    // The "Updating Status" line is appended once the request is sent, in the fitting and the
    // non-fitting case alike.
    QCOMPARE(texts(appended), QStringList{QStringLiteral("\nUpdating Status of Item:401")});
    if (text.isEmpty()) {
        // With no reader fitting, neither statusChanged nor read fires, and all three rows keep
        // "Bid Placed".
        QVERIFY(changed.isEmpty() && read.isEmpty());
        QCOMPARE(results(list), (QStringList{"Bid Placed", "Bid Placed", "Bid Placed"}));
        return;
    }
    // The text is sent once as the new status and written into rows 0 and 2 only; row 1, of item
    // "999", is untouched.
    QCOMPARE(texts(changed), QStringList{text});
    QCOMPARE(read.count(), 1);
    // The first argument of read is the item number the page was requested for.
    QCOMPARE(read.at(0).at(0).toString(), QStringLiteral("401"));
    QCOMPARE(results(list), (QStringList{text, "Bid Placed", text}));
}

void TestPostBidPage::readerFailedRequest()
{
    // Points the index-0 ViewItem host at closedPort on the local machine, and the test then waits
    // for failed. The host table belongs to m_env, which cleanup discards.
    m_env->hosts.setHost(0, HostKind::ViewItem, QStringLiteral("127.0.0.1:%1").arg(fakesite::FakeSite::closedPort()));
    AuctionListModel list;
    fillList(list, QStringLiteral("701"));
    statussync::PostBidReader reader(list);
    QSignalSpy changed(&reader, &statussync::PostBidReader::statusChanged);
    QSignalSpy failed(&reader, &statussync::PostBidReader::failed);

    reader.request(core::Site::US, QStringLiteral("701"), 0);
    QVERIFY(failed.wait());
    // A failed request replaces the status with the error text and writes nothing into any row.
    QCOMPARE(texts(changed), QStringList{QStringLiteral("Error Updating Bid - Please check settings")});
    QCOMPARE(results(list), (QStringList{"Bid Placed", "Bid Placed", "Bid Placed"}));
}

// Each row gives the expected address for item 4711. The path is
// "/ws/eBayISAPI.dll?ViewItem&item=" on the site's item host, and Motors uses the US host with
// "/ebaymotors" in front.
void TestPostBidPage::postBidItemPage_data()
{
    QTest::addColumn<core::Site>("site");
    QTest::addColumn<QString>("address");

    QTest::newRow("United States") << core::Site::US << "http://item.us.test/ws/eBayISAPI.dll?ViewItem&item=4711";
    QTest::newRow("Motors") << core::Site::Motors
                            << "http://item.us.test/ebaymotors/ws/eBayISAPI.dll?ViewItem&item=4711";
    QTest::newRow("United Kingdom") << core::Site::UK << "http://item.uk.test/ws/eBayISAPI.dll?ViewItem&item=4711";
    QTest::newRow("Canada") << core::Site::Canada << "http://item.ca.test:81/ws/eBayISAPI.dll?ViewItem&item=4711";
    QTest::newRow("Australia") << core::Site::Australia << "http://item.au.test/ws/eBayISAPI.dll?ViewItem&item=4711";
}

void TestPostBidPage::postBidItemPage()
{
    QFETCH(core::Site, site);
    QFETCH(QString, address);

    // A local table from bidtest::testHosts; the change below touches only this call.
    bidding::BidHosts hosts = bidtest::testHosts();
    hosts.item[2] = QStringLiteral("item.ca.test:81"); // a port of its own, which the address must keep
    QCOMPARE(statussync::postBidItemAddress(site, hosts, QStringLiteral("4711")), address);
}

VANTREL_TEST_MAIN(TestPostBidPage)
#include "tst_postbidpage.moc"
