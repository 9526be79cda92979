#include "ui/mainwindow/BidConversation.h"

#include "core/FileFormats.h"
#include "app/VantrelApp.h"
#include "ui/mainwindow/MainWindow.h"
#include "core/AuctionListModel.h"
#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "ui/controls/Controls.h"
#include "ui/mainwindow/SchedulerState.h"
#include "core/scheduler/SiteClock.h"
#include "core/scheduler/TurboState.h"
#include "ui/mainwindow/TurboColour.h"

#include <algorithm>

namespace bidding {

using core::Site;

namespace {

const QString ObjectName = QStringLiteral("bidConversation");

// The longest single wait of the end timer; a longer one is taken in steps, each checking the clock anew.
constexpr qint64 MaxEndWaitMs = 60 * 60 * 1000;

} // namespace

BidConversation::BidConversation(MainWindow& window) : QObject(&window), m_window(window)
{
    setObjectName(ObjectName);
    m_endTimer = new ModeTimer(this);
    m_endTimer->setObjectName(QStringLiteral("bidEndTimer"));
    m_endTimer->setPrecise(true);
    connect(m_endTimer, &ModeTimer::Action, this, &BidConversation::endTimer_Action);
    // The scheduler looks for the next due row as soon as the one conversation is free again (or a page
    // is held, which another due row may let go), not at the next whole-second tick: rows ending in the
    // same second are bid back to back. Queued, so that the end is handled whole first.
    MainWindow* const owner = &window;
    const auto look = [owner] { scheduler::lookForDueRow(*owner); };
    connect(this, &BidConversation::ended, owner, look, Qt::QueuedConnection);
    connect(this, &BidConversation::held, owner, look, Qt::QueuedConnection);
}

StartResult BidConversation::startBid(MainWindow& window, Site site, bool holdForTurbo,
                                      std::optional<qint64> auctionEnd)
{
    Q_ASSERT(&window == &m_window);
    if (busy())
        return StartResult::Busy;
    VantrelApp& app = App();
    const BidRequest request{app.gitemnumber, app.gitemprice, app.whatdollar};
    QString why;
    if (!validBidOrder(request.itemNumber, request.bidLimit, &why)) {
        m_order = request;
        finish(why, true);
        return StartResult::Refused;
    }
    if (window.passwd->text().isEmpty()) {
        m_order = request;
        finish(texts::NoPassword, true);
        return StartResult::Refused;
    }

    m_auctionEnd = auctionEnd;
    m_confirmSent = false;
    m_site = site;
    m_order = request;
    m_holdForTurbo = holdForTurbo;
    m_holdCancelled = false;
    m_heldPage.clear();
    m_running = true;
    app.whattype = core::motorsText(site);
    app.pricetimer = priceSyncMode();
    app.settings().biddingengine = 0;
    armEndTimer();
    window.stage1socket->get(stage1Address(site, hosts(), request.itemNumber, request.bidLimit));
    return StartResult::Started;
}

bool BidConversation::sendHeld(MainWindow& window, const QString& item)
{
    Q_ASSERT(&window == &m_window);
    if (!m_holding || item != m_order.itemNumber)
        return false;
    m_holding = false;
    m_running = true;
    m_endTimer->setMode(0);
    const QString page = m_heldPage;
    m_heldPage.clear();
    switch (m_site) {
    case Site::US:
        window.Stage4USA(page);
        break;
    case Site::Motors:
        window.Stage4Motors(page);
        break;
    case Site::UK:
        window.Stage4UK(page);
        break;
    case Site::Canada:
        window.Stage4Canada(page);
        break;
    case Site::Australia:
        window.Stage4Australia(page);
        break;
    }
    return true;
}

void BidConversation::discardHeld()
{
    if (!m_holding)
        return;
    m_heldPage.clear();
    finish(texts::HoldReleased, true);
}

BidHosts BidConversation::hosts()
{
    return bidHostsFrom(platform::hosts());
}

int BidConversation::priceSyncMode()
{
    const int index = leadingInt(App().settings().syncindex);
    return index >= 1 && index <= 5 ? 2 : 0;
}

void BidConversation::hold(const QString& page)
{
    m_heldPage = page;
    m_running = false;
    m_holding = true;
    // The tick lets a held page go once its row has ended; the send itself is never cut short.
    m_endTimer->setMode(0);
    emit held();
}

void BidConversation::finish(const QString& statusText, bool resultCells)
{
    m_running = false;
    m_holding = false;
    m_endTimer->setMode(0);
    m_window.editfieldreceive->setText(statusText);
    if (resultCells) {
        writeResultCells(m_order.itemNumber, statusText);
        resetTurboIndicator();
    }
    restorePriceSync();
    emit ended();
}

void BidConversation::finished()
{
    m_running = false;
    m_endTimer->setMode(0);
    emit ended();
}

void BidConversation::noteConfirmSent()
{
    m_confirmSent = true;
    m_endTimer->setMode(0);
}

bool BidConversation::stopIfEnded()
{
    if (!m_running || m_confirmSent || !endPassed())
        return false;
    stopAllStages();
    finish(texts::EndPassed, true);
    return true;
}

bool BidConversation::endPassed() const
{
    if (!m_auctionEnd)
        return false;
    return scheduler::siteClockSeconds(scheduler::ReturnSiteClock(m_window.hours->text(), DateValue::now())) >=
           *m_auctionEnd;
}

void BidConversation::armEndTimer()
{
    m_endTimer->setMode(0);
    if (!m_running || m_confirmSent || !m_auctionEnd)
        return;
    const qint64 now =
        scheduler::siteClockSeconds(scheduler::ReturnSiteClock(m_window.hours->text(), DateValue::now()));
    // Just after the whole second at which the end is reached on the site clock.
    const qint64 wait = (*m_auctionEnd - now) * 1000 - platform::clock().now().time().msec() + 5;
    m_endTimer->setPeriod(int(std::clamp<qint64>(wait, 0, MaxEndWaitMs)));
    m_endTimer->setMode(1);
}

void BidConversation::endTimer_Action()
{
    // A stage request still outstanding at the end (a slow or stalled site) is dropped; a clock that
    // has not reached the end yet (moved since the start) waits on.
    if (!stopIfEnded())
        armEndTimer();
}

void BidConversation::stopAllStages() const
{
    m_window.stage1socket->close();
    m_window.stage15socket->close();
    m_window.Stage2Socket->close();
    m_window.Stage3Socket->close();
}

void BidConversation::notePostBid()
{
    m_postBidItem = m_order.itemNumber;
    m_postBidMotors = core::isMotors(m_site);
    m_postBidCurrency = m_order.currency;
}

void BidConversation::restorePriceSync() const
{
    // Setting the Mode it already has would restart the user's countdown.
    const int mode = priceSyncMode();
    if (m_window.syncropricetimer->mode() != mode)
        m_window.syncropricetimer->setMode(mode);
}

void BidConversation::writeResultCells(const QString& item, const QString& text) const
{
    m_window.auctionModel()->setResultOf(item, sanitiseCell(BidStatus, text));
}

void BidConversation::resetTurboIndicator() const
{
    VantrelApp& app = App();
    if (!app.settings().tbid)
        return;
    app.settings().tbidstatus = false;
    m_window.tbid1status->setText(turboText(TurboBidState::TurboEnabled));
    m_window.tcolor1->setFillColor(turboColour(TurboBidState::TurboEnabled));
    m_window.tcolor1->repaint();
}

BidConversation& conversation(MainWindow& window)
{
    auto* found = window.findChild<BidConversation*>(ObjectName, Qt::FindDirectChildrenOnly);
    if (found)
        return *found;
    return *new BidConversation(window); // owned by the window
}

} // namespace bidding
