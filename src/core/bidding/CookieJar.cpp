#include "core/bidding/CookieJar.h"

#include "platform/HttpClient.h"
#include "platform/Text.h"

namespace bidding {

void ExtractCookies(const HttpHeaders& headers, OrderedTextMap& jar)
{
    const QString setCookie = QStringLiteral("Set-Cookie");
    for (int i = 0; i < headers.count(); ++i) {
        if (!sameText(headers.name(i), setCookie))
            continue;
        const QString header = headers.value(i);
        const qsizetype semicolon = header.indexOf(u';');
        const QString pair = semicolon < 0 ? header : header.left(semicolon);
        const qsizetype equals = pair.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString name = pair.left(equals);
        if (jar.count() >= MaxCookies && !jar.hasKey(name))
            continue;
        jar.setValue(name, pair.mid(equals + 1));
    }
}

QString ExtractURL(const HttpHeaders& headers)
{
    const QString location = QStringLiteral("location");
    for (int i = 0; i < headers.count(); ++i) {
        if (sameText(headers.name(i), location))
            return headers.value(i);
    }
    return QString();
}

QString BuildCookieToSend(const OrderedTextMap& jar)
{
    QString text;
    const int n = jar.count();
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            text += u';';
        text += jar.key(i) + u'=' + jar.valueAt(i);
    }
    return text;
}

} // namespace bidding
