#pragma once
// Edge locking for controls placed at absolute positions: a locked edge keeps its distance to the
// same edge of the control's container when the container is resized.
#include <QWidget>

struct Edges
{
    unsigned bits = 0;

    static const Edges None;
    static const Edges Left;
    static const Edges Top;
    static const Edges Right;
    static const Edges Bottom;
    static const Edges All;

    constexpr Edges operator|(Edges other) const { return Edges{bits | other.bits}; }
    constexpr bool has(Edges other) const { return (bits & other.bits) == other.bits && other.bits != 0; }
};

inline constexpr Edges Edges::None{0};
inline constexpr Edges Edges::Left{1};
inline constexpr Edges Edges::Top{2};
inline constexpr Edges Edges::Right{4};
inline constexpr Edges Edges::Bottom{8};
inline constexpr Edges Edges::All{15};

// Locks `control` to the given edges of its container:
// - Left+Right: widens and narrows with the container; Right only: moves with the right edge;
//   neither: stays at its left position (as Left alone).
// - Top+Bottom: grows in height; Bottom only: moves with the bottom edge; neither: as Top alone.
// The container is the control's parent widget; for a page of a tab panel or page panel it is the
// panel itself (a page is sized only when its panel is first shown, the panel's size is known now).
// Call it after the control and its container have their design geometry. The distances are taken
// at this call; calling it again re-records them (use that after moving the control by code).
// Resize events of a hidden container arrive when it is shown, so anchored controls follow then.
void anchor(QWidget* control, Edges edges);
