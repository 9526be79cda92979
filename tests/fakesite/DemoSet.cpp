/*
 * Builds the fake auction server's demo routes from a folder's routes.ini and produces their
 * replies. loadDemoRoutes parses the whole list first, tracking the current site section and
 * checking every line and file. Only after that does it register one handler per route, so a bad
 * line leaves the site untouched. Each handler rereads its file at request time through
 * replyFromFile, which expands the {{...}} placeholders against the live FakeSite's hosts.
 */
#include "fakesite/DemoSet.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>
#include <optional>

namespace fakesite {

namespace {

// The array position is the Site value, because siteNamed casts the index directly; this order
// must match the enum, with Maker at 4.
const char* const siteNames[] = {"US", "UK", "Canada", "Australia", "Maker"};

// Matching ignores case, so "uk" gives UK. "any" and unknown names both give nullopt, and the
// caller tells them apart.
std::optional<Site> siteNamed(const QString& name)
{
    for (int i = 0; i < 5; ++i) {
        if (name.compare(QLatin1String(siteNames[i]), Qt::CaseInsensitive) == 0)
            return static_cast<Site>(i);
    }
    return std::nullopt;
}

QByteArray contentType(const QString& path)
{
    // The suffix is lowered first, so "PAGE.HTM" is still served as text/html.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "html" || suffix == "htm")
        return "text/html";
    if (suffix == "txt")
        return "text/plain";
    return "application/octet-stream";
}

QByteArray expandPlaceholders(const QByteArray& page, const FakeSite& site)
{
    // Pages without "{{" skip the UTF-8 decode and re-encode entirely.
    if (!page.contains("{{"))
        return page;
    // Capture 1 is the kind (http, https or time); capture 2 is everything up to the first '}'.
    static const QRegularExpression placeholder(QStringLiteral("\\{\\{(https?|time):([^}]*)\\}\\}"));
    QString text = QString::fromUtf8(page);
    QString expanded;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text)) {
        const QString kind = match.captured(1);
        const QString argument = match.captured(2);
        QString value = match.captured(0); // an unknown site or zone stays as written
        if (kind == "time") {
            // The format itself holds colons, so parts after the second are joined back.
            // "UTC:60:HH:mm:ss" gives zone UTC, 60 seconds ahead, and format "HH:mm:ss".
            // Non-numeric seconds read as 0.
            const QStringList parts = argument.split(':');
            const QTimeZone zone(parts.value(0).toUtf8());
            if (parts.size() >= 3 && zone.isValid()) {
                const QDateTime at = QDateTime::currentDateTime().addSecs(parts.value(1).toLongLong()).toTimeZone(zone);
                value = at.toString(parts.mid(2).join(':'));
            }
        } else if (const auto named = siteNamed(argument)) {
            // {{https:uk}} becomes site.httpsHost(UK). The host is read at request time, so it
            // follows the port the site is actually listening on.
            value = kind == "http" ? site.httpHost(*named) : site.httpsHost(*named);
        }
        // copied marks the end of the previous match; the text between matches is copied verbatim,
        // and after the loop the tail is appended.
        expanded += QStringView(text).mid(copied, match.capturedStart() - copied);
        expanded += value;
        copied = match.capturedEnd();
    }
    expanded += QStringView(text).mid(copied);
    return expanded.toUtf8();
}

Reply replyFromFile(const QString& path, const FakeSite& site)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Reply::html("<html><body>The demo page " + path.toUtf8() + " cannot be read.</body></html>", 500);
    const QByteArray content = expandPlaceholders(file.readAll(), site);
    if (path.endsWith(QLatin1String(".http"))) {
        Reply reply;
        reply.fault = Reply::Fault::Garbage; // sent exactly as written
        reply.raw = content;
        return reply;
    }
    Reply reply = Reply::html(content);
    // The header list is replaced outright, leaving Content-Type as the only header set here.
    reply.headers = {{"Content-Type", contentType(path)}};
    return reply;
}

struct DemoRoute
{
    // nullopt means the route serves every site: lines under [any] or before any section.
    std::optional<Site> site;
    QByteArray method;
    QByteArray path;
    QString file;
};

} // namespace

QString demoFolder()
{
    return QStringLiteral(VANTREL_TEST_DATA_DIR "/demo");
}

bool loadDemoRoutes(FakeSite& site, const QString& folder, QString* error)
{
    const QString listPath = QDir(folder).filePath(QStringLiteral("routes.ini"));
    // Formats "path:line: reason", or "path: reason" when the line number is 0, and always returns
    // false so callers can return it directly.
    const auto fail = [&](int lineNumber, const QString& reason) {
        if (error)
            *error = lineNumber > 0 ? QStringLiteral("%1:%2: %3").arg(listPath).arg(lineNumber).arg(reason)
                                    : QStringLiteral("%1: %2").arg(listPath, reason);
        return false;
    };
    QFile list(listPath);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(0, list.errorString());

    QList<DemoRoute> routes;
    std::optional<Site> section;
    int lineNumber = 0;
    while (!list.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#') || line.startsWith(';'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            // "[any]" also leaves section as nullopt; only a name that is neither a site nor "any"
            // is rejected.
            const QString name = line.mid(1, line.size() - 2).trimmed();
            section = siteNamed(name);
            if (!section && name.compare(QLatin1String("any"), Qt::CaseInsensitive) != 0)
                return fail(lineNumber, QStringLiteral("unknown site [%1]").arg(name));
            continue;
        }
        // The path may hold "=" (a query), a file name does not: the last "=" separates them.
        const qsizetype equals = line.lastIndexOf('=');
        const QStringList request = line.left(equals).simplified().split(' ');
        const QString file = line.mid(equals + 1).trimmed();
        // The line is rejected without "=", with anything but exactly two words before it, or with
        // nothing after it. For example "GET /a?b=1 = p.html" splits at the last "=" into "GET",
        // "/a?b=1" and "p.html".
        if (equals < 0 || request.size() != 2 || file.isEmpty())
            return fail(lineNumber, QStringLiteral("expected \"METHOD PATH = FILE\""));
        const QString filePath = QDir(folder).filePath(file);
        if (!QFileInfo(filePath).isFile())
            return fail(lineNumber, QStringLiteral("no file %1").arg(filePath));
        // A "*" method is stored as an empty method, which the header documents as any method.
        const QByteArray method = request[0] == "*" ? QByteArray() : request[0].toUtf8();
        routes.append({section, method, request[1].toUtf8(), filePath});
    }

    for (const DemoRoute& route : routes) {
        // The FakeSite is captured by reference, so hosts are current when the request arrives.
        // The file path is copied, because route is only a loop reference.
        const Handler handler = [&site, file = route.file](const Request&) { return replyFromFile(file, site); };
        if (route.site)
            site.route(*route.site, route.method, route.path, handler);
        else
            site.route(route.method, route.path, handler);
    }
    return true;
}

} // namespace fakesite
