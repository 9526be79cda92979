// The program itself against the local site, ended in the middle of a bid and started again before the
// auction's end. Killed (SIGKILL) once its confirm-bid form has reached the site, its list file already
// marks the entry done, and the restarted program sends nothing more for it. Stopped by SIGTERM or
// SIGHUP while the sign-in page is held back, it saves the entry open with a text saying why, never done
// with an empty result, and the restarted program bids it. Each case waits for real time (10 to 15 s).
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

#include "core/FileFormats.h"
#include "core/bidding/BidConversation.h"
#include "platform/Files.h"
#include "support/ListRows.h"
#include "support/LocalBidSite.h"
#include "support/SecretServiceFixture.h"
#include "support/TestMain.h"

using namespace schedtest;

namespace {

constexpr int WaitMs = 30000;

const QString ItemA = QStringLiteral("150000000001");
const QString ItemB = QStringLiteral("150000000002");

// Lead "0": the bid moment is 6 seconds before the end.
QString record(const QString& item, const QDateTime& end)
{
    return auctionRecord(testrows::row(item, testrows::endTimeText(end), QStringLiteral("0")));
}

QDateTime wholeSecond(const QDateTime& time)
{
    return QDateTime(time.date(), QTime(time.time().hour(), time.time().minute(), time.time().second()));
}

bool isBidPageOf(const fakesite::Request& request, const QString& item)
{
    return isBidPage(request) && request.path.contains("item=" + item.toLatin1() + '&');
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
    // Starts the program from its folder (copied there at the first start) with automatic bidding on.
    bool startProgram();
    QStringList savedEntry(const QString& item) const;
    int countBidPages(const QString& item) const;

    fakesite::FakeSite m_site;
    std::unique_ptr<QTemporaryDir> m_appDir;
    std::unique_ptr<QTemporaryDir> m_configDir;
    std::unique_ptr<QProcess> m_program;
};

void CrashSafetyTest::initTestCase()
{
    if (qEnvironmentVariable("VANTREL_BINARY").isEmpty())
        QSKIP("VANTREL_BINARY is not set (ctest sets it)");
    QVERIFY(m_site.start());
}

void CrashSafetyTest::init()
{
    m_site.clearRoutes();
    scriptConversation(m_site);
    m_site.clearRequests();
    m_appDir = std::make_unique<QTemporaryDir>();
    m_configDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_appDir->isValid() && m_configDir->isValid());
}

void CrashSafetyTest::cleanup()
{
    if (m_program && m_program->state() != QProcess::NotRunning) {
        m_program->kill();
        m_program->waitForFinished();
    }
    m_program.reset();
}

bool CrashSafetyTest::startProgram()
{
    const QString binary = qEnvironmentVariable("VANTREL_BINARY");
    const QString program = m_appDir->filePath(QStringLiteral("vantrel"));
    // The list file lives beside the program, so the program runs from a folder of its own.
    if (!QFile::exists(program) &&
        (!QFile::copy(binary, program) || !QFile::setPermissions(program, QFile::permissions(binary))))
        return false;
    // Assistant done, automatic bidding on, no hours offset (site time = local time), no delay. Written
    // for every start: with no secret store, what a quit saves has no password.
    if (!writeWholeFile(m_configDir->filePath(PrefsFileName),
                        QStringLiteral("bidder,secret,,0,0,0,1,50,40,641,500,0,0,1,1,1")))
        return false;
    m_site.writeHostsFile(m_configDir->path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_configDir->path());
    // No secret store: the password of the settings line is used as it stands.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), SecretServiceFixture::deadBusAddress());
    m_program = std::make_unique<QProcess>();
    m_program->setProcessEnvironment(environment);
    m_program->setProcessChannelMode(QProcess::MergedChannels);
    m_program->start(program, QStringList());
    return m_program->waitForStarted();
}

QStringList CrashSafetyTest::savedEntry(const QString& item) const
{
    for (const QStringList& row : parseAuctionList(readWholeFile(m_appDir->filePath(AuctionListFileName)))) {
        if (row.value(ItemNumber) == item)
            return row;
    }
    return {};
}

int CrashSafetyTest::countBidPages(const QString& item) const
{
    int count = 0;
    for (const fakesite::Request& request : m_site.requests())
        count += isBidPageOf(request, item) ? 1 : 0;
    return count;
}

// Entry A is bid first; entry B, due two seconds later, shows that the restarted program bids.
void CrashSafetyTest::killedAfterTheFormReachedTheSite()
{
    const QDateTime endA = wholeSecond(QDateTime::currentDateTime().addSecs(9));
    const QDateTime endB = endA.addSecs(2);
    QVERIFY(writeWholeFile(m_appDir->filePath(AuctionListFileName), record(ItemA, endA) + record(ItemB, endB)));
    holdStage(m_site, BidStage::ConfirmBid);
    QStringList atArrival;
    const QObject watch;
    connect(&m_site, &fakesite::FakeSite::requestReceived, &watch, [&](const fakesite::Request& request) {
        if (!isConfirmBid(request) || !atArrival.isEmpty())
            return;
        atArrival = savedEntry(ItemA);
        m_program->kill();
    });
    QVERIFY(startProgram());

    // The site lives in this process: the wait must let it answer.
    QTRY_COMPARE_WITH_TIMEOUT(m_program->state(), QProcess::NotRunning, WaitMs);
    QCOMPARE(m_program->exitStatus(), QProcess::CrashExit);
    QCOMPARE(atArrival.value(SnipeDone), QStringLiteral("Y"));
    QCOMPARE(savedEntry(ItemA).value(SnipeDone), QStringLiteral("Y"));
    QCOMPARE(countOf(m_site.requests(), isConfirmBid), 1);

    scriptConversation(m_site);
    QVERIFY(startProgram());
    QTRY_COMPARE_WITH_TIMEOUT(countOf(m_site.requests(), isConfirmBid), 2, WaitMs);
    QCOMPARE(countBidPages(ItemB), 1);
    // Until entry A's end has passed, nothing more goes out for it.
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTime() > endA.addMSecs(1500), WaitMs);
    QCOMPARE(countBidPages(ItemA), 1);
    QCOMPARE(m_program->state(), QProcess::Running);
    m_program->terminate();
    QVERIFY2(m_program->waitForFinished(WaitMs), m_program->readAll().constData());
    QCOMPARE(savedEntry(ItemA).value(SnipeDone), QStringLiteral("Y"));
    QCOMPARE(savedEntry(ItemB).value(BidStatus), QStringLiteral("Bid Placed"));
}

void CrashSafetyTest::stoppedWhileTheSignInPageIsHeld_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void CrashSafetyTest::stoppedWhileTheSignInPageIsHeld()
{
    QFETCH(int, signal);
    // Time for the quit and a fresh start between the moment and the end, on a busy machine too.
    const QDateTime end = wholeSecond(QDateTime::currentDateTime().addSecs(14));
    QVERIFY(writeWholeFile(m_appDir->filePath(AuctionListFileName), record(ItemA, end)));
    holdStage(m_site, BidStage::SignInPage);
    QVERIFY(startProgram());

    QTRY_COMPARE_WITH_TIMEOUT(countOf(m_site.requests(), isSignInPage), 1, WaitMs);
    QCOMPARE(::kill(pid_t(m_program->processId()), signal), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_program->state(), QProcess::NotRunning, WaitMs);
    QCOMPARE(m_program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program->exitCode(), 0);
    const QStringList saved = savedEntry(ItemA);
    QCOMPARE(saved.value(SnipeDone), QStringLiteral("N"));
    QCOMPARE(saved.value(BidStatus), QString(bidding::texts::QuitBeforeBid));

    // Started again before the auction's end, the program bids the entry left open.
    scriptConversation(m_site);
    QVERIFY(startProgram());
    QTRY_COMPARE_WITH_TIMEOUT(countOf(m_site.requests(), isConfirmBid), 1, WaitMs);
    QVERIFY(QDateTime::currentDateTime() < end);
    QTRY_COMPARE_WITH_TIMEOUT(savedEntry(ItemA).value(BidStatus), QStringLiteral("Bid Placed"), WaitMs);
    QCOMPARE(savedEntry(ItemA).value(SnipeDone), QStringLiteral("Y"));
    QCOMPARE(countBidPages(ItemA), 2);
    m_program->terminate();
    QVERIFY2(m_program->waitForFinished(WaitMs), m_program->readAll().constData());
}

VANTREL_TEST_MAIN(CrashSafetyTest)
#include "tst_crashsafety.moc"
