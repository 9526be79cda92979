#include "core/Settings.h"

#include "platform/Text.h"

int Settings::priceSyncMode() const
{
    const int index = leadingInt(syncindex);
    return index >= 1 && index <= 5 ? 2 : 0;
}
