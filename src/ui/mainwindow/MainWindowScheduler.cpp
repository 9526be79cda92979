// The scheduler tick, the TurboBid switch and the site clock of the main window.
#include "ui/mainwindow/MainWindow.h"

#include "core/FileFormats.h"
#include "app/VantrelApp.h"
#include "ui/mainwindow/BidConversation.h"
#include "core/bidding/BidOrder.h"
#include "core/AuctionListModel.h"
#include "platform/Clock.h"
#include "platform/ModeTimer.h"
#include "platform/Platform.h"
#include "platform/Services.h"
#include "ui/controls/Controls.h"
#include "core/scheduler/BidMoment.h"
#include "ui/mainwindow/SchedulerState.h"
#include "core/scheduler/SiteClock.h"
#include "core/scheduler/TurboState.h"
#include "ui/mainwindow/TurboColour.h"

namespace {

const QString TurboWarning = QStringLiteral(
    "TurboBid is experimental. Please use at your own risk.  Please see the application note for feature details.");

// Switches the tick's timer on again however the tick ends, a failure included: a tick that left
// it off would stop automatic bidding without a word.
class TickRearm final
{
public:
    explicit TickRearm(ModeTimer& timer) : m_timer(timer) {}
    ~TickRearm()
    {
        m_timer.setPeriod(scheduler::nextTickWait());
        m_timer.setMode(1);
    }
    TickRearm(const TickRearm&) = delete;
    TickRearm& operator=(const TickRearm&) = delete;

private:
    ModeTimer& m_timer;
};

// Copies the row's bid order into the settings and pauses the price sync, as every bid start does.
void prepareBid(MainWindow& window, const scheduler::RowOrder& order)
{
    VantrelApp& app = App();
    app.gitemnumber = order.itemNumber;
    app.whattype = order.whatType;
    app.whatdollar = order.whatDollar;
    app.gitemprice = order.bidLimit;
    app.pricetimer = window.syncropricetimer->mode();
    window.syncropricetimer->setMode(0);
    window.editfieldreceive->setText(QString());
}

// Starts the conversation of a prepared order on the row's site; it ends by itself once the row's end
// has passed without its confirm-bid form sent. A Motors row while the home site is not the United
// States has no site: that is said in the status field and the item's result cells, and the price sync
// runs on, instead of a row marked done with nothing sent.
void startRowBid(MainWindow& window, const scheduler::RowOrder& order, const QString& endTime, bool holdForTurbo)
{
    auto& conversation = bidding::conversation(window);
    const std::optional<core::Site> site = core::siteForRow(order.whatType, App().settings().country);
    if (!site) {
        window.editfieldreceive->setText(bidding::texts::NoSiteChoice);
        conversation.writeResultCells(order.itemNumber, bidding::texts::NoSiteChoice);
        conversation.restorePriceSync();
        return;
    }
    conversation.startBid(window, *site, holdForTurbo, scheduler::parseEndTime(endTime));
}

// Remembers the due rows this walk could not start, and says why in the result cell of each such row
// that has ended since, still open.
void noteWaitingRows(MainWindow& window, scheduler::SchedulerState& state, const scheduler::CellReader& cell,
                     const scheduler::TickInput& input, int startedRow)
{
    AuctionListModel& list = *window.auctionModel();
    const scheduler::RowWatch watch = scheduler::watchRows(list.rowCount(), cell, input);
    for (const int row : watch.ended) {
        const QString key = scheduler::waitingKey(cell(row, ItemNumber), cell(row, EndTime));
        if (state.waiting.remove(key))
            list.setCell(row, BidStatus, sanitiseCell(BidStatus, scheduler::NotBidBusy));
    }
    for (const int row : watch.due) {
        if (row != startedRow)
            state.waiting.insert(scheduler::waitingKey(cell(row, ItemNumber), cell(row, EndTime)));
    }
}

void runTick(MainWindow& window);

// Whether the row the held page was aimed at now asks for another bid than the page carries: its limit,
// Motors flag or currency edited since the aim. The row is the one the tick would send: the first open
// row of the held item with a readable end; when there is none, the tick's plan lets the page go.
bool heldPageOutdated(const bidding::BidConversation& conversation, const scheduler::CellReader& cell, int rowCount)
{
    const std::optional<bidding::BidRequest> held = conversation.heldOrder();
    if (!held)
        return false;
    for (int row = 0; row < rowCount; ++row) {
        if (cell(row, ItemNumber) != held->itemNumber)
            continue;
        const QString endTime = cell(row, EndTime);
        if (!scheduler::isOpenRow(cell(row, SnipeDone), endTime) || !scheduler::parseEndTime(endTime))
            continue;
        const scheduler::RowOrder order = scheduler::rowOrder(cell, row);
        return order.bidLimit != held->bidLimit || order.whatDollar != held->currency ||
               core::siteForRow(order.whatType, App().settings().country) != conversation.site();
    }
    return false;
}

} // namespace

void MainWindow::autobidtimer_Action()
{
    autobidtimer->setMode(0);
    const TickRearm rearm(*autobidtimer);
    App().settings().autobid = true;
    runTick(*this);
}

namespace scheduler {

void lookForDueRow(MainWindow& window)
{
    if (App().settings().autobid)
        runTick(window);
}

} // namespace scheduler

namespace {

void runTick(MainWindow& window)
{
    VantrelApp& app = App();
    AuctionListModel* const list = window.auctionModel();
    auto& conversation = bidding::conversation(window);
    scheduler::SchedulerState& state = scheduler::schedulerState(window);
    const scheduler::CellReader cell = [list](int row, int column) { return list->cell(row, column); };
    // A page held for anything but the current aim, or for an order its row no longer holds, is never
    // sent; the row, still open, is bid the normal way at its own moment.
    if (conversation.holding() && (!app.settings().tbid || conversation.heldItem() != state.aimedItem ||
                                   heldPageOutdated(conversation, cell, list->rowCount())))
        conversation.discardHeld();
    if (!app.settings().tbidstatus)
        state.sent = false;

    scheduler::TickInput input;
    // An empty list needs no clock; its tick still lets go an aim whose row has gone.
    if (list->rowCount() > 0)
        input.siteNow = scheduler::siteClockSeconds(scheduler::ReturnSiteClock(window.hours->text(), DateValue::now()));
    input.delayText = window.seconds->text();
    input.turbo = scheduler::currentTurboState(window);
    input.aimedItem = state.aimedItem;
    input.conversationRunning = conversation.running();

    const scheduler::TickPlan plan = scheduler::planTick(list->rowCount(), cell, input);
    if (plan.dropAim) {
        conversation.discardHeld();
        state.sent = false;
        scheduler::showTurboState(window, app.settings().tbid ? TurboBidState::TurboEnabled : TurboBidState::TurboOff);
    }

    int startedRow = -1;
    switch (plan.action) {
    case scheduler::TickAction::None:
        break;
    case scheduler::TickAction::Fire: {
        if (conversation.busy())
            break; // the row stays open for the first free tick
        const scheduler::RowOrder order = scheduler::rowOrder(cell, plan.row);
        const QString endTime = cell(plan.row, EndTime);
        startedRow = plan.row;
        state.waiting.remove(scheduler::waitingKey(order.itemNumber, endTime));
        list->setCell(plan.row, SnipeDone, QStringLiteral("Y"));
        prepareBid(window, order);
        app.settings().biddingengine = 0;
        startRowBid(window, order, endTime, false);
        break;
    }
    case scheduler::TickAction::Aim: {
        if (conversation.busy())
            break;
        const scheduler::RowOrder order = scheduler::rowOrder(cell, plan.row);
        scheduler::showTurboState(window, TurboBidState::TurboReady);
        state.aimedItem = order.itemNumber;
        state.sent = false;
        prepareBid(window, order);
        startRowBid(window, order, cell(plan.row, EndTime), true);
        // Without a conversation under way the aim holds nothing: back to enabled, and the row is bid
        // the normal way at its own moment.
        if (!conversation.running())
            scheduler::showTurboState(window, TurboBidState::TurboEnabled);
        break;
    }
    case scheduler::TickAction::Send: {
        const QString item = cell(plan.row, ItemNumber);
        if (!conversation.holding() || conversation.heldItem() != item)
            break;
        startedRow = plan.row;
        list->setCell(plan.row, SnipeDone, QStringLiteral("Y"));
        state.sent = true;
        // Shown before the send: a held page that stops short of the confirm-bid form sets the indicator
        // back itself, and that must be what stays.
        scheduler::showTurboState(window, TurboBidState::TurboFired);
        conversation.sendHeld(window, item);
        break;
    }
    }
    if (list->rowCount() > 0)
        noteWaitingRows(window, state, cell, input, startedRow);
}

} // namespace

void MainWindow::tbidenable_Action()
{
    VantrelApp& app = App();
    if (tbidenable->value()) {
        app.settings().tbid = true;
        platform::messages().showCaution(TurboWarning);
        tcolor1->setFillColor(turboColour(TurboBidState::TurboEnabled));
        tcolor1->repaint();
        return;
    }
    // A page held for the aim is let go and the indicator set back: the aimed row, still open, is bid
    // the normal way instead of twice.
    bidding::conversation(*this).discardHeld();
    scheduler::schedulerState(*this).sent = false;
    scheduler::showTurboState(*this, TurboBidState::TurboOff);
    app.settings().tbid = false;
}

void MainWindow::Timer1_Action()
{
    etime->setText(scheduler::ReturnSiteClock(hours->text(), DateValue::now()).clockText);
}
