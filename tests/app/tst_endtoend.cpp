// Snipes from end to end, on the real clock and the real timers. The first case starts the program
// itself with a saved list and automatic bidding on and lets it bid an auction of the local site by
// itself; the second does the same in TurboBid mode inside the test process. Both wait for real time
// (about 20 seconds) by design. They assert the order of what reached the site against the bid's moment
// and the auction's end, never how fast: a loaded machine may be late, and how late is bench/'s measure.
#include <QProcess>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>

#include "core/FileFormats.h"
#include "core/TimeTexts.h"
#include "core/bidding/BidConversation.h"
#include "core/scheduler/Scheduler.h"
#include "platform/Platform.h"
#include "support/ListRows.h"
#include "support/LocalBidSite.h"
#include "support/ui/AppTestMain.h"
#include "support/ui/ListBoxes.h"
#include "support/ui/RealProgram.h"
#include "ui/controls/Controls.h"

using namespace schedtest;
using apptest::RealProgram;
using apptest::wholeSecond;
using testrows::endTimeText;
using testrows::row;

namespace {

constexpr int WaitMs = 30000;

// The local clock moved by a fixed amount: real time that runs, with a start the test chooses.
class ShiftedClock final : public Clock
{
public:
    explicit ShiftedClock(qint64 shiftMs) : m_shiftMs(shiftMs) {}
    QDateTime now() const override { return QDateTime::currentDateTime().addMSecs(m_shiftMs); }
    bool twelveHour() const override { return false; }

private:
    qint64 m_shiftMs;
};

// When each request reached the site, on a given clock.
struct Arrival
{
    fakesite::Request request;
    QDateTime at;
};

// A request about one of `items`. A case counts only its own: a request a case before it sent at its
// end (its post-bid item page) may reach the site, which runs in this process, only during the next.
bool isAbout(const fakesite::Request& request, const QStringList& items)
{
    for (const QString& item : items) {
        if (request.path.contains("item=" + item.toLatin1()))
            return true;
    }
    return false;
}

} // namespace

class EndToEndTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void programSnipesBySelf();
    void turboBidSnipe();
    void programBidsSameSecondRowsBackToBack();
    void programTellsEndedRowsNotBid();

private:
    // Starts the program with the settings line and hosts file the snipes need and `list` as its saved
    // list, once its start-up has run.
    bool startProgram(RealProgram& program, const QString& list);
    void recordArrivals(const std::function<QDateTime()>& now);
    const Arrival* first(bool (*test)(const fakesite::Request&)) const;
    int count(const std::function<bool(const fakesite::Request&)>& test) const;

    std::unique_ptr<fakesite::FakeSite> m_site;
    std::unique_ptr<ShiftedClock> m_clock;
    QList<Arrival> m_arrivals;
    QMetaObject::Connection m_recorder;
    AppTestFixture m_fixture;
};

void EndToEndTest::initTestCase()
{
    m_site = std::make_unique<fakesite::FakeSite>();
    QVERIFY(m_site->start());
    scriptConversation(*m_site);
}

void EndToEndTest::cleanup()
{
    if (m_fixture.env)
        m_fixture.finish(); // also puts the clock back
    m_clock.reset();
    QObject::disconnect(m_recorder);
    m_arrivals.clear();
    m_site->clearRequests();
    m_site->setReplyDelay(0);
}

void EndToEndTest::recordArrivals(const std::function<QDateTime()>& now)
{
    m_recorder = connect(m_site.get(), &fakesite::FakeSite::requestReceived, this,
                         [this, now](const fakesite::Request& request) {
                             m_arrivals.append({request, now()});
                         });
}

const Arrival* EndToEndTest::first(bool (*test)(const fakesite::Request&)) const
{
    for (const Arrival& arrival : m_arrivals) {
        if (test(arrival.request))
            return &arrival;
    }
    return nullptr;
}

int EndToEndTest::count(const std::function<bool(const fakesite::Request&)>& test) const
{
    int found = 0;
    for (const Arrival& arrival : m_arrivals)
        found += test(arrival.request) ? 1 : 0;
    return found;
}

bool EndToEndTest::startProgram(RealProgram& program, const QString& list)
{
    // Settings: assistant done, automatic bidding on, no hours offset (site time = local time), no delay.
    // No secret store: the password of the settings line is used as it stands.
    if (!program.prepare() || !program.writePrefs(QStringLiteral("bidder,secret,,0,0,0,1,50,40,641,500,0,0,1,1,1")) ||
        !program.writeList(list.toUtf8()))
        return false;
    program.useSite(*m_site);
    return program.startAndWaitForOpening();
}

void EndToEndTest::programSnipesBySelf()
{
    if (!RealProgram::isAvailable())
        QSKIP("VANTREL_BINARY is not set (ctest sets it)");
    recordArrivals([] { return QDateTime::currentDateTime(); });

    // The bid moment about 14 s from now, long after an idle machine has started the program; the end 30 s
    // after it (lead "4"): a loaded machine may take longer than the moment to start the program, and its
    // form must still come before the end.
    const QString lead = QStringLiteral("4");
    const QDateTime moment = wholeSecond(QDateTime::currentDateTime().addSecs(14));
    const QDateTime end = moment.addSecs(timetext::leadSecondsOf(lead));
    const QString item = QStringLiteral("130000000001");
    RealProgram program;
    QVERIFY2(startProgram(program, auctionRecord(row(item, endTimeText(end), lead))), program.errors().constData());

    // Until past the end, whenever the program has started: a form sent after the end fails below.
    const int untilEndMs = int(QDateTime::currentDateTime().msecsTo(end));
    QTRY_COMPARE_WITH_TIMEOUT(count(isConfirmBid), 1, untilEndMs + WaitMs);
    const Arrival* stage1 = first(isBidPage);
    const Arrival* confirm = first(isConfirmBid);
    QVERIFY(stage1 && confirm);
    // Not before its moment, and the form in before the auction's end.
    QVERIFY2(stage1->at >= moment, qPrintable(stage1->at.toString(Qt::ISODateWithMs)));
    QVERIFY2(confirm->at < end, qPrintable(confirm->at.toString(Qt::ISODateWithMs)));
    QVERIFY(stage1->request.path.contains("item=130000000001&maxbid=25.00"));
    QCOMPARE(confirm->request.site, fakesite::Site::US);

    // The post-bid item page is asked for once the result is in the list.
    QTRY_VERIFY_WITH_TIMEOUT(count([](const fakesite::Request& r) { return r.path.contains("ViewItem"); }) == 1,
                             WaitMs);
    QVERIFY2(program.quitBy(SIGTERM), program.errors().constData()); // the normal quit, which saves the files
    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);

    const QList<QStringList> rows = program.savedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().at(ItemNumber), item);
    QCOMPARE(rows.first().at(SnipeDone), QStringLiteral("Y"));
    QCOMPARE(rows.first().at(BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(count(isBidPage), 1);
}

void EndToEndTest::turboBidSnipe()
{
    m_fixture.start();
    m_fixture.env->useSite(*m_site);
    // The site clock starts at second 48 of a minute, so that the aim minute is the one under way.
    const QDateTime realNow = QDateTime::currentDateTime();
    const qint64 intoMinute = realNow.time().second() * 1000 + realNow.time().msec();
    m_clock = std::make_unique<ShiftedClock>((48000 - intoMinute + 60000) % 60000);
    const ShiftedClock& clock = *m_clock;
    platform::setClock(m_clock.get());
    recordArrivals([&clock] { return clock.now(); });

    const QDateTime start = clock.now();
    const QDateTime end = wholeSecond(start.addSecs(20));        // second 08 of the next minute
    const QDateTime nextMinute = wholeSecond(start.addSecs(12)); // the bid minute (6 s before the end)
    const QDateTime send = end.addSecs(-3);
    MainWindow& window = mainWindow();
    window.passwd->setText(QStringLiteral("pw"));
    testsupport::addListRow(*window.auctionlist,
                            row(QStringLiteral("140000000001"), endTimeText(end), QStringLiteral("0")));
    window.seconds->setText(QStringLiteral("0"));
    window.tbidenable->setValue(true);
    window.enableauto->setValue(true);

    QTRY_COMPARE_WITH_TIMEOUT(count(isConfirmBid), 1, WaitMs);
    const Arrival* stage1 = first(isBidPage);
    const Arrival* confirmation = first(isConfirmationPage);
    const Arrival* confirm = first(isConfirmBid);
    QVERIFY(stage1 && confirmation && confirm);
    // The conversation up to the confirmation page runs in the minute before the bid minute ...
    QVERIFY2(confirmation->at < nextMinute, qPrintable(confirmation->at.toString(Qt::ISODateWithMs)));
    // ... and only the confirm-bid form goes out 3 seconds before the end.
    QVERIFY2(stage1->at < confirmation->at, qPrintable(stage1->at.toString(Qt::ISODateWithMs)));
    QVERIFY2(confirm->at >= send && confirm->at < end, qPrintable(confirm->at.toString(Qt::ISODateWithMs)));
    QCOMPARE(count(isBidPage), 1);
    QCOMPARE(count(isConfirmationPage), 1);
    QCOMPARE(testsupport::listCell(*window.auctionlist, 0, SnipeDone), QStringLiteral("Y"));
    QTRY_COMPARE(testsupport::listCell(*window.auctionlist, 0, BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(window.tbid1status->text(), QStringLiteral("-"));
}

// Three rows ending in the same second, every request answered late: the one conversation goes from row
// to row, each whole before the next and each after the reply to the form before it, each row bid once,
// none before its moment, every form in before the end, and each result kept in the saved list. How soon
// the next row starts is measured in bench/ and driven on a test clock in the scheduler's tests.
void EndToEndTest::programBidsSameSecondRowsBackToBack()
{
    if (!RealProgram::isAvailable())
        QSKIP("VANTREL_BINARY is not set (ctest sets it)");
    constexpr int ReplyDelayMs = 30;
    m_site->setReplyDelay(ReplyDelayMs);
    recordArrivals([] { return QDateTime::currentDateTime(); });

    // The moment comes 6 s from now; the end 30 s after it (lead "4"), so that a loaded machine, whose start
    // of the program may outlast the moment, still finishes the three conversations one after the other
    // before the end.
    const QString lead = QStringLiteral("4");
    const QDateTime moment = wholeSecond(QDateTime::currentDateTime().addSecs(6));
    const QDateTime end = moment.addSecs(timetext::leadSecondsOf(lead));
    const QStringList items = {QStringLiteral("130000000011"), QStringLiteral("130000000012"),
                               QStringLiteral("130000000013")};
    QString list;
    for (const QString& item : items)
        list += auctionRecord(row(item, endTimeText(end), lead));
    RealProgram program;
    QVERIFY2(startProgram(program, list), program.errors().constData());

    // Each placed bid is followed by a read of its item page.
    const auto itemPage = [](const fakesite::Request& r) { return r.path.contains("ViewItem"); };
    QTRY_VERIFY_WITH_TIMEOUT(count([&](const fakesite::Request& r) { return itemPage(r) && isAbout(r, items); }) == 3,
                             WaitMs);
    QVERIFY2(program.quitBy(SIGTERM), program.errors().constData()); // the normal quit, which saves the files
    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);

    QByteArray kinds;
    QByteArray paths; // what came, for a failure's message
    QList<const Arrival*> bidPages;
    QList<const Arrival*> confirms;
    for (const Arrival& arrival : m_arrivals) {
        const fakesite::Request& r = arrival.request;
        paths += arrival.at.toString(QStringLiteral("ss.zzz ")).toLatin1() + r.method + ' ' + r.path + '\n';
        if (isBidPage(r)) {
            kinds += 'b';
            bidPages.append(&arrival);
        } else if (isConfirmBid(r)) {
            kinds += 'f';
            confirms.append(&arrival);
        } else if (isConfirmationPage(r)) {
            kinds += 'c';
        } else if (!itemPage(r)) {
            kinds += 's'; // the sign-in page and form
        }
    }
    // One conversation at a time, each whole before the next.
    QVERIFY2(kinds == "bsscfbsscfbsscf", (kinds + '\n' + paths).constData());
    QCOMPARE(bidPages.size(), 3);
    QStringList bidFor;
    for (int n = 0; n < 3; ++n) {
        QVERIFY2(bidPages.at(n)->at >= moment, qPrintable(bidPages.at(n)->at.toString(Qt::ISODateWithMs)));
        QVERIFY2(confirms.at(n)->at < end, qPrintable(confirms.at(n)->at.toString(Qt::ISODateWithMs)));
        bidFor += QString::fromLatin1(bidPages.at(n)->request.path);
        if (n == 0)
            continue;
        // Only once the form before it has its reply, which leaves the site ReplyDelayMs after the form came.
        const qint64 handOver = confirms.at(n - 1)->at.msecsTo(bidPages.at(n)->at);
        QVERIFY2(handOver >= ReplyDelayMs - 1, qPrintable(QString::number(handOver)));
    }
    for (const QString& item : items)
        QCOMPARE(bidFor.filter(QStringLiteral("item=") + item + u'&').size(), 1);

    const QList<QStringList> rows = program.savedRows();
    QCOMPARE(rows.size(), 3);
    for (int n = 0; n < 3; ++n) {
        QCOMPARE(rows.at(n).at(ItemNumber), items.at(n));
        QCOMPARE(rows.at(n).at(SnipeDone), QStringLiteral("Y"));
        QCOMPARE(rows.at(n).at(BidStatus), QStringLiteral("Bid Placed"));
    }
}

// Rows whose auctions ended while the program was closed, minutes and hours ago, and one that ends
// tomorrow, with automatic bidding on: the program's first ticks say in each ended row's result that it
// was not bid, leave the other row as it was, and send nothing.
void EndToEndTest::programTellsEndedRowsNotBid()
{
    if (!RealProgram::isAvailable())
        QSKIP("VANTREL_BINARY is not set (ctest sets it)");
    recordArrivals([] { return QDateTime::currentDateTime(); });

    const QDateTime now = wholeSecond(QDateTime::currentDateTime());
    const QStringList minutesAgo =
        row(QStringLiteral("130000000021"), endTimeText(now.addSecs(-5 * 60)), QStringLiteral("2"));
    const QStringList hoursAgo =
        row(QStringLiteral("130000000022"), endTimeText(now.addSecs(-3 * 3600)), QStringLiteral("5"));
    const QStringList tomorrow = row(QStringLiteral("130000000023"), endTimeText(now.addDays(1)), QStringLiteral("2"));
    RealProgram program;
    QVERIFY2(startProgram(program, auctionRecord(minutesAgo) + auctionRecord(hoursAgo) + auctionRecord(tomorrow)),
             program.errors().constData());
    // An ended row's text reaches the list file as soon as a tick has written it; the wait runs the local
    // site (in this process), which takes whatever the program sends meanwhile.
    const auto toldNotBid = [&program] {
        const QList<QStringList> rows = program.savedRows();
        return rows.size() == 3 && rows.at(0).value(BidStatus) == QString(scheduler::NotBidEnded) &&
               rows.at(1).value(BidStatus) == QString(scheduler::NotBidEnded);
    };
    QTRY_VERIFY_WITH_TIMEOUT(toldNotBid(), WaitMs);
    QCOMPARE(program.process.state(), QProcess::Running);

    QVERIFY2(program.quitBy(SIGTERM), program.errors().constData()); // the normal quit, which saves the files
    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);

    const QList<QStringList> rows = program.savedRows();
    QCOMPARE(rows.size(), 3);
    for (const int n : {0, 1}) {
        QCOMPARE(rows.at(n).at(BidStatus), QString(scheduler::NotBidEnded));
        QCOMPARE(rows.at(n).at(SnipeDone), QStringLiteral("N"));
    }
    QCOMPARE(rows.at(0).mid(0, BidStatus), minutesAgo.mid(0, BidStatus));
    QCOMPARE(rows.at(1).mid(0, BidStatus), hoursAgo.mid(0, BidStatus));
    QCOMPARE(rows.at(2).mid(0, tomorrow.size()), tomorrow);
    // Nothing went out for them, nor any bid.
    const QStringList items = {minutesAgo.at(ItemNumber), hoursAgo.at(ItemNumber), tomorrow.at(ItemNumber)};
    QCOMPARE(count([&items](const fakesite::Request& r) {
                 return isBidPage(r) || isConfirmBid(r) || r.tls || isAbout(r, items);
             }),
             0);
}

VANTREL_APP_TEST_MAIN(EndToEndTest)
#include "tst_endtoend.moc"
