/*
 * Runs one bid at a time for the main window. startBid checks the order, keeps it, sets the
 * application's bid fields and sends the first stage request through the window's stage1socket. A
 * bid may be held with its page until sendHeld passes that page to the window's Stage4 handler for
 * the site, or discardHeld ends it. finish shows the status, can write it into the list's result
 * cells and reset the turbo indicator, and always puts the price sync mode back. conversation()
 * finds or makes the one instance under the window.
 */
#include "bidding/BidConversation.h"

#include "app/FileFormats.h"
#include "app/VantrelApp.h"
#include "mainwindow/MainWindow.h"
#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "platform/controls/Controls.h"
#include "scheduler/TurboState.h"

namespace bidding {

namespace {

// conversation() finds the instance among the window's direct children by this name.
const QString ObjectName = QStringLiteral("bidConversation");

} // namespace

BidConversation::BidConversation(MainWindow& window) : QObject(&window), m_window(window)
{
    setObjectName(ObjectName);
}

StartResult BidConversation::startBid(MainWindow& window, BidSite site, bool holdForTurbo)
{
    Q_ASSERT(&window == &m_window);
    if (busy())
        return StartResult::Busy;
    VantrelApp& app = App();
    const BidRequest request{app.gitemnumber, app.gitemprice, app.whatdollar};
    QString why;
    if (!validBidOrder(request.itemNumber, request.bidLimit, &why)) {
        // The order is kept before finish() so that the refusal reason goes to the rows of this
        // item.
        m_order = request;
        finish(why, true);
        return StartResult::Refused;
    }

    m_site = site;
    m_order = request;
    m_holdForTurbo = holdForTurbo;
    m_holdCancelled = false;
    m_heldPage.clear();
    m_running = true;
    app.whattype = whatTypeText(site);
    app.pricetimer = priceSyncMode();
    app.biddingengine = 0;
    // Returns at once; the request's answer goes on through the window's socket.
    window.stage1socket->get(stage1Address(site, hosts(), request.itemNumber, request.bidLimit));
    return StartResult::Started;
}

bool BidConversation::sendHeld(MainWindow& window, const QString& item)
{
    Q_ASSERT(&window == &m_window);
    // Nothing held, or another item, returns false and keeps the held page.
    if (!m_holding || item != m_order.itemNumber)
        return false;
    m_holding = false;
    m_running = true;
    // The page is copied out and the held copy cleared before the handler runs.
    const QString page = m_heldPage;
    m_heldPage.clear();
    switch (m_site) {
    case BidSite::USA:
        window.Stage4USA(page);
        break;
    case BidSite::Motors:
        window.Stage4Motors(page);
        break;
    case BidSite::UK:
        window.Stage4UK(page);
        break;
    case BidSite::Canada:
        window.Stage4Canada(page);
        break;
    case BidSite::Australia:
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
    const int index = leadingInt(App().syncindex);
    // syncindex "3" gives mode 2; "0", "7" or text with no leading number gives 0.
    return index >= 1 && index <= 5 ? 2 : 0;
}

void BidConversation::hold(const QString& page)
{
    m_heldPage = page;
    m_running = false;
    m_holding = true;
}

void BidConversation::finish(const QString& statusText, bool resultCells)
{
    m_running = false;
    m_holding = false;
    m_window.editfieldreceive->setText(statusText);
    if (resultCells) {
        // Every row whose item number matches by sameText gets the text, duplicate rows included.
        writeResultCells(m_order.itemNumber, statusText);
        resetTurboIndicator();
    }
    restorePriceSync();
}

void BidConversation::notePostBid()
{
    // Copied from the order so that a later startBid, which replaces m_order, leaves these values
    // alone.
    m_postBidItem = m_order.itemNumber;
    m_postBidMotors = isMotors(m_site);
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
    ListBox* list = m_window.auctionlist;
    const QString cell = sanitiseCell(BidStatus, text);
    for (int row = 0; row < list->rowCount(); ++row) {
        if (sameText(list->cell(row, ItemNumber), item))
            list->setCell(row, BidStatus, cell);
    }
}

void BidConversation::resetTurboIndicator() const
{
    VantrelApp& app = App();
    // The indicator is only reset while TurboBid is on.
    if (!app.tbid)
        return;
    app.tbidstatus = false;
    m_window.tbid1status->setText(turboText(TurboBidState::TurboEnabled));
    m_window.tcolor1->setFillColor(turboColour(TurboBidState::TurboEnabled));
    m_window.tcolor1->repaint();
}

BidConversation& conversation(MainWindow& window)
{
    auto* found = window.findChild<BidConversation*>(ObjectName, Qt::FindDirectChildrenOnly);
    if (found)
        return *found;
    // Parented to the window, so it is deleted with the window.
    return *new BidConversation(window); // owned by the window
}

} // namespace bidding
