#pragma once
// What the price sync keeps between a step's request and its reply: the entry and item the request was
// made for, so the reply is written into that entry (or nowhere), and the status of the reply the
// parser is reading. A child of the main window, found by its object name.
#include <QObject>
#include <QString>

#include "core/AuctionListModel.h"

class MainWindow;

class SyncState final : public QObject
{
    Q_OBJECT
public:
    explicit SyncState(QObject* parent);

    // A step's request has gone out for `entry`, which held `itemNumber`.
    void requested(AuctionEntryId entry, const QString& itemNumber);
    // No request of the sync on its way (pass over, stopped, or overtaken by a new start).
    void clear();
    bool pending() const { return m_pending; }
    AuctionEntryId entry() const { return m_entry; }
    QString itemNumber() const { return m_itemNumber; }

    // The HTTP status of the reply being parsed; pages handed to the parsers directly count as 200.
    int replyStatus() const { return m_replyStatus; }
    void setReplyStatus(int status) { m_replyStatus = status; }

private:
    bool m_pending = false;
    AuctionEntryId m_entry = AuctionEntryId::None;
    QString m_itemNumber;
    int m_replyStatus = 200;
};

// The sync state of `window`, made on first use.
SyncState& syncState(MainWindow& window);
