/*
 * Builds a QFont from a form's font name. It starts from the application font and changes the
 * family only for "Courier" or for a non-empty name other than the three system aliases. It then
 * sets the size and the weight.
 */
#include "ui/controls/Fonts.h"

#include <QApplication>

QFont namedFont(const QString& family, qreal points, bool bold)
{
    QFont font = QApplication::font();
    const QString name = family.trimmed();
    if (name.compare(QLatin1String("Courier"), Qt::CaseInsensitive) == 0) {
        font.setFamily(QStringLiteral("Courier"));
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    } else if (!name.isEmpty() && name.compare(QLatin1String("System"), Qt::CaseInsensitive) != 0 &&
               name.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) != 0 &&
               name.compare(QLatin1String("Geneva"), Qt::CaseInsensitive) != 0) {
        font.setFamily(name);
    }
    // A zero or negative size keeps the application font's size.
    if (points > 0)
        font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
