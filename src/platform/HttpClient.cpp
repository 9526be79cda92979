#include "platform/HttpClient.h"

#include "platform/HostTable.h"
#include "platform/Platform.h"
#include "platform/TextDecoding.h"

#include <QMetaObject>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <optional>
#include <utility>

namespace {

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

HttpClient::HttpClient(Kind kind, QObject* parent, const HttpLimits& limits)
    : QObject(parent), m_kind(kind), m_limits(limits)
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
    setHttpRequestHeader(m_requestHeaders, name, value);
}

void HttpClient::close()
{
    dropSocket();
    m_received.clear();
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

    m_connectTimer->start(m_limits.connectTimeoutMs);
    m_deadlineTimer->start(m_limits.deadlineMs);
    if (tls)
        static_cast<QSslSocket*>(m_socket.data())->connectToHostEncrypted(target.host, target.port);
    else
        m_socket->connectToHost(target.host, target.port);
}

void HttpClient::queueError(int code)
{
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
    m_stallTimer->start(m_limits.stallTimeoutMs);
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
    const qint64 limit = qMax<qsizetype>(m_contentStart, 0) + m_limits.maxBodyBytes;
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
    if (quiet < m_limits.stallTimeoutMs) {
        m_stallTimer->start(static_cast<int>(m_limits.stallTimeoutMs - quiet));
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
    const HttpReply reply = parseHttpReply(std::exchange(m_received, QByteArray()));
    const QString address = m_address;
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
