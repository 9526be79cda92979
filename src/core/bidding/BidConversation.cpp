#include "core/bidding/BidConversation.h"

#include "core/AuctionListFile.h"
#include "core/AuctionListModel.h"
#include "core/Settings.h"
#include "core/bidding/BidOrder.h"
#include "core/bidding/ConfirmBidForm.h"
#include "core/bidding/CookieJar.h"
#include "core/bidding/ReplyClassifier.h"
#include "core/bidding/SignInForm.h"
#include "core/bidding/StatusTexts.h"
#include "core/scheduler/Scheduler.h"
#include "core/scheduler/SiteClock.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "platform/Platform.h"
#include "platform/Text.h"

#include <algorithm>
#include <utility>

namespace bidding {

using core::Site;

namespace {

const QString CookieHeader = QStringLiteral("Cookie");

// The longest single wait of the end timer; a longer one is taken in steps, each checking the clock anew.
constexpr qint64 MaxEndWaitMs = 60 * 60 * 1000;
// The confirm-bid form waits for its entry's done mark on disk until this long before the auction's end,
// however long the lead, then goes without it; only an order with no known end waits a fixed time.
constexpr qint64 DoneMarkMarginMs = 2000;
constexpr qint64 DoneMarkWaitWithoutEndMs = 10000;

} // namespace

BidConversation::BidConversation(AuctionListModel& list, Settings& settings, const StageLimits& limits, QObject* parent)
    : QObject(parent), m_list(list), m_settings(settings)
{
    setObjectName(QStringLiteral("bidConversation"));
    m_endTimer = new ModeTimer(this);
    m_endTimer->setObjectName(QStringLiteral("bidEndTimer"));
    m_endTimer->setPrecise(true);
    connect(m_endTimer, &ModeTimer::Action, this, &BidConversation::endTimer_Action);

    const auto client = [this](const QString& name, HttpClient::Kind kind, const HttpLimits& limits) {
        auto* c = new HttpClient(kind, this, limits);
        c->setObjectName(name);
        return c;
    };
    const auto Plain = HttpClient::Kind::Plain;
    const auto Tls = HttpClient::Kind::Tls; // the sign-in pages carry the password
    stage1socket = client(QStringLiteral("stage1socket"), Plain, limits.bidPage);
    connect(stage1socket, &HttpClient::Error, this, &BidConversation::stage1socket_Error);
    connect(stage1socket, &HttpClient::Connected, this, &BidConversation::stage1socket_Connected);
    connect(stage1socket, &HttpClient::PageReceived, this, &BidConversation::stage1socket_PageReceived);
    Stage2Socket = client(QStringLiteral("Stage2Socket"), Tls, limits.signIn);
    connect(Stage2Socket, &HttpClient::Error, this, &BidConversation::Stage2Socket_Error);
    connect(Stage2Socket, &HttpClient::Connected, this, &BidConversation::Stage2Socket_Connected);
    connect(Stage2Socket, &HttpClient::PageReceived, this, &BidConversation::Stage2Socket_PageReceived);
    Stage3Socket = client(QStringLiteral("Stage3Socket"), Plain, limits.confirmationPage);
    connect(Stage3Socket, &HttpClient::PageReceived, this, &BidConversation::Stage3Socket_PageReceived);
    connect(Stage3Socket, &HttpClient::Error, this, &BidConversation::Stage3Socket_Error);
    connect(Stage3Socket, &HttpClient::Connected, this, &BidConversation::Stage3Socket_Connected);
    Stage4Socket = client(QStringLiteral("Stage4Socket"), Plain, limits.confirmBid);
    connect(Stage4Socket, &HttpClient::Error, this, &BidConversation::Stage4Socket_Error);
    connect(Stage4Socket, &HttpClient::Connected, this, &BidConversation::Stage4Socket_Connected);
    connect(Stage4Socket, &HttpClient::PageReceived, this, &BidConversation::Stage4Socket_PageReceived);
    stage15socket = client(QStringLiteral("stage15socket"), Tls, limits.signInPage);
    connect(stage15socket, &HttpClient::Error, this, &BidConversation::stage15socket_Error);
    connect(stage15socket, &HttpClient::Connected, this, &BidConversation::stage15socket_Connected);
    connect(stage15socket, &HttpClient::PageReceived, this, &BidConversation::stage15socket_PageReceived);

    connect(Stage4Socket, &HttpClient::RequestSent, this, [this] { m_bid.formSent = true; });
}

StartResult BidConversation::startBid(const BidRequest& order)
{
    if (busy() || m_stopped)
        return StartResult::Busy;
    // Nothing runs or is held here: whatever the last bid left goes.
    m_bid = Bid{};
    m_bid.order = order;
    QString why;
    if (!validBidOrder(order.itemNumber, order.bidLimit, &why)) {
        finish(why, true);
        return StartResult::Refused;
    }
    if (order.password.isEmpty()) {
        finish(texts::NoPassword, true);
        return StartResult::Refused;
    }

    m_bid.running = true;
    m_settings.biddingengine = 0;
    armEndTimer();
    ++m_conversationNumber;
    stage1socket->get(stage1Address(order.site, hosts(), order.itemNumber, order.bidLimit));
    // On disk from the next turn on, done and explained, while stage 1 is on its way: a crash before the
    // bid's own texts then leaves the entry neither bid again nor silent.
    m_list.setBidUnderWay(order.itemNumber);
    return StartResult::Started;
}

bool BidConversation::sendHeld(const QString& item)
{
    if (!m_bid.holding || !sameItem(item, m_bid.order.itemNumber))
        return false;
    m_bid.holding = false;
    m_bid.running = true;
    // Until the form has left (it may wait for the done mark): nothing is sent after the end.
    armEndTimer();
    const QString page = m_bid.heldPage;
    m_bid.heldPage.clear();
    Stage4(m_bid.order.site, page);
    return true;
}

void BidConversation::discardHeld()
{
    if (!m_bid.holding)
        return;
    m_bid.heldPage.clear();
    finish(texts::HoldReleased, true);
}

void BidConversation::refuse(const QString& item, const QString& text)
{
    writeResultCells(item, text);
    emit statusText(text);
    restorePriceSync();
    // Ends as every other bid does, so that the next due row starts at once rather than at the next tick.
    emit ended();
}

BidHosts BidConversation::hosts()
{
    return bidHostsFrom(platform::hosts());
}

void BidConversation::restorePriceSync() const
{
    emit priceSyncResumeWanted();
}

// ---- stage 1: the bid page

void BidConversation::stage1socket_Connected()
{
    emit statusText(texts::Stage1Connected);
    pausePriceSync();
}

void BidConversation::stage1socket_Error(int)
{
    finish(texts::Stage1Error, true);
}

void BidConversation::stage1socket_PageReceived(const QString&, int, const HttpHeaders& headers, const QString&)
{
    cookie.clear();
    ExtractCookies(headers, cookie);
    const QString target = ExtractURL(headers);
    stage1socket->close();
    if (stopIfEnded())
        return;
    // The cookies and then the password go only to the sign-in host the site is configured with.
    const QString signInHost = hosts().signIn[core::hostsIndex(m_bid.order.site)];
    if (!signInAddressAllowed(target, signInHost)) {
        finish(texts::Stage15Error, true);
        return;
    }
    Stage15(target);
}

// ---- stage 1.5: the sign-in page

void BidConversation::Stage15(const QString& address)
{
    stage15socket->setRequestHeader(CookieHeader, BuildCookieToSend(cookie));
    stage15socket->get(address);
}

void BidConversation::stage15socket_Connected()
{
    emit statusText(texts::Stage15Connected);
    pausePriceSync();
}

void BidConversation::stage15socket_Error(int)
{
    finish(texts::Stage15Error, true);
}

void BidConversation::stage15socket_PageReceived(const QString& address, int, const HttpHeaders& headers,
                                                 const QString&)
{
    ExtractCookies(headers, cookie);
    stage15socket->close();
    if (stopIfEnded())
        return;
    // The United States form is posted back to the sign-in page it came from.
    Stage2(m_bid.order.site, m_bid.order.site == Site::US ? address : QString());
}

// ---- stage 2: the sign-in form, with the bid page of the item as its return address

void BidConversation::Stage2(Site site, const QString& fetchedAddress)
{
    const SignInSettings settings{m_bid.order.login, m_bid.order.password, m_settings.idlowercase,
                                  m_settings.passwordlowercase, m_settings.webencoded};
    const QString ru = signInReturnAddress(site, hosts(), m_bid.order.itemNumber, m_bid.order.bidLimit);
    Stage2Socket->setRequestHeader(CookieHeader, BuildCookieToSend(cookie));
    Stage2Socket->setFormData(signInForm(settings, ru));
    Stage2Socket->post(signInPostAddress(site, hosts(), fetchedAddress));
}

void BidConversation::Stage2Socket_Connected()
{
    emit statusText(texts::Stage2Connected);
    pausePriceSync();
}

void BidConversation::Stage2Socket_Error(int)
{
    finish(texts::Stage2Error, true);
}

void BidConversation::Stage2Socket_PageReceived(const QString&, int, const HttpHeaders& headers, const QString&)
{
    ExtractCookies(headers, cookie);
    // Every site, Motors included, confirms on the United States bid page.
    const QString confirmation = confirmationPageAddress(hosts(), m_bid.order.itemNumber);
    Stage2Socket->close();
    if (stopIfEnded())
        return;
    Stage3(confirmation);
}

// ---- stage 3: the confirmation page; the five sites fetch it alike

void BidConversation::Stage3(const QString& address)
{
    Stage3Socket->setRequestHeader(CookieHeader, BuildCookieToSend(cookie));
    Stage3Socket->get(address);
}

void BidConversation::Stage3Socket_Connected()
{
    emit statusText(texts::Stage3Connected);
}

void BidConversation::Stage3Socket_Error(int)
{
    finish(texts::Stage3Error, true);
}

void BidConversation::Stage3Socket_PageReceived(const QString&, int, const HttpHeaders& headers, const QString& content)
{
    ExtractCookies(headers, cookie);
    Stage3Socket->close();
    if (stopIfEnded())
        return;
    if (m_bid.order.holdForTurbo) {
        // Switched off since the aim: holding now would leave the row to be bid twice.
        if (!m_settings.tbid) {
            finish(texts::TurboSwitchedOff, true);
            return;
        }
        if (m_bid.holdCancelled) {
            finish(texts::HoldReleased, true);
            return;
        }
        hold(content);
        emit turboIndicator(TurboBidState::TurboAim, false);
        emit statusText(texts::Stage3Holding);
        return;
    }
    Stage4(m_bid.order.site, content);
}

// ---- stage 4: the confirm-bid form from the page's hidden values, or a stop before anything is sent

void BidConversation::Stage4(Site site, const QString& page)
{
    const ConfirmBidOrder order{site, m_bid.order.itemNumber, m_bid.order.bidLimit, m_bid.order.login,
                                m_settings.idlowercase};
    const ConfirmBidPlan plan = planConfirmBid(order, page, hosts());
    switch (plan.stop) {
    case ConfirmBidStop::BidTooLow:
        if (m_settings.autobid)
            emit tickWanted();
        finish(plan.statusText, true);
        return;
    case ConfirmBidStop::MissingValue:
        emit statusText(plan.statusText);
        if (m_settings.debugBoxTicked)
            emit failedPage(page);
        finish(plan.statusText, true);
        return;
    case ConfirmBidStop::None:
        break;
    }
    if (!plan.statusText.isEmpty())
        emit statusText(plan.statusText);
    Stage4Socket->setRequestHeader(CookieHeader, BuildCookieToSend(cookie));
    Stage4Socket->setFormData(plan.form);
    // The entry marked done is on disk before the form leaves. Its write was handed over at the start
    // (for TurboBid at the aim), so the form seldom waits; when it does, the thread does not, and a disk
    // that does not answer is waited for only until shortly before the end, or until another entry falls
    // due (sendWithoutDoneMark). The end timer stays armed meanwhile: nothing leaves after the end.
    m_bid.doneMarkWait = m_list.whenDoneMarkKept(
        this, doneMarkWaitMs(), [this, address = plan.address, conversation = m_conversationNumber] {
            if (conversation != m_conversationNumber || !m_bid.running || m_bid.confirmSent || stopIfEnded())
                return false;
            noteConfirmSent();
            Stage4Socket->post(address);
            return true;
        });
}

void BidConversation::sendWithoutDoneMark()
{
    if (awaitsDoneMark())
        m_list.giveUpDoneMarkWait(std::exchange(m_bid.doneMarkWait, 0));
}

int BidConversation::doneMarkWaitMs() const
{
    if (!m_bid.order.auctionEnd)
        return DoneMarkWaitWithoutEndMs;
    return int(std::clamp<qint64>(msToEnd() - DoneMarkMarginMs, 0, MaxEndWaitMs));
}

void BidConversation::Stage4Socket_Connected()
{
    emit statusText(texts::Stage4Connected);
}

void BidConversation::Stage4Socket_Error(int)
{
    finish(texts::Stage4Error, true);
}

void BidConversation::Stage4Socket_PageReceived(const QString&, int, const HttpHeaders& headers, const QString& content)
{
    Stage4Socket->close();
    const BidResult result = classifyBidReply(headers, content);
    emit statusText(result.text);
    writeResultCells(m_bid.order.itemNumber, result.text);
    if (m_settings.autobid)
        emit tickWanted();
    restorePriceSync();
    resetTurboIndicator();
    finished();
    if (isPlaced(result.outcome))
        emit bidPlaced(m_bid.order.itemNumber, m_bid.order.site, m_bid.order.currency);
}

// ---- ends

void BidConversation::hold(const QString& page)
{
    m_bid.heldPage = page;
    m_bid.running = false;
    m_bid.holding = true;
    // The tick lets a held page go once its row has ended; the send itself is never cut short.
    m_endTimer->setMode(0);
    emit held();
    releaseKeeping();
}

void BidConversation::finish(const QString& text, bool resultCells)
{
    m_bid.running = false;
    m_bid.holding = false;
    m_endTimer->setMode(0);
    emit statusText(text);
    if (resultCells) {
        writeResultCells(m_bid.order.itemNumber, text);
        resetTurboIndicator();
    }
    restorePriceSync();
    emit ended();
    releaseKeeping();
}

void BidConversation::finished()
{
    m_bid.running = false;
    m_endTimer->setMode(0);
    emit ended();
    releaseKeeping();
}

void BidConversation::releaseKeeping()
{
    // After ended() and held(), which queue the start of the next due row. A held page keeps its entries
    // marked done on disk: its send must not wait for a write.
    if (m_bid.running)
        return;
    if (!m_bid.holding)
        m_list.setBidUnderWay(QString());
    m_list.keep(AuctionListModel::Keeping::BidEnded);
}

QuitStop BidConversation::stopForQuit()
{
    m_stopped = true;
    const bool running = m_bid.running;
    if (!running && !m_bid.holding)
        return QuitStop::Idle;
    const bool formOut = running && m_bid.formSent;
    m_bid.running = false;
    m_bid.holding = false;
    m_bid.heldPage.clear();
    m_endTimer->setMode(0);
    stopAllStages();
    Stage4Socket->close();
    writeResultCells(m_bid.order.itemNumber, formOut ? texts::QuitBeforeReply : texts::QuitBeforeBid);
    m_list.setBidUnderWay(QString());
    m_list.keep(AuctionListModel::Keeping::BidEnded);
    return formOut ? QuitStop::AfterForm : QuitStop::BeforeForm;
}

void BidConversation::noteConfirmSent()
{
    // Its reply says whether the bid went in, so the auction's end no longer cuts the conversation short.
    m_bid.confirmSent = true;
    m_endTimer->setMode(0);
}

bool BidConversation::stopIfEnded()
{
    if (!m_bid.running || m_bid.confirmSent || !endPassed())
        return false;
    stopAllStages();
    finish(texts::EndPassed, true);
    return true;
}

qint64 BidConversation::siteSecondsAt(const DateValue& local) const
{
    const QString hours = m_hoursText ? m_hoursText() : QString();
    return scheduler::siteClockSeconds(scheduler::ReturnSiteClock(hours, local));
}

qint64 BidConversation::siteNow() const
{
    return siteSecondsAt(DateValue::now());
}

qint64 BidConversation::msToEnd() const
{
    // The whole seconds and the milliseconds from one reading: two readings that straddle a second would
    // put the end a whole second off.
    const Clock& clock = platform::clock();
    const QDateTime now = clock.now();
    return (*m_bid.order.auctionEnd - siteSecondsAt(DateValue(now, clock.twelveHour()))) * 1000 - now.time().msec();
}

bool BidConversation::endPassed() const
{
    return m_bid.order.auctionEnd && siteNow() >= *m_bid.order.auctionEnd;
}

void BidConversation::armEndTimer()
{
    m_endTimer->setMode(0);
    if (!m_bid.running || m_bid.confirmSent || !m_bid.order.auctionEnd)
        return;
    // Just after the whole second at which the end is reached on the site clock.
    const qint64 wait = msToEnd() + scheduler::TickMarginMs;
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
    stage1socket->close();
    stage15socket->close();
    Stage2Socket->close();
    Stage3Socket->close();
}

void BidConversation::writeResultCells(const QString& item, const QString& text) const
{
    m_list.setResultOf(item, sanitiseCell(BidStatus, text));
    m_list.keep();
}

void BidConversation::resetTurboIndicator() const
{
    if (!m_settings.tbid)
        return;
    m_settings.tbidstatus = false;
    emit turboIndicator(TurboBidState::TurboEnabled, true);
}

} // namespace bidding
