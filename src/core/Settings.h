#pragma once
// The settings every part of the program shares: the stored ones (the preferences file and, for the
// password, the secret store) and the switches that live only while the program runs.
#include "core/FileFormats.h"

struct Settings : StoredSettings
{
    Settings()
    {
        // Until the preferences file has been read nothing is lower-cased.
        idlowercase = false;
        passwordlowercase = false;
    }

    bool autobid = false;     // the scheduler is running
    bool enabledebug = false; // the debug box as the preferences' last "OK" left it
    bool webencoded = false;  // the sign-in form's values are sent encoded
    bool tbid = false;        // TurboBid on
    bool tbidstatus = false;  // a TurboBid aim is armed
    // The preferences window's debug box as it stands, "OK" pressed or not (enabledebug while no
    // preferences window is open): a confirmation page that cannot be sent is shown in the debug window
    // while it is on.
    bool debugBoxTicked = false;

    // A start sets the switches above afresh (all off); the stored settings stay as they are.
    void resetRunSwitches();

    // The Mode the price sync's interval timer runs in for the sync menu's choice (syncindex): repeating
    // for the intervals, off for "Manually" (core/SyncIntervals.h). A bid's pause always ends in this
    // Mode, not in the one it found, so that a pause that began during another pause cannot leave the
    // sync off.
    int priceSyncMode() const;
};
