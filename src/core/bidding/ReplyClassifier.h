#pragma once
// The reply to the confirm-bid form sorted into one outcome with its result text.
#include <QString>

class HttpHeaders;

namespace bidding {

// In the order the reply is tested; the first that holds is the outcome.
enum class BidOutcome {
    RestrictedLocation,  // "Cannot place bid - Restricted by bidding location"
    NoContentLength,     // "Connection Problem with bid - Please review item page"
    EmptyReply,          // "No return - Possible bid not placed"
    Placed,              // "Bid Placed"
    PlacedOutbid,        // "Bid Placed but you've been outbid."
    PlacedReserveNotMet, // "Bid Placed but reserve not met."
    BadPassword,         // "Problem logging in - Please check password"
    BadUserId,           // "Problem logging in - Please check User ID"
    BidAmount,           // "Problem with bid amount - " and the amount the page names
    Unknown              // "Possible bid problem - Please review item page"
};

struct BidResult
{
    BidOutcome outcome = BidOutcome::Unknown;
    QString text;
};

// Only "Content-Length" of the headers and the content are looked at; the status is not.
BidResult classifyBidReply(const HttpHeaders& headers, const QString& content);

// The three outcomes in which the bid went in; they are followed by the post-bid item page.
bool isPlaced(BidOutcome outcome);

} // namespace bidding
