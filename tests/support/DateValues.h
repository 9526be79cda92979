#pragma once
// A DateValue read back as one local date and time, through the fields the program reads it by.
#include <QDateTime>

#include "platform/Clock.h"

inline QDateTime dateTimeOf(const DateValue& value)
{
    return QDateTime(value.date(), QTime(value.hour(), value.minute(), value.second()));
}
