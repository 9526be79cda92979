/*
 * Maps each TurboBid state to its indicator colour; TurboOff, and any value outside the listed
 * cases, ends up black.
 */
#include "ui/mainwindow/TurboColour.h"

QColor turboColour(TurboBidState state)
{
    switch (state) {
    case TurboBidState::TurboEnabled:
        return QColor(0, 255, 0);
    case TurboBidState::TurboReady:
    case TurboBidState::TurboAim:
        return QColor(255, 255, 0);
    case TurboBidState::TurboFired:
        return QColor(255, 0, 0);
    case TurboBidState::TurboOff:
        break;
    }
    return QColor(0, 0, 0);
}
