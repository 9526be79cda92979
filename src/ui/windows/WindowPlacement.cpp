/*
 * Positions a window by centring a rectangle of the window's size on a target centre, then moving
 * the window to that rectangle's top-left corner.
 */
#include "ui/windows/WindowPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

void centreOnMainScreen(QWidget* window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, the window stays where it is.
    if (!screen)
        return;
    QRect frame(QPoint(0, 0), window->size());
    // The available geometry leaves out taskbars and docks.
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void centreOverParent(QWidget* window, const QWidget* parent)
{
    // A missing or hidden parent falls back to the main screen.
    if (!parent || !parent->isVisible()) {
        centreOnMainScreen(window);
        return;
    }
    QRect frame(QPoint(0, 0), window->size());
    frame.moveCenter(parent->geometry().center());
    window->move(frame.topLeft());
}
