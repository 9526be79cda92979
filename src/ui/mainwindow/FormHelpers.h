#pragma once
// Small helpers for building forms of absolutely placed controls.
#include <QGroupBox>
#include <QRect>
#include <QString>

#include "ui/controls/Anchor.h"
#include "ui/controls/Fonts.h"

// Text sizes in the forms are the designer's points on a 72-dpi screen, where a point is a pixel; the
// controls are sized for that, so the size is taken in (device-independent) pixels.
inline void setFormTextFont(QWidget* control, const QString& family, qreal points, bool bold = false)
{
    QFont font = namedFont(family, points, bold);
    font.setPixelSize(qRound(points));
    control->setFont(font);
}

inline void setFormTextSize(QWidget* control, qreal points, bool bold = false)
{
    setFormTextFont(control, QString(), points, bold);
}

// Places `control` at its design geometry, sets its text size and locks it to `edges`.
template <typename Control>
Control* placed(Control* control, const QRect& geometry, qreal points, Edges edges = Edges::Left | Edges::Top)
{
    control->setGeometry(geometry);
    if (points > 0)
        setFormTextSize(control, points);
    anchor(control, edges);
    return control;
}

// A group box whose caption is `caption` (kept exactly: no mnemonic).
inline QGroupBox* makeGroupBox(const QString& name, QWidget* parent, const QString& caption)
{
    auto* group = new QGroupBox(parent);
    group->setObjectName(name);
    QString shown = caption;
    group->setTitle(shown.replace(QLatin1Char('&'), QLatin1String("&&")));
    return group;
}
