#pragma once
// The value a form (or cookie jar) holds under `key`, read the way the program reads one: by its pairs in
// order. "" when the key is absent.
#include <QString>

#include "platform/OrderedTextMap.h"

inline QString formValue(const OrderedTextMap& form, const QString& key)
{
    for (int i = 0; i < form.count(); ++i) {
        if (form.key(i) == key)
            return form.valueAt(i);
    }
    return QString();
}
