#pragma once
// The pieces of a bid conversation as its unit tests write them: hosts with made-up names for every site,
// and an ordered form or cookie jar as its "name=value" pairs.
#include <QStringList>

#include "core/bidding/BidOrder.h"
#include "platform/OrderedTextMap.h"

namespace bidtest {

// Per site index, United States to Australia ("us", "uk", "ca", "au"): "bid.us.test", "signin.us.test:8443"
// and "item.us.test". A test that checks a port is kept writes one on the host it checks.
inline bidding::BidHosts testHosts()
{
    bidding::BidHosts hosts;
    const char* const names[4] = {"us", "uk", "ca", "au"};
    for (int i = 0; i < 4; ++i) {
        hosts.bid[i] = QStringLiteral("bid.%1.test").arg(QLatin1String(names[i]));
        hosts.signIn[i] = QStringLiteral("signin.%1.test:8443").arg(QLatin1String(names[i]));
        hosts.item[i] = QStringLiteral("item.%1.test").arg(QLatin1String(names[i]));
    }
    return hosts;
}

// The pairs in their order, each as "name=value".
inline QStringList pairsOf(const OrderedTextMap& map)
{
    QStringList pairs;
    for (int i = 0; i < map.count(); ++i)
        pairs << map.key(i) + u'=' + map.valueAt(i);
    return pairs;
}

} // namespace bidtest
