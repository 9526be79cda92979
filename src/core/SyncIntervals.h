#pragma once
// The price sync menu ("Sync Time:"): each choice's label, the period of the sync's interval timer
// (syncropricetimer) and whether it repeats. The menu shows the labels, the price sync sets its timer
// from the choice, and the settings keep the choice's index (syncindex). Beside the settings, so the
// settings and the sync read one table.
#include <QLatin1String>
#include <QStringList>

#include <array>
#include <optional>

namespace core {

struct SyncChoice
{
    QLatin1String label;
    int periodMs = 0;     // 0: the timer's period is left as it is
    bool repeats = false; // the timer repeats (Mode 2); otherwise it is off (Mode 0)
};

inline constexpr std::array<SyncChoice, 6> SyncChoices = {{
    {QLatin1String("Manually"), 0, false},
    {QLatin1String("15 Minutes"), 900000, true},
    {QLatin1String("30 Minutes"), 1800000, true},
    {QLatin1String("1 hour"), 3600000, true},
    {QLatin1String("2 hours"), 7200000, true},
    {QLatin1String("4 hours"), 14400000, true},
}};

// The menu's rows, in index order.
QStringList syncMenuLabels();
// The choice at `index`; none outside the menu.
std::optional<SyncChoice> syncChoice(int index);
// The Mode the interval timer runs in for the choice at `index`: 2 for a repeating one, else 0 (also
// for an index outside the menu).
int syncTimerMode(int index);

} // namespace core
