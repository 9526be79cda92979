// The reading of the item page after a placed bid, in the main window against the local site: the text
// of each reader in the status field and the item's result cells, the scheduler re-armed, the bid the
// request was sent for, a dropped page and a failed request.
#include <QSignalSpy>
#include <QTest>

#include "core/bidding/BidConversation.h"
#include "core/scheduler/Scheduler.h"
#include "core/FileFormats.h"
#include "app/VantrelApp.h"
#include "ui/mainwindow/BidConversation.h"
#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "ui/controls/Controls.h"
#include "support/AppTestMain.h"
#include "sync/SyncWireSupport.h"

using core::Site;
using fakesite::Reply;
using syncwire::addRow;
using syncwire::column;
using syncwire::savedPage;

Q_DECLARE_METATYPE(core::Site)

namespace {

const QByteArray viewItem = "/ws/eBayISAPI.dll?ViewItem&item=";
const QString bidderText = QStringLiteral(" High Bidder is :bidder1  Current Bid Price is :15.00");

} // namespace

class PostBidWireTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_site.start()); }
    void init();
    void cleanup() { m_fixture.finish(); }

    void readers_data();
    void readers();
    void readsTheBidTheRequestWasSentFor();
    void resultCellsKeepRecordsWhole();
    void noReaderDropsThePage();
    void failedRequest();

private:
    // A bid on `site` for `item` in `currency` whose result "Bid Placed" is shown, with the post-bid
    // request noted as the bid engine notes it; the bid's own stage 1 is dropped at once.
    void placedBid(Site site, const QString& item, int currency);
    QString postBidAddress(const QString& item) const
    {
        return QStringLiteral("http://") + m_site.httpHost(fakesite::Site::US) + QString::fromLatin1(viewItem) + item;
    }

    fakesite::FakeSite m_site;
    AppTestFixture m_fixture;
};

void PostBidWireTest::init()
{
    m_fixture.start();
    m_fixture.env->useSite(m_site);
    m_site.clearRoutes();
    m_site.clearRequests();
}

void PostBidWireTest::placedBid(Site site, const QString& item, int currency)
{
    MainWindow& w = mainWindow();
    w.passwd->setText(QStringLiteral("pw"));
    bidding::BidConversation& bid = bidding::conversation(w);
    bidding::BidRequest order;
    order.itemNumber = item;
    order.bidLimit = QStringLiteral("25.00");
    order.currency = currency;
    order.site = site;
    order.password = w.passwd->text();
    QCOMPARE(bid.startBid(order), bidding::StartResult::Started);
    w.bidConversation().stage1socket->close();
    bid.notePostBid();
    w.editfieldreceive->setText(QStringLiteral("Bid Placed"));
    bid.writeResultCells(item, QStringLiteral("Bid Placed"));
}

void PostBidWireTest::readers_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<int>("currency");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("autobid");
    QTest::addColumn<QString>("text");

    // The line feed before the price has become a blank.
    QTest::newRow("US") << Site::US << 0 << savedPage("postbid_us.html") << true << "  Current Bid Price is :1234.50";
    QTest::newRow("UK") << Site::UK << 1 << savedPage("postbid_uk.html") << false << "  Current Bid Price is :7.50";
    QTest::newRow("Canada") << Site::Canada << 2 << savedPage("postbid_bidder.html") << true << bidderText;
    // The reader follows the bid's currency, not the site the page came from.
    QTest::newRow("Canadian dollars on the US site")
        << Site::US << 2 << savedPage("postbid_bidder.html") << false << bidderText;
    QTest::newRow("Australia") << Site::Australia << 3 << savedPage("postbid_bidder.html") << false << bidderText;
    QTest::newRow("Motors") << Site::Motors << 0 << savedPage("postbid_bidder.html") << true << bidderText;
}

void PostBidWireTest::readers()
{
    QFETCH(Site, site);
    QFETCH(int, currency);
    QFETCH(QByteArray, page);
    QFETCH(bool, autobid);
    QFETCH(QString, text);
    m_site.route(fakesite::Site::US, "GET", viewItem + "301", Reply::html(page));
    MainWindow& w = mainWindow();
    addRow(w, QStringLiteral("301"));
    addRow(w, QStringLiteral("302"), QStringLiteral("false"), QStringLiteral("0"), QStringLiteral("9.00"),
           QStringLiteral("Bid Placed but you've been outbid."));
    addRow(w, QStringLiteral("301"));
    placedBid(site, QStringLiteral("301"), currency);
    App().settings().autobid = autobid;
    w.bidScheduler().autobidtimer->setMode(0);

    // What the status field shows while the page is on its way.
    QString progress;
    connect(w.httpUpdatebidUSA, &HttpClient::Connected, this, [&] { progress = w.editfieldreceive->text(); });
    w.httpUpdatebidUSA->get(postBidAddress(QStringLiteral("301")));
    QTRY_COMPARE(w.editfieldreceive->text(), text);

    QCOMPARE(progress, QStringLiteral("Bid Placed\nUpdating Status of Item:301"));
    QCOMPARE(column(w, BidStatus), (QStringList{text, "Bid Placed but you've been outbid.", text}));
    QCOMPARE(w.bidScheduler().autobidtimer->mode(), autobid ? 1 : 0);
    // The reading leaves the price sync and the rows' other cells alone.
    QCOMPARE(column(w, CurrentPrice), (QStringList{"1.00", "1.00", "1.00"}));
}

// A bid started between the request and its reply changes App's bid fields; the page is still read as
// the page of the bid it was requested for.
void PostBidWireTest::readsTheBidTheRequestWasSentFor()
{
    m_site.route(fakesite::Site::US, "GET", viewItem + "401", Reply::html(savedPage("postbid_bidder.html")));
    MainWindow& w = mainWindow();
    addRow(w, QStringLiteral("401"));
    addRow(w, QStringLiteral("402"));
    placedBid(Site::Canada, QStringLiteral("401"), 2);

    w.httpUpdatebidUSA->get(postBidAddress(QStringLiteral("401")));
    App().gitemnumber = QStringLiteral("402");
    App().whattype = QStringLiteral("false");
    App().whatdollar = 1;
    QTRY_COMPARE(w.editfieldreceive->text(), bidderText);
    QCOMPARE(column(w, BidStatus), (QStringList{bidderText, ""}));
}

// A high bidder with a "," would split the row's record in the list file; the cell gets a blank.
void PostBidWireTest::resultCellsKeepRecordsWhole()
{
    m_site.route(fakesite::Site::US, "GET", viewItem + "501",
                 Reply::html("<font>High bidder:</font><a href=\"x?requested=jo,ann&amp;x=1\">jo</a>"
                             "<td>Current bid: C $1,015.00</td>"));
    MainWindow& w = mainWindow();
    addRow(w, QStringLiteral("501"));
    placedBid(Site::Canada, QStringLiteral("501"), 2);

    w.httpUpdatebidUSA->get(postBidAddress(QStringLiteral("501")));
    QTRY_COMPARE(w.editfieldreceive->text(), QStringLiteral(" High Bidder is :jo,ann  Current Bid Price is :1015.00"));
    QCOMPARE(w.auctionlist->cell(0, BidStatus),
             QStringLiteral(" High Bidder is :jo ann  Current Bid Price is :1015.00"));
}

// A Motors bid in pounds has no reader: the progress line and the engine's result stay.
void PostBidWireTest::noReaderDropsThePage()
{
    m_site.route(fakesite::Site::US, "GET", viewItem + "601", Reply::html(savedPage("postbid_us.html")));
    MainWindow& w = mainWindow();
    addRow(w, QStringLiteral("601"));
    placedBid(Site::Motors, QStringLiteral("601"), 1);
    App().settings().autobid = true;
    w.bidScheduler().autobidtimer->setMode(0);

    QSignalSpy pages(w.httpUpdatebidUSA, &HttpClient::PageReceived);
    w.httpUpdatebidUSA->get(postBidAddress(QStringLiteral("601")));
    QVERIFY(pages.wait());
    QCOMPARE(w.editfieldreceive->text(), QStringLiteral("Bid Placed\nUpdating Status of Item:601"));
    QCOMPARE(w.auctionlist->cell(0, BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(w.bidScheduler().autobidtimer->mode(), 0);
}

void PostBidWireTest::failedRequest()
{
    MainWindow& w = mainWindow();
    addRow(w, QStringLiteral("701"));
    w.syncmenu->setListIndex(3);
    placedBid(Site::US, QStringLiteral("701"), 0);
    // Still paused by the bid.
    w.syncropricetimer->setMode(0);
    App().settings().autobid = true;
    w.bidScheduler().autobidtimer->setMode(0);

    w.httpUpdatebidUSA->get(QStringLiteral("http://127.0.0.1:%1").arg(fakesite::FakeSite::closedPort()) +
                            QString::fromLatin1(viewItem) + QStringLiteral("701"));
    QTRY_COMPARE(w.editfieldreceive->text(), QStringLiteral("Error Updating Bid - Please check settings"));
    QCOMPARE(w.syncropricetimer->mode(), 2);
    QCOMPARE(w.syncropricetimer->period(), 3600000);
    QCOMPARE(w.auctionlist->cell(0, BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(w.bidScheduler().autobidtimer->mode(), 0);
}

VANTREL_APP_TEST_MAIN(PostBidWireTest)
#include "tst_postbidwire.moc"
