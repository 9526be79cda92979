#include "platform/HttpClient.h"

#include "platform/HostTable.h"
#include "platform/Platform.h"
#include "platform/TextDecoding.h"

#include <QMetaObject>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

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

// System CAs plus the hosts file's extras. Setting a CA list turns off the system's on-demand loading,
// so the system list has to be part of it. Built once per set of extras: every TLS request uses it.
QSslConfiguration tlsConfiguration()
{
    static QList<QSslCertificate> builtFor;
    static std::optional<QSslConfiguration> configuration;
    const QList<QSslCertificate>& extras = platform::hosts().extraCaCertificates();
    if (!configuration || extras != builtFor) {
        configuration = QSslConfiguration::defaultConfiguration();
        configuration->setPeerVerifyMode(QSslSocket::VerifyPeer);
        // Set even without extras: the system store is then read here, once, and not on demand at the
        // first handshake, which may be a bid's.
        configuration->setCaCertificates(QSslConfiguration::systemCaCertificates() + extras);
        builtFor = extras;
    }
    return *configuration;
}

} // namespace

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
        if (sameName(header.first, name))
            return header.second;
    }
    return QString();
}

qsizetype httpContentStart(const QByteArray& raw, qsizetype from)
{
    return findHeaderBlock(raw, from).contentStart;
}

HttpReply parseHttpReply(const QByteArray& raw)
{
    return parseHttpReplyTaking(QByteArray(raw));
}

// The content is the tail of `raw` itself: cutting the front off an unshared array moves no bytes.
HttpReply parseHttpReplyTaking(QByteArray&& raw)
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
        return sameName(header.first, QStringLiteral("Host")) ||
               sameName(header.first, QStringLiteral("Content-type")) ||
               sameName(header.first, QStringLiteral("Content-length"));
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

HttpClient::HttpClient(Kind kind, QObject* parent) : QObject(parent), m_kind(kind)
{
    qRegisterMetaType<HttpHeaders>();
    m_requestHeaders = {{QStringLiteral("Accept"), QStringLiteral("*/*")},
                        {QStringLiteral("Accept-Language"), QStringLiteral("en")}};
    m_connectTimer = new QTimer(this);
    m_connectTimer->setSingleShot(true);
    connect(m_connectTimer, &QTimer::timeout, this, &HttpClient::onConnectTimeout);
    m_stallTimer = new QTimer(this);
    m_stallTimer->setSingleShot(true);
    connect(m_stallTimer, &QTimer::timeout, this, &HttpClient::onStall);
    m_deadlineTimer = new QTimer(this);
    m_deadlineTimer->setSingleShot(true);
    connect(m_deadlineTimer, &QTimer::timeout, this, &HttpClient::onDeadline);
}

HttpClient::~HttpClient()
{
    dropSocket();
}

void HttpClient::get(const QString& address)
{
    start(QByteArrayLiteral("GET"), address);
}

void HttpClient::post(const QString& address)
{
    start(QByteArrayLiteral("POST"), address);
}

void HttpClient::setFormData(const OrderedTextMap& form)
{
    m_body = encodeFormBody(form);
}

void HttpClient::setRequestHeader(const QString& name, const QString& value)
{
    // Values come from replies (cookies); a line break in one must not start a header line of its own.
    const QString cleanName = stripLineBreaks(name);
    const QString cleanValue = stripLineBreaks(value);
    if (cleanName.isEmpty())
        return;
    if (cleanValue.isEmpty()) {
        m_requestHeaders.removeIf(
            [&cleanName](const QPair<QString, QString>& header) { return sameName(header.first, cleanName); });
        return;
    }
    for (auto& header : m_requestHeaders) {
        if (sameName(header.first, cleanName)) {
            header = {cleanName, cleanValue};
            return;
        }
    }
    m_requestHeaders.append({cleanName, cleanValue});
}

QString HttpClient::requestHeader(const QString& name) const
{
    for (const auto& header : m_requestHeaders) {
        if (sameName(header.first, name))
            return header.second;
    }
    return QString();
}

void HttpClient::close()
{
    dropSocket();
    m_received.clear();
}

bool HttpClient::busy() const
{
    return !m_socket.isNull() || m_errorQueued;
}

void HttpClient::start(const QByteArray& method, const QString& address)
{
    dropSocket();
    m_address = address;
    m_method = method;
    m_received.clear();
    m_contentStart = -1;
    if (method == "GET")
        m_body.clear();

    const bool tls = m_kind == Kind::Tls;
    const HttpTarget target = splitHttpAddress(address, tls ? 443 : 80);
    if (!target.valid) {
        queueError(InvalidAddress);
        return;
    }
    if (tls && !QSslSocket::supportsSsl()) {
        queueError(TlsFailure);
        return;
    }
    m_requestBytes = buildHttpRequest(method, target, m_requestHeaders, m_body);

    if (tls) {
        auto* socket = new QSslSocket(this);
        socket->setSslConfiguration(tlsConfiguration());
        connect(socket, &QSslSocket::connected, this, [this] { m_tcpConnected = true; });
        connect(socket, &QSslSocket::encrypted, this, &HttpClient::onConnected);
        m_socket = socket;
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, &HttpClient::onConnected);
    }
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpClient::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpClient::onDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &HttpClient::onSocketError);

    m_connectTimer->start(m_connectTimeoutMs);
    m_deadlineTimer->start(m_deadlineMs);
    if (tls)
        static_cast<QSslSocket*>(m_socket.data())->connectToHostEncrypted(target.host, target.port);
    else
        m_socket->connectToHost(target.host, target.port);
}

void HttpClient::queueError(int code)
{
    m_errorQueued = true;
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, code] {
            if (generation != m_generation)
                return;
            finishWithError(code);
        },
        Qt::QueuedConnection);
}

void HttpClient::onConnected()
{
    m_connectTimer->stop();
    m_connected = true;
    const quint64 generation = m_generation;
    const QPointer<HttpClient> self(this);
    emit Connected();
    // The handler may have dropped this request, started another one or deleted the object.
    if (!self || generation != m_generation || !m_socket)
        return;
    // A TLS request has gone once its encrypted bytes have, not when it has merely been encrypted.
    if (auto* tls = qobject_cast<QSslSocket*>(m_socket.data()))
        connect(tls, &QSslSocket::encryptedBytesWritten, this, &HttpClient::noteBytesWritten);
    else
        connect(m_socket, &QTcpSocket::bytesWritten, this, &HttpClient::noteBytesWritten);
    m_socket->write(m_requestBytes);
    m_sinceInput.start();
    m_stallTimer->start(m_stallTimeoutMs);
}

void HttpClient::noteBytesWritten()
{
    if (!m_socket || m_requestSent || m_socket->bytesToWrite() > 0)
        return;
    if (const auto* tls = qobject_cast<QSslSocket*>(m_socket.data()); tls && tls->encryptedBytesToWrite() > 0)
        return;
    m_requestSent = true;
    emit RequestSent();
}

// Reads what the socket holds; true when the content has gone past the cap (the reply ends there).
bool HttpClient::takeInput()
{
    if (!m_socket)
        return false;
    const qint64 available = m_socket->bytesAvailable();
    const qsizetype before = m_received.size();
    if (available > 0) {
        m_received.resize(before + available);
        const qint64 got = m_socket->read(m_received.data() + before, available);
        m_received.resize(before + qMax<qint64>(got, 0));
    }
    if (m_contentStart < 0)
        m_contentStart = httpContentStart(m_received, before - 3);
    const qint64 limit = qMax<qsizetype>(m_contentStart, 0) + m_maxBodyBytes;
    return m_received.size() > limit;
}

// A reply cut at the cap is no page: read as whole it would give a price of 0 and "Completed".
void HttpClient::finishWithWhatArrived()
{
    if (takeInput())
        finishWithError(ReplyTooLarge);
    else
        finishWithPage();
}

void HttpClient::onReadyRead()
{
    if (!m_connected)
        return;
    if (takeInput())
        finishWithError(ReplyTooLarge);
    else
        m_sinceInput.start(); // the stall timer looks at this when it fires, rather than restarting per read
}

void HttpClient::onDisconnected()
{
    if (!m_connected) {
        finishWithError(m_tcpConnected ? TlsFailure : OtherSocketError);
        return;
    }
    finishWithWhatArrived();
}

void HttpClient::onSocketError()
{
    if (!m_socket)
        return;
    const QAbstractSocket::SocketError error = m_socket->error();
    if (m_connected) {
        // A TCP close is followed at once by disconnected(), which reads what is left. A TLS peer's
        // close_notify reports the same error with no disconnected() after it (the peer may wait for ours),
        // so the reply also ends once this turn of the event loop is over.
        if (error == QAbstractSocket::RemoteHostClosedError) {
            const quint64 generation = m_generation;
            QMetaObject::invokeMethod(
                this,
                [this, generation] {
                    if (generation == m_generation && m_socket && m_connected)
                        finishWithWhatArrived();
                },
                Qt::QueuedConnection);
            return;
        }
        finishWithWhatArrived();
        return;
    }
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        finishWithError(ConnectionRefused);
        break;
    case QAbstractSocket::HostNotFoundError:
        finishWithError(HostNotFound);
        break;
    case QAbstractSocket::SocketTimeoutError:
        finishWithError(ConnectTimeout);
        break;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        finishWithError(TlsFailure);
        break;
    default:
        finishWithError(m_tcpConnected ? TlsFailure : OtherSocketError);
        break;
    }
}

void HttpClient::onConnectTimeout()
{
    if (m_socket && !m_connected)
        finishWithError(ConnectTimeout);
}

void HttpClient::onStall()
{
    if (!m_socket || !m_connected)
        return;
    const qint64 quiet = m_sinceInput.elapsed();
    if (quiet < m_stallTimeoutMs) {
        m_stallTimer->start(static_cast<int>(m_stallTimeoutMs - quiet));
        return;
    }
    finishWithWhatArrived();
}

// Bytes trickling in keep the stall timer from firing; this ends the request all the same, with what
// arrived, as a stall does.
void HttpClient::onDeadline()
{
    if (!m_socket)
        return;
    if (!m_connected) {
        finishWithError(ConnectTimeout);
        return;
    }
    finishWithWhatArrived();
}

void HttpClient::finishWithPage()
{
    const HttpReply reply = parseHttpReplyTaking(std::exchange(m_received, QByteArray()));
    const QString address = m_address;
    m_lastRaw = reply.content;
    dropSocket();
    const QString content = platform::decodePage(reply.content, reply.headers.value(QStringLiteral("Content-Type")));
    emit PageReceived(address, reply.status, reply.headers, content);
}

void HttpClient::finishWithError(int code)
{
    m_received.clear();
    dropSocket();
    emit Error(code);
}

// Silences the socket before letting it go, so nothing of this request reaches the handlers any more. The
// socket leaves this object's children: a handler may delete this object while the socket is still in
// the middle of emitting the signal that led here.
void HttpClient::dropSocket()
{
    ++m_generation;
    m_errorQueued = false;
    m_connected = false;
    m_tcpConnected = false;
    m_requestSent = false;
    m_contentStart = -1;
    if (m_connectTimer)
        m_connectTimer->stop();
    if (m_stallTimer)
        m_stallTimer->stop();
    if (m_deadlineTimer)
        m_deadlineTimer->stop();
    if (m_socket) {
        QTcpSocket* socket = m_socket.data();
        m_socket = nullptr;
        socket->disconnect();
        socket->abort();
        socket->setParent(nullptr);
        socket->deleteLater();
    }
}

namespace platform {

void prepareTls()
{
    if (QSslSocket::supportsSsl())
        tlsConfiguration();
}

} // namespace platform
