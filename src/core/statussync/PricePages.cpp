#include "core/statussync/PricePages.h"

#include "core/Site.h"
#include "core/entry/ItemPageScrapers.h"
#include "platform/Text.h"

namespace statussync {

namespace {

// A cut holds a price only when a number starts it (after blanks): markup or words read as 0 and
// would overwrite a good price.
bool startsWithNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    if (i < text.size() && text.at(i) == QLatin1Char('.'))
        ++i;
    return i < text.size() && text.at(i).unicode() >= u'0' && text.at(i).unicode() <= u'9';
}

// The price between the marker at `m` (the price starting `width` characters later) and the next "<".
void readPrice(const QString& page, int m, int width, PriceReading& reading)
{
    if (m == 0)
        return;
    const int e = findText(page, QStringLiteral("<"), m);
    if (e == 0)
        return;
    const QString cut = midText(page, m + width, e - m - width).remove(QLatin1Char(','));
    if (!startsWithNumber(cut))
        return;
    // A price past the cap reads as no price, as markup does.
    const std::optional<QString> price = entry::cappedPrice(cut);
    if (!price)
        return;
    reading.found = true;
    reading.price = *price;
}

bool holds(const QString& page, const QString& marker)
{
    return findText(page, marker, 1) > 0;
}

} // namespace

PriceReading syncPriceUniversal(const QString& page, int currency, int country)
{
    PriceReading reading;

    // The price area: the first label that the page holds, in this order.
    int p = findText(page, QStringLiteral("Current bid:\r"), 1);
    if (p == 0 && holds(page, QStringLiteral("ViewItem_Closed_None"))) {
        reading.ended = true;
        p = findText(page, QStringLiteral("Winning bid:<"), 1);
    }
    if (p == 0)
        p = findText(page, QStringLiteral("Starting bid"), 1);
    if (p == 0 && holds(page, QStringLiteral("Bidding has ended on this item")))
        reading.ended = true;
    const int s = p != 0 ? p + 20 : findText(page, QStringLiteral("Sold for:"), 1) + 7;

    QString marker;
    int width = 0;
    switch (currency) {
    case 0:
        marker = QStringLiteral("US $");
        width = 4;
        break;
    case 1:
        // The United Kingdom site writes the pound sign as a character reference, the others "GBP".
        if (country == 1) {
            marker = QStringLiteral("#163;");
            width = 5;
        } else {
            marker = QStringLiteral("GBP");
            width = 4;
        }
        break;
    case 2:
        marker = QStringLiteral("C $");
        width = 3;
        break;
    case 3:
        marker = QStringLiteral("AU $");
        width = 4;
        break;
    default:
        return reading;
    }
    readPrice(page, findText(page, marker, s), width, reading);
    return reading;
}

PriceReading syncPriceAuto(const QString& page)
{
    PriceReading reading;
    int s = findText(page, QStringLiteral("Bidding has ended for this item"), 1);
    if (s != 0) {
        reading.ended = true;
    } else {
        int p = findText(page, QStringLiteral("Current bid:"), 1);
        if (p == 0) {
            if (holds(page, QStringLiteral("Bidding has ended")))
                reading.ended = true;
            p = findText(page, QStringLiteral("Winning bid:"), 1);
        }
        if (p == 0)
            p = findText(page, QStringLiteral("Starting bid:"), 1);
        s = p != 0 ? p + 20 : findText(page, QStringLiteral("Sold for:"), 1) + 7;
    }
    readPrice(page, findText(page, QStringLiteral("$"), s), 1, reading);
    return reading;
}

std::optional<PriceParser> choosePriceParser(const QString& isMotors, int currency)
{
    const std::optional<core::Site> site = core::siteForCurrency(isMotors, currency);
    if (!site)
        return std::nullopt;
    return core::isMotors(*site) ? PriceParser::Auto : PriceParser::Universal;
}

std::optional<PriceReading> readSyncReply(int status, const QString& page, const QString& isMotors, int currency,
                                          int country)
{
    const std::optional<PriceParser> parser = choosePriceParser(isMotors, currency);
    if (!parser)
        return std::nullopt;
    // An error or redirect page says nothing about the auction.
    if (status < 200 || status > 299)
        return PriceReading{};
    return *parser == PriceParser::Auto ? syncPriceAuto(page) : syncPriceUniversal(page, currency, country);
}

bool audioWarning(bool warningOn, const PriceReading& reading, const QString& bidLimit)
{
    if (!warningOn || !reading.found)
        return false;
    return leadingNumber(reading.price) >= leadingNumber(QString(bidLimit).remove(QLatin1Char(',')));
}

} // namespace statussync
