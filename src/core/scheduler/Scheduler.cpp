#include "core/scheduler/Scheduler.h"

#include "core/AuctionListFile.h"
#include "core/AuctionListModel.h"
#include "core/Settings.h"
#include "core/Site.h"
#include "core/TimeTexts.h"
#include "core/bidding/BidConversation.h"
#include "core/scheduler/ClockWatch.h"
#include "core/scheduler/DueRows.h"
#include "core/scheduler/SiteClock.h"
#include "platform/Clock.h"
#include "platform/ModeTimer.h"
#include "platform/Platform.h"

#include <algorithm>
#include <limits>

namespace scheduler {

namespace {

// Switches the tick's timer on again however the tick ends, a failure included: a tick that left
// it off would stop automatic bidding without a word.
class TickRearm final
{
public:
    explicit TickRearm(ModeTimer& timer) : m_timer(timer) {}
    ~TickRearm()
    {
        m_timer.setPeriod(nextTickWait());
        m_timer.setMode(1);
    }
    TickRearm(const TickRearm&) = delete;
    TickRearm& operator=(const TickRearm&) = delete;

private:
    ModeTimer& m_timer;
};

} // namespace

QString waitingKey(const QString& itemNumber, const QString& endTime)
{
    // One allocation, sized for the whole key.
    QString key;
    key.reserve(itemNumber.size() + 1 + endTime.size());
    key += itemNumber;
    key += QLatin1Char('\n');
    key += endTime;
    return key;
}

int nextTickWait() noexcept
{
    try {
        return msUntilNextTick(platform::clock().now().time().msec());
    } catch (...) {
        return 1000;
    }
}

Scheduler::Scheduler(AuctionListModel& list, Settings& settings, bidding::BidConversation& conversation,
                     QObject* parent)
    : QObject(parent), m_list(list), m_settings(settings), m_conversation(conversation)
{
    setObjectName(QStringLiteral("scheduler"));
    // The tick paces the bids.
    autobidtimer = new ModeTimer(this);
    autobidtimer->setObjectName(QStringLiteral("autobidtimer"));
    autobidtimer->setPrecise(true);
    autobidtimer->setPeriod(1000);
    autobidtimer->setMode(0);
    connect(autobidtimer, &ModeTimer::Action, this, &Scheduler::autobidtimer_Action);

    // The next due row is looked for as soon as the one conversation is free again (or a page is held,
    // which another due row may let go), not at the next whole-second tick: rows ending in the same
    // second are bid back to back. Queued, so that the end is handled whole first.
    connect(&conversation, &bidding::BidConversation::ended, this, &Scheduler::lookForDueRow, Qt::QueuedConnection);
    connect(&conversation, &bidding::BidConversation::held, this, &Scheduler::lookForDueRow, Qt::QueuedConnection);
    connect(&conversation, &bidding::BidConversation::held, this, &Scheduler::conversationHeld);
    connect(&conversation, &bidding::BidConversation::tickWanted, this, &Scheduler::rearmTick);

    m_dueRows = new DueRows(list, this);
    m_clockWatch = new ClockWatch(settings, this);
    connect(m_clockWatch, &ClockWatch::statusText, this, &Scheduler::statusText);
    connect(&conversation, &bidding::BidConversation::ended, this, [this] { m_bidEntry = AuctionEntryId::None; });

    // What an ended row shows is looked at again when its cells change, not on every tick.
    connect(&list, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) { rowsChanged(from.row(), to.row()); });
    connect(&list, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int& row : m_changedRows) {
            if (row >= first)
                row += last - first + 1;
        }
        rowsChanged(first, last);
    });
    connect(&list, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        QList<int> kept;
        for (const int row : std::as_const(m_changedRows)) {
            if (row < first)
                kept.append(row);
            else if (row > last)
                kept.append(row - (last - first + 1));
        }
        m_changedRows.swap(kept);
    });
    connect(&list, &QAbstractItemModel::modelReset, this, &Scheduler::lookAtEveryRow);
    connect(&list, &QAbstractItemModel::layoutChanged, this, &Scheduler::lookAtEveryRow);
    connect(&list, &QAbstractItemModel::rowsMoved, this, &Scheduler::lookAtEveryRow);
}

void Scheduler::autobidtimer_Action()
{
    if (m_stopped)
        return;
    autobidtimer->setMode(0);
    const TickRearm rearm(*autobidtimer);
    m_settings.autobid = true;
    runTick();
}

void Scheduler::lookForDueRow()
{
    if (m_settings.autobid && !m_stopped)
        runTick();
}

void Scheduler::rearmTick()
{
    if (m_stopped || (autobidtimer->mode() != 0 && autobidtimer->isActive()))
        return;
    autobidtimer->setPeriod(nextTickWait());
    autobidtimer->setMode(1);
}

void Scheduler::conversationHeld()
{
    // The held page is sent or let go by a tick: one must come.
    if (m_automatic) {
        rearmTick();
        m_settings.autobid = true;
    }
}

void Scheduler::setAutomatic(bool on)
{
    m_automatic = on;
    if (on) {
        lookAtEveryRow();
        m_settings.autobid = true;
        // The first tick lands just after a whole second, as every later one: a moment in the first
        // second is met as precisely as any other.
        autobidtimer->setPeriod(nextTickWait());
        autobidtimer->setMode(1);
        prepareOrder();
        m_settings.autobcheck = QStringLiteral("1");
        return;
    }
    autobidtimer->setMode(0);
    m_settings.autobid = false;
    m_settings.autobcheck = QStringLiteral("0");
    // Only a tick sends or lets go a held TurboBid page, and none comes now: held on, it would refuse
    // every other bid and keep the price sync paused for good.
    m_conversation.cancelPendingHold();
    if (m_conversation.holding()) {
        m_conversation.discardHeld();
        sent = false;
        showTurboState(m_settings.tbid ? TurboBidState::TurboEnabled : TurboBidState::TurboOff);
    }
}

void Scheduler::prepareOrder()
{
    if (!m_automatic || m_list.rowCount() == 0)
        return;
    // A clock that cannot be read leaves it to the tick.
    try {
        const Fields entries = fields();
        m_dueRows->bringUpTo(siteClockSeconds(ReturnSiteClock(entries.hours, DateValue::now())),
                             delaySecondsOf(entries.delay));
    } catch (...) {
    }
}

bool Scheduler::letGoHeldPage()
{
    if (!m_conversation.holding())
        return false;
    m_conversation.discardHeld();
    sent = false;
    return true;
}

void Scheduler::turboSwitchedOff()
{
    m_conversation.discardHeld();
    sent = false;
    showTurboState(TurboBidState::TurboOff);
}

TurboBidState Scheduler::currentTurboState() const
{
    if (!m_settings.tbid)
        return TurboBidState::TurboOff;
    if (m_conversation.holding())
        return TurboBidState::TurboAim;
    if (!m_settings.tbidstatus)
        return TurboBidState::TurboEnabled;
    return sent ? TurboBidState::TurboFired : TurboBidState::TurboReady;
}

void Scheduler::showTurboState(TurboBidState state)
{
    m_settings.tbidstatus = turboArmed(state);
    emit turboIndicator(state, true);
}

// Whether the row the held page was aimed at now asks for another bid than the page carries: its limit,
// Motors flag or currency edited since the aim. The row is the one the tick would send: the first open
// row of the held item with a readable end; when there is none, the tick's plan lets the page go.
bool Scheduler::heldPageOutdated(const CellReader& cell)
{
    const std::optional<bidding::BidRequest> held = m_conversation.heldOrder();
    if (!held)
        return false;
    const int row = m_dueRows->firstRowOf(held->itemNumber);
    if (row < 0)
        return false;
    const RowOrder order = rowOrder(cell, row);
    return order.bidLimit != held->bidLimit || order.whatDollar != held->currency ||
           core::siteForRow(order.whatType, m_settings.country) != m_conversation.site();
}

void Scheduler::rowsChanged(int first, int last)
{
    if (m_walkedAt == std::numeric_limits<qint64>::min())
        return; // every row is looked at anyway
    if (last - first >= ChangedRowsKept || m_changedRows.size() > ChangedRowsKept) {
        lookAtEveryRow();
        return;
    }
    for (int row = first; row <= last; ++row)
        m_changedRows.append(row);
}

void Scheduler::lookAtEveryRow()
{
    m_walkedAt = std::numeric_limits<qint64>::min();
    m_changedRows.clear();
}

// Remembers the due rows this walk could not start, and says why in the result cell of each such row
// that has ended since, still open. Only rows that ended since the last walk and rows whose cells changed
// are looked at: an ended row's text, once there, stays until its cells change.
void Scheduler::noteWaitingRows(const TickWalk& walk, const TickInput& input, int startedRow)
{
    QList<int> ended = walk.watch.ended;
    QList<int> changed;
    changed.swap(m_changedRows);
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (const int row : std::as_const(changed)) {
        if (row >= m_list.rowCount())
            continue;
        // Rows ended after input.endedAfter are in the walk's list already.
        const BidTimes times = m_list.bidTimesAt(row);
        if (times.awaitsBid && times.end && *times.end <= input.siteNow && *times.end <= input.endedAfter)
            ended.append(row);
    }

    for (const int row : std::as_const(ended)) {
        const AuctionEntry& entry = m_list.entryAt(row);
        if (!waiting.isEmpty() && waiting.remove(waitingKey(entry.itemNumber(), entry.endTime()))) {
            m_list.setCell(row, BidStatus, sanitiseCell(BidStatus, NotBidBusy));
            m_list.keep();
        }
    }
    for (const int row : walk.watch.due) {
        if (row != startedRow) {
            const AuctionEntry& entry = m_list.entryAt(row);
            waiting.insert(waitingKey(entry.itemNumber(), entry.endTime()));
        }
    }
    // An ended row that nothing has spoken for would otherwise stay open and silent for good. A row whose
    // result cell holds a text already has its answer (the busy text above, a manual bid's result).
    for (const int row : std::as_const(ended)) {
        if (m_list.entryAt(row).cellBytes(BidStatus).isEmpty()) {
            m_list.setCell(row, BidStatus, QString(NotBidEnded));
            m_list.keep();
        }
    }
    m_walkedAt = input.siteNow;
}

void Scheduler::runTick()
{
    AuctionListModel* const list = &m_list;
    const CellReader cell = [list](int row, int column) { return list->cell(row, column); };
    // A page held for anything but the current aim, or for an order its row no longer holds, is never
    // sent; the row, still open, is bid the normal way at its own moment.
    if (m_conversation.holding() &&
        (!m_settings.tbid || !sameItem(m_conversation.heldItem(), aimedItem) || heldPageOutdated(cell)))
        m_conversation.discardHeld();
    if (!m_settings.tbidstatus)
        sent = false;

    const Fields entries = fields();
    TickInput input;
    // An empty list needs no clock; its tick still lets go an aim whose row has gone.
    if (m_list.rowCount() > 0)
        input.siteNow = siteClockSeconds(ReturnSiteClock(entries.hours, DateValue::now()));
    input.delayText = entries.delay;
    input.turbo = currentTurboState();
    input.aimedItem = aimedItem;
    input.conversationRunning = m_conversation.running();
    input.endedAfter = m_walkedAt;

    const TickWalk walk = walkTick(*m_dueRows, input);
    const TickPlan& plan = walk.plan;
    // A form held by a disk that does not answer goes without its done mark once another entry falls due
    // (its moment, or its aim): the one conversation is free for that entry's bid as soon as the reply
    // is read, rather than at the end of a wait that may last the whole lead.
    if (walk.watch.firstToStart >= 0 && m_conversation.awaitsDoneMark())
        m_conversation.sendWithoutDoneMark();
    if (plan.dropAim) {
        m_conversation.discardHeld();
        sent = false;
        showTurboState(m_settings.tbid ? TurboBidState::TurboEnabled : TurboBidState::TurboOff);
    }

    // Every bid start pauses the price sync and empties the status text first. A Motors row while the
    // home site is not the United States has no site: that is said in the status text and the item's
    // result cells, and the price sync runs on, instead of a row marked done with nothing sent. The
    // conversation ends by itself once the row's end has passed without its confirm-bid form sent.
    const auto startRowBid = [&](const RowOrder& order, const QString& endTime, bool holdForTurbo) {
        emit priceSyncPauseWanted();
        emit statusText(QString());
        // A bid of nothing would reach the site as a bid of 0: said instead, and nothing is sent.
        if (bidding::isNoBidLimit(order.bidLimit)) {
            m_conversation.refuse(order.itemNumber, NotBidNoLimit);
            return;
        }
        std::optional<bidding::BidRequest> request =
            bidding::bidOrder(order.itemNumber, order.bidLimit, order.whatDollar,
                              core::siteForRow(order.whatType, m_settings.country), entries.login, entries.password);
        if (!request) {
            m_conversation.refuse(order.itemNumber, bidding::texts::NoSiteChoice);
            return;
        }
        request->auctionEnd = timetext::parseEndTime(endTime);
        request->holdForTurbo = holdForTurbo;
        m_conversation.startBid(*request);
    };

    int startedRow = -1;
    switch (plan.action) {
    case TickAction::None:
        break;
    case TickAction::Fire: {
        if (m_conversation.busy())
            break; // the row stays open for the first free tick
        const RowOrder order = rowOrder(cell, plan.row);
        const QString endTime = cell(plan.row, EndTime);
        startedRow = plan.row;
        waiting.remove(waitingKey(order.itemNumber, endTime));
        m_list.setCell(plan.row, SnipeDone, QStringLiteral("Y"));
        // On disk before the confirm-bid form goes out: a crash after it must not make a restart bid again.
        m_list.keep();
        const AuctionEntryId entry = m_list.idAt(plan.row);
        m_settings.biddingengine = 0;
        startRowBid(order, endTime, false);
        m_bidEntry = m_conversation.running() ? entry : AuctionEntryId::None;
        break;
    }
    case TickAction::Aim: {
        if (m_conversation.busy())
            break;
        const RowOrder order = rowOrder(cell, plan.row);
        showTurboState(TurboBidState::TurboReady);
        aimedItem = order.itemNumber;
        sent = false;
        startRowBid(order, cell(plan.row, EndTime), true);
        // Without a conversation under way the aim holds nothing: back to enabled, and the row is bid
        // the normal way at its own moment.
        if (!m_conversation.running())
            showTurboState(TurboBidState::TurboEnabled);
        break;
    }
    case TickAction::Send: {
        const QString item = cell(plan.row, ItemNumber);
        if (!m_conversation.holding() || !sameItem(m_conversation.heldItem(), item))
            break;
        startedRow = plan.row;
        m_list.setCell(plan.row, SnipeDone, QStringLiteral("Y"));
        m_list.keep();
        const AuctionEntryId entry = m_list.idAt(plan.row);
        sent = true;
        // Shown before the send: a held page that stops short of the confirm-bid form sets the indicator
        // back itself, and that must be what stays.
        showTurboState(TurboBidState::TurboFired);
        m_conversation.sendHeld(item);
        m_bidEntry = m_conversation.running() ? entry : AuctionEntryId::None;
        break;
    }
    }
    if (m_list.rowCount() > 0)
        noteWaitingRows(walk, input, startedRow);
}

void Scheduler::stopForQuit(bidding::QuitStop stop)
{
    m_stopped = true;
    autobidtimer->setMode(0);
    if (stop == bidding::QuitStop::BeforeForm && m_bidEntry != AuctionEntryId::None) {
        m_list.setCell(m_bidEntry, SnipeDone, QStringLiteral("N"));
        m_list.keep();
    }
    m_bidEntry = AuctionEntryId::None;
}

} // namespace scheduler
