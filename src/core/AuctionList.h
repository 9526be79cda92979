#pragma once
// The auction list as the program holds it: the entries the windows show and the engines work on, and
// the list file "vantrel.data" they are read from and written to. The application object owns the one
// list; it outlives the windows that show it.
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
    // The one writer of the list file (saveAuctionListFile): false when the save failed (already shown).
    bool save();
    // The list file held something the opening could not read as rows: until a save has set it aside,
    // it is neither deleted nor replaced.
    bool listFileUnread() const { return m_listFileUnread; }

    // No entries and nothing unread, as the list is made (tests start each case here).
    void reset();

private:
    AuctionListModel m_model;
    bool m_listFileUnread = false;
};
