/*
 * Turns the bid confirmation page into a plan to post the confirm-bid form, or into a stop.
 * planConfirmBid first looks for the minimum-bid error, then scrapes key (Motors and Australia
 * only), pass and uiid. It keeps the last non-empty scraper status as it goes, then builds the
 * form with confirmBidForm and the address with confirmBidAddress. A stop returns only its status
 * text; its form and address stay empty.
 */
#include "core/bidding/ConfirmBidForm.h"

#include "core/bidding/HiddenValues.h"
#include "core/bidding/SignInForm.h"
#include "platform/Text.h"

namespace bidding {

using core::Site;

namespace {

bool usesKeyForm(Site site)
{
    // These two sites send the layout with "key" and "BIN_button"; every other site sends the
    // "confirmbid" layout.
    return site == Site::Motors || site == Site::Australia;
}

// Keeps the latest text a scraper gave: each replaces the one before, as in the status field.
void noteStatus(QString& status, const HiddenValue& scraped)
{
    // An empty status leaves the earlier one, so if pass gives "" and uiid gives "Problem placing
    // bid - Missing Key", the plan shows the latter.
    if (!scraped.status.isEmpty())
        status = scraped.status;
}

ConfirmBidPlan stopWith(ConfirmBidStop stop, const QString& text)
{
    ConfirmBidPlan plan;
    plan.stop = stop;
    plan.statusText = text;
    return plan;
}

} // namespace

OrderedTextMap confirmBidForm(const ConfirmBidOrder& order, const PageValues& values)
{
    // signInUserId applies the order's lower-case flag to the typed id before it goes into "user".
    const QString user = signInUserId(order.userId, order.idLowerCase);
    OrderedTextMap form;
    // The map keeps keys in the order they are set, and that order is the order sent, so the calls
    // below must not be reordered.
    form.setValue(QStringLiteral("MfcISAPICommand"), QStringLiteral("MakeBid"));
    form.setValue(QStringLiteral("item"), order.itemNumber);
    form.setValue(QStringLiteral("maxbid"), order.bidLimit);
    if (!usesKeyForm(order.site)) {
        form.setValue(QStringLiteral("quant"), 1);
        form.setValue(QStringLiteral("uiid"), values.uiid);
        form.setValue(QStringLiteral("javascriptenabled"), 1);
        form.setValue(QStringLiteral("pass"), values.pass);
        form.setValue(QStringLiteral("user"), user);
        form.setValue(QStringLiteral("mode"), 1);
        form.setValue(QStringLiteral("confirmbid"), QStringLiteral("Confirm Bid"));
        form.setValue(QStringLiteral("co_partnerid"), QStringLiteral("2"));
        form.setValue(QStringLiteral("fb"), QStringLiteral("0"));
        return form;
    }
    // Australia puts "uiid" before "quant"; Motors puts "quant" first.
    if (order.site == Site::Australia) {
        form.setValue(QStringLiteral("uiid"), values.uiid);
        form.setValue(QStringLiteral("quant"), 1);
    } else {
        form.setValue(QStringLiteral("quant"), 1);
        form.setValue(QStringLiteral("uiid"), values.uiid);
    }
    // An empty "userid" goes out next to the filled "user".
    form.setValue(QStringLiteral("userid"), QString());
    form.setValue(QStringLiteral("key"), values.key);
    form.setValue(QStringLiteral("javascriptenabled"), 1);
    form.setValue(QStringLiteral("pass"), values.pass);
    form.setValue(QStringLiteral("user"), user);
    form.setValue(QStringLiteral("mode"), 1);
    form.setValue(QStringLiteral("BIN_button"), QStringLiteral("Confirm Bid"));
    return form;
}

QString confirmBidAddress(Site site, const BidHosts& hosts)
{
    const QString prefix = core::isMotors(site) ? QStringLiteral("/ebaymotors") : QString();
    return QStringLiteral("http://") + hosts.bid[core::hostsIndex(site)] + prefix + QStringLiteral("/ws/eBayISAPI.dll");
}

ConfirmBidPlan planConfirmBid(const ConfirmBidOrder& order, const QString& page, const BidHosts& hosts)
{
    // This is tested before any scraping, so a page with the minimum-bid error stops as BidTooLow
    // even if it holds every hidden value.
    if (findText(page, QStringLiteral("MakeBidErrorMinBid")) > 0)
        return stopWith(ConfirmBidStop::BidTooLow, QStringLiteral("Bid amount too low."));

    QString status;
    PageValues values;
    if (usesKeyForm(order.site)) {
        const HiddenValue key = ReturnKey(page);
        // A key stop drops whatever status the key scraper gave and shows only the stop text.
        if (key.value.isEmpty())
            return stopWith(ConfirmBidStop::MissingValue, QStringLiteral("Problem with placing bid"));
        noteStatus(status, key);
        values.key = key.value;
    }
    const HiddenValue pass = ReturnPass(page);
    // A United States order goes on with an empty pass; every other site stops here.
    if (pass.value.isEmpty() && order.site != Site::US)
        return stopWith(ConfirmBidStop::MissingValue, QStringLiteral("Problem with Password encoding"));
    noteStatus(status, pass);
    values.pass = pass.value;

    // An empty uiid is still sent and only adds its status text.
    const HiddenValue uiid = ReturnUIID(page);
    noteStatus(status, uiid);
    values.uiid = uiid.value;

    ConfirmBidPlan plan;
    plan.statusText = status;
    plan.form = confirmBidForm(order, values);
    plan.address = confirmBidAddress(order.site, hosts);
    return plan;
}

} // namespace bidding
