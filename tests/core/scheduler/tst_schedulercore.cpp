// The scheduler on its own, with no window: a tick at a set clock reads the rows through the auction list
// and the user's fields through its reader, and starts the bid conversation with the row's order.
#include "core/AuctionListModel.h"
#include "core/Settings.h"
#include "core/bidding/BidConversation.h"
#include "core/scheduler/Scheduler.h"
#include "fakesite/FakeSite.h"
#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using bidding::BidConversation;
using scheduler::Scheduler;

namespace {

const QString ItemA = QStringLiteral("330000000001");

QStringList row(const QString& motors, const QString& currency)
{
    return {ItemA,
            QStringLiteral("Title"),
            QStringLiteral("10.00"),
            QStringLiteral("Mar 14 2012 18:30:20"),
            QStringLiteral("N"),
            QStringLiteral("12.50"),
            QStringLiteral("2"),
            QString(),
            motors,
            currency};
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
        m_env->clock.setNow(QDateTime(QDate(2012, 3, 14), QTime(18, 30, 3)));
        m_list = std::make_unique<AuctionListModel>();
        m_settings = Settings();
        m_settings.syncindex = QStringLiteral("1");
        m_bid = std::make_unique<BidConversation>(*m_list, m_settings);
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

private:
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
    m_list->appendRows({row(motors, currency)});
    QSignalSpy pauses(m_bid.get(), &BidConversation::priceSyncPauseWanted);
    QSignalSpy resumes(m_bid.get(), &BidConversation::priceSyncResumeWanted);

    m_scheduler->setAutomatic(true);
    QCOMPARE(m_settings.autobcheck, QStringLiteral("1"));
    m_scheduler->autobidtimer->fire();
    QCOMPARE(m_scheduler->autobidtimer->mode(), 1);
    m_scheduler->autobidtimer->setMode(0); // no real tick behind the test's back

    QVERIFY(m_settings.autobid);
    QCOMPARE(m_list->cell(0, SnipeDone), QStringLiteral("Y"));
    QCOMPARE(pauses.size(), 1);
    QCOMPARE(m_bid->running(), starts);
    if (!starts) {
        QCOMPARE(m_list->cell(0, BidStatus), QString(bidding::texts::NoSiteChoice));
        QCOMPARE(resumes.size(), 1);
        QVERIFY(!m_bid->stage1socket->busy());
        return;
    }
    const bidding::BidRequest& order = m_bid->order();
    QCOMPARE(order.itemNumber, ItemA);
    QCOMPARE(order.bidLimit, QStringLiteral("12.50"));
    QCOMPARE(order.currency, currency.toInt());
    QCOMPARE(int(order.site), site);
    QCOMPARE(order.login, QStringLiteral("jo"));
    QCOMPARE(order.password, QStringLiteral("pw"));
    QVERIFY(order.auctionEnd.has_value());
    QVERIFY(!order.holdForTurbo);
    QVERIFY(m_bid->stage1socket->busy());
    m_bid->stage1socket->close();
}

VANTREL_TEST_MAIN(SchedulerCoreTest)
#include "tst_schedulercore.moc"
