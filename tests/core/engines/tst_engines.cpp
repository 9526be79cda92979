// The engines wired to each other without any window: the price sync paused and resumed by the bid
// conversation, a placed bid's item page read for that bid with the tick re-armed, a failed read giving
// the price sync back, the TurboBid indicator set back by a sync page.
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "core/FileFormats.h"
#include "core/bidding/BidConversation.h"
#include "core/scheduler/SiteClock.h"
#include "core/statussync/LoginCheck.h"
#include "core/statussync/PostBidReader.h"
#include "fakesite/FakeSite.h"
#include "platform/HostTable.h"
#include "platform/HttpClient.h"
#include "support/EngineFixture.h"
#include "support/ListRows.h"
#include "support/LocalBidSite.h"
#include "support/RequestOpen.h"
#include "support/TestMain.h"
#include "support/Timers.h"

using core::Site;

class EnginesTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_site.start()); }
    void init();
    void cleanup();

    void priceSyncFollowsTheConversation_data();
    void priceSyncFollowsTheConversation();
    void placedBidIsReadForItsBid_data();
    void placedBidIsReadForItsBid();
    void failedReadResumesThePriceSync();
    void failedReadDuringAnotherBidKeepsThePause();
    void syncPageSetsTurboBack_data();
    void syncPageSetsTurboBack();
    void quitStopsTheItemPageAndTheLoginCheck();

private:
    ModeTimer& syncTimer() const { return m_fixture->syncTimer(); }

    fakesite::FakeSite m_site;
    std::unique_ptr<EngineFixture> m_fixture;
    Settings* m_settings = nullptr;
    AuctionListModel* m_list = nullptr;
    Engines* m_engines = nullptr;
};

void EnginesTest::init()
{
    m_site.clearRoutes();
    m_site.clearRequests();
    m_fixture = std::make_unique<EngineFixture>(m_site);
    m_settings = &m_fixture->settings;
    m_list = &m_fixture->list();
    m_engines = &m_fixture->engines();
    for (const char* item : {"301", "302", "301"})
        m_list->append(testrows::entriesOf({testrows::row({.item = QString::fromLatin1(item),
                                                           .title = {},
                                                           .price = QStringLiteral("1.00"),
                                                           .end = {},
                                                           .limit = QStringLiteral("9.00"),
                                                           .lead = QStringLiteral("3"),
                                                           .status = QStringLiteral("Bid Placed"),
                                                           .currency = QStringLiteral("2")})}));
}

void EnginesTest::cleanup()
{
    m_fixture.reset();
}

void EnginesTest::priceSyncFollowsTheConversation_data()
{
    QTest::addColumn<QString>("syncindex");
    QTest::addColumn<int>("resumed");
    QTest::newRow("an interval") << "3" << 2;
    QTest::newRow("no interval") << "0" << 0;
}

void EnginesTest::priceSyncFollowsTheConversation()
{
    QFETCH(QString, syncindex);
    QFETCH(int, resumed);
    m_settings->syncindex = syncindex;
    m_settings->tbid = true;
    syncTimer().setMode(2);

    // Paused from the first stage on, and while the aim's page is held; back when the page is let go.
    QVERIFY(schedtest::aimAndHold(m_site, m_engines->conversation(), QStringLiteral("301")));
    QCOMPARE(syncTimer().mode(), 0);
    m_engines->conversation().discardHeld();
    QCOMPARE(syncTimer().mode(), resumed);
}

void EnginesTest::placedBidIsReadForItsBid_data()
{
    QTest::addColumn<bool>("autobid");
    QTest::newRow("automatic bidding on: the tick is re-armed") << true;
    QTest::newRow("automatic bidding off") << false;
}

// The item page goes to the placed bid's own site and is read in its currency (Canadian dollars: the high
// bidder too); its text goes into every row of the item.
void EnginesTest::placedBidIsReadForItsBid()
{
    QFETCH(bool, autobid);
    m_settings->autobid = autobid;
    m_site.route(fakesite::Site::Canada, "GET", "/ws/eBayISAPI.dll?ViewItem&item=301",
                 fakesite::Reply::html("<font>High bidder:</font><a href=\"x?requested=jo&amp;x=1\">jo</a>"
                                       "<td>Current bid: C $15.00</td>"));
    QSignalSpy read(&m_engines->postBidReader(), &statussync::PostBidReader::read);

    emit m_engines->conversation().bidPlaced(QStringLiteral("301"), Site::Canada, 2);
    QCOMPARE(m_engines->postBidReader().order().itemNumber, QStringLiteral("301"));
    QVERIFY(read.wait());

    const QString text = QStringLiteral(" High Bidder is :jo  Current Bid Price is :15.00");
    QCOMPARE(read.at(0).at(1).toString(), text);
    QCOMPARE(m_list->cell(0, BidStatus), text);
    QCOMPARE(m_list->cell(1, BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(m_list->cell(2, BidStatus), text);
    QCOMPARE(testtimers::timerNamed(m_engines->scheduler(), "autobidtimer").mode(), autobid ? 1 : 0);
}

void EnginesTest::failedReadResumesThePriceSync()
{
    m_settings->syncindex = QStringLiteral("2");
    m_fixture->env.hosts.setHost(0, HostKind::ViewItem,
                                 QStringLiteral("127.0.0.1:%1").arg(fakesite::FakeSite::closedPort()));
    m_engines->priceSync().pause();
    QSignalSpy failed(&m_engines->postBidReader(), &statussync::PostBidReader::failed);

    emit m_engines->conversation().bidPlaced(QStringLiteral("301"), Site::US, 0);
    QVERIFY(failed.wait());
    QCOMPARE(syncTimer().mode(), 2);
    QCOMPARE(m_list->cell(0, BidStatus), QStringLiteral("Bid Placed"));
}

// Bid B starts while the item page of bid A is on its way; A's read fails: the price sync stays paused
// until B ends, and B's end gives it back.
void EnginesTest::failedReadDuringAnotherBidKeepsThePause()
{
    m_settings->syncindex = QStringLiteral("2");
    syncTimer().setMode(2);
    m_fixture->env.hosts.setHost(0, HostKind::ViewItem,
                                 QStringLiteral("127.0.0.1:%1").arg(fakesite::FakeSite::closedPort()));
    fakesite::Reply stall;
    stall.fault = fakesite::Reply::Fault::Stall;
    m_site.route("GET", "*", stall);
    bidding::BidConversation& conversation = m_engines->conversation();
    emit conversation.bidPlaced(QStringLiteral("301"), Site::US, 0);

    bidding::BidRequest order;
    order.itemNumber = QStringLiteral("302");
    order.bidLimit = QStringLiteral("9.00");
    order.password = QStringLiteral("pw");
    // B ends when its auction does, an hour on; until then its bid page stalls.
    order.auctionEnd =
        scheduler::siteClockSeconds(scheduler::ReturnSiteClock(m_fixture->hours, DateValue::now())) + 3600;
    QSignalSpy failed(&m_engines->postBidReader(), &statussync::PostBidReader::failed);
    m_engines->priceSync().pause(); // as the tick pauses it before a row's start
    QCOMPARE(conversation.startBid(order), bidding::StartResult::Started);
    QCOMPARE(syncTimer().mode(), 0);

    QVERIFY(failed.wait());
    QVERIFY(conversation.running());
    QCOMPARE(syncTimer().mode(), 0);

    m_fixture->env.clock.setNow(m_fixture->env.clock.now().addSecs(7200));
    testtimers::fire(testtimers::timerNamed(conversation, "bidEndTimer"));
    QVERIFY(!conversation.running());
    QCOMPARE(m_list->cell(1, BidStatus), QString(bidding::texts::EndPassed));
    QCOMPARE(syncTimer().mode(), 2);
}

void EnginesTest::syncPageSetsTurboBack_data()
{
    QTest::addColumn<bool>("holding");
    QTest::newRow("nothing held") << false;
    // The held page's confirm-bid form still has to go out: TurboBid stays armed.
    QTest::newRow("a page held") << true;
}

void EnginesTest::syncPageSetsTurboBack()
{
    QFETCH(bool, holding);
    m_settings->tbid = true;
    if (holding)
        QVERIFY(schedtest::aimAndHold(m_site, m_engines->conversation(), QStringLiteral("301")));
    m_settings->tbidstatus = true;
    QSignalSpy indicator(&m_engines->conversation(), &bidding::BidConversation::turboIndicator);

    emit m_engines->priceSync().pageArrived();
    QCOMPARE(indicator.size(), holding ? 0 : 1);
    QCOMPARE(m_settings->tbidstatus, holding);
}

// A quit drops the item page read after a bid and the login check while they are on their way.
void EnginesTest::quitStopsTheItemPageAndTheLoginCheck()
{
    fakesite::Reply stall;
    stall.fault = fakesite::Reply::Fault::Stall;
    m_site.route("GET", "*", stall);
    m_site.route("POST", "*", stall);
    auto* read = m_engines->postBidReader().findChild<HttpClient*>(QStringLiteral("httpUpdatebidUSA"));
    auto* check = m_engines->loginCheck().findChild<HttpClient*>(QStringLiteral("httpverifylogin"));
    QVERIFY(read && check);

    emit m_engines->conversation().bidPlaced(QStringLiteral("301"), Site::US, 0);
    m_engines->loginCheck().check(QStringLiteral("jo"), QStringLiteral("pw"));
    QTRY_COMPARE(m_site.requests().size(), 2);
    QVERIFY(requestOpen(read) && requestOpen(check));

    m_engines->stopForQuit();
    QVERIFY(!requestOpen(read));
    QVERIFY(!requestOpen(check));
}

VANTREL_TEST_MAIN(EnginesTest)
#include "tst_engines.moc"
