/*
 * Clears the switches that live only for one run and maps the stored sync choice to its timer
 * Mode.
 */
#include "core/Settings.h"

#include "core/SyncIntervals.h"
#include "platform/Text.h"

void Settings::resetRunSwitches()
{
    autobid = false;
    enabledebug = false;
    debugBoxTicked = false;
    webencoded = false;
    tbid = false;
    tbidstatus = false;
}

int Settings::priceSyncMode() const
{
    return core::syncTimerMode(leadingInt(syncindex));
}
