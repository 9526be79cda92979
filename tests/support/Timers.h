#pragma once
// A mode timer's countdown, reached as the Qt timer it counts with, so that tests neither wait for time
// to pass nor need a door of their own into the timer.
#include <QMetaObject>
#include <QTimer>

#include "platform/ModeTimer.h"
#include "support/Found.h"

namespace testtimers {

// The mode timer the program names `name` among the children of `owner`.
inline ModeTimer& timerNamed(const QObject& owner, const char* name)
{
    return *testsupport::found(owner.findChild<ModeTimer*>(QString::fromLatin1(name)), name);
}

inline QTimer& countdownOf(const ModeTimer& timer)
{
    return *timer.findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
}

// The period the timer counts: its countdown's interval, which holds the period except during the
// shortened first wait of a countdown resumed where it was held.
inline int periodOf(const ModeTimer& timer)
{
    return countdownOf(timer).interval();
}

// Ends the running countdown now, as its time running out would: a single shot stops first, then the
// countdown's timeout runs the timer's Action. No countdown running: nothing happens, as nothing would.
inline void fire(ModeTimer& timer)
{
    QTimer& countdown = countdownOf(timer);
    if (!countdown.isActive())
        return;
    if (countdown.isSingleShot())
        countdown.stop();
    QMetaObject::invokeMethod(&countdown, "timeout", Qt::DirectConnection);
}

// The clock watch's timer ("clockwatchtimer") of `watch`.
inline ModeTimer& clockWatchTimer(const QObject& watch)
{
    return timerNamed(watch, "clockwatchtimer");
}

} // namespace testtimers
