#pragma once
// The rows of the auction list a tick can act on, found without a walk over every row. Each row that
// awaits its bid and has a readable end is kept ordered by its bid moment (bidMoment with the tick's
// delay) and by its end, and follows the list's changes as they are made; rows moved,
// removed or put between others have the order made again at the next tick. A tick then looks only at
// the rows that come due or can be aimed at soon, the rows that ended since it last looked, and the
// first row of the item TurboBid aims at; at 50,000 rows the rest are far from their moment.
#include <QList>
#include <QObject>
#include <QString>

#include <limits>
#include <set>
#include <utility>
#include <vector>

class AuctionListModel;

namespace scheduler {

class DueRows final : public QObject
{
    Q_OBJECT
public:
    explicit DueRows(const AuctionListModel& list, QObject* parent = nullptr);

    const AuctionListModel& list() const { return m_list; }

    // The order brought up to the site clock's `siteNow` and the connection delay `delaySeconds`: the
    // rows that ended by then leave the rows still to come (and come back when the clock is set back).
    void bringUpTo(qint64 siteNow, qint64 delaySeconds);

    // In list order and each once, as bringUpTo last left them: the rows still before their end whose
    // moment is before siteNow + AimReachSeconds, the rows whose end is in (`endedAfter`, siteNow], and the
    // first row of `aimedItem`. Every row the tick's rules can act on or report is among them.
    QList<int> rowsToLookAt(qint64 endedAfter, const QString& aimedItem);

    // The first row of `item` (sameItem) that awaits its bid with a readable end; -1 for none.
    int firstRowOf(const QString& item);

private:
    struct Slot
    {
        qint64 moment = 0;
        qint64 end = 0;
        bool kept = false;   // in m_byEnd
        bool toCome = false; // in m_byMoment
    };
    using Order = std::set<std::pair<qint64, int>>;

    void rebuild();
    void forget(int row);
    void keep(int row);
    void readAgain(int first, int last);
    void wholeAgain() { m_whole = false; }

    const AuctionListModel& m_list;
    std::vector<Slot> m_slots; // by row, while m_whole
    Order m_byMoment;          // rows with an end after m_now
    Order m_byEnd;             // every row kept
    bool m_whole = false;
    qint64 m_now = std::numeric_limits<qint64>::min();
    qint64 m_delay = 0;
};

} // namespace scheduler
