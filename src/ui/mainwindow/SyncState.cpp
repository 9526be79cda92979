#include "ui/mainwindow/SyncState.h"

#include "ui/mainwindow/MainWindow.h"

namespace {
const QString stateName = QStringLiteral("syncState");
}

SyncState::SyncState(QObject* parent) : QObject(parent)
{
    setObjectName(stateName);
}

void SyncState::requested(int row, const QString& itemNumber)
{
    m_pending = true;
    m_row = row;
    m_itemNumber = itemNumber;
}

void SyncState::clear()
{
    m_pending = false;
    m_row = -1;
    m_itemNumber.clear();
}

SyncState& syncState(MainWindow& window)
{
    if (auto* state = window.findChild<SyncState*>(stateName, Qt::FindDirectChildrenOnly))
        return *state;
    return *new SyncState(&window);
}
