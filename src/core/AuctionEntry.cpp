#include "core/AuctionEntry.h"

#include <QDate>

#include <algorithm>
#include <array>

#include "core/SiteClock.h"
#include "core/TimeTexts.h"
#include "platform/Text.h"

namespace {

// The member of each cell, in record order.
constexpr QString AuctionEntry::*CellMembers[AuctionCellCount] = {
    &AuctionEntry::itemNumber, &AuctionEntry::title,    &AuctionEntry::price,    &AuctionEntry::endTime,
    &AuctionEntry::done,       &AuctionEntry::limit,    &AuctionEntry::leadTime, &AuctionEntry::result,
    &AuctionEntry::motors,     &AuctionEntry::currency,
};

// The whole part of a word's leading number (blanks and tabs skipped, a sign, digits with an optional
// fraction) within [low, high]; none for a word that holds no number or one outside the range. Scans in
// place, without a copy of the word.
std::optional<int> wholeIn(QStringView word, int low, int high)
{
    const char16_t* c = word.utf16();
    const char16_t* const end = c + word.size();
    while (c != end && (*c == u' ' || *c == u'\t'))
        ++c;
    bool negative = false;
    if (c != end && (*c == u'+' || *c == u'-')) {
        negative = *c == u'-';
        ++c;
    }
    bool any = false;
    qint64 value = 0;
    for (; c != end && *c >= u'0' && *c <= u'9'; ++c) {
        any = true;
        value = std::min<qint64>(value * 10 + (*c - u'0'), qint64(1) << 40);
    }
    if (c != end && *c == u'.' && c + 1 != end && c[1] >= u'0' && c[1] <= u'9')
        any = true; // ".5" is a number whose whole part is 0
    if (!any)
        return std::nullopt;
    if (negative)
        value = -value;
    if (value < low || value > high)
        return std::nullopt;
    return int(value);
}

// Splits `text` at `separator` into at most `count` pieces; missing pieces stay empty.
template <std::size_t count> std::array<QStringView, count> split(QStringView text, char16_t separator)
{
    std::array<QStringView, count> pieces{};
    const char16_t* const data = text.utf16();
    const qsizetype size = text.size();
    qsizetype begin = 0;
    std::size_t k = 0;
    for (qsizetype i = 0; i <= size && k < count; ++i) {
        if (i == size || data[i] == separator) {
            pieces[k++] = QStringView(data + begin, i - begin);
            begin = i + 1;
        }
    }
    return pieces;
}

} // namespace

std::optional<qint64> endTimeSeconds(QStringView endText)
{
    const auto words = split<4>(endText, u' ');
    const int month = timetext::monthOfWord(words[0]);
    if (month == 0)
        return std::nullopt;
    const std::optional<int> day = wholeIn(words[1], 1, 31);
    const std::optional<int> year = wholeIn(words[2], 1, 9999);
    if (!day || !year)
        return std::nullopt;
    const QDate date(*year, month, *day);
    if (!date.isValid())
        return std::nullopt;

    const auto fields = split<3>(words[3], u':');
    const std::optional<int> hour = wholeIn(fields[0], 0, 23);
    const std::optional<int> minute = wholeIn(fields[1], 0, 59);
    const std::optional<int> second = wholeIn(fields[2], 0, 59);
    if (!hour || !minute || !second)
        return std::nullopt;
    return scheduler::calendarSeconds(date, *hour, *minute, *second);
}

bool awaitsBid(const QString& snipeDone)
{
    return snipeDone.size() == 1 && (snipeDone.front() == u'N' || snipeDone.front() == u'n');
}

BidTimes bidTimesOf(const QString& endTime, const QString& snipeDone, const QString& leadTime)
{
    return BidTimes{endTimeSeconds(endTime), timetext::leadSecondsOf(leadTime), awaitsBid(snipeDone)};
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

AuctionEntry AuctionEntry::fromCells(const QStringList& cells)
{
    AuctionEntry entry;
    const int count = std::min(AuctionCellCount, static_cast<int>(cells.size()));
    for (int column = 0; column < count; ++column)
        entry.*CellMembers[column] = cells.at(column);
    return entry;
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
