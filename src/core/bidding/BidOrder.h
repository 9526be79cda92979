#pragma once
// The frame of one bid conversation: the hosts it talks to, the checks a bid
// order passes before anything goes on the wire, and the stage-1 address. Free of widgets and network.
#include "core/Site.h"

#include <QString>

class HostTable;

namespace bidding {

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

// Refuses an item number that is not all digits and a bid limit that is not a plain decimal number
// (isPlainBidLimit), so neither can reach a request line. `why` gets a status text when refused.
bool validBidOrder(const QString& itemNumber, const QString& bidLimit, QString* why = nullptr);

// The bid page requested first: the site's bid host, item and bid limit in the query.
QString stage1Address(core::Site site, const BidHosts& hosts, const QString& itemNumber, const QString& bidLimit);

// Whether the "location" of the first reply may receive the cookies and, next, the password: its
// host and port must be the configured sign-in host (`signInHost`, "host" or "host:port", port 443
// when none is written) and it must hold no blank and no control character.
bool signInAddressAllowed(const QString& address, const QString& signInHost);

} // namespace bidding
