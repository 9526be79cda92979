#pragma once
// The value a form or cookie map holds under `key`, read through its pairs in order; "" when absent.
#include <QString>

#include "platform/OrderedTextMap.h"

inline QString valueOf(const OrderedTextMap& map, const QString& key)
{
    for (int i = 0; i < map.count(); ++i) {
        if (map.key(i) == key)
            return map.valueAt(i);
    }
    return QString();
}
