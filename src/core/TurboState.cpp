/*
 * Maps a TurboBid state to the indicator text and the two settings switches; the three functions
 * read only their argument.
 */
#include "core/TurboState.h"

QString turboText(TurboBidState state)
{
    switch (state) {
    case TurboBidState::TurboReady:
        return QStringLiteral("Ready");
    case TurboBidState::TurboAim:
        return QStringLiteral("Aim");
    case TurboBidState::TurboFired:
        return QStringLiteral("Bid!!!");
    // Off and Enabled share the "-", so the text alone cannot tell TurboBid off from on with
    // nothing aimed.
    case TurboBidState::TurboOff:
    case TurboBidState::TurboEnabled:
        break;
    }
    return QStringLiteral("-");
}

bool turboOn(TurboBidState state)
{
    // Enabled counts as on, though it is not armed.
    return state != TurboBidState::TurboOff;
}

bool turboArmed(TurboBidState state)
{
    return state == TurboBidState::TurboReady || state == TurboBidState::TurboAim || state == TurboBidState::TurboFired;
}
