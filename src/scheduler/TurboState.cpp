/*
 * Maps each TurboBid state to the indicator's text and colour and to the two stored switches;
 * turboText and turboColour both read the one table in turboIndicator, so the text and the colour
 * never disagree.
 */
#include "scheduler/TurboState.h"

TurboIndicator turboIndicator(TurboBidState state)
{
    switch (state) {
    case TurboBidState::TurboOff:
        return {QStringLiteral("-"), QColor(0, 0, 0)};
    case TurboBidState::TurboEnabled:
        return {QStringLiteral("-"), QColor(0, 255, 0)};
    case TurboBidState::TurboReady:
        return {QStringLiteral("Ready"), QColor(255, 255, 0)};
    case TurboBidState::TurboAim:
        return {QStringLiteral("Aim"), QColor(255, 255, 0)};
    case TurboBidState::TurboFired:
        return {QStringLiteral("Bid!!!"), QColor(255, 0, 0)};
    }
    // Reached only for a value outside the five states, which then shows as TurboBid off.
    return {QStringLiteral("-"), QColor(0, 0, 0)};
}

QString turboText(TurboBidState state)
{
    return turboIndicator(state).text;
}

QColor turboColour(TurboBidState state)
{
    return turboIndicator(state).colour;
}

bool turboOn(TurboBidState state)
{
    return state != TurboBidState::TurboOff;
}

bool turboArmed(TurboBidState state)
{
    return state == TurboBidState::TurboReady || state == TurboBidState::TurboAim || state == TurboBidState::TurboFired;
}
