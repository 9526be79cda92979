#pragma once
// A DateValue read back through what the program reads of it: its date, hour and minute, and the seconds
// as its time text shows them.
#include <QDateTime>
#include <QStringList>

#include "platform/Clock.h"

inline int secondOf(const DateValue& value)
{
    // "21:05:01" or "9:05:01 PM": the seconds are the two digits after the second colon.
    return value.longTime().section(QLatin1Char(':'), 2, 2).left(2).toInt();
}

inline QDateTime dateTimeOf(const DateValue& value)
{
    return QDateTime(value.date(), QTime(value.hour(), value.minute(), secondOf(value)));
}
