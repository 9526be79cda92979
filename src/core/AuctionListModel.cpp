/*
 * Holds the list's entries in four parallel lists (entries, ids, cached bid times, item-number
 * keys) that every insert, remove and append changes in step, so one row index fits all four.
 * Views read and edit cells through the Qt table-model calls, and other code uses row or id calls,
 * which throw std::out_of_range for a bad row. Item keys are hashes filled lazily by
 * prepareItemKeys and reset to 0 when an item number changes; rowsOf filters by them and caches
 * its last answer. The done-mark wait goes to functions set by the owner, or runs at once when
 * none is set.
 */
#include "core/AuctionListModel.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/Text.h"

namespace {

AuctionEntryId newId()
{
    // Pre-incremented from 0, so the first id is 1 and no id is given twice in one run.
    static quint64 last = 0; // one thread: no lock
    return AuctionEntryId{++last};
}

// Letters folded as sameItem folds them, so that items it calls the same have the same key.
template <typename Unit> quint32 itemKey(const Unit* from, const Unit* to)
{
    // FNV-1a over 16-bit units, with only ASCII A to Z folded to lower case; other letters hash as
    // they are.
    quint32 hash = 2166136261u;
    for (; from != to; ++from) {
        char16_t unit = char16_t(*from);
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit + (u'a' - u'A'));
        hash = (hash ^ unit) * 16777619u;
    }
    // The low bit set keeps every key nonzero, because 0 in m_itemKeys means a key not yet
    // computed.
    return hash | 1u;
}

quint32 itemKey(const QString& item)
{
    return itemKey(item.utf16(), item.utf16() + item.size());
}

// An ASCII item number (all of them, in practice) hashed from its bytes, which are its units.
quint32 itemKey(const AuctionEntry& entry)
{
    const QByteArrayView bytes = entry.cellBytes(ItemNumber);
    const auto* from = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* to = from + bytes.size();
    // An ASCII byte equals its UTF-16 unit, so these bytes hash exactly as itemKey(QString) hashes
    // the same text; any other byte would differ, so that case decodes the item number first.
    if (std::all_of(from, to, [](unsigned char unit) { return unit < 0x80; }))
        return itemKey(from, to);
    return itemKey(entry.itemNumber());
}

} // namespace

AuctionListModel::AuctionListModel(QObject* parent) : QAbstractTableModel(parent)
{
    setObjectName(QStringLiteral("auctionModel"));
}

int AuctionListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int AuctionListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : AuctionCellCount;
}

QVariant AuctionListModel::data(const QModelIndex& index, int role) const
{
    // An invalid index or one with a parent gives an empty variant rather than reading past the
    // list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole)
        return m_entries.at(index.row()).cell(index.column());
    return {};
}

bool AuctionListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    setCell(index.row(), index.column(), value.toString());
    return true;
}

Qt::ItemFlags AuctionListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

bool AuctionListModel::insertRows(int row, int count, const QModelIndex& parent)
{
    // row may equal rowCount(), which appends at the end; count must be at least 1.
    if (parent.isValid() || row < 0 || row > rowCount() || count < 1)
        return false;
    beginInsertRows(QModelIndex(), row, row + count - 1);
    for (int i = 0; i < count; ++i) {
        m_entries.insert(row + i, AuctionEntry{});
        m_ids.insert(row + i, newId());
        m_times.insert(row + i, KeptTimes{});
        m_itemKeys.insert(row + i, 0);
        // The new rows have key 0, so the next prepareItemKeys must walk the list again.
        m_itemKeysWhole = false;
    }
    m_rowsOfWhole = false;
    endInsertRows();
    return true;
}

bool AuctionListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_entries.remove(row, count);
    m_ids.remove(row, count);
    m_times.remove(row, count);
    m_itemKeys.remove(row, count);
    m_rowsOfWhole = false;
    endRemoveRows();
    return true;
}

const AuctionEntry& AuctionListModel::entryAt(int row) const
{
    checkRow(row);
    return m_entries.at(row);
}

AuctionEntryId AuctionListModel::idAt(int row) const
{
    checkRow(row);
    return m_ids.at(row);
}

QString AuctionListModel::cell(int row, int column) const
{
    checkRow(row);
    return m_entries.at(row).cell(column);
}

void AuctionListModel::readBidTimes(int row) const
{
    const BidTimes times = m_entries.at(row).bidTimes();
    // Cached in the mutable m_times with no row check, so the caller must pass a valid row; an
    // absent end is stored as 0 with a flag saying it was absent.
    m_times[row] = KeptTimes{times.end.value_or(0), times.leadSeconds, true, times.end.has_value(), times.awaitsBid};
}

void AuctionListModel::setCell(int row, int column, const QString& text)
{
    checkRow(row);
    if (column < 0 || column >= AuctionCellCount)
        return;
    m_entries[row].setCell(column, text);
    // Only these three columns feed the bid times, so a change to any other column keeps the
    // cached times.
    if (column == EndTime || column == SnipeDone || column == LeadTimeIndex)
        m_times[row] = KeptTimes{};
    if (column == ItemNumber) {
        m_itemKeys[row] = 0;
        m_itemKeysWhole = false;
        m_rowsOfWhole = false;
    }
    cellChanged(row, column);
}

void AuctionListModel::setEntryAt(int row, const AuctionEntry& entry)
{
    checkRow(row);
    m_entries[row] = entry;
    m_times[row] = KeptTimes{};
    m_itemKeys[row] = 0;
    m_itemKeysWhole = false;
    m_rowsOfWhole = false;
    emit dataChanged(index(row, 0), index(row, AuctionCellCount - 1), {Qt::DisplayRole, Qt::EditRole});
}

void AuctionListModel::removeAt(int row)
{
    checkRow(row);
    removeRows(row, 1);
}

int AuctionListModel::rowOf(AuctionEntryId id) const
{
    return id == AuctionEntryId::None ? -1 : static_cast<int>(m_ids.indexOf(id));
}

bool AuctionListModel::setCell(AuctionEntryId id, int column, const QString& text)
{
    const int row = rowOf(id);
    if (row < 0)
        return false;
    setCell(row, column, text);
    return true;
}

AuctionEntryId AuctionListModel::append(const AuctionEntry& entry)
{
    append(QList<AuctionEntry>{entry});
    // The last id is the one the list overload just added, since a one-entry list is never empty.
    return m_ids.constLast();
}

void AuctionListModel::append(QList<AuctionEntry>&& entries)
{
    if (entries.isEmpty())
        return;
    const int first = rowCount();
    const qsizetype count = entries.size();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(count) - 1);
    // Moving the whole list in (say 50,000 entries at opening) avoids copying each entry one by
    // one.
    if (m_entries.isEmpty())
        m_entries = std::move(entries); // a list opened from its file: no entry copied
    else
        m_entries.append(std::move(entries));
    m_ids.reserve(m_entries.size());
    for (qsizetype i = 0; i < count; ++i)
        m_ids.append(newId());
    // Growing m_times adds default KeptTimes and growing m_itemKeys adds zeros, both meaning "not
    // computed yet".
    m_times.resize(m_entries.size());
    m_itemKeys.resize(m_entries.size());
    m_itemKeysWhole = false;
    m_rowsOfWhole = false;
    endInsertRows();
}

void AuctionListModel::clear()
{
    if (m_entries.isEmpty())
        return;
    removeRows(0, rowCount());
}

QList<int> AuctionListModel::rowsOf(const QString& itemNumber) const
{
    // A bid asks for its item's rows at its start, its result and its end: the walk is made once.
    if (m_rowsOfWhole && m_rowsOfItem == itemNumber)
        return m_rowsOfRows;
    prepareItemKeys();
    const int count = rowCount();
    const quint32* keys = m_itemKeys.constData();
    QList<int> rows;
    const quint32 key = itemKey(itemNumber);
    for (int row = 0; row < count; ++row) {
        // Equal keys only narrow the search, since two items can hash alike; sameItem decides.
        if (keys[row] == key && sameItem(m_entries.at(row).itemNumber(), itemNumber))
            rows.append(row);
    }
    m_rowsOfItem = itemNumber;
    // The cache holds one item; asking for another item walks every row again and replaces it.
    m_rowsOfRows = rows;
    m_rowsOfWhole = true;
    return rows;
}

void AuctionListModel::prepareItemKeys() const
{
    if (m_itemKeysWhole)
        return;
    const int count = rowCount();
    quint32* keys = m_itemKeys.data();
    for (int row = 0; row < count; ++row) {
        if (keys[row] == 0)
            keys[row] = itemKey(m_entries.at(row));
    }
    m_itemKeysWhole = true;
}

void AuctionListModel::setResultOf(const QString& itemNumber, const QString& text)
{
    for (const int row : rowsOf(itemNumber))
        setCell(row, BidStatus, text);
}

void AuctionListModel::throwRowOutOfRange(int row) const
{
    // The message gives both the bad row and the row count, e.g. "row 7 out of range (5 rows)".
    throw std::out_of_range("auction list: row " + std::to_string(row) + " out of range (" +
                            std::to_string(m_entries.size()) + " rows)");
}

void AuctionListModel::cellChanged(int row, int column)
{
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
}

void AuctionListModel::setBidUnderWay(const QString& item)
{
    // Setting the same item emits nothing; the signal carries the previous item, empty when no bid
    // was under way.
    if (item == m_bidItem)
        return;
    const QString before = std::exchange(m_bidItem, item);
    emit bidUnderWayChanged(before);
}

QString AuctionListModel::bidStartedText()
{
    return QStringLiteral("Bid started - the program stopped before its result was read");
}

quint64 AuctionListModel::whenDoneMarkKept(QObject* context, int timeoutMs, std::function<bool()> then)
{
    if (m_doneMarkWaiter)
        return m_doneMarkWaiter(context, timeoutMs, std::move(then));
    // With no waiter set, `then` runs at once and 0 is returned as the wait's handle.
    then();
    return 0;
}

void AuctionListModel::giveUpDoneMarkWait(quint64 wait)
{
    if (m_doneMarkGiveUp)
        m_doneMarkGiveUp(wait);
}
