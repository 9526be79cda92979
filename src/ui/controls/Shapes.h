#pragma once
// Drawn controls: a filled rectangle, a canvas with a backdrop and a paint handler, a placard and
// a progress bar.
#include <QColor>
#include <QFrame>
#include <QPixmap>
#include <QProgressBar>
#include <QWidget>
#include <functional>

class QPainter;

class ColorRect final : public QWidget
{
    Q_OBJECT
public:
    ColorRect(const QString& name, QWidget* parent, const QColor& fill = Qt::white);

    void setFillColor(const QColor& color);
    void setBorderColor(const QColor& color);
    void setBorderWidth(int width); // 0: no border

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    QColor m_border = Qt::black;
    int m_borderWidth = 1;
};

// Draws its backdrop at its top left corner, then calls the paint handler with a painter on the
// canvas (a handler's exception goes on up to the application's guard).
class Canvas final : public QWidget
{
    Q_OBJECT
public:
    using PaintHandler = std::function<void(QPainter&)>;

    Canvas(const QString& name, QWidget* parent);

    void setBackdrop(const QPixmap& picture); // a null picture shows nothing
    void setPaintHandler(PaintHandler handler);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_backdrop;
    PaintHandler m_paint;
};

// A raised panel strip that holds other controls.
class Placard final : public QFrame
{
    Q_OBJECT
public:
    Placard(const QString& name, QWidget* parent);
};

// Scale 0 shows indeterminate progress; otherwise value 0..scale fills the bar.
class ProgressBar final : public QProgressBar
{
    Q_OBJECT
public:
    ProgressBar(const QString& name, QWidget* parent);

    void setScale(int scale); // the bar's maximum(); 0 its busy indicator
    void setValue(int value);

private:
    int m_scale = 100;
    int m_value = 0;
};
