// The price sync, the reading of the item page after a placed bid, and the login check: thin handlers
// over the readers of sync/ that write what they read into the main window.
#include "ui/mainwindow/MainWindow.h"

#include "core/FileFormats.h"
#include "core/TextUtilities.h"
#include "app/VantrelApp.h"
#include "ui/mainwindow/BidConversation.h"
#include "core/Site.h"
#include "core/entry/ItemAddresses.h"
#include "core/AuctionListModel.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "platform/Platform.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "ui/controls/Controls.h"
#include "ui/mainwindow/SchedulerState.h"
#include "core/sync/LoginCheck.h"
#include "core/sync/PostBidStatus.h"
#include "core/sync/PricePages.h"
#include "core/sync/PriceSync.h"
#include "ui/mainwindow/SyncState.h"
#include "core/sync/SyncTexts.h"

namespace {

namespace texts = statussync::texts;

// Both the button and the interval timer start a pass. A request of the pass before is dropped, so
// its late page cannot advance the new pass past its first row.
void startPricePass(MainWindow& window)
{
    SyncState& state = syncState(window);
    if (state.pending()) {
        window.httpSyncPrice->close();
        state.clear();
    }
    window.gcount = 1;
    if (window.auctionModel()->rowCount() > 0)
        window.Timer2->setMode(1);
}

// The row a reply goes to; the whole column is read only when the requested row has changed.
int targetRow(const AuctionListModel& list, int requestedRow, const QString& itemNumber)
{
    if (requestedRow >= 0 && requestedRow < list.rowCount() && list.cell(requestedRow, ItemNumber) == itemNumber)
        return requestedRow;
    QStringList numbers;
    const int rows = list.rowCount();
    numbers.reserve(rows);
    for (int row = 0; row < rows; ++row)
        numbers << list.cell(row, ItemNumber);
    return statussync::syncTargetRow(numbers, requestedRow, itemNumber);
}

// The common tail of both price parsers: the reading goes into the row that holds the requested item
// (or nowhere when it is gone), and the pass moves on whatever the page held.
void finishSyncStep(MainWindow& window, const statussync::PriceReading& reading)
{
    SyncState& state = syncState(window);
    // A page handed over without a request of the pass is taken as the reply for the current row. The
    // requested entry is found by its identity: rows added or removed since the request move it.
    AuctionListModel& list = *window.auctionModel();
    const int requestedRow = state.pending() ? list.rowOf(state.entry()) : window.gcount - 1;
    const QString requestedItem = state.pending() ? state.itemNumber() : window.gitem;
    state.clear();

    const int row = targetRow(list, requestedRow, requestedItem);
    bool updated = false;
    if (row >= 0) {
        if (reading.ended) {
            list.setCell(row, EndTime, QStringLiteral("Completed"));
            updated = true;
        }
        if (reading.found) {
            window.gprice = reading.price;
            list.setCell(row, CurrentPrice, sanitiseCell(CurrentPrice, reading.price));
            updated = true;
            if (statussync::audioWarning(window.audiowarn->value(), reading, list.cell(row, BidLimit)))
                platform::beeper().beep();
        }
        window.auctionlist->setSelected(row, false);
    }
    ++window.gcount;
    // Only a step that changed its row reports success; an error page or a page without a price
    // leaves the progress line standing.
    if (updated)
        window.editfieldreceive->appendText(QLatin1Char('\r') + QString(texts::ItemUpdated));
    window.Timer2->setMode(1);
}

// The inputs of the bid the post-bid request was sent for, kept with the request by the bid
// conversation; App's fields may belong to a bid started since. Only a page that no conversation asked
// for falls back on them.
statussync::PostBidOrder postBidOrder(MainWindow& window)
{
    const bidding::BidConversation& bid = bidding::conversation(window);
    if (!bid.postBidItem().isEmpty())
        return {bid.postBidItem(), core::motorsText(bid.postBidMotors()), bid.postBidCurrency()};
    const VantrelApp& app = App();
    return {app.gitemnumber, app.whattype, app.whatdollar};
}

void showPostBidText(MainWindow& window, core::Site reader, const QString& page)
{
    const statussync::PostBidOrder order = postBidOrder(window);
    window.tempbuffer = page;
    const QString text = statussync::postBidText(reader, page);
    window.editfieldreceive->setText(text);
    // The cells are written through the list file's rule: no "," or line end can split a record.
    bidding::conversation(window).writeResultCells(order.itemNumber, text);
    if (App().settings().autobid)
        scheduler::rearmTick(window);
}

} // namespace

// ---- price sync

void MainWindow::BevelButton5_Action()
{
    startPricePass(*this);
}

void MainWindow::syncropricetimer_Action()
{
    startPricePass(*this);
}

void MainWindow::Timer2_Action()
{
    Timer2->setMode(0);
    lastsyncfield->setText(statussync::lastSyncText(DateValue::now()));
    SyncState& state = syncState(*this);
    state.clear();
    const AuctionListModel& list = *m_auctionModel;
    if (gcount < 1 || gcount > list.rowCount())
        return;

    const int row = gcount - 1;
    const AuctionEntryId entry = list.idAt(row);
    auctionlist->setListIndex(row);
    gitem = list.cell(row, ItemNumber);
    editfieldreceive->setText(QString());
    syncIsAuto = list.cell(row, IsMotors);
    syncWhatCurrency = list.entryAt(row).currencyIndex();

    const std::optional<QString> address = statussync::syncAddress(gitem, syncIsAuto, App().settings().country, platform::hosts());
    if (!address) {
        // An item number that cannot go into an address (a typing slip kept in the list) is passed
        // over, so one bad row does not keep every row after it from being synced.
        QString digits;
        if (!entry::cleanItemNumber(gitem, &digits)) {
            ++gcount;
            Timer2->setMode(1);
        }
        return;
    }
    state.requested(entry, gitem);
    httpSyncPrice->get(*address);
}

void MainWindow::httpSyncPrice_Connected()
{
    editfieldreceive->setText(QString(statussync::texts::UpdatingItem) + gitem);
}

void MainWindow::httpSyncPrice_Error(int)
{
    syncState(*this).clear();
    editfieldreceive->setText(statussync::texts::SyncError);
}

void MainWindow::httpSyncPrice_PageReceived(const QString&, int status, const HttpHeaders&, const QString& content)
{
    // A held TurboBid stays armed: its confirm-bid form still has to go out.
    const bidding::BidConversation& bid = bidding::conversation(*this);
    if (!bid.holding())
        bid.resetTurboIndicator();

    const std::optional<statussync::PriceParser> parser = statussync::choosePriceParser(syncIsAuto, syncWhatCurrency);
    SyncState& state = syncState(*this);
    if (!parser) {
        state.clear();
        return;
    }
    state.setReplyStatus(status);
    if (*parser == statussync::PriceParser::Auto)
        SyncPriceAuto(content);
    else
        SyncPriceUniversal(syncWhatCurrency, content);
    state.setReplyStatus(200);
}

void MainWindow::SyncPriceUniversal(int currency, const QString& text)
{
    tempbuffer = text;
    const int status = syncState(*this).replyStatus();
    const std::optional<statussync::PriceReading> reading =
        statussync::readSyncReply(status, text, QStringLiteral("false"), currency, App().settings().country);
    finishSyncStep(*this, reading.value_or(statussync::PriceReading{}));
}

void MainWindow::SyncPriceAuto(const QString& text)
{
    tempbuffer = text;
    const int status = syncState(*this).replyStatus();
    const std::optional<statussync::PriceReading> reading =
        statussync::readSyncReply(status, text, QStringLiteral("true"), 0, App().settings().country);
    finishSyncStep(*this, reading.value_or(statussync::PriceReading{}));
}

// ---- post-bid status

void MainWindow::httpUpdatebidUSA_Connected()
{
    editfieldreceive->appendText(QLatin1Char('\n') + QString(statussync::texts::UpdatingStatus) +
                                 postBidOrder(*this).itemNumber);
}

void MainWindow::httpUpdatebidUSA_Error(int)
{
    editfieldreceive->setText(statussync::texts::PostBidError);
    bidding::conversation(*this).restorePriceSync();
}

void MainWindow::httpUpdatebidUSA_PageReceived(const QString&, int, const HttpHeaders&, const QString& content)
{
    const statussync::PostBidOrder order = postBidOrder(*this);
    const std::optional<core::Site> reader = core::siteForCurrency(order.whatType, order.whatDollar);
    if (!reader)
        return;
    switch (*reader) {
    case core::Site::US:
        UpdateUSABid(content);
        break;
    case core::Site::Motors:
        UpdateAutoBid(content);
        break;
    case core::Site::UK:
        UpdateUKBid(content);
        break;
    case core::Site::Canada:
        UpdateCanadaBid(content);
        break;
    case core::Site::Australia:
        UpdateAustraliaBid(content);
        break;
    }
}

void MainWindow::UpdateUSABid(const QString& text)
{
    showPostBidText(*this, core::Site::US, text);
}

void MainWindow::UpdateAutoBid(const QString& text)
{
    showPostBidText(*this, core::Site::Motors, text);
}

void MainWindow::UpdateUKBid(const QString& text)
{
    showPostBidText(*this, core::Site::UK, text);
}

void MainWindow::UpdateCanadaBid(const QString& text)
{
    showPostBidText(*this, core::Site::Canada, text);
}

void MainWindow::UpdateAustraliaBid(const QString& text)
{
    showPostBidText(*this, core::Site::Australia, text);
}

// ---- login check

void MainWindow::verifyloginbutton_Action()
{
    if (App().settings().passwordlowercase) {
        passwd->setText(passwd->text().toLower());
        passwd2->setText(passwd2->text().toLower());
    }
    if (!CheckPassword())
        return;
    passwd->setText(Cleantext2(passwd->text()));
    passwd2->setText(Cleantext2(passwd2->text()));
    login->setText(Cleantext2(login->text()));
    // A password that could not be read (or was never typed) is not sent as an empty one.
    if (passwd->text().isEmpty()) {
        loginStatus->setText(QStringLiteral("Login not checked - the password is empty"));
        return;
    }

    // The password goes out only on a verified TLS connection.
    if (httpverifylogin->kind() != HttpClient::Kind::Tls) {
        loginStatus->setText(statussync::texts::LoginConnectError);
        return;
    }
    httpverifylogin->setFormData(statussync::loginForm(login->text(), passwd->text()));
    httpverifylogin->post(statussync::loginAddress(platform::hosts()));
}

void MainWindow::httpverifylogin_Connected()
{
    loginStatus->setText(statussync::texts::VerifyingLogin);
}

void MainWindow::httpverifylogin_Error(int)
{
    loginStatus->setText(statussync::texts::LoginConnectError);
}

void MainWindow::httpverifylogin_PageReceived(const QString&, int status, const HttpHeaders& headers,
                                              const QString& content)
{
    httpverifylogin->close();
    loginStatus->setText(statussync::loginVerdict(status, headers, content));
}
