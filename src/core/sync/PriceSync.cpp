/*
 * Pure helpers of a price-sync pass: the timer setting for a menu choice, the item-page address of
 * a row, the row a reply is written into, and the "Last Price Sync:" text. Each is computed from
 * its arguments and the host table only.
 */
#include "core/sync/PriceSync.h"

#include "core/Site.h"
#include "core/entry/ItemAddresses.h"
#include "core/entry/ItemPageScrapers.h"
#include "platform/Clock.h"
#include "platform/HostTable.h"
#include "platform/Text.h"
#include "core/scheduler/TimeTexts.h"

#include <array>

namespace statussync {

std::optional<SyncInterval> syncInterval(int index)
{
    // The periods are in milliseconds: 15, 30, 60, 120 and 240 minutes for choices 1..5.
    static constexpr std::array<int, 6> periods = {0, 900000, 1800000, 3600000, 7200000, 14400000};
    if (index < 0 || index >= int(periods.size()))
        return std::nullopt;
    // Index 0 gives mode 0 and period 0; for example, index 3 gives mode 2 with 3600000 ms.
    return SyncInterval{index == 0 ? 0 : 2, periods[size_t(index)]};
}

std::optional<QString> syncAddress(const QString& itemNumber, const QString& isMotors, int country,
                                   const HostTable& hosts)
{
    QString item;
    if (!entry::cleanItemNumber(itemNumber, &item))
        return std::nullopt;
    const std::optional<core::Site> site = core::siteForRow(isMotors, country);
    if (!site)
        return std::nullopt;
    const entry::ItemPageRequest page = entry::itemPageRequest(*site, item);
    return QStringLiteral("http://") + hosts.host(page.hostSite, page.hostKind) + page.path;
}

int syncTargetRow(const QStringList& itemNumbers, int requestedRow, const QString& itemNumber)
{
    if (requestedRow >= 0 && requestedRow < itemNumbers.size() && itemNumbers.at(requestedRow) == itemNumber)
        return requestedRow;
    return int(itemNumbers.indexOf(itemNumber));
}

QString lastSyncText(const DateValue& now)
{
    return now.longDate() + QStringLiteral("  ") + timetext::ConvertTo24hour(now.longTime());
}

} // namespace statussync
