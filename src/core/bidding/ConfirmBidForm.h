#pragma once
// The confirm-bid form of the last stage, built from the confirmation page: the site's form layout,
// the address it is posted to, and the stops that keep a bad page from being sent.
#include <QString>

#include "core/bidding/BidOrder.h"
#include "platform/OrderedTextMap.h"

namespace bidding {

struct ConfirmBidOrder
{
    core::Site site = core::Site::US;
    QString itemNumber;
    QString bidLimit;
    QString userId; // as typed
    bool idLowerCase = true;
};

// The hidden values of the confirmation page that go back with the form.
struct PageValues
{
    QString key; // Motors and Australia only
    QString pass;
    QString uiid;
};

// The form of the order's site with the given page values, keys in the order the site expects.
// United States, UK and Canada share one layout; Motors and Australia the other (Australia with
// "uiid" before "quant").
OrderedTextMap confirmBidForm(const ConfirmBidOrder& order, const PageValues& values);

// Where the form is posted: the site's own bid host (Motors: the United States one, under
// "/ebaymotors").
QString confirmBidAddress(core::Site site, const BidHosts& hosts);

enum class ConfirmBidStop {
    None,        // send `form` to `address`
    BidTooLow,   // the page says the bid is below the minimum: nothing is sent
    MissingValue // a hidden value the site needs is missing: nothing is sent, the page may be dumped
};

struct ConfirmBidPlan
{
    ConfirmBidStop stop = ConfirmBidStop::None;
    // For a stop, its status text. Otherwise the last text the scrapers gave ("" when none), shown
    // until the connection reports.
    QString statusText;
    OrderedTextMap form; // empty for a stop
    QString address;     // empty for a stop
};

// Checks the page, scrapes its hidden values and builds the form. The United States form goes out
// with an empty "pass"; UK, Canada, Motors and Australia stop without one; Motors and Australia also
// stop without "key". An empty "uiid" never stops.
ConfirmBidPlan planConfirmBid(const ConfirmBidOrder& order, const QString& page, const BidHosts& hosts);

} // namespace bidding
