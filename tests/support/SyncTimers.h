#pragma once
// The price sync's interval timer and client, found as the program names them ("syncropricetimer",
// "httpSyncPrice", children of the sync).
#include <QObject>
#include <QString>

#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"

inline ModeTimer& syncIntervalTimer(const QObject& sync)
{
    return *sync.findChild<ModeTimer*>(QStringLiteral("syncropricetimer"), Qt::FindDirectChildrenOnly);
}

inline HttpClient* syncClient(const QObject& sync)
{
    return sync.findChild<HttpClient*>(QStringLiteral("httpSyncPrice"), Qt::FindDirectChildrenOnly);
}
