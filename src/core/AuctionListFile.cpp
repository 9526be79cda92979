#include "core/AuctionListFile.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>

namespace {

// A long list's entries, some 240 bytes each (12 MB at 50,000), are memory written once as the file is
// read: backed by huge pages it takes one fault per 2 MB instead of one per 4 kB page, which cost as
// much as reading the file did. Only a hint, which the system may not follow, and taken back once the
// entries are made: the memory may be the heap's, which malloc uses again for anything once the list
// has moved or gone, and every small allocation that grew the heap there again would have a 2 MB page
// cleared for it, a bid's among them.
void adviseHugePages(const void* data, qsizetype bytes, bool huge)
{
#if defined(MADV_HUGEPAGE) && defined(MADV_NOHUGEPAGE)
    constexpr quintptr Huge = 2 * 1024 * 1024;
    const quintptr from = (reinterpret_cast<quintptr>(data) + Huge - 1) & ~(Huge - 1);
    const quintptr to = (reinterpret_cast<quintptr>(data) + quintptr(bytes)) & ~(Huge - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, huge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
    Q_UNUSED(huge);
#endif
}

QString lineEndsToBlanks(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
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

QList<AuctionEntry> parseAuctionEntries(QString content)
{
    QList<AuctionEntry> entries;
    char16_t* at = reinterpret_cast<char16_t*>(content.data()); // the text is this function's own from here
    char16_t* const end = at + content.size();
    // One allocation for the list: growing it moves every entry made so far, again and again.
    entries.reserve(std::count(at, end, u'\r'));
    adviseHugePages(entries.constData(), entries.capacity() * qsizetype(sizeof(AuctionEntry)), true);
    // Every cell is a piece of the one text, which it shares, instead of a text of its own: a small
    // allocation per cell was most of the time a long list took to open, beyond reading the file. The
    // separator after each piece becomes the piece's terminating null, as every text has one. A piece
    // changed in place (appended to, a character replaced) is copied with the room before it in the
    // text, megabytes for the last rows: texts made from cells are made anew, not grown from a cell.
    QString::DataPointer& text = content.data_ptr();
    const auto piece = [&text](char16_t* begin, char16_t* stop) {
        if (begin == stop)
            return QString();
        *stop = u'\0';
        text.d_ptr()->ref();
        return QString(QString::DataPointer(text.d_ptr(), begin, stop - begin));
    };
    for (;;) {
        char16_t* const recordEnd = std::find(at, end, u'\r');
        if (recordEnd == end)
            break;
        std::array<QString, AuctionCellCount> cells;
        char16_t* pieceBegin = at;
        int cell = 0;
        for (char16_t* unit = at; cell < AuctionCellCount; ++unit) {
            if (unit == recordEnd || *unit == u',') {
                const bool last = unit == recordEnd;
                cells[std::size_t(cell++)] = piece(pieceBegin, unit);
                if (last)
                    break;
                pieceBegin = unit + 1;
            }
        }
        auto& [item, title, price, endTime, done, limit, lead, result, motors, currency] = cells;
        entries.emplaceBack(std::move(item), std::move(title), std::move(price), std::move(endTime), std::move(done),
                            std::move(limit), std::move(lead), std::move(result), std::move(motors),
                            std::move(currency));
        at = recordEnd + 1;
    }
    adviseHugePages(entries.constData(), entries.capacity() * qsizetype(sizeof(AuctionEntry)), false);
    return entries;
}
