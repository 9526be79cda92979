#pragma once
// The TurboBid indicator: the rectangle `tcolor1` and the text `tbid1status` on the "Turbo" tab, and
// the two switches behind them (`tbid`: TurboBid on; `tbidstatus`: an aim is armed).
#include <QColor>
#include <QString>

enum class TurboBidState {
    TurboOff,     // TurboBid off
    TurboEnabled, // on, nothing aimed: the scheduler aims the next row whose aim minute comes
    TurboReady,   // a row is aimed and its conversation runs up to the confirmation page
    TurboAim,     // the confirmation page of the aimed row is held; the confirm-bid form is not sent
    TurboFired    // the held page has been sent; its reply is awaited
};

struct TurboIndicator
{
    QString text;  // "-", "Ready", "Aim" or "Bid!!!"
    QColor colour; // black, green, yellow or red
};

TurboIndicator turboIndicator(TurboBidState state);
QString turboText(TurboBidState state);
QColor turboColour(TurboBidState state);

// The switches as the settings keep them.
bool turboOn(TurboBidState state);    // `tbid`
bool turboArmed(TurboBidState state); // `tbidstatus`: Ready, Aim or Fired
