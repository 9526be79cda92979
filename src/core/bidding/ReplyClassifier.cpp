/*
 * Sorts the reply to the confirm-bid form into one BidOutcome and its result text.
 * classifyBidReply tests fixed page markers and the Content-Length header in a set order, and the
 * first match wins. For a bid-amount problem, amountText cuts from the page the amount it names.
 */
#include "core/bidding/ReplyClassifier.h"

#include "core/TextUtilities.h"
#include "platform/HttpClient.h"
#include "platform/Text.h"

namespace bidding {

namespace {

// An amount cut from the page is never longer than this, so a page without the end marker cannot
// flood the status field and the result cells.
constexpr int kMaxAmountLength = 64;

bool holds(const QString& content, const QString& marker)
{
    // findText gives 0 for "not found", so any positive position means the marker is there.
    return findText(content, marker) > 0;
}

QString amountText(const QString& content)
{
    const QString marker = QStringLiteral("Your maximum bid -");
    // The marker and the one character after it are skipped.
    const int start = findText(content, marker) + static_cast<int>(marker.size()) + 1;
    const int end = findText(content, QStringLiteral("</font>"), start);
    // Without a closing "</font>", the rest of the page is taken and then cut to 64 characters.
    const QString amount = end > 0 ? midText(content, start, end - start) : midText(content, start);
    return leftText(amount, kMaxAmountLength);
}

BidResult result(BidOutcome outcome, const QString& text)
{
    return BidResult{outcome, text};
}

} // namespace

BidResult classifyBidReply(const HttpHeaders& headers, const QString& content)
{
    // Tested first, so a location refusal wins even when Content-Length is missing.
    if (holds(content, QStringLiteral("MakeBidErrorBuyerBlockPrefDoesNotShipToLocation")))
        return result(BidOutcome::RestrictedLocation,
                      QStringLiteral("Cannot place bid - Restricted by bidding location"));
    const QString length = headers.value(QStringLiteral("Content-Length"));
    if (length.isEmpty())
        return result(BidOutcome::NoContentLength,
                      QStringLiteral("Connection Problem with bid - Please review item page"));
    // A length whose leading number is 0, such as "0", means an empty reply.
    if (leadingInt(length) == 0)
        return result(BidOutcome::EmptyReply, QStringLiteral("No return - Possible bid not placed"));
    // Placed markers are tested before the login and amount errors, so a page with both "congrats"
    // and "just been outbid" counts as Placed.
    if (holds(content, QStringLiteral("congrats")))
        return result(BidOutcome::Placed, QStringLiteral("Bid Placed"));
    if (holds(content, QStringLiteral("just been outbid")))
        return result(BidOutcome::PlacedOutbid, QStringLiteral("Bid Placed but you've been outbid."));
    if (holds(content, QStringLiteral("AcceptBid_ReserveNotMet")))
        return result(BidOutcome::PlacedReserveNotMet, QStringLiteral("Bid Placed but reserve not met."));
    if (holds(content, QStringLiteral("Your password is not valid")))
        return result(BidOutcome::BadPassword, QStringLiteral("Problem logging in - Please check password"));
    if (holds(content, QStringLiteral("User ID is not valid")))
        return result(BidOutcome::BadUserId, QStringLiteral("Problem logging in - Please check User ID"));
    if (holds(content, QStringLiteral("Your maximum bid -")))
        return result(BidOutcome::BidAmount,
                      CleanResponse(QStringLiteral("Problem with bid amount - ") + amountText(content)));
    return result(BidOutcome::Unknown, QStringLiteral("Possible bid problem - Please review item page"));
}

bool isPlaced(BidOutcome outcome)
{
    return outcome == BidOutcome::Placed || outcome == BidOutcome::PlacedOutbid ||
           outcome == BidOutcome::PlacedReserveNotMet;
}

} // namespace bidding
