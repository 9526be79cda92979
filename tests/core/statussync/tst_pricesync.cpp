// The frame of a sync pass: interval choices, the page each row is fetched from, the row a reply is
// written into, and the "Last Price Sync:" text.
#include "core/statussync/PriceSync.h"

#include "core/Settings.h"
#include "core/SyncIntervals.h"
#include "platform/Clock.h"
#include "platform/HostTable.h"
#include "platform/ModeTimer.h"
#include "support/SyncTimers.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"
#include "support/Timers.h"

#include <QtTest>

// Lets the address column hold an optional text, with no value where no address can be built.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestPriceSync final : public QObject
{
    Q_OBJECT

private slots:
    void interval_data();
    void interval();
    void address_data();
    void address();
    void targetRow_data();
    void targetRow();
    void lastSync_data();
    void lastSync();
    void countdownHeldThroughBids_data();
    void countdownHeldThroughBids();
};

// Each row maps a menu index to three expectations: whether syncChoice gives a choice, the timer
// mode, and the period in ms. Indices 1 to 5 double from 15 minutes (900000) up to 4 hours
// (14400000).
void TestPriceSync::interval_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("touched");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("periodMs");

    QTest::newRow("manually") << 0 << true << 0 << 0;
    QTest::newRow("15 minutes") << 1 << true << 2 << 900000;
    QTest::newRow("30 minutes") << 2 << true << 2 << 1800000;
    QTest::newRow("1 hour") << 3 << true << 2 << 3600000;
    QTest::newRow("2 hours") << 4 << true << 2 << 7200000;
    QTest::newRow("4 hours") << 5 << true << 2 << 14400000;
    QTest::newRow("beyond") << 6 << false << 0 << 0;
    QTest::newRow("none selected") << -1 << false << 0 << 0;
}

void TestPriceSync::interval()
{
    QFETCH(int, index);
    QFETCH(bool, touched);
    const std::optional<core::SyncChoice> choice = core::syncChoice(index);
    QCOMPARE(choice.has_value(), touched);
    // syncTimerMode is checked only for indices that syncChoice accepts; 6 and -1 stop here.
    if (!choice)
        return;
    QTEST(core::syncTimerMode(index), "mode");
    QTEST(choice->periodMs, "periodMs");
}

void TestPriceSync::address_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("isMotors");
    QTest::addColumn<int>("country");
    QTest::addColumn<std::optional<QString>>("address");

    using A = std::optional<QString>;
    // Non-Motors rows go to the country's Web host under "/itm/", and the ":8080" of the US host
    // stays in the address.
    QTest::newRow("us") << "110012345678"
                        << "false" << 0 << A("http://web.us.test:8080/itm/110012345678");
    // Motors rows go to the index-0 ViewItem host, with
    // "/ebaymotors/ws/eBayISAPI.dll?ViewItem&item=" in front of the item.
    QTest::newRow("motors") << "220011"
                            << "true" << 0 << A("http://vi.us.test/ebaymotors/ws/eBayISAPI.dll?ViewItem&item=220011");
    // The flag is compared without regard to case, so "TRUE" counts as Motors.
    QTest::newRow("motors flag in capitals")
        << "220011"
        << "TRUE" << 0 << A("http://vi.us.test/ebaymotors/ws/eBayISAPI.dll?ViewItem&item=220011");
    QTest::newRow("uk") << "330011"
                        << "false" << 1 << A("http://web.uk.test/itm/330011");
    QTest::newRow("canada") << "330011"
                            << "false" << 2 << A("http://web.ca.test/itm/330011");
    QTest::newRow("australia") << "330011"
                               << "false" << 3 << A("http://web.au.test/itm/330011");
    // Blanks in the item number are dropped, so "12 34" becomes 1234.
    QTest::newRow("blanks dropped") << "12 34"
                                    << "false" << 0 << A("http://web.us.test:8080/itm/1234");
    // Motors with country 1 gives no address, even though a ViewItem host is set for index 1.
    QTest::newRow("motors, uk home site") << "220011"
                                          << "true" << 1 << A();
    QTest::newRow("flag neither") << "220011"
                                  << "" << 0 << A();
    // Country 4 has no host set, so no address is built.
    QTest::newRow("home site outside") << "220011"
                                       << "false" << 4 << A();
    QTest::newRow("empty item") << ""
                                << "false" << 0 << A();
    // The item number goes into the request line: nothing else may ride along.
    QTest::newRow("header smuggled") << "1\r\nX-Evil: 1"
                                     << "false" << 0 << A();
    // An item holding "/" or "..", like one holding CR/LF above, yields no address rather than a
    // changed path.
    QTest::newRow("path smuggled") << "1/../admin"
                                   << "false" << 0 << A();
}

void TestPriceSync::address()
{
    QFETCH(QString, item);
    QFETCH(QString, isMotors);
    QFETCH(int, country);
    // Indices 2 and 3 get only Web hosts, and index 1 gets both kinds.
    HostTable hosts;
    hosts.setHost(0, HostKind::Web, QStringLiteral("web.us.test:8080"));
    hosts.setHost(0, HostKind::ViewItem, QStringLiteral("vi.us.test"));
    hosts.setHost(1, HostKind::Web, QStringLiteral("web.uk.test"));
    hosts.setHost(2, HostKind::Web, QStringLiteral("web.ca.test"));
    hosts.setHost(3, HostKind::Web, QStringLiteral("web.au.test"));
    hosts.setHost(1, HostKind::ViewItem, QStringLiteral("vi.uk.test"));
    QTEST(statussync::syncAddress(item, isMotors, country, hosts), "address");
}

// Given the items as they stand now, the row the request was sent for and its item, each row
// expects the row to write the reply into, or -1.
void TestPriceSync::targetRow_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("requestedRow");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("row");

    // The requested row is kept while it still holds the item. "same item twice" keeps row 2 even
    // though row 0 also holds "2".
    QTest::newRow("unchanged") << QStringList{"1", "2", "3"} << 1 << "2" << 1;
    // When the requested row no longer holds the item, a row that does is taken: here row 2, and
    // in "list shortened" row 0.
    QTest::newRow("moved down") << QStringList{"9", "1", "2", "3"} << 1 << "2" << 2;
    // With no row holding the item, the answer is -1 and the reply is written nowhere.
    QTest::newRow("removed") << QStringList{"1", "3"} << 1 << "2" << -1;
    QTest::newRow("list shortened") << QStringList{"2"} << 2 << "2" << 0;
    QTest::newRow("same item twice keeps its own row") << QStringList{"2", "1", "2"} << 2 << "2" << 2;
    QTest::newRow("empty list") << QStringList{} << 0 << "2" << -1;
}

void TestPriceSync::targetRow()
{
    QFETCH(QStringList, items);
    QFETCH(int, requestedRow);
    QFETCH(QString, item);
    QTEST(statussync::syncTargetRow(items, requestedRow, item), "row");
}

// The expected text runs weekday, month name, day and year, then two blanks and the time.
void TestPriceSync::lastSync_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("twelveHour");
    QTest::addColumn<QString>("text");

    // Both twelveHour rows still expect a 24-hour time, such as "23:05:09" and "00:05:09".
    QTest::newRow("evening, 12-hour clock")
        << QDateTime(QDate(2026, 12, 10), QTime(23, 5, 9)) << true << "Thursday, December 10, 2026  23:05:09";
    QTest::newRow("after midnight, 12-hour clock")
        << QDateTime(QDate(2026, 12, 11), QTime(0, 5, 9)) << true << "Friday, December 11, 2026  00:05:09";
    QTest::newRow("morning, 24-hour clock")
        << QDateTime(QDate(2026, 1, 5), QTime(7, 30, 0)) << false << "Monday, January 5, 2026  07:30:00";
}

void TestPriceSync::lastSync()
{
    QFETCH(QDateTime, now);
    QFETCH(bool, twelveHour);
    QTEST(statussync::lastSyncText(DateValue(now, twelveHour)), "text");
}

void TestPriceSync::countdownHeldThroughBids_data()
{
    // The bid lengths lie on both sides of the 15-minute interval: 2 minutes and 20 minutes.
    QTest::addColumn<int>("bidMs");
    // Each bid's pause restarted the countdown: with bids closer than the interval no pass ever ran.
    QTest::newRow("bids shorter than the interval") << 2 * 60 * 1000;
    // The pass falls due during a bid and runs as soon as it ends.
    QTest::newRow("bids longer than the interval") << 20 * 60 * 1000;
}

// Bids one after another on the test clock, each pausing the sync and resuming it at its end: the
// countdown goes on where it stood, so passes keep coming, never while a bid runs, each within one
// interval plus a bid's length after the one before.
void TestPriceSync::countdownHeldThroughBids()
{
    QFETCH(int, bidMs);
    constexpr int PeriodMs = 15 * 60 * 1000;
    TestEnvironment env;
    FixedClock& clock = env.clock;
    const QDateTime start = clock.now();
    AuctionListModel list;
    Settings settings;
    // Index "1" is the 15-minute choice, so resume returns the timer to mode 2 with a 900000 ms
    // period.
    settings.syncindex = QStringLiteral("1");
    statussync::PriceSync sync(list, settings);
    ModeTimer& interval = syncIntervalTimer(sync);
    // A coarse countdown of 15 minutes may be off by 5%; the test reads it to the millisecond.
    interval.setPrecise(true);
    sync.setInterval(1);
    QCOMPARE(testtimers::periodOf(interval), PeriodMs);

    bool bidRunning = false;
    QList<QDateTime> passes;
    bool passDuringBid = false;
    // Records when each pass fires and whether a bid was running at that moment.
    connect(&interval, &ModeTimer::Action, this, [&] {
        passes << clock.now();
        passDuringBid = passDuringBid || bidRunning;
    });
    // The time by which the next pass must come, as the test reckons it, independent of the
    // timer's own count.
    QDateTime due = clock.now().addMSecs(PeriodMs);
    // The loop stops after three passes, and 100 bids is only a bound. With 2-minute bids a pass
    // falls due after the 8th bid (16 minutes); with 20-minute bids, after the first.
    for (int bid = 0; bid < 100 && passes.size() < 3; ++bid) {
        bidRunning = true;
        sync.pause();
        QCOMPARE(interval.mode(), 0);
        clock.setNow(clock.now().addMSecs(bidMs));
        bidRunning = false;
        sync.resume();
        QCOMPARE(interval.mode(), 2);
        // The time left may be negative once the due time has passed.
        const qint64 left = clock.now().msecsTo(due);
        // What the timer has left never exceeds the time to due. A resume that restarted the full
        // 15 minutes would fail here.
        QVERIFY2(interval.remaining() <= std::max<qint64>(left, 0), qPrintable(QString::number(left)));
        if (left <= 0) {
            const qsizetype before = passes.size();
            // Once the pass is overdue it must come on resume; QTRY runs the event loop until it
            // does. The next due time is then a full period from now.
            QTRY_COMPARE(passes.size(), before + 1);
            due = clock.now().addMSecs(PeriodMs);
        }
    }
    QCOMPARE(passes.size(), 3);
    QVERIFY(!passDuringBid);
    QDateTime before = start;
    for (const QDateTime& at : std::as_const(passes)) {
        // Each gap is at most one period plus one bid: 17 minutes for 2-minute bids, 35 minutes
        // for 20-minute bids.
        QVERIFY(before.msecsTo(at) <= PeriodMs + bidMs);
        before = at;
    }
}

VANTREL_TEST_MAIN(TestPriceSync)
#include "tst_pricesync.moc"
