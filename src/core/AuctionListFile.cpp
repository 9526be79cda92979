#include "core/AuctionListFile.h"

#include <algorithm>
#include <array>

namespace {

QString lineEndsToBlanks(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Calls `take(pieces)` for each record of `content`: its ten cells as views into the content, missing
// ones empty. One pass over the text, which at 50,000 records is most of what an opening reads.
template <typename Take> void forEachRecord(const QString& content, Take take)
{
    const char16_t* at = reinterpret_cast<const char16_t*>(content.utf16());
    const char16_t* const end = at + content.size();
    for (;;) {
        const char16_t* const recordEnd = std::find(at, end, u'\r');
        if (recordEnd == end)
            break;
        std::array<QStringView, AuctionCellCount> pieces{};
        const char16_t* pieceBegin = at;
        int cell = 0;
        for (const char16_t* unit = at; cell < AuctionCellCount; ++unit) {
            if (unit == recordEnd || *unit == u',') {
                pieces[std::size_t(cell++)] = QStringView(pieceBegin, unit - pieceBegin);
                if (unit == recordEnd)
                    break;
                pieceBegin = unit + 1;
            }
        }
        take(pieces);
        at = recordEnd + 1;
    }
}

// A cell's text. The flag and index cells of nearly every record, and an ended auction's end, hold one
// of a few texts: such a cell shares the one constant copy instead of a small text of its own, which
// would be a third of the time a long list takes to open.
QString cellText(QStringView piece)
{
    static const std::array<QString, 12> oneLetter = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                                      QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                                      QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                                                      QStringLiteral("9"), QStringLiteral("N"), QStringLiteral("Y")};
    static const QString isTrue = QStringLiteral("true");
    static const QString isFalse = QStringLiteral("false");
    static const QString completed = QStringLiteral("Completed");
    switch (piece.size()) {
    case 1: {
        const char16_t c = piece.front().unicode();
        if (c >= u'0' && c <= u'9')
            return oneLetter[std::size_t(c - u'0')];
        if (c == u'N')
            return oneLetter[10];
        if (c == u'Y')
            return oneLetter[11];
        break;
    }
    case 4:
        if (piece == isTrue)
            return isTrue;
        break;
    case 5:
        if (piece == isFalse)
            return isFalse;
        break;
    case 9:
        if (piece == completed)
            return completed;
        break;
    default:
        break;
    }
    return piece.toString();
}

} // namespace

QString sanitiseCell(int cell, const QString& text)
{
    QString result = lineEndsToBlanks(text);
    if (cell == CurrentPrice || cell == BidLimit)
        result.remove(QLatin1Char(','));
    else
        result.replace(QLatin1Char(','), QLatin1Char(' '));
    return result;
}

QString auctionRecord(const QStringList& cells)
{
    QString record;
    for (int cell = 0; cell < AuctionCellCount; ++cell) {
        if (cell < cells.size())
            record += sanitiseCell(cell, cells.at(cell));
        record += QLatin1Char(',');
    }
    record += QLatin1Char('\r');
    return record;
}

QList<AuctionEntry> parseAuctionEntries(const QString& content)
{
    QList<AuctionEntry> entries;
    // One allocation for the list: growing it moves every entry made so far, again and again.
    const char16_t* units = reinterpret_cast<const char16_t*>(content.utf16());
    entries.reserve(std::count(units, units + content.size(), u'\r'));
    // A cell that holds what the same cell of the record before holds (a limit, a currency, a result
    // text) shares its text instead of a copy of its own.
    std::array<QString, AuctionCellCount> before;
    const auto cell = [&before](const std::array<QStringView, AuctionCellCount>& pieces, std::size_t column) {
        if (pieces[column] != before[column])
            before[column] = cellText(pieces[column]);
        return before[column];
    };
    forEachRecord(content, [&entries, &cell](const std::array<QStringView, AuctionCellCount>& p) {
        entries.emplaceBack(cell(p, 0), cell(p, 1), cell(p, 2), cell(p, 3), cell(p, 4), cell(p, 5), cell(p, 6),
                            cell(p, 7), cell(p, 8), cell(p, 9));
    });
    return entries;
}
