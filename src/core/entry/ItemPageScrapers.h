#pragma once
// Readers of an item page: each cuts the title, the current price and the end time (or "Completed")
// out of the raw page text with fixed markers and position arithmetic, one reader per site.
// Free functions over texts, so the entry window only chooses one and copies the three texts.
#include "core/Site.h"
#include "platform/HostTable.h"

#include <QString>

#include <optional>

namespace entry {

// The exact texts that go into the entry window's sdescription, sprice and sends; each is one line of
// at most PageValueLimit characters, the title of at most TitleLimit (TextUtilities.h).
struct ItemInfo
{
    QString title;
    QString price; // formatted "#.00", never empty; "0.00" for a price the page holds none of
    QString ends;  // "Mar 10 2026 14:05:09 PDT"-like words, or "Completed"
};

// The currency choice (CurrencyIndex 0 US, 1 UK, 2 Canada, 3 Australia) picks the price marker of the
// four regional readers; any other value means no choice (no marker). The Motors reader has none.
ItemInfo scrapeUSA(const QString& page, int currency);
ItemInfo scrapeUK(const QString& page, int currency);
ItemInfo scrapeCanada(const QString& page, int currency);
ItemInfo scrapeAustralia(const QString& page, int currency);
ItemInfo scrapeMotors(const QString& page);
ItemInfo scrapeItemPage(core::Site site, const QString& page, int currency);

// Where the item page of `site` lives: host of site `hostSite` (a SiteIndex) of kind `hostKind`, then
// `path`. The entry window takes the site from core::itemPageSite, the price sync from core::siteForRow.
struct ItemPageRequest
{
    int hostSite = 0;
    HostKind hostKind = HostKind::Web;
    QString path;
};
// `itemDigits` must already have passed cleanItemNumber (ItemAddresses.h).
ItemPageRequest itemPageRequest(core::Site site, const QString& itemDigits);

// "#.00": two decimals, no thousands separator, "0.50" below one, "-" for a negative value.
QString formatPrice(double value);

// The price a cut of the page starts with, formatted by formatPrice: the leading number of `cut`, its
// commas already removed. None when its number, as written or as formatted, is longer than
// PageValueLimit: the cap holds before the number is read, so a long price is no price rather than
// one cut to another size.
std::optional<QString> cappedPrice(const QString& cut);

// Merges the first 1000 pairs of blanks, left to right, one blank each; runs beyond that stay.
QString CompressSpaces(const QString& text);

} // namespace entry
