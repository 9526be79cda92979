#include "platform/HttpWire.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

// The line end of a reply is the one its first line ends with. (Deciding by "any CRLF anywhere" would
// let a body with CRLF lines hide the empty line of a header block written with LF or CR.) Empty while
// undecided: no line end yet, or a lone CR at the very end whose LF may still be on its way.
QByteArray lineEndOf(const QByteArray& raw)
{
    const char* data = raw.constData();
    const qsizetype size = raw.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] == '\n')
            return QByteArrayLiteral("\n");
        if (data[i] == '\r') {
            if (i + 1 == size)
                return QByteArray();
            return data[i + 1] == '\n' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
        }
    }
    return QByteArray();
}

struct HeaderBlock
{
    qsizetype length = -1;       // bytes of the block before the empty line, -1 when incomplete
    qsizetype contentStart = -1; // first byte after the empty line
    QByteArray lineEnd;
};

HeaderBlock findHeaderBlock(const QByteArray& raw, qsizetype from)
{
    HeaderBlock block;
    block.lineEnd = lineEndOf(raw);
    if (block.lineEnd.isEmpty())
        return block;
    if (raw.startsWith(block.lineEnd)) {
        block.length = 0;
        block.contentStart = block.lineEnd.size();
        return block;
    }
    const qsizetype at = raw.indexOf(block.lineEnd + block.lineEnd, qMax<qsizetype>(0, from));
    if (at >= 0) {
        block.length = at;
        block.contentStart = at + 2 * block.lineEnd.size();
    }
    return block;
}

int statusOf(const QByteArray& firstLine)
{
    qsizetype i = firstLine.indexOf(' ');
    if (i < 0)
        return 0;
    while (i < firstLine.size() && firstLine.at(i) == ' ')
        ++i;
    int status = 0;
    int digits = 0;
    for (; i < firstLine.size() && firstLine.at(i) >= '0' && firstLine.at(i) <= '9' && digits < 9; ++i, ++digits)
        status = status * 10 + (firstLine.at(i) - '0');
    return status;
}

// The characters a form key or value carries as %XX; everything else goes as it is (blanks as "+").
constexpr std::string_view formEscaped = "%&=,/\\][{}`~-_()*^$#!+;<>\r\n";

bool isFormEscaped(char c)
{
    return formEscaped.find(c) != std::string_view::npos;
}

QString stripLineBreaks(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

} // namespace

bool sameHeaderName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString HttpHeaders::name(int index) const
{
    if (index < 0 || index >= count())
        throw std::out_of_range("HttpHeaders::name: index out of range");
    return m_headers.at(index).first;
}

QString HttpHeaders::value(int index) const
{
    if (index < 0 || index >= count())
        throw std::out_of_range("HttpHeaders::value: index out of range");
    return m_headers.at(index).second;
}

QString HttpHeaders::value(const QString& name) const
{
    for (const auto& header : m_headers) {
        if (sameHeaderName(header.first, name))
            return header.second;
    }
    return QString();
}

qsizetype httpContentStart(const QByteArray& raw, qsizetype from)
{
    return findHeaderBlock(raw, from).contentStart;
}

// The content is the tail of `raw` itself: cutting the front off an unshared array moves no bytes.
HttpReply parseHttpReply(QByteArray raw)
{
    HttpReply reply;
    const HeaderBlock block = findHeaderBlock(raw, 0);
    if (block.contentStart < 0) {
        reply.content = std::move(raw);
        return reply;
    }

    const QByteArray text = raw.left(block.length);
    raw.remove(0, block.contentStart);
    reply.content = std::move(raw);

    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start <= text.size() && block.length > 0) {
        qsizetype end = text.indexOf(block.lineEnd, start);
        if (end < 0)
            end = text.size();
        const QByteArray line = text.mid(start, end - start);
        if (!lines.isEmpty() && (line.startsWith(' ') || line.startsWith('\t'))) {
            qsizetype skip = 0;
            while (skip < line.size() && (line.at(skip) == ' ' || line.at(skip) == '\t'))
                ++skip;
            lines.last() += ' ' + line.mid(skip);
        } else {
            lines.append(line);
        }
        start = end + block.lineEnd.size();
    }
    if (lines.isEmpty())
        return reply;

    reply.status = statusOf(lines.first());
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        qsizetype valueStart = colon + 1;
        while (valueStart < line.size() && line.at(valueStart) == ' ')
            ++valueStart;
        reply.headers.append(QString::fromUtf8(line.left(colon)), QString::fromUtf8(line.mid(valueStart)));
    }
    return reply;
}

QByteArray encodeFormText(const QString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + utf8.size() / 4);
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (isFormEscaped(ch)) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        } else if (c == ' ') {
            out += '+';
        } else {
            out += ch;
        }
    }
    return out;
}

QByteArray encodeFormBody(const OrderedTextMap& form)
{
    QByteArray body;
    for (int i = 0; i < form.count(); ++i) {
        if (i > 0)
            body += '&';
        body += encodeFormText(form.key(i));
        body += '=';
        body += encodeFormText(form.valueAt(i));
    }
    return body;
}

HttpTarget splitHttpAddress(const QString& address, quint16 defaultPort)
{
    HttpTarget target;
    // A line break would let an address (from a "Location" header, say) write header lines of its own,
    // and a blank or another control character would change the request line.
    for (const QChar c : address) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f)
            return target;
    }

    QString rest = address;
    // Only a scheme in front counts: "://" inside the query names no server of ours.
    const qsizetype scheme = rest.indexOf(QLatin1String("://"));
    const qsizetype firstSlash = rest.indexOf(QLatin1Char('/'));
    if (scheme >= 0 && (firstSlash < 0 || scheme < firstSlash))
        rest = rest.mid(scheme + 3);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    target.server = slash < 0 ? rest : rest.left(slash);
    target.path = slash < 0 ? QString() : rest.mid(slash);
    if (target.path.isEmpty())
        target.path = QStringLiteral("/");

    QString portText;
    bool hasPort = false;
    if (target.server.startsWith(QLatin1Char('['))) {
        // A bracketed IPv6 literal holds colons of its own.
        const qsizetype close = target.server.indexOf(QLatin1Char(']'));
        if (close < 0)
            return target;
        target.host = target.server.mid(1, close - 1);
        const QString after = target.server.mid(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(QLatin1Char(':')))
                return target;
            hasPort = true;
            portText = after.mid(1);
        }
    } else {
        const qsizetype colon = target.server.indexOf(QLatin1Char(':'));
        target.host = colon < 0 ? target.server : target.server.left(colon);
        if (colon >= 0) {
            hasPort = true;
            portText = target.server.mid(colon + 1);
        }
    }
    if (target.host.isEmpty())
        return target;

    if (hasPort) {
        bool ok = false;
        const uint port = portText.toUInt(&ok, 10);
        const bool digitsOnly = std::all_of(portText.cbegin(), portText.cend(),
                                            [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
        if (!ok || !digitsOnly || port == 0 || port > 65535)
            return target;
        target.port = static_cast<quint16>(port);
    } else {
        target.port = defaultPort;
    }
    target.valid = true;
    return target;
}

// The kept list stays in insertion order ("Accept", "Accept-Language", then what the program set, such
// as "Cookie"); the per-request headers go last, "Host" then a POST's "Content-type" and
// "Content-length", so every request of an object shows the same fixed order.
QByteArray buildHttpRequest(const QByteArray& method, const HttpTarget& target, HttpRequestHeaders& headers,
                            const QByteArray& body)
{
    headers.removeIf([](const QPair<QString, QString>& header) {
        return sameHeaderName(header.first, QStringLiteral("Host")) ||
               sameHeaderName(header.first, QStringLiteral("Content-type")) ||
               sameHeaderName(header.first, QStringLiteral("Content-length"));
    });
    headers.append({QStringLiteral("Host"), target.server});
    const bool post = method == "POST";
    if (post) {
        headers.append({QStringLiteral("Content-type"), QStringLiteral("application/x-www-form-urlencoded")});
        headers.append({QStringLiteral("Content-length"), QString::number(body.size())});
    }

    QByteArray request;
    request.reserve(256 + (post ? body.size() : 0));
    request += method + ' ' + target.path.toUtf8() + " HTTP/1.0\r\n";
    for (const auto& header : headers)
        request += header.first.toUtf8() + ": " + header.second.toUtf8() + "\r\n";
    request += "\r\n";
    if (post)
        request += body;
    return request;
}

void setHttpRequestHeader(HttpRequestHeaders& headers, const QString& name, const QString& value)
{
    const QString cleanName = stripLineBreaks(name);
    const QString cleanValue = stripLineBreaks(value);
    if (cleanName.isEmpty())
        return;
    if (cleanValue.isEmpty()) {
        headers.removeIf(
            [&cleanName](const QPair<QString, QString>& header) { return sameHeaderName(header.first, cleanName); });
        return;
    }
    for (auto& header : headers) {
        if (sameHeaderName(header.first, cleanName)) {
            header = {cleanName, cleanValue};
            return;
        }
    }
    headers.append({cleanName, cleanValue});
}
