#pragma once
// The auction list as the program holds it: the entries the windows show and the engines work on, and
// the list file "vantrel.data" they are read from and written to. The application object owns the one
// list; it outlives the windows that show it.
//
// Besides Save, the list keeps on disk what the engines change on their own (the model's keep()): an
// entry marked done before its confirm-bid form goes out, a result as it arrives. Those writes take the
// file's records as they were kept when each entry changed and hand them to a writer of its own thread,
// so the window's thread never waits on the disk; nothing is shown when one fails: writeFailed says it.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

#include "core/AuctionListModel.h"
#include "platform/FileWriter.h"

class AuctionList final : public QObject
{
    Q_OBJECT
public:
    explicit AuctionList(QObject* parent = nullptr);
    // What is still waiting is written first (a bounded wait).
    ~AuctionList() override;

    AuctionListModel& model() { return m_model; }

    // The entries become the rows of the list file. Returns the sentence the status field shows when
    // the file is there but could not be read, else "".
    QString open();
    // The file's record of every entry, kept from here on as the entries change, so that a write costs
    // the window's thread next to nothing. The opening leaves them to this (or to the first write): at
    // 50,000 entries they take longer than reading the file does.
    void prepareRecords();
    // Save, the entry window's OK and every quit: hands the list file to the writer and returns at once.
    // `done` (when given) hears whether it was written; a failure, or a write not made within 10 s,
    // shows its box (none once closing() has been called: the quit says it) and the red note, which
    // stays until a write of the list succeeds.
    void save(QObject* context = nullptr, std::function<void(FileWriter::Outcome)> done = {});
    // The program quits: saves tell nothing themselves, and the writer's end waits no longer than
    // `deadline`.
    void closing(QDeadlineTimer deadline);
    // `then` once everything handed to the writer so far has been made or has failed, or with
    // NotAnswered after `timeoutMs`.
    void whenWritten(int timeoutMs, QObject* context, std::function<void(FileWriter::Outcome)> then);

    // The parts of the list file as the last write was handed them (the file is their join); a change
    // since leaves the parts it touched null until the next hand-over. Read by tests.
    const QList<QByteArray>& partsHandedOver() const { return m_parts; }

    // The boxes of a Save whose write failed or did not come within 10 s, and of the same at a quit.
    static QString saveFailedText(FileWriter::Outcome outcome, bool atQuit);
    // The red note: a write of the list failed, did not come within 10 s, or a bid's entry went out
    // before the disk had it marked done.
    static QString writeFailedText();
    static QString notAnsweredText();
    static QString doneMarkLateText();

signals:
    // A write of the engines' changes failed. Said once; said again only after a write has succeeded
    // since (Save included), so a folder that stays read-only is not told at every bid.
    void writeFailed(const QString& text);
    // A write (Save included) succeeded after writeFailed: the failure is over.
    void writeSucceeded();

private:
    void keeping(AuctionListModel::Keeping what);
    void writeInNextTurn(bool behindThisTurn = false);
    // Hands what waits (when the list has changed since the file was last written) to the writer.
    void writeWhatWaits();
    // The ticket of the write, 0 when there is nothing to write.
    quint64 handOver();
    void written(quint64 ticket, bool ok);
    // The red note, told at once.
    void noteFailure(const QString& text);
    void noteWriteSucceeded();
    // The records of rows first..last made again from the entries: whether any differs from before (true
    // when records are not kept, and nothing can be compared).
    bool keepRecords(int first, int last);
    void keepRecordsOf(const QString& item);
    void partsChangedFrom(int row);
    void joinParts();
    QByteArray recordAt(int row) const;
    quint64 whenDoneMarkKept(QObject* context, int timeoutMs, std::function<bool()> then);

    AuctionListModel m_model;
    FileWriter m_writer;
    // The list file held something the opening could not read as rows: until a save has set it aside, it
    // is neither deleted nor replaced.
    bool m_listFileUnread = false;
    bool m_changed = false; // the entries differ from what was last handed to the writer
    bool m_waiting = false; // a write was asked for and has not been handed over
    bool m_turnQueued = false;
    quint64 m_turn = 0; // a queued write of an older turn than this one does nothing
    bool m_failureTold = false;
    QString m_failureText;
    bool m_closing = false;
    // The file's record of every entry as UTF-8, kept as the entries change; never shared, so that a
    // change writes one record in place.
    QList<QByteArray> m_records;
    bool m_recordsKept = true;
    // The records joined, RecordsPerPart to a part: what the writer is handed. A part whose records
    // changed is null until the next hand-over joins it again, so that handing over a long list shares
    // its parts and the change after it copies one part, never every record. Changed only in ways that
    // detach safely from the writer's copy (see partsChangedFrom).
    QList<QByteArray> m_parts;
    QByteArray m_openedBytes; // the file as opened, while the rows are still its lines
    QStringList m_staleItems; // items whose bid ended: their records still say done
    // The unread file set aside by the writer: once is enough, also for writes already waiting.
    std::shared_ptr<std::atomic_bool> m_asideMade;
    quint64 m_asideTicket = 0;
    // The write that holds the entries of the bid under way marked done.
    bool m_doneMarkWaits = false;
    quint64 m_doneMarkTicket = 0;
};
