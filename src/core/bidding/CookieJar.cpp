#include "core/bidding/CookieJar.h"

#include "platform/HttpWire.h"
#include "platform/Text.h"

namespace bidding {

namespace {

// A control character (0x00-0x1F, 0x7F) in a name or value would go back to the site inside the
// Cookie header, where it can end or corrupt the header; such a cookie is no cookie.
bool holdsControl(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

} // namespace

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
        if (holdsControl(pair))
            continue;
        // A cookie larger than any site sets would be sent back on every later request.
        if (pair.toUtf8().size() - 1 > MaxCookieBytes)
            continue;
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
