#include "core/AuctionList.h"

#include <QMetaObject>

#include <algorithm>
#include <utility>

#include "core/AuctionListFile.h"
#include "core/FileHandling.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/Services.h"
#include "platform/Text.h"

namespace {

const QString CannotSaveFile = QStringLiteral("Cannot save file.  Try locating program to a read/write directory");

// Records to a part of what the writer is handed: a change joins this many again (some 25 kB), and a
// list of 50,000 entries goes over as some 200 parts.
constexpr int RecordsPerPart = 256;

// How long Save and the entry window's OK let a write take before saying that the disk does not answer.
constexpr int SaveWaitMs = 10000;

} // namespace

AuctionList::AuctionList(QObject* parent) : QObject(parent), m_writer(this)
{
    // A write asked for with nothing changed since the last one (a result text for an item no longer
    // in the list, say) writes nothing.
    connect(&m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        m_openedBytes.clear(); // the file's lines are no longer the rows
        // A change the file does not show (the entries of the bid under way stay done on disk, whatever
        // their cells say meanwhile; a cell set to what it held) asks for no write.
        if (keepRecords(from.row(), to.row()))
            m_changed = true;
    });
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        m_changed = true;
        m_openedBytes.clear();
        if (!m_recordsKept || first < 0 || first > m_records.size() || last < first) {
            m_recordsKept = false;
            return;
        }
        m_records.insert(first, last - first + 1, QByteArray());
        partsChangedFrom(first);
        keepRecords(first, last);
    });
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        m_changed = true;
        m_openedBytes.clear();
        if (!m_recordsKept || first < 0 || last >= m_records.size() || last < first) {
            m_recordsKept = false;
            return;
        }
        m_records.remove(first, last - first + 1);
        partsChangedFrom(first);
    });
    const auto rearranged = [this] {
        m_changed = true;
        m_openedBytes.clear();
        m_recordsKept = false;
    };
    connect(&m_model, &QAbstractItemModel::rowsMoved, this, rearranged);
    connect(&m_model, &QAbstractItemModel::layoutChanged, this, rearranged);
    connect(&m_model, &QAbstractItemModel::modelReset, this, rearranged);
    connect(&m_model, &AuctionListModel::keeping, this, &AuctionList::keeping);
    // The entries of the bid's item go to the file marked done, and come back as they are at its end.
    connect(&m_model, &AuctionListModel::bidUnderWayChanged, this, [this](const QString& before) {
        m_changed = true;
        // The ended bid's entries are encoded anew when they are handed over, after the next start.
        if (!before.isEmpty())
            m_staleItems.append(before);
        keepRecordsOf(m_model.bidUnderWay());
        m_waiting = true;
        if (m_model.bidUnderWay().isEmpty()) {
            writeInNextTurn();
            return;
        }
        // Handed over at once, behind the bid's first request: the confirm-bid form waits for it.
        m_doneMarkWaits = true;
        writeWhatWaits();
    });
    m_model.setDoneMarkWaiter(
        [this](QObject* context, int timeoutMs, std::function<bool()> then) {
            return whenDoneMarkKept(context, timeoutMs, std::move(then));
        },
        [this](quint64 wait) { m_writer.giveUpNow(wait); });
    connect(&m_writer, &FileWriter::settled, this,
            [this](quint64 ticket, bool ok, const QString&) { written(ticket, ok); });
}

AuctionList::~AuctionList()
{
    m_model.setDoneMarkWaiter({}, {});
    // The writer outlives the members declared after it: nothing of it may reach this list any more. Its
    // own end waits for what is left, as long as its close deadline allows.
    disconnect(&m_writer, nullptr, this, nullptr);
}

QByteArray AuctionList::recordAt(int row) const
{
    const AuctionEntry& entry = m_model.entryAt(row);
    const QString& item = m_model.bidUnderWay();
    if (item.isEmpty() || !sameItem(entry.itemNumber(), item))
        return entry.record();
    AuctionEntry marked = entry;
    marked.setCell(SnipeDone, QStringLiteral("Y"));
    marked.setCell(BidStatus, AuctionListModel::bidStartedText());
    return marked.record();
}

bool AuctionList::keepRecords(int first, int last)
{
    if (!m_recordsKept)
        return true;
    if (first < 0 || last >= m_records.size() || m_records.size() != m_model.rowCount()) {
        m_recordsKept = false;
        return true;
    }
    bool changed = false;
    for (int row = first; row <= last; ++row) {
        QByteArray record = recordAt(row);
        if (record == m_records.at(row))
            continue;
        m_records[row] = std::move(record);
        changed = true;
        if (const qsizetype part = row / RecordsPerPart; part < m_parts.size())
            m_parts[part] = QByteArray();
    }
    return changed;
}

void AuctionList::partsChangedFrom(int row)
{
    // The records after `row` have moved: every part from its own on is joined again. The list may still
    // be shared with the writer's thread, which drops its copy after the write: remove() detaches after
    // one look at the sharing, while Qt 6.4's QList::resize looks twice and loses the shrink when the
    // other thread lets go in between, so that every later write would hand over the stale parts. (A copy
    // of its own for the writer at each hand-over costs a long list's write some 15%.)
    const qsizetype keep = row / RecordsPerPart;
    if (m_parts.size() > keep)
        m_parts.remove(keep, m_parts.size() - keep);
}

void AuctionList::joinParts()
{
    const qsizetype records = m_records.size();
    m_parts.resize((records + RecordsPerPart - 1) / RecordsPerPart);
    for (qsizetype part = 0; part < m_parts.size(); ++part) {
        if (!m_parts.at(part).isNull())
            continue;
        const qsizetype first = part * RecordsPerPart;
        const qsizetype end = std::min(records, first + RecordsPerPart);
        qsizetype size = 0;
        for (qsizetype row = first; row < end; ++row)
            size += m_records.at(row).size();
        QByteArray joined;
        joined.reserve(size);
        for (qsizetype row = first; row < end; ++row)
            joined += m_records.at(row);
        m_parts[part] = std::move(joined);
    }
}

void AuctionList::keepRecordsOf(const QString& item)
{
    if (item.isEmpty() || !m_recordsKept)
        return;
    for (const int row : m_model.rowsOf(item))
        keepRecords(row, row);
}

void AuctionList::prepareRecords()
{
    // The keys a bid finds its entries by, made now rather than at the first bid's start.
    m_model.prepareItemKeys();
    if (m_recordsKept && m_records.size() == m_model.rowCount())
        return;
    const int rows = m_model.rowCount();
    m_records.resize(rows);
    m_parts.clear();
    m_recordsKept = true;
    // A line of the file as opened, untouched since, is the record of its row when it is what the record
    // would be (ten cells, each ended by a comma, no line feed) in plain ASCII, which reads the same as
    // UTF-8 and as Windows-1252: taken as it is, at a fraction of the encoding's cost.
    const QByteArray bytes = std::exchange(m_openedBytes, {});
    qsizetype begin = 0;
    for (int row = 0; row < rows; ++row) {
        const qsizetype end = bytes.indexOf('\r', begin);
        if (end < 0) {
            keepRecords(row, rows - 1);
            break;
        }
        const QByteArrayView line(bytes.constData() + begin, end - begin);
        int commas = 0;
        bool plain = !line.isEmpty() && line.back() == ',';
        for (qsizetype i = 0; plain && i < line.size(); ++i) {
            const char c = line[i];
            commas += c == ',' ? 1 : 0;
            plain = c >= 0x20 && static_cast<signed char>(c) >= 0;
        }
        if (plain && commas == AuctionCellCount)
            m_records[row] = QByteArray(line.data(), line.size() + 1); // with its carriage return
        else
            keepRecords(row, row);
        begin = end + 1;
    }
    keepRecordsOf(m_model.bidUnderWay());
    // Joined here, after the window's first paint, not in the first write of a bid.
    joinParts();
}

QString AuctionList::open()
{
    QString note;
    QByteArray bytes;
    QList<AuctionEntry> entries = loadAuctionListEntries(&m_listFileUnread, &note, &bytes);
    // Opened again (a new main window), the file's rows are the list, not an addition to it.
    m_recordsKept = false; // prepareRecords() builds them
    m_records.clear();
    m_parts.clear();
    m_model.clear();
    m_model.append(std::move(entries));
    m_openedBytes = std::move(bytes); // after the append, which would have dropped them
    m_changed = false;
    return note;
}

quint64 AuctionList::handOver()
{
    prepareRecords();
    for (const QString& item : std::exchange(m_staleItems, {}))
        keepRecordsOf(item);
    m_changed = false;
    if (m_records.isEmpty() && m_listFileUnread)
        return 0; // an emptied list leaves the unread file alone: nothing to write
    FileWriter::Step before;
    const bool setAside = m_listFileUnread;
    if (setAside) {
        if (!m_asideMade)
            m_asideMade = std::make_shared<std::atomic_bool>(false);
        before = [folder = platform::folders().applicationFolder(), made = m_asideMade] {
            if (*made)
                return true;
            if (!setUnreadListAsideIn(folder))
                return false;
            *made = true;
            return true;
        };
    }
    // A list without rows is no file at all. The parts go over shared: the writer joins them, and its
    // thread drops them after the write (partsChangedFrom says why that matters).
    joinParts();
    const quint64 ticket = m_records.isEmpty() ? m_writer.remove(auctionListPath(), std::move(before))
                                               : m_writer.write(auctionListPath(), m_parts, std::move(before));
    if (setAside)
        m_asideTicket = ticket;
    if (std::exchange(m_doneMarkWaits, false))
        m_doneMarkTicket = ticket;
    return ticket;
}

void AuctionList::save(QObject* context, std::function<void(FileWriter::Outcome)> done)
{
    m_waiting = false;
    const quint64 ticket = handOver();
    const bool tell = !m_closing;
    m_writer.whenSettled(ticket, SaveWaitMs, this,
                         [this, tell, context = QPointer<QObject>(context), hasContext = context != nullptr,
                          done = std::move(done)](FileWriter::Outcome outcome) {
                             if (outcome == FileWriter::Outcome::NotAnswered)
                                 noteFailure(notAnsweredText());
                             // A failed write has its note from written() already.
                             if (tell && outcome != FileWriter::Outcome::Written)
                                 platform::messages().showMessage(saveFailedText(outcome, false));
                             if (done && (!hasContext || context))
                                 done(outcome);
                         });
}

void AuctionList::closing(QDeadlineTimer deadline)
{
    m_closing = true;
    m_writer.setCloseDeadline(deadline);
}

void AuctionList::whenWritten(int timeoutMs, QObject* context, std::function<void(FileWriter::Outcome)> then)
{
    m_writer.whenSettled(m_writer.lastIssued(), timeoutMs, context, std::move(then));
}

QString AuctionList::saveFailedText(FileWriter::Outcome outcome, bool atQuit)
{
    if (outcome != FileWriter::Outcome::NotAnswered)
        return CannotSaveFile;
    if (atQuit)
        return QStringLiteral("Cannot save file.  The disk did not answer within 10 seconds: changes to the auction "
                              "list since it was last saved may be lost.");
    return QStringLiteral("Cannot save file.  The disk did not answer within 10 seconds: the auction list is "
                          "written when it answers, and the note under the window stays until then.");
}

void AuctionList::written(quint64 ticket, bool ok)
{
    if (ok && m_asideTicket != 0 && ticket >= m_asideTicket) {
        m_listFileUnread = false;
        m_asideTicket = 0;
        m_asideMade.reset();
    }
    if (ok) {
        noteWriteSucceeded();
        return;
    }
    // What failed must go again with the next write. Bidding goes on whether the done mark reached the
    // disk or not.
    m_changed = true;
    noteFailure(writeFailedText());
}

quint64 AuctionList::whenDoneMarkKept(QObject* context, int timeoutMs, std::function<bool()> then)
{
    if (m_doneMarkWaits) {
        m_waiting = false;
        handOver();
    }
    return m_writer.whenSettled(m_doneMarkTicket, timeoutMs, context,
                                [this, then = std::move(then)](FileWriter::Outcome outcome) {
                                    // A form that went without the mark on disk: the mark is written when the disk
                                    // answers, and until then a crash could bid the entry again.
                                    if (then() && outcome == FileWriter::Outcome::NotAnswered)
                                        noteFailure(doneMarkLateText());
                                });
}

void AuctionList::noteFailure(const QString& text)
{
    if (m_failureTold && text == m_failureText)
        return;
    m_failureTold = true;
    m_failureText = text;
    // Told at once, also while a bid is under way: the note has a line of its own under the window, which
    // no status text of the bid covers, and a Save's box says that the note is there.
    emit writeFailed(text);
}

void AuctionList::noteWriteSucceeded()
{
    const bool wasFailing = m_failureTold;
    m_failureTold = false;
    if (wasFailing)
        emit writeSucceeded();
}

QString AuctionList::writeFailedText()
{
    return QStringLiteral("Cannot save the auction list - bidding goes on, but its results are not kept, and a "
                          "crash before the list is written again could bid the entries marked done again");
}

QString AuctionList::notAnsweredText()
{
    return QStringLiteral("The disk does not answer - the auction list is not saved yet: bidding goes on, but a "
                          "crash before it is written could bid the entries marked done again");
}

QString AuctionList::doneMarkLateText()
{
    return QStringLiteral("The disk did not answer in time - a bid went out before its entry was saved as done: a "
                          "crash before the list is written could bid it again");
}

void AuctionList::keeping(AuctionListModel::Keeping what)
{
    switch (what) {
    case AuctionListModel::Keeping::Changed:
        m_waiting = true;
        writeInNextTurn();
        return;
    case AuctionListModel::Keeping::WriteNow:
        writeWhatWaits();
        return;
    case AuctionListModel::Keeping::BidEnded:
        // Behind whatever this turn has queued already: the start of the next due entry, whose first
        // request leaves before the ended bid's texts are even handed to the writer.
        if (m_waiting)
            writeInNextTurn(true);
        return;
    }
}

void AuctionList::writeInNextTurn(bool behindThisTurn)
{
    if (m_turnQueued && !behindThisTurn)
        return;
    m_turnQueued = true;
    const quint64 turn = ++m_turn;
    QMetaObject::invokeMethod(
        this,
        [this, turn] {
            if (turn != m_turn)
                return; // queued again behind a later start
            m_turnQueued = false;
            writeWhatWaits();
        },
        Qt::QueuedConnection);
}

void AuctionList::writeWhatWaits()
{
    if (m_waiting) {
        m_waiting = false;
        if (m_changed || m_doneMarkWaits)
            handOver();
    }
}
