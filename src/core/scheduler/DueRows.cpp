#include "core/scheduler/DueRows.h"

#include "core/AuctionListModel.h"
#include "core/scheduler/BidMoment.h"

#include <algorithm>

namespace scheduler {

namespace {

// Beyond this many rows changed at once, making the order again costs less than following each.
constexpr int RowsFollowed = 1024;

} // namespace

DueRows::DueRows(const AuctionListModel& list, QObject* parent) : QObject(parent), m_list(list)
{
    connect(&list, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        // Only the cells the order comes from.
        for (const int column : {int(EndTime), int(SnipeDone), int(LeadTimeIndex)}) {
            if (from.column() <= column && column <= to.column()) {
                readAgain(from.row(), to.row());
                return;
            }
        }
    });
    connect(&list, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        // Added at the end (the entry window's OK) no row moves; anywhere else every row after does.
        if (!m_whole || first != int(m_slots.size()) || last - first >= RowsFollowed) {
            wholeAgain();
            return;
        }
        m_slots.resize(std::size_t(last) + 1);
        for (int row = first; row <= last; ++row)
            keep(row);
    });
    connect(&list, &QAbstractItemModel::rowsRemoved, this, &DueRows::wholeAgain);
    connect(&list, &QAbstractItemModel::rowsMoved, this, &DueRows::wholeAgain);
    connect(&list, &QAbstractItemModel::layoutChanged, this, &DueRows::wholeAgain);
    connect(&list, &QAbstractItemModel::modelReset, this, &DueRows::wholeAgain);
}

void DueRows::bringUpTo(qint64 siteNow, qint64 delaySeconds)
{
    if (!m_whole || delaySeconds != m_delay) {
        m_delay = delaySeconds;
        m_now = siteNow;
        rebuild();
        return;
    }
    if (siteNow > m_now) {
        for (auto at = m_byEnd.upper_bound({m_now, std::numeric_limits<int>::max()});
             at != m_byEnd.end() && at->first <= siteNow; ++at) {
            Slot& slot = m_slots[std::size_t(at->second)];
            m_byMoment.erase({slot.moment, at->second});
            slot.toCome = false;
        }
    } else if (siteNow < m_now) {
        // The clock set back: rows ended by the old reading are to come again.
        for (auto at = m_byEnd.upper_bound({siteNow, std::numeric_limits<int>::max()});
             at != m_byEnd.end() && at->first <= m_now; ++at) {
            Slot& slot = m_slots[std::size_t(at->second)];
            m_byMoment.insert({slot.moment, at->second});
            slot.toCome = true;
        }
    }
    m_now = siteNow;
}

QList<int> DueRows::rowsToLookAt(qint64 endedAfter, const QString& aimedItem)
{
    QList<int> rows;
    for (auto at = m_byMoment.begin(); at != m_byMoment.end() && at->first < m_now + AimReachSeconds; ++at)
        rows.append(at->second);
    if (endedAfter < m_now) {
        for (auto at = m_byEnd.upper_bound({endedAfter, std::numeric_limits<int>::max()});
             at != m_byEnd.end() && at->first <= m_now; ++at)
            rows.append(at->second);
    }
    if (const int aimed = aimedItem.isEmpty() ? -1 : firstRowOf(aimedItem); aimed >= 0)
        rows.append(aimed);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int DueRows::firstRowOf(const QString& item)
{
    if (!m_whole)
        rebuild();
    // The list's own search, which keeps its last answer: TurboBid asks for the one item it aims at.
    for (const int row : m_list.rowsOf(item)) {
        if (std::size_t(row) < m_slots.size() && m_slots[std::size_t(row)].kept)
            return row;
    }
    return -1;
}

void DueRows::rebuild()
{
    m_byMoment.clear();
    m_byEnd.clear();
    m_slots.assign(std::size_t(m_list.rowCount()), Slot{});
    m_whole = true;
    for (int row = 0; row < m_list.rowCount(); ++row)
        keep(row);
}

void DueRows::forget(int row)
{
    Slot& slot = m_slots[std::size_t(row)];
    if (!slot.kept)
        return;
    if (slot.toCome)
        m_byMoment.erase({slot.moment, row});
    m_byEnd.erase({slot.end, row});
    slot = Slot{};
}

void DueRows::keep(int row)
{
    const BidTimes times = m_list.bidTimesAt(row);
    // Open ("Completed" is no end) and with a readable end, as the tick's rules ask.
    const std::optional<qint64> moment = times.awaitsBid ? bidMoment(times, m_delay) : std::nullopt;
    if (!moment)
        return;
    Slot& slot = m_slots[std::size_t(row)];
    slot.moment = *moment;
    slot.end = *times.end;
    slot.kept = true;
    slot.toCome = slot.end > m_now;
    m_byEnd.insert({slot.end, row});
    if (slot.toCome)
        m_byMoment.insert({slot.moment, row});
}

void DueRows::readAgain(int first, int last)
{
    if (!m_whole)
        return;
    if (first < 0 || last >= int(m_slots.size()) || last - first >= RowsFollowed) {
        wholeAgain();
        return;
    }
    for (int row = first; row <= last; ++row) {
        forget(row);
        keep(row);
    }
}

} // namespace scheduler
