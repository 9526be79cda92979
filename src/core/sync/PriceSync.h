#pragma once
// The frame of a price-sync pass: the interval choices, the item page each row is fetched from, the
// row a reply belongs to, and the "Last Price Sync:" text. Free of widgets and network.
#include <QString>
#include <QStringList>

#include <optional>

class DateValue;
class HostTable;

namespace statussync {

// What a syncmenu choice does to syncropricetimer: index 0 switches it off with the period unchanged
// (periodMs 0), 1..5 set the period and repeat. No value for any other index (the timer is not touched).
struct SyncInterval
{
    int mode = 0;
    int periodMs = 0; // 0: leave the period as it is
};
std::optional<SyncInterval> syncInterval(int index);

// The item page of a row: "/itm/" on the home site's web host, or for a Motors row (United States home
// site only) the Motors "ViewItem" page on the United States item-page host. `isMotors` is the row's
// IsMotors cell ("true"/"false", ASCII case ignored). No address for a Motors row on another home site,
// an IsMotors cell that is neither, a home site outside 0..3, or an item number that is not digits
// (blanks dropped): it goes into the request line.
std::optional<QString> syncAddress(const QString& itemNumber, const QString& isMotors, int country,
                                   const HostTable& hosts);

// The row a sync reply is written into: `requestedRow` (0-based) while it still holds `itemNumber`,
// else the first row that holds it, else -1 (the reply is written nowhere). `itemNumbers` are the
// ItemNumber cells of the list as it stands when the reply arrives.
int syncTargetRow(const QStringList& itemNumbers, int requestedRow, const QString& itemNumber);

// "Last Price Sync:" text: the long date, two blanks, the time as HH:MM:SS on a 24-hour clock.
QString lastSyncText(const DateValue& now);

} // namespace statussync
