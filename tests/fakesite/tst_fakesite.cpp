// The local site itself, seen through bare sockets: what it records and what it puts on the wire.
#include "fakesite/DemoSet.h"
#include "fakesite/FakeSite.h"
#include "support/TestMain.h"

#include <QSettings>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>

using fakesite::FakeSite;
using fakesite::Reply;
using fakesite::Request;
using fakesite::Site;
using Headers = QList<QPair<QByteArray, QByteArray>>;
using Fields = QList<QPair<QString, QString>>;

namespace {

bool waitUntilClosed(QAbstractSocket& socket)
{
    // Returns false if the socket is still not closed after 20 seconds.
    return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 20000);
}

// Keeps every byte the site sends on `socket` in `received` (which must outlive the socket).
void collect(QAbstractSocket& socket, QByteArray& received)
{
    // There is no context object, so the connection lasts as long as the socket.
    QObject::connect(&socket, &QIODevice::readyRead, [&] { received += socket.readAll(); });
}

// One request over plain TCP; what came back until the site closed.
QByteArray exchange(quint16 port, const QByteArray& request)
{
    QByteArray received;
    QTcpSocket socket;
    collect(socket, received);
    socket.connectToHost(QHostAddress::LocalHost, port);
    // The marker strings end up in the comparison, so a failed check shows which stage went wrong.
    if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000))
        return "(no connection)";
    socket.write(request);
    if (!waitUntilClosed(socket))
        return received + "(still open)";
    // Bytes that are still buffered when the close is seen are appended, so the whole reply is
    // returned.
    return received + socket.readAll();
}

QByteArray body(const QByteArray& reply)
{
    // Only CRLF replies are split here; a reply without a blank CRLF line gives an empty body.
    const qsizetype end = reply.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : reply.mid(end + 4);
}

} // namespace

class TestFakeSite final : public QObject
{
    Q_OBJECT

private slots:
    void requestIsRecorded_data();
    void requestIsRecorded();
    void replyGoesOutByteExact_data();
    void replyGoesOutByteExact();
    void routeChoice_data();
    void routeChoice();
    void https_data();
    void https();
    void faults_data();
    void faults();
    void stalledConnectionsCloseWithTheSite_data();
    void stalledConnectionsCloseWithTheSite();
    void formFields_data();
    void formFields();
    void hostsFilePointsAtTheServers();
    void closedPortRefuses();
    void demoSetServes();
    void demoRoutesFromFiles();
    void badDemoRoutesAddNothing_data();
    void badDemoRoutesAddNothing();
};

void TestFakeSite::requestIsRecorded_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<Headers>("headers");
    QTest::addColumn<QByteArray>("body");

    // The recorded headers keep their order, their case and repeated names.
    QTest::newRow("GET ends at the empty line")
        << QByteArray("GET /ws/eBayISAPI.dll?ViewItem&item=12 HTTP/1.0\r\nHost: 127.0.0.1\r\n"
                      "Cookie: a=1\r\nX-Odd:  two  blanks \r\ncookie: b=2\r\n\r\n")
        << QByteArray("GET") << QByteArray("/ws/eBayISAPI.dll?ViewItem&item=12")
        << Headers{{"Host", "127.0.0.1"}, {"Cookie", "a=1"}, {"X-Odd", "two  blanks "}, {"cookie", "b=2"}}
        << QByteArray();
    QTest::newRow("POST body by Content-length")
        << QByteArray("POST /ws/eBayISAPI.dll HTTP/1.0\r\nContent-type: application/x-www-form-urlencoded\r\n"
                      "Content-length: 14\r\n\r\nMfcISAPI=1&a=b")
        << QByteArray("POST") << QByteArray("/ws/eBayISAPI.dll")
        << Headers{{"Content-type", "application/x-www-form-urlencoded"}, {"Content-length", "14"}}
        << QByteArray("MfcISAPI=1&a=b");
    // Bare line feeds parse just like CRLF.
    QTest::newRow("bare line feeds") << QByteArray("POST /x HTTP/1.0\nContent-Length: 3\n\nabc") << QByteArray("POST")
                                     << QByteArray("/x") << Headers{{"Content-Length", "3"}} << QByteArray("abc");
    // A 300000-byte body arrives over several reads, which exercises how the site accumulates
    // bytes before parsing.
    const QByteArray large(300000, 'z');
    QTest::newRow("large body in many reads")
        << QByteArray("POST /big HTTP/1.0\r\nContent-Length: 300000\r\n\r\n" + large) << QByteArray("POST")
        << QByteArray("/big") << Headers{{"Content-Length", "300000"}} << large;
}

void TestFakeSite::requestIsRecorded()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(Headers, headers);
    QFETCH(QByteArray, body);

    FakeSite site;
    QVERIFY(site.start());
    // The prefix "*" catches every path for any method and site.
    site.route("", "*", Reply::html("seen"));
    QSignalSpy spy(&site, &FakeSite::requestReceived);

    // The Canada port is used, so the recorded site shows which server took the request.
    QCOMPARE(exchange(site.httpPort(Site::Canada), request), "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nseen");

    QCOMPARE(site.requests().size(), 1);
    const Request seen = site.requests().constFirst();
    QCOMPARE(seen.site, Site::Canada);
    QCOMPARE(seen.tls, false);
    QCOMPARE(seen.method, method);
    QCOMPARE(seen.path, path);
    QCOMPARE(seen.headers, headers);
    QCOMPARE(seen.body, body);
    QCOMPARE(seen.raw, request);
    // The signal fires exactly once per request and carries the same Request.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).value<Request>().path, path);
}

void TestFakeSite::replyGoesOutByteExact_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QByteArray>("expected");

    // The same redirect is checked with each line end; every header line and the blank line use
    // it.
    for (const QByteArray& lineEnd : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        Reply reply = Reply::redirect("/next");
        // withCookie returns the Reply, so calls chain and the final assignment sets the body.
        reply.withCookie("nonsession=AB%3D; Domain=127.0.0.1; Expires=Wed, 01-Jan-2031 00:00:00 GMT; Path=/")
            .withCookie("s=CD")
            .body = "moved";
        reply.lineEnd = lineEnd;
        // The row label uses 0 for "\r\n", and otherwise the character code: 10 for "\n" and 13
        // for "\r".
        QTest::addRow("cookies, line end %d", lineEnd.size() == 2 ? 0 : lineEnd.at(0))
            << reply
            << "HTTP/1.0 302 Found" + lineEnd + "Location: /next" + lineEnd +
                   "Set-Cookie: nonsession=AB%3D; Domain=127.0.0.1; Expires=Wed, 01-Jan-2031 00:00:00 GMT; Path=/" +
                   lineEnd + "Set-Cookie: s=CD" + lineEnd + lineEnd + "moved";
    }
    // A 9 MB body checks that the close waits until every written byte has been sent.
    const QByteArray page(9 * 1024 * 1024, 'p');
    QTest::newRow("9 MB page") << Reply::html(page) << "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + page;
}

void TestFakeSite::replyGoesOutByteExact()
{
    QFETCH(Reply, reply);
    QFETCH(QByteArray, expected);

    FakeSite site;
    QVERIFY(site.start());
    site.route("GET", "/page", reply);
    const QByteArray received = exchange(site.httpPort(), "GET /page HTTP/1.0\r\n\r\n");
    // Sizes are compared first, so a mismatch reports two numbers instead of dumping megabytes.
    QCOMPARE(received.size(), expected.size());
    QCOMPARE(received, expected);
}

void TestFakeSite::routeChoice_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("expected"); // the body, or "404"

    QTest::newRow("exact path") << Site::US << QByteArray("GET /a") << QByteArray("any a");
    // "/a?x=1" differs from "/a", and no prefix route covers it, so the request gets a 404.
    QTest::newRow("exact path is the whole path") << Site::US << QByteArray("GET /a?x=1") << QByteArray("404");
    QTest::newRow("prefix") << Site::US << QByteArray("GET /itm/123?x") << QByteArray("item");
    // UK's own "/a" route is added before the any-site "/a" route and still wins.
    QTest::newRow("site route beats a later any-site route") << Site::UK << QByteArray("GET /a") << QByteArray("uk a");
    QTest::newRow("later route wins") << Site::US << QByteArray("GET /b") << QByteArray("b second");
    // Of the two UK "/c" routes the later wins, and the any-site "/c" route added after them does
    // not displace it.
    QTest::newRow("later site route wins") << Site::UK << QByteArray("GET /c") << QByteArray("uk c second");
    // "POST /a" matches no route, because both "/a" routes require GET.
    QTest::newRow("other method") << Site::US << QByteArray("POST /a") << QByteArray("404");
    QTest::newRow("any method") << Site::US << QByteArray("PUT /m") << QByteArray("any method");
    // The Maker prefix route "/echo*" replies with the path its handler receives.
    QTest::newRow("handler sees the request") << Site::Maker << QByteArray("GET /echo?q") << QByteArray("/echo?q");
}

void TestFakeSite::routeChoice()
{
    QFETCH(Site, site);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, expected);

    FakeSite fake;
    QVERIFY(fake.start());
    fake.route(Site::UK, "GET", "/a", Reply::html("uk a"));
    fake.route("GET", "/a", Reply::html("any a"));
    fake.route("GET", "/itm/*", Reply::html("item"));
    fake.route("GET", "/b", Reply::html("b first"));
    fake.route("GET", "/b", Reply::html("b second"));
    fake.route("", "/m", Reply::html("any method"));
    fake.route(Site::UK, "GET", "/c", Reply::html("uk c first"));
    fake.route(Site::UK, "GET", "/c", Reply::html("uk c second"));
    fake.route("GET", "/c", Reply::html("any c"));
    fake.route(Site::Maker, "GET", "/echo*", [](const Request& seen) { return Reply::html(seen.path); });

    // Only the request line and the empty line are sent.
    const QByteArray received = exchange(fake.httpPort(site), request + " HTTP/1.0\r\n\r\n");
    if (expected == "404")
        QVERIFY2(received.startsWith("HTTP/1.0 404 Not Found\r\n"), received.constData());
    else
        QCOMPARE(body(received), expected);
}

void TestFakeSite::https_data()
{
    QTest::addColumn<bool>("untrusted");
    QTest::newRow("test CA trusted") << false;
    QTest::newRow("certificate of another CA") << true;
}

void TestFakeSite::https()
{
    QFETCH(bool, untrusted);

    FakeSite site;
    QVERIFY(site.start());
    site.setUntrustedCertificate(untrusted);
    site.route("POST", "/signin", Reply::html("signed in").withCookie("sid=1"));

    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // The client trusts the default CAs plus the test CA.
    QVERIFY(configuration.addCaCertificates(FakeSite::caCertificatePath()));
    QByteArray received;
    QSslSocket socket;
    socket.setSslConfiguration(configuration);
    collect(socket, received);
    // The Australia port checks that the site and tls fields are set for TLS connections too.
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), site.httpsPort(Site::Australia));

    if (untrusted) {
        // The handshake runs from the event loop, so the spy is in time to catch errors reported
        // later.
        QSignalSpy sslErrors(&socket, &QSslSocket::sslErrors);
        QVERIFY(waitUntilClosed(socket));
        QVERIFY(!sslErrors.isEmpty());
        const auto errors = sslErrors.at(0).at(0).value<QList<QSslError>>();
        QVERIFY(std::any_of(errors.begin(), errors.end(), [](const QSslError& e) {
            return e.error() == QSslError::UnableToGetLocalIssuerCertificate;
        }));
        // A failed handshake never yields a pending connection, so nothing is parsed or recorded.
        QVERIFY(site.requests().isEmpty());
        return;
    }
    // The request is written only after encryption starts.
    QTRY_VERIFY(socket.isEncrypted());
    socket.write("POST /signin HTTP/1.0\r\nContent-Length: 3\r\n\r\nu=x");
    QVERIFY(waitUntilClosed(socket));
    QCOMPARE(received + socket.readAll(),
             "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nSet-Cookie: sid=1\r\n\r\nsigned in");
    QCOMPARE(site.requests().size(), 1);
    QCOMPARE(site.requests().constFirst().site, Site::Australia);
    QCOMPARE(site.requests().constFirst().tls, true);
    QCOMPARE(site.requests().constFirst().body, "u=x");
}

void TestFakeSite::faults_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QByteArray>("expected");

    Reply early;
    early.fault = Reply::Fault::CloseBeforeHeaders;
    // The raw bytes break off inside a header name.
    early.raw = "HTTP/1.0 200 OK\r\nSet-Coo";
    QTest::newRow("close before the header block") << early << early.raw;
    Reply nothing;
    nothing.fault = Reply::Fault::CloseBeforeHeaders;
    // An empty raw makes the site close without sending anything.
    QTest::newRow("close at once") << nothing << QByteArray();
    Reply garbage;
    garbage.fault = Reply::Fault::Garbage;
    // The length is given explicitly because the bytes contain a zero byte.
    garbage.raw = QByteArray("\x00\xff\r\n\r\nnot http", 14);
    QTest::newRow("garbage") << garbage << garbage.raw;
}

void TestFakeSite::faults()
{
    QFETCH(Reply, reply);
    QFETCH(QByteArray, expected);

    FakeSite site;
    QVERIFY(site.start());
    site.route("", "*", reply);
    QCOMPARE(exchange(site.httpPort(), "GET / HTTP/1.0\r\n\r\n"), expected);
    // The request is recorded even when the reply is broken.
    QCOMPARE(site.requests().size(), 1);
}

void TestFakeSite::stalledConnectionsCloseWithTheSite_data()
{
    QTest::addColumn<Reply::Fault>("fault");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("stall") << Reply::Fault::Stall << QByteArray();
    QTest::newRow("stall after headers") << Reply::Fault::StallAfterHeaders
                                         << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n");
}

void TestFakeSite::stalledConnectionsCloseWithTheSite()
{
    QFETCH(Reply::Fault, fault);
    QFETCH(QByteArray, expected);

    // Held in a unique_ptr so the site can be destroyed part-way through the test.
    auto site = std::make_unique<FakeSite>();
    QVERIFY(site->start());
    Reply reply = Reply::html("never sent");
    reply.fault = fault;
    site->route("", "*", reply);

    QByteArray received;
    QTcpSocket socket;
    collect(socket, received);
    socket.connectToHost(QHostAddress::LocalHost, site->httpPort());
    socket.write("GET / HTTP/1.0\r\n\r\n");
    QTRY_COMPARE(site->requests().size(), 1);
    QTRY_COMPARE(received, expected);
    // The stalled connection is still open while the site lives.
    QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);

    // Destroying the site deletes its sockets and so closes the stalled connection.
    site.reset();
    QVERIFY(waitUntilClosed(socket));
    // No further bytes arrive after the stall; the body "never sent" never appears.
    QCOMPARE(received, expected);
}

void TestFakeSite::formFields_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Fields>("fields");

    QTest::newRow("plain pairs") << QByteArray("a=1&b=two+words") << Fields{{"a", "1"}, {"b", "two words"}};
    // '+' in the value becomes a blank, while "%2B" in the name stays '+'.
    QTest::newRow("escapes") << QByteArray("%2B=%26%3D+%25") << Fields{{"+", "&= %"}};
    // The percent-decoded bytes form one multibyte UTF-8 sequence, read as a single character.
    QTest::newRow("UTF-8") << QByteArray("name=J%C3%BCrgen") << Fields{{"name", QString::fromUtf8("J\xc3\xbcrgen")}};
    QTest::newRow("split on the first =") << QByteArray("a=b=c") << Fields{{"a", "b=c"}};
    QTest::newRow("no value, empty pair") << QByteArray("flag&&x=") << Fields{{"flag", ""}, {"", ""}, {"x", ""}};
    QTest::newRow("empty body") << QByteArray() << Fields{};
}

void TestFakeSite::formFields()
{
    QFETCH(QByteArray, body);
    QFETCH(Fields, fields);
    Request request;
    request.body = body;
    QCOMPARE(request.formFields(), fields);
}

void TestFakeSite::hostsFilePointsAtTheServers()
{
    FakeSite site;
    QVERIFY(site.start());
    QTemporaryDir folder;
    // "new" does not exist yet, so writeHostsFile must create it.
    const QString path = site.writeHostsFile(folder.filePath(QStringLiteral("new")));
    QCOMPARE(path, folder.filePath(QStringLiteral("new/vantrel.hosts")));

    QSettings hosts(path, QSettings::IniFormat);
    QCOMPARE(hosts.status(), QSettings::NoError);
    const QStringList sections{"US", "UK", "Canada", "Australia"};
    for (int i = 0; i < sections.size(); ++i) {
        const Site which = static_cast<Site>(i);
        hosts.beginGroup(sections[i]);
        // Each regional section holds exactly seven keys: six plain ones and signin.
        QCOMPARE(hosts.childKeys().size(), 7);
        for (const char* key : {"bid", "web", "viewitem", "time", "assistanttime", "search"})
            QCOMPARE(hosts.value(key).toString(), site.httpHost(which));
        QCOMPARE(hosts.value("signin").toString(), site.httpsHost(which));
        hosts.endGroup();
    }
    QCOMPARE(hosts.value("maker/server").toString(), site.httpHost(Site::Maker));
    QCOMPARE(hosts.value("maker/website").toString(), "http://" + site.httpHost(Site::Maker));
    QCOMPARE(hosts.value("tls/cafile").toString(), FakeSite::caCertificatePath());
    QVERIFY(QFile::exists(FakeSite::caCertificatePath()));
    // Four distinct ports show that each server got its own free port.
    QCOMPARE(QSet<quint16>({site.httpPort(Site::US), site.httpsPort(Site::US), site.httpPort(Site::UK),
                            site.httpPort(Site::Maker)})
                 .size(),
             4);
}

void TestFakeSite::closedPortRefuses()
{
    QTcpSocket socket;
    QSignalSpy errors(&socket, &QAbstractSocket::errorOccurred);
    socket.connectToHost(QHostAddress::LocalHost, FakeSite::closedPort());
    // The error comes asynchronously; a bound port that is not listening is refused.
    QVERIFY(errors.wait());
    QCOMPARE(errors.at(0).at(0).value<QAbstractSocket::SocketError>(), QAbstractSocket::ConnectionRefusedError);
}

void TestFakeSite::demoSetServes()
{
    FakeSite site;
    QVERIFY(site.start());
    QString error;
    QVERIFY2(fakesite::loadDemoRoutes(site, fakesite::demoFolder(), &error), qPrintable(error));

    // The test expects this exact reply from the demo set for the Maker site.
    QCOMPARE(exchange(site.httpPort(Site::Maker), "GET /OSVN.txt HTTP/1.0\r\n\r\n"),
             "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n2.02\n");
    const QByteArray time = body(exchange(site.httpPort(Site::US), "GET /ws/eBayISAPI.dll?EbayTime HTTP/1.0\r\n\r\n"));
    // Any "{{" left in the body would be an unreplaced placeholder.
    QVERIFY2(time.contains("official eBay Time is now") && !time.contains("{{"), time.constData());

    // A bid goes through only when the bid page sends on to the same site's sign-in server and the
    // confirm-bid reply's Content-Length matches its body.
    const QByteArray bidPage =
        exchange(site.httpPort(Site::UK), "GET /ws/eBayISAPI.dll?MfcISAPICommand=MakeBid&item=1 HTTP/1.0\r\n\r\n");
    QVERIFY2(bidPage.contains("\nLocation: https://" + site.httpsHost(Site::UK).toUtf8() + "/"), bidPage.constData());
    const QByteArray placed = exchange(site.httpPort(Site::Australia), "POST /ws/eBayISAPI.dll HTTP/1.0\r\n\r\n");
    // The demo reply uses bare "\n" line ends. The body is everything after the "\n\n": if the
    // reply is 100 bytes with the blank line at 60, Content-Length must be 38.
    const qsizetype blankLine = placed.indexOf("\n\n");
    QVERIFY2(blankLine > 0 &&
                 placed.contains("\nContent-Length: " + QByteArray::number(placed.size() - blankLine - 2) + "\n"),
             placed.constData());
}

void TestFakeSite::demoRoutesFromFiles()
{
    QTemporaryDir folder;
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    };
    // The first route applies to any site. The "[UK]" section makes the sign-in route UK-only,
    // with any method and a prefix path.
    QVERIFY(write("routes.ini", "# demo\nGET /page?a=b = page.html\n[UK]\n* /signin* = signin.http\n"));
    // The test expects the known-site and time placeholders to be filled in, and the one naming an
    // unknown site to be left as written.
    QVERIFY(write("page.html", "<a href=\"http://{{http:Canada}}/\">{{time:UTC:0:yyyy}}</a> {{http:Nowhere}}"));
    QVERIFY(write("signin.http", "HTTP/1.0 302 Found\nLocation: https://{{https:UK}}/x\n\n"));

    FakeSite site;
    QVERIFY(site.start());
    QString error;
    QVERIFY2(fakesite::loadDemoRoutes(site, folder.path(), &error), qPrintable(error));
    QCOMPARE(body(exchange(site.httpPort(Site::US), "GET /page?a=b HTTP/1.0\r\n\r\n")),
             "<a href=\"http://" + site.httpHost(Site::Canada).toUtf8() + "/\">" +
                 QByteArray::number(QDateTime::currentDateTimeUtc().date().year()) + "</a> {{http:Nowhere}}");
    // The ".http" file is expected back exactly as written, with its bare line ends.
    QCOMPARE(exchange(site.httpPort(Site::UK), "POST /signin?x HTTP/1.0\r\n\r\n"),
             "HTTP/1.0 302 Found\nLocation: https://" + site.httpsHost(Site::UK).toUtf8() + "/x\n\n");
    // The US site gets a 404 because the sign-in route is UK-only.
    QVERIFY(exchange(site.httpPort(Site::US), "POST /signin HTTP/1.0\r\n\r\n").startsWith("HTTP/1.0 404"));
}

void TestFakeSite::badDemoRoutesAddNothing_data()
{
    QTest::addColumn<QByteArray>("routes");
    QTest::addColumn<QString>("reason");
    // Each bad file has a valid first line, so the checks below confirm it was not added either.
    QTest::newRow("missing file") << QByteArray("GET /ok = ok.html\nGET /x = missing.html\n")
                                  << QStringLiteral("routes.ini:2: no file");
    QTest::newRow("no file named") << QByteArray("GET /ok = ok.html\nGET /x\n")
                                   << QStringLiteral("routes.ini:2: expected");
    QTest::newRow("unknown site") << QByteArray("GET /ok = ok.html\n[Mars]\n")
                                  << QStringLiteral("routes.ini:2: unknown");
}

void TestFakeSite::badDemoRoutesAddNothing()
{
    QFETCH(QByteArray, routes);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    QFile list(folder.filePath("routes.ini"));
    QVERIFY(list.open(QIODevice::WriteOnly) && list.write(routes) == routes.size());
    list.close();
    // The referenced page exists but is empty.
    QFile page(folder.filePath("ok.html"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();

    FakeSite site;
    QVERIFY(site.start());
    QString error;
    QVERIFY(!fakesite::loadDemoRoutes(site, folder.path(), &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // A 404 for "/ok" shows that a failed load leaves no routes behind.
    QVERIFY(exchange(site.httpPort(), "GET /ok HTTP/1.0\r\n\r\n").startsWith("HTTP/1.0 404"));
}

VANTREL_TEST_MAIN(TestFakeSite)
#include "tst_fakesite.moc"
