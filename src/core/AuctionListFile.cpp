#include "core/AuctionListFile.h"

namespace {

QString lineEndsToBlanks(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Calls `take(cells)` for each record of `content`.
template <typename Take> void forEachRecord(const QString& content, Take take)
{
    qsizetype begin = 0;
    for (;;) {
        const qsizetype end = content.indexOf(QLatin1Char('\r'), begin);
        if (end < 0)
            break;
        const QStringView record = QStringView(content).mid(begin, end - begin);
        QStringList cells;
        cells.reserve(AuctionCellCount);
        qsizetype pieceBegin = 0;
        for (int cell = 0; cell < AuctionCellCount; ++cell) {
            if (pieceBegin > record.size()) {
                cells.append(QString());
                continue;
            }
            qsizetype comma = record.indexOf(QLatin1Char(','), pieceBegin);
            if (comma < 0)
                comma = record.size();
            cells.append(record.mid(pieceBegin, comma - pieceBegin).toString());
            pieceBegin = comma + 1;
        }
        take(std::move(cells));
        begin = end + 1;
    }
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

QString writeAuctionList(const QList<QStringList>& rows)
{
    QString text;
    text.reserve(rows.size() * 96);
    for (const QStringList& row : rows)
        text += auctionRecord(row);
    return text;
}

QString writeAuctionEntries(const QList<AuctionEntry>& entries)
{
    QString text;
    text.reserve(entries.size() * 96);
    for (const AuctionEntry& entry : entries) {
        for (int cell = 0; cell < AuctionCellCount; ++cell) {
            text += sanitiseCell(cell, entry.cell(cell));
            text += QLatin1Char(',');
        }
        text += QLatin1Char('\r');
    }
    return text;
}

QList<QStringList> parseAuctionList(const QString& content)
{
    QList<QStringList> rows;
    forEachRecord(content, [&rows](QStringList cells) { rows.append(std::move(cells)); });
    return rows;
}

QList<AuctionEntry> parseAuctionEntries(const QString& content)
{
    QList<AuctionEntry> entries;
    forEachRecord(content, [&entries](const QStringList& cells) { entries.append(AuctionEntry::fromCells(cells)); });
    return entries;
}
