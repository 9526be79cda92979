#include "core/sync/PriceSync.h"

#include "core/entry/ItemAddresses.h"
#include "platform/Clock.h"
#include "platform/HostTable.h"
#include "platform/Text.h"
#include "core/scheduler/TimeTexts.h"

#include <array>

namespace statussync {

std::optional<SyncInterval> syncInterval(int index)
{
    static constexpr std::array<int, 6> periods = {0, 900000, 1800000, 3600000, 7200000, 14400000};
    if (index < 0 || index >= int(periods.size()))
        return std::nullopt;
    return SyncInterval{index == 0 ? 0 : 2, periods[size_t(index)]};
}

std::optional<QString> syncAddress(const QString& itemNumber, const QString& isMotors, int country,
                                   const HostTable& hosts)
{
    QString item;
    if (!entry::cleanItemNumber(itemNumber, &item))
        return std::nullopt;
    if (sameText(isMotors, QStringLiteral("true"))) {
        // Motors pages exist only on the United States site.
        if (country != 0)
            return std::nullopt;
        return QStringLiteral("http://") + hosts.host(0, HostKind::ViewItem) +
               QStringLiteral("/ebaymotors/ws/eBayISAPI.dll?ViewItem&item=") + item;
    }
    if (!sameText(isMotors, QStringLiteral("false")) || country < 0 || country > 3)
        return std::nullopt;
    return QStringLiteral("http://") + hosts.host(country, HostKind::Web) + QStringLiteral("/itm/") + item;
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
