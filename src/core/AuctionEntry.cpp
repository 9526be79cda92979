#include "core/AuctionEntry.h"

#include <algorithm>

#include "core/TimeTexts.h"
#include "platform/Text.h"

namespace {

// The member of each cell, in record order.
constexpr QString AuctionEntry::*CellMembers[AuctionCellCount] = {
    &AuctionEntry::itemNumber, &AuctionEntry::title,    &AuctionEntry::price,    &AuctionEntry::endTime,
    &AuctionEntry::done,       &AuctionEntry::limit,    &AuctionEntry::leadTime, &AuctionEntry::result,
    &AuctionEntry::motors,     &AuctionEntry::currency,
};

} // namespace

bool awaitsBid(const QString& snipeDone)
{
    return snipeDone.size() == 1 && (snipeDone.front() == u'N' || snipeDone.front() == u'n');
}

bool sameItem(const QString& a, const QString& b)
{
    return sameText(a, b);
}

BidTimes bidTimesOf(const QString& endTime, const QString& snipeDone, const QString& leadTime)
{
    return BidTimes{timetext::parseEndTime(endTime), timetext::leadSecondsOf(leadTime), awaitsBid(snipeDone)};
}

QString AuctionEntry::cell(int column) const
{
    return column >= 0 && column < AuctionCellCount ? this->*CellMembers[column] : QString();
}

void AuctionEntry::setCell(int column, const QString& text)
{
    if (column >= 0 && column < AuctionCellCount)
        this->*CellMembers[column] = text;
}

QStringList AuctionEntry::cells() const
{
    QStringList result;
    result.reserve(AuctionCellCount);
    for (const auto member : CellMembers)
        result.append(this->*member);
    return result;
}

bool AuctionEntry::isMotors() const
{
    return sameText(motors, QStringLiteral("true"));
}

int AuctionEntry::currencyIndex() const
{
    return leadingInt(currency);
}

int AuctionEntry::leadTimeIndex() const
{
    return leadingInt(leadTime);
}

double AuctionEntry::priceValue() const
{
    return leadingNumber(price);
}

double AuctionEntry::limitValue() const
{
    return leadingNumber(limit);
}

BidTimes AuctionEntry::bidTimes() const
{
    return bidTimesOf(endTime, done, leadTime);
}
