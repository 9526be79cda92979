// The program itself on a disk that stops answering: its folders on a file system frozen with fsfreeze, as a
// failing drive or a hung network folder behaves. A bid whose done mark cannot land still sends its form
// before the auction's end, and a quit says within its wait what it could not write; once the disk answers
// again the process writes the newest files, then ends and removes its lock.
//
// It needs a mount point it may freeze (as root): VANTREL_FREEZABLE_DIR names one, for example an ext4
// image mounted with `mount -o loop`. Without it the test skips. Each case waits for real time (some 30 s).
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <memory>

#include "core/FileFormats.h"
#include "core/TimeTexts.h"
#include "core/bidding/BidConversation.h"
#include "support/FrozenDisk.h"
#include "support/ListRows.h"
#include "support/LocalBidSite.h"
#include "support/TestMain.h"
#include "support/ui/RealProgram.h"

using namespace schedtest;
using apptest::RealProgram;
using apptest::wholeSecond;

namespace {

constexpr int WaitMs = 30000;
const QString Item = QStringLiteral("170000000001");

} // namespace

class FrozenDiskTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void bidAndQuitOnAFrozenDisk();
    void quitWhileTheFormWaitsForItsDoneMark();
    void anotherAuctionIsBidWhileAFormWaitsForItsMark();

private:
    QString m_mountPoint;
    fakesite::FakeSite m_site;
};

void FrozenDiskTest::initTestCase()
{
    if (!RealProgram::isAvailable())
        QSKIP("VANTREL_BINARY is not set (ctest sets it)");
    m_mountPoint = freezableMountPoint();
    if (m_mountPoint.isEmpty())
        QSKIP("VANTREL_FREEZABLE_DIR names no mount point the test may freeze, or the test does not run as root");
    // The program's own folder and its settings folder are temporary folders: made on that file system.
    qputenv("TMPDIR", QDir(m_mountPoint).absolutePath().toLocal8Bit());
    QVERIFY(m_site.start());
}

void FrozenDiskTest::bidAndQuitOnAFrozenDisk()
{
    std::unique_ptr<RealProgram> program = RealProgram::onConversationSite(m_site);
    QVERIFY(program);
    QVERIFY(program->appFolder().startsWith(m_mountPoint));
    QDateTime confirmArrived;
    // Heard only while this case runs: the next one's requests must not reach its gone locals.
    const QObject watch;
    connect(&m_site, &fakesite::FakeSite::requestReceived, &watch, [&](const fakesite::Request& request) {
        if (isConfirmBid(request))
            confirmArrived = QDateTime::currentDateTime();
    });
    // Lead "0", no delay: the bid moment is 6 s before the end.
    const QDateTime end = wholeSecond(QDateTime::currentDateTime().addSecs(14));
    QVERIFY(program->writeList(
        auctionRecord(testrows::row(Item, testrows::endTimeText(end), QStringLiteral("0"))).toUtf8()));
    QVERIFY(program->writePrefs(QStringLiteral("bidder,secret,,0,0,0,1,50,40,641,500,0,0,1,1,1")));
    QVERIFY(program->startAndWaitForOpening());

    // The disk stops answering a moment before the bid starts, so its done mark cannot land.
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTime() >= end.addMSecs(-7500), WaitMs);
    FrozenDisk disk(m_mountPoint);
    QVERIFY(disk.frozen());
    QTRY_VERIFY_WITH_TIMEOUT(confirmArrived.isValid(), WaitMs);
    qInfo("confirm-bid form arrived %lld ms before the end", qint64(confirmArrived.msecsTo(end)));
    QVERIFY(confirmArrived < end);
    QCOMPARE(countOf(m_site.requests(), isConfirmBid), 1);

    // A quit on the frozen disk: said on standard error once its wait is over.
    const QDateTime quit = QDateTime::currentDateTime();
    QVERIFY(::kill(static_cast<pid_t>(program->process.processId()), SIGTERM) == 0);
    QTRY_VERIFY_WITH_TIMEOUT(program->errors().contains("did not answer"), WaitMs);
    qInfo("the quit said what it could not write after %lld ms", qint64(quit.msecsTo(QDateTime::currentDateTime())));

    // The disk answers again: the program is gone, the list file whole and the entry done (its mark or
    // the bid's result landed, or the file still holds the list as the program found it).
    disk.thaw();
    QTRY_COMPARE_WITH_TIMEOUT(program->process.state(), QProcess::NotRunning, WaitMs);
    const QList<QStringList> rows = program->savedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(ItemNumber), Item);
    qInfo("the list file holds: %s", program->listBytes().constData());
    QCOMPARE(countOf(m_site.requests(), isConfirmBid), 1);

    // The process ended once the disk answered, and removed its lock on the way.
    QVERIFY(!QFile::exists(program->appPath(QStringLiteral("vantrel.lock"))));
}

// A long lead (60 s): the disk stops answering just before the bid moment, so the form waits for its done
// mark, and keeps waiting past 10 s, until 2 s before the end. A quit meanwhile stops the bid; once the
// disk answers the list says the entry was not bid, and a restart before the end bids it once.
void FrozenDiskTest::quitWhileTheFormWaitsForItsDoneMark()
{
    std::unique_ptr<RealProgram> program = RealProgram::onConversationSite(m_site);
    QVERIFY(program);
    const QString lead = QStringLiteral("6");
    const QDateTime moment = wholeSecond(QDateTime::currentDateTime().addSecs(16));
    const QDateTime end = moment.addSecs(timetext::leadSecondsOf(lead));
    QVERIFY(program->writeList(auctionRecord(testrows::row(Item, testrows::endTimeText(end), lead)).toUtf8()));
    QVERIFY(program->writePrefs(QStringLiteral("bidder,secret,,0,0,0,1,50,40,641,500,0,0,1,1,1")));
    QVERIFY(program->startAndWaitForOpening());

    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTime() >= moment.addMSecs(-2500), WaitMs);
    FrozenDisk disk(m_mountPoint);
    QVERIFY(disk.frozen());
    QTRY_COMPARE_WITH_TIMEOUT(countOf(m_site.requests(), isConfirmationPage), 1, WaitMs);
    // Past the moment by more than 10 s: the form still waits for its mark.
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTime() >= moment.addSecs(12), WaitMs);
    QCOMPARE(countOf(m_site.requests(), isConfirmBid), 0);

    QVERIFY(::kill(static_cast<pid_t>(program->process.processId()), SIGTERM) == 0);
    QTRY_VERIFY_WITH_TIMEOUT(program->errors().contains("did not answer"), WaitMs);
    // The process cannot end before the disk answers; then it writes the quit's list and ends.
    QCOMPARE(program->process.state(), QProcess::Running);
    disk.thaw();
    QTRY_COMPARE_WITH_TIMEOUT(program->process.state(), QProcess::NotRunning, WaitMs);
    QCOMPARE(program->process.exitCode(), 0);
    QVERIFY(!QFile::exists(program->appPath(QStringLiteral("vantrel.lock"))));
    QStringList saved = program->savedRows().value(0);
    QCOMPARE(saved.value(SnipeDone), QStringLiteral("N"));
    QCOMPARE(saved.value(BidStatus), QString(bidding::texts::QuitBeforeBid));
    QCOMPARE(countOf(m_site.requests(), isConfirmBid), 0);

    // Started again before the end: one form in all. With no secret store the quit saved no password, so
    // the settings line gives it again.
    scriptConversation(m_site);
    QVERIFY(program->writePrefs(QStringLiteral("bidder,secret,,0,0,0,1,50,40,641,500,0,0,1,1,1")));
    QVERIFY2(program->startAndWaitForOpening(), program->errors().constData());
    QTRY_COMPARE_WITH_TIMEOUT(program->savedRows().value(0).value(BidStatus), QStringLiteral("Bid Placed"), WaitMs);
    QVERIFY2(program->quitBy(SIGTERM), program->errors().constData());
    saved = program->savedRows().value(0);
    QCOMPARE(saved.value(SnipeDone), QStringLiteral("Y"));
    QCOMPARE(countOf(m_site.requests(), isConfirmBid), 1);
}

// A long lead (60 s) whose form waits for its done mark on the frozen disk, and another auction due 16 s
// after it: the first form goes once the other falls due, and the other is bid before its own end.
void FrozenDiskTest::anotherAuctionIsBidWhileAFormWaitsForItsMark()
{
    std::unique_ptr<RealProgram> program = RealProgram::onConversationSite(m_site);
    QVERIFY(program);
    const QString other = QStringLiteral("170000000002");
    const QString longLead = QStringLiteral("6");
    const QDateTime moment = wholeSecond(QDateTime::currentDateTime().addSecs(16));
    const QDateTime end = moment.addSecs(timetext::leadSecondsOf(longLead));
    // Lead "0", no delay: due 16 s after the first, ending 22 s after it.
    const QDateTime otherEnd = moment.addSecs(22);
    QVERIFY(
        program->writeList((auctionRecord(testrows::row(Item, testrows::endTimeText(end), longLead)) +
                            auctionRecord(testrows::row(other, testrows::endTimeText(otherEnd), QStringLiteral("0"))))
                               .toUtf8()));
    QVERIFY(program->writePrefs(QStringLiteral("bidder,secret,,0,0,0,1,50,40,641,500,0,0,1,1,1")));
    QVERIFY(program->startAndWaitForOpening());
    QList<QDateTime> formsArrived;
    const QObject watch;
    connect(&m_site, &fakesite::FakeSite::requestReceived, &watch, [&](const fakesite::Request& request) {
        if (isConfirmBid(request))
            formsArrived.append(QDateTime::currentDateTime());
    });

    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTime() >= moment.addMSecs(-2500), WaitMs);
    FrozenDisk disk(m_mountPoint);
    QVERIFY(disk.frozen());
    QTRY_COMPARE_WITH_TIMEOUT(formsArrived.size(), 2, 2 * WaitMs);
    qInfo("forms arrived %lld ms and %lld ms after the first moment", qint64(moment.msecsTo(formsArrived.at(0))),
          qint64(moment.msecsTo(formsArrived.at(1))));
    QVERIFY(formsArrived.at(1) < otherEnd);

    disk.thaw();
    QVERIFY2(program->quitBy(SIGTERM), program->errors().constData());
    const QList<QStringList> rows = program->savedRows();
    QCOMPARE(rows.size(), 2);
    for (const QStringList& row : rows) {
        QCOMPARE(row.value(SnipeDone), QStringLiteral("Y"));
        QCOMPARE(row.value(BidStatus), QStringLiteral("Bid Placed"));
    }
    QCOMPARE(countOf(m_site.requests(), isConfirmBid), 2);
}

VANTREL_TEST_MAIN(FrozenDiskTest)
#include "tst_frozendisk.moc"
