#pragma once
// Readers of an item page address dropped as text on the main window: the item number, the site the
// address belongs to (which gives the currency) and whether it is an eBay Motors address.
#include <QString>

#include <array>

namespace entry {

// The domain that each site's hosts share, by SiteIndex (United States, United Kingdom, Canada,
// Australia). The Australian domain extends the United States one, hence the "/" test for the latter.
using SiteDomains = std::array<QString, 4>;
const SiteDomains& defaultSiteDomains();

// The digits after "item=", else the text between the first "-/" and the first "?", else "0".
// Without "item=" no digits are read from elsewhere in the text.
QString ExtractNumber(const QString& text);
// The digits after "itemZ", else "0".
QString ExtractNumber2(const QString& text);
// "USA", "UK", "CAN", "AUS" or "UNKNOWN".
QString ExtractCountry(const QString& text, const SiteDomains& domains = defaultSiteDomains());
// "AUTO" when the text holds "ebaymotors", else "NORMAL".
QString ExtractType(const QString& text);

// CurrencyIndex of a site code: "UK" 1, "CAN" 2, "AUS" 3, anything else 0.
int currencyForSiteCode(const QString& code);

// The item number is the first of ExtractNumber and ExtractNumber2 that is all digits (blanks
// dropped) and not "0"; without one the drop is ignored.
struct DroppedItem
{
    bool found = false;  // false: the drop is ignored, nothing changes
    QString itemNumber;  // as the main window's item field gets it: the reader's number without blanks
    int currency = 0;    // CurrencyIndex
    bool motors = false; // "eBay Motors" rather than "eBay"
};
DroppedItem parseDroppedAddress(const QString& text, const SiteDomains& domains = defaultSiteDomains());

} // namespace entry
