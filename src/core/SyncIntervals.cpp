/*
 * Reads the sync menu table: the labels for the menu, a bounds-checked lookup, and the timer Mode
 * that settings and the price sync both take from it.
 */
#include "core/SyncIntervals.h"

namespace core {

QStringList syncMenuLabels()
{
    QStringList labels;
    labels.reserve(qsizetype(SyncChoices.size()));
    for (const SyncChoice& choice : SyncChoices)
        labels << QString(choice.label);
    return labels;
}

std::optional<SyncChoice> syncChoice(int index)
{
    if (index < 0 || index >= int(SyncChoices.size()))
        return std::nullopt;
    return SyncChoices[size_t(index)];
}

int syncTimerMode(int index)
{
    const std::optional<SyncChoice> choice = syncChoice(index);
    // Index 0 ("Manually") gives 0, index 3 gives 2, and index 9 finds no choice and gives 0.
    return choice && choice->repeats ? 2 : 0;
}

} // namespace core
