#pragma once
// The price sync's interval timer and client, found as the program names them ("syncropricetimer",
// "httpSyncPrice", children of the sync), and whether a step's page request is on the wire.
#include <QObject>
#include <QString>

#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "support/RequestOpen.h"

inline ModeTimer& syncIntervalTimer(const QObject& sync)
{
    return *sync.findChild<ModeTimer*>(QStringLiteral("syncropricetimer"), Qt::FindDirectChildrenOnly);
}

inline HttpClient* syncClient(const QObject& sync)
{
    return sync.findChild<HttpClient*>(QStringLiteral("httpSyncPrice"), Qt::FindDirectChildrenOnly);
}

// A step's request is on its way: its page has not yet been handled (the client lets the socket go
// before it hands the page over) nor the request dropped.
inline bool syncRequestOpen(const QObject& sync)
{
    return requestOpen(syncClient(sync));
}
