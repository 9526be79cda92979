// The program itself against the local site, ended in the middle of a bid and started again before the
// auction's end. Killed (SIGKILL) once its confirm-bid form has reached the site, its list file already
// marks the entry done, and the restarted program sends nothing more for it. Stopped by SIGTERM or
// SIGHUP while the sign-in page is held back, it saves the entry open with a text saying why, never done
// with an empty result, and the restarted program bids it; also when that bid is the second of the run,
// after one that went all the way. Every entry is due from the start and ends well past every wait of its
// case, so that the program's starts, which a loaded machine may stretch to many seconds, still leave its
// bids before the end; each case waits on what reaches the site and the list file, never on a set span or
// on an auction's end.
#include <QDateTime>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <memory>

#include "core/FileFormats.h"
#include "core/bidding/BidConversation.h"
#include "support/ListRows.h"
#include "support/LocalBidSite.h"
#include "support/TestMain.h"
#include "support/ui/RealProgram.h"

using namespace schedtest;
using apptest::RealProgram;
using apptest::wholeSecond;

namespace {

constexpr int WaitMs = 30000;
// The entries end this long after a case begins: past all of its waits, each of which bounds a start, a
// conversation or a quit of the program.
constexpr int EndInSeconds = 3 * WaitMs / 1000;

const QString ItemA = QStringLiteral("150000000001");
const QString ItemB = QStringLiteral("150000000002");

// Lead "9": the bid moment is 300 seconds before the end, so the entry is due from the start.
QString dueRecord(const QString& item, const QDateTime& end)
{
    return auctionRecord(testrows::row(item, testrows::endTimeText(end), QStringLiteral("9")));
}

bool isBidPageOf(const fakesite::Request& request, const QString& item)
{
    return isBidPage(request) && request.path.contains("item=" + item.toLatin1() + '&');
}

// The item a confirm-bid form bids on.
QString formItem(const fakesite::Request& request)
{
    for (const auto& [name, value] : request.formFields()) {
        if (name == QLatin1String("item"))
            return value;
    }
    return {};
}

} // namespace

class CrashSafetyTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void killedAfterTheFormReachedTheSite();
    void stoppedWhileTheSignInPageIsHeld_data();
    void stoppedWhileTheSignInPageIsHeld();

private:
    // Starts the program with automatic bidding on.
    bool startProgram();
    QStringList savedEntry(const QString& item) const;
    // The saved entry of `item` for a failure's message.
    QByteArray entryText(const QString& item) const;
    int countBidPages(const QString& item) const;

    fakesite::FakeSite m_site;
    std::unique_ptr<RealProgram> m_program;
};

void CrashSafetyTest::initTestCase()
{
    if (!RealProgram::isAvailable())
        QSKIP("VANTREL_BINARY is not set (ctest sets it)");
    QVERIFY(m_site.start());
}

void CrashSafetyTest::init()
{
    m_program = RealProgram::onConversationSite(m_site);
    QVERIFY(m_program);
}

void CrashSafetyTest::cleanup()
{
    m_program.reset(); // a program still running is killed
}

bool CrashSafetyTest::startProgram()
{
    // Assistant done, automatic bidding on, no hours offset (site time = local time), no delay. Written
    // for every start: with no secret store, what a quit saves has no password, and the password of the
    // settings line is used as it stands.
    return m_program->writePrefs(QStringLiteral("bidder,secret,,0,0,0,1,50,40,641,500,0,0,1,1,1")) &&
           m_program->start();
}

QStringList CrashSafetyTest::savedEntry(const QString& item) const
{
    for (const QStringList& row : m_program->savedRows()) {
        if (row.value(ItemNumber) == item)
            return row;
    }
    return {};
}

QByteArray CrashSafetyTest::entryText(const QString& item) const
{
    return (item + QStringLiteral(": \"") + savedEntry(item).join(QStringLiteral("\", \"")) + u'"').toUtf8();
}

int CrashSafetyTest::countBidPages(const QString& item) const
{
    int count = 0;
    for (const fakesite::Request& request : m_site.requests())
        count += isBidPageOf(request, item) ? 1 : 0;
    return count;
}

// Entries A and B are both due from the start, A first in the list, so A is bid first. Restarted, the
// program bids B at its first tick while A's auction still runs: it would have bid A first (list order)
// had A not been marked done on disk.
void CrashSafetyTest::killedAfterTheFormReachedTheSite()
{
    const QDateTime end = wholeSecond(QDateTime::currentDateTime().addSecs(EndInSeconds));
    QVERIFY(m_program->writeList((dueRecord(ItemA, end) + dueRecord(ItemB, end)).toUtf8()));
    holdStage(m_site, BidStage::ConfirmBid);
    QString firstForm; // the item of the first confirm-bid form
    QStringList atArrival;
    QDateTime bidPageOfB;
    const QObject watch;
    connect(&m_site, &fakesite::FakeSite::requestReceived, &watch, [&](const fakesite::Request& request) {
        if (isBidPageOf(request, ItemB) && bidPageOfB.isNull())
            bidPageOfB = QDateTime::currentDateTime();
        if (!isConfirmBid(request) || !firstForm.isEmpty())
            return;
        firstForm = formItem(request);
        if (firstForm == ItemA)
            atArrival = savedEntry(ItemA);
        m_program->process.kill();
    });
    QVERIFY(startProgram());

    // The site lives in this process: the wait must let it answer.
    QTRY_VERIFY2_WITH_TIMEOUT(!firstForm.isEmpty(), ("no confirm-bid form came; " + entryText(ItemA)).constData(),
                              WaitMs);
    QVERIFY2(firstForm == ItemA,
             ("A was not bid: the first confirm-bid form was for " + firstForm.toUtf8() + "; " + entryText(ItemA))
                 .constData());
    QTRY_COMPARE_WITH_TIMEOUT(m_program->process.state(), QProcess::NotRunning, WaitMs);
    QCOMPARE(m_program->process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(atArrival.value(SnipeDone), QStringLiteral("Y"));
    QCOMPARE(savedEntry(ItemA).value(SnipeDone), QStringLiteral("Y"));
    QCOMPARE(countOf(m_site.requests(), isConfirmBid), 1);

    scriptConversation(m_site);
    QVERIFY(startProgram());
    QTRY_VERIFY2_WITH_TIMEOUT(countOf(m_site.requests(), isConfirmBid) == 2, entryText(ItemB).constData(), WaitMs);
    QCOMPARE(countBidPages(ItemB), 1);
    QCOMPARE(countBidPages(ItemA), 1);
    // While A could still be bid: what passed it over was its done mark.
    QVERIFY2(bidPageOfB < end, qPrintable(bidPageOfB.toString(Qt::ISODateWithMs)));
    QCOMPARE(m_program->process.state(), QProcess::Running);
    // B's reply is read and its result on disk before the quit: a quit before it would rightly save "Bid sent".
    QTRY_COMPARE_WITH_TIMEOUT(savedEntry(ItemB).value(BidStatus), QStringLiteral("Bid Placed"), WaitMs);
    QVERIFY2(m_program->quitBy(SIGTERM), m_program->errors().constData());
    QCOMPARE(savedEntry(ItemA).value(SnipeDone), QStringLiteral("Y"));
    QCOMPARE(savedEntry(ItemB).value(BidStatus), QStringLiteral("Bid Placed"));
}

void CrashSafetyTest::stoppedWhileTheSignInPageIsHeld_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("secondBid");
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    QTest::newRow("SIGTERM, second bid of the run") << int(SIGTERM) << true;
}

void CrashSafetyTest::stoppedWhileTheSignInPageIsHeld()
{
    QFETCH(int, signal);
    QFETCH(bool, secondBid);
    // Due from the start, A is bid at once; when B is bid first, B is due too and first in the list.
    const QDateTime end = wholeSecond(QDateTime::currentDateTime().addSecs(EndInSeconds));
    QString list = dueRecord(ItemA, end);
    if (secondBid)
        list.prepend(dueRecord(ItemB, end));
    QVERIFY(m_program->writeList(list.toUtf8()));
    QDateTime formArrived;
    const QObject watch;
    connect(&m_site, &fakesite::FakeSite::requestReceived, &watch, [&](const fakesite::Request& request) {
        if (!isConfirmBid(request))
            return;
        formArrived = QDateTime::currentDateTime();
        // B's form: the sign-in page of the next bid, A's, is held back.
        if (secondBid)
            holdStage(m_site, BidStage::SignInPage);
    });
    if (!secondBid)
        holdStage(m_site, BidStage::SignInPage);
    QVERIFY(startProgram());

    const int signInPages = secondBid ? 2 : 1;
    QTRY_COMPARE_WITH_TIMEOUT(countOf(m_site.requests(), isSignInPage), signInPages, WaitMs);
    const int formsBefore = countOf(m_site.requests(), isConfirmBid);
    QCOMPARE(formsBefore, secondBid ? 1 : 0);
    if (secondBid)
        QTRY_COMPARE_WITH_TIMEOUT(savedEntry(ItemB).value(BidStatus), QStringLiteral("Bid Placed"), WaitMs);
    QVERIFY2(m_program->quitBy(signal), m_program->errors().constData());
    QCOMPARE(m_program->process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program->process.exitCode(), 0);
    const QStringList saved = savedEntry(ItemA);
    QCOMPARE(saved.value(SnipeDone), QStringLiteral("N"));
    QCOMPARE(saved.value(BidStatus), QString(bidding::texts::QuitBeforeBid));

    // Started again before the auction's end, the program bids the entry left open.
    scriptConversation(m_site);
    QVERIFY(startProgram());
    QTRY_VERIFY2_WITH_TIMEOUT(countOf(m_site.requests(), isConfirmBid) == formsBefore + 1, entryText(ItemA).constData(),
                              WaitMs);
    QVERIFY2(formArrived < end, qPrintable(formArrived.toString(Qt::ISODateWithMs)));
    QTRY_COMPARE_WITH_TIMEOUT(savedEntry(ItemA).value(BidStatus), QStringLiteral("Bid Placed"), WaitMs);
    QCOMPARE(savedEntry(ItemA).value(SnipeDone), QStringLiteral("Y"));
    QCOMPARE(countBidPages(ItemA), 2);
    QCOMPARE(countBidPages(ItemB), secondBid ? 1 : 0);
    QVERIFY2(m_program->quitBy(SIGTERM), m_program->errors().constData());
}

VANTREL_TEST_MAIN(CrashSafetyTest)
#include "tst_crashsafety.moc"
