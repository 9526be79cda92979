#include "core/Settings.h"

#include "core/SyncIntervals.h"
#include "platform/Text.h"

int Settings::priceSyncMode() const
{
    return core::syncTimerMode(leadingInt(syncindex));
}
