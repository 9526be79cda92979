#include "core/AuctionListFile.h"

#include <QStringDecoder>

#include <cstring>
#include <optional>

#include "platform/TextDecoding.h"

namespace {

const char* findUnit(const char* from, const char* to, char unit)
{
    if (from == to)
        return to; // the bytes of an empty file may be no memory at all
    const void* found = std::memchr(from, unit, std::size_t(to - from));
    return found ? static_cast<const char*>(found) : to;
}

bool isAscii(const char* from, const char* to)
{
    quint64 units = 0;
    for (; to - from >= qsizetype(sizeof units); from += sizeof units) {
        quint64 eight;
        std::memcpy(&eight, from, sizeof eight);
        units |= eight;
    }
    for (; from != to; ++from)
        units |= quint8(*from);
    return (units & 0x8080808080808080ULL) == 0;
}

qsizetype recordCount(const char* from, const char* to)
{
    qsizetype count = 0;
    for (from = findUnit(from, to, '\r'); from != to; from = findUnit(from + 1, to, '\r'))
        ++count;
    return count;
}

// The entries of `records` read as UTF-8, as decodeText reads them when they are valid. Valid UTF-8 is
// what the entries keep: each record's bytes are only checked, and most records, being ASCII, not even
// decoded for that. Nothing when the records are not valid UTF-8.
std::optional<QList<AuctionEntry>> entriesOfUtf8(QByteArrayView records)
{
    if (records.startsWith("\xEF\xBB\xBF"))
        records = records.sliced(3);
    const char* at = records.data();
    const char* const end = at + records.size();
    QList<AuctionEntry> entries;
    // One allocation for the list: growing it moves every entry made so far, again and again.
    entries.reserve(recordCount(at, end));
    // Each record is checked with its carriage return, so that a sequence cut short at its end is an
    // error here as in the whole text; the file's mark was taken off above, any other stays a character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    for (const char* recordEnd = findUnit(at, end, '\r'); recordEnd != end;
         at = recordEnd + 1, recordEnd = findUnit(at, end, '\r')) {
        if (!isAscii(at, recordEnd)) {
            const QString record = utf8(QByteArrayView(at, recordEnd + 1));
            if (utf8.hasError())
                return std::nullopt;
        }
        entries.append(AuctionEntry::fromRecordBytes(QByteArrayView(at, recordEnd)));
    }
    return entries;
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
    // The one rule of a record is the entry's own, which writes the list.
    AuctionEntry entry;
    for (int cell = 0; cell < AuctionCellCount && cell < cells.size(); ++cell)
        entry.setCell(cell, cells.at(cell));
    // A byte-order mark at the start is the first cell's character: QString::fromUtf8 would drop it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8(entry.record());
}

QList<AuctionEntry> parseAuctionEntries(const QString& content)
{
    QList<AuctionEntry> entries;
    entries.reserve(content.count(QLatin1Char('\r')));
    for (qsizetype at = 0, recordEnd = content.indexOf(QLatin1Char('\r')); recordEnd >= 0;
         at = recordEnd + 1, recordEnd = content.indexOf(QLatin1Char('\r'), at))
        entries.append(AuctionEntry::fromRecordBytes(QStringView(content).sliced(at, recordEnd - at).toUtf8()));
    return entries;
}

QList<AuctionEntry> readAuctionEntries(const QByteArray& bytes, bool* anyText)
{
    if (anyText)
        *anyText = !bytes.isEmpty() && bytes != "\xEF\xBB\xBF";
    // The records alone decide their encoding: bytes after the last carriage return are no record, and a
    // stray byte there (a torn append, a hand edit) must not turn a UTF-8 list into Windows-1252, which
    // the next save would write back with every accented title encoded twice.
    const QByteArrayView records = QByteArrayView(bytes).first(bytes.lastIndexOf('\r') + 1);
    if (std::optional<QList<AuctionEntry>> entries = entriesOfUtf8(records))
        return *std::move(entries);
    // One character a byte: the text's last carriage return is the records' last, and what follows it stays
    // no record.
    return parseAuctionEntries(platform::decodeWindows1252(bytes));
}
