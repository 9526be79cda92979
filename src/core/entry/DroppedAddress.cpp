/*
 * Reads a dropped item address and picks the item number from the first matching form. It tries
 * the digits after "item=", then a "-/ … ?" path, then the digits after "itemZ". The first
 * candidate that cleanItemNumber accepts and that is not "0" is kept. The domain found in the text
 * gives the site code and, from it, the currency, and "ebaymotors" marks a Motors item. The
 * functions keep no state; the domain table comes in as an argument, with a static default built
 * once.
 */
#include "core/entry/DroppedAddress.h"

#include "core/entry/ItemAddresses.h"
#include "platform/Text.h"

namespace entry {

namespace {

// The run of ASCII digits that starts at 1-based `start`, possibly empty.
QString digitRun(const QString& text, int start)
{
    // `start` is 1-based like findText's positions; a start below 1 gives an empty run.
    qsizetype i = start - 1;
    const qsizetype from = i;
    while (i >= 0 && i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'))
        ++i;
    return from < 0 ? QString() : text.mid(from, i - from);
}

// Blanks inside the number are dropped; anything else but digits means the text taken is no item
// number ("1234/i.html" of a search address), and "0" is the readers' "none".
bool noNumber(const QString& number)
{
    QString digits;
    return !cleanItemNumber(number, &digits) || digits == QLatin1String("0");
}

} // namespace

const SiteDomains& defaultSiteDomains()
{
    static const SiteDomains domains = {QStringLiteral("ebay.com"), QStringLiteral("ebay.co.uk"),
                                        QStringLiteral("ebay.ca"), QStringLiteral("ebay.com.au")};
    return domains;
}

QString ExtractNumber(const QString& text)
{
    const int marker = findText(text, QStringLiteral("item="), 1);
    if (marker > 0) {
        // +5 skips the five characters of "item="; with no digits there, the address falls through
        // to the path form.
        const QString run = digitRun(text, marker + 5);
        if (!run.isEmpty())
            return run;
    }
    // Item addresses of the form /Some-Title-/123?query.
    const int dash = findText(text, QStringLiteral("-/"), 1);
    if (dash == 0)
        return QStringLiteral("0");
    const int question = findText(text, QStringLiteral("?"), 1);
    // Example: for "/Some-Title-/123?x", "-/" is at 12 and "?" at 17, so 3 characters from 14 give
    // "123".
    return midText(text, dash + 2, question - dash - 2);
}

QString ExtractNumber2(const QString& text)
{
    const int marker = findText(text, QStringLiteral("itemZ"), 1);
    if (marker == 0)
        return QStringLiteral("0");
    const QString run = digitRun(text, marker + 5);
    return run.isEmpty() ? QStringLiteral("0") : run;
}

QString ExtractCountry(const QString& text, const SiteDomains& domains)
{
    const auto holds = [&text](const QString& what) { return !what.isEmpty() && findText(text, what, 1) > 0; };
    // The emptiness test is needed because the appended "/" would otherwise let an empty domain
    // match any address holding a slash.
    if (!domains[0].isEmpty() && holds(domains[0] + QLatin1Char('/')))
        return QStringLiteral("USA");
    if (holds(domains[1]))
        return QStringLiteral("UK");
    if (holds(domains[2]))
        return QStringLiteral("CAN");
    if (holds(domains[3]))
        return QStringLiteral("AUS");
    return QStringLiteral("UNKNOWN");
}

QString ExtractType(const QString& text)
{
    return findText(text, QStringLiteral("ebaymotors"), 1) > 0 ? QStringLiteral("AUTO") : QStringLiteral("NORMAL");
}

int currencyForSiteCode(const QString& code)
{
    if (code == QLatin1String("UK"))
        return 1;
    if (code == QLatin1String("CAN"))
        return 2;
    if (code == QLatin1String("AUS"))
        return 3;
    return 0;
}

DroppedItem parseDroppedAddress(const QString& text, const SiteDomains& domains)
{
    DroppedItem item;
    QString number = ExtractNumber(text);
    // A path number such as "1234/i.html" fails the digit test and sends the reading on to
    // "itemZ".
    if (noNumber(number))
        number = ExtractNumber2(text);
    if (noNumber(number))
        return item;
    item.found = true;
    item.itemNumber = number.remove(QLatin1Char(' '));
    // An unknown domain gives currency 0, the same as the United States.
    item.currency = currencyForSiteCode(ExtractCountry(text, domains));
    item.motors = ExtractType(text) == QLatin1String("AUTO");
    return item;
}

} // namespace entry
