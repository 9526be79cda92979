#pragma once
// The auction list file "vantrel.data": ten comma-terminated cells per record, each record closed by a
// carriage return. Pure functions over texts; nothing is quoted, so the writers keep separators out of
// the values.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/AuctionEntry.h"

inline const QString AuctionListFileName = QStringLiteral("vantrel.data");

// A cell made safe for the record: in CurrentPrice and BidLimit a "," is a thousands separator and is
// removed; any other "," and every CR or LF becomes a blank.
QString sanitiseCell(int cell, const QString& text);

// One record: exactly ten sanitised cells (missing ones empty, extra ones dropped), each followed by
// ",", then a carriage return.
QString auctionRecord(const QStringList& cells);
// The entries of a file text: one per carriage return; text after the last one is not a record. Each has
// ten cells (missing pieces empty, pieces after the tenth ignored).
QList<AuctionEntry> parseAuctionEntries(const QString& content);
// The entries of a file's bytes: one per record (the bytes up to each carriage return), each record read
// by itself as UTF-8 when it is valid UTF-8, else as Windows-1252, so one record in another encoding
// leaves the others as they are. A UTF-8 byte-order mark at the file's start is its mark and dropped; the
// bytes after the last carriage return are no record. `anyText`, when given, tells whether the file holds
// any character, those after the records included.
QList<AuctionEntry> readAuctionEntries(const QByteArray& bytes, bool* anyText = nullptr);
