#pragma once
// Work that must not hold up a window's first showing: it runs once, from the event loop, after the
// window's first paint has been drawn and flushed to the screen.
#include <functional>

class QWidget;

// Runs `action` once after the first paint of `window` (a top-level widget); not at all if the window
// is gone first.
void runAfterFirstPaint(QWidget& window, std::function<void()> action);
