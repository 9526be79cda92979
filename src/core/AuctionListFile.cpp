#include "core/AuctionListFile.h"

#include <QStringDecoder>

#include <cstring>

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
    // Bytes after the last carriage return are no record (a torn append, a hand edit) and read as nothing.
    QByteArrayView records = QByteArrayView(bytes).first(bytes.lastIndexOf('\r') + 1);
    // The file's mark, whatever its records are written in; a mark anywhere else stays a character.
    if (records.startsWith("\xEF\xBB\xBF"))
        records = records.sliced(3);
    const char* at = records.data();
    const char* const end = at + records.size();
    QList<AuctionEntry> entries;
    // One allocation for the list: growing it moves every entry made so far, again and again.
    entries.reserve(recordCount(at, end));
    // Each record is read in its own encoding: one written by another program (or a stray byte on a line of
    // its own) must not make the rest of a UTF-8 list Windows-1252, which the next save would write back
    // with every accented title encoded twice. UTF-8 is what the entries keep, so a valid record is only
    // checked, and an ASCII one, as most are, not even that.
    for (const char* recordEnd = findUnit(at, end, '\r'); recordEnd != end;
         at = recordEnd + 1, recordEnd = findUnit(at, end, '\r')) {
        const QByteArrayView record(at, recordEnd);
        if (isAscii(at, recordEnd) || record.isValidUtf8())
            entries.append(AuctionEntry::fromRecordBytes(record));
        else
            entries.append(AuctionEntry::fromRecordBytes(platform::decodeWindows1252(record.toByteArray()).toUtf8()));
    }
    return entries;
}
