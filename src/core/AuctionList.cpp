#include "core/AuctionList.h"

#include <QMetaObject>

#include <utility>

#include "core/AuctionListFile.h"
#include "core/FileHandling.h"

AuctionList::AuctionList(QObject* parent) : QObject(parent)
{
    // A write asked for with nothing changed since the last one (a result text for an item no longer
    // in the list, say) writes nothing.
    connect(&m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        m_changed = true;
        keepRecords(from.row(), to.row());
    });
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        m_changed = true;
        if (!m_recordsKept || first < 0 || first > m_records.size() || last < first) {
            m_recordsKept = false;
            return;
        }
        m_records.insert(first, last - first + 1, QString());
        keepRecords(first, last);
    });
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        m_changed = true;
        if (!m_recordsKept || first < 0 || last >= m_records.size() || last < first) {
            m_recordsKept = false;
            return;
        }
        m_records.remove(first, last - first + 1);
    });
    const auto rearranged = [this] {
        m_changed = true;
        m_recordsKept = false;
    };
    connect(&m_model, &QAbstractItemModel::rowsMoved, this, rearranged);
    connect(&m_model, &QAbstractItemModel::layoutChanged, this, rearranged);
    connect(&m_model, &QAbstractItemModel::modelReset, this, rearranged);
    connect(&m_model, &AuctionListModel::keeping, this, &AuctionList::keeping);
}

void AuctionList::keepRecords(int first, int last)
{
    if (!m_recordsKept)
        return;
    if (first < 0 || last >= m_records.size() || m_records.size() != m_model.rowCount()) {
        m_recordsKept = false;
        return;
    }
    for (int row = first; row <= last; ++row)
        m_records[row] = auctionRecord(m_model.entryAt(row).cells());
}

void AuctionList::prepareRecords()
{
    if (m_recordsKept && m_records.size() == m_model.rowCount())
        return;
    m_records.resize(m_model.rowCount());
    m_recordsKept = true;
    keepRecords(0, m_model.rowCount() - 1);
}

QString AuctionList::fileText()
{
    prepareRecords();
    qsizetype size = 0;
    for (const QString& record : std::as_const(m_records))
        size += record.size();
    QString text;
    text.reserve(size);
    for (const QString& record : std::as_const(m_records))
        text += record;
    return text;
}

QString AuctionList::open()
{
    QString note;
    QList<AuctionEntry> entries = loadAuctionListEntries(&m_listFileUnread, &note);
    // Opened again (a new main window), the file's rows are the list, not an addition to it.
    m_recordsKept = false; // prepareRecords() builds them
    m_records.clear();
    m_model.clear();
    m_model.append(std::move(entries));
    m_changed = false;
    return note;
}

bool AuctionList::save()
{
    if (!saveAuctionListText(fileText(), &m_listFileUnread))
        return false;
    m_changed = false;
    m_waiting = false;
    noteWriteSucceeded();
    return true;
}

void AuctionList::noteWriteSucceeded()
{
    const bool wasFailing = m_failureTold;
    m_failureTold = false;
    m_failureUntold = false;
    if (wasFailing)
        emit writeSucceeded();
}

void AuctionList::reset()
{
    m_model.clear();
    m_listFileUnread = false;
    m_changed = false;
    m_waiting = false;
    m_held = false;
    m_bidding = false;
    m_failureTold = false;
    m_failureUntold = false;
}

QString AuctionList::writeFailedText()
{
    return QStringLiteral("Cannot save the auction list - bidding goes on, but its results are not kept until Save "
                          "succeeds");
}

void AuctionList::keeping(AuctionListModel::Keeping what)
{
    switch (what) {
    case AuctionListModel::Keeping::Changed:
        m_waiting = true;
        if (!m_held)
            writeInNextTurn();
        return;
    case AuctionListModel::Keeping::RequestGoing:
        m_held = true;
        m_bidding = true;
        return;
    case AuctionListModel::Keeping::RequestGone:
        m_held = false;
        writeWhatWaits();
        return;
    case AuctionListModel::Keeping::WriteNow:
        writeWhatWaits();
        return;
    case AuctionListModel::Keeping::BidEnded:
        m_held = false;
        m_bidding = false;
        // Queued behind whatever this turn has queued already: the start of the next due row's bid,
        // whose first request the write must not hold back, goes first.
        if (m_waiting || m_failureUntold)
            writeInNextTurn();
        return;
    }
}

void AuctionList::writeInNextTurn()
{
    if (m_turnQueued)
        return;
    m_turnQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_turnQueued = false;
            if (!m_held)
                writeWhatWaits();
        },
        Qt::QueuedConnection);
}

void AuctionList::writeWhatWaits()
{
    if (m_waiting) {
        m_waiting = false;
        if (m_changed) {
            if (writeAuctionListText(fileText(), &m_listFileUnread)) {
                m_changed = false;
                noteWriteSucceeded();
            } else if (!m_failureTold) {
                m_failureTold = true;
                m_failureUntold = true;
            }
        }
    }
    // Told once the bid under way has ended, after its result: its next status text would cover it.
    if (m_failureUntold && !m_bidding) {
        m_failureUntold = false;
        emit writeFailed(writeFailedText());
    }
}
