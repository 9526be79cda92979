/*
 * Implements SyncState's record of the request in flight, and the lookup that finds the window's
 * SyncState child by object name or makes one, parented to the window, on first call.
 */
#include "ui/mainwindow/SyncState.h"

#include "ui/mainwindow/MainWindow.h"

namespace {
const QString stateName = QStringLiteral("syncState");
}

SyncState::SyncState(QObject* parent) : QObject(parent)
{
    setObjectName(stateName);
}

void SyncState::requested(AuctionEntryId entry, const QString& itemNumber)
{
    m_pending = true;
    m_entry = entry;
    m_itemNumber = itemNumber;
}

void SyncState::clear()
{
    m_pending = false;
    m_entry = AuctionEntryId::None;
    m_itemNumber.clear();
}

SyncState& syncState(MainWindow& window)
{
    if (auto* state = window.findChild<SyncState*>(stateName, Qt::FindDirectChildrenOnly))
        return *state;
    return *new SyncState(&window);
}
