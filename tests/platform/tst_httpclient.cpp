// The HTTP client against the local site: what goes on the wire, how replies arrive, and how a request
// ends (error, close, stall, cap, a newer request).
#include "core/bidding/CookieJar.h"
#include "fakesite/FakeSite.h"
#include "platform/HostTable.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "support/RequestOpen.h"
#include "support/TestMain.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <memory>

using fakesite::FakeSite;
using fakesite::Reply;

namespace {

// Everything a client raised, in order, with what the last reply carried.
class Watch final : public QObject
{
public:
    // Each handler appends its signal's name to events, so tests can compare the exact order and
    // count. PageReceived overwrites the stored page fields, so after two pages only the last
    // one's values remain. The connections use this Watch as context and end when it is destroyed.
    explicit Watch(HttpClient* client)
    {
        connect(client, &HttpClient::Connected, this, [this] { events << QStringLiteral("Connected"); });
        connect(client, &HttpClient::Error, this, [this](int code) {
            events << QStringLiteral("Error");
            errorCode = code;
        });
        connect(client, &HttpClient::PageReceived, this,
                [this](const QString& a, int s, const HttpHeaders& h, const QString& c) {
                    events << QStringLiteral("PageReceived");
                    address = a;
                    status = s;
                    headers = h;
                    content = c;
                });
    }
    // A request ends with either Error or PageReceived; Connected alone does not count. The QTRY
    // loops poll this until one of the two arrives.
    bool ended() const
    {
        return events.contains(QStringLiteral("Error")) || events.contains(QStringLiteral("PageReceived"));
    }

    // Compared whole against pageEvents, errorEvents or literal lists, so an extra or repeated
    // signal fails the test.
    QStringList events;
    int errorCode = 0;
    QString address;
    // Stays -1 until a page arrives. A delivered page can carry 0, which the tests expect when no
    // status line was read.
    int status = -1;
    HttpHeaders headers;
    QString content;
};

// Turns the headers into a name, value, name, value list in their received order, with repeats
// kept. For example, two Set-Cookie headers give four entries, so one comparison checks names,
// values, order and duplicates.
QStringList flatten(const HttpHeaders& headers)
{
    QStringList list;
    for (int i = 0; i < headers.count(); ++i)
        list << headers.name(i) << headers.value(i);
    return list;
}

HttpClient::Kind kindOf(bool tls)
{
    return tls ? HttpClient::Kind::Tls : HttpClient::Kind::Plain;
}

// A request that ends as a page: exactly one Connected, then the page.
const QStringList pageEvents{QStringLiteral("Connected"), QStringLiteral("PageReceived")};
// A request that fails before connecting: Error with no Connected before it.
const QStringList errorEvents{QStringLiteral("Error")};

} // namespace

// All rows share one FakeSite and one HostTable. The site is started once, and cleanup() empties
// its routes and recorded requests after every row, so each row's request counts start at zero.
class TestHttpClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void getOnTheWire_data();
    void getOnTheWire();
    void postOnTheWire_data();
    void postOnTheWire();
    void cookieHeaderStays_data();
    void cookieHeaderStays();
    void replies_data();
    void replies();
    void redirectNotFollowed_data();
    void redirectNotFollowed();
    void connectFails_data();
    void connectFails();
    void handshakeNeverDone();
    void stallEndsAsPage_data();
    void stallEndsAsPage();
    void slowReplyIsNoStall();
    void replyOverCap_data();
    void replyOverCap();
    void slowAndHostileReplies_data();
    void slowAndHostileReplies();
    void pageDecodedByCharset_data();
    void pageDecodedByCharset();
    void newRequestSilencesOld_data();
    void newRequestSilencesOld();
    void newRequestFromConnectedHandler_data();
    void newRequestFromConnectedHandler();
    void requestWrittenOnceAfterConnected();
    void requestSentOnceBeforeTheReply_data();
    void requestSentOnceBeforeTheReply();
    void deletedInHandler_data();
    void deletedInHandler();
    void invalidAddressErrorIsQueued_data();
    void invalidAddressErrorIsQueued();
    void queuedErrorDroppedByNextRequest();

private:
    void addTlsColumn();
    QString url(bool tls, const QByteArray& path) const;
    QByteArray hostOf(bool tls) const;

    FakeSite m_site;
    // Installed as the platform's host table for the whole run. This is where TLS clients get the
    // local site's CA.
    HostTable m_hosts;
};

void TestHttpClient::initTestCase()
{
    QVERIFY(m_site.start());
    // The local site's test CA, trusted as a hosts file's [tls] cafile is.
    QVERIFY(m_hosts.applyIni(QStringLiteral("[tls]\ncafile=") + FakeSite::caCertificatePath()));
    QVERIFY(m_hosts.loadCaCertificates());
    // An empty list would mean the CA file did not load, and the TLS rows would not be testing
    // what they claim.
    QVERIFY(!m_hosts.extraCaCertificates().isEmpty());
    platform::setHosts(&m_hosts);
}

void TestHttpClient::cleanupTestCase()
{
    // Clears the pointer before m_hosts is destroyed along with the test object.
    platform::setHosts(nullptr);
}

void TestHttpClient::cleanup()
{
    // Qt Test calls cleanup after each data row, not once per function, so routes from one row
    // never answer another.
    m_site.clearRoutes();
    m_site.clearRequests();
    // Only connectFails turns this on; resetting it keeps the other TLS rows on the trusted
    // certificate.
    m_site.setUntrustedCertificate(false);
}

void TestHttpClient::addTlsColumn()
{
    // Makes a bool tls the first column of every table that calls this, so each row must start
    // with it.
    QTest::addColumn<bool>("tls");
}

QString TestHttpClient::url(bool tls, const QByteArray& path) const
{
    return (tls ? QStringLiteral("https://") : QStringLiteral("http://")) + QString::fromLatin1(hostOf(tls)) +
           QString::fromLatin1(path);
}

QByteArray TestHttpClient::hostOf(bool tls) const
{
    // The site listens on separate hosts for plain and TLS. Latin-1 bytes let the host be
    // concatenated into expected raw request text.
    return (tls ? m_site.httpsHost() : m_site.httpHost()).toLatin1();
}

// The scheme varies independently of tls. The last row shows the client's Kind, not the address's
// scheme, picks TLS. The "no scheme" row shows a bare host:port is accepted.
void TestHttpClient::getOnTheWire_data()
{
    addTlsColumn();
    QTest::addColumn<QString>("scheme");
    QTest::newRow("http") << false << "http://";
    QTest::newRow("no scheme") << false << "";
    QTest::newRow("https") << true << "https://";
    QTest::newRow("TLS by kind, not by scheme") << true << "http://";
}

void TestHttpClient::getOnTheWire()
{
    QFETCH(bool, tls);
    QFETCH(QString, scheme);
    m_site.route("GET", "/ws/eBayISAPI.dll*", Reply::html("<p>ok</p>"));

    HttpClient client(kindOf(tls));
    Watch watch(&client);
    const QString address = scheme + QString::fromLatin1(hostOf(tls)) + "/ws/eBayISAPI.dll?MakeBid&item=1+2&x=%41";
    client.get(address);
    // The request counts as open as soon as get() returns, before any connection exists.
    QVERIFY(requestOpen(client));
    QTRY_VERIFY(watch.ended());

    QCOMPARE(watch.events, pageEvents);
    // The address reported with the page is exactly the string passed to get(), with or without a
    // scheme.
    QCOMPARE(watch.address, address);
    QCOMPARE(watch.status, 200);
    QCOMPARE(watch.content, QStringLiteral("<p>ok</p>"));
    QVERIFY(!requestOpen(client));
    const auto requests = m_site.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().tls, tls);
    // The wire form is an HTTP/1.0 request line with the path and query passed through unchanged
    // (neither "+" nor "%41" is re-encoded). Then come Accept, Accept-Language and Host in that
    // order, and a blank line.
    QCOMPARE(requests.first().raw, "GET /ws/eBayISAPI.dll?MakeBid&item=1+2&x=%41 HTTP/1.0\r\n"
                                   "Accept: */*\r\nAccept-Language: en\r\nHost: " +
                                       hostOf(tls) + "\r\n\r\n");
}

void TestHttpClient::postOnTheWire_data()
{
    addTlsColumn();
    QTest::newRow("http") << false;
    QTest::newRow("https") << true;
}

// Form fields are URL-encoded in insertion order. Spaces become "+", non-ASCII text goes out as
// raw UTF-8 bytes, and the punctuation in the third field is left as is. Every character of all27
// is percent-escaped. Content-type and Content-length follow Host and the Cookie header that was
// set. A later GET on the same client keeps the Cookie but sends neither the form nor the content
// headers.
void TestHttpClient::postOnTheWire()
{
    QFETCH(bool, tls);
    m_site.route("", "/*", Reply::html("done"));

    // Exactly 27 characters, and the expected body has 27 %XX escapes for them in the same order,
    // including "-", "_", CR and LF.
    const QString all27 = QStringLiteral("%&=,/\\][{}`~-_()*^$#!+;<>\r\n");
    OrderedTextMap form;
    form.setValue(QStringLiteral("MfcISAPICommand"), QStringLiteral("SignInWelcome"));
    form.setValue(QStringLiteral("pass"), all27);
    form.setValue(QStringLiteral("name here"), QStringLiteral("Zo\u00eb \u20ac 10.5 \"q\" 'a' ?:@|"));
    // The number is written as its decimal text, 125.
    form.setValue(QStringLiteral("maxbid"), qint64(125));
    const QByteArray body = "MfcISAPICommand=SignInWelcome"
                            "&pass=%25%26%3D%2C%2F%5C%5D%5B%7B%7D%60%7E%2D%5F%28%29%2A%5E%24%23%21%2B%3B%3C%3E%0D%0A"
                            "&name+here=Zo\xc3\xab+\xe2\x82\xac+10.5+\"q\"+'a'+?:@|"
                            "&maxbid=125";

    HttpClient client(kindOf(tls));
    client.setRequestHeader(QStringLiteral("Cookie"), QStringLiteral("s=1"));
    client.setFormData(form);
    Watch watch(&client);
    client.post(url(tls, "/ws/eBayISAPI.dll?SignInWelcome"));
    QTRY_VERIFY(watch.ended());
    QCOMPARE(watch.events, pageEvents);

    // Then a GET on the same object: no body, no content headers.
    Watch second(&client);
    client.get(url(tls, "/after"));
    QTRY_VERIFY(second.ended());

    const auto requests = m_site.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).raw, "POST /ws/eBayISAPI.dll?SignInWelcome HTTP/1.0\r\nAccept: */*\r\n"
                                 "Accept-Language: en\r\nCookie: s=1\r\nHost: " +
                                     hostOf(tls) +
                                     "\r\nContent-type: application/x-www-form-urlencoded\r\n"
                                     "Content-length: " +
                                     QByteArray::number(body.size()) + "\r\n\r\n" + body);
    // Decoding the body back gives four fields. pass round-trips to all27 exactly, and the third
    // field's name keeps its space.
    const QList<QPair<QString, QString>> fields = requests.at(0).formFields();
    QCOMPARE(fields.size(), 4);
    QCOMPARE(fields.at(1).second, all27);
    QCOMPARE(fields.at(2).first, QStringLiteral("name here"));
    QCOMPARE(requests.at(1).raw, "GET /after HTTP/1.0\r\nAccept: */*\r\nAccept-Language: en\r\nCookie: s=1\r\nHost: " +
                                     hostOf(tls) + "\r\n\r\n");
}

void TestHttpClient::cookieHeaderStays_data()
{
    addTlsColumn();
    QTest::newRow("http") << false;
    QTest::newRow("https") << true;
}

// A header set on the client goes with every later request until it is set again. Setting it with
// a different letter case replaces it in place and takes the new spelling. An empty value removes
// it. Line breaks inside a value are dropped, not sent.
void TestHttpClient::cookieHeaderStays()
{
    QFETCH(bool, tls);
    m_site.route("GET", "/*", Reply::html("x"));
    HttpClient client(kindOf(tls));

    // A fresh Watch for each fetch makes ended() reflect only this request. qWaitFor returns false
    // after 10 s, so a stuck request fails the QVERIFY instead of hanging.
    const auto fetch = [&](const QByteArray& path) {
        Watch watch(&client);
        client.get(url(tls, path));
        return QTest::qWaitFor([&] { return watch.ended(); }, 10000);
    };

    client.setRequestHeader(QStringLiteral("Cookie"), QStringLiteral("a=1; b=2"));
    QVERIFY(fetch("/one"));
    QVERIFY(fetch("/two"));
    client.setRequestHeader(QStringLiteral("cookie"), QStringLiteral("c=3")); // same header, any case
    QVERIFY(fetch("/three"));
    client.setRequestHeader(QStringLiteral("Cookie"), QString());
    QVERIFY(fetch("/four"));
    // A line break in a value (from a crafted reply) must not start a header line of its own.
    client.setRequestHeader(QStringLiteral("Cookie"), QStringLiteral("d=4\r\nX-Injected: 1"));
    QVERIFY(fetch("/five"));

    const auto requests = m_site.requests();
    QCOMPARE(requests.size(), 5);
    QCOMPARE(requests.at(0).header("Cookie"), "a=1; b=2");
    QCOMPARE(requests.at(1).header("Cookie"), "a=1; b=2");
    // Replaced in its place, named as last set.
    QCOMPARE(requests.at(2).raw, "GET /three HTTP/1.0\r\nAccept: */*\r\nAccept-Language: en\r\ncookie: c=3\r\nHost: " +
                                     hostOf(tls) + "\r\n\r\n");
    QVERIFY(!requests.at(3).hasHeader("Cookie"));
    // With Cookie removed, only Accept, Accept-Language and Host remain.
    QCOMPARE(requests.at(3).headers.size(), 3);
    QVERIFY(!requests.at(4).hasHeader("X-Injected"));
    // The CR and LF are removed, so the rest of the text stays inside the Cookie value.
    QCOMPARE(requests.at(4).header("Cookie"), "d=4X-Injected: 1");
}

void TestHttpClient::replies_data()
{
    addTlsColumn();
    // The site writes these bytes and then closes, so the close, not a length, marks the end of
    // the content.
    QTest::addColumn<QByteArray>("raw"); // sent as it is, then the site closes
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QByteArray>("content");

    // 18 bytes × 20,000 = 360,000 bytes, enough that the client must gather the reply over many
    // reads.
    const QByteArray large = QByteArray("0123456789abcdef\r\n").repeated(20000); // many reads
    for (const bool tls : {false, true}) {
        const char* kind = tls ? "https" : "http";
        QTest::addRow("%s CRLF", kind) << tls
                                       << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<b>x</b>")
                                       << 200 << QStringList{"Content-Type", "text/html"} << QByteArray("<b>x</b>");
        // Only the header block's line endings are interpreted; the body's trailing CRLF is kept
        // as content.
        QTest::addRow("%s LF", kind) << tls << QByteArray("HTTP/1.0 200 OK\nA: 1\n\nbody\r\n") << 200
                                     << QStringList{"A", "1"} << QByteArray("body\r\n");
        QTest::addRow("%s CR", kind) << tls << QByteArray("HTTP/1.0 200 OK\rA: 1\r\rbody") << 200
                                     << QStringList{"A", "1"} << QByteArray("body");
        // Continuation lines that start with a space or tab join the previous value with single
        // spaces, giving "one two three".
        QTest::addRow("%s continuation", kind)
            << tls << QByteArray("HTTP/1.0 200 OK\r\nX-Long: one\r\n two\r\n\tthree\r\n\r\n") << 200
            << QStringList{"X-Long", "one two three"} << QByteArray();
        QTest::addRow("%s two Set-Cookie in order", kind)
            << tls << QByteArray("HTTP/1.0 200 OK\r\nSet-Cookie: z=26\r\nSet-Cookie: a=1\r\n\r\n") << 200
            << QStringList{"Set-Cookie", "z=26", "Set-Cookie", "a=1"} << QByteArray();
        // A non-2xx status is still delivered as a page, not as an Error.
        QTest::addRow("%s 401 delivered", kind)
            << tls << QByteArray("HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n\r\nno") << 401
            << QStringList{"WWW-Authenticate", "Basic realm=\"x\""} << QByteArray("no");
        // Content-length is reported as a header but does not cut the body: all six bytes arrive.
        QTest::addRow("%s Content-length does not end the content", kind)
            << tls << QByteArray("HTTP/1.0 200 OK\r\nContent-length: 2\r\n\r\nabcdef") << 200
            << QStringList{"Content-length", "2"} << QByteArray("abcdef");
        // Closed mid-header: status 0, no headers, and the content is every byte received,
        // unparsed.
        QTest::addRow("%s closed before the header block", kind)
            << tls << QByteArray("HTTP/1.0 200 OK\r\nSet-Co") << 0 << QStringList()
            << QByteArray("HTTP/1.0 200 OK\r\nSet-Co");
        // A close with no bytes at all still ends as a page, with status 0 and empty content.
        QTest::addRow("%s closed at once", kind) << tls << QByteArray() << 0 << QStringList() << QByteArray();
        QTest::addRow("%s large page", kind)
            << tls << "HTTP/1.0 200 OK\r\n\r\n" + large << 200 << QStringList() << large;
    }
}

void TestHttpClient::replies()
{
    QFETCH(bool, tls);
    QFETCH(QByteArray, raw);
    QFETCH(int, status);
    QFETCH(QStringList, headers);
    QFETCH(QByteArray, content);

    Reply reply;
    // Rows expecting status 0 are served as CloseBeforeHeaders and the rest as Garbage; each
    // writes raw as it stands.
    reply.fault = status == 0 ? Reply::Fault::CloseBeforeHeaders : Reply::Fault::Garbage;
    reply.raw = raw;
    m_site.route("GET", "/page", reply);

    HttpClient client(kindOf(tls));
    Watch watch(&client);
    client.get(url(tls, "/page"));
    // 20 s instead of QTRY's default 5 s, to leave room for the 360,000-byte page over TLS.
    QTRY_VERIFY_WITH_TIMEOUT(watch.ended(), 20000);

    QCOMPARE(watch.events, pageEvents);
    QCOMPARE(watch.status, status);
    QCOMPARE(flatten(watch.headers), headers);
    // The content comes as it arrived: these bytes are UTF-8, so its text gives them back unchanged.
    QCOMPARE(watch.content, QString::fromUtf8(content));
    QCOMPARE(watch.content.toUtf8(), content);
}

void TestHttpClient::redirectNotFollowed_data()
{
    addTlsColumn();
    QTest::newRow("http") << false;
    QTest::newRow("https") << true;
}

// A 302 is delivered as the page itself. Its Location and Set-Cookie can be looked up by lowercase
// name, and /next is never requested: the site records only one request.
void TestHttpClient::redirectNotFollowed()
{
    QFETCH(bool, tls);
    m_site.route("GET", "/start", Reply::redirect("/next").withCookie("k=v; path=/"));
    m_site.route("GET", "/next", Reply::html("next page"));

    HttpClient client(kindOf(tls));
    Watch watch(&client);
    client.get(url(tls, "/start"));
    QTRY_VERIFY(watch.ended());

    QCOMPARE(watch.events, pageEvents);
    QCOMPARE(watch.status, 302);
    QCOMPARE(watch.headers.value(QStringLiteral("location")), QStringLiteral("/next"));
    QCOMPARE(watch.headers.value(QStringLiteral("set-cookie")), QStringLiteral("k=v; path=/"));
    QVERIFY(watch.content.isEmpty());
    QCOMPARE(m_site.requests().size(), 1);
}

void TestHttpClient::connectFails_data()
{
    addTlsColumn();
    QTest::addColumn<bool>("untrusted");
    QTest::addColumn<int>("code");
    QTest::newRow("http refused") << false << false << int(HttpClient::ConnectionRefused);
    QTest::newRow("https refused") << true << false << int(HttpClient::ConnectionRefused);
    QTest::newRow("untrusted certificate") << true << true << int(HttpClient::TlsFailure);
}

// A refused port gives ConnectionRefused. A certificate the host table does not trust gives
// TlsFailure. In both cases no Connected precedes the Error, and the site records no request, so
// nothing was written.
void TestHttpClient::connectFails()
{
    QFETCH(bool, tls);
    QFETCH(bool, untrusted);
    QFETCH(int, code);
    m_site.route("", "/*", Reply::html("secret"));
    m_site.setUntrustedCertificate(untrusted);

    HttpClient client(kindOf(tls));
    Watch watch(&client);
    // The refused rows use a scheme-less address, so the client's Kind alone decides whether TLS
    // would have been tried.
    const QString address = untrusted ? url(true, "/x") : QStringLiteral("127.0.0.1:%1/x").arg(FakeSite::closedPort());
    client.get(address);
    QTRY_VERIFY_WITH_TIMEOUT(watch.ended(), 20000);

    QCOMPARE(watch.events, errorEvents);
    QCOMPARE(watch.errorCode, code);
    QVERIFY(!requestOpen(client));
    QVERIFY(m_site.requests().isEmpty());
}

// The TCP connection is accepted, but the TLS handshake never completes. connectTimeoutMs of 200
// also bounds the handshake, so the request ends as ConnectTimeout without Connected.
void TestHttpClient::handshakeNeverDone()
{
    // A server that takes the connection and never answers the TLS greeting.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    HttpLimits limits;
    limits.connectTimeoutMs = 200;
    HttpClient client(HttpClient::Kind::Tls, nullptr, limits);
    Watch watch(&client);
    client.get(QStringLiteral("https://127.0.0.1:%1/").arg(silent.serverPort()));
    QTRY_VERIFY(watch.ended());

    QCOMPARE(watch.events, errorEvents);
    QCOMPARE(watch.errorCode, int(HttpClient::ConnectTimeout));
}

void TestHttpClient::stallEndsAsPage_data()
{
    addTlsColumn();
    QTest::addColumn<bool>("afterHeaders");
    QTest::newRow("http, nothing sent") << false << false;
    QTest::newRow("http, header block sent") << false << true;
    QTest::newRow("https, nothing sent") << true << false;
    QTest::newRow("https, header block sent") << true << true;
}

// A stall ends as a page, not an error. If nothing arrived, the page has status 0 and no headers.
// If the header block arrived, it has status 200 and the Set-Cookie is readable. The content is
// empty either way.
void TestHttpClient::stallEndsAsPage()
{
    QFETCH(bool, tls);
    QFETCH(bool, afterHeaders);
    Reply reply = Reply::html("never sent").withCookie("c=1");
    reply.fault = afterHeaders ? Reply::Fault::StallAfterHeaders : Reply::Fault::Stall;
    m_site.route("GET", "/stall", reply);

    HttpLimits limits;
    // 300 ms keeps each row short; the route never sends its body.
    limits.stallTimeoutMs = 300;
    HttpClient client(kindOf(tls), nullptr, limits);
    Watch watch(&client);
    client.get(url(tls, "/stall"));
    QTRY_VERIFY(watch.ended());

    QCOMPARE(watch.events, pageEvents);
    QCOMPARE(watch.status, afterHeaders ? 200 : 0);
    QCOMPARE(watch.headers.value(QStringLiteral("Set-Cookie")), afterHeaders ? QStringLiteral("c=1") : QString());
    QVERIFY(watch.content.isEmpty());
}

// 16 bytes at 50 ms intervals take about 800 ms, twice the 400 ms stall time, yet no gap exceeds
// 50 ms. The whole page arriving shows that the stall time measures gaps between arrivals, not the
// whole reply.
void TestHttpClient::slowReplyIsNoStall()
{
    // Bytes keep coming, each well within the stall time, for longer than the stall time in all.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QTimer drip;
    drip.setInterval(50);
    int sent = 0;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        QTcpSocket* peer = server.nextPendingConnection();
        peer->write("HTTP/1.0 200 OK\r\n\r\n");
        // Uses peer as context, and captures sent and drip by reference; both live until the test
        // function returns.
        connect(&drip, &QTimer::timeout, peer, [&sent, &drip, peer] {
            peer->write("x");
            // After the 16th byte the timer stops and the server closes, which is what ends the
            // page.
            if (++sent == 16) {
                drip.stop();
                peer->disconnectFromHost();
            }
        });
        drip.start();
    });

    HttpLimits limits;
    limits.stallTimeoutMs = 400;
    HttpClient client(HttpClient::Kind::Plain, nullptr, limits);
    Watch watch(&client);
    client.get(QStringLiteral("127.0.0.1:%1/").arg(server.serverPort()));
    QTRY_VERIFY(watch.ended());

    QCOMPARE(watch.events, pageEvents);
    QCOMPARE(watch.status, 200);
    QCOMPARE(watch.content, QString(16, QLatin1Char('x')));
}

void TestHttpClient::replyOverCap_data()
{
    addTlsColumn();
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<bool>("tooLarge");

    const QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n";
    // 13 bytes × 10,000 = 130,000 bytes, far over the 5000-byte cap. body.left(5001) is one byte
    // over and body.left(5000) is exactly at it.
    const QByteArray body = QByteArray("<tr>row</tr>\n").repeated(10000);
    // 200,000 bytes with no blank line: the cap also applies while the header block is still
    // incomplete.
    const QByteArray noHeaderEnd = QByteArray("X").repeated(200000);
    for (const bool tls : {false, true}) {
        const char* kind = tls ? "https" : "http";
        QTest::addRow("%s body over the cap", kind) << tls << head + body << true;
        QTest::addRow("%s one byte over the cap", kind) << tls << head + body.left(5001) << true;
        QTest::addRow("%s no header block within the cap", kind) << tls << noHeaderEnd << true;
        // Exactly 5000 body bytes after the header block pass, so the cap counts only the body and
        // is inclusive.
        QTest::addRow("%s body exactly at the cap", kind) << tls << head + body.left(5000) << false;
    }
}

// A page cut at the cap read as whole gives wrong prices and outcomes: every caller is told it failed.
void TestHttpClient::replyOverCap()
{
    QFETCH(bool, tls);
    QFETCH(QByteArray, raw);
    QFETCH(bool, tooLarge);
    Reply reply;
    reply.fault = Reply::Fault::Garbage;
    reply.raw = raw;
    m_site.route("GET", "/big", reply);

    HttpLimits limits;
    limits.maxBodyBytes = 5000;
    HttpClient client(kindOf(tls), nullptr, limits);
    Watch watch(&client);
    client.get(url(tls, "/big"));
    QTRY_VERIFY(watch.ended());

    if (tooLarge) {
        // Over the cap there is Connected, then Error, and no page, so no truncated content
        // reaches a caller.
        QCOMPARE(watch.events, (QStringList{"Connected", "Error"}));
        QCOMPARE(watch.errorCode, int(HttpClient::ReplyTooLarge));
    } else {
        QCOMPARE(watch.events, pageEvents);
        // The body is ASCII, so its UTF-8 size equals the bytes received.
        QCOMPARE(watch.content.toUtf8().size(), 5000);
    }
    QVERIFY(!requestOpen(client));
}

void TestHttpClient::slowAndHostileReplies_data()
{
    addTlsColumn();
    QTest::addColumn<int>("fault");   // a Reply::Fault
    QTest::addColumn<int>("cookies"); // Set-Cookie headers in the reply
    QTest::addColumn<bool>("whole");  // the whole body arrives, or only what came before the deadline

    // Trickle rows send one byte every trickleMs. The close_notify row ends its TLS session but
    // leaves the TCP connection open. The cookie row sends a normal reply with 300,000 Set-Cookie
    // headers.
    const int trickle = int(Reply::Fault::Trickle);
    const int none = int(Reply::Fault::None);
    QTest::newRow("http one byte at a time past the deadline") << false << trickle << 0 << false;
    QTest::newRow("https one byte at a time past the deadline") << true << trickle << 0 << false;
    QTest::newRow("https close_notify, then the connection left open")
        << true << int(Reply::Fault::CloseNotifyThenWait) << 0 << true;
    QTest::newRow("http 300,000 cookies") << false << none << 300000 << true;
}

// Each ends within its bound: the deadline, the peer's close_notify, work that grows with the reply. The
// bounds that are not under test are left long enough for the old behaviour to show as a timeout.
void TestHttpClient::slowAndHostileReplies()
{
    QFETCH(bool, tls);
    QFETCH(int, fault);
    QFETCH(int, cookies);
    QFETCH(bool, whole);
    const QByteArray body = QByteArray("<p>slow</p>\n").repeated(200);
    Reply reply = Reply::html(body);
    reply.fault = Reply::Fault(fault);
    // The body is 12 × 200 = 2400 bytes, so at 10 ms a byte it alone takes 24 s.
    reply.trickleMs = 10; // the whole reply would take some 25 s: about 50 times the deadline
    reply.cookieCount = cookies;
    m_site.route("GET", "/slow", reply);

    HttpLimits limits;
    // 30 s is past the 20 s wait below, so in the "whole" rows the deadline cannot be what ends
    // the request.
    limits.deadlineMs = whole ? 30000 : 500;
    HttpClient client(kindOf(tls), nullptr, limits);
    Watch watch(&client);
    client.get(url(tls, "/slow"));
    QTRY_VERIFY_WITH_TIMEOUT(watch.ended(), 20000);

    QCOMPARE(watch.events, pageEvents);
    const QByteArray raw = watch.content.toUtf8(); // ASCII: the text is the raw content
    if (whole) {
        QCOMPARE(watch.status, 200);
        QCOMPARE(raw, body);
    } else {
        // Cut by the deadline: status 0 and the raw bytes when the header block had not all come.
        QVERIFY(raw.size() < body.size());
        // A 200 status means the header block came, so the content is a prefix of the body.
        // Otherwise it is a prefix of the whole raw reply.
        QVERIFY((watch.status == 200 ? body : reply.toBytes()).startsWith(raw));
    }

    OrderedTextMap jar;
    jar.setValue(QStringLiteral("sid"), QStringLiteral("signed-in"));
    // Adds the reply's Set-Cookie values to a jar that already holds sid.
    bidding::ExtractCookies(watch.headers, jar);
    // The jar is bounded at MaxCookies entries including sid. With 0 cookies the count is 1; with
    // 300,000 it is MaxCookies.
    QCOMPARE(jar.count(), 1 + qMin(cookies, bidding::MaxCookies - 1));
    QCOMPARE(jar.key(0), QStringLiteral("sid"));
    if (cookies > 0)
        QVERIFY(bidding::BuildCookieToSend(jar).startsWith(QStringLiteral("sid=signed-in;c0=1;c1=1;")));
}

void TestHttpClient::pageDecodedByCharset_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");

    // With no charset named, each byte maps to the character of the same value. A charset in the
    // header or in a meta tag inside the body chooses the decoding instead; the meta row expects
    // the euro sign.
    QTest::newRow("Latin-1 bytes, no charset named")
        << QByteArray("text/html") << QByteArray("Caf\xe9 \xa3") + '5' << QStringLiteral("Caf\u00e9 \u00a35");
    QTest::newRow("UTF-8 named by the header")
        << QByteArray("text/html; charset=UTF-8") << QByteArray("\xe2\x82\xac") + '5' << QStringLiteral("\u20ac5");
    QTest::newRow("Windows-1252 named by a meta tag")
        << QByteArray("text/html") << QByteArray("<meta charset=\"windows-1252\">\x80") + '5'
        << QStringLiteral("<meta charset=\"windows-1252\">\u20ac5");
}

void TestHttpClient::pageDecodedByCharset()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    Reply reply;
    reply.headers = {{"Content-Type", contentType}};
    reply.body = body;
    m_site.route("GET", "/page", reply);

    HttpClient client(HttpClient::Kind::Plain);
    Watch watch(&client);
    client.get(url(false, "/page"));
    QTRY_VERIFY(watch.ended());

    QCOMPARE(watch.events, pageEvents);
    QCOMPARE(watch.content, text);
}

void TestHttpClient::newRequestSilencesOld_data()
{
    addTlsColumn();
    QTest::newRow("http") << false;
    QTest::newRow("https") << true;
}

// A separate site lets its connections be torn down by destroying it without touching m_site. The
// second get() supersedes the first, which has stalled after its headers. Only the /fast page is
// delivered, and neither the old connection's close nor its 300 ms stall reaches the Watch
// afterwards.
void TestHttpClient::newRequestSilencesOld()
{
    QFETCH(bool, tls);
    auto site = std::make_unique<FakeSite>();
    QVERIFY(site->start());
    Reply slow = Reply::html("slow");
    slow.fault = Reply::Fault::StallAfterHeaders;
    site->route("GET", "/slow", slow);
    site->route("GET", "/fast", Reply::html("fast"));
    const QString host = tls ? site->httpsHost() : site->httpHost();

    HttpLimits limits;
    limits.stallTimeoutMs = 300;
    HttpClient client(kindOf(tls), nullptr, limits);
    Watch watch(&client);
    QSignalSpy pages(&client, &HttpClient::PageReceived);
    client.get(host + "/slow");
    // Once the site has the first request, that connection is live and mid-reply when it is
    // superseded, not still connecting.
    QTRY_COMPARE(site->requests().size(), 1); // the first request is out and its header block sent
    client.get(host + "/fast");
    QVERIFY(pages.wait());
    QCOMPARE(watch.address, host + "/fast");
    QCOMPARE(watch.content, QStringLiteral("fast"));

    // The old connection now closes from the far end, and its stall time passes: neither reaches us.
    site.reset();
    QVERIFY(!pages.wait(1000));
    // The first request's Connected was already delivered before it was superseded, hence two.
    QCOMPARE(watch.events, (QStringList{"Connected", "Connected", "PageReceived"}));
}

void TestHttpClient::newRequestFromConnectedHandler_data()
{
    addTlsColumn();
    QTest::newRow("http") << false;
    QTest::newRow("https") << true;
}

// A new get() from inside the first request's Connected handler replaces it before it is written.
// The site records only /second, and the page delivered is /second's. switched keeps the second
// Connected from starting a third request.
void TestHttpClient::newRequestFromConnectedHandler()
{
    QFETCH(bool, tls);
    m_site.route("GET", "/*", Reply::html("page"));
    HttpClient client(kindOf(tls));
    Watch watch(&client);
    bool switched = false;
    connect(&client, &HttpClient::Connected, this, [&] {
        if (!switched) {
            switched = true;
            client.get(url(tls, "/second"));
        }
    });
    client.get(url(tls, "/first"));
    QTRY_VERIFY(watch.ended());

    QCOMPARE(watch.events, (QStringList{"Connected", "Connected", "PageReceived"}));
    QCOMPARE(watch.address, url(tls, "/second"));
    const auto requests = m_site.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().path, "/second");
}

// The first request is superseded from its Connected handler by one to a server that records and
// never answers. That request ends by the 300 ms stall as a status-0 page. received holds exactly
// one copy of the GET, and none of /first's text.
void TestHttpClient::requestWrittenOnceAfterConnected()
{
    // A server that keeps every byte it gets and never answers: what the client wrote, all of it.
    QTcpServer recorder;
    QVERIFY(recorder.listen(QHostAddress::LocalHost, 0));
    QByteArray received;
    connect(&recorder, &QTcpServer::newConnection, this, [&] {
        // Takes every pending connection, and appends each one's bytes to received as they arrive.
        while (QTcpSocket* peer = recorder.nextPendingConnection())
            connect(peer, &QTcpSocket::readyRead, this, [&received, peer] { received += peer->readAll(); });
    });
    m_site.route("GET", "/first", Reply::html("first"));

    HttpLimits limits;
    limits.stallTimeoutMs = 300;
    HttpClient client(HttpClient::Kind::Plain, nullptr, limits);
    Watch watch(&client);
    const QString second = QStringLiteral("127.0.0.1:%1/second").arg(recorder.serverPort());
    bool switched = false;
    connect(&client, &HttpClient::Connected, this, [&] {
        if (!switched) {
            switched = true;
            client.get(second);
        }
    });
    client.get(url(false, "/first"));
    QTRY_VERIFY(watch.ended());

    QCOMPARE(watch.events, (QStringList{"Connected", "Connected", "PageReceived"}));
    QCOMPARE(watch.status, 0);
    QCOMPARE(received, "GET /second HTTP/1.0\r\nAccept: */*\r\nAccept-Language: en\r\nHost: 127.0.0.1:" +
                           QByteArray::number(recorder.serverPort()) + "\r\n\r\n");
}

void TestHttpClient::requestSentOnceBeforeTheReply_data()
{
    addTlsColumn();
    QTest::addColumn<int>("bodyBytes"); // a POST's; 0 for a GET
    QTest::newRow("GET") << false << 0;
    QTest::newRow("GET over TLS") << true << 0;
    // More than the system takes in one write: sent only once the last byte is.
    QTest::newRow("large POST") << false << 4 * 1024 * 1024;
    QTest::newRow("large POST over TLS") << true << 4 * 1024 * 1024;
}

// RequestSent comes between Connected and PageReceived. When it fires the site has recorded
// nothing yet, so it precedes any reply. For a 4 MiB POST it waits for the last byte, not the
// first write.
void TestHttpClient::requestSentOnceBeforeTheReply()
{
    QFETCH(bool, tls);
    QFETCH(int, bodyBytes);
    m_site.route("", "/sent", Reply::html("<p>ok</p>"));
    HttpClient client(kindOf(tls));
    Watch watch(&client);
    qsizetype arrivedWhenSent = -1;
    connect(&client, &HttpClient::RequestSent, this, [&] {
        watch.events << QStringLiteral("RequestSent");
        arrivedWhenSent = m_site.requests().size();
    });
    if (bodyBytes > 0) {
        OrderedTextMap form;
        form.setValue(QStringLiteral("data"), QString(bodyBytes, QLatin1Char('x')));
        client.setFormData(form);
        client.post(url(tls, "/sent"));
    } else {
        client.get(url(tls, "/sent"));
    }
    QTRY_VERIFY(watch.ended());
    QCOMPARE(watch.events, (QStringList{"Connected", "RequestSent", "PageReceived"}));
    QCOMPARE(arrivedWhenSent, 0); // the site answers only what has reached it
    QCOMPARE(m_site.requests().size(), 1);
    // A POST body is "data=" plus the x's; the 5 is that prefix, since x needs no escaping.
    QCOMPARE(m_site.requests().first().body.size(), bodyBytes > 0 ? bodyBytes + 5 : 0);
}

void TestHttpClient::deletedInHandler_data()
{
    addTlsColumn();
    QTest::addColumn<bool>("onConnected");
    QTest::newRow("http, Connected") << false << true;
    QTest::newRow("http, PageReceived") << false << false;
    QTest::newRow("https, Connected") << true << true;
    QTest::newRow("https, PageReceived") << true << false;
}

// The client is destroyed from inside its own signal. A second client on the same event loop must
// still be served. Destroyed on Connected, /gone is never written, so only /after is recorded;
// destroyed on PageReceived, both are.
void TestHttpClient::deletedInHandler()
{
    QFETCH(bool, tls);
    QFETCH(bool, onConnected);
    m_site.route("GET", "/*", Reply::html("page"));
    auto client = std::make_unique<HttpClient>(kindOf(tls));
    bool deleted = false;
    // Captures client by reference, so reset() destroys the object that is emitting the signal.
    const auto drop = [&] {
        client.reset();
        deleted = true;
    };
    if (onConnected)
        connect(client.get(), &HttpClient::Connected, this, drop);
    else
        connect(client.get(), &HttpClient::PageReceived, this, drop);
    client->get(url(tls, "/gone"));
    QTRY_VERIFY(deleted);

    // The event loop goes on past the dropped socket; a later request on another object is served.
    HttpClient other(kindOf(tls));
    Watch watch(&other);
    other.get(url(tls, "/after"));
    QTRY_VERIFY(watch.ended());
    QCOMPARE(watch.events, pageEvents);
    QCOMPARE(m_site.requests().last().path, "/after");
    QCOMPARE(m_site.requests().size(), onConnected ? 1 : 2);
}

void TestHttpClient::invalidAddressErrorIsQueued_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("post");
    QTest::newRow("empty GET") << QString() << false;
    QTest::newRow("empty POST") << QString() << true;
    QTest::newRow("scheme only") << "https://" << false;
    QTest::newRow("no host") << ":8080/x" << false;
    // 99999 is above the largest TCP port, 65535.
    QTest::newRow("bad port") << "127.0.0.1:99999/x" << true;
}

// An address that cannot be used gives InvalidAddress for GET and POST alike. The Error is queued,
// not raised inside get() or post(), and no Connected precedes it.
void TestHttpClient::invalidAddressErrorIsQueued()
{
    QFETCH(QString, address);
    QFETCH(bool, post);
    HttpClient client(HttpClient::Kind::Plain);
    Watch watch(&client);
    if (post)
        client.post(address);
    else
        client.get(address);
    QVERIFY(watch.events.isEmpty()); // nothing while the caller still runs
    QTRY_VERIFY(watch.ended());
    QCOMPARE(watch.events, errorEvents);
    QCOMPARE(watch.errorCode, int(HttpClient::InvalidAddress));
    // Once that Error has been delivered, the request no longer counts as open.
    QVERIFY(!requestOpen(client));
}

// The queued InvalidAddress from an empty get() is dropped when another get() follows at once, so
// only the page arrives. close() drops it too.
void TestHttpClient::queuedErrorDroppedByNextRequest()
{
    m_site.route("GET", "/ok", Reply::html("ok"));
    HttpClient client(HttpClient::Kind::Plain);
    Watch watch(&client);
    client.get(QString());
    client.get(url(false, "/ok"));
    QTRY_VERIFY(watch.ended());
    QCOMPARE(watch.events, pageEvents);

    // close() likewise: the error of a dropped request never comes.
    QSignalSpy errors(&client, &HttpClient::Error);
    client.get(QString());
    client.close();
    QVERIFY(!requestOpen(client));
    // Its delivery was queued: once the events posted so far have been delivered, it would have come.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(errors.size(), 0);
}

VANTREL_TEST_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
