#pragma once
// The pictures and icons the windows show, drawn for this program and kept in its resources. Each is
// read at its first use and kept for the program's life; one that cannot be read comes back null
// (the control then shows no image) and the next call tries again.
#include <QPixmap>

namespace pictures {

QPixmap usa();       // 48 x 32, beside "United States"
QPixmap uk();        // 48 x 32, beside "United Kingdom"
QPixmap canada();    // 48 x 32, beside "Canada"
QPixmap australia(); // 48 x 32, beside "Australia"
QPixmap alogoonly(); // 134 x 123, the about window's logo

// The small (16 x 16) icons 400 (back arrow) and 402 (forward arrow), the large (32 x 32) icon 404
// (the setup assistant's heading icon). Other numbers give a null picture.
QPixmap smallIcon(int number);
QPixmap largeIcon(int number);

} // namespace pictures
