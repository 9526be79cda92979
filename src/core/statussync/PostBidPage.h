#pragma once
// The item page after a placed bid, without the object that fetches it (PostBidReader.h): its address
// and its reading, the current price and, for a Motors bid or a bid in Canadian or Australian dollars,
// the high bidder, as the one-line text that replaces the bid's result in the status field and in the
// item's result cells.
#include "core/Site.h"
#include "core/bidding/BidOrder.h"

#include <QString>

#include <optional>

namespace statussync {

// The inputs of the bid a post-bid request was sent for, kept with the request so that a bid started
// before the reply arrives cannot change how it is read.
struct PostBidOrder
{
    QString itemNumber;
    QString whatType;   // "true" for a Motors bid, else "false"
    int whatDollar = 0; // CurrencyIndex of the bid
};

// The item page read after a placed bid, on the site's item host (Motors under "/ebaymotors").
QString postBidItemAddress(core::Site site, const bidding::BidHosts& hosts, const QString& itemNumber);

// The status text the reader of `reader`'s pages makes of a page: [" High Bidder is :" bidder] " "
// " Current Bid Price is :" price. The bidder is read for Motors, Canada and Australia; the price after
// "GBP" for the United Kingdom, else after "$". Every character below 32 or above 123 is made a blank,
// so the text is one line. Bidder and price are each capped at PageValueLimit characters
// (TextUtilities.h); a page without "requested=" names no bidder.
QString postBidText(core::Site reader, const QString& page);

// Both steps. The reader follows the bid (Motors flag, ASCII case ignored, and currency), not the home
// site: core::siteForCurrency. No value for a Motors bid in another currency or a currency outside 0..3:
// the page is dropped.
std::optional<QString> readPostBidPage(const QString& page, const QString& whatType, int whatDollar);
std::optional<QString> readPostBidPage(const QString& page, const PostBidOrder& order);

} // namespace statussync
