#pragma once
// The TurboBid states behind the indicator on the "Turbo" tab (the rectangle `tcolor1` and the text
// `tbid1status`) and the two switches (`tbid`: TurboBid on; `tbidstatus`: an aim is armed).
#include <QString>

enum class TurboBidState {
    TurboOff,     // TurboBid off
    TurboEnabled, // on, nothing aimed: the scheduler aims the next row whose aim minute comes
    TurboReady,   // a row is aimed and its conversation runs up to the confirmation page
    TurboAim,     // the confirmation page of the aimed row is held; the confirm-bid form is not sent
    TurboFired    // the held page has been sent; its reply is awaited
};

// "-", "Ready", "Aim" or "Bid!!!"
QString turboText(TurboBidState state);

// The switches as the settings keep them.
bool turboOn(TurboBidState state);    // `tbid`
bool turboArmed(TurboBidState state); // `tbidstatus`: Ready, Aim or Fired
