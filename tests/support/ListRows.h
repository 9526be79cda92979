#pragma once
// Moments of the local clock and rows of the auction list as the tests write them.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/AuctionEntry.h"

namespace testrows {

// A moment of the local clock.
QDateTime at(int year, int month, int day, int hour, int minute, int second = 0);
// A moment on 14 March 2012, the day the rows below end on unless told otherwise.
QDateTime at(int hour, int minute, int second);

// An end time as the list keeps it: "Mar 14 2012 18:30:20" (English month words whatever the locale).
QString endTimeText(const QDateTime& end);

// The ten cells of a list row by name, in the order of the list's columns, so that a row can be written
// with only the cells a test cares about: row({.item = "110", .lead = "0"}). The others hold an open
// auction ending 18:30:20 on 14 March 2012, bid up to 25.00 fifteen seconds (lead "2") before its end.
struct Row
{
    QString item = {};
    QString title = QStringLiteral("Title");
    QString price = QStringLiteral("10.00");
    QString end = QStringLiteral("Mar 14 2012 18:30:20");
    QString done = QStringLiteral("N");
    QString limit = QStringLiteral("25.00");
    QString lead = QStringLiteral("2");
    QString status = {};
    QString motors = QStringLiteral("false");
    QString currency = QStringLiteral("0");
};
QStringList row(const Row& cells);
// The row of `item` ending at `end` (the list's text) with lead index `lead`; the other cells as above.
QStringList row(const QString& item, const QString& end, const QString& lead = QStringLiteral("2"));

// A row the price sync reads: `item` titled "Title <item>", open at a price of 1.00 and ending 14:05:09 on
// 10 March 2026, lead "3".
QStringList syncRow(const QString& item, const QString& isMotors = QStringLiteral("false"),
                    const QString& currency = QStringLiteral("0"), const QString& bidLimit = QStringLiteral("100.00"),
                    const QString& result = QString());

// Rows as entries and back (cells in record order: missing ones empty, ones after the tenth dropped).
AuctionEntry entryFrom(const QStringList& cells);
QList<AuctionEntry> entriesOf(const QList<QStringList>& rows);
QList<QStringList> rowsOf(const QList<AuctionEntry>& entries);
// A list file's text of `rows` (the program's own record of each), and the rows the program reads from one.
QString listText(const QList<QStringList>& rows);
QList<QStringList> listRows(const QString& content);

// The entries of `list` (the list's model), first row first.
template <typename List> QList<AuctionEntry> entriesIn(const List& list)
{
    QList<AuctionEntry> entries;
    for (int row = 0; row < list.rowCount(); ++row)
        entries.append(list.entryAt(row));
    return entries;
}

// The cells `cell` of every row of `list` (the list's model or the window's list box), first row first.
template <typename List> QStringList column(const List& list, int cell)
{
    QStringList texts;
    for (int row = 0; row < list.rowCount(); ++row)
        texts << list.cell(row, cell);
    return texts;
}

} // namespace testrows
