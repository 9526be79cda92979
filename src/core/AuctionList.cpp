#include "core/AuctionList.h"

#include "core/FileHandling.h"

AuctionList::AuctionList(QObject* parent) : QObject(parent) {}

QString AuctionList::open()
{
    QString note;
    QList<AuctionEntry> entries = loadAuctionListEntries(&m_listFileUnread, &note);
    // Opened again (a new main window), the file's rows are the list, not an addition to it.
    m_model.clear();
    m_model.append(std::move(entries));
    return note;
}

bool AuctionList::save()
{
    return saveAuctionListFile(m_model.rows(), &m_listFileUnread);
}

void AuctionList::reset()
{
    m_model.clear();
    m_listFileUnread = false;
}
