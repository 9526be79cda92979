#pragma once
// Where the small windows appear: centred on the main screen, or over the window they belong to.
class QWidget;

void centreOnMainScreen(QWidget* window);
// Centred over `parent` when it is visible, else on the main screen.
void centreOverParent(QWidget* window, const QWidget* parent);
