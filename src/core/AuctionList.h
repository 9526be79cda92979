#pragma once
// The auction list as the program holds it: the entries the windows show and the engines work on, and
// the list file "vantrel.data" they are read from and written to. The application object owns the one
// list; it outlives the windows that show it.
//
// Besides Save, the list keeps on disk what the engines change on their own (the model's keep()): an
// entry marked done before its confirm-bid form goes out, a result as it arrives. Those writes are made
// as Save makes them, once for all the changes of an event-loop turn, never while a bid's request is
// on its way out, and nothing is shown when one fails: writeFailed says it once.
#include <QList>
#include <QObject>
#include <QString>

#include "core/AuctionListModel.h"

class AuctionList final : public QObject
{
    Q_OBJECT
public:
    explicit AuctionList(QObject* parent = nullptr);

    AuctionListModel& model() { return m_model; }
    const AuctionListModel& model() const { return m_model; }

    // The entries become the rows of the list file. Returns the sentence the status field shows when
    // the file is there but could not be read, else "".
    QString open();
    // The file's records of every entry, kept from here on as the entries change, so that a write
    // during a bid costs little more than the disk's own work. The opening leaves them to this (or to
    // the first write): at 50,000 entries they take longer than reading the file does.
    void prepareRecords();
    // Writes the list file (saveAuctionListText): false when the save failed (already shown).
    bool save();
    // The list file held something the opening could not read as rows: until a save has set it aside,
    // it is neither deleted nor replaced.
    bool listFileUnread() const { return m_listFileUnread; }

    // No entries and nothing unread, as the list is made (tests start each case here).
    void reset();

    // What the status field says when a write of the engines' changes fails.
    static QString writeFailedText();

signals:
    // A write of the engines' changes failed. Said once; said again only after a write has succeeded
    // since (Save included), so a folder that stays read-only is not told at every bid.
    void writeFailed(const QString& text);
    // A write (Save included) succeeded after writeFailed: the failure is over.
    void writeSucceeded();

private:
    void keeping(AuctionListModel::Keeping what);
    void writeInNextTurn();
    // Writes what waits (when the list has changed since the file was last written) and tells a failure
    // once no bid is under way.
    void writeWhatWaits();
    void noteWriteSucceeded();
    void keepRecords(int first, int last);
    QString fileText();

    AuctionListModel m_model;
    bool m_listFileUnread = false;
    bool m_changed = false; // the entries differ from what the file was last read or written with
    bool m_waiting = false; // a write was asked for and has not been made
    bool m_held = false;    // a bid's request is on its way out
    bool m_bidding = false; // a bid is under way: a failure is told at its end, after its texts
    bool m_turnQueued = false;
    bool m_failureTold = false;
    bool m_failureUntold = false;
    // The file's record of every entry, kept as the entries change: a write during a bid then costs
    // the disk's work and little more, also for a long list.
    QList<QString> m_records;
    bool m_recordsKept = true;
};
