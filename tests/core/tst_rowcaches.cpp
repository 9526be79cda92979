// Everything kept per row to spare the tick and the writes a walk over a long list (the list's records
// and the parts it hands the writer, the scheduler's order of due rows, its waiting rows and the ended
// rows it has told, the model's kept bid times and item keys) checked against the plain rule after every step of long
// random runs: rows added, put between others, removed and edited in every cell the tick or the file
// reads, the clock, the hours and the delay changed, ticks, bids started, held and ended on the
// local site, TurboBid switched. After each step:
// - the tick's choice over the rows its order offers (its plan, the due rows, the ended rows) is the
//   choice over every row of a list made anew from the entries;
// - the rows of an item and the first open row of an item are those a walk over the entries finds;
// - what the list hands its writer is the file's record of each row (the bid under way's rows done and
//   explained), and so is the file on disk from time to time;
// - after a tick, every open row whose end has passed has a result text, which says that another bid was
//   under way only for a row a tick found due and did not start, and that it ended unbid only otherwise.
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <limits>
#include <memory>
#include <random>

#include "core/AuctionList.h"
#include "core/AuctionListFile.h"
#include "core/AuctionListModel.h"
#include "core/bidding/BidConversation.h"
#include "core/scheduler/BidMoment.h"
#include "core/scheduler/DueRows.h"
#include "core/scheduler/Scheduler.h"
#include "core/scheduler/SiteClock.h"
#include "platform/FileWriter.h"
#include "support/EngineFixture.h"
#include "support/Found.h"
#include "support/ListRows.h"
#include "support/LocalBidSite.h"
#include "support/TestMain.h"
#include "support/Timers.h"

using namespace scheduler;
using schedtest::scriptConversation;

namespace {

// Items repeat, some in other letters; those with letters are refused before the wire.
const QStringList Items = {
    QStringLiteral("110000000001"), QStringLiteral("110000000002"), QStringLiteral("110000000003"),
    QStringLiteral("110000000004"), QStringLiteral("110000000005"), QStringLiteral("110000000006"),
    QStringLiteral("12ab"),         QStringLiteral("12AB"),         QStringLiteral("77x")};

QString describe(const QList<int>& rows)
{
    QStringList texts;
    for (const int row : rows)
        texts << QString::number(row);
    return QLatin1Char('[') + texts.join(QLatin1Char(' ')) + QLatin1Char(']');
}

QString describe(const TickWalk& walk)
{
    return QStringLiteral("plan %1 row %2 drop %3, due %4, ended %5")
        .arg(int(walk.plan.action))
        .arg(walk.plan.row)
        .arg(walk.plan.dropAim)
        .arg(describe(walk.watch.due), describe(walk.watch.ended));
}

// Runs the event loop until the bid under way has ended or holds its page; false when it did neither
// within a bound that leaves a loaded machine room.
bool letTheBidRun(bidding::BidConversation& conversation)
{
    const QDeadlineTimer bound(60000);
    QEventLoop loop;
    QObject::connect(&conversation, &bidding::BidConversation::ended, &loop, &QEventLoop::quit);
    QObject::connect(&conversation, &bidding::BidConversation::held, &loop, &QEventLoop::quit);
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(1000);
    while (conversation.running() && !bound.hasExpired())
        loop.exec();
    return !conversation.running();
}

} // namespace

class RowCachesTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_site.start()); }
    // Each run's environment goes before the next one's is put in place, also after a failed run.
    void cleanup() { m_fx.reset(); }

    void randomRuns_data();
    void randomRuns();

private:
    int pick(int count) { return int(m_random() % std::uint32_t(count)); }
    bool chance(int percent) { return pick(100) < percent; }

    // The site clock as the scheduler reads it, in its seconds and as a date.
    qint64 siteNow() const { return siteClockSeconds(ReturnSiteClock(fx().hours, DateValue::now())); }
    QDateTime siteDateTime() const { return m_local.addSecs(3600 * fx().hours.toInt()); }

    QString anyItem();
    QString anyEnd();
    QString anyCell(int column);
    QStringList anyRow();

    // One random step; its name for the failure's account.
    QString step();
    // What differs from the plain rule now; "" when nothing.
    QString mismatch();
    QString tickMismatch();
    QString itemMismatch();
    QString recordsMismatch();
    QByteArray fileBytes() const;
    QString endedUntold(qint64 now) const;
    QList<int> rowsDueAt(qint64 now);
    QString waitingMismatch(const QList<AuctionEntry>& before, const QList<int>& due);

    EngineFixture& fx() const { return *m_fx; }
    AuctionListModel& list() const { return m_fx->list(); }

    fakesite::FakeSite m_site;
    std::unique_ptr<EngineFixture> m_fx;
    std::mt19937 m_random;
    QDateTime m_local;
    qint64 m_lastLook = std::numeric_limits<qint64>::min();
    QString m_stepMismatch; // what the step itself found wrong
    // The rows (waitingKey) a tick found due and did not start, until their busy text is told: surely (the
    // tick's due rows known exactly) or perhaps (TurboBid armed: its aimed item, not known here, counted in).
    QSet<QString> m_surelyWaiting;
    QSet<QString> m_perhapsWaiting;
    bool m_ticking = false;
    bool m_dueSurely = false;
    bool m_tickUnseen = false; // a tick came of itself during a bid: what it found is not known
};

QString RowCachesTest::anyItem()
{
    QString item = Items.at(pick(int(Items.size())));
    if (chance(10))
        item = item.toUpper();
    return item;
}

QString RowCachesTest::anyEnd()
{
    const int kind = pick(100);
    if (kind < 4)
        return QStringLiteral("Completed");
    if (kind < 7)
        return QStringLiteral("Mar 14 2012"); // no time: unreadable
    // Mostly within the next half hour, some ended already, some far off.
    const int seconds = kind < 12 ? 3600 * 24 + pick(3600) : pick(2100) - 300;
    return testrows::endTimeText(siteDateTime().addSecs(seconds));
}

QString RowCachesTest::anyCell(int column)
{
    switch (column) {
    case ItemNumber:
        return anyItem();
    case EndTime:
        return anyEnd();
    case SnipeDone: {
        static const QStringList done = {"N", "N", "N", "Y", "n", "y", ""};
        return done.at(pick(int(done.size())));
    }
    case LeadTimeIndex:
        // The shortest and the longest lead often: the moment moves by minutes.
        return chance(5) ? QStringLiteral("x") : QString::number(chance(50) ? 9 * pick(2) : pick(10));
    case BidLimit: {
        static const QStringList limits = {"25.00", "9", "0.00", "12.5"};
        return limits.at(pick(int(limits.size())));
    }
    case BidStatus:
        return chance(60) ? QString() : QStringLiteral("Result %1").arg(pick(1000));
    case IsMotors:
        return chance(10) ? QStringLiteral("true") : QStringLiteral("false");
    case CurrencyIndex:
        return QString::number(pick(3));
    default:
        return QStringLiteral("Cell %1").arg(pick(1000));
    }
}

QStringList RowCachesTest::anyRow()
{
    QStringList cells;
    for (int column = 0; column < AuctionCellCount; ++column)
        cells << anyCell(column);
    return cells;
}

QString RowCachesTest::step()
{
    const int rows = list().rowCount();
    const auto anyRowNumber = [&] { return pick(rows); };
    // The list stays around the size at which the writer's parts hold more than one. Rows removed or put
    // between others have the tick's order made anew: rare enough that it follows long runs of edits.
    const int adds = rows < 240 ? 8 : rows > 330 ? 1 : 3;
    const int removes = rows < 240 ? 1 : rows > 330 ? 8 : 3;
    int kind = pick(100);
    const auto take = [&kind](int weight) { return (kind -= weight) < 0; };
    if (take(14)) {
        const qint64 now = siteNow();
        const QList<AuctionEntry> before = testrows::entriesIn(list());
        const QList<int> due = rowsDueAt(now);
        m_ticking = true;
        fx().tickAt(m_local);
        m_ticking = false;
        m_stepMismatch = endedUntold(now);
        if (m_stepMismatch.isEmpty())
            m_stepMismatch = waitingMismatch(before, due);
        return QStringLiteral("tick");
    }
    if (take(14)) {
        m_local = m_local.addSecs(chance(60) ? 1 : 1 + pick(12));
        fx().env.clock.setNow(m_local);
        return QStringLiteral("clock on");
    }
    if (take(2)) {
        m_local = m_local.addSecs(-1 - pick(400));
        fx().env.clock.setNow(m_local);
        return QStringLiteral("clock back");
    }
    if (take(2)) {
        static const QStringList hours = {"", "1", "-2", "3"};
        fx().hours = hours.at(pick(int(hours.size())));
        return QStringLiteral("hours ") + fx().hours;
    }
    if (take(2)) {
        static const QStringList delays = {"2", "0", "-1.5", "3", "10", "x"};
        fx().delay = delays.at(pick(int(delays.size())));
        return QStringLiteral("delay ") + fx().delay;
    }
    if (take(30) && rows > 0) {
        static const QList<int> columns = {ItemNumber,    EndTime,  EndTime,   SnipeDone, LeadTimeIndex,
                                           LeadTimeIndex, BidLimit, BidStatus, BidStatus, ItemTitle};
        const int row = anyRowNumber();
        const int column = columns.at(pick(int(columns.size())));
        list().setCell(row, column, chance(5) ? list().cell(row, column) : anyCell(column));
        return QStringLiteral("cell %1 of row %2").arg(column).arg(row);
    }
    if (take(3) && rows > 0) {
        const int row = anyRowNumber();
        list().setEntryAt(row, testrows::entryFrom(anyRow()));
        return QStringLiteral("entry %1").arg(row);
    }
    if (take(adds)) {
        QList<QStringList> added;
        for (int i = 0, count = chance(80) ? 1 : 1 + pick(4); i < count; ++i)
            added << anyRow();
        list().append(testrows::entriesOf(added));
        return QStringLiteral("append %1").arg(added.size());
    }
    if (take(2)) {
        const int at = pick(rows + 1);
        const int count = 1 + pick(3);
        list().insertRows(at, count);
        for (int row = at; row < at + count; ++row) {
            if (chance(90))
                list().setEntryAt(row, testrows::entryFrom(anyRow()));
        }
        return QStringLiteral("insert %1 at %2").arg(count).arg(at);
    }
    if (take(removes) && rows > 0) {
        const int row = anyRowNumber();
        const int count = chance(85) ? 1 : 1 + pick(std::min(rows - row, 30));
        list().removeRows(row, count);
        return QStringLiteral("remove %1 at %2").arg(count).arg(row);
    }
    if (take(4)) {
        // The bid under way (or the aim) goes on until it ends or holds its page.
        bidding::BidConversation& conversation = fx().conversation();
        if (!letTheBidRun(conversation))
            m_stepMismatch = QStringLiteral("the bid under way did not end");
        // A reply switches the tick on for the next whole second: no tick comes behind the test's back.
        testtimers::timerNamed(fx().scheduler(), "autobidtimer").setMode(0);
        return QStringLiteral("bids run");
    }
    if (take(3)) {
        fx().switchTurbo(!fx().settings.tbid);
        return QStringLiteral("turbo %1").arg(fx().settings.tbid);
    }
    if (take(2)) {
        const QString item = anyItem();
        list().setResultOf(item, QStringLiteral("Result of %1").arg(item));
        return QStringLiteral("result of ") + item;
    }
    return QStringLiteral("nothing");
}

// The rows a tick at `now` finds due, as a walk over every row finds them; with TurboBid armed, the rows
// of its aimed item counted in.
QList<int> RowCachesTest::rowsDueAt(qint64 now)
{
    TickInput input;
    input.siteNow = now;
    input.delayText = fx().delay;
    input.turbo = fx().scheduler().currentTurboState();
    input.conversationRunning = fx().conversation().running();
    m_dueSurely = !turboOn(input.turbo) || !turboArmed(input.turbo);
    AuctionListModel anew;
    anew.append(testrows::entriesIn(list()));
    QList<int> every;
    for (int row = 0; row < anew.rowCount(); ++row)
        every << row;
    return walkRows(anew, every, input).watch.due;
}

// A row told "another bid was under way" was found due by a tick that did not start it; a row told that
// it ended unbid was not. The tick's own rows in `before` (the list before it) and `due` (rowsDueAt).
QString RowCachesTest::waitingMismatch(const QList<AuctionEntry>& before, const QList<int>& due)
{
    if (m_tickUnseen)
        return {};
    int started = -1;
    for (int row = 0; row < list().rowCount(); ++row) {
        const AuctionEntry& was = before.at(row);
        const AuctionEntry& now = list().entryAt(row);
        const QString key = waitingKey(was.itemNumber(), was.endTime());
        if (now.result() == NotBidBusy && was.result() != NotBidBusy) {
            if (!m_perhapsWaiting.contains(key))
                return QStringLiteral("row %1 told busy, never found waiting").arg(row);
            m_surelyWaiting.remove(key);
            m_perhapsWaiting.remove(key);
        }
        if (now.result() == NotBidEnded && was.result() != NotBidEnded && m_surelyWaiting.contains(key))
            return QStringLiteral("row %1 told ended unbid, though it waited for another bid").arg(row);
        if (awaitsBid(was.done()) && !awaitsBid(now.done())) {
            started = row;
            m_surelyWaiting.remove(key);
            m_perhapsWaiting.remove(key);
        }
    }
    for (const int row : due) {
        if (row == started)
            continue;
        const QString key = waitingKey(before.at(row).itemNumber(), before.at(row).endTime());
        m_perhapsWaiting.insert(key);
        if (m_dueSurely)
            m_surelyWaiting.insert(key);
    }
    return {};
}

// Every open row whose end is at or before `now` (a tick's reading) holds a result text.
QString RowCachesTest::endedUntold(qint64 now) const
{
    for (int row = 0; row < list().rowCount(); ++row) {
        const AuctionEntry& entry = list().entryAt(row);
        const BidTimes times = entry.bidTimes();
        if (times.awaitsBid && times.end && *times.end <= now && entry.result().isEmpty())
            return QStringLiteral("row %1 ended open and untold").arg(row);
    }
    return {};
}

QString RowCachesTest::tickMismatch()
{
    DueRows& dueRows = *testsupport::found(fx().scheduler().findChild<DueRows*>(), "due rows");
    bidding::BidConversation& conversation = fx().conversation();
    TickInput input;
    // Now, or a tick some minutes on: a row whose moment the order holds wrongly is found before it is due.
    input.siteNow = siteNow() + (chance(50) ? 0 : pick(900));
    input.delayText = fx().delay;
    input.turbo = fx().scheduler().currentTurboState();
    input.conversationRunning = conversation.running();
    if (conversation.holding())
        input.aimedItem = conversation.heldItem();
    else if (chance(50) && list().rowCount() > 0)
        input.aimedItem = list().cell(pick(list().rowCount()), ItemNumber);
    if (!input.aimedItem.isEmpty() && chance(30))
        input.aimedItem = input.aimedItem.toUpper();
    // The ended rows since an earlier look, as the scheduler asks for them; sometimes all of them.
    constexpr qint64 Never = std::numeric_limits<qint64>::min();
    input.endedAfter = chance(10) || m_lastLook == Never ? Never : m_lastLook - pick(30);
    m_lastLook = input.siteNow;

    const TickWalk kept = walkTick(dueRows, input);
    AuctionListModel anew;
    anew.append(testrows::entriesIn(list()));
    QList<int> every;
    for (int row = 0; row < anew.rowCount(); ++row)
        every << row;
    const TickWalk plain = walkRows(anew, every, input);
    // The order offers every row a tick's rules could take by then: each row whose moment comes within
    // the aim reach before its end, and each row that ended since the last look.
    const QList<int> offered = dueRows.rowsToLookAt(input.endedAfter, input.aimedItem);
    const qint64 delay = delaySecondsOf(input.delayText);
    for (int row = 0; row < anew.rowCount(); ++row) {
        const BidTimes times = anew.entryAt(row).bidTimes();
        const std::optional<qint64> moment = times.awaitsBid ? bidMoment(times, delay) : std::nullopt;
        if (!moment)
            continue;
        const bool toCome = input.siteNow < *times.end && *moment < input.siteNow + AimReachSeconds;
        const bool ended = input.endedAfter < *times.end && *times.end <= input.siteNow;
        if ((toCome || ended) && !offered.contains(row))
            return QStringLiteral("tick: row %1 not offered by the order").arg(row);
    }
    if (kept.plan.action != plain.plan.action || kept.plan.row != plain.plan.row ||
        kept.plan.dropAim != plain.plan.dropAim || kept.watch.due != plain.watch.due ||
        kept.watch.ended != plain.watch.ended)
        return QStringLiteral("tick: kept %1, plain %2").arg(describe(kept), describe(plain));
    return {};
}

QString RowCachesTest::itemMismatch()
{
    const QString item =
        list().rowCount() > 0 && chance(90) ? list().cell(pick(list().rowCount()), ItemNumber) : anyItem();
    const QString asked = chance(30) ? item.toUpper() : item;
    const qint64 delay = delaySecondsOf(fx().delay);
    QList<int> rows;
    int firstOpen = -1;
    for (int row = 0; row < list().rowCount(); ++row) {
        const AuctionEntry& entry = list().entryAt(row);
        if (!sameItem(entry.itemNumber(), asked))
            continue;
        rows << row;
        const BidTimes times = entry.bidTimes();
        if (firstOpen < 0 && times.awaitsBid && bidMoment(times, delay))
            firstOpen = row;
    }
    if (list().rowsOf(asked) != rows)
        return QStringLiteral("rows of %1: kept %2, plain %3")
            .arg(asked, describe(list().rowsOf(asked)), describe(rows));
    DueRows& dueRows = *testsupport::found(fx().scheduler().findChild<DueRows*>(), "due rows");
    if (const int kept = dueRows.firstRowOf(asked); kept != firstOpen)
        return QStringLiteral("first open row of %1: kept %2, plain %3").arg(asked).arg(kept).arg(firstOpen);
    return {};
}

// The file's record of every row; the rows of the bid under way done and explained.
QByteArray RowCachesTest::fileBytes() const
{
    const QString bidItem = list().bidUnderWay();
    QByteArray bytes;
    for (int row = 0; row < list().rowCount(); ++row) {
        QStringList cells = list().entryAt(row).cells();
        if (!bidItem.isEmpty() && sameItem(cells.at(ItemNumber), bidItem)) {
            cells[SnipeDone] = QStringLiteral("Y");
            cells[BidStatus] = AuctionListModel::bidStartedText();
        }
        bytes += auctionRecord(cells).toUtf8();
    }
    return bytes;
}

QString RowCachesTest::recordsMismatch()
{
    list().keep();
    list().keep(AuctionListModel::Keeping::WriteNow);
    QByteArray handed;
    for (const QByteArray& part : fx().auctions().partsHandedOver())
        handed += part;
    if (handed != fileBytes())
        return QStringLiteral("records handed over differ from the rows' records");
    return {};
}

QString RowCachesTest::mismatch()
{
    for (const QString& found : {tickMismatch(), itemMismatch(), recordsMismatch()}) {
        if (!found.isEmpty())
            return found;
    }
    return {};
}

void RowCachesTest::randomRuns_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");
    for (const quint32 seed : {1u, 20261213u, 4242u})
        QTest::addRow("seed %u", seed) << seed << 2000;
}

void RowCachesTest::randomRuns()
{
    QFETCH(quint32, seed);
    QFETCH(int, steps);
    m_random.seed(seed);
    m_site.clearRoutes();
    scriptConversation(m_site);
    m_fx = std::make_unique<EngineFixture>(m_site);
    fx().delay = QStringLiteral("2");
    m_local = testrows::at(18, 0, 0);
    fx().env.clock.setNow(m_local);
    m_lastLook = std::numeric_limits<qint64>::min();
    QList<QStringList> rows;
    for (int i = 0; i < 280; ++i)
        rows << anyRow();
    list().append(testrows::entriesOf(rows));

    m_surelyWaiting.clear();
    m_perhapsWaiting.clear();
    m_tickUnseen = false;
    connect(&testtimers::timerNamed(fx().scheduler(), "autobidtimer"), &ModeTimer::Action, &fx().scheduler(),
            [this] { m_tickUnseen = m_tickUnseen || !m_ticking; });
    FileWriter& writer = *testsupport::found(fx().auctions().findChild<FileWriter*>(), "writer");
    QStringList done;
    for (int i = 0; i < steps; ++i) {
        m_stepMismatch.clear();
        done << step();
        if (QTest::currentTestFailed())
            break;
        QString found = m_stepMismatch.isEmpty() ? mismatch() : m_stepMismatch;
        if (found.isEmpty() && (i % 500 == 499 || i == steps - 1)) {
            // The writer was handed what the file now holds.
            QVERIFY(writer.flush(30000));
            QFile file(fx().env.applicationPath(AuctionListFileName));
            const QByteArray expected = fileBytes();
            if ((file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()) != expected &&
                !(expected.isEmpty() && !file.exists()))
                found = QStringLiteral("the file differs from the rows' records");
        }
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("step %1 (%2), after %3")
                                                 .arg(i)
                                                 .arg(found, done.mid(std::max(0, i - 6)).join(QStringLiteral(", ")))));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!fx().conversation().running(), 30000);
}

VANTREL_TEST_MAIN(RowCachesTest)
#include "tst_rowcaches.moc"
