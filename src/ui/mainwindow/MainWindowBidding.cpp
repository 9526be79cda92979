// The bid conversation on the main window's client objects and "Place Bid Now". Each reply starts the
// next stage at once, on the site and with the bid order the conversation started with.
#include "ui/mainwindow/MainWindow.h"

#include "core/TextUtilities.h"
#include "app/VantrelApp.h"
#include "ui/mainwindow/BidConversation.h"
#include "core/bidding/BidOrder.h"
#include "core/bidding/ConfirmBidForm.h"
#include "core/bidding/CookieJar.h"
#include "core/bidding/HiddenValues.h"
#include "core/bidding/ReplyClassifier.h"
#include "core/bidding/SignInForm.h"
#include "core/bidding/StatusTexts.h"
#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "platform/Text.h"
#include "ui/controls/Controls.h"
#include "ui/mainwindow/SchedulerState.h"
#include "ui/windows/DebugWindow.h"

using core::Site;
namespace texts = bidding::texts;

namespace {

const QString CookieHeader = QStringLiteral("Cookie");

// The number read from the bid field, as the text that goes into the bid page's address: no exponent,
// no trailing zeros ("12.5", "1", "1250"); six decimals, so a limit typed with three is not rounded.
QString bidLimitText(double value)
{
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString scraped(MainWindow& window, const bidding::HiddenValue& value)
{
    if (!value.status.isEmpty())
        window.editfieldreceive->setText(value.status);
    return value.value;
}

} // namespace

void MainWindow::BevelButton1_Action()
{
    VantrelApp& app = App();
    mainTabPanel->setValue(0);
    // Nothing of a running bid may change, not even the password fields its sign-in reads. A page held
    // for TurboBid is no bid under way: it is let go below, and its row is bid at its own moment.
    if (bidding::conversation(*this).running()) {
        editfieldreceive->setText(texts::AlreadyBidding);
        return;
    }
    if (app.settings().passwordlowercase) {
        passwd->setText(passwd->text().toLower());
        passwd2->setText(passwd2->text().toLower());
    }
    item->setText(Cleantext(item->text()));
    bid->setText(Cleantext(bid->text()));
    if (item->text().isEmpty() || bid->text().isEmpty())
        return;
    if (!CheckPassword())
        return;
    // Read as a leading number, "1,250" would bid 1: only a plain decimal is converted.
    QString refused;
    if (!bidding::validBidOrder(item->text(), bid->text(), &refused)) {
        auto& conversation = bidding::conversation(*this);
        conversation.writeResultCells(item->text(), refused);
        editfieldreceive->setText(refused);
        conversation.restorePriceSync();
        return;
    }
    editfieldreceive->setText(QString());
    app.gitemnumber = item->text();
    app.gitemprice = bidLimitText(leadingNumber(bid->text()));
    app.whatdollar = currencypopup->listIndex();
    app.settings().biddingengine = 0;
    const auto site = core::siteFromButtons(ebayradio->value(), autoradio->value(), app.settings().country);
    if (!site) {
        auto& conversation = bidding::conversation(*this);
        conversation.writeResultCells(app.gitemnumber, texts::NoSiteChoice);
        editfieldreceive->setText(texts::NoSiteChoice);
        conversation.restorePriceSync();
        return;
    }
    if (auto& conversation = bidding::conversation(*this); conversation.holding()) {
        conversation.discardHeld();
        scheduler::schedulerState(*this).sent = false;
        editfieldreceive->setText(QString());
    }
    app.whattype = core::motorsText(*site);
    switch (*site) {
    case Site::US:
        Stage1USA();
        break;
    case Site::Motors:
        Stage1Motors();
        break;
    case Site::UK:
        Stage1UK();
        break;
    case Site::Canada:
        Stage1Canada();
        break;
    case Site::Australia:
        Stage1Australia();
        break;
    }
}

QString MainWindow::ReturnKey(const QString& text)
{
    return scraped(*this, bidding::ReturnKey(text));
}

QString MainWindow::ReturnPass(const QString& text)
{
    return scraped(*this, bidding::ReturnPass(text));
}

QString MainWindow::WebEncrypt(const QString& text)
{
    return bidding::WebEncrypt(text);
}

QString MainWindow::ReturnUIID(const QString& text)
{
    return scraped(*this, bidding::ReturnUIID(text));
}

// Stage 1: the bid page. "Place Bid Now" is never held for TurboBid; the scheduler starts its own.
void MainWindow::Stage1USA()
{
    bidding::conversation(*this).startBid(*this, Site::US, false);
}

void MainWindow::Stage1UK()
{
    bidding::conversation(*this).startBid(*this, Site::UK, false);
}

void MainWindow::Stage1Canada()
{
    bidding::conversation(*this).startBid(*this, Site::Canada, false);
}

void MainWindow::Stage1Australia()
{
    bidding::conversation(*this).startBid(*this, Site::Australia, false);
}

void MainWindow::Stage1Motors()
{
    bidding::conversation(*this).startBid(*this, Site::Motors, false);
}

void MainWindow::stage1socket_Connected()
{
    editfieldreceive->setText(texts::Stage1Connected);
    syncropricetimer->setMode(0);
}

void MainWindow::stage1socket_Error(int code)
{
    Q_UNUSED(code)
    bidding::conversation(*this).finish(texts::Stage1Error, true);
}

void MainWindow::stage1socket_PageReceived(const QString& address, int status, const HttpHeaders& headers,
                                           const QString& content)
{
    Q_UNUSED(address)
    Q_UNUSED(status)
    Q_UNUSED(content)
    cookie.clear();
    ExtractCookies(headers);
    const QString target = ExtractURL(headers);
    stage1socket->close();
    // The cookies and then the password go only to the sign-in host the site is configured with.
    auto& conversation = bidding::conversation(*this);
    if (conversation.stopIfEnded())
        return;
    const QString signInHost = conversation.hosts().signIn[core::hostsIndex(conversation.site())];
    if (!bidding::signInAddressAllowed(target, signInHost)) {
        conversation.finish(texts::Stage15Error, true);
        return;
    }
    Stage15USA(target);
}

// Stage 1.5: the sign-in page, one operation for every site.
void MainWindow::Stage15USA(const QString& text)
{
    stage15socket->setRequestHeader(CookieHeader, BuildCookieToSend(cookie));
    stage15socket->get(text);
}

void MainWindow::stage15socket_Connected()
{
    editfieldreceive->setText(texts::Stage15Connected);
    syncropricetimer->setMode(0);
}

void MainWindow::stage15socket_Error(int code)
{
    Q_UNUSED(code)
    bidding::conversation(*this).finish(texts::Stage15Error, true);
}

void MainWindow::stage15socket_PageReceived(const QString& address, int status, const HttpHeaders& headers,
                                            const QString& content)
{
    Q_UNUSED(status)
    Q_UNUSED(content)
    ExtractCookies(headers);
    stage15socket->close();
    if (bidding::conversation(*this).stopIfEnded())
        return;
    switch (bidding::conversation(*this).site()) {
    case Site::US:
        Stage2USA(address); // posted back to the sign-in page it came from
        break;
    case Site::Motors:
        Stage2Motors();
        break;
    case Site::UK:
        Stage2UK();
        break;
    case Site::Canada:
        Stage2Canada();
        break;
    case Site::Australia:
        Stage2Australia();
        break;
    }
}

namespace {

// Stage 2: the sign-in form with the bid page of the item as its return address.
void postSignInForm(MainWindow& window, Site site, const QString& fetchedAddress)
{
    const auto& conversation = bidding::conversation(window);
    const VantrelApp& app = App();
    const bidding::SignInSettings settings{window.login->text(), window.passwd->text(), app.settings().idlowercase,
                                           app.settings().passwordlowercase, app.settings().webencoded};
    const QString ru = bidding::signInReturnAddress(site, conversation.hosts(), conversation.order().itemNumber,
                                                    conversation.order().bidLimit);
    window.Stage2Socket->setRequestHeader(CookieHeader, window.BuildCookieToSend(window.cookie));
    window.Stage2Socket->setFormData(bidding::signInForm(settings, ru));
    window.Stage2Socket->post(bidding::signInPostAddress(site, conversation.hosts(), fetchedAddress));
}

void getConfirmationPage(MainWindow& window, const QString& address)
{
    window.Stage3Socket->setRequestHeader(CookieHeader, window.BuildCookieToSend(window.cookie));
    window.Stage3Socket->get(address);
}

// Stage 4: the confirm-bid form from the page's hidden values, or a stop before anything is sent.
void postConfirmBidForm(MainWindow& window, Site site, const QString& page)
{
    auto& conversation = bidding::conversation(window);
    VantrelApp& app = App();
    const bidding::ConfirmBidOrder order{site, conversation.order().itemNumber, conversation.order().bidLimit,
                                         window.login->text(), app.settings().idlowercase};
    const bidding::ConfirmBidPlan plan = bidding::planConfirmBid(order, page, conversation.hosts());
    switch (plan.stop) {
    case bidding::ConfirmBidStop::BidTooLow:
        if (app.settings().autobid)
            scheduler::rearmTick(window);
        conversation.finish(plan.statusText, true);
        return;
    case bidding::ConfirmBidStop::MissingValue:
        window.editfieldreceive->setText(plan.statusText);
        showPageInDebugWindow(page); // when the preferences window's debug box is ticked
        conversation.finish(plan.statusText, true);
        return;
    case bidding::ConfirmBidStop::None:
        break;
    }
    if (!plan.statusText.isEmpty())
        window.editfieldreceive->setText(plan.statusText);
    window.Stage4Socket->setRequestHeader(CookieHeader, window.BuildCookieToSend(window.cookie));
    window.Stage4Socket->setFormData(plan.form);
    conversation.noteConfirmSent();
    window.Stage4Socket->post(plan.address);
}

} // namespace

void MainWindow::Stage2USA(const QString& text)
{
    postSignInForm(*this, Site::US, text);
}

void MainWindow::Stage2Motors()
{
    postSignInForm(*this, Site::Motors, QString());
}

void MainWindow::Stage2UK()
{
    postSignInForm(*this, Site::UK, QString());
}

void MainWindow::Stage2Canada()
{
    postSignInForm(*this, Site::Canada, QString());
}

void MainWindow::Stage2Australia()
{
    postSignInForm(*this, Site::Australia, QString());
}

void MainWindow::Stage2Socket_Connected()
{
    editfieldreceive->setText(texts::Stage2Connected);
    syncropricetimer->setMode(0);
}

void MainWindow::Stage2Socket_Error(int code)
{
    Q_UNUSED(code)
    bidding::conversation(*this).finish(texts::Stage2Error, true);
}

void MainWindow::Stage2Socket_PageReceived(const QString& address, int status, const HttpHeaders& headers,
                                           const QString& content)
{
    Q_UNUSED(address)
    Q_UNUSED(status)
    Q_UNUSED(content)
    ExtractCookies(headers);
    auto& conversation = bidding::conversation(*this);
    // Every site, Motors included, confirms on the United States bid page.
    const QString confirmation =
        bidding::confirmationPageAddress(conversation.hosts(), conversation.order().itemNumber);
    Stage2Socket->close();
    if (conversation.stopIfEnded())
        return;
    switch (conversation.site()) {
    case Site::US:
        Stage3USA(confirmation);
        break;
    case Site::Motors:
        Stage3Motors(confirmation);
        break;
    case Site::UK:
        Stage3UK(confirmation);
        break;
    case Site::Canada:
        Stage3Canada(confirmation);
        break;
    case Site::Australia:
        Stage3Australia(confirmation);
        break;
    }
}

// Stage 3: the confirmation page; the five sites fetch it alike.
void MainWindow::Stage3USA(const QString& text)
{
    getConfirmationPage(*this, text);
}

void MainWindow::Stage3Motors(const QString& text)
{
    getConfirmationPage(*this, text);
}

void MainWindow::Stage3UK(const QString& text)
{
    getConfirmationPage(*this, text);
}

void MainWindow::Stage3Australia(const QString& text)
{
    getConfirmationPage(*this, text);
}

void MainWindow::Stage3Canada(const QString& text)
{
    getConfirmationPage(*this, text);
}

void MainWindow::Stage3Socket_Connected()
{
    editfieldreceive->setText(texts::Stage3Connected);
}

void MainWindow::Stage3Socket_Error(int code)
{
    Q_UNUSED(code)
    bidding::conversation(*this).finish(texts::Stage3Error, true);
}

void MainWindow::Stage3Socket_PageReceived(const QString& address, int status, const HttpHeaders& headers,
                                           const QString& content)
{
    Q_UNUSED(address)
    Q_UNUSED(status)
    ExtractCookies(headers);
    Stage3Socket->close();
    auto& conversation = bidding::conversation(*this);
    if (conversation.stopIfEnded())
        return;
    VantrelApp& app = App();
    if (conversation.holdsForTurbo()) {
        // Switched off since the aim: holding now would leave the row to be bid twice.
        if (!app.settings().tbid) {
            conversation.finish(texts::TurboSwitchedOff, true);
            return;
        }
        if (conversation.holdCancelled()) {
            conversation.finish(texts::HoldReleased, true);
            return;
        }
        storecontent = content;
        conversation.hold(content);
        tbid1status->setText(QStringLiteral("Aim"));
        editfieldreceive->setText(texts::Stage3Holding);
        if (enableauto->value()) {
            scheduler::rearmTick(*this);
            app.settings().autobid = true;
        }
        return;
    }
    switch (conversation.site()) {
    case Site::US:
        Stage4USA(content);
        break;
    case Site::Motors:
        Stage4Motors(content);
        break;
    case Site::UK:
        Stage4UK(content);
        break;
    case Site::Canada:
        Stage4Canada(content);
        break;
    case Site::Australia:
        Stage4Australia(content);
        break;
    }
}

void MainWindow::Stage4USA(const QString& text)
{
    postConfirmBidForm(*this, Site::US, text);
}

void MainWindow::Stage4Motors(const QString& text)
{
    postConfirmBidForm(*this, Site::Motors, text);
}

void MainWindow::Stage4UK(const QString& text)
{
    postConfirmBidForm(*this, Site::UK, text);
}

void MainWindow::Stage4Canada(const QString& text)
{
    postConfirmBidForm(*this, Site::Canada, text);
}

void MainWindow::Stage4Australia(const QString& text)
{
    postConfirmBidForm(*this, Site::Australia, text);
}

void MainWindow::Stage4Socket_Connected()
{
    editfieldreceive->setText(texts::Stage4Connected);
}

void MainWindow::Stage4Socket_Error(int code)
{
    Q_UNUSED(code)
    bidding::conversation(*this).finish(texts::Stage4Error, true);
}

void MainWindow::Stage4Socket_PageReceived(const QString& address, int status, const HttpHeaders& headers,
                                           const QString& content)
{
    Q_UNUSED(address)
    Q_UNUSED(status)
    Stage4Socket->close();
    auto& conversation = bidding::conversation(*this);
    const bidding::BidResult result = bidding::classifyBidReply(headers, content);
    editfieldreceive->setText(result.text);
    conversation.writeResultCells(conversation.order().itemNumber, editfieldreceive->text());
    if (App().settings().autobid)
        scheduler::rearmTick(*this);
    conversation.restorePriceSync();
    conversation.resetTurboIndicator();
    conversation.finished();
    if (bidding::isPlaced(result.outcome)) {
        conversation.notePostBid();
        httpUpdatebidUSA->get(
            bidding::postBidItemAddress(conversation.site(), conversation.hosts(), conversation.order().itemNumber));
    }
}

void MainWindow::ExtractCookies(const HttpHeaders& headers)
{
    bidding::ExtractCookies(headers, cookie);
}

QString MainWindow::ExtractURL(const HttpHeaders& headers)
{
    return bidding::ExtractURL(headers);
}

QString MainWindow::BuildCookieToSend(const OrderedTextMap& cookies)
{
    return bidding::BuildCookieToSend(cookies);
}
