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
// The entries of a file's bytes: those of its records (the bytes up to its last carriage return) as
// platform::decodeText decodes them (UTF-8, else Windows-1252); the bytes after them play no part.
// `anyText`, when given, tells whether the file holds any character, those after the records included.
QList<AuctionEntry> readAuctionEntries(const QByteArray& bytes, bool* anyText = nullptr);
