/*
 * Turns each recorded emission into one string, in emission order: its arguments pass through
 * QVariant::toString and are joined by "|".
 */
#include "support/SpyTexts.h"

namespace testsignals {

QStringList texts(const QSignalSpy& spy)
{
    QStringList list;
    for (const QList<QVariant>& arguments : spy) {
        QStringList values;
        for (const QVariant& value : arguments)
            values << value.toString();
        list << values.join(QLatin1Char('|'));
    }
    return list;
}

} // namespace testsignals
