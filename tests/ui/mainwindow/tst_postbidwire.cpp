// The reading of the item page after a placed bid, in the main window against the local site: the text
// of each reader in the status field and the item's result cells, the scheduler re-armed, the bid the
// request was sent for, a dropped page and a failed request.
#include <QSignalSpy>
#include <QTest>

#include "app/VantrelApp.h"
#include "core/FileFormats.h"
#include "core/bidding/BidConversation.h"
#include "core/engines/Engines.h"
#include "core/scheduler/Scheduler.h"
#include "core/statussync/PostBidReader.h"
#include "core/statussync/PriceSync.h"
#include "fakesite/FakeSite.h"
#include "platform/HostTable.h"
#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "support/SavedPages.h"
#include "support/SyncTimers.h"
#include "support/Timers.h"
#include "support/ui/AppTestMain.h"
#include "support/ui/ListBoxes.h"
#include "support/ui/SyncWireSupport.h"
#include "ui/controls/Controls.h"

using core::Site;
using fakesite::Reply;
using syncwire::addRow;
using syncwire::column;
using testpages::savedPage;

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
    // "Bid Placed" shown for `item`, as a placed bid ends. Its item page is asked for with
    // the post-bid reader's request(), as on a placed bid.
    void placedBid(const QString& item);
    // `reply` as the item page of `item` on `site`'s item host.
    void routeItemPage(Site site, const QByteArray& item, const Reply& reply)
    {
        const QByteArray prefix = site == Site::Motors ? "/ebaymotors" : "";
        const auto server = site == Site::Motors ? fakesite::Site::US : static_cast<fakesite::Site>(site);
        m_site.route(server, "GET", prefix + viewItem + item, reply);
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

void PostBidWireTest::placedBid(const QString& item)
{
    // Said through the conversation's end for a bid that sends nothing: a real placed bid would ask for
    // the item page itself, and the reading after a bid is what is tested here.
    App().engines().conversation().refuse(item, QStringLiteral("Bid Placed"));
}

void PostBidWireTest::readers_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<int>("currency");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("autobid");
    QTest::addColumn<QString>("text");

    // The line feed before the price has become a blank.
    QTest::newRow("US") << Site::US << 0 << savedPage("sync/postbid_us.html") << true
                        << "  Current Bid Price is :1234.50";
    QTest::newRow("UK") << Site::UK << 1 << savedPage("sync/postbid_uk.html") << false
                        << "  Current Bid Price is :7.50";
    QTest::newRow("Canada") << Site::Canada << 2 << savedPage("sync/postbid_bidder.html") << true << bidderText;
    // The reader follows the bid's currency, not the site the page came from.
    QTest::newRow("Canadian dollars on the US site")
        << Site::US << 2 << savedPage("sync/postbid_bidder.html") << false << bidderText;
    QTest::newRow("Australia") << Site::Australia << 3 << savedPage("sync/postbid_bidder.html") << false << bidderText;
    QTest::newRow("Motors") << Site::Motors << 0 << savedPage("sync/postbid_bidder.html") << true << bidderText;
}

void PostBidWireTest::readers()
{
    QFETCH(Site, site);
    QFETCH(int, currency);
    QFETCH(QByteArray, page);
    QFETCH(bool, autobid);
    QFETCH(QString, text);
    routeItemPage(site, "301", Reply::html(page));
    MainWindow& w = mainWindow();
    addRow(w, QStringLiteral("301"));
    addRow(w, QStringLiteral("302"), QStringLiteral("false"), QStringLiteral("0"), QStringLiteral("9.00"),
           QStringLiteral("Bid Placed but you've been outbid."));
    addRow(w, QStringLiteral("301"));
    placedBid(QStringLiteral("301"));
    App().settings().autobid = autobid;
    testtimers::timerNamed(App().engines().scheduler(), "autobidtimer").setMode(0);

    // What the status field shows while the page is on its way.
    QString progress;
    connect(App().engines().postBidReader().findChild<HttpClient*>(QStringLiteral("httpUpdatebidUSA")),
            &HttpClient::Connected, this, [&] { progress = w.editfieldreceive->text(); });
    App().engines().postBidReader().request(site, QStringLiteral("301"), currency);
    QTRY_COMPARE(w.editfieldreceive->text(), text);

    QCOMPARE(progress, QStringLiteral("Bid Placed\nUpdating Status of Item:301"));
    QCOMPARE(column(w, BidStatus), (QStringList{text, "Bid Placed but you've been outbid.", text}));
    QCOMPARE(testtimers::timerNamed(App().engines().scheduler(), "autobidtimer").mode(), autobid ? 1 : 0);
    // The reading leaves the price sync and the rows' other cells alone.
    QCOMPARE(column(w, CurrentPrice), (QStringList{"1.00", "1.00", "1.00"}));
}

// The page is read as the page of the bid it was requested for (Canadian dollars: the high bidder too),
// and only that item's rows get its text.
void PostBidWireTest::readsTheBidTheRequestWasSentFor()
{
    routeItemPage(Site::Canada, "401", Reply::html(savedPage("sync/postbid_bidder.html")));
    MainWindow& w = mainWindow();
    addRow(w, QStringLiteral("401"));
    addRow(w, QStringLiteral("402"));
    placedBid(QStringLiteral("401"));

    App().engines().postBidReader().request(Site::Canada, QStringLiteral("401"), 2);
    QTRY_COMPARE(w.editfieldreceive->text(), bidderText);
    QCOMPARE(column(w, BidStatus), (QStringList{bidderText, ""}));
}

// A high bidder with a "," would split the row's record in the list file; the cell gets a blank.
void PostBidWireTest::resultCellsKeepRecordsWhole()
{
    routeItemPage(Site::Canada, "501",
                  Reply::html("<font>High bidder:</font><a href=\"x?requested=jo,ann&amp;x=1\">jo</a>"
                              "<td>Current bid: C $1,015.00</td>"));
    MainWindow& w = mainWindow();
    addRow(w, QStringLiteral("501"));
    placedBid(QStringLiteral("501"));

    App().engines().postBidReader().request(Site::Canada, QStringLiteral("501"), 2);
    QTRY_COMPARE(w.editfieldreceive->text(), QStringLiteral(" High Bidder is :jo,ann  Current Bid Price is :1015.00"));
    QCOMPARE(testsupport::listCell(*w.auctionlist, 0, BidStatus),
             QStringLiteral(" High Bidder is :jo ann  Current Bid Price is :1015.00"));
}

// A Motors bid in pounds has no reader: the progress line and the engine's result stay.
void PostBidWireTest::noReaderDropsThePage()
{
    routeItemPage(Site::Motors, "601", Reply::html(savedPage("sync/postbid_us.html")));
    MainWindow& w = mainWindow();
    addRow(w, QStringLiteral("601"));
    placedBid(QStringLiteral("601"));
    App().settings().autobid = true;
    testtimers::timerNamed(App().engines().scheduler(), "autobidtimer").setMode(0);

    QSignalSpy pages(App().engines().postBidReader().findChild<HttpClient*>(QStringLiteral("httpUpdatebidUSA")),
                     &HttpClient::PageReceived);
    App().engines().postBidReader().request(Site::Motors, QStringLiteral("601"), 1);
    QVERIFY(pages.wait());
    QCOMPARE(w.editfieldreceive->text(), QStringLiteral("Bid Placed\nUpdating Status of Item:601"));
    QCOMPARE(testsupport::listCell(*w.auctionlist, 0, BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(testtimers::timerNamed(App().engines().scheduler(), "autobidtimer").mode(), 0);
}

void PostBidWireTest::failedRequest()
{
    MainWindow& w = mainWindow();
    addRow(w, QStringLiteral("701"));
    w.syncmenu->setListIndex(3);
    placedBid(QStringLiteral("701"));
    // Still paused by the bid.
    syncIntervalTimer(App().engines().priceSync()).setMode(0);
    App().settings().autobid = true;
    testtimers::timerNamed(App().engines().scheduler(), "autobidtimer").setMode(0);

    m_fixture.env->hosts.setHost(0, HostKind::ViewItem,
                                 QStringLiteral("127.0.0.1:%1").arg(fakesite::FakeSite::closedPort()));
    App().engines().postBidReader().request(Site::US, QStringLiteral("701"), 0);
    QTRY_COMPARE(w.editfieldreceive->text(), QStringLiteral("Error Updating Bid - Please check settings"));
    QCOMPARE(syncIntervalTimer(App().engines().priceSync()).mode(), 2);
    QCOMPARE(testtimers::periodOf(syncIntervalTimer(App().engines().priceSync())), 3600000);
    QCOMPARE(testsupport::listCell(*w.auctionlist, 0, BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(testtimers::timerNamed(App().engines().scheduler(), "autobidtimer").mode(), 0);
}

VANTREL_APP_TEST_MAIN(PostBidWireTest)
#include "tst_postbidwire.moc"
