#pragma once
// When an auction row is bid: the bid moment (end less the lead time and the connection delay, or end
// less 3 seconds for the row TurboBid has aimed at), and the decision of one scheduler tick over the
// auction list. Pure: the tick's handler only acts on the plan.
//
// Times are calendar seconds of the site clock (scheduler::calendarSeconds).
#include "core/AuctionEntry.h"
#include "core/TurboState.h"

#include <QList>
#include <QString>

#include <functional>
#include <limits>
#include <optional>

class AuctionListModel;

namespace scheduler {

class DueRows;

// Seconds before the end at which an armed TurboBid sends the held confirm-bid form.
inline constexpr int TurboSendSeconds = 3;
// TurboBid aims at a row in the whole minute before the minute its moment falls in (minutes of the site
// clock): whether `siteNow` is in that minute.
inline constexpr qint64 MinuteSeconds = 60;
bool inAimMinute(qint64 siteNow, qint64 moment);
// So a row is never aimed at this long or longer before its moment: its moment's minute starts less than
// a minute before the moment, and the aim minute a minute before that.
inline constexpr qint64 AimReachSeconds = 2 * MinuteSeconds;

// The connection delay of the `seconds` text: its leading number, a fraction rounded up so the bid
// goes out earlier ("1.5" -> 2, "-1.5" -> -1); a text that is no number gives 0.
qint64 delaySecondsOf(const QString& delayText);

// The moment a row with `times` is bid at: its end less its lead time less `delaySeconds`; with
// `turboAimed`, its end less TurboSendSeconds. No moment for an unreadable end. The tick's one rule.
std::optional<qint64> bidMoment(const BidTimes& times, qint64 delaySeconds, bool turboAimed = false);

// Reads one cell of the list (AuctionCell numbers); the list's own accessor checks the range.
using CellReader = std::function<QString(int row, int cell)>;

enum class TickAction {
    None,
    Fire, // mark the row "Y" and start its bid conversation
    Aim,  // TurboBid: start the row's conversation up to the confirmation page; the row stays "N"
    Send  // TurboBid: mark the row "Y" and post the page held for its item
};

struct TickInput
{
    qint64 siteNow = 0; // siteClockSeconds of this tick's reading
    QString delayText;  // the text of `seconds`
    TurboBidState turbo = TurboBidState::TurboOff;
    QString aimedItem;                // ItemNumber of the last aim made; rows of that item are not aimed again
    bool conversationRunning = false; // a bid conversation awaits a reply: nothing new may start
    // Rows whose end is at or before this were reported ended by an earlier walk and are left out of
    // the watch's `ended`: what they show is settled until their cells change.
    qint64 endedAfter = std::numeric_limits<qint64>::min();
};

struct TickPlan
{
    TickAction action = TickAction::None;
    int row = -1;
    // The armed aim no longer holds (its row is gone, ended or done, or its conversation failed before
    // the page came): discard the held page and set the indicator back to TurboEnabled. The plan's
    // action already treats TurboBid as unarmed.
    bool dropAim = false;
};

// The open rows with a readable end that are due now (at or past their unarmed moment, before their
// end; the row an armed TurboBid aims at is not: it waits for its send) and those whose end has passed
// since TickInput::endedAfter.
// Rows in `due` that the tick does not start wait for a later one; the scheduler says why a waiting
// row was not bid once it is in `ended`.
struct RowWatch
{
    QList<int> due;
    QList<int> ended;
    // The first row that would be fired or aimed at now were no conversation running and no page held;
    // -1 for none.
    int firstToStart = -1;
};

// The tick over the auction list, a walk over the rows `rows` says it can act on (brought up to the
// tick's clock and delay first), in list order: its plan and its watch. At most one row acts:
// - an open row fires at the first tick at which the site clock is at or past its bid moment and still
//   before its end, in list order; a tick at or after the end never fires it;
// - nothing fires or is aimed while a conversation runs or an aimed page is held: a due row waits
//   and fires at the first free tick that is still before its end;
// - TurboBid on and nothing armed: a row not aimed before is aimed within the minute before its bid
//   moment's minute; otherwise (aim minute missed) it fires normally at its own moment;
// - armed: the aimed row is sent from its end less 3 seconds (and before its end) once its page is
//   held; until then another row that is due (its own moment, before its end) while the page is held
//   lets the page go (dropAim) and fires.
struct TickWalk
{
    TickPlan plan;
    RowWatch watch;
};
TickWalk walkTick(DueRows& rows, const TickInput& input);
// The same rules over the rows `lookAt` of `list` (in list order, each once): walkTick is this over the
// rows DueRows offers, and over every row it decides the same.
TickWalk walkRows(const AuctionListModel& list, const QList<int>& lookAt, const TickInput& input);

// What a fired or aimed row puts into the bid order.
struct RowOrder
{
    QString itemNumber; // gitemnumber
    QString whatType;   // IsMotors text: "true" or "false"
    int whatDollar = 0; // leading number of CurrencyIndex
    QString bidLimit;   // gitemprice, the text unchanged
};
RowOrder rowOrder(const CellReader& cell, int row);

} // namespace scheduler
