#pragma once
// The auction site a bid, an item page or a row belongs to, and the rules that pick it. The inputs are
// the site buttons, a row's Motors flag, the home site and the currency, where a home site, a hosts
// index and a currency all count 0 United States, 1 United Kingdom, 2 Canada, 3 Australia. Motors lives
// on the United States hosts under "/ebaymotors" and is priced in US dollars.
#include <QLatin1String>
#include <QString>

#include <optional>

namespace core {

enum class Site { US, UK, Canada, Australia, Motors };

// The hosts the site talks to, 0..3; Motors uses the United States ones.
int hostsIndex(Site site);
bool isMotors(Site site);

// The Motors flag as the list file and a bid order keep it: "true" for Motors, else "false".
QString motorsText(bool motors);
QString motorsText(Site site);
// "true" or "false", ASCII case ignored; none for any other text.
std::optional<bool> parseMotorsText(const QString& text);

// The one rule under every chooser: a regular site by its index 0..3, Motors only at index 0. None for
// Motors at any other index and for an index outside 0..3.
std::optional<Site> chooseSite(bool motors, int index);

// The site of a bid started from the site buttons (eBay / eBay Motors) and the home site. "eBay" wins
// when both are on; none when neither is, and Motors only with the United States home site.
std::optional<Site> siteFromButtons(bool ebayOn, bool motorsOn, int country);
// The site of a list row: its Motors flag text and the home site.
std::optional<Site> siteForRow(const QString& motorsFlag, int country);
// The item page the entry window fetches: the buttons matter only on the United States home site;
// elsewhere the home site's page is fetched whatever they say.
std::optional<Site> itemPageSite(bool ebayOn, bool motorsOn, int country);
// The site whose pages a bid's item page is read as: its Motors flag and its currency, not the home site
// (a bid in Canadian dollars from the United States reads as Canada).
std::optional<Site> siteForCurrency(const QString& motorsFlag, int currency);

inline constexpr QLatin1String MotorsInDollarsOnly("Currently you can only bid eBay Motors in US Dollars");
// The guard of every window's site buttons and currency menu: eBay Motors is bid in US dollars only, so
// Motors with a currency above 0 is refused and MotorsInDollarsOnly shown (the window then turns eBay
// back on). No currency chosen (-1) is let stand. True when refused.
bool refuseMotorsCurrency(bool motors, int currency);

} // namespace core
