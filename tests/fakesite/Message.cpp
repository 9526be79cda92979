/*
 * Turns replies into bytes and reads requests off the bytes received. FakeSite calls parseRequest
 * on a buffer that keeps growing; it returns nothing until the request is complete. Request's
 * header helpers and formFields read the parsed result. Reply's builders fill in the fields that
 * headBytes and toBytes write out, and notFoundReply serves unmatched routes.
 */
#include "fakesite/Message.h"

namespace fakesite {

namespace {

// Only html() and redirect() use this table. Unlisted codes, such as 418, get "Unknown".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Unknown";
    }
}

QByteArray formDecode(QByteArray text)
{
    // '+' becomes a blank before percent-decoding, so "%2B" still decodes to '+', not to a blank.
    text.replace('+', ' ');
    return QByteArray::fromPercentEncoding(text);
}

} // namespace

QByteArray Request::header(const QByteArray& name) const
{
    // Only the first header with that name counts. An empty result does not tell a missing header
    // from an empty one; hasHeader() does.
    for (const auto& [headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool Request::hasHeader(const QByteArray& name) const
{
    for (const auto& entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QList<QPair<QString, QString>> Request::formFields() const
{
    QList<QPair<QString, QString>> fields;
    // Splitting an empty body would give one empty pair, so an empty body returns no fields.
    if (body.isEmpty())
        return fields;
    for (const QByteArray& pair : body.split('&')) {
        // Splits at the first '=' only: "a=b=c" gives ("a", "b=c"), and "flag&&x=" gives three
        // fields, the middle one empty.
        const qsizetype equals = pair.indexOf('=');
        const QByteArray name = equals < 0 ? pair : pair.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        fields.emplaceBack(QString::fromUtf8(formDecode(name)), QString::fromUtf8(formDecode(value)));
    }
    return fields;
}

Reply Reply::html(const QByteArray& body, int status)
{
    Reply reply;
    reply.status = status;
    reply.reason = reasonPhrase(status);
    reply.withHeader("Content-Type", "text/html");
    reply.body = body;
    return reply;
}

Reply Reply::redirect(const QByteArray& location, int status)
{
    Reply reply;
    reply.status = status;
    reply.reason = reasonPhrase(status);
    reply.withHeader("Location", location);
    return reply;
}

Reply& Reply::withHeader(const QByteArray& name, const QByteArray& value)
{
    headers.append({name, value});
    return *this;
}

Reply& Reply::withCookie(const QByteArray& setCookieValue)
{
    return withHeader("Set-Cookie", setCookieValue);
}

QByteArray Reply::toBytes() const
{
    // No Content-Length is added; the body is sent bare after the head.
    return headBytes(*this) + body;
}

QByteArray headBytes(const Reply& reply)
{
    QByteArray head = "HTTP/1.0 " + QByteArray::number(reply.status) + ' ' + reply.reason + reply.lineEnd;
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + reply.lineEnd;
    // Generated cookies follow the explicit headers. A cookieCount of 2 adds "c0=1" and "c1=1".
    for (int i = 0; i < reply.cookieCount; ++i)
        head += "Set-Cookie: c" + QByteArray::number(i) + "=1" + reply.lineEnd;
    return head + reply.lineEnd;
}

Reply notFoundReply()
{
    return Reply::html("<html><head><title>Not Found</title></head><body>Not Found</body></html>", 404);
}

std::optional<Request> parseRequest(const QByteArray& received)
{
    Request request;
    qsizetype position = 0;
    bool requestLine = true;
    for (;;) {
        // Each line runs up to '\n'. A missing '\n' means more bytes are needed, so the result is
        // nullopt.
        const qsizetype lineEnd = received.indexOf('\n', position);
        if (lineEnd < 0)
            return std::nullopt;
        QByteArray line = received.mid(position, lineEnd - position);
        position = lineEnd + 1;
        // Chopping a trailing '\r' lets both "\r\n" and bare "\n" line ends parse.
        if (line.endsWith('\r'))
            line.chop(1);
        if (requestLine) {
            // Splits on single blanks; missing words leave the method or path empty.
            const QList<QByteArray> words = line.split(' ');
            request.method = words.value(0);
            request.path = words.value(1);
            requestLine = false;
        } else if (line.isEmpty()) {
            break;
        } else {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0) {
                // A line without a colon is kept as a header with an empty value.
                request.headers.append({line, {}});
                continue;
            }
            qsizetype valueStart = colon + 1;
            // Only leading blanks and tabs are skipped, so "X-Odd:  two  blanks " keeps "two
            // blanks ".
            while (valueStart < line.size() && (line[valueStart] == ' ' || line[valueStart] == '\t'))
                ++valueStart;
            request.headers.append({line.left(colon), line.mid(valueStart)});
        }
    }
    bool ok = false;
    // The lookup ignores case. A missing, non-numeric or non-positive length leaves the request
    // complete at the empty line.
    const qint64 length = request.header("Content-Length").trimmed().toLongLong(&ok);
    if (ok && length > 0) {
        // Example: Content-Length 14 with only 10 bytes after the empty line returns nullopt, and
        // the caller waits for more bytes.
        if (received.size() - position < length)
            return std::nullopt;
        request.body = received.mid(position, length);
    }
    // raw keeps every byte received, including any beyond the body's length.
    request.raw = received;
    return request;
}

} // namespace fakesite
