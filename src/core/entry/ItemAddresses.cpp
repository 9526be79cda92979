/*
 * Turns an item number or a title into an address. The number is checked and stripped to digits;
 * the title's first three words are percent-encoded and joined with "+".
 */
#include "core/entry/ItemAddresses.h"

#include <QStringList>
#include <QUrl>

namespace entry {

bool cleanItemNumber(QString in, QString* out)
{
    // `in` is a copy, so dropping blanks leaves the caller's text alone: " 12 34 " gives "1234".
    in.remove(QLatin1Char(' '));
    if (in.isEmpty())
        return false;
    for (const QChar c : in) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    if (out)
        *out = in;
    return true;
}

QString viewItemAddress(const QString& host, const QString& itemDigits)
{
    return QStringLiteral("http://") + host + QStringLiteral("/ws/eBayISAPI.dll?ViewItem&item=") + itemDigits;
}

QString searchQuery(const QString& title)
{
    // Splitting on single blanks keeps empty fields: "red  car" gives "red", "", "car". There w2
    // is empty, so w1 gets no "+" while w2 becomes "+", giving "red+car"; words past the third are
    // dropped.
    const QStringList fields = title.split(QLatin1Char(' '));
    const auto word = [&fields](int i) {
        // Only unreserved characters stay as they are, so a title word cannot add or end a parameter.
        return i < fields.size() ? QString::fromLatin1(QUrl::toPercentEncoding(fields.at(i))) : QString();
    };
    QString w1 = word(0);
    QString w2 = word(1);
    const QString w3 = word(2);
    if (!w1.isEmpty()) {
        if (!w2.isEmpty())
            w1 += QLatin1Char('+');
        if (!w3.isEmpty())
            w2 += QLatin1Char('+');
    }
    return w1 + w2 + w3;
}

QString searchAddress(const QString& host, const QString& title)
{
    return QStringLiteral("http://") + host + QStringLiteral("/search/search.dll?&query=") + searchQuery(title) +
           QStringLiteral("&search_option=1");
}

} // namespace entry
