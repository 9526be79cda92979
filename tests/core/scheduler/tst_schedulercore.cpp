// The scheduler on its own, with no window: a tick at a set clock reads the rows through the auction list
// and the user's fields through its reader, and starts the bid conversation with the row's order.
#include "core/AuctionListModel.h"
#include "core/Settings.h"
#include "core/bidding/BidConversation.h"
#include "core/scheduler/ClockWatch.h"
#include "core/scheduler/Scheduler.h"
#include "fakesite/FakeSite.h"
#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "support/BidScript.h"
#include "support/ListRows.h"
#include "support/RequestOpen.h"
#include "support/StageClients.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"
#include "support/Timers.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(std::optional<int>)

using bidding::BidConversation;
using scheduler::Scheduler;

namespace {

const QString ItemA = QStringLiteral("330000000001");
const QString ItemB = QStringLiteral("330000000002");

// Item A's row, bid up to 12.50, with its Motors flag and currency.
QStringList row(const QString& motors, const QString& currency)
{
    return testrows::row({.item = ItemA, .limit = QStringLiteral("12.50"), .motors = motors, .currency = currency});
}

} // namespace

class SchedulerCoreTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_site.start()); }
    void init()
    {
        m_site.clearRoutes();
        m_site.clearRequests();
        m_env = std::make_unique<TestEnvironment>(m_site);
        m_env->clock.setNow(testrows::at(18, 30, 3));
        m_list = std::make_unique<AuctionListModel>();
        m_settings = Settings();
        m_settings.syncindex = QStringLiteral("1");
        m_bid = std::make_unique<BidConversation>(*m_list, m_settings, bidding::StageLimits{});
        m_scheduler = std::make_unique<Scheduler>(*m_list, m_settings, *m_bid);
        m_scheduler->setFieldsReader([] {
            return Scheduler::Fields{QString(), QStringLiteral("2"), QStringLiteral("jo"), QStringLiteral("pw")};
        });
    }
    void cleanup()
    {
        m_scheduler.reset();
        m_bid.reset();
        m_list.reset();
        m_env.reset();
    }

    void dueRowStartsWithItsOrder_data();
    void dueRowStartsWithItsOrder();
    void refusedBidChainsToTheNextDueRow_data();
    void refusedBidChainsToTheNextDueRow();
    void noBidLimitIsNeverSent_data();
    void noBidLimitIsNeverSent();
    void clockOffsetChangeIsSaid_data();
    void clockOffsetChangeIsSaid();
    void startSaysAStoredOffsetThatDiffers_data();
    void startSaysAStoredOffsetThatDiffers();

private:
    ModeTimer& tickTimer() const { return testtimers::timerNamed(*m_scheduler, "autobidtimer"); }
    fakesite::FakeSite m_site;
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<AuctionListModel> m_list;
    Settings m_settings;
    std::unique_ptr<BidConversation> m_bid;
    std::unique_ptr<Scheduler> m_scheduler;
};

void SchedulerCoreTest::dueRowStartsWithItsOrder_data()
{
    QTest::addColumn<int>("country");
    QTest::addColumn<QString>("motors");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<int>("site");

    QTest::newRow("United States") << 0 << "false"
                                   << "0" << true << int(core::Site::US);
    QTest::newRow("Motors") << 0 << "true"
                            << "0" << true << int(core::Site::Motors);
    QTest::newRow("Canada in pounds") << 2 << "false"
                                      << "1" << true << int(core::Site::Canada);
    // No site takes a Motors row outside the United States: said in its result, nothing goes out.
    QTest::newRow("Motors from the UK") << 1 << "true"
                                        << "0" << false << 0;
}

void SchedulerCoreTest::dueRowStartsWithItsOrder()
{
    QFETCH(int, country);
    QFETCH(QString, motors);
    QFETCH(QString, currency);
    QFETCH(bool, starts);
    QFETCH(int, site);
    m_settings.country = country;
    m_list->append(testrows::entriesOf({row(motors, currency)}));
    if (starts)
        bidtest::scriptConversation(m_site, core::Site(site), bidtest::confirmationPageFor(core::Site(site)));
    QSignalSpy pauses(m_scheduler.get(), &scheduler::Scheduler::priceSyncPauseWanted);
    QSignalSpy resumes(m_bid.get(), &BidConversation::priceSyncResumeWanted);
    QSignalSpy placed(m_bid.get(), &BidConversation::bidPlaced);
    QSignalSpy held(m_bid.get(), &BidConversation::held);
    QSignalSpy ended(m_bid.get(), &BidConversation::ended);

    m_scheduler->setAutomatic(true);
    QCOMPARE(m_settings.autobcheck, QStringLiteral("1"));
    testtimers::fire(tickTimer());
    QCOMPARE(tickTimer().mode(), 1);
    tickTimer().setMode(0); // no real tick behind the test's back

    QVERIFY(m_settings.autobid);
    QCOMPARE(m_list->cell(0, SnipeDone), QStringLiteral("Y"));
    QCOMPARE(pauses.size(), 1);
    QCOMPARE(m_bid->running(), starts);
    if (!starts) {
        QCOMPARE(m_list->cell(0, BidStatus), QString(bidding::texts::NoSiteChoice));
        QCOMPARE(resumes.size(), 1);
        QVERIFY(!requestOpen(stageClient(*m_bid, "stage1socket")));
        return;
    }
    // The order carries the row's end: the conversation watches for it.
    QCOMPARE(testtimers::timerNamed(*m_bid, "bidEndTimer").mode(), 1);
    QCOMPARE(int(m_bid->site()), site);

    // The order runs to its end as the row and the fields have it: not held for TurboBid, the row's
    // item and limit on the bid page, the fields' account on the sign-in form, the row's currency.
    QVERIFY(ended.wait(15000));
    QVERIFY(held.isEmpty());
    const QList<fakesite::Request> requests = m_site.requests();
    QVERIFY(requests.size() >= 3);
    QVERIFY2(requests.at(0).path.contains("item=" + ItemA.toUtf8() + "&maxbid=12.50"), requests.at(0).path);
    const auto signIn = requests.at(2).formFields();
    QVERIFY(signIn.contains(qMakePair(QStringLiteral("userid"), QStringLiteral("jo"))));
    QVERIFY(signIn.contains(qMakePair(QStringLiteral("pass"), QStringLiteral("pw"))));
    QCOMPARE(placed.size(), 1);
    QCOMPARE(placed.at(0).at(0).toString(), ItemA);
    QCOMPARE(int(placed.at(0).at(1).value<core::Site>()), site);
    QCOMPARE(placed.at(0).at(2).toInt(), currency.toInt());
}

void SchedulerCoreTest::refusedBidChainsToTheNextDueRow_data()
{
    QTest::addColumn<QString>("motors");
    QTest::addColumn<QString>("bidLimit");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("nextStarts");

    QTest::newRow("Motors row on the UK home site") << "true"
                                                    << "12.50"
                                                    << "pw" << QString(bidding::texts::NoSiteChoice) << true;
    QTest::newRow("bid limit that is no plain number") << "false"
                                                       << "12,50"
                                                       << "pw" << QString() << true;
    QTest::newRow("no bid limit") << "false"
                                  << "0.00"
                                  << "pw" << QString(scheduler::NotBidNoLimit) << true;
    // Both rows are refused, the second at once too.
    QTest::newRow("empty password") << "false"
                                    << "12.50"
                                    << "" << QString(bidding::texts::NoPassword) << false;
}

// Two rows due in the same tick, the first refused before any request: the second starts as soon as
// the refusal has ended, with no tick between (the tick's timer is off).
void SchedulerCoreTest::refusedBidChainsToTheNextDueRow()
{
    QFETCH(QString, motors);
    QFETCH(QString, bidLimit);
    QFETCH(QString, password);
    QFETCH(QString, refusal);
    QFETCH(bool, nextStarts);
    m_settings.country = 1;
    QStringList first = row(motors, QStringLiteral("1"));
    first[BidLimit] = bidLimit;
    QStringList second = row(QStringLiteral("false"), QStringLiteral("1"));
    second[ItemNumber] = ItemB;
    m_list->append(testrows::entriesOf({first, second}));
    m_scheduler->setFieldsReader([password] {
        return Scheduler::Fields{QString(), QStringLiteral("2"), QStringLiteral("jo"), password};
    });
    fakesite::Reply stall; // the bid page never comes: the started conversation stays under way
    stall.fault = fakesite::Reply::Fault::Stall;
    m_site.route("GET", "*", stall);
    QSignalSpy ended(m_bid.get(), &BidConversation::ended);

    m_scheduler->setAutomatic(true);
    testtimers::fire(tickTimer());
    tickTimer().setMode(0); // no tick after this one
    QCOMPARE(m_list->cell(0, SnipeDone), QStringLiteral("Y"));
    QCOMPARE(m_list->cell(1, SnipeDone), QStringLiteral("N"));
    QVERIFY(!m_bid->running());
    QCOMPARE(ended.size(), 1);
    if (!refusal.isEmpty())
        QCOMPARE(m_list->cell(0, BidStatus), refusal);

    QTRY_COMPARE(m_list->cell(1, SnipeDone), QStringLiteral("Y"));
    if (nextStarts) {
        QVERIFY(m_bid->running());
        QTRY_COMPARE(m_site.requests().size(), 1);
        QVERIFY(m_site.requests().at(0).path.contains("item=" + ItemB.toLatin1()));
        stageClient(*m_bid, "stage1socket")->close();
    } else {
        QCOMPARE(m_list->cell(1, BidStatus), refusal);
        QVERIFY(m_site.requests().isEmpty());
    }
    QCOMPARE(tickTimer().mode(), 0);
}

void SchedulerCoreTest::noBidLimitIsNeverSent_data()
{
    QTest::addColumn<QString>("bidLimit");
    QTest::addColumn<bool>("turbo");

    // "0.00" is what the entry window stores for an empty bid field.
    for (const bool turbo : {false, true}) {
        const char* const mode = turbo ? ", TurboBid on" : "";
        QTest::addRow("0.00%s", mode) << "0.00" << turbo;
        QTest::addRow("0%s", mode) << "0" << turbo;
        QTest::addRow("empty%s", mode) << "" << turbo;
    }
}

// A row without a bid limit goes through its aim (TurboBid) and its moment without a request reaching the
// site: at its moment it is marked done, and its result says why nothing was bid.
void SchedulerCoreTest::noBidLimitIsNeverSent()
{
    QFETCH(QString, bidLimit);
    QFETCH(bool, turbo);
    QStringList entry = row(QStringLiteral("false"), QStringLiteral("0"));
    entry[BidLimit] = bidLimit;
    m_list->append(testrows::entriesOf({entry}));
    bidtest::scriptConversation(m_site, core::Site::US, bidtest::confirmationPageFor(core::Site::US));
    m_settings.tbid = turbo;
    m_scheduler->setAutomatic(true);

    if (turbo) {
        // The minute before the moment's minute (18:30:03): the row is aimed at, and refused at once.
        m_env->clock.setNow(testrows::at(18, 29, 30));
        testtimers::fire(tickTimer());
        QCOMPARE(m_list->cell(0, SnipeDone), QStringLiteral("N"));
        QCOMPARE(m_list->cell(0, BidStatus), QString(scheduler::NotBidNoLimit));
        QVERIFY(!m_bid->busy());
        m_env->clock.setNow(testrows::at(18, 30, 3));
    }
    testtimers::fire(tickTimer());
    tickTimer().setMode(0);
    QCOMPARE(m_list->cell(0, SnipeDone), QStringLiteral("Y"));
    QCOMPARE(m_list->cell(0, BidStatus), QString(scheduler::NotBidNoLimit));
    QVERIFY(!m_bid->busy());
    QVERIFY(!requestOpen(stageClient(*m_bid, "stage1socket")));
    QTest::qWait(0); // an error or a request would come queued
    QVERIFY(m_site.requests().isEmpty());
}

void SchedulerCoreTest::clockOffsetChangeIsSaid_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("said");

    QTest::newRow("daylight saving starts") << 0 << 3600 << true;
    QTest::newRow("daylight saving ends") << -25200 << -28800 << true;
    QTest::newRow("another time zone") << 3600 << -18000 << true;
    QTest::newRow("no change") << 3600 << 3600 << false;
}

// The local clock's offset from UTC changes under a running scheduler: the status text says the site
// clock may be off, once; the next start says it again until the hours offset is set anew.
void SchedulerCoreTest::clockOffsetChangeIsSaid()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(bool, said);
    m_env->clock.setUtcOffsetSeconds(before);
    m_settings.mainhours = QStringLiteral("-8");
    m_settings.hoursUtcOffset = before;
    m_settings.hoursOffsetFor = m_settings.mainhours;
    QSignalSpy texts(m_scheduler.get(), &Scheduler::statusText);
    scheduler::ClockWatch& watch = m_scheduler->clockWatch();
    QCOMPARE(watch.start(), QString());
    m_scheduler->setAutomatic(true);

    m_env->clock.setUtcOffsetSeconds(after);
    testtimers::fire(testtimers::clockWatchTimer(watch));
    const QList<QList<QVariant>> clockText = {{QString(scheduler::ClockChanged)}};
    QCOMPARE(texts, said ? clockText : QList<QList<QVariant>>{});
    testtimers::fire(testtimers::clockWatchTimer(watch));
    QCOMPARE(texts.size(), said ? 1 : 0);
    QCOMPARE(testtimers::clockWatchTimer(watch).mode(), 2);
    QCOMPARE(m_settings.hoursUtcOffset, std::optional<int>(before));

    // A start with the hours still set under the old offset.
    Scheduler restarted(*m_list, m_settings, *m_bid);
    QCOMPARE(restarted.clockWatch().start(), said ? QString(scheduler::ClockChanged) : QString());
    // The same hours shown again are no new setting; other hours are set under the offset in force.
    restarted.clockWatch().noteHours(QStringLiteral("-8"));
    QCOMPARE(m_settings.hoursUtcOffset, std::optional<int>(before));
    restarted.clockWatch().noteHours(QStringLiteral("-7"));
    QCOMPARE(m_settings.hoursUtcOffset, std::optional<int>(after));
    QCOMPARE(m_settings.hoursOffsetFor, QStringLiteral("-7"));
    m_settings.mainhours = QStringLiteral("-7");
    Scheduler again(*m_list, m_settings, *m_bid);
    QCOMPARE(again.clockWatch().start(), QString());
    tickTimer().setMode(0);
}

void SchedulerCoreTest::startSaysAStoredOffsetThatDiffers_data()
{
    QTest::addColumn<std::optional<int>>("stored");
    QTest::addColumn<int>("now");
    QTest::addColumn<bool>("said");

    QTest::newRow("same offset") << std::optional<int>(-25200) << -25200 << false;
    QTest::newRow("set under another time zone") << std::optional<int>(3600) << -25200 << true;
    QTest::newRow("across a daylight saving change") << std::optional<int>(0) << 3600 << true;
    // A settings file of an earlier version: the offset of today is taken as the hours' own.
    QTest::newRow("not known") << std::optional<int>() << 3600 << false;
}

void SchedulerCoreTest::startSaysAStoredOffsetThatDiffers()
{
    QFETCH(std::optional<int>, stored);
    QFETCH(int, now);
    QFETCH(bool, said);
    m_settings.mainhours = QStringLiteral("1");
    m_settings.hoursUtcOffset = stored;
    m_settings.hoursOffsetFor = m_settings.mainhours;
    m_env->clock.setUtcOffsetSeconds(now);
    QSignalSpy texts(m_scheduler.get(), &Scheduler::statusText);

    QCOMPARE(m_scheduler->clockWatch().start(), said ? QString(scheduler::ClockChanged) : QString());
    QCOMPARE(m_settings.hoursUtcOffset, stored ? stored : std::optional<int>(now));
    QCOMPARE(m_settings.hoursOffsetFor, QStringLiteral("1"));
    // Said once, at the start: the running watch sees no change.
    testtimers::fire(testtimers::clockWatchTimer(m_scheduler->clockWatch()));
    QVERIFY(texts.isEmpty());
}

VANTREL_TEST_MAIN(SchedulerCoreTest)
#include "tst_schedulercore.moc"
