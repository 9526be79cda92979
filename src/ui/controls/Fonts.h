#pragma once
// Fonts by the names the forms use: "System", "SmallSystem" and "Geneva" are the desktop's own UI
// font; "Courier" is a fixed-pitch face. Other names are taken as font families.
#include <QFont>
#include <QString>

QFont namedFont(const QString& family, qreal points, bool bold = false);
