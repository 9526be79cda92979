#pragma once
// The controls as a test reads and types into them, through the Qt widgets they are made of and what
// they draw.
#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QString>
#include <QWidget>

#include "ui/controls/EditField.h"

namespace testsupport {

// The editor inside a single-line edit field; nullptr in a multi-line one.
inline QLineEdit* lineEditOf(const EditField& field)
{
    return field.findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

// The editor inside a multi-line edit field; nullptr in a single-line one.
inline QPlainTextEdit* textEditOf(const EditField& field)
{
    return field.findChild<QPlainTextEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

// Whether the field's editor takes no typing.
inline bool isReadOnly(const EditField& field)
{
    if (const QPlainTextEdit* multi = textEditOf(field))
        return multi->isReadOnly();
    const QLineEdit* line = lineEditOf(field);
    return line && line->isReadOnly();
}

// The colour a control draws in its middle, as it would be painted now.
inline QColor colourInTheMiddle(QWidget& control)
{
    const QImage image = control.grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Whether a control draws anything over its background: a picture shows more than one colour.
inline bool drawsAPicture(QWidget& control)
{
    const QImage image = control.grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 2; ++y)
        for (int x = 0; x < image.width() && colours.size() < 2; ++x)
            colours.insert(image.pixel(x, y));
    return colours.size() > 1;
}

// A button's caption as the user reads it: "&" is shown doubled to keep Qt from taking it as a mnemonic.
inline QString captionOf(const QAbstractButton& button)
{
    return button.text().replace(QLatin1String("&&"), QLatin1String("&"));
}

} // namespace testsupport
