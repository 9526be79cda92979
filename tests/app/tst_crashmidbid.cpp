// The program itself against the local site, killed (SIGKILL) in the middle of a bid, before any
// confirm-bid form: its list file holds the entry done with a result saying the bid was started and its
// result never read, and the restarted program sends nothing more for it. Each case waits for real time
// (about 26 s).
#include <QDateTime>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <memory>

#include "core/AuctionListModel.h"
#include "core/FileFormats.h"
#include "support/ListRows.h"
#include "support/LocalBidSite.h"
#include "support/TestMain.h"
#include "support/ui/RealProgram.h"

using namespace schedtest;
using apptest::RealProgram;
using apptest::wholeSecond;

namespace {

constexpr int WaitMs = 30000;
const QString Item = QStringLiteral("160000000001");

} // namespace

class CrashMidBidTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { m_program.reset(); }

    void killedWhileAPageIsHeldBack_data();
    void killedWhileAPageIsHeldBack();

private:
    bool startProgram();
    QStringList savedEntry() const;
    int bidPages() const;

    fakesite::FakeSite m_site;
    std::unique_ptr<RealProgram> m_program;
};

void CrashMidBidTest::initTestCase()
{
    if (!RealProgram::isAvailable())
        QSKIP("VANTREL_BINARY is not set (ctest sets it)");
    QVERIFY(m_site.start());
}

void CrashMidBidTest::init()
{
    m_program = RealProgram::onConversationSite(m_site);
    QVERIFY(m_program);
}

bool CrashMidBidTest::startProgram()
{
    // Assistant done, automatic bidding on, no hours offset, no delay.
    return m_program->writePrefs(QStringLiteral("bidder,secret,,0,0,0,1,50,40,641,500,0,0,1,1,1")) &&
           m_program->start();
}

QStringList CrashMidBidTest::savedEntry() const
{
    for (const QStringList& row : m_program->savedRows()) {
        if (row.value(ItemNumber) == Item)
            return row;
    }
    return {};
}

int CrashMidBidTest::bidPages() const
{
    return countOf(m_site.requests(), isBidPage);
}

void CrashMidBidTest::killedWhileAPageIsHeldBack_data()
{
    QTest::addColumn<int>("stage");
    QTest::newRow("bid page held") << int(BidStage::BidPage);
    QTest::newRow("sign-in page held") << int(BidStage::SignInPage);
}

void CrashMidBidTest::killedWhileAPageIsHeldBack()
{
    QFETCH(int, stage);
    // Lead "3": the bid moment is 20 seconds before the end, some 4 s from now. The kill and the restart
    // have until 2 s before the end, room enough for a start on a loaded machine.
    const QDateTime end = wholeSecond(QDateTime::currentDateTime().addSecs(24));
    QVERIFY(m_program->writeList(
        auctionRecord(testrows::row(Item, testrows::endTimeText(end), QStringLiteral("3"))).toUtf8()));
    holdStage(m_site, BidStage(stage));
    QVERIFY(startProgram());

    const auto held = [&] {
        return BidStage(stage) == BidStage::BidPage ? bidPages() == 1 : countOf(m_site.requests(), isSignInPage) == 1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(held(), WaitMs);
    // The done mark's write is the program's own affair, made while the page is held back.
    QTRY_COMPARE_WITH_TIMEOUT(savedEntry().value(SnipeDone), QStringLiteral("Y"), WaitMs);
    m_program->process.kill();
    QTRY_COMPARE_WITH_TIMEOUT(m_program->process.state(), QProcess::NotRunning, WaitMs);
    QCOMPARE(m_program->process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(savedEntry().value(BidStatus), AuctionListModel::bidStartedText());
    QVERIFY(savedEntry().value(BidStatus).contains(QStringLiteral("stopped before its result was read")));
    QCOMPARE(countOf(m_site.requests(), isConfirmBid), 0);

    // Started again before the end: nothing goes out for the entry, which stays done and explained.
    scriptConversation(m_site);
    QVERIFY(startProgram());
    QVERIFY(QDateTime::currentDateTime() < end.addSecs(-2));
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTime() > end.addMSecs(1500), WaitMs);
    QCOMPARE(m_program->process.state(), QProcess::Running);
    QCOMPARE(bidPages(), 1);
    QCOMPARE(countOf(m_site.requests(), isConfirmBid), 0);
    QVERIFY2(m_program->quitBy(SIGTERM), m_program->errors().constData());
    QCOMPARE(savedEntry().value(SnipeDone), QStringLiteral("Y"));
    QCOMPARE(savedEntry().value(BidStatus), AuctionListModel::bidStartedText());
}

VANTREL_TEST_MAIN(CrashMidBidTest)
#include "tst_crashmidbid.moc"
