// What the engines change on their own reaches the list file before it matters, with no Save: the entry
// the tick marks done is on disk when its confirm-bid form reaches the site, and results, post-bid texts
// and "Not bid" texts are on disk as they reach a result cell. A write that fails is said once in the
// note under the window, no message box, and bidding goes on.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

#include "core/AuctionList.h"
#include "core/AuctionListFile.h"
#include "core/FileFormats.h"
#include "core/bidding/BidConversation.h"
#include "core/scheduler/Scheduler.h"
#include "platform/FileWriter.h"
#include "platform/HttpClient.h"
#include "support/EngineFixture.h"
#include "support/Found.h"
#include "support/HeldDisk.h"
#include "support/ListRows.h"
#include "support/LocalBidSite.h"
#include "support/SavedNow.h"
#include "support/SavedPages.h"
#include "support/StageClients.h"
#include "support/TestMain.h"
#include "support/Timers.h"

using namespace schedtest;
using testpages::savedPage;
using testrows::at;
using testrows::row;

namespace {

const QString ItemA = QStringLiteral("120000000001");
const QString ItemB = QStringLiteral("120000000002");
// With the delay "2": lead "2" (15 s) puts the moment of an end at 18:30:20 at 18:30:03, lead "0"
// (6 s) 8 s before the end. TurboBid aims at 18:29 and sends from 18:30:17.
const QString EndA = QStringLiteral("Mar 14 2012 18:30:20");

} // namespace

class ListKeepingTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_site.start()); }
    void init();
    void cleanup();

    void doneMarkIsOnDiskBeforeTheFormArrives_data();
    void doneMarkIsOnDiskBeforeTheFormArrives();
    void textsAreOnDiskAsTheyArrive_data();
    void textsAreOnDiskAsTheyArrive();
    void notBidTextIsOnDiskWhileTheOtherBidWaits();
    void endedRowTextIsOnDiskWithNoBid();
    void failedWriteIsSaidOnceAndBiddingGoesOn();
    void doneMarkThatCannotLandCostsNoBid_data();
    void doneMarkThatCannotLandCostsNoBid();
    void doneMarkWaitHoldsNoOtherAuctionsBid();
    void saveOnAHeldDiskHoldsNoBid();
    void saveDuringABidOnASilentDiskIsNotedAtOnce();
    void keptFileIsTheListAsSaveWritesIt();
    void changesTheFileDoesNotShowWriteNothing();
    void keptFileFollowsALongListsChanges();
    void openedFileIsWrittenAsSaveWritesIt_data();
    void openedFileIsWrittenAsSaveWritesIt();

private:
    EngineFixture& engines() { return *m_engines; }
    QString savedCell(int row, int column) const { return m_engines->savedRows().value(row).value(column); }
    QString listFile() const { return m_engines->env.applicationPath(AuctionListFileName); }
    int count(bool (*test)(const fakesite::Request&)) const { return countOf(m_site.requests(), test); }
    FileWriter& listWriter() const
    {
        return *testsupport::found(m_engines->auctions().findChild<FileWriter*>(), "the list's writer");
    }

    fakesite::FakeSite m_site;
    std::unique_ptr<EngineFixture> m_engines;
};

void ListKeepingTest::init()
{
    m_site.clearRoutes();
    scriptConversation(m_site);
    m_site.clearRequests();
    m_engines = std::make_unique<EngineFixture>(m_site);
    engines().delay = QStringLiteral("2");
    engines().env.clock.setNow(at(18, 0, 0));
}

void ListKeepingTest::cleanup()
{
    engines().engines().stopForQuit(); // nothing of a held stage outlives the case
    m_engines.reset();
}

void ListKeepingTest::doneMarkIsOnDiskBeforeTheFormArrives_data()
{
    QTest::addColumn<bool>("turbo");
    QTest::newRow("tick") << false;
    // The form goes out in the very tick that marks the entry.
    QTest::newRow("TurboBid send") << true;
}

void ListKeepingTest::doneMarkIsOnDiskBeforeTheFormArrives()
{
    QFETCH(bool, turbo);
    engines().list().append(testrows::entriesOf({row(ItemA, EndA)}));
    QVERIFY(!QFile::exists(listFile()));
    // What the file says as the form is handed to its connection (the last moment before it leaves),
    // and as the site has it.
    QStringList atHandOver;
    QStringList atSite;
    const QObject watch;
    connect(stageClient(engines().conversation(), "Stage4Socket"), &HttpClient::Connected, &watch,
            [&] { atHandOver = engines().savedRows().value(0); });
    connect(&m_site, &fakesite::FakeSite::requestReceived, &watch, [&](const fakesite::Request& request) {
        if (isConfirmBid(request))
            atSite = engines().savedRows().value(0);
    });

    if (turbo) {
        engines().settings.tbid = true;
        engines().tickAt(at(18, 29, 0));
        QTRY_VERIFY(engines().conversation().holding());
        QCOMPARE(engines().list().cell(0, SnipeDone), QStringLiteral("N"));
        engines().tickAt(at(18, 30, 17));
    } else {
        engines().tickAt(at(18, 30, 3));
    }
    QCOMPARE(engines().list().cell(0, SnipeDone), QStringLiteral("Y"));
    QTRY_COMPARE(count(isConfirmBid), 1);
    for (const QStringList& onDisk : {atHandOver, atSite}) {
        QCOMPARE(onDisk.value(ItemNumber), ItemA);
        QCOMPARE(onDisk.value(SnipeDone), QStringLiteral("Y"));
    }
    QTRY_VERIFY(!engines().conversation().running());
    QCOMPARE(engines().env.messages.messages.size(), 0);
}

void ListKeepingTest::textsAreOnDiskAsTheyArrive_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("itemPage"); // the page read after a placed bid; none: it never comes
    QTest::addColumn<QString>("text");

    QTest::newRow("bid result") << "pw" << QByteArray() << "Bid Placed";
    QTest::newRow("post-bid text") << "pw" << savedPage(QStringLiteral("sync/postbid_us.html"))
                                   << "  Current Bid Price is :1234.50";
    QTest::newRow("bid refused") << "" << QByteArray() << QString(bidding::texts::NoPassword);
}

void ListKeepingTest::textsAreOnDiskAsTheyArrive()
{
    QFETCH(QString, password);
    QFETCH(QByteArray, itemPage);
    QFETCH(QString, text);
    if (!itemPage.isNull())
        m_site.route(fakesite::Site::US, "GET", "/ws/eBayISAPI.dll?ViewItem*", fakesite::Reply::html(itemPage));
    engines().password = password;
    engines().list().append(
        testrows::entriesOf({row(ItemA, EndA), row(ItemB, QStringLiteral("Mar 14 2012 19:00:00"))}));

    engines().tickAt(at(18, 30, 3));
    QTRY_COMPARE(engines().list().cell(0, BidStatus), text);
    QTRY_COMPARE(savedCell(0, BidStatus), text);
    QCOMPARE(savedCell(0, SnipeDone), QStringLiteral("Y"));
    // The whole list, as Save writes it.
    QCOMPARE(engines().savedRows(), testrows::rowsOf(testrows::entriesIn(engines().list())));
}

// The "Not bid" text of a row that ended while another row's bid held the one conversation is on disk at
// once, while that bid still waits for the site.
void ListKeepingTest::notBidTextIsOnDiskWhileTheOtherBidWaits()
{
    holdStage(m_site, BidStage::SignInForm);
    // Due at 18:30:23 (row 0) and 18:30:22 (row 1, ending 18:30:30): row 0 comes first in the list.
    engines().list().append(testrows::entriesOf(
        {row(ItemA, QStringLiteral("Mar 14 2012 18:30:40")), row(ItemB, QStringLiteral("Mar 14 2012 18:30:30"), "0")}));
    engines().tickAt(at(18, 30, 23));
    QTRY_COMPARE(count(isSignInForm), 1);
    QCOMPARE(engines().list().cell(1, SnipeDone), QStringLiteral("N"));

    engines().tickAt(at(18, 30, 31));
    QCOMPARE(engines().list().cell(1, BidStatus), QString(scheduler::NotBidBusy));
    QTRY_COMPARE(savedCell(1, BidStatus), QString(scheduler::NotBidBusy));
    QCOMPARE(savedCell(1, SnipeDone), QStringLiteral("N"));
    QCOMPARE(savedCell(0, SnipeDone), QStringLiteral("Y"));
    QVERIFY(engines().conversation().running());
}

// A row that had ended before any tick saw it gets its "Not bid" text on disk, though no bid starts
// whose writes would carry it.
void ListKeepingTest::endedRowTextIsOnDiskWithNoBid()
{
    engines().list().append(
        testrows::entriesOf({row(ItemA, QStringLiteral("Mar 14 2012 17:30:00")), row(ItemB, EndA)}));
    engines().tickAt(at(18, 0, 0));
    QTRY_COMPARE(savedCell(0, BidStatus), QString(scheduler::NotBidEnded));
    QCOMPARE(savedCell(0, SnipeDone), QStringLiteral("N"));
    QCOMPARE(savedCell(1, BidStatus), QString());
    QCOMPARE(m_site.requests().size(), 0);
}

// A list file that cannot be written (here a folder stands in its place): said once, after the first
// bid's result, and not again at the next bid; the bids go on. The first write that succeeds says so
// (the window's note goes), and failing after that is said again.
void ListKeepingTest::failedWriteIsSaidOnceAndBiddingGoesOn()
{
    QVERIFY(QDir().mkpath(listFile()));
    engines().list().append(
        testrows::entriesOf({row(ItemA, EndA), row(ItemB, QStringLiteral("Mar 14 2012 18:31:20")),
                             row(QStringLiteral("120000000003"), QStringLiteral("Mar 14 2012 18:32:20"))}));

    engines().tickAt(at(18, 30, 3));
    QTRY_COMPARE(engines().list().cell(0, BidStatus), QStringLiteral("Bid Placed"));
    QSignalSpy succeeded(&engines().auctions(), &AuctionList::writeSucceeded);
    QTRY_COMPARE(engines().writeFailures.size(), 1);
    QCOMPARE(engines().writeFailures.first(), AuctionList::writeFailedText());
    // Not a status text: the result stays in the status field.
    QCOMPARE(engines().status(), QStringLiteral("Bid Placed"));

    engines().tickAt(at(18, 31, 3));
    QTRY_COMPARE(engines().list().cell(1, BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(count(isConfirmBid), 2);
    QCoreApplication::sendPostedEvents(); // the queued write of the result, which must stay silent
    QCOMPARE(engines().writeFailures.size(), 1);
    QCOMPARE(engines().env.messages.messages.size(), 0);

    // Writable again: the next write puts the whole list on disk; failing after that is said again.
    QVERIFY(QDir(listFile()).removeRecursively());
    engines().list().setResultOf(ItemB, QStringLiteral("edited"));
    engines().list().keep();
    QTRY_COMPARE(savedCell(1, BidStatus), QStringLiteral("edited"));
    QCOMPARE(savedCell(0, BidStatus), QStringLiteral("Bid Placed"));
    // The file can be on disk a moment before the writer's word of it comes back.
    QTRY_COMPARE(succeeded.count(), 1);
    // Nothing of the list may land between the file's removal and the folder put in its place: Save
    // returns once every write handed over before it has been made.
    QVERIFY(testsupport::savedNow(engines().auctions()));
    QVERIFY(QFile::remove(listFile()));
    QVERIFY(QDir().mkpath(listFile()));
    engines().tickAt(at(18, 32, 3));
    QTRY_COMPARE(engines().list().cell(2, BidStatus), QStringLiteral("Bid Placed"));
    QTRY_COMPARE(engines().writeFailures.size(), 2);
    QCOMPARE(count(isConfirmBid), 3);
    QCOMPARE(succeeded.count(), 1);
    QVERIFY(QDir(listFile()).removeRecursively());
}

void ListKeepingTest::doneMarkThatCannotLandCostsNoBid_data()
{
    QTest::addColumn<bool>("endFirst");
    QTest::addColumn<QString>("lead");
    QTest::addColumn<QDateTime>("tick");
    QTest::addColumn<int>("waitMs"); // until 2 s before the end
    // The wait gives up 2 s before the end: the form goes without the mark on disk, and the note says so.
    QTest::newRow("wait gives up") << false << "0" << at(18, 30, 12) << 6000;
    // A long lead waits as long: the form does not go without its mark a minute before the end.
    QTest::newRow("wait gives up, lead 60 s") << false << "6" << at(18, 29, 18) << 60000;
    // The end comes first (a clock moved on): nothing leaves after it.
    QTest::newRow("end comes first") << true << "0" << at(18, 30, 12) << 6000;
}

// A disk that stops answering as a bid starts: the entry's done mark cannot land, and neither costs the
// bid nor lets anything leave after the auction's end.
void ListKeepingTest::doneMarkThatCannotLandCostsNoBid()
{
    QFETCH(bool, endFirst);
    QFETCH(QString, lead);
    QFETCH(QDateTime, tick);
    QFETCH(int, waitMs);
    engines().list().append(testrows::entriesOf({row(ItemA, EndA, lead)}));
    HeldDisk disk(listWriter());
    engines().tickAt(tick);
    QTRY_VERIFY(disk.holding());
    // Stages 1 to 3 are through; the form waits for the mark until 2 s before the end.
    ModeTimer* wait = nullptr;
    QTRY_VERIFY((wait = listWriter().findChild<ModeTimer*>(QStringLiteral("writeWaitTimer"))) != nullptr);
    QCOMPARE(testtimers::periodOf(*wait), waitMs);
    QCOMPARE(count(isConfirmationPage), 1);
    QCOMPARE(count(isConfirmBid), 0);

    if (endFirst) {
        engines().env.clock.setNow(at(18, 30, 20));
        testtimers::fire(testtimers::timerNamed(engines().conversation(), "bidEndTimer"));
        QCOMPARE(engines().list().cell(0, BidStatus), QString(bidding::texts::EndPassed));
        testtimers::fire(*wait);
        QVERIFY(engines().writeFailures.isEmpty()); // no form went without its mark
        disk.release();
        QTRY_COMPARE(savedCell(0, BidStatus), QString(bidding::texts::EndPassed));
        QCOMPARE(count(isConfirmBid), 0);
        return;
    }
    engines().env.clock.setNow(at(18, 30, 18));
    testtimers::fire(*wait);
    QTRY_COMPARE(count(isConfirmBid), 1);
    QCOMPARE(engines().writeFailures, QStringList{AuctionList::doneMarkLateText()});
    QTRY_COMPARE(engines().list().cell(0, BidStatus), QStringLiteral("Bid Placed"));
    QVERIFY(disk.holding());
    // The disk answers: the mark and the result land, and the note goes.
    QSignalSpy succeeded(&engines().auctions(), &AuctionList::writeSucceeded);
    disk.release();
    QTRY_COMPARE(savedCell(0, BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(savedCell(0, SnipeDone), QStringLiteral("Y"));
    QTRY_COMPARE(succeeded.count(), 1);
}

// A disk that stops answering as a long-lead bid starts: its form waits for the done mark only until
// another entry falls due, then goes without it, and the other entry is bid at once after the reply.
void ListKeepingTest::doneMarkWaitHoldsNoOtherAuctionsBid()
{
    // A: lead 60 s, due at 18:30:18. B: lead 6 s, due at 18:30:32, 22 s after A's start, ending 18:30:40.
    engines().list().append(testrows::entriesOf({row(ItemA, QStringLiteral("Mar 14 2012 18:31:20"), "6"),
                                                 row(ItemB, QStringLiteral("Mar 14 2012 18:30:40"), "0")}));
    HeldDisk disk(listWriter());
    const auto pendingWait = [this]() -> ModeTimer* {
        for (ModeTimer* timer : listWriter().findChildren<ModeTimer*>(QStringLiteral("writeWaitTimer"))) {
            if (testtimers::countdownOf(*timer).isActive())
                return timer;
        }
        return nullptr;
    };
    engines().tickAt(at(18, 30, 18));
    ModeTimer* wait = nullptr;
    QTRY_VERIFY((wait = pendingWait()) != nullptr);
    QCOMPARE(testtimers::periodOf(*wait), 60000);
    QCOMPARE(count(isConfirmationPage), 1);

    // Nothing else is due: A's form waits on.
    engines().tickAt(at(18, 30, 31));
    QCOMPARE(count(isConfirmBid), 0);
    QCOMPARE(engines().list().cell(1, SnipeDone), QStringLiteral("N"));

    // B falls due: A's form goes without its mark, the note says so, and the next tick after A's reply
    // starts B's bid.
    engines().tickAt(at(18, 30, 32));
    QTRY_COMPARE(count(isConfirmBid), 1);
    QCOMPARE(engines().writeFailures, QStringList{AuctionList::doneMarkLateText()});
    QCOMPARE(engines().list().cell(1, SnipeDone), QStringLiteral("N"));
    QTRY_COMPARE(engines().list().cell(0, BidStatus), QStringLiteral("Bid Placed"));
    engines().tickAt(at(18, 30, 33));
    QCOMPARE(engines().list().cell(1, SnipeDone), QStringLiteral("Y"));
    // B's own form waits for its mark until 2 s before its end, as any alone.
    QTRY_COMPARE(count(isConfirmationPage), 2);
    QTRY_VERIFY((wait = pendingWait()) != nullptr);
    QCOMPARE(testtimers::periodOf(*wait), 5000);
    engines().env.clock.setNow(at(18, 30, 38));
    testtimers::fire(*wait);
    QTRY_COMPARE(count(isConfirmBid), 2);
    QTRY_COMPARE(engines().list().cell(1, BidStatus), QStringLiteral("Bid Placed"));
    QVERIFY(disk.holding());

    disk.release();
    QTRY_COMPARE(savedCell(1, BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(savedCell(0, BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(savedCell(0, SnipeDone), QStringLiteral("Y"));
    QCOMPARE(savedCell(1, SnipeDone), QStringLiteral("Y"));
}

// Save clicked while the disk does not answer: the bid due meanwhile leaves on time, and nothing is said
// of the save before its write has ended.
void ListKeepingTest::saveOnAHeldDiskHoldsNoBid()
{
    engines().list().append(testrows::entriesOf({row(ItemA, EndA)}));
    HeldDisk disk(listWriter());
    engines().auctions().save();
    QTRY_VERIFY(disk.holding());
    engines().tickAt(at(18, 30, 3));
    QTRY_COMPARE(count(isBidPage), 1);
    QVERIFY(disk.holding());
    QVERIFY(engines().env.messages.messages.isEmpty());
    disk.release();
    QTRY_COMPARE(count(isConfirmBid), 1);
    QTRY_COMPARE(savedCell(0, BidStatus), QStringLiteral("Bid Placed"));
    QVERIFY(engines().env.messages.messages.isEmpty());
}

// Save while a bid is under way and the disk does not answer: after 10 s the box says that the note under
// the window stays until the disk answers, and the note is there as it says so, not held back until the bid
// has ended.
void ListKeepingTest::saveDuringABidOnASilentDiskIsNotedAtOnce()
{
    engines().list().append(testrows::entriesOf({row(ItemA, EndA)}));
    HeldDisk disk(listWriter());
    engines().tickAt(at(18, 30, 3));
    QTRY_VERIFY(disk.holding());
    // Stages 1 to 3 are through; the form waits for the done mark.
    QTRY_VERIFY(listWriter().findChild<ModeTimer*>(QStringLiteral("writeWaitTimer")) != nullptr);
    const QList<ModeTimer*> bidWaits = listWriter().findChildren<ModeTimer*>(QStringLiteral("writeWaitTimer"));
    engines().auctions().save();
    QList<ModeTimer*> saveWaits = listWriter().findChildren<ModeTimer*>(QStringLiteral("writeWaitTimer"));
    saveWaits.removeIf([&](ModeTimer* wait) { return bidWaits.contains(wait); });
    QCOMPARE(saveWaits.size(), 1);
    ModeTimer& saveWait = *saveWaits.first();
    QCOMPARE(testtimers::periodOf(saveWait), 10000);

    testtimers::fire(saveWait);
    QCOMPARE(engines().env.messages.messages,
             QStringList{AuctionList::saveFailedText(FileWriter::Outcome::NotAnswered, false)});
    QCOMPARE(engines().writeFailures, QStringList{AuctionList::notAnsweredText()});
    QCOMPARE(engines().list().bidUnderWay(), ItemA);
    QCOMPARE(count(isConfirmBid), 0);

    // The disk answers: the mark lands, the form goes, and the note goes with the Save's write.
    QSignalSpy succeeded(&engines().auctions(), &AuctionList::writeSucceeded);
    disk.release();
    QTRY_COMPARE(count(isConfirmBid), 1);
    QTRY_COMPARE(savedCell(0, BidStatus), QStringLiteral("Bid Placed"));
    QTRY_COMPARE(succeeded.count(), 1);
    QCOMPARE(engines().writeFailures, QStringList{AuctionList::notAnsweredText()});
}

// The list keeps the file's records as the entries change; whatever was done to the list, what it
// writes is byte for byte what Save writes.
void ListKeepingTest::keptFileIsTheListAsSaveWritesIt()
{
    AuctionList& auctions = engines().auctions();
    AuctionListModel& list = engines().list();
    // What Save would write of the list now; the writer's thread puts the kept list on disk a moment later.
    const auto saveText = [&] { return testrows::listText(testrows::rowsOf(testrows::entriesIn(list))); };
    list.append(testrows::entriesOf({row(ItemA, EndA), row(ItemB, EndA), row(QStringLiteral("3"), EndA)}));
    list.keep();
    list.keep(AuctionListModel::Keeping::WriteNow);
    QTRY_COMPARE(readWholeFile(listFile()), saveText());

    list.setCell(1, ItemTitle, QStringLiteral("Lampe \u00e0 poser, laiton \U0001F4A1"));
    list.setCell(2, CurrentPrice, QStringLiteral("1,250.00"));
    list.keep();
    list.keep(AuctionListModel::Keeping::WriteNow);
    QTRY_COMPARE(readWholeFile(listFile()), saveText());
    QCOMPARE(savedCell(1, ItemTitle), QStringLiteral("Lampe \u00e0 poser  laiton \U0001F4A1"));
    QCOMPARE(savedCell(2, CurrentPrice), QStringLiteral("1250.00"));

    QVERIFY(list.insertRows(1, 2));
    list.setCell(2, ItemNumber, QStringLiteral("44"));
    list.keep();
    list.keep(AuctionListModel::Keeping::WriteNow);
    QTRY_COMPARE(readWholeFile(listFile()), saveText());
    list.removeAt(0);
    list.setEntryAt(0, testrows::entryFrom(row(QStringLiteral("55"), EndA)));
    list.keep();
    list.keep(AuctionListModel::Keeping::WriteNow);
    QTRY_COMPARE(readWholeFile(listFile()), saveText());
    QCOMPARE(engines().savedRows().size(), 4);

    // Read back from the file (its records built by the first write, or ahead of it as the window does
    // once it has painted), then emptied: a list without rows is no file at all.
    QVERIFY(testsupport::savedNow(auctions));
    auctions.open();
    list.setResultOf(QStringLiteral("55"), QStringLiteral("read back"));
    list.keep();
    list.keep(AuctionListModel::Keeping::WriteNow);
    QTRY_COMPARE(readWholeFile(listFile()), saveText());
    auctions.open();
    auctions.prepareRecords();
    list.setResultOf(QStringLiteral("44"), QStringLiteral("read back and prepared"));
    list.keep();
    list.keep(AuctionListModel::Keeping::WriteNow);
    QTRY_COMPARE(readWholeFile(listFile()), saveText());
    QCOMPARE(savedCell(1, BidStatus), QStringLiteral("read back and prepared"));
    list.clear();
    list.keep();
    list.keep(AuctionListModel::Keeping::WriteNow);
    QTRY_VERIFY(!QFile::exists(listFile()));
}

// A change the file would not show asks for no write of the whole list: a cell set to what it holds,
// and the cells of the bid under way, whose entries the file holds done until the bid's end (a TurboBid
// send marks its row done in the very tick its form leaves).
void ListKeepingTest::changesTheFileDoesNotShowWriteNothing()
{
    AuctionListModel& list = engines().list();
    FileWriter* const writer = engines().auctions().findChild<FileWriter*>();
    QVERIFY(writer);
    list.append(testrows::entriesOf({row(ItemA, EndA), row(ItemB, EndA)}));
    // The writes the list asks for with `change`, each made before the count is taken.
    const auto writesFor = [&](const std::function<void()>& change) {
        const bool idle = writer->flush(30000);
        const quint64 before = writer->lastSettled();
        change();
        list.keep();
        list.keep(AuctionListModel::Keeping::WriteNow);
        return idle && writer->flush(30000) ? writer->lastSettled() - before : 99;
    };
    QCOMPARE(writesFor([] {}), 1u); // the appended rows
    QCOMPARE(writesFor([&] { list.setCell(1, BidStatus, list.cell(1, BidStatus)); }), 0u);
    QCOMPARE(writesFor([&] { list.setCell(1, BidStatus, QStringLiteral("edited")); }), 1u);
    QCOMPARE(writesFor([&] { list.setBidUnderWay(ItemA); }), 1u);
    QCOMPARE(writesFor([&] {
                 list.setCell(0, SnipeDone, QStringLiteral("Y"));
                 list.setResultOf(ItemA, QStringLiteral("Bid Placed"));
             }),
             0u);
    QCOMPARE(savedCell(0, BidStatus), AuctionListModel::bidStartedText());
    QCOMPARE(writesFor([&] { list.setBidUnderWay(QString()); }), 1u);
    QCOMPARE(savedCell(0, BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(savedCell(1, BidStatus), QStringLiteral("edited"));
}

// A list of some hundreds of entries goes to the writer in parts: a change anywhere in it, and rows
// removed or put between others (which move every record after them), still write the whole list.
void ListKeepingTest::keptFileFollowsALongListsChanges()
{
    AuctionList& auctions = engines().auctions();
    AuctionListModel& list = engines().list();
    const auto keptIsSaved = [&] {
        list.keep();
        list.keep(AuctionListModel::Keeping::WriteNow);
        return testsupport::savedNow(auctions) &&
               readWholeFile(listFile()) == testrows::listText(testrows::rowsOf(testrows::entriesIn(list)));
    };
    QList<QStringList> rows;
    for (int i = 0; i < 700; ++i)
        rows.append(row(QString::number(130000000000LL + i), EndA));
    list.append(testrows::entriesOf(rows));
    QVERIFY(keptIsSaved());
    for (const int changed : {0, 255, 256, 511, 699}) {
        list.setCell(changed, BidStatus, QStringLiteral("changed %1").arg(changed));
        QVERIFY(keptIsSaved());
    }
    list.removeAt(10);
    QVERIFY(keptIsSaved());
    QVERIFY(list.insertRows(500, 3));
    list.setCell(501, ItemNumber, QStringLiteral("44"));
    QVERIFY(keptIsSaved());
    list.append(testrows::entryFrom(row(QStringLiteral("55"), EndA)));
    list.setCell(3, ItemTitle, QStringLiteral("after the append"));
    QVERIFY(keptIsSaved());
    list.removeRows(200, 450);
    QVERIFY(keptIsSaved());
    QCOMPARE(engines().savedRows().size(), 253);
    // Opened again with its records made ahead, as the window has them made once it has painted.
    auctions.open();
    auctions.prepareRecords();
    list.setCell(252, BidStatus, QStringLiteral("last row read back"));
    QVERIFY(keptIsSaved());
    QCOMPARE(savedCell(252, BidStatus), QStringLiteral("last row read back"));
}

// The records of a list just opened come from the file's own lines where those are what the records
// would be; whatever the file held, the next write is what Save writes of the list as read.
void ListKeepingTest::openedFileIsWrittenAsSaveWritesIt_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray plain = "1,Lamp,10.00,Mar 14 2012 18:30:20,N,25.00,2,,false,0,\r";
    QTest::newRow("plain records") << plain + plain;
    QTest::newRow("cells missing") << QByteArray("1,Lamp,\r") + plain;
    QTest::newRow("cells past the tenth") << plain.left(plain.size() - 1) + "extra,more,\r" + plain;
    QTest::newRow("no comma after the tenth") << plain.left(plain.size() - 2) + "\r" + plain;
    QTest::newRow("line feed in a cell") << QByteArray("1,La\nmp,\r") + plain;
    QTest::newRow("UTF-8 title") << QByteArray("1,Lampe \xc3\xa0 poser,10.00,,N,25.00,2,,false,0,\r") + plain;
    QTest::newRow("Windows-1252 title") << QByteArray("1,Lampe \xe0 poser,10.00,,N,25.00,2,,false,0,\r") + plain;
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf") + plain + plain;
    QTest::newRow("text after the last record") << plain + plain + "1,tail,";
}

void ListKeepingTest::openedFileIsWrittenAsSaveWritesIt()
{
    QFETCH(QByteArray, file);
    QFile out(listFile());
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(file), file.size());
    out.close();
    AuctionList& auctions = engines().auctions();
    AuctionListModel& list = engines().list();
    auctions.open();
    QCOMPARE(list.rowCount(), 2);
    auctions.prepareRecords();
    list.setCell(1, BidStatus, QStringLiteral("changed"));
    list.keep();
    list.keep(AuctionListModel::Keeping::WriteNow);
    QTRY_COMPARE(readWholeFile(listFile()), testrows::listText(testrows::rowsOf(testrows::entriesIn(list))));
}

VANTREL_TEST_MAIN(ListKeepingTest)
#include "tst_listkeeping.moc"
