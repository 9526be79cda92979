#include "core/AuctionListFile.h"

#include <QStringDecoder>

#include <array>
#include <cstring>
#include <optional>

#include "platform/TextDecoding.h"

namespace {

// The units of a record: bytes known to be ASCII, which are their own Latin-1 text, or decoded text.
const char* findUnit(const char* from, const char* to, char unit)
{
    if (from == to)
        return to; // the bytes of an empty file may be no memory at all
    const void* found = std::memchr(from, unit, std::size_t(to - from));
    return found ? static_cast<const char*>(found) : to;
}

const QChar* findUnit(const QChar* from, const QChar* to, char unit)
{
    const qsizetype at = QStringView(from, to).indexOf(QLatin1Char(unit));
    return at < 0 ? to : from + at;
}

QString textOf(const char* from, const char* to)
{
    return QString::fromLatin1(from, to - from);
}

QString textOf(const QChar* from, const QChar* to)
{
    return QString(from, to - from);
}

// Asked for every short cell: a comparison of a few units, where Qt's own takes a call and a dispatch.
bool sameText(const QString& text, const char* from, const char* to)
{
    if (text.size() != to - from)
        return false;
    for (const QChar* unit = text.constData(); from != to; ++from, ++unit) {
        if (unit->unicode() != quint8(*from))
            return false;
    }
    return true;
}

bool sameText(const QString& text, const QChar* from, const QChar* to)
{
    return QStringView(from, to) == text;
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

// The texts of the short cells last made, per column. Most of a list's flags, menu indexes, limits and
// results are one of a few texts: a copy of one already made shares its memory (changed later, only that
// cell is copied), where a text of its own would be one more allocation, and allocations are most of
// what a long list takes to open beyond reading its file.
class RecentCells
{
public:
    template <typename Unit> QString text(int cell, const Unit* from, const Unit* to)
    {
        if (from == to)
            return QString();
        if (to - from > LongestShared)
            return textOf(from, to);
        Kept& kept = m_kept[std::size_t(cell)];
        for (const QString& text : kept.texts) {
            if (sameText(text, from, to))
                return text;
        }
        QString& text = kept.texts[kept.next];
        kept.next = (kept.next + 1) % kept.texts.size();
        text = textOf(from, to);
        return text;
    }

private:
    // Longer texts (items, titles, end times) are seldom the same in two rows.
    static constexpr qsizetype LongestShared = 10;
    struct Kept
    {
        std::array<QString, 8> texts;
        std::size_t next = 0;
    };
    std::array<Kept, AuctionCellCount> m_kept;
};

// The member of each cell, in record order.
constexpr QString AuctionEntry::*CellMembers[AuctionCellCount] = {
    &AuctionEntry::itemNumber, &AuctionEntry::title,    &AuctionEntry::price,    &AuctionEntry::endTime,
    &AuctionEntry::done,       &AuctionEntry::limit,    &AuctionEntry::leadTime, &AuctionEntry::result,
    &AuctionEntry::motors,     &AuctionEntry::currency,
};

// Adds the entry of the record from `at` to `recordEnd`, its carriage return, made in place.
template <typename Unit>
void appendEntry(QList<AuctionEntry>& entries, const Unit* at, const Unit* recordEnd, RecentCells& recent)
{
    AuctionEntry& entry = entries.emplaceBack();
    for (int cell = 0; cell < AuctionCellCount; ++cell) {
        const Unit* const cellEnd = findUnit(at, recordEnd, ',');
        entry.*CellMembers[cell] = recent.text(cell, at, cellEnd);
        if (cellEnd == recordEnd)
            break;
        at = cellEnd + 1;
    }
}

qsizetype recordCount(const char* from, const char* to)
{
    qsizetype count = 0;
    for (from = findUnit(from, to, '\r'); from != to; from = findUnit(from + 1, to, '\r'))
        ++count;
    return count;
}

// The entries of `bytes` read as UTF-8, as decodeText reads them when they are valid, without their
// whole text made first: most records are ASCII, whose bytes are their text, and only the others are
// decoded, each on its own. Nothing when the bytes are not valid UTF-8.
std::optional<QList<AuctionEntry>> entriesOfUtf8(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    QList<AuctionEntry> entries;
    // One allocation for the list: growing it moves every entry made so far, again and again.
    entries.reserve(recordCount(at, end));
    // Each record is decoded with its carriage return, so that a sequence cut short at its end is an
    // error here as in the whole text; the file's mark was taken off above, any other stays a character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    RecentCells recent;
    for (;;) {
        const char* const recordEnd = findUnit(at, end, '\r');
        if (recordEnd == end) {
            // No record, but part of the text whose encoding the whole file's bytes decide. Decoded
            // without state, as the whole text is, so that a sequence cut short by the file's end is an
            // error rather than kept for more bytes.
            if (!isAscii(at, end)) {
                QStringDecoder rest(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
                const QString decoded = rest(QByteArrayView(at, end)); // decodes when made a text
                if (rest.hasError())
                    return std::nullopt;
            }
            break;
        }
        if (isAscii(at, recordEnd)) {
            appendEntry(entries, at, recordEnd, recent);
        } else {
            const QString record = utf8(QByteArrayView(at, recordEnd + 1));
            if (utf8.hasError())
                return std::nullopt;
            appendEntry(entries, record.constData(), record.constData() + record.size() - 1, recent);
        }
        at = recordEnd + 1;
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
    const QChar* at = content.constData();
    const QChar* const end = at + content.size();
    QList<AuctionEntry> entries;
    entries.reserve(content.count(QLatin1Char('\r')));
    RecentCells recent;
    for (const QChar* recordEnd = findUnit(at, end, '\r'); recordEnd != end;
         at = recordEnd + 1, recordEnd = findUnit(at, end, '\r'))
        appendEntry(entries, at, recordEnd, recent);
    return entries;
}

QList<AuctionEntry> readAuctionEntries(const QByteArray& bytes, bool* anyText)
{
    if (std::optional<QList<AuctionEntry>> entries = entriesOfUtf8(bytes)) {
        if (anyText)
            *anyText = !bytes.isEmpty() && bytes != "\xEF\xBB\xBF";
        return *std::move(entries);
    }
    const QString content = platform::decodeText(bytes);
    if (anyText)
        *anyText = !content.isEmpty();
    return parseAuctionEntries(content);
}
