#include "core/scheduler/BidMoment.h"

#include "core/AuctionListModel.h"
#include "core/FileFormats.h"
#include "core/scheduler/DueRows.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>

namespace scheduler {

namespace {

// A delay beyond this only pushes the moment out of any auction's reach; the bound keeps the
// arithmetic clear of overflow for absurd texts.
constexpr double delayLimit = 1.0e9;

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

// Any row DueRows leaves out is a long way from its moment, or ended and already reported, and no rule
// would take it.
TickWalk walkTick(DueRows& rows, const TickInput& input)
{
    QList<int> lookAt;
    if (rows.list().rowCount() > 0) {
        rows.bringUpTo(input.siteNow, delaySecondsOf(input.delayText));
        lookAt = rows.rowsToLookAt(input.endedAfter, input.aimedItem);
    }
    return walkRows(rows.list(), lookAt, input);
}

// The whole tick in one walk over the rows: what the watch gathers, and for the plan the first row of
// each kind a rule of the plan looks for; the plan is then decided from those rows alone.
TickWalk walkRows(const AuctionListModel& list, const QList<int>& lookAt, const TickInput& input)
{
    TickWalk walk;
    TickPlan& plan = walk.plan;
    const qint64 now = input.siteNow;
    const bool turbo = turboOn(input.turbo);
    const bool armed = turbo && turboArmed(input.turbo);
    const qint64 delay = delaySecondsOf(input.delayText);
    const QString& aimed = input.aimedItem;

    int aimedRow = -1; // the first open row of the aimed item
    BidTimes aimedTimes;
    int dueOtherRow = -1; // the first due row of another item: it lets a held page go
    int startRow = -1;    // the first row to aim at or to fire
    TickAction startAction = TickAction::None;

    for (const int row : lookAt) {
        const BidTimes times = list.bidTimesAt(row);
        // Open ("Completed" is no end) and with a readable end.
        const std::optional<qint64> bidAt = times.awaitsBid ? bidMoment(times, delay) : std::nullopt;
        if (!bidAt)
            continue;
        const qint64 end = *times.end;
        const qint64 moment = *bidAt;
        const bool before = now < end;
        const bool due = before && now >= moment;
        // The row's item is read only where a rule asks for it: most rows of a long list are far from
        // their moment.
        const auto ofAimedItem = [&] { return sameItem(list.entryAt(row).itemNumber(), aimed); };

        if (!before) {
            if (end > input.endedAfter)
                walk.watch.ended.append(row);
        } else if (due && !(armed && ofAimedItem())) {
            walk.watch.due.append(row);
        }

        if (aimedRow < 0 && !aimed.isEmpty() && ofAimedItem()) {
            aimedRow = row;
            aimedTimes = times;
        }
        if (dueOtherRow < 0 && due && !ofAimedItem())
            dueOtherRow = row;
        if (startRow < 0 && before) {
            if (turbo && inAimMinute(now, moment) && (aimed.isEmpty() || !ofAimedItem()))
                startAction = TickAction::Aim;
            else if (now >= moment)
                startAction = TickAction::Fire;
            if (startAction != TickAction::None)
                startRow = row;
        }
    }

    walk.watch.firstToStart = startRow;
    if (armed) {
        bool holds = false;
        if (input.turbo == TurboBidState::TurboFired) {
            holds = input.conversationRunning; // the send's reply is awaited
        } else if (aimedRow >= 0) {
            // Before its page is held the aim lasts only while its conversation runs.
            holds = now < *aimedTimes.end && (input.turbo == TurboBidState::TurboAim || input.conversationRunning);
            if (holds && input.turbo == TurboBidState::TurboAim && !input.conversationRunning &&
                now >= *bidMoment(aimedTimes, delay, true)) {
                plan.action = TickAction::Send;
                plan.row = aimedRow;
            }
        }
        // A held page blocks no other row: one that falls due lets it go and is bid at its own moment;
        // the aimed row, still open, is then bid the normal way.
        if (holds && plan.action == TickAction::None && input.turbo == TurboBidState::TurboAim &&
            !input.conversationRunning && dueOtherRow >= 0) {
            plan.dropAim = true;
            plan.action = TickAction::Fire;
            plan.row = dueOtherRow;
            return walk;
        }
        if (holds)
            return walk;
        plan.dropAim = true;
    }

    if (input.conversationRunning)
        return walk;
    plan.action = startAction;
    plan.row = startRow;
    return walk;
}

bool inAimMinute(qint64 siteNow, qint64 moment)
{
    const qint64 bidMinute = floorDiv(moment, MinuteSeconds) * MinuteSeconds;
    return siteNow >= bidMinute - MinuteSeconds && siteNow < bidMinute;
}

qint64 delaySecondsOf(const QString& delayText)
{
    return qint64(std::clamp(std::ceil(leadingNumber(delayText)), -delayLimit, delayLimit));
}

std::optional<qint64> bidMoment(const BidTimes& times, qint64 delaySeconds, bool turboAimed)
{
    if (!times.end)
        return std::nullopt;
    if (turboAimed)
        return *times.end - TurboSendSeconds;
    return *times.end - times.leadSeconds - delaySeconds;
}

RowOrder rowOrder(const CellReader& cell, int row)
{
    return RowOrder{cell(row, ItemNumber), cell(row, IsMotors), leadingInt(cell(row, CurrencyIndex)),
                    cell(row, BidLimit)};
}

} // namespace scheduler
