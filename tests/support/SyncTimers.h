#pragma once
// The price sync's interval timer and client, found as the program names them ("syncropricetimer",
// "httpSyncPrice", children of the sync), whether a step's page request is on the wire, and the row the
// pass stands at.
#include <QObject>
#include <QSignalSpy>
#include <QString>
#include <QTest>

#include "core/statussync/PriceSync.h"

#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "support/RequestOpen.h"
#include "support/Timers.h"

inline ModeTimer& syncIntervalTimer(const QObject& sync)
{
    return testtimers::timerNamed(sync, "syncropricetimer");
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

// The row (0-based) the sync's next step fetches, -1 when it fetches none (before the first pass or past
// the last row). Read by running that step, as its pacing timer would, and waiting until its page has
// been handled.
inline int nextStepRow(statussync::PriceSync& sync)
{
    QSignalSpy fetched(&sync, &statussync::PriceSync::rowFetched);
    sync.step();
    if (!QTest::qWaitFor([&sync] { return !syncRequestOpen(sync); }))
        return -2; // the step's request never ended
    return fetched.isEmpty() ? -1 : fetched.constFirst().constFirst().toInt();
}
