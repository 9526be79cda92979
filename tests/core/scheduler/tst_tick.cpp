// The scheduler tick in normal mode, driven on the scheduler itself at a set clock: which row fires at
// which site-clock reading, what a fired row puts into the bid order and onto the wire, the row that
// waits for a running conversation, the timer that is switched on again on every way out, and a pending
// tick that no reply puts off.
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <stdexcept>

#include "core/FileFormats.h"
#include "core/bidding/BidConversation.h"
#include "core/scheduler/Scheduler.h"
#include "core/statussync/PostBidReader.h"
#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "platform/Platform.h"
#include "support/EngineFixture.h"
#include "support/ListRows.h"
#include "support/LocalBidSite.h"
#include "support/SavedPages.h"
#include "support/StageClients.h"
#include "support/TestMain.h"
#include "support/Ticks.h"
#include "support/Timers.h"

using fakesite::Site;
using namespace schedtest;
using testpages::savedPage;
using testrows::at;
using testrows::endTimeText;
using testrows::row;

namespace {

const QString endA = QStringLiteral("Mar 14 2012 18:30:20");

// A clock whose reading fails: a tick that reads it ends with an exception.
class FailingClock final : public Clock
{
public:
    QDateTime now() const override { throw std::runtime_error("clock unreadable"); }
    bool twelveHour() const override { return false; }
};

} // namespace

class TickTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firesAtItsMoment_data();
    void firesAtItsMoment();
    void everyLeadTime_data();
    void everyLeadTime();
    void fillsTheBidOrderForTheRowsSite_data();
    void fillsTheBidOrderForTheRowsSite();
    void motorsRowWithoutTheUnitedStatesHomeSite();
    void onePerTickAndTheDeferredRow();
    void deferredRowPastItsEndNeverFires();
    void endedRowsSaySoOnce();
    void editedRowIsFollowedAcrossInsertedRows_data();
    void editedRowIsFollowedAcrossInsertedRows();
    void timerIsPreciseAndSwitchedOnAgain();
    void firstTickIsLinedUp_data();
    void firstTickIsLinedUp();
    void failingTickSwitchesItsTimerOnAgain();
    void pendingTickIsNotPostponedByAReply_data();
    void pendingTickIsNotPostponedByAReply();

private:
    EngineFixture& engines() { return *m_engines; }
    bidding::BidConversation& conversation() { return m_engines->conversation(); }
    QString cell(int row, int column) const { return m_engines->list().cell(row, column); }
    void setList(const QList<QStringList>& rows);
    void setClock(const QDateTime& local) { m_engines->env.clock.setNow(local); }
    // One tick through the timer, as it fires; afterwards the timer must be on again. Real ticks are
    // kept out of the test's waits: the timer goes off again and nothing re-arms it behind the test.
    void tick();
    QList<fakesite::Request> bidPages() const;

    std::unique_ptr<fakesite::FakeSite> m_site;
    std::unique_ptr<EngineFixture> m_engines;
};

void TickTest::initTestCase()
{
    m_site = std::make_unique<fakesite::FakeSite>();
    QVERIFY(m_site->start());
}

void TickTest::init()
{
    m_engines = std::make_unique<EngineFixture>(*m_site);
    m_site->clearRoutes();
    scriptConversation(*m_site);
    setClock(at(18, 0, 0));
    m_site->clearRequests();
}

void TickTest::cleanup()
{
    QTRY_VERIFY(!conversation().running());
    // A placed bid's item page is asked for as its conversation ends, by design. The site lives in this
    // process and may read that request only after this case has returned: heard in the next case, it would
    // count as that case's. So the case ends once the site has heard it.
    if (!engines().placed.isEmpty()) {
        const QByteArray itemPage = "ViewItem&item=" + engines().placed.last().item.toUtf8();
        QTRY_VERIFY(countOf(m_site->requests(), [&itemPage](const fakesite::Request& request) {
                        return request.path.contains(itemPage);
                    }) > 0);
    }
    m_engines.reset();
}

void TickTest::setList(const QList<QStringList>& rows)
{
    m_engines->list().clear();
    m_engines->list().append(testrows::entriesOf(rows));
}

void TickTest::tick()
{
    QCOMPARE(testticks::tickOnce(engines().scheduler()), 1);
    QVERIFY(engines().settings.autobid);
    engines().settings.autobid = false;
}

QList<fakesite::Request> TickTest::bidPages() const
{
    QList<fakesite::Request> found;
    for (const fakesite::Request& request : m_site->requests()) {
        if (isBidPage(request))
            found.append(request);
    }
    return found;
}

void TickTest::firesAtItsMoment_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("lead");
    QTest::addColumn<QString>("delay");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<bool>("fires");

    // clang-format off
    // End 18:30:20, 15 s before, delay 2: the bid moment is 18:30:03.
    QTest::newRow("a second before") << endA << "2" << "2" << "" << at(18, 30, 2) << false;
    QTest::newRow("at the moment") << endA << "2" << "2" << "" << at(18, 30, 3) << true;
    QTest::newRow("last second before the end") << endA << "2" << "2" << "" << at(18, 30, 19) << true;
    QTest::newRow("at the end") << endA << "2" << "2" << "" << at(18, 30, 20) << false;
    QTest::newRow("a minute late") << endA << "2" << "2" << "" << at(18, 31, 0) << false;
    QTest::newRow("a day early, same time") << endA << "2" << "2" << "" << at(2012, 3, 13, 18, 30, 3) << false;
    // The bid minute passed without a tick, the end has not: the snipe still goes out.
    QTest::newRow("skipped into the next minute")
        << "Mar 14 2012 18:31:10" << "2" << "2" << "" << at(18, 31, 2) << true;
    QTest::newRow("300 s, delay 3, before") << endA << "9" << "3" << "" << at(18, 25, 16) << false;
    QTest::newRow("300 s, delay 3") << endA << "9" << "3" << "" << at(18, 25, 17) << true;
    QTest::newRow("120 s, delay 2, before") << endA << "7" << "2" << "" << at(18, 28, 17) << false;
    QTest::newRow("120 s, delay 2") << endA << "7" << "2" << "" << at(18, 28, 18) << true;
    QTest::newRow("across the hour") << "Mar 14 2012 19:00:05" << "1" << "0" << "" << at(18, 59, 55) << true;
    QTest::newRow("across the hour, before") << "Mar 14 2012 19:00:05" << "1" << "0" << "" << at(18, 59, 54)
                                             << false;
    QTest::newRow("across midnight") << "Mar 15 2012 00:00:30" << "6" << "2" << "" << at(23, 59, 28) << true;
    QTest::newRow("across midnight, before") << "Mar 15 2012 00:00:30" << "6" << "2" << "" << at(23, 59, 27)
                                             << false;
    QTest::newRow("across the year") << "Jan 1 2013 00:00:03" << "0" << "0" << ""
                                     << at(2012, 12, 31, 23, 59, 57) << true;
    QTest::newRow("across the year, before") << "Jan 1 2013 00:00:03" << "0" << "0" << ""
                                             << at(2012, 12, 31, 23, 59, 56) << false;
    // A lead time outside the table counts as none: the moment is the end less the delay, 18:30:18.
    QTest::newRow("empty lead, before") << endA << "" << "2" << "" << at(18, 30, 17) << false;
    QTest::newRow("empty lead") << endA << "" << "2" << "" << at(18, 30, 18) << true;
    QTest::newRow("lead 10") << endA << "10" << "2" << "" << at(18, 30, 17) << false;
    QTest::newRow("lead 07") << endA << "07" << "2" << "" << at(18, 30, 17) << false;
    // A delay that is no number is none (18:30:05); a negative one moves the moment later.
    QTest::newRow("delay abc, before") << endA << "2" << "abc" << "" << at(18, 30, 4) << false;
    QTest::newRow("delay abc") << endA << "2" << "abc" << "" << at(18, 30, 5) << true;
    QTest::newRow("empty delay, before") << endA << "2" << "" << "" << at(18, 30, 4) << false;
    QTest::newRow("delay -2, before") << endA << "2" << "-2" << "" << at(18, 30, 6) << false;
    QTest::newRow("delay -2") << endA << "2" << "-2" << "" << at(18, 30, 7) << true;
    // The site clock is the local clock moved by the hours offset.
    QTest::newRow("offset 3") << endA << "2" << "2" << "3" << at(15, 30, 3) << true;
    QTest::newRow("offset 3, before") << endA << "2" << "2" << "3" << at(15, 30, 2) << false;
    QTest::newRow("offset 5.5") << endA << "2" << "2" << "5.5" << at(13, 0, 3) << true;
    QTest::newRow("offset 5.5, before") << endA << "2" << "2" << "5.5" << at(13, 0, 2) << false;
    QTest::newRow("offset -3.5") << endA << "2" << "2" << "-3.5" << at(22, 0, 3) << true;
    QTest::newRow("offset -0.5") << endA << "2" << "2" << "-0.5" << at(19, 0, 3) << true;
    QTest::newRow("offset -0.5, before") << endA << "2" << "2" << "-0.5" << at(19, 0, 2) << false;
    QTest::newRow("offset -8, site a day behind") << endA << "2" << "2" << "-8" << at(2012, 3, 15, 2, 30, 3) << true;
    // Rows that are never examined further, and ends that name no date.
    QTest::newRow("done row") << endA << "2" << "2" << "" << at(18, 30, 5) << false;
    QTest::newRow("Completed") << "Completed" << "2" << "2" << "" << at(18, 30, 5) << false;
    QTest::newRow("no seconds") << "Mar 14 2012 18:30" << "2" << "2" << "" << at(18, 30, 5) << false;
    QTest::newRow("full month name") << "March 14 2012 18:30:20" << "2" << "2" << "" << at(18, 30, 5) << false;
    QTest::newRow("no such day") << "Feb 30 2012 18:30:20" << "2" << "2" << "" << at(2012, 3, 1, 18, 30, 5) << false;
    // clang-format on
}

void TickTest::firesAtItsMoment()
{
    QFETCH(QString, end);
    QFETCH(QString, lead);
    QFETCH(QString, delay);
    QFETCH(QString, hours);
    QFETCH(QDateTime, local);
    QFETCH(bool, fires);

    const bool done = QByteArray(QTest::currentDataTag()) == "done row";
    setList({row({.item = QStringLiteral("110000000001"), .end = end, .done = done ? "Y" : "N", .lead = lead})});
    engines().hours = hours;
    engines().delay = delay;
    setClock(local);
    tick();

    QCOMPARE(cell(0, SnipeDone), QString(fires || done ? "Y" : "N"));
    QCOMPARE(conversation().running(), fires);
    if (fires) {
        QTRY_COMPARE(bidPages().size(), 1);
        QCOMPARE(bidPages().first().site, Site::US);
        QVERIFY(bidPages().first().path.contains("item=110000000001&maxbid=25.00"));
    }
}

void TickTest::everyLeadTime_data()
{
    QTest::addColumn<QString>("lead");
    QTest::addColumn<int>("seconds");
    const int table[] = {6, 10, 15, 20, 30, 45, 60, 120, 180, 300};
    for (int index = 0; index < 10; ++index)
        QTest::addRow("%d", index) << QString::number(index) << table[index];
}

void TickTest::everyLeadTime()
{
    QFETCH(QString, lead);
    QFETCH(int, seconds);
    const QDateTime end = at(20, 0, 0);
    setList({row(QStringLiteral("110000000002"), endTimeText(end), lead)});
    engines().delay = QStringLiteral("1");

    setClock(end.addSecs(-seconds - 2));
    tick();
    QCOMPARE(cell(0, SnipeDone), QStringLiteral("N"));
    setClock(end.addSecs(-seconds - 1));
    tick();
    QCOMPARE(cell(0, SnipeDone), QStringLiteral("Y"));
}

void TickTest::fillsTheBidOrderForTheRowsSite_data()
{
    QTest::addColumn<int>("country");
    QTest::addColumn<QString>("motors");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<int>("site");
    QTest::addColumn<QByteArray>("pathStart");
    QTest::newRow("United States") << 0 << "false"
                                   << "0" << int(Site::US) << QByteArray("/ws/");
    QTest::newRow("Motors") << 0 << "true"
                            << "0" << int(Site::US) << QByteArray("/ebaymotors/ws/");
    QTest::newRow("United Kingdom") << 1 << "false"
                                    << "1" << int(Site::UK) << QByteArray("/ws/");
    QTest::newRow("Canada") << 2 << "false"
                            << "2" << int(Site::Canada) << QByteArray("/ws/");
    // The row's own currency goes with it, whatever the home site's is.
    QTest::newRow("Australia, US dollars") << 3 << "false"
                                           << "0" << int(Site::Australia) << QByteArray("/ws/");
    QTest::newRow("empty currency") << 0 << "false"
                                    << "" << int(Site::US) << QByteArray("/ws/");
}

void TickTest::fillsTheBidOrderForTheRowsSite()
{
    QFETCH(int, country);
    QFETCH(QString, motors);
    QFETCH(QString, currency);
    QFETCH(int, site);
    QFETCH(QByteArray, pathStart);
    engines().settings.country = country;
    engines().settings.biddingengine = 3;
    setList({row({.item = QStringLiteral("220000000001"),
                  .end = endA,
                  .limit = QStringLiteral("12.50"),
                  .motors = motors,
                  .currency = currency})});
    engines().delay = QStringLiteral("2");
    engines().chooseSyncInterval(2); // the price sync runs every 30 minutes
    engines().statusTexts = {QStringLiteral("old status")};
    setClock(at(18, 30, 3));
    tick();

    QVERIFY(conversation().running());
    QCOMPARE(engines().settings.biddingengine, 0);
    QCOMPARE(engines().syncTimer().mode(), 0); // paused while the bid runs
    QVERIFY(engines().status() != QStringLiteral("old status"));
    QTRY_COMPARE(bidPages().size(), 1);
    const fakesite::Request stage1 = bidPages().first();
    QCOMPARE(int(stage1.site), site);
    QVERIFY(!stage1.tls);
    QVERIFY2(stage1.path.startsWith(pathStart + "eBayISAPI.dll?MfcISAPICommand=MakeBid"), stage1.path);
    QVERIFY(stage1.path.contains("item=220000000001&maxbid=12.50")); // the text as it stands, not a number
    // The conversation runs to its end; the price sync runs again after it.
    QTRY_COMPARE(cell(0, BidStatus), QStringLiteral("Bid Placed"));
    // The placed bid is the row's: its item, its site and its currency.
    QCOMPARE(engines().placed.size(), 1);
    QCOMPARE(engines().placed.at(0).item, QStringLiteral("220000000001"));
    QCOMPARE(core::motorsText(engines().placed.at(0).site), motors);
    QCOMPARE(engines().placed.at(0).currency, currency.toInt());
    QCOMPARE(engines().syncTimer().mode(), 2);
}

void TickTest::motorsRowWithoutTheUnitedStatesHomeSite()
{
    engines().settings.country = 1;
    setList({row({.item = QStringLiteral("330000000001"), .end = endA, .motors = QStringLiteral("true")})});
    engines().delay = QStringLiteral("2");
    engines().chooseSyncInterval(1);
    setClock(at(18, 30, 3));
    tick();

    // Marked done, and said so: no bid can go out for it, and the price sync is not left stopped.
    QCOMPARE(cell(0, SnipeDone), QStringLiteral("Y"));
    QCOMPARE(engines().status(), QString(bidding::texts::NoSiteChoice));
    QCOMPARE(cell(0, BidStatus), QString(bidding::texts::NoSiteChoice));
    QCOMPARE(engines().syncTimer().mode(), 2);
    QVERIFY(!conversation().running());
    QTest::qWait(0);
    QVERIFY(m_site->requests().isEmpty());
}

void TickTest::onePerTickAndTheDeferredRow()
{
    // The site holds the first bid's confirmation page back until the test hands it over, so that its
    // conversation is still under way at the second tick however fast the site answers the rest.
    holdStage(*m_site, BidStage::Confirmation);
    setList({row(QStringLiteral("440000000001"), endA), row(QStringLiteral("440000000002"), endA)});
    engines().delay = QStringLiteral("2");
    setClock(at(18, 30, 3));
    tick();
    QCOMPARE(cell(0, SnipeDone), QStringLiteral("Y"));
    QCOMPARE(cell(1, SnipeDone), QStringLiteral("N"));
    QTRY_COMPARE(countOf(m_site->requests(), isConfirmationPage), 1);
    QCOMPARE(bidPages().size(), 1);
    QVERIFY(bidPages().at(0).path.contains("item=440000000001&"));

    // Due, but the first conversation still runs: the row waits and keeps "N".
    setClock(at(18, 30, 4));
    tick();
    QCOMPARE(cell(1, SnipeDone), QStringLiteral("N"));
    QVERIFY(conversation().running());
    QCOMPARE(bidPages().size(), 1);

    // The page comes and the first conversation goes to its end; the site answers again from here on. The
    // first tick after that bids the row that waited, still before its end.
    scriptConversation(*m_site);
    emit stageClient(conversation(), "Stage3Socket")
        ->PageReceived(QString(), 200, HttpHeaders(),
                       QString::fromLatin1(savedPage(QStringLiteral("bidding/confirm_motors.html"))));
    QTRY_VERIFY(!conversation().running());
    QCOMPARE(cell(0, BidStatus), QStringLiteral("Bid Placed"));
    setClock(at(18, 30, 12));
    tick();
    QCOMPARE(cell(1, SnipeDone), QStringLiteral("Y"));
    QTRY_COMPARE(bidPages().size(), 2);
    QVERIFY(bidPages().at(1).path.contains("item=440000000002&"));
}

void TickTest::deferredRowPastItsEndNeverFires()
{
    setList({row(QStringLiteral("550000000001"), endA), row(QStringLiteral("550000000002"), endA)});
    engines().delay = QStringLiteral("2");
    setClock(at(18, 30, 19));
    tick();
    QTRY_VERIFY(!conversation().running());
    setClock(at(18, 30, 20));
    tick();
    QCOMPARE(cell(1, SnipeDone), QStringLiteral("N"));
    QVERIFY(!conversation().running());
}

// Open rows whose auction has ended by the site clock with no bid started for them (the program was
// closed, the clock was off) say so in their result cell at the first tick, once; they stay "N" and
// nothing goes out. Rows that have their answer, are done, completed, still running or unreadable stay.
void TickTest::endedRowsSaySoOnce()
{
    const QString bidPlaced = QStringLiteral("Bid Placed");
    QList<QStringList> rows = {
        row(QStringLiteral("660000000001"), QStringLiteral("Mar 14 2012 16:55:00")), // minutes ago
        row(QStringLiteral("660000000002"), QStringLiteral("Mar 14 2012 11:00:00")), // hours ago
        row(QStringLiteral("660000000003"), QStringLiteral("Mar 13 2012 17:00:00")), // a day ago
        row(QStringLiteral("660000000004"), QStringLiteral("Mar 14 2012 16:00:00")), // answered by a manual bid
        row({.item = QStringLiteral("660000000005"),
             .end = QStringLiteral("Mar 14 2012 16:00:00"),
             .done = QStringLiteral("Y")}),
        row(QStringLiteral("660000000006"), QStringLiteral("Completed")),
        row(QStringLiteral("660000000007"), QStringLiteral("Mar 15 2012 17:00:00")), // tomorrow
        row(QStringLiteral("660000000008"), QStringLiteral("Mar 14 2012 17:30:00")), // ended by the local clock only
        row(QStringLiteral("660000000009"), QStringLiteral("soon")),
    };
    rows[3][BidStatus] = bidPlaced;
    setList(rows);
    engines().hours = QStringLiteral("-1"); // the site clock reads 17:00:00
    setClock(at(18, 0, 0));
    QSignalSpy changes(&engines().list(), &QAbstractItemModel::dataChanged);
    tick();

    const QString notBid(scheduler::NotBidEnded);
    const QStringList expected = {notBid,    notBid,    notBid,    bidPlaced, QString(),
                                  QString(), QString(), QString(), QString()};
    for (int n = 0; n < rows.size(); ++n) {
        QCOMPARE(cell(n, BidStatus), expected.at(n));
        QCOMPARE(cell(n, SnipeDone), rows.at(n).at(SnipeDone));
    }
    QVERIFY(notBid.size() < 64);
    QVERIFY(!conversation().running());
    QCOMPARE(changes.size(), 3);

    setClock(at(18, 0, 1));
    tick();
    QCOMPARE(changes.size(), 3);
    QCOMPARE(cell(0, BidStatus), notBid);
    QVERIFY(m_site->requests().isEmpty());

    // What a row shows is looked at again when its cells change: a result emptied by hand, a row the
    // local clock had ended (its end edited into the past), and rows added before it (which move it)
    // are told at the next tick; the rows already told are not written again.
    AuctionListModel& list = engines().list();
    list.setCell(1, BidStatus, QString());
    list.setCell(7, EndTime, QStringLiteral("Mar 14 2012 16:30:00"));
    list.insertRows(0, 2);
    list.setEntryAt(0,
                    testrows::entryFrom(row(QStringLiteral("660000000010"), QStringLiteral("Mar 14 2012 16:59:00"))));
    list.removeAt(1); // an empty row, gone before the tick
    changes.clear();
    setClock(at(18, 0, 2));
    tick();
    QCOMPARE(cell(0, BidStatus), notBid); // the row added
    QCOMPARE(cell(2, BidStatus), notBid); // the result emptied
    QCOMPARE(cell(8, BidStatus), notBid); // the end edited
    QCOMPARE(changes.size(), 3);
    QVERIFY(m_site->requests().isEmpty());
}

// An ended row whose result is emptied by hand is told again at the next tick, also when rows are put
// into the list before, at or after its place in between: it is looked at where it now stands, and the
// rows put in (open until tomorrow) are left alone.
void TickTest::editedRowIsFollowedAcrossInsertedRows_data()
{
    QTest::addColumn<int>("insertAt");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("editedNowAt");
    QTest::newRow("one before it") << 0 << 1 << 2;
    QTest::newRow("one at its place") << 1 << 1 << 2;
    QTest::newRow("two at its place") << 1 << 2 << 3;
    QTest::newRow("one after it") << 2 << 1 << 1;
}

void TickTest::editedRowIsFollowedAcrossInsertedRows()
{
    QFETCH(int, insertAt);
    QFETCH(int, count);
    QFETCH(int, editedNowAt);
    const QString tomorrow = QStringLiteral("Mar 15 2012 17:00:00");
    setList({row(QStringLiteral("670000000001"), tomorrow),
             row(QStringLiteral("670000000002"), QStringLiteral("Mar 14 2012 11:00:00")),
             row(QStringLiteral("670000000003"), tomorrow)});
    engines().hours = QStringLiteral("-1"); // the site clock reads 17:00:00
    setClock(at(18, 0, 0));
    tick();
    const QString notBid(scheduler::NotBidEnded);
    QCOMPARE(cell(1, BidStatus), notBid);

    AuctionListModel& list = engines().list();
    list.setCell(1, BidStatus, QString());
    list.insertRows(insertAt, count);
    for (int n = 0; n < count; ++n)
        list.setEntryAt(insertAt + n, testrows::entryFrom(row(QStringLiteral("67000000001%1").arg(n), tomorrow)));
    QCOMPARE(list.cell(editedNowAt, ItemNumber), QStringLiteral("670000000002"));
    setClock(at(18, 0, 1));
    tick();
    for (int n = 0; n < list.rowCount(); ++n) {
        QCOMPARE(cell(n, BidStatus), n == editedNowAt ? notBid : QString());
        QCOMPARE(cell(n, SnipeDone), QStringLiteral("N"));
    }
    QVERIFY(m_site->requests().isEmpty());
}

void TickTest::timerIsPreciseAndSwitchedOnAgain()
{
    ModeTimer& timer = testtimers::timerNamed(engines().scheduler(), "autobidtimer");
    QCOMPARE(testtimers::countdownOf(timer).timerType(), Qt::PreciseTimer);
    QCOMPARE(testtimers::periodOf(timer), 1000);

    // An empty list: the timer goes off and on again, and the clock is not read.
    FailingClock failing;
    Clock* previous = platform::setClock(&failing);
    engines().scheduler().setAutomatic(true);
    engines().settings.autobid = false;
    testtimers::fire(timer);
    platform::setClock(previous);
    QCOMPARE(timer.mode(), 1);
    QVERIFY(timer.isActive());
    QVERIFY(engines().settings.autobid);

    // After a fired row as well. The next tick is timed to come just after the clock's next second.
    setList({row(QStringLiteral("660000000001"), endA)});
    setClock(at(18, 30, 5).addMSecs(250));
    testtimers::fire(timer);
    QCOMPARE(cell(0, SnipeDone), QStringLiteral("Y"));
    QCOMPARE(timer.mode(), 1);
    QCOMPARE(testtimers::periodOf(timer), 755);
    setClock(at(18, 30, 6).addMSecs(998));
    testtimers::fire(timer);
    QCOMPARE(testtimers::periodOf(timer), 7);
    setClock(at(18, 30, 7));
    testtimers::fire(timer);
    QCOMPARE(testtimers::periodOf(timer), 1005);
    engines().scheduler().setAutomatic(false);
    QCOMPARE(timer.mode(), 0);
}

// Switched on at any point of a second, the first tick comes just after the next whole second, as every
// later one does: a moment in the first second after the switch is met on time, not up to a second late.
void TickTest::firstTickIsLinedUp_data()
{
    QTest::addColumn<int>("msIntoSecond");
    QTest::addColumn<int>("wait");
    QTest::newRow("on the second") << 0 << 1005;
    QTest::newRow("0.3 s in") << 300 << 705;
    QTest::newRow("last ms") << 999 << 6;
}

void TickTest::firstTickIsLinedUp()
{
    QFETCH(int, msIntoSecond);
    QFETCH(int, wait);
    // Lead "2" and delay 2: the moment of an end at 18:30:20 is 18:30:03.
    setList({row(QStringLiteral("880000000001"), endA)});
    engines().delay = QStringLiteral("2");
    const QDateTime on = at(18, 30, 2).addMSecs(msIntoSecond);
    setClock(on);
    ModeTimer& timer = testtimers::timerNamed(engines().scheduler(), "autobidtimer");
    engines().scheduler().setAutomatic(true);
    QCOMPARE(timer.mode(), 1);
    QCOMPARE(testtimers::periodOf(timer), wait);
    // At the first tick's time the moment has come: the row is bid then.
    setClock(on.addMSecs(wait));
    testtimers::fire(timer);
    timer.setMode(0);
    QCOMPARE(cell(0, SnipeDone), QStringLiteral("Y"));
    QTRY_COMPARE(bidPages().size(), 1);
}

void TickTest::failingTickSwitchesItsTimerOnAgain()
{
    setList({row(QStringLiteral("770000000001"), endA)});
    ModeTimer& timer = testtimers::timerNamed(engines().scheduler(), "autobidtimer");
    timer.setMode(1);
    FailingClock failing;
    Clock* previous = platform::setClock(&failing);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, testtimers::fire(timer));
    platform::setClock(previous);
    // Automatic bidding goes on: the next tick comes and bids the row.
    QCOMPARE(timer.mode(), 1);
    QCOMPARE(testtimers::periodOf(timer), 1000);
    QVERIFY(timer.isActive());
    setClock(at(18, 30, 5));
    engines().delay = QStringLiteral("2");
    tick();
    QCOMPARE(cell(0, SnipeDone), QStringLiteral("Y"));
}

void TickTest::pendingTickIsNotPostponedByAReply_data()
{
    QTest::addColumn<QString>("reply");
    QTest::newRow("stage-4 reply") << "stage 4";
    QTest::newRow("held TurboBid page") << "held page";
    // The item page read after a placed bid switches the tick on again, through the program's wiring.
    QTest::newRow("post-bid item page") << "post-bid page";
}

void TickTest::pendingTickIsNotPostponedByAReply()
{
    QFETCH(QString, reply);
    ModeTimer& timer = testtimers::timerNamed(engines().scheduler(), "autobidtimer");
    engines().scheduler().setAutomatic(true);
    if (reply == QLatin1String("held page")) {
        // The aim's confirmation page never comes from the site: the test hands it over when it chooses.
        fakesite::Reply stall;
        stall.fault = fakesite::Reply::Fault::Stall;
        m_site->route(Site::US, "GET", "/ws/eBayISAPI.dll?MakeBid&item=*", stall);
        setList({row(QStringLiteral("990000000001"), endA)});
        engines().delay = QStringLiteral("2");
        engines().switchTurbo(true);
        setClock(at(18, 29, 0));
        testtimers::fire(timer);
        QTRY_COMPARE(countOf(m_site->requests(), isConfirmationPage), 1);
    }

    // A tick run at a whole second of the clock leaves the next one pending for just over a second.
    const QDateTime pendingFrom = at(18, 29, 1);
    setClock(pendingFrom);
    testtimers::fire(timer);
    QCOMPARE(testtimers::periodOf(timer), scheduler::msUntilNextTick(0));

    // The reply comes half-way. A reply that switched the tick on again would restart its countdown, and
    // from the clock as it reads now: the pending tick would come half a second late.
    QStringList events;
    QObject context;
    connect(&timer, &ModeTimer::Action, &context, [&events] { events << QStringLiteral("tick"); });
    setClock(pendingFrom.addMSecs(500));
    if (reply == QLatin1String("stage 4")) {
        emit stageClient(conversation(), "Stage4Socket")->PageReceived(QString(), 200, HttpHeaders(), QString());
    } else if (reply == QLatin1String("held page")) {
        emit stageClient(conversation(), "Stage3Socket")
            ->PageReceived(QString(), 200, HttpHeaders(),
                           QString::fromLatin1(savedPage(QStringLiteral("bidding/confirm_motors.html"))));
        QVERIFY(conversation().holding());
    } else {
        // The item page is asked for as a placed bid asks for it; the site holds it back and the test
        // hands it over when it chooses.
        fakesite::Reply stall;
        stall.fault = fakesite::Reply::Fault::Stall;
        m_site->route("GET", "*", stall);
        statussync::PostBidReader& reader = engines().engines().postBidReader();
        QSignalSpy read(&reader, &statussync::PostBidReader::read);
        reader.request(core::Site::US, QStringLiteral("990000000001"), 0);
        emit reader.findChild<HttpClient*>(QStringLiteral("httpUpdatebidUSA"))
            ->PageReceived(QString(), 200, HttpHeaders(), QStringLiteral("<html></html>"));
        QCOMPARE(read.size(), 1);
    }
    events << QStringLiteral("reply");
    QCoreApplication::processEvents(); // what the reply queued: a look for the next due row
    QCOMPARE(timer.mode(), 1);
    QVERIFY(timer.isActive());
    QCOMPARE(testtimers::periodOf(timer), scheduler::msUntilNextTick(0));

    // Its moment comes.
    setClock(pendingFrom.addMSecs(testtimers::periodOf(timer)));
    testtimers::fire(timer);
    timer.setMode(0);
    QCOMPARE(events, (QStringList{QStringLiteral("reply"), QStringLiteral("tick")}));
    QVERIFY(engines().settings.autobid);
}

VANTREL_TEST_MAIN(TickTest)
#include "tst_tick.moc"
