/*
 * StaticText passes each text through displayText before QLabel shows it. It colours the text by
 * setting both the WindowText and Text roles of its own palette.
 */
#include "ui/controls/StaticText.h"

#include "ui/controls/EditField.h"

StaticText::StaticText(const QString& name, QWidget* parent, const QString& text) : QLabel(parent)
{
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setTextColor(Qt::black);
    setText(text);
}

void StaticText::setText(const QString& text)
{
    QLabel::setText(displayText(text));
}

void StaticText::setTextColor(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    setPalette(pal);
}
