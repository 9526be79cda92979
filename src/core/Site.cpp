/*
 * Picks the auction site from the site buttons, a row's or bid's Motors flag text, and a home-site
 * or currency index, and maps a site to its hosts index. Every chooser goes through chooseSite, so
 * the rule that Motors exists only at index 0 is kept in one place. The Motors flag is written and
 * read as "true" or "false", so motorsText and parseMotorsText must agree on those two words.
 * refuseMotorsCurrency is the one function here with a side effect: it shows a message.
 */
#include "core/Site.h"

#include "platform/Platform.h"
#include "platform/Services.h"
#include "platform/Text.h"

namespace core {

// Motors runs on the United States hosts, so it shares index 0. The return after the switch covers
// a value cast into Site from outside the five listed.
int hostsIndex(Site site)
{
    switch (site) {
    case Site::US:
    case Site::Motors:
        return 0;
    case Site::UK:
        return 1;
    case Site::Canada:
        return 2;
    case Site::Australia:
        return 3;
    }
    return 0;
}

bool isMotors(Site site)
{
    return site == Site::Motors;
}

QString motorsText(bool motors)
{
    return motors ? QStringLiteral("true") : QStringLiteral("false");
}

QString motorsText(Site site)
{
    return motorsText(isMotors(site));
}

// Any text other than the two words, including empty text, gives none, and every caller then gives
// no site.
std::optional<bool> parseMotorsText(const QString& text)
{
    if (sameText(text, QStringLiteral("true")))
        return true;
    if (sameText(text, QStringLiteral("false")))
        return false;
    return std::nullopt;
}

// chooseSite(true, 0) gives Motors, chooseSite(true, 2) gives none, and chooseSite(false, 2) gives
// Canada.
std::optional<Site> chooseSite(bool motors, int index)
{
    if (motors)
        return index == 0 ? std::optional(Site::Motors) : std::nullopt;
    switch (index) {
    case 0:
        return Site::US;
    case 1:
        return Site::UK;
    case 2:
        return Site::Canada;
    case 3:
        return Site::Australia;
    default:
        return std::nullopt;
    }
}

std::optional<Site> siteFromButtons(bool ebayOn, bool motorsOn, int country)
{
    if (ebayOn)
        return chooseSite(false, country);
    if (motorsOn)
        return chooseSite(true, country);
    return std::nullopt;
}

std::optional<Site> siteForRow(const QString& motorsFlag, int country)
{
    const std::optional<bool> motors = parseMotorsText(motorsFlag);
    return motors ? chooseSite(*motors, country) : std::nullopt;
}

// At home site 0 the buttons decide, and neither being on gives none. At 1..3 the regular site at
// that index is fetched, even with Motors on.
std::optional<Site> itemPageSite(bool ebayOn, bool motorsOn, int country)
{
    if (country == 0)
        return siteFromButtons(ebayOn, motorsOn, country);
    return chooseSite(false, country);
}

std::optional<Site> siteForCurrency(const QString& motorsFlag, int currency)
{
    const std::optional<bool> motors = parseMotorsText(motorsFlag);
    return motors ? chooseSite(*motors, currency) : std::nullopt;
}

bool refuseMotorsCurrency(bool motors, int currency)
{
    // Both a currency of -1 and a currency of 0 pass the <= 0 test. Only Motors with a positive
    // currency reaches the message.
    if (!motors || currency <= 0)
        return false;
    platform::messages().showMessage(MotorsInDollarsOnly);
    return true;
}

} // namespace core
