/*
 * Checks, through Qt Test tables, how the scheduler turns a row's end-time text, lead index and
 * the user's delay into a bid moment, and what one tick decides from the site clock, the TurboBid
 * state and the list's rows. Each tick test builds an AuctionListModel from string rows, wraps it
 * in DueRows and calls walkTick, then reads the returned plan's action, row and dropAim, or the
 * walk's firstToStart. One test keeps a single DueRows over a list that changes between two ticks,
 * to show that the rows followed track the list's edits. Smaller tests cover the hours offset of
 * the site clock and the order read from a row's cells.
 */
#include "core/scheduler/BidMoment.h"

#include "core/AuctionEntry.h"
#include "core/AuctionListModel.h"
#include "core/FileFormats.h"
#include "core/TimeTexts.h"
#include "core/scheduler/DueRows.h"
#include "core/scheduler/SiteClock.h"
#include "support/ListRows.h"

#include <QtTest>

using namespace scheduler;
using testrows::at;
using testrows::row;

namespace {

// 18:30:20 on 14 March 2012: with lead "2" (15 s) and a delay of 2 the bid moment is 18:30:03.
const QString endA = QStringLiteral("Mar 14 2012 18:30:20");
// endB ends ten minutes after endA, so in the two-row tables its row stays open while endA's row
// is due or already over.
const QString endB = QStringLiteral("Mar 14 2012 18:40:20");

// Builds a tick's input with the defaults most tables use: TurboBid off, nothing aimed, no
// conversation running and a delay of "2". siteNow is the given date and time as calendar seconds,
// so the test's date stands directly for the site clock.
TickInput tickAt(const QDateTime& siteNow, TurboBidState turbo = TurboBidState::TurboOff,
                 const QString& aimedItem = QString(), bool running = false, const QString& delay = QStringLiteral("2"))
{
    TickInput input;
    input.siteNow = calendarSeconds(siteNow);
    input.delayText = delay;
    input.turbo = turbo;
    input.aimedItem = aimedItem;
    input.conversationRunning = running;
    return input;
}

// The tick's walk over a list holding `rows`, and its plan.
TickWalk walkOver(const QList<QStringList>& rows, const TickInput& input)
{
    // The list and its DueRows live only for this call; the walk is returned by value, so the
    // caller keeps only the result.
    AuctionListModel list;
    list.append(testrows::entriesOf(rows));
    DueRows due(list);
    return walkTick(due, input);
}
// Gives only the plan of the walk, for tables that don't look at the watch part.
TickPlan planOver(const QList<QStringList>& rows, const TickInput& input)
{
    return walkOver(rows, input).plan;
}

} // namespace

// TickInput and TickAction are used as QTest columns and fetched with QFETCH, which needs them
// registered as metatypes.
Q_DECLARE_METATYPE(TickInput)
Q_DECLARE_METATYPE(TickAction)

class BidMomentTest final : public QObject
{
    Q_OBJECT

private slots:
    // Accepted forms: "Mon D YYYY HH:MM:SS" with the month in any case, an optional comma after
    // the day, a trailing word such as a zone ignored and a fraction of a second dropped. Any
    // other shape, a date that doesn't exist, or an hour or minute out of range gives no end.
    void endTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("end"); // invalid: no end
        QTest::newRow("plain") << endA << at(2012, 3, 14, 18, 30, 20);
        QTest::newRow("comma after the day, zone word ignored")
            << "Mar 14, 2012 18:30:20 PDT" << at(2012, 3, 14, 18, 30, 20);
        QTest::newRow("month in lower case") << "mar 14 2012 18:30:20" << at(2012, 3, 14, 18, 30, 20);
        QTest::newRow("one-digit day") << "Feb 5 2026 07:00:00" << at(2026, 2, 5, 7, 0, 0);
        QTest::newRow("leap day") << "Feb 29 2024 23:59:59" << at(2024, 2, 29, 23, 59, 59);
        QTest::newRow("fraction of a second dropped") << "Mar 14 2012 18:30:20.7" << at(2012, 3, 14, 18, 30, 20);
        // A full month name is refused, so only the three-letter month form is read.
        QTest::newRow("full month name") << "March 14 2012 18:30:20" << QDateTime();
        // A doubled blank between fields is refused, so the text must keep the single-blank
        // layout.
        QTest::newRow("two blanks") << "Mar  14 2012 18:30:20" << QDateTime();
        QTest::newRow("day no number") << "Mar xx 2012 18:30:20" << QDateTime();
        QTest::newRow("year no number") << "Mar 14 yyyy 18:30:20" << QDateTime();
        QTest::newRow("no time") << "Mar 14 2012" << QDateTime();
        QTest::newRow("time without seconds") << "Mar 14 2012 18:30" << QDateTime();
        QTest::newRow("time no number") << "Mar 14 2012 ab:cd:ef" << QDateTime();
        QTest::newRow("no such day") << "Feb 30 2012 10:00:00" << QDateTime();
        QTest::newRow("hour 24") << "Mar 14 2012 24:00:00" << QDateTime();
        QTest::newRow("minute 60") << "Mar 14 2012 18:60:00" << QDateTime();
        // The end text "Completed", used for completed rows in the tick tables, parses to no end.
        QTest::newRow("Completed") << "Completed" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void endTimes()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, end);
        const std::optional<qint64> parsed = timetext::parseEndTime(text);
        QCOMPARE(parsed.has_value(), end.isValid());
        // The parsed count is compared with the same wall-clock date and time built in UTC, so the
        // machine's own zone plays no part in the expected seconds.
        if (parsed)
            QCOMPARE(*parsed, calendarSeconds(QDateTime(end.date(), end.time(), Qt::UTC)));
        // The tick reads it from the kept bid times of the list's entries.
        QCOMPARE(bidTimesOf(text, QStringLiteral("N"), QStringLiteral("2")).end, parsed);
    }

    // Rows give the end text, lead index, delay text and whether the row is the armed TurboBid
    // item; an invalid moment means no moment at all. Lead "9" is 300 s, so 18:30:20 less 300 less
    // 3 is 18:25:17; lead "7" is 120 s, giving 18:28:18.
    void moments_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<bool>("aimed");
        QTest::addColumn<QDateTime>("moment");
        QTest::newRow("15 s, delay 2") << endA << "2"
                                       << "2" << false << at(2012, 3, 14, 18, 30, 3);
        QTest::newRow("300 s, delay 3") << endA << "9"
                                        << "3" << false << at(2012, 3, 14, 18, 25, 17);
        QTest::newRow("120 s, delay 2") << endA << "7"
                                        << "2" << false << at(2012, 3, 14, 18, 28, 18);
        // Lead "4" is 30 s and the delay 0, so 18:30:20 falls back across the minute to 18:29:50.
        QTest::newRow("minute boundary") << endA << "4"
                                         << "0" << false << at(2012, 3, 14, 18, 29, 50);
        QTest::newRow("hour boundary") << "Mar 14 2012 19:00:10"
                                       << "4"
                                       << "0" << false << at(2012, 3, 14, 18, 59, 40);
        // Lead "6" is 60 s: 00:00:30 on 15 March less 62 s crosses midnight to 23:59:28 the day
        // before.
        QTest::newRow("day boundary") << "Mar 15 2012 00:00:30"
                                      << "6"
                                      << "2" << false << at(2012, 3, 14, 23, 59, 28);
        // Lead "1" is 10 s; counting back from 1 March 2012 lands on 29 February, as 2012 is a
        // leap year.
        QTest::newRow("leap day") << "Mar 1 2012 00:00:05"
                                  << "1"
                                  << "0" << false << at(2012, 2, 29, 23, 59, 55);
        QTest::newRow("year boundary") << "Jan 1 2013 00:00:05"
                                       << "0"
                                       << "2" << false << at(2012, 12, 31, 23, 59, 57);
        // A lead that is empty, out of the 0 to 9 range or written with a leading zero adds no
        // lead, so only the delay is taken off the end: 18:30:20 less 2 is 18:30:18.
        QTest::newRow("empty lead counts 0") << endA << ""
                                             << "2" << false << at(2012, 3, 14, 18, 30, 18);
        QTest::newRow("lead 10 counts 0") << endA << "10"
                                          << "2" << false << at(2012, 3, 14, 18, 30, 18);
        QTest::newRow("lead 07 counts 0") << endA << "07"
                                          << "2" << false << at(2012, 3, 14, 18, 30, 18);
        // A delay that is not a number, or is empty, counts as 0, leaving only the 15 s lead:
        // 18:30:05.
        QTest::newRow("delay no number") << endA << "2"
                                         << "abc" << false << at(2012, 3, 14, 18, 30, 5);
        QTest::newRow("delay empty") << endA << "2"
                                     << "" << false << at(2012, 3, 14, 18, 30, 5);
        // A negative delay is added back to the moment: 18:30:05 plus 2 gives 18:30:07.
        QTest::newRow("negative delay bids later") << endA << "2"
                                                   << "-2" << false << at(2012, 3, 14, 18, 30, 7);
        // A delay of 1.5 gives 18:30:03, the same as a delay of 2, so the part second moves the
        // moment a whole second earlier.
        QTest::newRow("fraction of delay bids earlier") << endA << "2"
                                                        << "1.5" << false << at(2012, 3, 14, 18, 30, 3);
        // For the armed item the moment is the end less 3 s whatever the lead and delay, here
        // 18:30:17 despite a 300 s lead and a delay of 3.
        QTest::newRow("aimed: end less 3") << endA << "9"
                                           << "3" << true << at(2012, 3, 14, 18, 30, 17);
        // "Foo" is no month, so there is no end and no moment.
        QTest::newRow("unreadable end") << "Foo 14 2012 18:30:20"
                                        << "2"
                                        << "2" << false << QDateTime();
    }
    void moments()
    {
        QFETCH(QString, end);
        QFETCH(QString, lead);
        QFETCH(QString, delay);
        QFETCH(bool, aimed);
        QFETCH(QDateTime, moment);
        // bidMoment takes the row's kept bid times, the delay already turned into seconds, and
        // whether the row is the aimed one.
        const std::optional<qint64> computed =
            bidMoment(bidTimesOf(end, QStringLiteral("N"), lead), delaySecondsOf(delay), aimed);
        QCOMPARE(computed.has_value(), moment.isValid());
        if (computed)
            QCOMPARE(*computed, calendarSeconds(moment));

        // The tick acts at that moment and not a second before: a row fires, or an aimed row whose page
        // is held is sent.
        const QList<QStringList> rows = {row(QStringLiteral("111"), end, lead)};
        // The same moment is checked through a tick: an aimed row is set up as the armed TurboAim
        // item 111 with no conversation running, which the tick answers with Send; any other row
        // runs with TurboBid off and fires.
        const TickAction acts = aimed ? TickAction::Send : TickAction::Fire;
        const TurboBidState turbo = aimed ? TurboBidState::TurboAim : TurboBidState::TurboOff;
        const QString aimedItem = aimed ? QStringLiteral("111") : QString();
        // A row with no moment is ticked at a fixed 18:30:05, where a readable end would be due;
        // both ticks must then do nothing.
        const QDateTime when = moment.isValid() ? moment : at(2012, 3, 14, 18, 30, 5);
        // One second before the moment nothing happens, so the tick acts no earlier than the
        // computed second.
        QCOMPARE(planOver(rows, tickAt(when.addSecs(-1), turbo, aimedItem, false, delay)).action, TickAction::None);
        QCOMPARE(planOver(rows, tickAt(when, turbo, aimedItem, false, delay)).action,
                 moment.isValid() ? acts : TickAction::None);
    }

    // Walks all ten lead indexes with a one-second delay; the array gives the lead in seconds for
    // indexes 0 to 9, so each moment is the end less that lead and less 1.
    void everyLeadTime()
    {
        const int seconds[10] = {6, 10, 15, 20, 30, 45, 60, 120, 180, 300};
        // endA is a readable end (see endTimes), so the optional is dereferenced without a check.
        const qint64 end = *timetext::parseEndTime(endA);
        for (int index = 0; index < 10; ++index)
            QCOMPARE(*bidMoment(bidTimesOf(endA, QStringLiteral("N"), QString::number(index)), 1),
                     end - seconds[index] - 1);
    }

    // Each row gives the list, the tick's input, the expected action, the row index acted on (-1
    // for none) and whether the plan drops the current aim.
    void ticks_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<TickInput>("input");
        QTest::addColumn<TickAction>("action");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("dropAim");

        using enum TickAction;
        using enum TurboBidState;
        const QList<QStringList> one = {row("111", endA)};
        // Row 0 is due at 18:30:03, while row 1, ending at 18:40:20, is the item TurboBid aims at
        // in the held-page cases below.
        const QList<QStringList> aimedLater = {row("111", endA), row("222", endB)};

        // Normal mode: bid moment 18:30:03, end 18:30:20.
        QTest::newRow("a second early") << one << tickAt(at(2012, 3, 14, 18, 30, 2)) << None << -1 << false;
        // A row fires in every tick from its moment up to the second before its end; from the end
        // on it is passed over.
        QTest::newRow("at the moment") << one << tickAt(at(2012, 3, 14, 18, 30, 3)) << Fire << 0 << false;
        QTest::newRow("last second before the end") << one << tickAt(at(2012, 3, 14, 18, 30, 19)) << Fire << 0 << false;
        QTest::newRow("first tick at the end") << one << tickAt(at(2012, 3, 14, 18, 30, 20)) << None << -1 << false;
        QTest::newRow("first tick after the end") << one << tickAt(at(2012, 3, 14, 18, 31, 0)) << None << -1 << false;
        // 300 s before an end at 18:30:20: moment 18:25:17. A tick that first comes in the next minute
        // still fires: no snipe is lost to a skipped second.
        QTest::newRow("skipped into the next minute")
            << QList<QStringList>{row("111", endA, "9")} << tickAt(at(2012, 3, 14, 18, 26, 5), TurboOff, {}, false, "3")
            << Fire << 0 << false;
        // A row whose done mark is "Y" is skipped even inside its firing window.
        QTest::newRow("done row") << QList<QStringList>{row({.item = "111", .end = endA, .done = "Y"})}
                                  << tickAt(at(2012, 3, 14, 18, 30, 5)) << None << -1 << false;
        QTest::newRow("completed row") << QList<QStringList>{row("111", "Completed")}
                                       << tickAt(at(2012, 3, 14, 18, 30, 5)) << None << -1 << false;
        // An end without seconds doesn't parse, so the row has no moment and never fires.
        QTest::newRow("unreadable end") << QList<QStringList>{row("111", "Mar 14 2012 18:30")}
                                        << tickAt(at(2012, 3, 14, 18, 30, 5)) << None << -1 << false;
        QTest::newRow("first open row of two")
            << QList<QStringList>{row({.item = "111", .end = endA, .done = "Y"}), row("222", endA)}
            << tickAt(at(2012, 3, 14, 18, 30, 5)) << Fire << 1 << false;
        // Two rows due at once give a single Fire, for the first; the other is left for a later
        // tick.
        QTest::newRow("one fire per tick") << QList<QStringList>{row("111", endA), row("222", endA)}
                                           << tickAt(at(2012, 3, 14, 18, 30, 5)) << Fire << 0 << false;
        // Moments 18:30:12 and 18:25:18: both due, the first in the list goes first.
        QTest::newRow("list order, not moment order")
            << QList<QStringList>{row("111", endA, "0"), row("222", endA, "9")} << tickAt(at(2012, 3, 14, 18, 30, 15))
            << Fire << 0 << false;
        // A due row waits while a conversation is running, so no second bid starts over it.
        QTest::newRow("due while a conversation runs")
            << one << tickAt(at(2012, 3, 14, 18, 30, 5), TurboOff, {}, true) << None << -1 << false;
        // Lead "0" is 6 s: 00:00:05 on 1 January less 8 s is 23:59:57 on 31 December.
        QTest::newRow("year turn") << QList<QStringList>{row("111", "Jan 1 2013 00:00:05", "0")}
                                   << tickAt(at(2012, 12, 31, 23, 59, 57)) << Fire << 0 << false;
        QTest::newRow("empty list") << QList<QStringList>{} << tickAt(at(2012, 3, 14, 18, 30, 5)) << None << -1
                                    << false;
        // With TurboBid off the aimed item is ignored and the row fires at its normal moment.
        QTest::newRow("off ignores an old aim")
            << one << tickAt(at(2012, 3, 14, 18, 30, 3), TurboOff, "111") << Fire << 0 << false;

        // TurboBid, nothing armed: unarmed moment 18:30:03, aim minute 18:29.
        QTest::newRow("turbo before the aim minute")
            << one << tickAt(at(2012, 3, 14, 18, 28, 59), TurboEnabled) << None << -1 << false;
        // TurboEnabled aims at a row throughout the minute before the one holding its unarmed
        // moment: moment 18:30:03 gives the aim minute 18:29:00 to 18:29:59.
        QTest::newRow("turbo aim minute starts")
            << one << tickAt(at(2012, 3, 14, 18, 29, 0), TurboEnabled) << Aim << 0 << false;
        QTest::newRow("turbo aim minute ends")
            << one << tickAt(at(2012, 3, 14, 18, 29, 59), TurboEnabled) << Aim << 0 << false;
        // Once that minute has passed unaimed, the row just waits for its normal moment and then
        // fires.
        QTest::newRow("turbo aim minute missed: wait for the moment")
            << one << tickAt(at(2012, 3, 14, 18, 30, 0), TurboEnabled) << None << -1 << false;
        QTest::newRow("turbo aim minute missed: bid normally")
            << one << tickAt(at(2012, 3, 14, 18, 30, 3), TurboEnabled) << Fire << 0 << false;
        QTest::newRow("turbo 300 s lead aims in minute 18:24")
            << QList<QStringList>{row("111", endA, "9")} << tickAt(at(2012, 3, 14, 18, 24, 30), TurboEnabled) << Aim
            << 0 << false;
        // End 10:00:13, a 6 s lead and a delay of 2 give the moment 10:00:05, so the aim minute is
        // 09:59, across the hour.
        QTest::newRow("turbo moment 10:00:05 aims at 09:59")
            << QList<QStringList>{row("111", "Mar 14 2012 10:00:13", "0")}
            << tickAt(at(2012, 3, 14, 9, 59, 0), TurboEnabled) << Aim << 0 << false;
        QTest::newRow("turbo moment 10:00:05 not at 09:58:59")
            << QList<QStringList>{row("111", "Mar 14 2012 10:00:13", "0")}
            << tickAt(at(2012, 3, 14, 9, 58, 59), TurboEnabled) << None << -1 << false;
        // The moment 23:59:57 lies in minute 23:59, so the aim minute is 23:58 on 31 December.
        QTest::newRow("turbo aim over the year turn")
            << QList<QStringList>{row("111", "Jan 1 2013 00:00:05", "0")}
            << tickAt(at(2012, 12, 31, 23, 58, 10), TurboEnabled) << Aim << 0 << false;
        // An item already named as the aimed one is not aimed at again while TurboEnabled.
        QTest::newRow("turbo no second aim at the same item")
            << one << tickAt(at(2012, 3, 14, 18, 29, 30), TurboEnabled, "111") << None << -1 << false;
        QTest::newRow("turbo no aim while a conversation runs")
            << one << tickAt(at(2012, 3, 14, 18, 29, 30), TurboEnabled, {}, true) << None << -1 << false;

        // Armed for item 111: sent from 18:30:17 (end less 3) once its page is held.
        QTest::newRow("armed, page not yet held")
            << one << tickAt(at(2012, 3, 14, 18, 30, 17), TurboReady, "111", true) << None << -1 << false;
        // With TurboAim the send waits for the end less 3 s; one second earlier nothing happens.
        QTest::newRow("armed, page held, early")
            << one << tickAt(at(2012, 3, 14, 18, 30, 16), TurboAim, "111") << None << -1 << false;
        // Send is given for every second from 18:30:17 to 18:30:19, the last before the end.
        QTest::newRow("armed send") << one << tickAt(at(2012, 3, 14, 18, 30, 17), TurboAim, "111") << Send << 0
                                    << false;
        QTest::newRow("armed send, last second")
            << one << tickAt(at(2012, 3, 14, 18, 30, 19), TurboAim, "111") << Send << 0 << false;
        // An item is one item however its letters are written, as for its results and its done mark.
        QTest::newRow("armed send, item in other letters")
            << QList<QStringList>{row("12ab", endA)} << tickAt(at(2012, 3, 14, 18, 30, 17), TurboAim, "12AB") << Send
            << 0 << false;
        // The same case-blind match stops a second aim at 12ab while 12AB is already aimed.
        QTest::newRow("turbo no second aim at the item in other letters")
            << QList<QStringList>{row("12ab", endA)} << tickAt(at(2012, 3, 14, 18, 29, 30), TurboEnabled, "12AB")
            << None << -1 << false;
        // Even the armed send waits while a conversation runs.
        QTest::newRow("armed send waits for a running conversation")
            << one << tickAt(at(2012, 3, 14, 18, 30, 18), TurboAim, "111", true) << None << -1 << false;
        // At the end the armed item can no longer be sent, so the plan does nothing and drops the
        // aim.
        QTest::newRow("armed, end passed: aim dropped")
            << one << tickAt(at(2012, 3, 14, 18, 30, 20), TurboAim, "111") << None << -1 << true;
        // A held page blocks no other row: one due at its own moment lets the page go and fires.
        QTest::newRow("other row before its moment while a page is held")
            << aimedLater << tickAt(at(2012, 3, 14, 18, 30, 2), TurboAim, "222") << None << -1 << false;
        // Row 0 reaching its moment fires even though item 222's page is held, and the plan drops
        // that aim so the page is let go.
        QTest::newRow("other row at its moment lets the held page go")
            << aimedLater << tickAt(at(2012, 3, 14, 18, 30, 3), TurboAim, "222") << Fire << 0 << true;
        QTest::newRow("other row due later while a page is held")
            << aimedLater << tickAt(at(2012, 3, 14, 18, 30, 17), TurboAim, "222") << Fire << 0 << true;
        // Once row 0 has ended, with item 222 held but not yet at its send moment, nothing happens
        // and the aim is kept.
        QTest::newRow("other row ended while a page is held")
            << aimedLater << tickAt(at(2012, 3, 14, 18, 30, 20), TurboAim, "222") << None << -1 << false;
        // TurboReady with a running conversation: the aim's conversation is under way, and the due
        // row 0 waits for it.
        QTest::newRow("due row waits while the aim's conversation runs")
            << aimedLater << tickAt(at(2012, 3, 14, 18, 30, 5), TurboReady, "222", true) << None << -1 << false;
        // At 18:40:17 row 0 is over and row 1, the aimed item, is sent.
        QTest::newRow("aimed row sent after an earlier row")
            << aimedLater << tickAt(at(2012, 3, 14, 18, 40, 17), TurboAim, "222") << Send << 1 << false;
        // Back in TurboEnabled the aimed item no longer holds row 0 back, which fires at 18:30:10
        // with the aim kept.
        QTest::newRow("waiting row fires once the send is answered")
            << aimedLater << tickAt(at(2012, 3, 14, 18, 30, 10), TurboEnabled, "222") << Fire << 0 << false;
        // TurboReady with no conversation running drops the aim, and the row fires as usual.
        QTest::newRow("conversation failed before the page: aim dropped, bid normally")
            << one << tickAt(at(2012, 3, 14, 18, 30, 5), TurboReady, "111") << Fire << 0 << true;
        // An aimed item with no row in the list is dropped, and another due row fires.
        QTest::newRow("aimed row removed: aim dropped")
            << QList<QStringList>{row("222", endA)} << tickAt(at(2012, 3, 14, 18, 30, 5), TurboAim, "111") << Fire << 0
            << true;
        QTest::newRow("aimed row completed: aim dropped")
            << QList<QStringList>{row("111", "Completed")} << tickAt(at(2012, 3, 14, 18, 30, 5), TurboAim, "111")
            << None << -1 << true;
        // TurboFired with a conversation still running: row 1, already due, waits.
        QTest::newRow("fired, reply awaited")
            << QList<QStringList>{row({.item = "111", .end = endA, .done = "Y"}), row("222", endA)}
            << tickAt(at(2012, 3, 14, 18, 30, 18), TurboFired, "111", true) << None << -1 << false;
        // TurboFired with no conversation running: the aim is dropped and the next open due row,
        // index 1, fires.
        QTest::newRow("fired, send failed: aim dropped")
            << QList<QStringList>{row({.item = "111", .end = endA, .done = "Y"}), row("222", endA)}
            << tickAt(at(2012, 3, 14, 18, 30, 18), TurboFired, "111") << Fire << 1 << true;
    }
    void ticks()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(TickInput, input);
        QFETCH(TickAction, action);
        QFETCH(int, row);
        QFETCH(bool, dropAim);
        // All three parts of the plan are checked, so a right action on a wrong row or a missed
        // aim drop fails the case.
        const TickPlan plan = planOver(rows, input);
        QCOMPARE(plan.action, action);
        QCOMPARE(plan.row, row);
        QCOMPARE(plan.dropAim, dropAim);
    }

    // While a conversation runs nothing starts, but the walk says which row would: a form that waits for
    // its done mark goes without it then.
    void rowThatWouldStart_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<TickInput>("input");
        QTest::addColumn<int>("row");

        using enum TurboBidState;
        const QList<QStringList> one = {row("111", endA)};
        const QList<QStringList> afterDone = {row({.item = "111", .end = endA, .done = "Y"}), row("222", endA)};
        QTest::newRow("before its moment") << one << tickAt(at(2012, 3, 14, 18, 30, 2), TurboOff, {}, true) << -1;
        QTest::newRow("at its moment") << one << tickAt(at(2012, 3, 14, 18, 30, 3), TurboOff, {}, true) << 0;
        // With TurboEnabled at 18:29:00 the row would be aimed at, and that counts as the row that
        // would start.
        QTest::newRow("at its aim") << one << tickAt(at(2012, 3, 14, 18, 29, 0), TurboEnabled, {}, true) << 0;
        // The done row 111 is passed over, so the row that would start is the second one.
        QTest::newRow("past the done row")
            << afterDone << tickAt(at(2012, 3, 14, 18, 30, 18), TurboFired, "111", true) << 1;
        // At the end there is nothing left to start, giving -1.
        QTest::newRow("ended") << one << tickAt(at(2012, 3, 14, 18, 30, 20), TurboOff, {}, true) << -1;
    }
    void rowThatWouldStart()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(TickInput, input);
        QFETCH(int, row);
        // The plan stays None because a conversation is running; only the watch names the row.
        const TickWalk walk = walkOver(rows, input);
        QCOMPARE(walk.plan.action, TickAction::None);
        QCOMPARE(walk.watch.firstToStart, row);
    }

    // The rows a tick looks at follow the list as it changes between ticks: a tick after each change
    // acts as one over the list made anew would.
    void followsTheListsChanges_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QDateTime>("second"); // the tick after the change; the first is at 18:30:00
        QTest::addColumn<QString>("delay");    // of the second tick
        QTest::addColumn<int>("fired");        // -1: none

        // This end is an hour after endA, so a row with it is not due during these ticks.
        const QString later = QStringLiteral("Mar 14 2012 19:30:20");
        const QList<QStringList> laterOnly = {row("111", later)};
        const QList<QStringList> dueSecond = {row("111", later), row("222", endA)};
        const QDateTime due = at(2012, 3, 14, 18, 30, 5);
        // In each case the first tick at 18:30:00 finds nothing due; after the named change a tick
        // at 18:30:05 must act on the list as it now stands.
        QTest::newRow("end edited into its moment") << laterOnly << "end" << due << "2" << 0;
        QTest::newRow("done row open again")
            << QList<QStringList>{row({.item = "111", .end = endA, .done = "Y"})} << "open" << due << "2" << 0;
        QTest::newRow("row marked done") << QList<QStringList>{row("111", endA)} << "done" << due << "2" << -1;
        // Lead "0" puts the moment at 18:30:12, not yet due at 18:30:05; after the edit to "2" it
        // is 18:30:03 and the row fires.
        QTest::newRow("lead edited") << QList<QStringList>{row("111", endA, "0")} << "lead" << due << "2" << 0;
        // Inserting row 333 at the front makes it the first due row, index 0, ahead of 222.
        QTest::newRow("row put first") << dueSecond << "insert" << due << "2" << 0;
        QTest::newRow("row removed before the due row") << dueSecond << "remove" << due << "2" << 0;
        // Row 111 is not due, so the appended row 333, index 1, is the one that fires.
        QTest::newRow("row added at the end") << laterOnly << "append" << due << "2" << 1;
        // No list change here: only the second tick's delay rises to 3, which brings the moment to
        // 18:30:02, the second tick's own time.
        QTest::newRow("delay raised") << QList<QStringList>{row("111", endA)} << "" << at(2012, 3, 14, 18, 30, 2) << "3"
                                      << 0;
        // The first tick is at 18:31:00, after the end; the clock then goes back to 18:30:05 and
        // the row still fires, so a tick after the end doesn't retire the row.
        QTest::newRow("clock set back before the end")
            << QList<QStringList>{row("111", endA)} << "after the end" << due << "2" << 0;
    }
    void followsTheListsChanges()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, change);
        QFETCH(QDateTime, second);
        QFETCH(QString, delay);
        QFETCH(int, fired);
        AuctionListModel list;
        list.append(testrows::entriesOf(rows));
        // One DueRows is kept over both ticks, so the second tick must pick up the list's changes
        // rather than a list built anew.
        DueRows due(list);
        const QDateTime first =
            change == QLatin1String("after the end") ? at(2012, 3, 14, 18, 31, 0) : at(2012, 3, 14, 18, 30, 0);
        QCOMPARE(walkTick(due, tickAt(first)).plan.action, TickAction::None);
        if (change == QLatin1String("end"))
            list.setCell(0, EndTime, endA);
        else if (change == QLatin1String("open"))
            list.setCell(0, SnipeDone, QStringLiteral("N"));
        else if (change == QLatin1String("done"))
            list.setCell(0, SnipeDone, QStringLiteral("Y"));
        else if (change == QLatin1String("lead"))
            list.setCell(0, LeadTimeIndex, QStringLiteral("2"));
        else if (change == QLatin1String("insert")) {
            // The empty row is inserted first and then filled, so the entry appears at index 0.
            list.insertRows(0, 1);
            list.setEntryAt(0, testrows::entryFrom(row("333", endA)));
        } else if (change == QLatin1String("remove"))
            list.removeAt(0);
        else if (change == QLatin1String("append"))
            list.append(testrows::entryFrom(row("333", endA)));
        // Only the second tick takes the table's delay; the first used the default "2".
        const TickPlan plan = walkTick(due, tickAt(second, TurboBidState::TurboOff, {}, false, delay)).plan;
        QCOMPARE(plan.action, fired < 0 ? TickAction::None : TickAction::Fire);
        QCOMPARE(plan.row, fired);
    }

    void hoursOffsetMovesTheMoment_data()
    {
        // The site clock is the local date and time moved by the hours offset, so local 22:00:03
        // at -3.5 is site 18:30:03, and local 02:30:03 on the 15th at -8 is 18:30:03 on the 14th.
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<bool>("fires");
        // Bid moment 18:30:03 on the site clock.
        QTest::newRow("half hour back, early") << "-3.5" << at(2012, 3, 14, 22, 0, 2) << false;
        QTest::newRow("half hour back, due") << "-3.5" << at(2012, 3, 14, 22, 0, 3) << true;
        QTest::newRow("half hour ahead, due") << "5.5" << at(2012, 3, 14, 13, 0, 3) << true;
        QTest::newRow("half hour ahead, early") << "5.5" << at(2012, 3, 14, 13, 0, 2) << false;
        QTest::newRow("site a day behind") << "-8" << at(2012, 3, 15, 2, 30, 3) << true;
        // An offset of 19 hours moves local 23:30:03 on 13 March forward to site 18:30:03 on 14
        // March.
        QTest::newRow("site a day ahead") << "19" << at(2012, 3, 13, 23, 30, 3) << true;
        QTest::newRow("site a day ahead, early") << "19" << at(2012, 3, 13, 23, 30, 2) << false;
    }
    void hoursOffsetMovesTheMoment()
    {
        QFETCH(QString, hours);
        QFETCH(QDateTime, local);
        QFETCH(bool, fires);
        const qint64 siteNow = siteClockSeconds(ReturnSiteClock(hours, DateValue(local)));
        // The input is built for an empty date and its siteNow then replaced, so only the site
        // clock's seconds decide the tick.
        TickInput input = tickAt(QDateTime());
        input.siteNow = siteNow;
        const TickPlan plan = planOver(QList<QStringList>{row("111", endA)}, input);
        QCOMPARE(plan.action == TickAction::Fire, fires);
    }

    void rowOrders_data()
    {
        // The currency cell is read as its leading whole number: "3x" gives 3 and an empty cell 0.
        QTest::addColumn<QString>("currency");
        QTest::addColumn<int>("whatDollar");
        QTest::newRow("2") << "2" << 2;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("3 with text") << "3x" << 3;
    }
    void rowOrders()
    {
        QFETCH(QString, currency);
        QFETCH(int, whatDollar);
        QStringList cells = row("123456789", endA);
        cells[CurrencyIndex] = currency;
        cells[BidLimit] = QStringLiteral("12.50");
        cells[IsMotors] = QStringLiteral("true");
        // rowOrder reads cells through a callback taking a row and a column, here answering from
        // one QStringList for row 0.
        const RowOrder order = rowOrder([&](int, int c) { return cells.at(c); }, 0);
        QCOMPARE(order.itemNumber, QStringLiteral("123456789"));
        // whatType comes from the IsMotors cell, and the bid limit is kept as the cell's text.
        QCOMPARE(order.whatType, QStringLiteral("true"));
        QCOMPARE(order.whatDollar, whatDollar);
        QCOMPARE(order.bidLimit, QStringLiteral("12.50"));
    }
};

// Runs the test without a GUI application; the moc include builds the Q_OBJECT class declared in
// this file.
QTEST_GUILESS_MAIN(BidMomentTest)
#include "tst_bidmoment.moc"
