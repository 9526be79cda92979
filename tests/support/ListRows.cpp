/*
 * Builds local moments, list end-time texts and rows of named cells, and converts rows to and from
 * auction entries and list-file text. The conversions go through the program's own AuctionEntry,
 * auctionRecord and parseAuctionEntries, so a row the tests write is one the program reads. The
 * Row defaults are the ones row() and syncRow() fill in when a test leaves cells out.
 */
#include "support/ListRows.h"

#include "core/AuctionListFile.h"

namespace testrows {

QDateTime at(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

QDateTime at(int hour, int minute, int second)
{
    // The fixed day is the one the Row default end time falls on.
    return at(2012, 3, 14, hour, minute, second);
}

QString endTimeText(const QDateTime& end)
{
    // A fixed English table keeps the text independent of the locale. at(18, 30, 20) gives "Mar 14
    // 2012 18:30:20". The day is not padded, so 5 March gives "Mar 5 ...".
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QLatin1String(months[end.date().month() - 1]))
        .arg(end.date().day())
        .arg(end.date().year())
        .arg(end.time().toString(QStringLiteral("HH:mm:ss")));
}

QStringList row(const Row& cells)
{
    // This order must match the list's columns; a Row field added or moved has to change here too.
    return {cells.item,  cells.title, cells.price,  cells.end,    cells.done,
            cells.limit, cells.lead,  cells.status, cells.motors, cells.currency};
}

QStringList row(const QString& item, const QString& end, const QString& lead)
{
    // Designated initializers leave every other cell at its Row default.
    return row({.item = item, .end = end, .lead = lead});
}

QStringList syncRow(const QString& item, const QString& isMotors, const QString& currency, const QString& bidLimit,
                    const QString& result)
{
    return row({.item = item,
                .title = QStringLiteral("Title ") + item,
                .price = QStringLiteral("1.00"),
                .end = QStringLiteral("Mar 10 2026 14:05:09"),
                .limit = bidLimit,
                .lead = QStringLiteral("3"),
                .status = result,
                .motors = isMotors,
                .currency = currency});
}

AuctionEntry entryFrom(const QStringList& cells)
{
    AuctionEntry entry;
    // Each cell is set by its column index, so a short row leaves the later cells as a new entry
    // holds them.
    for (int column = 0; column < cells.size(); ++column)
        entry.setCell(column, cells.at(column));
    return entry;
}

QList<AuctionEntry> entriesOf(const QList<QStringList>& rows)
{
    QList<AuctionEntry> entries;
    for (const QStringList& cells : rows)
        entries.append(entryFrom(cells));
    return entries;
}

QList<QStringList> rowsOf(const QList<AuctionEntry>& entries)
{
    QList<QStringList> rows;
    for (const AuctionEntry& entry : entries)
        rows.append(entry.cells());
    return rows;
}

QString listText(const QList<QStringList>& rows)
{
    QString text;
    for (const QStringList& cells : rows)
        text += auctionRecord(cells);
    return text;
}

QList<QStringList> listRows(const QString& content)
{
    // listRows(listText(rows)) gives the rows as the program reads them back.
    return rowsOf(parseAuctionEntries(content));
}

} // namespace testrows
