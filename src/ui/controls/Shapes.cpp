/*
 * Each setter stores its value and calls update(), so the next paint uses it; the paint events
 * read only the stored members. ProgressBar keeps its own scale and value apart from
 * QProgressBar's. A value given while the scale is 0 is therefore kept, and shown clamped once a
 * scale is set.
 */
#include "ui/controls/Shapes.h"

#include <QPainter>
#include <algorithm>

ColorRect::ColorRect(const QString& name, QWidget* parent, const QColor& fill) : QWidget(parent), m_fill(fill)
{
    setObjectName(name);
}

void ColorRect::setFillColor(const QColor& color)
{
    m_fill = color;
    update();
}

void ColorRect::setBorderColor(const QColor& color)
{
    m_border = color;
    update();
}

void ColorRect::setBorderWidth(int width)
{
    // Negative widths count as 0, so the inner rectangle never grows past the widget.
    m_borderWidth = std::max(0, width);
    update();
}

void ColorRect::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect all = rect();
    if (m_borderWidth > 0)
        painter.fillRect(all, m_border);
    // The fill is inset by the border width on every side. For example, a 10x6 widget with width 4
    // gives a 2 by -2 rectangle, which isValid rejects, so the border colour covers everything.
    const QRect inner = all.adjusted(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    if (inner.isValid())
        painter.fillRect(inner, m_fill);
}

Canvas::Canvas(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
}

void Canvas::setBackdrop(const QPixmap& picture)
{
    m_backdrop = picture;
    update();
}

void Canvas::setPaintHandler(PaintHandler handler)
{
    m_paint = std::move(handler);
    update();
}

void Canvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_backdrop.isNull())
        painter.drawPixmap(0, 0, m_backdrop);
    if (m_paint)
        m_paint(painter);
}

Placard::Placard(const QString& name, QWidget* parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    setAutoFillBackground(true);
}

ProgressBar::ProgressBar(const QString& name, QWidget* parent) : QProgressBar(parent)
{
    setObjectName(name);
    setTextVisible(false);
    QProgressBar::setRange(0, m_scale);
    QProgressBar::setValue(m_value);
}

void ProgressBar::setScale(int scale)
{
    m_scale = std::max(0, scale);
    // A range of 0..0 is Qt's busy indicator.
    QProgressBar::setRange(0, m_scale);
    if (m_scale > 0)
        QProgressBar::setValue(std::clamp(m_value, 0, m_scale));
}

void ProgressBar::setValue(int value)
{
    m_value = value;
    if (m_scale > 0)
        QProgressBar::setValue(std::clamp(value, 0, m_scale));
}
