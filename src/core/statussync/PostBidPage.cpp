#include "core/statussync/PostBidPage.h"

#include "core/TextUtilities.h"
#include "core/statussync/SyncTexts.h"
#include "platform/Text.h"

namespace statussync {

namespace {

// Each search starts where the one before found its marker, so a missing "bidder:</font>" means the
// next search covers the whole page; a missing closing marker gives an empty cut. Without "requested="
// there is no bidder on the page: cutting from its start would make the page text the bidder.
QString highBidder(const QString& page)
{
    const int x = findText(page, QStringLiteral("bidder:</font>"), 0);
    const int y = findText(page, QStringLiteral("requested="), x);
    if (y == 0)
        return QString();
    const int z = findText(page, QStringLiteral("&"), y);
    return oneLineCapped(midText(page, y + 10, z - y - 10));
}

QString currentPrice(const QString& page, const QString& marker, int width)
{
    const int p = findText(page, QStringLiteral("bid:"), 1);
    const int q = findText(page, marker, p);
    const int r = findText(page, QStringLiteral("<"), q);
    return oneLineCapped(midText(page, q + width, r - q - width).remove(QLatin1Char(',')));
}

} // namespace

QString postBidItemAddress(core::Site site, const bidding::BidHosts& hosts, const QString& itemNumber)
{
    const QString prefix = core::isMotors(site) ? QStringLiteral("/ebaymotors") : QString();
    return QStringLiteral("http://") + hosts.item[core::hostsIndex(site)] + prefix +
           QStringLiteral("/ws/eBayISAPI.dll?ViewItem&item=") + itemNumber;
}

QString postBidText(core::Site reader, const QString& page)
{
    QString text;
    if (reader != core::Site::US && reader != core::Site::UK)
        text = QString(texts::HighBidder) + highBidder(page);
    const QString price = reader == core::Site::UK ? currentPrice(page, QStringLiteral("GBP"), 4)
                                                   : currentPrice(page, QStringLiteral("$"), 1);
    text += QLatin1Char('\n');
    text += texts::CurrentBidPrice;
    text += price;
    return CleanAll(text);
}

std::optional<QString> readPostBidPage(const QString& page, const QString& whatType, int whatDollar)
{
    const std::optional<core::Site> reader = core::siteForCurrency(whatType, whatDollar);
    if (!reader)
        return std::nullopt;
    return postBidText(*reader, page);
}

std::optional<QString> readPostBidPage(const QString& page, const PostBidOrder& order)
{
    return readPostBidPage(page, order.whatType, order.whatDollar);
}

} // namespace statussync
