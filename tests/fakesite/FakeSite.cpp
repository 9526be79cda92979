#include "fakesite/FakeSite.h"

#include "fakesite/Message.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <map>
#include <optional>

namespace fakesite {

namespace {

// The number of Site values. The http and https arrays are indexed by a Site's integer value, 0 to
// 4.
constexpr int siteCount = 5;

// Section names for the first four sites, in Site order, used by hostsFileText(). Maker gets its
// own section and has no entry here.
const char* const hostsSectionNames[] = {"US", "UK", "Canada", "Australia"};

// Reads a PEM certificate and an RSA PEM key into a server configuration. It returns nullopt when
// either file cannot be opened or does not parse, so start() can fail before any server exists.
std::optional<QSslConfiguration> serverConfiguration(const QString& certificatePath, const QString& keyPath)
{
    QFile certificateFile(certificatePath);
    QFile keyFile(keyPath);
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QSslCertificate certificate(&certificateFile, QSsl::Pem);
    const QSslKey key(&keyFile, QSsl::Rsa, QSsl::Pem);
    if (certificate.isNull() || key.isNull())
        return std::nullopt;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // no client certificates
    return configuration;
}

QString localHost(quint16 port)
{
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

} // namespace

// Private state of one FakeSite. q is the owner and also the context object of every socket
// connection made here, so those lambdas go away with the site.
struct FakeSite::Impl
{
    // One scripted answer. handlerFor() decides which route serves a request.
    struct Route
    {
        std::optional<Site> site; // none: any site
        QByteArray method;        // "": any method
        // A trailing '*' makes the path a prefix; otherwise the whole path and query must be
        // equal.
        QByteArray path;
        Handler handler;
    };

    // Per-socket state, kept in connections and keyed by the socket pointer.
    struct Connection
    {
        Site site = Site::US;
        bool tls = false;
        QByteArray received;
        // Once true, readFrom() reads and discards any further bytes on the socket.
        bool answered = false; // one request per connection (HTTP/1.0)
    };

    explicit Impl(FakeSite* owner) : q(owner) {}

    Handler handlerFor(const Request& request) const;
    void accept(QTcpServer* server, Site site, bool tls);
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Reply& reply);
    void drop(QTcpSocket* socket);
    void trickle(QTcpSocket* socket, const QByteArray& bytes, int intervalMs);
    void closeNotifyOnly(QTcpSocket* socket);
    QSslConfiguration currentSslConfiguration() const { return untrusted ? untrustedSsl : trustedSsl; }

    FakeSite* q;
    // Value-initialized to null, so the port getters return 0 before start().
    std::array<QTcpServer*, siteCount> http{};
    std::array<QSslServer*, siteCount> https{};
    QList<Route> routes;
    QList<Request> requests;
    // A socket is live only while it has an entry here. Delayed answers check for the entry, and
    // drop() and the destructor erase it.
    std::map<QTcpSocket*, Connection> connections;
    QSslConfiguration trustedSsl;
    QSslConfiguration untrustedSsl;
    // Picks which of the two configurations currentSslConfiguration() returns, for servers being
    // created and for existing ones.
    bool untrusted = false;
    bool started = false;
    // Used only when a reply's own delayMs is 0 or less.
    int replyDelayMs = 0;
    QList<int> heldOpen; // descriptors of connections kept open past their socket (CloseNotifyThenWait)
};

// Scans every route in insertion order and keeps the last match, but a site route is never
// replaced by an any-site one. Example: routes UK /c "first", UK /c "second", any /c. A UK request
// ends on "second"; a US request matches only the any-site route.
Handler FakeSite::Impl::handlerFor(const Request& request) const
{
    const Route* best = nullptr;
    for (const Route& route : routes) {
        if (route.site && *route.site != request.site)
            continue;
        if (!route.method.isEmpty() && route.method != request.method)
            continue;
        const bool matches =
            route.path.endsWith('*') ? request.path.startsWith(route.path.chopped(1)) : request.path == route.path;
        if (!matches)
            continue;
        // Later routes win, except that an any-site route never displaces a site's own route.
        if (!best || route.site || !best->site)
            best = &route;
    }
    // An empty Handler means no route matched, and readFrom() then sends notFoundReply().
    return best ? best->handler : Handler();
}

// Takes every pending connection, not just one, because a single signal may stand for several
// finished connections.
void FakeSite::Impl::accept(QTcpServer* server, Site site, bool tls)
{
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        // Parenting to the site guarantees the socket is deleted with the site at the latest.
        socket->setParent(q);
        // The entry must exist before readFrom(), which ignores sockets not in the map.
        connections[socket] = Connection{site, tls, {}, false};
        QObject::connect(socket, &QIODevice::readyRead, q, [this, socket] { readFrom(socket); });
        QObject::connect(socket, &QAbstractSocket::disconnected, q, [this, socket] { drop(socket); });
        // A TLS client may have sent its request along with the end of the handshake.
        readFrom(socket);
        // A socket that is already unconnected here will not report disconnected later, so drop()
        // is called directly to release its entry.
        if (socket->state() == QAbstractSocket::UnconnectedState)
            drop(socket);
    }
}

void FakeSite::Impl::readFrom(QTcpSocket* socket)
{
    const auto found = connections.find(socket);
    // Sockets already dropped are ignored.
    if (found == connections.end())
        return;
    Connection& connection = found->second;
    if (connection.answered) {
        socket->readAll(); // one request per connection: the rest is not looked at
        return;
    }
    // Bytes accumulate across readyRead calls until the request is complete. A 300000-byte body
    // arriving in several reads makes parseRequest return nullopt until the last read.
    connection.received += socket->readAll();
    std::optional<Request> request = parseRequest(connection.received);
    if (!request)
        return;
    // Set before the handler runs, so bytes arriving during a delay or a stall are discarded.
    connection.answered = true;
    request->site = connection.site;
    request->tls = connection.tls;
    // Recorded before the reply is chosen, so requests() lists it even when the reply is a stall
    // or never goes out.
    requests.append(*request);

    // A copy: the handler may change the routes while it runs.
    const Handler handler = handlerFor(*request);
    // An unmatched request gets the 404 page.
    const Reply reply = handler ? handler(*request) : notFoundReply();

    // A slot connected to requestReceived may delete the site or the connection. The QPointer and
    // the map lookup detect either case before anything is touched.
    const QPointer<FakeSite> alive(q);
    emit q->requestReceived(*request);
    if (!alive || connections.find(socket) == connections.end())
        return;

    // With reply.delayMs 0 and setReplyDelay(250), the reply waits 250 ms. With reply.delayMs 50
    // it waits 50 ms, whatever the site-wide value.
    const int delay = reply.delayMs > 0 ? reply.delayMs : replyDelayMs;
    if (delay <= 0) {
        answer(socket, reply);
        return;
    }
    // The socket is the context: a connection dropped meanwhile (or the site gone) cancels the answer.
    QTimer::singleShot(delay, socket, [this, socket, reply] {
        // The connection is checked again at firing time, because drop() may have removed it while
        // the timer ran.
        if (connections.find(socket) != connections.end())
            answer(socket, reply);
    });
}

// Connections given Stall or StallAfterHeaders stay open until the peer closes or the site is
// destroyed.
void FakeSite::Impl::answer(QTcpSocket* socket, const Reply& reply)
{
    switch (reply.fault) {
    case Reply::Fault::None:
        socket->write(reply.toBytes());
        socket->disconnectFromHost(); // waits for the written bytes to go out
        break;
    // With an empty raw the client sees the connection close with no bytes at all.
    case Reply::Fault::CloseBeforeHeaders:
    case Reply::Fault::Garbage:
        socket->write(reply.raw);
        socket->disconnectFromHost();
        break;
    case Reply::Fault::StallAfterHeaders:
        // Only the head is sent; the body is withheld and the connection stays open.
        socket->write(headBytes(reply));
        break;
    // The request is already read and recorded; nothing is written.
    case Reply::Fault::Stall:
        break;
    case Reply::Fault::Trickle:
        trickle(socket, reply.toBytes(), reply.trickleMs);
        break;
    case Reply::Fault::CloseNotifyThenWait:
        socket->write(reply.toBytes());
        // operator[] finds the existing entry, because answer() runs only for sockets still in the
        // map. Over plain TCP the reply is written and the connection is simply left open.
        if (connections[socket].tls)
            closeNotifyOnly(socket);
        break;
    }
}

// The socket is the timer's context: a connection gone meanwhile stops the drip.
void FakeSite::Impl::trickle(QTcpSocket* socket, const QByteArray& bytes, int intervalMs)
{
    auto* drip = new QTimer(socket);
    // The lambda's captures are const, so the count lives behind a shared pointer to be able to
    // advance. Example: 3 bytes at 100 ms send one byte at 100, 200 and 300 ms, and close at 400
    // ms.
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(drip, &QTimer::timeout, socket, [socket, drip, bytes, sent] {
        if (*sent >= bytes.size()) {
            drip->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(bytes.mid((*sent)++, 1));
    });
    drip->start(intervalMs);
}

// QSslSocket sends close_notify only as part of closing the TCP connection too. A second descriptor
// of the same connection keeps it open: closing one of two descriptors sends no FIN. The duplicate
// is closed when the site goes.
void FakeSite::Impl::closeNotifyOnly(QTcpSocket* socket)
{
    const int duplicate = ::dup(static_cast<int>(socket->socketDescriptor()));
    // If dup fails, the reply has still been written, and the connection stays open without a
    // close_notify.
    if (duplicate < 0) {
        qWarning("fakesite: cannot hold the connection open: %s", std::strerror(errno));
        return;
    }
    heldOpen.append(duplicate);
    // The duplicate keeps the kernel connection alive, so this sends close_notify but no FIN.
    socket->disconnectFromHost();
}

void FakeSite::Impl::drop(QTcpSocket* socket)
{
    // Returning 0 means the socket was already dropped. This matters because accept() and the
    // disconnected signal can both call drop(), and it prevents a second deleteLater.
    if (connections.erase(socket) == 0)
        return;
    // Disconnects the lambdas whose context is q, so no further readFrom() or drop() reaches this
    // socket.
    socket->disconnect(q);
    // Deferred because drop() usually runs inside one of the socket's own signals.
    socket->deleteLater();
}

FakeSite::FakeSite(QObject* parent) : QObject(parent), d(std::make_unique<Impl>(this)) {}

FakeSite::~FakeSite()
{
    // Close every connection, stalled ones included, before the state the handlers use goes away.
    for (const auto& entry : d->connections) {
        // Disconnected first, so the disconnected signal emitted while deleting cannot call drop()
        // into the map being iterated.
        entry.first->disconnect(this);
        // Deleting the socket closes the connection, so clients of stalled replies see it end.
        delete entry.first;
    }
    d->connections.clear();
    // Closing the held duplicates finally ends the CloseNotifyThenWait connections.
    for (const int descriptor : std::as_const(d->heldOpen))
        ::close(descriptor);
    for (int i = 0; i < siteCount; ++i) {
        // Deleted here, while d still exists, because their lambdas use d. Deleting a child also
        // removes it from QObject's list of children.
        delete d->http[i];
        delete d->https[i];
    }
}

bool FakeSite::start()
{
    // A repeated call does nothing and reports success.
    if (d->started)
        return true;
    // FAKESITE_CERT_DIR is a string macro from the build; both certificate pairs must load before
    // any server is created.
    const QString certificates = QStringLiteral(FAKESITE_CERT_DIR);
    const auto trusted = serverConfiguration(certificates + "/server.pem", certificates + "/server.key");
    const auto untrusted = serverConfiguration(certificates + "/untrusted.pem", certificates + "/untrusted.key");
    if (!trusted || !untrusted) {
        qWarning("fakesite: cannot read the certificates in %s", FAKESITE_CERT_DIR);
        return false;
    }
    d->trustedSsl = *trusted;
    d->untrustedSsl = *untrusted;

    for (int i = 0; i < siteCount; ++i) {
        const Site site = static_cast<Site>(i);
        auto* http = new QTcpServer(this);
        auto* https = new QSslServer(this);
        d->http[i] = http;
        d->https[i] = https;
        // The configuration is chosen from the untrusted flag at this point, so a
        // setUntrustedCertificate() call made before start() takes effect.
        https->setSslConfiguration(d->currentSslConfiguration());
        // Port 0 lets the system pick a free port, which serverPort() then reports.
        if (!http->listen(QHostAddress::LocalHost, 0) || !https->listen(QHostAddress::LocalHost, 0)) {
            qWarning("fakesite: cannot listen on 127.0.0.1: %s %s", qPrintable(http->errorString()),
                     qPrintable(https->errorString()));
            // Returns without setting started.
            return false;
        }
        // A TLS connection becomes pending only once its handshake is done, which newConnection() does
        // not wait for; pendingConnectionAvailable() fits both kinds.
        connect(http, &QTcpServer::pendingConnectionAvailable, this,
                [this, http, site] { d->accept(http, site, false); });
        connect(https, &QTcpServer::pendingConnectionAvailable, this,
                [this, https, site] { d->accept(https, site, true); });
    }
    d->started = true;
    return true;
}

quint16 FakeSite::httpPort(Site site) const
{
    // Returns 0 before start().
    const QTcpServer* server = d->http[static_cast<int>(site)];
    return server ? server->serverPort() : 0;
}

quint16 FakeSite::httpsPort(Site site) const
{
    const QSslServer* server = d->https[static_cast<int>(site)];
    return server ? server->serverPort() : 0;
}

QString FakeSite::httpHost(Site site) const
{
    return localHost(httpPort(site));
}

QString FakeSite::httpsHost(Site site) const
{
    return localHost(httpsPort(site));
}

void FakeSite::route(const QByteArray& method, const QByteArray& path, const Reply& reply)
{
    // Wraps the fixed reply in a handler that returns a copy of it for each request.
    route(method, path, [reply](const Request&) { return reply; });
}

void FakeSite::route(Site site, const QByteArray& method, const QByteArray& path, const Reply& reply)
{
    route(site, method, path, [reply](const Request&) { return reply; });
}

void FakeSite::route(const QByteArray& method, const QByteArray& path, Handler handler)
{
    // Appending puts the route last, so it wins over earlier matching routes of the same kind.
    d->routes.append({std::nullopt, method, path, std::move(handler)});
}

void FakeSite::route(Site site, const QByteArray& method, const QByteArray& path, Handler handler)
{
    d->routes.append({site, method, path, std::move(handler)});
}

void FakeSite::clearRoutes()
{
    // Afterwards every request gets the 404 page until new routes are added.
    d->routes.clear();
}

QList<Request> FakeSite::requests() const
{
    // A copy; requests arriving later do not appear in it.
    return d->requests;
}

void FakeSite::clearRequests()
{
    d->requests.clear();
}

QString FakeSite::hostsFileText() const
{
    QString text;
    // Only the four regional sites get these sections; Maker's section follows the loop.
    for (int i = 0; i < 4; ++i) {
        const Site site = static_cast<Site>(i);
        const QString plain = httpHost(site);
        text += QStringLiteral("[%1]\n").arg(QLatin1String(hostsSectionNames[i]));
        text += QStringLiteral("bid=%1\nsignin=%2\nweb=%1\nviewitem=%1\ntime=%1\nassistanttime=%1\nsearch=%1\n")
                    .arg(plain, httpsHost(site));
    }
    const QString maker = httpHost(Site::Maker);
    text += QStringLiteral("[maker]\nserver=%1\nwebsite=http://%1\nforum=http://%1/forum/\nsupport=http://%1/support/\n"
                           "supportmail=support@vantrel.test\nsalesmail=sales@vantrel.test\n")
                .arg(maker);
    text += QStringLiteral("[tls]\ncafile=%1\n").arg(caCertificatePath());
    return text;
}

QString FakeSite::writeHostsFile(const QString& folder) const
{
    const QString path = QDir(folder).filePath(QStringLiteral("vantrel.hosts"));
    QSaveFile file(path);
    // mkpath creates missing folders. QSaveFile writes to a temporary file and replaces the target
    // only on commit(). Any failing step yields an empty string.
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(hostsFileText().toUtf8()) < 0 ||
        !file.commit()) {
        qWarning("fakesite: cannot write %s", qPrintable(path));
        return {};
    }
    return path;
}

QString FakeSite::caCertificatePath()
{
    return QStringLiteral(FAKESITE_CERT_DIR "/ca.pem");
}

QString FakeSite::untrustedCertDir()
{
    return QStringLiteral(FAKESITE_CERT_DIR);
}

// Initialized once per process, thread-safely, as a function-local static.
quint16 FakeSite::closedPort()
{
    // The port stays bound, never listening, for the life of the test process: connections to it are
    // refused, and unlike a port found free and let go again it cannot be taken meanwhile by another
    // test process's server or as the source port of the very connection that dials it.
    static QTcpSocket* const holder = [] {
        // Parented to the application object, so it is destroyed when that object goes.
        auto* socket = new QTcpSocket(QCoreApplication::instance());
        // DontShareAddress stops other sockets from binding the same address and port.
        if (!socket->bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress))
            qFatal("cannot hold a port on 127.0.0.1: %s", qPrintable(socket->errorString()));
        return socket;
    }();
    return holder->localPort();
}

void FakeSite::setReplyDelay(int milliseconds)
{
    // No range check; a value of 0 or less makes replies go out at once.
    d->replyDelayMs = milliseconds;
}

void FakeSite::setUntrustedCertificate(bool on)
{
    d->untrusted = on;
    // Before start() the entries are null and only the flag is stored for start() to use.
    for (QSslServer* server : d->https) {
        if (server)
            server->setSslConfiguration(d->currentSslConfiguration());
    }
}

} // namespace fakesite
