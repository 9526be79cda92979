#include "core/AuctionEntry.h"

#include <QStringDecoder>

#include <utility>

#include "core/TimeTexts.h"
#include "platform/Text.h"

namespace {

// Ends each cell in an entry's bytes: never part of UTF-8.
constexpr char CellEnd = '\xFF';

const QByteArray& emptyCells()
{
    static const QByteArray cells(AuctionCellCount, CellEnd);
    return cells;
}

// The text of a cell's bytes. QString::fromUtf8 drops a leading byte-order mark, which in a cell is a
// character of its text.
QString textOf(QByteArrayView bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8(bytes);
}

// `read` of the text of `bytes`: short ASCII cells (flags, indexes, end times) are read in place of a
// text made for them, as the tick's first walk over a long list reads three cells of every row.
template <typename Read> auto readText(QByteArrayView bytes, Read read)
{
    constexpr qsizetype InPlace = 64;
    if (bytes.size() <= InPlace) {
        char16_t units[InPlace];
        bool ascii = true;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            ascii = ascii && byte < 0x80;
            units[i] = byte;
        }
        if (ascii)
            return read(QStringView(units, bytes.size()));
    }
    const QString text = textOf(bytes);
    return read(QStringView(text));
}

} // namespace

bool awaitsBid(QStringView snipeDone)
{
    return snipeDone.size() == 1 && (snipeDone.front() == u'N' || snipeDone.front() == u'n');
}

bool sameItem(const QString& a, const QString& b)
{
    return sameText(a, b);
}

BidTimes bidTimesOf(QStringView endTime, QStringView snipeDone, QStringView leadTime)
{
    return BidTimes{timetext::parseEndTime(endTime), timetext::leadSecondsOf(leadTime), awaitsBid(snipeDone)};
}

AuctionEntry::AuctionEntry() : m_cells(emptyCells()) {}

AuctionEntry AuctionEntry::fromRecordBytes(QByteArrayView record)
{
    AuctionEntry entry;
    // Most records are ten cells, each ended by its comma: their bytes as they are, the commas marked.
    QByteArray cells(record.data(), record.size());
    char* const units = cells.data();
    qsizetype commas = 0;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const bool comma = units[i] == ',';
        commas += comma;
        units[i] = comma ? CellEnd : units[i];
    }
    if (commas == AuctionCellCount && record.endsWith(',')) {
        entry.m_cells = std::move(cells);
        return entry;
    }
    cells.clear();
    cells.reserve(record.size() + AuctionCellCount);
    int column = 0;
    for (const char unit : record) {
        if (unit != ',') {
            cells.append(unit);
        } else {
            cells.append(CellEnd);
            if (++column == AuctionCellCount)
                break;
        }
    }
    for (; column < AuctionCellCount; ++column)
        cells.append(CellEnd);
    entry.m_cells = std::move(cells);
    return entry;
}

QByteArrayView AuctionEntry::cellBytes(int column) const
{
    if (column < 0 || column >= AuctionCellCount)
        return {};
    const QByteArrayView cells(m_cells);
    qsizetype from = 0;
    for (int i = 0; i < column; ++i)
        from = cells.indexOf(CellEnd, from) + 1;
    return cells.sliced(from, cells.indexOf(CellEnd, from) - from);
}

QString AuctionEntry::cell(int column) const
{
    return textOf(cellBytes(column));
}

void AuctionEntry::setCell(int column, const QString& text)
{
    if (column < 0 || column >= AuctionCellCount)
        return;
    const QByteArrayView old = cellBytes(column);
    const QByteArray bytes = text.toUtf8();
    const qsizetype from = old.data() - m_cells.constData();
    QByteArray cells;
    cells.reserve(m_cells.size() - old.size() + bytes.size());
    cells.append(m_cells.constData(), from);
    cells.append(bytes);
    cells.append(m_cells.constData() + from + old.size(), m_cells.size() - from - old.size());
    m_cells = std::move(cells);
}

QStringList AuctionEntry::cells() const
{
    QStringList result;
    result.reserve(AuctionCellCount);
    for (int column = 0; column < AuctionCellCount; ++column)
        result.append(cell(column));
    return result;
}

QByteArray AuctionEntry::record() const
{
    // sanitiseCell()'s rule on the bytes (line ends become blanks, a comma is dropped from the price and
    // the limit and a blank elsewhere); each cell ends with a comma, the record with a carriage return.
    QByteArray record(m_cells.size() + 1, Qt::Uninitialized);
    char* out = record.data();
    int column = 0;
    for (const char unit : m_cells) {
        switch (unit) {
        case CellEnd:
            *out++ = ',';
            ++column;
            break;
        case '\r':
        case '\n':
            *out++ = ' ';
            break;
        case ',':
            if (column != CurrentPrice && column != BidLimit)
                *out++ = ' ';
            break;
        default:
            *out++ = unit;
        }
    }
    *out++ = '\r';
    record.truncate(out - record.constData());
    return record;
}

bool AuctionEntry::isMotors() const
{
    return sameText(motors(), QStringLiteral("true"));
}

int AuctionEntry::currencyIndex() const
{
    return leadingInt(currency());
}

int AuctionEntry::leadTimeIndex() const
{
    return leadingInt(leadTime());
}

double AuctionEntry::priceValue() const
{
    return leadingNumber(price());
}

double AuctionEntry::limitValue() const
{
    return leadingNumber(limit());
}

BidTimes AuctionEntry::bidTimes() const
{
    return BidTimes{readText(cellBytes(EndTime), [](QStringView text) { return timetext::parseEndTime(text); }),
                    readText(cellBytes(LeadTimeIndex), [](QStringView text) { return timetext::leadSecondsOf(text); }),
                    readText(cellBytes(SnipeDone), [](QStringView text) { return awaitsBid(text); })};
}
