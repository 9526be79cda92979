#pragma once
// The auction list: one row per entry, one column per cell in record order (see AuctionEntry). Views
// show it; the scheduler, the bid conversation, the price sync and the entry window read and write it.
//
// Every entry gets an id when it is added that stays with it while rows before it come and go, so work
// that spans event-loop turns (a sync request, an edit in the entry window) finds its own entry again,
// or learns that it is gone, instead of writing whatever row now has its old number. Ids are never
// given twice in a run, also not by another list, so an id kept from an earlier list finds nothing.
//
// Range rules: a row outside 0..rowCount()-1 throws std::out_of_range; a column outside the ten cells
// reads as "" and is not written.
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/AuctionEntry.h"

enum class AuctionEntryId : quint64 { None = 0 };

class AuctionListModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit AuctionListModel(QObject* parent = nullptr);

    // Qt's table: the display and edit roles are the cell text; setData writes it (edit role).
    // insertRows adds empty entries.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // By row.
    const AuctionEntry& entryAt(int row) const;
    AuctionEntryId idAt(int row) const;
    QString cell(int row, int column) const;
    // The row's bid times (AuctionEntry::bidTimes), read once after each change of the cells they come
    // from and kept: the scheduler's tick asks for every row's each second.
    // Inline, so that the tick's walk over a long list costs a few instructions a row.
    BidTimes bidTimesAt(int row) const
    {
        checkRow(row);
        if (!m_times.at(row).read) [[unlikely]]
            readBidTimes(row);
        const KeptTimes& kept = m_times.at(row);
        return BidTimes{kept.hasEnd ? std::optional<qint64>(kept.end) : std::nullopt, kept.leadSeconds, kept.awaitsBid};
    }
    void setCell(int row, int column, const QString& text);
    void setEntryAt(int row, const AuctionEntry& entry);
    void removeAt(int row);

    // By identity; an entry that is gone gives -1, nothing or false.
    int rowOf(AuctionEntryId id) const;
    bool setCell(AuctionEntryId id, int column, const QString& text);

    // Adding (at the end) and emptying.
    AuctionEntryId append(const AuctionEntry& entry);
    void append(QList<AuctionEntry>&& entries); // one insertion for all, taking the entries over
    void clear();

    // The rows of the item `itemNumber` (sameItem), in order. A walk over a
    // small key kept for each row, so that finding a bid's entries in a long list is no cost on its path.
    QList<int> rowsOf(const QString& itemNumber) const;
    // Makes the keys rowsOf() walks (some milliseconds at 50,000 rows): once the window has painted, so
    // that the first bid of a run does not.
    void prepareItemKeys() const;
    // Writes `text` into the result cell of every entry of `itemNumber`.
    void setResultOf(const QString& itemNumber, const QString& text);

    // What the engines change on their own (an entry marked done, a result text) must reach the list file
    // before it matters; the list's keeper (AuctionList) has the file written, as Save does, by a writer
    // of its own thread:
    //   Changed       once for all the changes of an event-loop turn, handed over in the next one;
    //   WriteNow      what waits is handed to the writer before this returns;
    //   BidEnded      no bid is under way any more (or a TurboBid page is held): what its end changed is
    //                 handed over after the start of the next due entry, which goes first.
    enum class Keeping { Changed, WriteNow, BidEnded };
    void keep(Keeping what = Keeping::Changed) { emit keeping(what); }

    // The item whose bid is under way (or whose confirmation page is held for TurboBid); "" for none.
    // While it is set, the file holds that item's entries done, with bidStartedText() as their result:
    // a crash before the bid's own texts come then leaves them explained, and never bid again. The
    // entries themselves show what they held.
    void setBidUnderWay(const QString& item);
    QString bidUnderWay() const { return m_bidItem; }
    static QString bidStartedText();
    // Runs `then` once the file holds what setBidUnderWay() last set (or the write of it has failed:
    // bidding goes on), at once when it does already or when nothing keeps the file, and at the latest
    // after `timeoutMs` (a disk that does not answer must not cost the bid); never while `context` is
    // gone. The confirm-bid form waits on this, without the thread waiting; `then` says whether it went.
    // Gives the wait's number for giveUpDoneMarkWait(), 0 when `then` has run already.
    using DoneMarkWaiter = std::function<quint64(QObject* context, int timeoutMs, std::function<bool()> then)>;
    using DoneMarkGiveUp = std::function<void(quint64 wait)>;
    void setDoneMarkWaiter(DoneMarkWaiter waiter, DoneMarkGiveUp giveUp)
    {
        m_doneMarkWaiter = std::move(waiter);
        m_doneMarkGiveUp = std::move(giveUp);
    }
    quint64 whenDoneMarkKept(QObject* context, int timeoutMs, std::function<bool()> then);
    // The wait numbered `wait` ends now as at its timeout: `then` runs without the mark on disk.
    void giveUpDoneMarkWait(quint64 wait);

signals:
    void keeping(AuctionListModel::Keeping what);
    // setBidUnderWay() named another item (`before` is the one it named until now).
    void bidUnderWayChanged(const QString& before);

private:
    void checkRow(int row) const
    {
        if (row < 0 || row >= m_entries.size()) [[unlikely]]
            throwRowOutOfRange(row);
    }
    [[noreturn]] void throwRowOutOfRange(int row) const;
    void readBidTimes(int row) const;
    void cellChanged(int row, int column);

    // A row's bid times as last read, small so that a walk over a long list stays in few cache lines;
    // not `read` after a change of the cells they come from, until they are asked for.
    struct KeptTimes
    {
        qint64 end = 0;
        qint32 leadSeconds = 0;
        bool read = false;
        bool hasEnd = false;
        bool awaitsBid = false;
    };

    QList<AuctionEntry> m_entries;
    QList<AuctionEntryId> m_ids;      // parallel to m_entries
    mutable QList<KeptTimes> m_times; // parallel to m_entries
    // A hash of each row's item number with letters folded, never 0; 0 until it is asked for after a
    // change of the item number (an opened list is not made to hash 50,000 items before its first paint).
    mutable QList<quint32> m_itemKeys;    // parallel to m_entries
    mutable bool m_itemKeysWhole = false; // no key is 0
    // The last answer of rowsOf(), while no row has come, gone or changed its item number.
    mutable QString m_rowsOfItem;
    mutable QList<int> m_rowsOfRows;
    mutable bool m_rowsOfWhole = false;
    QString m_bidItem;
    DoneMarkWaiter m_doneMarkWaiter;
    DoneMarkGiveUp m_doneMarkGiveUp;
};
