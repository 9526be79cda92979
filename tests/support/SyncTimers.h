#pragma once
// The price sync's interval timer, found as the program names it ("syncropricetimer", a child of the sync).
#include <QObject>
#include <QString>

#include "platform/ModeTimer.h"

inline ModeTimer& syncIntervalTimer(const QObject& sync)
{
    return *sync.findChild<ModeTimer*>(QStringLiteral("syncropricetimer"), Qt::FindDirectChildrenOnly);
}
