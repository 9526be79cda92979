// TurboBid driven on the scheduler and the bid conversation with no window: the indicator, the aim in
// the minute before the bid minute, the held confirmation page, the send 3 seconds before the end of the
// aimed row only, and every way a hold is let go.
#include <QTest>

#include <algorithm>
#include <memory>

#include "core/FileFormats.h"
#include "core/bidding/BidConversation.h"
#include "core/scheduler/Scheduler.h"
#include "platform/ModeTimer.h"
#include "support/EngineFixture.h"
#include "support/ListRows.h"
#include "support/LocalBidSite.h"
#include "support/SavedPages.h"
#include "support/TestMain.h"
#include "support/Timers.h"

using namespace schedtest;
using testpages::savedPage;
using testrows::at;
using testrows::row;

namespace {

// End 18:30:20; with 15 s before the end and a delay of 2 its unarmed bid moment is 18:30:03, so its
// aim minute is 18:29 and an armed send goes out from 18:30:17.
const QString endA = QStringLiteral("Mar 14 2012 18:30:20");
const QString itemA = QStringLiteral("120000000001");

// The indicator's colour, by the state it was last shown with (the window paints black, green,
// yellow for Ready and Aim, red).
constexpr TurboBidState Black = TurboBidState::TurboOff;
constexpr TurboBidState Green = TurboBidState::TurboEnabled;
constexpr TurboBidState Yellow = TurboBidState::TurboReady;
constexpr TurboBidState Red = TurboBidState::TurboFired;

} // namespace

class TurboBidTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aimHoldAndSend_data();
    void aimHoldAndSend();
    void dueRowLetsTheHeldPageGo();
    void uncheckingReleasesTheHold();
    void uncheckingBeforeThePageArrives();
    void holdLetGoWhenItsRowCannotBeSent_data();
    void holdLetGoWhenItsRowCannotBeSent();
    void failedAimFallsBackToTheNormalBid();
    void heldPageThatStopsShowsTheStop();
    void rowEditedWhileHeldIsBidWithItsNewOrder_data();
    void rowEditedWhileHeldIsBidWithItsNewOrder();
    void switchingAutomaticBiddingOffReleasesTheHold();
    void switchingAutomaticBiddingOffDuringTheAim();

private:
    EngineFixture& engines() { return *m_engines; }
    bidding::BidConversation& conversation() { return m_engines->conversation(); }
    QString cell(int row, int column) { return m_engines->list().cell(row, column); }
    void addRow(const QStringList& cells) { m_engines->list().append(testrows::entriesOf({cells})); }
    void tickAt(const QDateTime& local) { QCOMPARE(m_engines->tickAt(local), 1); }
    void turboOn();
    // Aims row 0 at 18:29:00 and waits until its confirmation page is held.
    void aimAndHold();
    void checkIndicator(const QString& text, TurboBidState colour, bool armed);
    // Row `row` is not bid at the tick a second before `moment`; the tick at `moment` bids it, to "Bid Placed".
    void checkBidAt(int row, const QDateTime& moment);
    int count(bool (*test)(const fakesite::Request&)) const { return countOf(m_site->requests(), test); }

    std::unique_ptr<fakesite::FakeSite> m_site;
    std::unique_ptr<EngineFixture> m_engines;
};

void TurboBidTest::initTestCase()
{
    m_site = std::make_unique<fakesite::FakeSite>();
    QVERIFY(m_site->start());
}

void TurboBidTest::init()
{
    m_engines = std::make_unique<EngineFixture>(*m_site);
    m_site->clearRoutes();
    scriptConversation(*m_site);
    m_site->clearRequests();
    m_engines->env.clock.setNow(at(18, 0, 0));
}

void TurboBidTest::cleanup()
{
    QTRY_VERIFY(!conversation().running());
    m_engines.reset();
}

void TurboBidTest::turboOn()
{
    engines().delay = QStringLiteral("2");
    engines().switchTurbo(true);
    checkIndicator(QStringLiteral("-"), Green, false);
}

void TurboBidTest::aimAndHold()
{
    tickAt(at(18, 29, 0));
    QTRY_VERIFY(conversation().holding());
    QCOMPARE(conversation().heldItem(), itemA);
    checkIndicator(QStringLiteral("Aim"), Yellow, true);
}

void TurboBidTest::checkIndicator(const QString& text, TurboBidState colour, bool armed)
{
    QCOMPARE(m_engines->turboText, text);
    QCOMPARE(m_engines->turboColour, colour);
    QCOMPARE(engines().settings.tbidstatus, armed);
}

void TurboBidTest::checkBidAt(int row, const QDateTime& moment)
{
    tickAt(moment.addSecs(-1));
    QCOMPARE(cell(row, SnipeDone), QStringLiteral("N"));
    tickAt(moment);
    QCOMPARE(cell(row, SnipeDone), QStringLiteral("Y"));
    QTRY_COMPARE(cell(row, BidStatus), QStringLiteral("Bid Placed"));
}

void TurboBidTest::aimHoldAndSend_data()
{
    QTest::addColumn<QString>("lead");
    QTest::addColumn<QDateTime>("beforeAim");
    QTest::addColumn<QDateTime>("aim");
    QTest::addColumn<QDateTime>("unarmedMoment");
    QTest::newRow("15 s") << "2" << at(18, 28, 59) << at(18, 29, 0) << at(18, 30, 3);
    QTest::newRow("15 s, last second of the aim minute") << "2" << at(18, 28, 59) << at(18, 29, 59) << at(18, 30, 3);
    // 300 s: the unarmed moment is 18:25:18, so the aim comes in the minute 18:24; the send stays at 18:30:17.
    QTest::newRow("300 s") << "9" << at(18, 23, 59) << at(18, 24, 0) << at(18, 25, 18);
}

void TurboBidTest::aimHoldAndSend()
{
    QFETCH(QString, lead);
    QFETCH(QDateTime, beforeAim);
    QFETCH(QDateTime, aim);
    QFETCH(QDateTime, unarmedMoment);
    addRow(row(itemA, endA, lead));
    turboOn();

    tickAt(beforeAim);
    checkIndicator(QStringLiteral("-"), Green, false);
    QVERIFY(!conversation().running());

    engines().statusTexts = {QStringLiteral("old status")};
    tickAt(aim);
    checkIndicator(QStringLiteral("Ready"), Yellow, true);
    QCOMPARE(cell(0, SnipeDone), QStringLiteral("N"));
    QVERIFY(conversation().running());
    // The aim asks for the row's bid page with its limit. (The site may first hear the item page read after
    // the last case's bid, sent before that case ended.)
    QTRY_COMPARE(count(isBidPage), 1);
    const QList<fakesite::Request> requests = m_site->requests();
    QVERIFY(std::find_if(requests.cbegin(), requests.cend(), isBidPage)
                ->path.contains("item=" + itemA.toUtf8() + "&maxbid=25.00"));
    QVERIFY(engines().status() != QStringLiteral("old status"));

    // The conversation stops with the confirmation page held.
    QTRY_VERIFY(conversation().holding());
    checkIndicator(QStringLiteral("Aim"), Yellow, true);
    QCOMPARE(engines().status(), QStringLiteral("Stage 3 - TurboBid Holding"));
    QCOMPARE(count(isConfirmationPage), 1);
    QCOMPARE(count(isConfirmBid), 0);

    // Armed, the row is not bid at its unarmed moment, nor before its end less 3 seconds.
    for (const QDateTime& local : {unarmedMoment, at(18, 30, 16)}) {
        tickAt(local);
        QCOMPARE(cell(0, SnipeDone), QStringLiteral("N"));
        QVERIFY(conversation().holding());
    }
    QCOMPARE(count(isConfirmBid), 0);

    tickAt(at(18, 30, 17));
    QCOMPARE(cell(0, SnipeDone), QStringLiteral("Y"));
    checkIndicator(QStringLiteral("Bid!!!"), Red, true);
    QTRY_COMPARE(count(isConfirmBid), 1);
    QTRY_COMPARE(cell(0, BidStatus), QStringLiteral("Bid Placed"));
    checkIndicator(QStringLiteral("-"), Green, false);
    QCOMPARE(count(isBidPage), 1); // one conversation from the aim to the send
}

void TurboBidTest::dueRowLetsTheHeldPageGo()
{
    addRow(row(itemA, endA));
    // Due from 18:30:02 (20 s and the delay before 18:30:24) while the aimed row's page is held.
    addRow(row(QStringLiteral("120000000002"), QStringLiteral("Mar 14 2012 18:30:24"), "3"));
    // Due from 18:30:32 (6 s and the delay before 18:30:40), not from its end less 3 seconds.
    addRow(row(QStringLiteral("120000000003"), QStringLiteral("Mar 14 2012 18:30:40"), "0"));
    turboOn();
    aimAndHold();

    tickAt(at(18, 30, 1));
    QCOMPARE(cell(1, SnipeDone), QStringLiteral("N"));
    QVERIFY(conversation().holding());

    // At its own moment the row is bid; the held page is let go, never sent.
    tickAt(at(18, 30, 2));
    QCOMPARE(cell(1, SnipeDone), QStringLiteral("Y"));
    QVERIFY(!conversation().holding());
    QCOMPARE(cell(0, SnipeDone), QStringLiteral("N"));
    QCOMPARE(cell(0, BidStatus), QString(bidding::texts::HoldReleased));
    checkIndicator(QStringLiteral("-"), Green, false);
    QTRY_COMPARE(cell(1, BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(count(isConfirmBid), 1);

    // The aimed row is then bid once, the normal way, at its unarmed moment.
    checkBidAt(0, at(18, 30, 3));
    QCOMPARE(count(isBidPage), 3);
    QCOMPARE(count(isConfirmBid), 2);

    checkBidAt(2, at(18, 30, 32));
    QCOMPARE(count(isBidPage), 4);
    QCOMPARE(count(isConfirmBid), 3);
    checkIndicator(QStringLiteral("-"), Green, false);
}

void TurboBidTest::uncheckingReleasesTheHold()
{
    addRow(row(itemA, endA));
    turboOn();
    aimAndHold();

    engines().switchTurbo(false);
    QVERIFY(!conversation().holding());
    QVERIFY(!engines().settings.tbid);
    checkIndicator(QStringLiteral("-"), Black, false);
    QCOMPARE(engines().status(), QString(bidding::texts::HoldReleased));
    QCOMPARE(cell(0, SnipeDone), QStringLiteral("N"));

    // The row is bid once, the normal way, at its own moment.
    checkBidAt(0, at(18, 30, 3));
    QCOMPARE(count(isBidPage), 2);
    QCOMPARE(count(isConfirmBid), 1);
}

void TurboBidTest::uncheckingBeforeThePageArrives()
{
    addRow(row(itemA, endA));
    turboOn();
    tickAt(at(18, 29, 0));
    engines().switchTurbo(false);
    checkIndicator(QStringLiteral("-"), Black, false);

    // The aimed conversation ends without holding and without sending.
    QTRY_VERIFY(!conversation().running());
    QVERIFY(!conversation().holding());
    QCOMPARE(count(isConfirmBid), 0);
    QCOMPARE(cell(0, SnipeDone), QStringLiteral("N"));

    tickAt(at(18, 30, 3));
    QCOMPARE(cell(0, SnipeDone), QStringLiteral("Y"));
    QTRY_COMPARE(cell(0, BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(count(isConfirmBid), 1);
}

void TurboBidTest::holdLetGoWhenItsRowCannotBeSent_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QDateTime>("nextTick");
    QTest::newRow("row removed") << "remove" << at(18, 30, 17);
    QTest::newRow("row completed") << "complete" << at(18, 30, 17);
    QTest::newRow("row bid by hand") << "done" << at(18, 30, 17);
    QTest::newRow("first tick at the end") << "" << at(18, 30, 20);
}

void TurboBidTest::holdLetGoWhenItsRowCannotBeSent()
{
    QFETCH(QString, change);
    QFETCH(QDateTime, nextTick);
    addRow(row(itemA, endA));
    turboOn();
    aimAndHold();
    if (change == QLatin1String("remove"))
        m_engines->list().removeRows(0, 1);
    else if (change == QLatin1String("complete"))
        m_engines->list().setCell(0, EndTime, QStringLiteral("Completed"));
    else if (change == QLatin1String("done"))
        m_engines->list().setCell(0, SnipeDone, QStringLiteral("Y"));

    tickAt(nextTick);
    QVERIFY(!conversation().holding());
    checkIndicator(QStringLiteral("-"), Green, false);
    QCOMPARE(engines().status(), QString(bidding::texts::HoldReleased));
    QCOMPARE(count(isConfirmBid), 0);
    if (m_engines->list().rowCount() > 0 && change.isEmpty())
        QCOMPARE(cell(0, SnipeDone), QStringLiteral("N"));
}

void TurboBidTest::failedAimFallsBackToTheNormalBid()
{
    // The bid page of this aim is not there: the conversation ends at its first step.
    m_site->route(fakesite::Site::US, "GET", "/ws/eBayISAPI.dll?MfcISAPICommand=MakeBid*",
                  fakesite::Reply::html("<html><body>Not here</body></html>", 404));
    addRow(row(itemA, endA));
    turboOn();
    tickAt(at(18, 29, 0));
    QTRY_VERIFY(!conversation().running());

    tickAt(at(18, 29, 1));
    checkIndicator(QStringLiteral("-"), Green, false);
    QCOMPARE(cell(0, SnipeDone), QStringLiteral("N"));
    tickAt(at(18, 29, 30));
    QCOMPARE(count(isBidPage), 1); // not aimed again

    scriptConversation(*m_site);
    tickAt(at(18, 30, 3));
    QCOMPARE(cell(0, SnipeDone), QStringLiteral("Y"));
    QTRY_COMPARE(cell(0, BidStatus), QStringLiteral("Bid Placed"));
    QVERIFY(!conversation().holding());
    QCOMPARE(count(isBidPage), 2);
    QCOMPARE(count(isConfirmBid), 1);
}

void TurboBidTest::heldPageThatStopsShowsTheStop()
{
    // A United Kingdom aim whose confirmation page (always from the United States site) lacks the
    // hidden values: the send stops before the confirm-bid form, and the indicator must not go on
    // showing a bid that was never sent.
    engines().settings.country = 1;
    m_site->route(fakesite::Site::US, "GET", "/ws/eBayISAPI.dll?MakeBid&item=*",
                  fakesite::Reply::html(savedPage(QStringLiteral("bidding/confirm_ended.html"))));
    addRow(row(itemA, endA));
    turboOn();
    tickAt(at(18, 29, 0));
    QTRY_VERIFY(conversation().holding());

    tickAt(at(18, 30, 17));
    QVERIFY(!conversation().running());
    QCOMPARE(count(isConfirmBid), 0);
    checkIndicator(QStringLiteral("-"), Green, false);
    QCOMPARE(engines().status(), QStringLiteral("Problem with Password encoding"));
    QCOMPARE(cell(0, BidStatus), QStringLiteral("Problem with Password encoding"));
}

void TurboBidTest::rowEditedWhileHeldIsBidWithItsNewOrder_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QDateTime>("firstTick");
    QTest::addColumn<QByteArray>("pathStart");
    QTest::addColumn<QString>("limit");
    // The limit lowered after the aim, no tick until the send: the held page (limit 25.00) is let go and
    // the row, past its own moment, is bid at once with the new limit.
    QTest::newRow("limit, next tick the send")
        << int(BidLimit) << "12.00" << at(18, 30, 17) << QByteArray("/ws/") << "12.00";
    // Ticks go on after the edit: the page is let go at the next one, the row bid at its own moment.
    QTest::newRow("limit, ticks go on") << int(BidLimit) << "12.00" << at(18, 29, 30) << QByteArray("/ws/") << "12.00";
    QTest::newRow("Motors") << int(IsMotors) << "true" << at(18, 30, 17) << QByteArray("/ebaymotors/ws/") << "25.00";
    QTest::newRow("currency") << int(CurrencyIndex) << "1" << at(18, 30, 17) << QByteArray("/ws/") << "25.00";
    // The same order written again (an entry window closed with OK): the held page goes out.
    QTest::newRow("same order") << int(BidLimit) << "25.00" << at(18, 30, 17) << QByteArray() << "25.00";
}

void TurboBidTest::rowEditedWhileHeldIsBidWithItsNewOrder()
{
    QFETCH(int, column);
    QFETCH(QString, value);
    QFETCH(QDateTime, firstTick);
    QFETCH(QByteArray, pathStart);
    QFETCH(QString, limit);
    addRow(row(itemA, endA));
    turboOn();
    aimAndHold();
    m_engines->list().setCell(0, column, value);

    tickAt(firstTick);
    if (pathStart.isEmpty()) {
        QCOMPARE(cell(0, SnipeDone), QStringLiteral("Y"));
        QTRY_COMPARE(cell(0, BidStatus), QStringLiteral("Bid Placed"));
        QCOMPARE(count(isBidPage), 1);
    } else {
        QVERIFY(!conversation().holding());
        if (firstTick < at(18, 30, 3)) {
            checkIndicator(QStringLiteral("-"), Green, false);
            QCOMPARE(engines().status(), QString(bidding::texts::HoldReleased));
            QCOMPARE(cell(0, BidStatus), QString(bidding::texts::HoldReleased));
            QCOMPARE(cell(0, SnipeDone), QStringLiteral("N"));
            tickAt(at(18, 30, 2));
            QCOMPARE(cell(0, SnipeDone), QStringLiteral("N"));
            QCOMPARE(count(isBidPage), 1);
            tickAt(at(18, 30, 3));
        }
        QCOMPARE(cell(0, SnipeDone), QStringLiteral("Y"));
        checkIndicator(QStringLiteral("-"), Green, false);
        QTRY_COMPARE(cell(0, BidStatus), QStringLiteral("Bid Placed"));
        QCOMPARE(count(isBidPage), 2);
        const QList<fakesite::Request> requests = m_site->requests();
        const auto second = std::find_if(requests.rbegin(), requests.rend(), isBidPage);
        QVERIFY2(second->path.startsWith(pathStart + "eBayISAPI.dll?MfcISAPICommand=MakeBid"), second->path);
        QVERIFY2(second->path.contains("item=" + itemA.toLatin1() + "&maxbid=" + limit.toLatin1()), second->path);
    }
    QCOMPARE(count(isConfirmBid), 1);
    for (const fakesite::Request& request : m_site->requests()) {
        if (!isConfirmBid(request))
            continue;
        const auto fields = request.formFields();
        const auto maxbid = std::find_if(fields.begin(), fields.end(),
                                         [](const auto& field) { return field.first == QLatin1String("maxbid"); });
        QVERIFY(maxbid != fields.end());
        QCOMPARE(maxbid->second, limit);
    }
}

void TurboBidTest::switchingAutomaticBiddingOffReleasesTheHold()
{
    addRow(row(itemA, endA));
    engines().chooseSyncInterval(1);
    turboOn();
    engines().scheduler().setAutomatic(true);
    aimAndHold();
    QCOMPARE(engines().syncTimer().mode(), 0); // paused for the bid

    // No tick comes any more to send or release the page: switching off lets it go.
    engines().scheduler().setAutomatic(false);
    QVERIFY(!conversation().busy());
    checkIndicator(QStringLiteral("-"), Green, false);
    QCOMPARE(engines().status(), QString(bidding::texts::HoldReleased));
    QCOMPARE(cell(0, BidStatus), QString(bidding::texts::HoldReleased));
    QCOMPARE(cell(0, SnipeDone), QStringLiteral("N"));
    QCOMPARE(engines().syncTimer().mode(), 2);
    QCOMPARE(testtimers::timerNamed(engines().scheduler(), "autobidtimer").mode(), 0);
    QVERIFY(!engines().settings.autobid);
    QCOMPARE(engines().settings.autobcheck, QStringLiteral("0"));
    QCOMPARE(count(isConfirmBid), 0);

    // A bid started now is not refused as if one were in progress.
    bidding::BidRequest order;
    order.itemNumber = QStringLiteral("130000000001");
    order.bidLimit = QStringLiteral("5");
    order.login = engines().login;
    order.password = engines().password;
    QCOMPARE(conversation().startBid(order), bidding::StartResult::Started);
}

void TurboBidTest::switchingAutomaticBiddingOffDuringTheAim()
{
    // Switched off while the aim is still on its way to the confirmation page: that page must not be
    // held, since no tick would come to send it or let it go.
    addRow(row(itemA, endA));
    turboOn();
    engines().scheduler().setAutomatic(true);
    tickAt(at(18, 29, 0));
    QVERIFY(conversation().running());
    engines().scheduler().setAutomatic(false);

    QTRY_VERIFY(!conversation().running());
    QVERIFY(!conversation().busy());
    QCOMPARE(engines().status(), QString(bidding::texts::HoldReleased));
    QCOMPARE(cell(0, SnipeDone), QStringLiteral("N"));
    QCOMPARE(count(isConfirmBid), 0);
    checkIndicator(QStringLiteral("-"), Green, false);
}

VANTREL_TEST_MAIN(TurboBidTest)
#include "tst_turbobid.moc"
