#pragma once
// The frame of one bid conversation: the bid order and how it is made, the hosts it talks to, the
// checks an order passes before anything goes on the wire, and the stage-1 address. Free of widgets
// and network.
#include "core/Site.h"

#include <QString>

#include <optional>

class HostTable;

namespace bidding {

// A bid as it is started and kept from its start on.
struct BidRequest
{
    QString itemNumber;
    QString bidLimit; // the text that goes on the wire
    int currency = 0; // CurrencyIndex
    core::Site site = core::Site::US;
    QString login;    // as typed; lower-cased by the settings' rule where it goes out
    QString password; // as typed
    // Site-clock calendar seconds of the auction's end (the scheduler's rows): once it has passed and
    // the confirm-bid form has not gone out, the conversation ends so that the next row can start.
    std::optional<qint64> auctionEnd;
    // Hold the confirmation page for the TurboBid send instead of sending the form (the scheduler's aim).
    bool holdForTurbo = false;
};

// A bid order as "Place Bid Now" and the tick both make one: the item, the limit as it goes on the wire,
// the currency, the site and the account as typed. None when there is no site for it (an eBay Motors item
// while the home site is not the United States), which the caller refuses with texts::NoSiteChoice.
std::optional<BidRequest> bidOrder(const QString& itemNumber, const QString& bidLimit, int currency,
                                   std::optional<core::Site> site, const QString& login, const QString& password);

// The hosts ("host" or "host:port") the engine uses, per SiteIndex 0..3.
struct BidHosts
{
    QString bid[4];    // bid, confirmation and confirm-bid pages (HTTP)
    QString signIn[4]; // sign-in pages (HTTPS)
    QString item[4];   // "ViewItem" item pages (HTTP)
};
BidHosts bidHostsFrom(const HostTable& table);

// A bid limit as it may go on the wire: digits, or digits, one "." and one or two digits ("25", "25.5",
// "25.50"). A comma is refused rather than guessed as a thousands or a decimal separator, and a third
// decimal rather than rounded, since no site bids in fractions of a cent.
bool isPlainBidLimit(const QString& bidLimit);

// No bid limit: an empty text or a plain number of zero ("0", "0.00", what the entry window stores for
// an empty bid field). Such a bid is never sent.
bool isNoBidLimit(const QString& bidLimit);

// Refuses an item number that is not all digits, no bid limit (isNoBidLimit) and a bid limit that is not
// a plain decimal number (isPlainBidLimit), so none can reach a request line. `why` gets a status text
// when refused.
bool validBidOrder(const QString& itemNumber, const QString& bidLimit, QString* why = nullptr);

// The bid page requested first: the site's bid host, item and bid limit in the query.
QString stage1Address(core::Site site, const BidHosts& hosts, const QString& itemNumber, const QString& bidLimit);

// Whether the "location" of the first reply may receive the cookies and, next, the password: its
// host and port must be the configured sign-in host (`signInHost`, "host" or "host:port", port 443
// when none is written) and it must hold no blank and no control character.
bool signInAddressAllowed(const QString& address, const QString& signInHost);

} // namespace bidding
