#pragma once
// The one bid conversation of the main window: the site and the bid order it was started with, whether
// it is under way, whether a TurboBid confirmation page is held (and for which item), and the item of
// the last post-bid request. The stage requests and their replies are the main window's handlers
// (MainWindowBidding.cpp); they read what they need from here, so that nothing a later click, a site
// button or another start does can change a bid in flight.
//
// Use from the scheduler:
//   BidConversation& c = bidding::conversation(mainWindow());
//   if (c.busy()) -> defer the due row to a later tick (a start now would be refused);
//   else fill App's gitemnumber, gitemprice and whatdollar, then
//        c.startBid(window, site, holdForTurbo)   // site from core::siteForRow(IsMotors, country)
//   The TurboBid send:   c.sendHeld(window, item)  // false: nothing held for that item, nothing sent
//   TurboBid or automatic bidding switched off, the held row gone or its order edited:  c.discardHeld()
// A held page is sent only through sendHeld: calling a Stage4 operation directly would leave it held.
#include <QLatin1String>
#include <QObject>
#include <QString>

#include <optional>

#include "core/bidding/BidOrder.h"

class MainWindow;
class ModeTimer;

namespace bidding {

namespace texts {
// Texts of the ends that have no text of the site's own.
inline constexpr QLatin1String AlreadyBidding("Bid not placed - another bid is in progress");
inline constexpr QLatin1String NoSiteChoice("Bid not placed - eBay Motors can only be used with the US home site");
inline constexpr QLatin1String TurboSwitchedOff("TurboBid switched off - bid not sent");
inline constexpr QLatin1String HoldReleased("TurboBid hold released - bid not sent");
inline constexpr QLatin1String EndPassed("Not bid - the auction ended before the bid went out");
inline constexpr QLatin1String NoPassword("Bid not placed - the password is empty");
} // namespace texts

// The bid order as the conversation keeps it from its start on.
struct BidRequest
{
    QString itemNumber;
    QString bidLimit;
    int currency = 0; // CurrencyIndex
};

enum class StartResult {
    Started,
    Busy,   // a conversation runs or a page is held: nothing was touched
    Refused // the order cannot go on the wire; the status field and the item's result cells say why
};

class BidConversation final : public QObject
{
    Q_OBJECT
public:
    explicit BidConversation(MainWindow& window);

    // Stages 1 to 4 under way (also the send of a held page, until its result, error or stop).
    bool running() const { return m_running; }
    // A confirmation page is held for the TurboBid send.
    bool holding() const { return m_holding; }
    // A start now would be refused.
    bool busy() const { return m_running || m_holding; }
    // The item of the held page; "" when nothing is held.
    QString heldItem() const { return m_holding ? m_order.itemNumber : QString(); }
    QString heldPage() const { return m_holding ? m_heldPage : QString(); }
    // The order the held page was fetched for (on site()); none when nothing is held. The page carries
    // that order, so a row edited since the aim must not be sent with it.
    std::optional<BidRequest> heldOrder() const { return m_holding ? std::optional(m_order) : std::nullopt; }

    // The current conversation (or the last one, once it has ended).
    core::Site site() const { return m_site; }
    const BidRequest& order() const { return m_order; }
    bool holdsForTurbo() const { return m_holdForTurbo; }
    // Automatic bidding switched off while an aim is still on its way to the confirmation page: the
    // page must not be held then, since no tick would come to send it or let it go.
    void cancelPendingHold()
    {
        if (m_running && m_holdForTurbo)
            m_holdCancelled = true;
    }
    bool holdCancelled() const { return m_holdCancelled; }
    // The hosts of every site as the hosts table has them now.
    static BidHosts hosts();

    // Starts a conversation on `site` with the bid order in App (gitemnumber, gitemprice, whatdollar),
    // which it copies; every later stage uses the copy and the site. Sets App's whattype, pricetimer
    // and biddingengine for the neighbours that read them. With `holdForTurbo` the confirmation page
    // is held after stage 3 (only the scheduler's TurboBid aim asks for that). An item number that is
    // not all digits or a bid limit that is not a plain decimal number is refused before stage 1.
    // Callers empty the status field before; the scheduler also marks its row and pauses the sync.
    // An empty password is refused as well: a sign-in without one cannot place the bid.
    // `auctionEnd` (site-clock calendar seconds, the scheduler's rows) ends the conversation once the
    // end has passed and its confirm-bid form has not gone out, so that the next row can start.
    StartResult startBid(MainWindow& window, core::Site site, bool holdForTurbo,
                         std::optional<qint64> auctionEnd = std::nullopt);

    // The TurboBid send: posts the confirm-bid form of the page held for `item`. False, and nothing
    // sent, when no page is held or it is held for another item. The "Bid!!!" indicator is the
    // caller's; set it before the call: a page that stops before the form (minimum bid, missing value)
    // ends the conversation within the call, sets the indicator back and leaves running() false.
    bool sendHeld(MainWindow& window, const QString& item);
    // Lets a held page go without sending it: the price sync is restored and the status field and
    // the item's result cells say that the bid was not sent.
    void discardHeld();

    // The last post-bid item-page request on httpUpdatebidUSA: the item, Motors flag and currency of
    // the bid it was sent for (the post-bid reader uses them, not App's fields, which a later bid may
    // have overwritten by the time the page arrives).
    QString postBidItem() const { return m_postBidItem; }
    bool postBidMotors() const { return m_postBidMotors; }
    int postBidCurrency() const { return m_postBidCurrency; }

    // The Mode the price sync goes back to at every end: repeating for the intervals 1 to 5 of the
    // sync menu (App's syncindex), off otherwise. Taken from the menu, not from the Mode at the start,
    // so that a pause that began during another pause cannot leave the sync off.
    static int priceSyncMode();

    // The steps of the main window's handlers.
    void hold(const QString& page);
    // Ends the conversation: status text, the price sync restored; with `resultCells` the text also goes
    // into the item's result cells and the TurboBid indicator is set back.
    void finish(const QString& statusText, bool resultCells);
    // Ends the conversation with the reply's result, which has been written already.
    void finished();
    // The confirm-bid form is on its way: its reply says whether the bid went in, so the auction's end
    // no longer cuts the conversation short.
    void noteConfirmSent();
    // At a stage's reply: the auction's end has passed before the confirm-bid form went out. The
    // conversation is then ended with the text in the item's result cells, and true returned.
    bool stopIfEnded();
    void notePostBid();
    void restorePriceSync() const;
    // Writes `text` into the BidStatus cell of every row whose ItemNumber is `item`.
    void writeResultCells(const QString& item, const QString& text) const;
    // TurboBid on: back to its enabled state ("-", green, not armed); off: left alone.
    void resetTurboIndicator() const;

signals:
    // A conversation or a held page has ended, by any way; emitted after the end's texts are written.
    void ended();
    // A confirmation page is now held.
    void held();

private:
    void endTimer_Action();
    void armEndTimer();
    bool endPassed() const;
    void stopAllStages() const;

    MainWindow& m_window;
    ModeTimer* m_endTimer = nullptr;
    std::optional<qint64> m_auctionEnd;
    bool m_confirmSent = false;
    core::Site m_site = core::Site::US;
    BidRequest m_order;
    bool m_running = false;
    bool m_holding = false;
    bool m_holdForTurbo = false;
    bool m_holdCancelled = false;
    QString m_heldPage;
    QString m_postBidItem;
    bool m_postBidMotors = false;
    int m_postBidCurrency = 0;
};

// The main window's conversation (made on first use, a child named "bidConversation").
BidConversation& conversation(MainWindow& window);

} // namespace bidding
