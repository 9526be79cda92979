#include "support/ListRows.h"

namespace testrows {

QDateTime at(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

QDateTime at(int hour, int minute, int second)
{
    return at(2012, 3, 14, hour, minute, second);
}

QString endTimeText(const QDateTime& end)
{
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QLatin1String(months[end.date().month() - 1]))
        .arg(end.date().day())
        .arg(end.date().year())
        .arg(end.time().toString(QStringLiteral("HH:mm:ss")));
}

QStringList row(const Row& cells)
{
    return {cells.item,  cells.title, cells.price,  cells.end,    cells.done,
            cells.limit, cells.lead,  cells.status, cells.motors, cells.currency};
}

QStringList row(const QString& item, const QString& end, const QString& lead)
{
    return row({.item = item, .end = end, .lead = lead});
}

QStringList syncRow(const QString& item, const QString& isMotors, const QString& currency, const QString& bidLimit,
                    const QString& result)
{
    return row({.item = item,
                .title = QStringLiteral("Title ") + item,
                .price = QStringLiteral("1.00"),
                .end = QStringLiteral("Mar 10 2026 14:05:09"),
                .limit = bidLimit,
                .lead = QStringLiteral("3"),
                .status = result,
                .motors = isMotors,
                .currency = currency});
}

} // namespace testrows
