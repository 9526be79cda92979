// The bid conversation on its own, with no window: it is started with an order value, carries that order
// through the five stages of its site, writes the result into the auction list and says the rest through
// its signals (status texts, price sync pause and resume, the placed bid for the post-bid read).
#include "support/BidScript.h"
#include "support/ListRows.h"

#include "core/AuctionListModel.h"
#include "core/Settings.h"
#include "core/bidding/BidConversation.h"
#include "core/bidding/StatusTexts.h"
#include "core/scheduler/Scheduler.h"
#include "core/scheduler/SiteClock.h"
#include "platform/Platform.h"
#include "support/RequestOpen.h"
#include "support/StageClients.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"
#include "support/Timers.h"

#include <memory>

using namespace bidtest;
using bidding::BidConversation;
using bidding::StartResult;

namespace {

// A clock that moves on a millisecond at every reading, as a real one may between two readings.
class SteppingClock final : public Clock
{
public:
    explicit SteppingClock(QDateTime start) : m_next(std::move(start)) {}
    QDateTime now() const override { return std::exchange(m_next, m_next.addMSecs(1)); }
    bool twelveHour() const override { return false; }

private:
    mutable QDateTime m_next;
};

} // namespace

class ConversationCoreTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_site.start()); }
    void init()
    {
        m_site.clearRoutes();
        m_site.clearRequests();
        m_env = std::make_unique<TestEnvironment>(m_site);
        m_list = std::make_unique<AuctionListModel>();
        m_list->append(testrows::entriesOf({row(OtherItem), row(Item), row(Item)}));
        m_settings = Settings();
        m_bid = std::make_unique<BidConversation>(*m_list, m_settings, bidding::StageLimits{});
    }
    void cleanup()
    {
        m_bid.reset();
        m_list.reset();
        m_env.reset();
    }

    void placesTheOrderItWasStartedWith_data();
    void placesTheOrderItWasStartedWith();
    void refusedOrderNeverReachesTheWire();
    void controlCharacterCookiesNeverGoBack();
    void endTimerReadsTheClockOnce();

private:
    FakeSite m_site;
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<AuctionListModel> m_list;
    Settings m_settings;
    std::unique_ptr<BidConversation> m_bid;
};

void ConversationCoreTest::placesTheOrderItWasStartedWith_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<int>("currency");

    QTest::newRow("United States") << Site::US << 0;
    QTest::newRow("Motors") << Site::Motors << 0;
    QTest::newRow("UK in pounds") << Site::UK << 1;
    QTest::newRow("Australia in Canadian dollars") << Site::Australia << 2;
}

void ConversationCoreTest::placesTheOrderItWasStartedWith()
{
    QFETCH(Site, site);
    QFETCH(int, currency);
    scriptConversation(m_site, site, confirmationPageFor(site));
    QSignalSpy texts(m_bid.get(), &BidConversation::statusText);
    // What the conversation asks of the price sync, in order.
    QStringList syncWanted;
    QObject context;
    connect(m_bid.get(), &BidConversation::priceSyncPauseWanted, &context,
            [&syncWanted] { syncWanted << QStringLiteral("pause"); });
    connect(m_bid.get(), &BidConversation::priceSyncResumeWanted, &context,
            [&syncWanted] { syncWanted << QStringLiteral("resume"); });
    QSignalSpy placed(m_bid.get(), &BidConversation::bidPlaced);
    QSignalSpy ended(m_bid.get(), &BidConversation::ended);

    QCOMPARE(m_bid->startBid(orderFor(site, false, Item, QStringLiteral("25.5"), currency)), StartResult::Started);
    QVERIFY(ended.wait(15000));

    QCOMPARE(texts.last().at(0).toString(), QStringLiteral("Bid Placed"));
    QVERIFY(texts.contains({QString(bidding::texts::Stage1Connected)}));
    // Both rows of the item get the result; the other item's row keeps its own.
    QCOMPARE(m_list->cell(1, BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(m_list->cell(2, BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(m_list->cell(0, BidStatus), QStringLiteral("old"));
    // Paused while the stages were on the wire, asked back at the end (the price sync itself returns to
    // the menu's interval).
    QVERIFY(syncWanted.contains(QStringLiteral("pause")));
    QCOMPARE(syncWanted.last(), QStringLiteral("resume"));
    QCOMPARE(placed.size(), 1);
    QCOMPARE(placed.at(0).at(0).toString(), Item);
    QCOMPARE(placed.at(0).at(1).value<Site>(), site);
    QCOMPARE(placed.at(0).at(2).toInt(), currency);

    const QList<Request> requests = m_site.requests();
    QCOMPARE(requests.size(), 5);
    QVERIFY(requests.at(0).path.contains("item=" + Item.toUtf8()));
    QCOMPARE(requests.at(2).formFields().at(11), qMakePair(QStringLiteral("userid"), QStringLiteral("Jo.Buyer")));
    QCOMPARE(requests.at(4).header("Cookie"), Cookie4);
    QVERIFY(!m_bid->busy());
}

void ConversationCoreTest::refusedOrderNeverReachesTheWire()
{
    scriptConversation(m_site, Site::US, confirmationPageFor(Site::US));
    QSignalSpy resumes(m_bid.get(), &BidConversation::priceSyncResumeWanted);
    bidding::BidRequest order = orderFor(Site::US);
    order.password.clear();
    QCOMPARE(m_bid->startBid(order), StartResult::Refused);
    QCOMPARE(m_list->cell(1, BidStatus), QString(bidding::texts::NoPassword));
    QCOMPARE(resumes.size(), 1);
    QVERIFY(!m_bid->busy());
    QVERIFY(!requestOpen(stageClient(*m_bid, "stage1socket")));
    QVERIFY(m_site.requests().isEmpty());
}

// The bid page sets, besides the sign-in cookies, a cookie with each control character a header line can
// carry: none of them goes back to the site in any later stage.
void ConversationCoreTest::controlCharacterCookiesNeverGoBack()
{
    scriptConversation(m_site, Site::US, confirmationPageFor(Site::US));
    Reply bidPage = Reply::redirect("https://" + m_site.httpsHost().toUtf8() + SignInPath);
    bidPage.withCookie("nonsession=AQ1; path=/");
    for (char c = 0; c < 0x20; ++c) {
        if (c != '\r' && c != '\n')
            bidPage.withCookie("v" + QByteArray::number(int(c)) + "=a" + QByteArray(1, c) + "b; path=/");
    }
    bidPage
        .withCookie("v127=a\x7f"
                    "b")
        .withCookie(QByteArray("n\x01m=1"))
        .withCookie("s=BB2; path=/");
    m_site.route(fakesite::Site::US, "GET", "/ws/eBayISAPI.dll?MfcISAPICommand=MakeBid*", bidPage);
    QSignalSpy ended(m_bid.get(), &BidConversation::ended);

    QCOMPARE(m_bid->startBid(orderFor(Site::US)), StartResult::Started);
    QVERIFY(ended.wait(15000));
    const QList<Request> requests = m_site.requests();
    QCOMPARE(requests.size(), 5);
    QCOMPARE(requests.at(1).header("Cookie"), Cookie15);
    QCOMPARE(requests.at(4).header("Cookie"), Cookie4);
    QCOMPARE(m_list->cell(1, BidStatus), QStringLiteral("Bid Placed"));
}

// The end timer's wait comes from one reading of the clock: whole seconds and milliseconds read apart
// would put the end a second late when the readings straddle a second. Starts from each of the last
// milliseconds of a second, so that some pair of readings straddles it whatever their number.
void ConversationCoreTest::endTimerReadsTheClockOnce()
{
    fakesite::Reply stall;
    stall.fault = fakesite::Reply::Fault::Stall;
    m_site.route("GET", "*", stall);
    const QDateTime end(QDate(2026, 1, 1), QTime(12, 0, 10));
    bidding::BidRequest order = orderFor(Site::US);
    order.auctionEnd = scheduler::siteClockSeconds(scheduler::ReturnSiteClock(QString(), DateValue(end)));
    for (int ms = 960; ms < 1000; ++ms) {
        const QDateTime start(QDate(2026, 1, 1), QTime(12, 0, 4, ms));
        SteppingClock clock(start);
        Clock* const previous = platform::setClock(&clock);
        BidConversation bid(*m_list, m_settings, bidding::StageLimits{});
        QCOMPARE(bid.startBid(order), StartResult::Started);
        const ModeTimer& timer = testtimers::timerNamed(bid, "bidEndTimer");
        platform::setClock(previous);
        // Just after the end from the reading the wait was made at, a few readings after the start.
        const qint64 toEnd = start.msecsTo(end) + scheduler::TickMarginMs;
        QCOMPARE(timer.mode(), 1);
        const int period = testtimers::periodOf(timer);
        QVERIFY2(period <= toEnd && period > toEnd - 50,
                 qPrintable(QStringLiteral("from %1 ms: %2").arg(ms).arg(period)));
    }
}

VANTREL_TEST_MAIN(ConversationCoreTest)
#include "tst_conversationcore.moc"
