#pragma once
// The one bid conversation: its five stage clients, the cookie jar, the order it was started with and
// the confirmation page it may hold for TurboBid. Each stage's reply starts the next stage at once, on
// the site and with the order of the start, so that nothing a later click or another start does can
// change a bid in flight. It writes the result cells through the auction list and says everything else
// through signals: the status text, the TurboBid indicator, the price sync's pause and resume, the
// page to show when a confirmation page cannot be sent, and the placed bid for the post-bid read. The
// auction list learns which item's bid is under way, so that its entries are on disk marked done (and
// explained) from the start, and the confirm-bid form leaves only once they are.
//
//   startBid(order)  -> Started, Busy (another runs or a page is held) or Refused (the reason is shown)
//   sendHeld(item)   the TurboBid send of the page held for `item`
//   discardHeld()    TurboBid or automatic bidding off, the held row gone or its order edited
#include <QLatin1String>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "core/TurboState.h"
#include "core/bidding/BidOrder.h"
#include "platform/HttpClient.h"
#include "platform/OrderedTextMap.h"

class AuctionListModel;
class DateValue;
class HttpClient;
class HttpHeaders;
class ModeTimer;
struct Settings;

namespace bidding {

namespace texts {
// Texts of the ends that have no text of the site's own.
inline constexpr QLatin1String AlreadyBidding("Bid not placed - another bid is in progress");
inline constexpr QLatin1String NoSiteChoice("Bid not placed - eBay Motors can only be used with the US home site");
inline constexpr QLatin1String TurboSwitchedOff("TurboBid switched off - bid not sent");
inline constexpr QLatin1String HoldReleased("TurboBid hold released - bid not sent");
inline constexpr QLatin1String EndPassed("Not bid - the auction ended before the bid went out");
inline constexpr QLatin1String NoPassword("Bid not placed - the password is empty");
// A quit during a bid: the entry stays open to be bid after a restart, or stays done with its reply unread.
inline constexpr QLatin1String QuitBeforeBid("Not bid - the program quit before the bid went out");
inline constexpr QLatin1String QuitBeforeReply("Bid sent - the program quit before the reply was read");
} // namespace texts

// What a quit found the conversation doing (stopForQuit).
enum class QuitStop {
    Idle,       // no bid under way, no page held
    BeforeForm, // stages 1 to 3, the confirm-bid form not sent yet, or a page held for TurboBid
    AfterForm   // the confirm-bid form sent, its reply not read
};

enum class StartResult {
    Started,
    Busy,   // a conversation runs or a page is held: nothing was touched
    Refused // the order cannot go on the wire; the status text and the item's result cells say why
};

// The limits of each stage's client; whoever makes the conversation says them.
struct StageLimits
{
    HttpLimits bidPage;          // stage1socket
    HttpLimits signInPage;       // stage15socket
    HttpLimits signIn;           // Stage2Socket
    HttpLimits confirmationPage; // Stage3Socket
    HttpLimits confirmBid;       // Stage4Socket
};

class BidConversation final : public QObject
{
    Q_OBJECT
public:
    BidConversation(AuctionListModel& list, Settings& settings, const StageLimits& limits, QObject* parent = nullptr);

    // A new main window starts without the cookies of an earlier one.
    void clearCookies() { cookie.clear(); }

    // The hours offset as the user has it now; the site clock for the auction's end is read with it.
    void setHoursReader(std::function<QString()> reader) { m_hoursText = std::move(reader); }

    // Stages 1 to 4 under way (also the send of a held page, until its result, error or stop).
    bool running() const { return m_bid.running; }
    // A confirmation page is held for the TurboBid send.
    bool holding() const { return m_bid.holding; }
    // A start now would be refused.
    bool busy() const { return m_bid.running || m_bid.holding; }
    // The confirm-bid form is ready and waits for its entry's done mark on disk (a disk that does not
    // answer); the conversation is held meanwhile.
    bool awaitsDoneMark() const { return m_bid.running && !m_bid.confirmSent && m_bid.doneMarkWait != 0; }
    // Another entry has fallen due while the form waits for its done mark: it goes now without the mark,
    // as at the end of its wait, so that a disk that does not answer never costs another auction its bid.
    void sendWithoutDoneMark();
    // The item of the held page; "" when nothing is held.
    QString heldItem() const { return m_bid.holding ? m_bid.order.itemNumber : QString(); }
    // The order the held page was fetched for; none when nothing is held. The page carries that order,
    // so a row edited since the aim must not be sent with it.
    std::optional<BidRequest> heldOrder() const { return m_bid.holding ? std::optional(m_bid.order) : std::nullopt; }

    // The site of the current conversation (or the last one, once it has ended).
    core::Site site() const { return m_bid.order.site; }
    // Automatic bidding switched off while an aim is still on its way to the confirmation page: the
    // page must not be held then, since no tick would come to send it or let it go.
    void cancelPendingHold()
    {
        if (m_bid.running && m_bid.order.holdForTurbo)
            m_bid.holdCancelled = true;
    }
    // The hosts of every site as the hosts table has them now.
    static BidHosts hosts();

    // Starts a conversation with `order`, which it keeps; every later stage uses it. An item number that
    // is not all digits, a bid limit that is not a plain decimal number or an empty password is refused
    // before stage 1. Callers empty the status text before; the scheduler also marks its row and pauses
    // the price sync.
    StartResult startBid(const BidRequest& order);

    // The TurboBid send: posts the confirm-bid form of the page held for `item`. False, and nothing
    // sent, when no page is held or it is held for another item. The "Bid!!!" indicator is the
    // caller's; set it before the call: a page that stops before the form (minimum bid, missing value)
    // ends the conversation within the call, sets the indicator back and leaves running() false.
    bool sendHeld(const QString& item);
    // Lets a held page go without sending it: the price sync is restored and the status text and the
    // item's result cells say that the bid was not sent.
    void discardHeld();
    // A bid that cannot start (no site for it, a refused order): the status text and the item's result
    // cells say why, the price sync runs on, and ended() follows as after any other bid.
    void refuse(const QString& item, const QString& text);

    // TurboBid on: back to its enabled state ("-", green, not armed); off: left alone.
    void resetTurboIndicator() const;

    // The program quits: every stage is dropped at once and a held page let go, and the item's result
    // cells say what became of the bid (QuitBeforeBid or QuitBeforeReply). Nothing starts afterwards.
    // Emits nothing: what listens is going too.
    QuitStop stopForQuit();

signals:
    // The status field's text.
    void statusText(const QString& text) const;
    // The TurboBid indicator: text and colour of `state`, or only its text.
    void turboIndicator(TurboBidState state, bool withColour) const;
    // A confirmation page that could not be sent, for the debug window; only while the settings' debug box
    // is ticked.
    void failedPage(const QString& page);
    // The price sync stops while a stage is on the wire, and comes back at the end.
    void priceSyncPauseWanted() const;
    void priceSyncResumeWanted() const;
    // The site has taken the bid: its item page is read next.
    void bidPlaced(const QString& item, core::Site site, int currency);
    // A reply that leaves automatic bidding on: the tick is switched on again if it is not pending.
    void tickWanted();
    // A conversation, a held page or a refused start has ended, by any way; emitted after the end's texts
    // are written.
    void ended();
    // A confirmation page is now held.
    void held();

private:
    // The stages, one operation each for every site, and the replies of their clients.
    void Stage15(const QString& address);
    void Stage2(core::Site site, const QString& fetchedAddress);
    void Stage3(const QString& address);
    void Stage4(core::Site site, const QString& page);
    void stage1socket_Connected();
    void stage1socket_Error(int code);
    void stage1socket_PageReceived(const QString& address, int status, const HttpHeaders& headers,
                                   const QString& content);
    void stage15socket_Connected();
    void stage15socket_Error(int code);
    void stage15socket_PageReceived(const QString& address, int status, const HttpHeaders& headers,
                                    const QString& content);
    void Stage2Socket_Connected();
    void Stage2Socket_Error(int code);
    void Stage2Socket_PageReceived(const QString& address, int status, const HttpHeaders& headers,
                                   const QString& content);
    void Stage3Socket_Connected();
    void Stage3Socket_Error(int code);
    void Stage3Socket_PageReceived(const QString& address, int status, const HttpHeaders& headers,
                                   const QString& content);
    void Stage4Socket_Connected();
    void Stage4Socket_Error(int code);
    void Stage4Socket_PageReceived(const QString& address, int status, const HttpHeaders& headers,
                                   const QString& content);
    // Holds `page` as the confirmation page of the running aim.
    void hold(const QString& page);
    // Ends the conversation: status text, the price sync restored; with `resultCells` the text also goes
    // into the item's result cells and the TurboBid indicator is set back.
    void finish(const QString& statusText, bool resultCells);
    void finished();
    void pausePriceSync() { emit priceSyncPauseWanted(); }
    // Back in the Mode the settings' sync interval gives.
    void restorePriceSync() const;
    // Writes `text` into the BidStatus cell of every row whose ItemNumber is `item`.
    void writeResultCells(const QString& item, const QString& text) const;
    void releaseKeeping();
    void noteConfirmSent();
    // How long the form may wait for its entry's done mark on disk.
    int doneMarkWaitMs() const;
    bool stopIfEnded();
    void endTimer_Action();
    void armEndTimer();
    qint64 siteSecondsAt(const DateValue& local) const;
    qint64 siteNow() const;
    // From now to the order's auction end (which it must have), on the site clock.
    qint64 msToEnd() const;
    bool endPassed() const;
    void stopAllStages() const;

    // The stage clients, children under their given names (also their object names), and the cookie jar.
    HttpClient* stage1socket = nullptr;
    HttpClient* stage15socket = nullptr;
    HttpClient* Stage2Socket = nullptr;
    HttpClient* Stage3Socket = nullptr;
    HttpClient* Stage4Socket = nullptr;
    OrderedTextMap cookie;
    AuctionListModel& m_list;
    Settings& m_settings;
    std::function<QString()> m_hoursText;
    ModeTimer* m_endTimer = nullptr;
    bool m_stopped = false;           // stopped for a quit
    quint64 m_conversationNumber = 0; // a form waiting for the list's write goes only in its own

    // What belongs to one bid, replaced whole when a bid starts (or is refused): nothing a bid leaves
    // behind can be read by the next one.
    struct Bid
    {
        BidRequest order;
        bool running = false;
        bool holding = false;
        bool holdCancelled = false;
        bool confirmSent = false; // the form is on its way: the auction's end no longer cuts the bid short
        bool formSent = false;    // every byte of the confirm-bid form has left
        quint64 doneMarkWait = 0; // the form's wait for the done mark (the list's number for it)
        QString heldPage;
    };
    Bid m_bid;
};

} // namespace bidding
