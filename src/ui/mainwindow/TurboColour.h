#pragma once
// The colour of the TurboBid indicator's rectangle for each state.
#include <QColor>

#include "core/TurboState.h"

// Black off, green enabled, yellow ready or aimed, red fired.
QColor turboColour(TurboBidState state);
