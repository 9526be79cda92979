#pragma once
// Readers of the item page a price-sync step fetched: the current price, formatted "#.00", and whether
// the auction has ended. Free functions over the page text, so the sync handler only writes the cells.
#include <QString>

#include <optional>

namespace statussync {

struct PriceReading
{
    bool found = false; // a price was read; otherwise the row's price stays as it was
    QString price;      // formatted "#.00" when found, else empty
    bool ended = false; // the page says the auction is over: the row's EndTime becomes "Completed"
};

// The page of an item on a regular site. `currency` is the row's CurrencyIndex (0 US, 1 UK, 2 Canada,
// 3 Australia) and picks the price marker; `country` is the home site, whose pages write pounds
// differently on the United Kingdom site. A currency outside 0..3 reads no price.
PriceReading syncPriceUniversal(const QString& page, int currency, int country);
// The page of a Motors item (always US dollars).
PriceReading syncPriceAuto(const QString& page);

// Which reader a row's page goes to: its IsMotors cell ("true"/"false", ASCII case ignored) and its
// CurrencyIndex, by core::siteForCurrency: Motors rows are read only in US dollars; no reader for any
// other pair.
enum class PriceParser { Universal, Auto };
std::optional<PriceParser> choosePriceParser(const QString& isMotors, int currency);

// The whole reading of one sync reply. No value when no reader fits the row (the pass ends there); a
// reply whose status is not 2xx reads as nothing found and not ended, so it changes no cell.
std::optional<PriceReading> readSyncReply(int status, const QString& page, const QString& isMotors, int currency,
                                          int country);

// Whether the audio warning sounds for a reading: the warning box is checked, a price was read, and it
// is not below the row's bid limit (compared as numbers; an empty or non-numeric limit reads as 0).
bool audioWarning(bool warningOn, const PriceReading& reading, const QString& bidLimit);

} // namespace statussync
