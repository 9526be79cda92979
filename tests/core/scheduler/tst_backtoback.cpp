// Rows ending in the same second, driven on the scheduler and the bid conversation with no window,
// against a site that answers every request after a delay: the one
// bid conversation is handed from row to row as soon as it is free, not at the next whole-second tick;
// a conversation still short of its confirm-bid form stops at its auction's end; and the rows that could
// not be started before their end say so in the saved list. The clock stands still unless a test moves
// it, and the tick's timer is kept off after the first tick, so every start after it is the scheduler's
// immediate look.
#include <QTest>

#include <memory>
#include <utility>

#include "core/FileFormats.h"
#include "core/bidding/BidConversation.h"
#include "core/bidding/StatusTexts.h"
#include "core/scheduler/Scheduler.h"
#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "support/EngineFixture.h"
#include "support/ListRows.h"
#include "support/LocalBidSite.h"
#include "support/SavedNow.h"
#include "support/SavedPages.h"
#include "support/StageClients.h"
#include "support/TestMain.h"
#include "support/Ticks.h"
#include "support/Timers.h"

using namespace schedtest;
using testpages::savedPage;
using testrows::at;
using testrows::row;

namespace {

// Lead "0": 6 s before the end; with no delay the rows ending 18:30:20 are due from 18:30:14.
const QString sixSeconds = QStringLiteral("0");
const QString endA = QStringLiteral("Mar 14 2012 18:30:20");
// Due from 18:30:24: never while the clock stands before it.
const QString endLater = QStringLiteral("Mar 14 2012 18:30:30");

QString item(int number)
{
    return QStringLiteral("15000000000%1").arg(number);
}

// The kind of a request of a conversation: 'b' bid page, 's' sign-in page, 'p' sign-in form,
// 'c' confirmation page, 'f' confirm-bid form, '-' anything else.
char kindOf(const fakesite::Request& request)
{
    for (const BidStage stage : {BidStage::BidPage, BidStage::SignInPage, BidStage::SignInForm, BidStage::Confirmation,
                                 BidStage::ConfirmBid}) {
        if (isStage(request, stage))
            return "bspcf"[int(stage)];
    }
    return '-';
}

} // namespace

class BackToBackTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sameSecondRowsAreBidBackToBack();
    void conversationStopsAtItsAuctionsEnd_data();
    void conversationStopsAtItsAuctionsEnd();
    void hostileReplyEndsAndNextRowIsBid_data();
    void hostileReplyEndsAndNextRowIsBid();

private:
    EngineFixture& engines() { return *m_engines; }
    bidding::BidConversation& conversation() { return m_engines->conversation(); }
    QString cell(int row, int column) { return m_engines->list().cell(row, column); }
    void addRow(const QStringList& cells) { m_engines->list().append(testrows::entriesOf({cells})); }
    // The first tick, through the timer; afterwards the timer stays off and automatic bidding on.
    void firstTick();
    // The engines of the test, their bid conversation's clients bound by `stageLimits`.
    void startEngines(const bidding::StageLimits& stageLimits = {});

    std::unique_ptr<fakesite::FakeSite> m_site;
    std::unique_ptr<EngineFixture> m_engines;
    int m_ticks = 0;
};

void BackToBackTest::initTestCase()
{
    m_site = std::make_unique<fakesite::FakeSite>();
    QVERIFY(m_site->start());
    m_site->setReplyDelay(25); // every stage answers late, as a distant site does
}

void BackToBackTest::init()
{
    m_site->clearRoutes();
    scriptConversation(*m_site);
    m_site->clearRequests();
    startEngines();
}

void BackToBackTest::startEngines(const bidding::StageLimits& stageLimits)
{
    m_engines.reset();
    m_engines = std::make_unique<EngineFixture>(*m_site, stageLimits);
    m_engines->env.clock.setNow(at(18, 30, 14));
    m_ticks = 0;
    EngineFixture& e = engines();
    e.delay = QStringLiteral("0");
    e.chooseSyncInterval(1);
    connect(&testtimers::timerNamed(e.scheduler(), "autobidtimer"), &ModeTimer::Action, this, [this] { ++m_ticks; });
    // The replies of a bid switch the tick on again; no real tick may come behind the test's back.
    connect(stageClient(e.conversation(), "Stage4Socket"), &HttpClient::PageReceived, this,
            [&e] { testtimers::timerNamed(e.scheduler(), "autobidtimer").setMode(0); });
}

void BackToBackTest::cleanup()
{
    engines().settings.autobid = false;
    QTRY_VERIFY(!conversation().running());
    disconnect(m_site.get(), nullptr, this, nullptr);
    m_engines.reset();
}

void BackToBackTest::firstTick()
{
    testticks::tickOnce(engines().scheduler());
    QVERIFY(engines().settings.autobid);
}

void BackToBackTest::sameSecondRowsAreBidBackToBack()
{
    for (int n = 1; n <= 5; ++n)
        addRow(row(item(n), endA, sixSeconds));
    addRow(row(item(6), endLater, sixSeconds));
    // The auction's end comes while the fourth conversation waits for its first reply.
    int bidPages = 0;
    connect(m_site.get(), &fakesite::FakeSite::requestReceived, this, [this, &bidPages](const fakesite::Request& r) {
        if (isBidPage(r) && ++bidPages == 4)
            m_engines->env.clock.setNow(at(18, 30, 20));
    });

    firstTick();
    QTRY_COMPARE(cell(4, BidStatus), QString(scheduler::NotBidBusy));

    // One conversation at a time, each starting right after the one before had its reply, with no
    // tick in between.
    QByteArray kinds;
    for (const fakesite::Request& request : m_site->requests()) {
        if (kindOf(request) != '-') // the item pages read after each placed bid
            kinds += kindOf(request);
    }
    QCOMPARE(kinds, QByteArray("bspcfbspcfbspcfb"));
    QCOMPARE(m_ticks, 1);
    for (int n = 1; n <= 4; ++n) {
        int pages = 0;
        for (const fakesite::Request& request : m_site->requests())
            pages += isBidPage(request) && request.path.contains("item=" + item(n).toLatin1() + "&") ? 1 : 0;
        QCOMPARE(pages, 1);
    }

    QVERIFY(testsupport::savedNow(engines().auctions()));
    const QList<QStringList> saved = engines().savedRows();
    QCOMPARE(saved.size(), 6);
    const QStringList status = {QStringLiteral("Bid Placed"),   QStringLiteral("Bid Placed"),
                                QStringLiteral("Bid Placed"),   QString(bidding::texts::EndPassed),
                                QString(scheduler::NotBidBusy), QString()};
    const QStringList done = {QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"),
                              QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("N")};
    for (int n = 0; n < 6; ++n) {
        QCOMPARE(saved.at(n).at(BidStatus), status.at(n));
        QCOMPARE(saved.at(n).at(SnipeDone), done.at(n));
    }
    QCOMPARE(engines().syncTimer().mode(), 2);
    QVERIFY(!conversation().busy());
}

void BackToBackTest::conversationStopsAtItsAuctionsEnd_data()
{
    QTest::addColumn<QByteArray>("stalling");
    QTest::addColumn<bool>("stops");
    QTest::newRow("sign-in page stalls") << QByteArray("s") << true;
    QTest::newRow("confirmation page stalls") << QByteArray("c") << true;
    // Its reply says whether the bid went in: a confirm-bid form already sent is let finish.
    QTest::newRow("confirm-bid form sent") << QByteArray("f") << false;
}

void BackToBackTest::conversationStopsAtItsAuctionsEnd()
{
    QFETCH(QByteArray, stalling);
    QFETCH(bool, stops);
    fakesite::Reply stall;
    stall.fault = fakesite::Reply::Fault::Stall;
    if (stalling == "s")
        m_site->route(fakesite::Site::US, "GET", "/ws/eBayISAPI.dll?SignIn", stall);
    else if (stalling == "c")
        m_site->route(fakesite::Site::US, "GET", "/ws/eBayISAPI.dll?MakeBid&item=*", stall);
    else
        m_site->route(fakesite::Site::US, "POST", "/ws/eBayISAPI.dll", stall);
    bidding::StageLimits limits;
    limits.confirmBid.stallTimeoutMs = 2000; // the form let finish ends within the test
    startEngines(limits);
    addRow(row(item(1), endA, sixSeconds));
    addRow(row(item(2), endA, sixSeconds));
    firstTick();
    QVERIFY(QTest::qWaitFor([this, stalling] {
        const QList<fakesite::Request> requests = m_site->requests();
        return !requests.isEmpty() && kindOf(requests.last()) == stalling.at(0);
    }));
    bidding::BidConversation& bid = conversation();
    QVERIFY(bid.running());

    // The end timer fires at the end; a second short of it, nothing is cut.
    auto* endTimer = &testtimers::timerNamed(bid, "bidEndTimer");
    QVERIFY(endTimer);
    m_engines->env.clock.setNow(at(18, 30, 19));
    testtimers::fire(*endTimer);
    QVERIFY(bid.running());
    m_engines->env.clock.setNow(at(18, 30, 20));
    testtimers::fire(*endTimer);
    QCOMPARE(!bid.running(), stops);
    if (!stops) {
        QCOMPARE(endTimer->mode(), 0);
        QCOMPARE(cell(0, BidStatus), QString());
        return;
    }
    QCOMPARE(cell(0, BidStatus), QString(bidding::texts::EndPassed));
    QCOMPARE(engines().status(), QString(bidding::texts::EndPassed));
    QCOMPARE(engines().syncTimer().mode(), 2);
    // The row that waited for it has ended as well, and says why it was not bid.
    QTRY_COMPARE(cell(1, BidStatus), QString(scheduler::NotBidBusy));
    QCOMPARE(cell(1, SnipeDone), QStringLiteral("N"));
    QCOMPARE(countOf(m_site->requests(), isBidPage), 1);
}

void BackToBackTest::hostileReplyEndsAndNextRowIsBid_data()
{
    using Fault = fakesite::Reply::Fault;
    QTest::addColumn<char>("stage");      // kindOf the request answered the hostile way
    QTest::addColumn<int>("fault");       // fakesite::Reply::Fault
    QTest::addColumn<int>("cookies");     // Set-Cookie lines added to that reply
    QTest::addColumn<int>("deadlineMs");  // the bid page client's deadline; 0 keeps the program's
    QTest::addColumn<QString>("result");  // the first row's result cell
    QTest::addColumn<QByteArray>("wire"); // the kinds of the requests of both conversations
    // The bid page cut at its deadline has no sign-in address to go on to.
    QTest::newRow("bid page one byte at a time")
        << 'b' << int(Fault::Trickle) << 0 << 1000 << QString(bidding::texts::Stage15Error) << QByteArray("bbspcf");
    QTest::newRow("sign-in page: close_notify, then the connection left open")
        << 's' << int(Fault::CloseNotifyThenWait) << 0 << 0 << QStringLiteral("Bid Placed") << QByteArray("bspcfbspcf");
    QTest::newRow("bid page with 300,000 cookies")
        << 'b' << int(Fault::None) << 300000 << 0 << QStringLiteral("Bid Placed") << QByteArray("bspcfbspcf");
}

// A slow or hostile reply holds the one conversation only within its bound (the deadline, the peer's
// close_notify, work that grows with the reply); the bounds not under test stay at the program's, so the
// old behaviour shows as a timeout. The row that fell due meanwhile is bid right after, at its moment.
void BackToBackTest::hostileReplyEndsAndNextRowIsBid()
{
    QFETCH(char, stage);
    QFETCH(int, fault);
    QFETCH(int, cookies);
    QFETCH(int, deadlineMs);
    QFETCH(QString, result);
    QFETCH(QByteArray, wire);

    // Only the first conversation meets the hostile reply; the site answers the second as usual.
    using fakesite::Reply;
    const QByteArray signIn = "https://" + m_site->httpsHost().toLatin1() + "/ws/eBayISAPI.dll?SignIn";
    const Reply usual =
        stage == 'b' ? Reply::redirect(signIn) : Reply::html(savedPage(QStringLiteral("bidding/signin_page.html")));
    Reply hostile = usual;
    hostile.fault = Reply::Fault(fault);
    hostile.trickleMs = 500; // the whole redirect would take about a minute
    hostile.cookieCount = cookies;
    auto answered = std::make_shared<bool>(false);
    m_site->route(fakesite::Site::US, "GET",
                  stage == 'b' ? "/ws/eBayISAPI.dll?MfcISAPICommand=MakeBid*" : "/ws/eBayISAPI.dll?SignIn",
                  [=](const fakesite::Request&) { return std::exchange(*answered, true) ? usual : hostile; });
    if (deadlineMs > 0) {
        bidding::StageLimits limits;
        limits.bidPage.deadlineMs = deadlineMs;
        startEngines(limits);
    }

    // The second row falls due (18:30:15) while the first waits for the hostile reply.
    const QDateTime secondMoment = at(18, 30, 15);
    addRow(row(item(1), endA, sixSeconds));
    addRow(row(item(2), QStringLiteral("Mar 14 2012 18:30:21"), sixSeconds));
    // Shared: requests may still come in after the test returns, until cleanup disconnects.
    const auto recorded = std::make_shared<QList<QPair<fakesite::Request, QDateTime>>>();
    connect(m_site.get(), &fakesite::FakeSite::requestReceived, this,
            [this, stage, secondMoment, recorded](const fakesite::Request& r) {
                if (kindOf(r) == stage && m_engines->env.clock.now() < secondMoment)
                    m_engines->env.clock.setNow(secondMoment);
                recorded->append({r, m_engines->env.clock.now()});
            });

    // The bound is loose (the conversation takes well under a second); the faults it catches took minutes
    // or never ended. How long the conversation takes is measured in the benches, not here.
    firstTick();
    QTRY_COMPARE_WITH_TIMEOUT(cell(0, BidStatus), result, 20000);
    QTRY_COMPARE(cell(1, BidStatus), QStringLiteral("Bid Placed"));

    const QList<QPair<fakesite::Request, QDateTime>> arrivals = *recorded;
    QByteArray kinds;
    int secondStart = -1;
    for (int i = 0; i < arrivals.size(); ++i) {
        const fakesite::Request& request = arrivals.at(i).first;
        if (kindOf(request) == '-')
            continue; // the item pages read after each placed bid
        kinds += kindOf(request);
        if (isBidPage(request) && request.path.contains("item=" + item(2).toLatin1() + "&")) {
            QCOMPARE(secondStart, -1);
            secondStart = i;
        }
    }
    QCOMPARE(kinds, wire);
    QVERIFY(secondStart > 0);
    // Started by the end of the first conversation, not by a tick, and nothing of it before its moment.
    QCOMPARE(m_ticks, 1);
    for (int i = secondStart; i < arrivals.size(); ++i)
        QVERIFY2(arrivals.at(i).second >= secondMoment, arrivals.at(i).first.path.constData());
    QCOMPARE(cell(0, SnipeDone), QStringLiteral("Y"));
    QCOMPARE(cell(1, SnipeDone), QStringLiteral("Y"));
}

VANTREL_TEST_MAIN(BackToBackTest)
#include "tst_backtoback.moc"
