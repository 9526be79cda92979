/*
 * Checks a bid order and builds the first-stage bid address, the per-site host table and the bid
 * request that carries the order, and checks where the sign-in redirect may go. validBidOrder runs
 * isNoBidLimit before isPlainBidLimit, and both rest on allAsciiDigits. stage1Address puts the
 * item and limit into a fixed query text. signInAddressAllowed splits the redirect address and the
 * configured sign-in host the same way, then compares their host and port.
 */
#include "core/bidding/BidOrder.h"

#include "platform/HostTable.h"
#include "platform/HttpWire.h"
#include "platform/Text.h"

namespace bidding {

namespace {

bool isAsciiDigit(QChar c)
{
    // Only '0' to '9' pass; QChar::isDigit would also accept digits from other scripts.
    return c >= u'0' && c <= u'9';
}

bool allAsciiDigits(const QString& text)
{
    // An empty side is refused, so "25." (empty decimals) and ".5" (empty whole part) both fail.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}

bool holdsBlankOrControl(const QString& text)
{
    for (const QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

constexpr quint16 kHttpsPort = 443;

} // namespace

BidHosts bidHostsFrom(const HostTable& table)
{
    BidHosts hosts;
    // Sites 0 to 3 fill the four slots of each BidHosts array.
    for (int site = 0; site < 4; ++site) {
        hosts.bid[site] = table.host(site, HostKind::Bid);
        hosts.signIn[site] = table.host(site, HostKind::SignIn);
        hosts.item[site] = table.host(site, HostKind::ViewItem);
    }
    return hosts;
}

bool isPlainBidLimit(const QString& bidLimit)
{
    // Only the first point splits the text, so a second point falls into the decimals and fails
    // there: "1.2.3" gives the decimals "2.3".
    const qsizetype point = bidLimit.indexOf(u'.');
    if (point < 0)
        return allAsciiDigits(bidLimit);
    const QString decimals = bidLimit.mid(point + 1);
    // "25.505" fails here on its three decimals; "25.50" passes.
    return allAsciiDigits(bidLimit.left(point)) && allAsciiDigits(decimals) && decimals.size() <= 2;
}

bool isNoBidLimit(const QString& bidLimit)
{
    if (bidLimit.isEmpty())
        return true;
    // A text that is not plain, such as "0.0.0", is not "no limit", so validBidOrder refuses it
    // with the plain-number text instead.
    if (!isPlainBidLimit(bidLimit))
        return false;
    // "0.00" counts as no limit, while "0.01" stops at its '1'.
    for (const QChar c : bidLimit) {
        if (c != u'0' && c != u'.')
            return false;
    }
    return true;
}

bool validBidOrder(const QString& itemNumber, const QString& bidLimit, QString* why)
{
    if (!allAsciiDigits(itemNumber)) {
        if (why)
            *why = QStringLiteral("Item number must be digits only - bid not placed");
        return false;
    }
    // This comes before the plain-number test so that an empty limit gets the "more than 0" text.
    if (isNoBidLimit(bidLimit)) {
        if (why)
            *why = QStringLiteral("Bid amount must be more than 0 - bid not placed");
        return false;
    }
    if (!isPlainBidLimit(bidLimit)) {
        if (why)
            *why = QStringLiteral("Bid amount must be a plain number such as 25 or 25.50 - bid not placed");
        return false;
    }
    return true;
}

QString stage1Address(core::Site site, const BidHosts& hosts, const QString& itemNumber, const QString& bidLimit)
{
    // myitem and mybid are placeholders replaced below. The digit and point rules of validBidOrder
    // keep the values from adding query syntax.
    QString path =
        QStringLiteral("/ws/eBayISAPI.dll?MfcISAPICommand=MakeBid&fb=2&co_partnerid=&item=myitem&maxbid=mybid");
    if (core::isMotors(site))
        path.prepend(QStringLiteral("/ebaymotors"));
    path = replaceAll(path, QStringLiteral("myitem"), itemNumber);
    path = replaceAll(path, QStringLiteral("mybid"), bidLimit);
    return QStringLiteral("http://") + hosts.bid[core::hostsIndex(site)] + path;
}

std::optional<BidRequest> bidOrder(const QString& itemNumber, const QString& bidLimit, int currency,
                                   std::optional<core::Site> site, const QString& login, const QString& password)
{
    // Without a site there is no order.
    if (!site)
        return std::nullopt;
    BidRequest order;
    order.itemNumber = itemNumber;
    order.bidLimit = bidLimit;
    order.currency = currency;
    order.site = *site;
    order.login = login;
    order.password = password;
    return order;
}

bool signInAddressAllowed(const QString& address, const QString& signInHost)
{
    // Blanks and control characters are refused before any split is made.
    if (address.isEmpty() || holdsBlankOrControl(address))
        return false;
    // Split both by the client's own rule, so the check sees the host the request would go to.
    const HttpTarget target = splitHttpAddress(address, kHttpsPort);
    const HttpTarget allowed = splitHttpAddress(signInHost, kHttpsPort);
    if (!target.valid || !allowed.valid)
        return false;
    // Hosts are compared with sameText and ports must be equal, so "host" (443) and "host:8443"
    // differ.
    return sameText(target.host, allowed.host) && target.port == allowed.port;
}

} // namespace bidding
