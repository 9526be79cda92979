#pragma once
// Fonts by the names the forms use: "System", "SmallSystem" and "Geneva" are the desktop's own UI
// font; "Courier" is a fixed-pitch face. Other names are taken as font families.
#include <QFont>
#include <QString>

class QWidget;

QFont namedFont(const QString& family, qreal points, bool bold = false);

// The desktop's UI font at `points`, optionally bold, applied to `control` (and its children).
void setTextSize(QWidget* control, qreal points, bool bold = false);
void setTextFont(QWidget* control, const QString& family, qreal points, bool bold = false);
