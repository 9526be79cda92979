#pragma once
// The window of type T while one exists (shown or hidden), found among the application's widgets; nullptr
// when there is none.
#include <QApplication>
#include <QWidget>

template <typename T> T* openWindow()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (T* window = qobject_cast<T*>(widget))
            return window;
    }
    return nullptr;
}
