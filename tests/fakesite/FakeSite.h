#pragma once
// The local stand-in for the auction site: HTTP and HTTPS servers on 127.0.0.1 with free ports, one
// pair per site, scripted replies, a recorder of every request and fault injection.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

namespace fakesite {

// The sites the servers stand for; requests record which one they reached.
enum class Site
{
    US = 0,
    UK = 1,
    Canada = 2,
    Australia = 3,
    Maker = 4 // the maker's server (version file)
};

struct Request
{
    Site site = Site::US;
    bool tls = false;
    QByteArray method;                              // "GET", "POST"
    QByteArray path;                                // path and query exactly as sent
    QList<QPair<QByteArray, QByteArray>> headers;   // in order, as sent
    QByteArray body;                                // raw body (Content-length bytes)
    QByteArray raw;                                 // every byte received
    QByteArray header(const QByteArray& name) const; // first of that name (ASCII case ignored), "" if none
    bool hasHeader(const QByteArray& name) const;
    // The pairs of a form body, decoded ("+" to blank, %XX to the byte), in order.
    QList<QPair<QString, QString>> formFields() const;
};

struct Reply
{
    enum class Fault
    {
        None,
        CloseBeforeHeaders, // send `raw` (or nothing) and close before the header block ends
        Stall,              // accept, read the request, never answer nor close
        StallAfterHeaders,  // send the header block, then stall
        Garbage,            // send `raw` bytes as they are, then close
        Trickle,            // send the reply one byte every `trickleMs`, then close
        CloseNotifyThenWait // send the reply and, over TLS, close_notify; the TCP connection stays open
                            // until the site goes, as a server waiting for the client's close_notify
    };
    int status = 200;
    QByteArray reason = "OK";
    QList<QPair<QByteArray, QByteArray>> headers; // sent in order, repeats allowed
    QByteArray body;
    QByteArray lineEnd = "\r\n"; // "\n" or "\r" to test line-end detection
    Fault fault = Fault::None;
    QByteArray raw; // for CloseBeforeHeaders and Garbage
    int delayMs = 0; // the reply (or its fault) starts this long after the request arrived, as a distant site's
    int trickleMs = 100; // for Trickle
    int cookieCount = 0; // this many "Set-Cookie: c<i>=1" headers follow `headers` (i from 0)

    // The status with its reason phrase, "Content-Type: text/html" and the body.
    static Reply html(const QByteArray& body, int status = 200);
    // The status with its reason phrase and "Location"; no body.
    static Reply redirect(const QByteArray& location, int status = 302);
    Reply& withHeader(const QByteArray& name, const QByteArray& value);
    Reply& withCookie(const QByteArray& setCookieValue); // adds a "Set-Cookie" header
    QByteArray toBytes() const;                          // the bytes sent for a Fault::None reply
};

using Handler = std::function<Reply(const Request&)>;

class FakeSite final : public QObject
{
    Q_OBJECT
public:
    explicit FakeSite(QObject* parent = nullptr);
    ~FakeSite() override;

    // Listens on 127.0.0.1 with free ports: one HTTP and one HTTPS server per Site.
    bool start();
    quint16 httpPort(Site site = Site::US) const;
    quint16 httpsPort(Site site = Site::US) const;
    QString httpHost(Site site = Site::US) const;  // "127.0.0.1:port"
    QString httpsHost(Site site = Site::US) const; // "127.0.0.1:port"

    // Scripted replies. A route matches the method ("" for any) and the path: exactly, or as a prefix
    // when `path` ends with "*". Routes for a site win over routes for any site; later routes win
    // over earlier ones. Unmatched requests get a 404 page.
    void route(const QByteArray& method, const QByteArray& path, const Reply& reply);
    void route(Site site, const QByteArray& method, const QByteArray& path, const Reply& reply);
    void route(const QByteArray& method, const QByteArray& path, Handler handler);
    void route(Site site, const QByteArray& method, const QByteArray& path, Handler handler);
    void clearRoutes();

    // Every request, in arrival order.
    QList<Request> requests() const;
    void clearRequests();

    // The text of a vantrel.hosts that points every kind of page of every site at these servers
    // (signin at the HTTPS server, the rest at the HTTP server, [maker] server at the Maker site,
    // [tls] cafile at the test CA).
    QString hostsFileText() const;
    // Writes hostsFileText() as `folder`/vantrel.hosts; returns its path.
    QString writeHostsFile(const QString& folder) const;

    static QString caCertificatePath();     // the committed test CA (PEM)
    static QString untrustedCertDir();      // holds untrusted.pem/.key: a server certificate signed by no trusted CA
    // A port on 127.0.0.1 that refuses every connection; held bound for the life of the process.
    static quint16 closedPort();
    // Serve HTTPS with a certificate no test trusts (for the untrusted-certificate case).
    void setUntrustedCertificate(bool on);
    // Every reply without a delay of its own starts this long after its request (0: at once).
    void setReplyDelay(int milliseconds);

signals:
    void requestReceived(const fakesite::Request& request);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace fakesite
