// The login check: the form fields and their order, where it goes, the verdict on each form of reply
// (worked out from the reply's parts, and the same reply from the local site through the check object,
// without a window), and the password that is never sent.
#include "core/statussync/LoginCheck.h"

#include "fakesite/FakeSite.h"
#include "platform/HostTable.h"
#include "platform/HttpClient.h"
#include "support/LoginForm.h"
#include "support/RequestOpen.h"
#include "support/SpyTexts.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using logintest::signInFields;
using testsignals::texts;

namespace {

// Every sign-in form is posted to this path; verdict checks that the post went here on the sign-in
// host, and address expects it right after the host in the built address.
const QByteArray signInPath = "/aw-cgi/eBayISAPI.dll";
// A plain client ends the check with this text and sends nothing; passwordNotSent expects it as
// the only status.
const QString connectError = QStringLiteral("Error Connecting - Please check settings");

using Fields = QList<QPair<QString, QString>>;

} // namespace

// One FakeSite serves the whole class, while each test row gets its own TestEnvironment, so routes
// and logged requests from one row never reach the next.
class TestLoginCheck final : public QObject
{
    Q_OBJECT

private slots:
    // A failed start fails every test, since each one talks to this site.
    void initTestCase() { QVERIFY(m_site.start()); }
    void init();
    void cleanup() { m_env.reset(); }

    void formFields();
    void address();
    void verdict_data();
    void verdict();

    void passwordNotSent_data();
    void passwordNotSent();

private:
    fakesite::FakeSite m_site;
    std::unique_ptr<TestEnvironment> m_env;
};

void TestLoginCheck::init()
{
    // The environment is built first and the site cleared after, so each row starts with no routes
    // and an empty request log, whatever earlier rows left there.
    m_env = std::make_unique<TestEnvironment>(m_site);
    m_site.clearRoutes();
    m_site.clearRequests();
}

void TestLoginCheck::formFields()
{
    // User ID and password go in as given, letter case included.
    const OrderedTextMap form = statussync::loginForm(QStringLiteral("Jane_Doe"), QStringLiteral("p&ss word"));
    // The map is copied pair by pair, so the comparison checks the field order as well as the
    // values against signInFields, the same list verdict checks the posted form against.
    Fields pairs;
    for (int i = 0; i < form.count(); ++i)
        pairs.append({form.key(i), form.valueAt(i)});
    QCOMPARE(pairs, signInFields(QStringLiteral("Jane_Doe"), QStringLiteral("p&ss word")));
}

void TestLoginCheck::address()
{
    HostTable hosts;
    hosts.setHost(0, HostKind::SignIn, QStringLiteral("signin.us.test:8443"));
    hosts.setHost(3, HostKind::SignIn, QStringLiteral("signin.au.test"));
    QCOMPARE(statussync::loginAddress(hosts), QStringLiteral("https://signin.us.test:8443/aw-cgi/eBayISAPI.dll"));
}

void TestLoginCheck::verdict_data()
{
    // The reply: its status (0: the connection closes before the header block, after `body`), a header
    // that names where to go next ("" none), and its body. Every reply also sets a cookie.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("headerName");
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("verdict");

    const QByteArray location = "Location";
    const QString verified = QStringLiteral("Login verified");
    const QString passwordProblem = QStringLiteral("Problem with password");
    const QString userIdProblem = QStringLiteral("Problem with User ID");
    const QString bothProblem = QStringLiteral("Problem with User ID or password");
    const QString possibleProblem = QStringLiteral("Possible Problem with User ID or password");

    // A 200 with a non-empty body and no errmsg is a plain success; the "no location" row below,
    // with the same status and an empty body, is only a possible problem.
    QTest::newRow("page") << 200 << QByteArray() << QByteArray() << QByteArray("<html>Welcome</html>") << verified;
    QTest::newRow("another page") << 200 << QByteArray() << QByteArray() << QByteArray("<html>Welcome back</html>")
                                  << verified;
    // A redirect counts as success only when a body comes with it; the same kind of redirect with
    // an empty body falls to "Problem with User ID or password" further down.
    QTest::newRow("redirect with a page")
        << 302 << location << QByteArray("http://my.test/home") << QByteArray("moved") << verified;
    QTest::newRow("redirect to a path with a page")
        << 302 << location << QByteArray("/my") << QByteArray("<html>Moved</html>") << verified;

    // An errmsg code in the Location decides the verdict whatever the status or body. It is found
    // whether it follows the host, follows a path, or ends the address.
    QTest::newRow("errmsg 8") << 302 << location << QByteArray("http://s.test/?errmsg=8&x=1") << QByteArray()
                              << passwordProblem;
    QTest::newRow("errmsg 8 on the sign-in page")
        << 302 << location << QByteArray("https://x/signin?errmsg=8&x=1") << QByteArray() << passwordProblem;
    QTest::newRow("errmsg 8 last in the address")
        << 302 << location << QByteArray("https://x/?errmsg=8") << QByteArray() << passwordProblem;
    // Neither the header name nor the parameter name is matched by case: "location" with ERRMSG=8
    // still gives the password verdict.
    QTest::newRow("lower-case header name")
        << 302 << QByteArray("location") << QByteArray("http://s.test/?ERRMSG=8") << QByteArray() << passwordProblem;
    // A sign-in refusal is not turned into success by a page that comes with it.
    QTest::newRow("errmsg with a page") << 200 << location << QByteArray("http://s.test/?errmsg=8")
                                        << QByteArray("<html>Sign in</html>") << passwordProblem;
    QTest::newRow("errmsg on the sign-in page with a page")
        << 200 << location << QByteArray("https://x/signin?errmsg=8") << QByteArray("<html>Sign in</html>")
        << passwordProblem;

    QTest::newRow("errmsg 1") << 302 << location << QByteArray("http://s.test/?errmsg=1") << QByteArray()
                              << userIdProblem;
    QTest::newRow("errmsg 1 on the sign-in page")
        << 302 << location << QByteArray("https://x/signin?errmsg=1") << QByteArray() << userIdProblem;
    // Only the first digit of the code is read, so 18 gives the same verdict as 1.
    QTest::newRow("errmsg 18: first digit")
        << 302 << location << QByteArray("http://s.test/?errmsg=18") << QByteArray() << userIdProblem;
    QTest::newRow("errmsg 18 on the sign-in page: first digit")
        << 302 << location << QByteArray("https://x/signin?errmsg=18") << QByteArray() << userIdProblem;

    QTest::newRow("errmsg 3") << 302 << location << QByteArray("http://s.test/?errmsg=3") << QByteArray()
                              << bothProblem;
    QTest::newRow("errmsg 3 on the sign-in page")
        << 302 << location << QByteArray("https://x/signin?errmsg=3") << QByteArray() << bothProblem;
    // An empty code, a code of 3, or a Location with no errmsg at all all give the combined User
    // ID or password verdict.
    QTest::newRow("errmsg without code") << 302 << location << QByteArray("http://s.test/?errmsg=") << QByteArray()
                                         << bothProblem;
    QTest::newRow("errmsg without code on the sign-in page")
        << 302 << location << QByteArray("https://x/signin?errmsg=") << QByteArray() << bothProblem;
    QTest::newRow("location without errmsg")
        << 302 << location << QByteArray("http://s.test/signin") << QByteArray() << bothProblem;
    QTest::newRow("sign-in page without errmsg")
        << 302 << location << QByteArray("https://x/signin?again=1") << QByteArray() << bothProblem;

    // An empty body with no Location, an empty Location, or a 404 or 500 status never proves a
    // good sign-in, so all of these give the possible-problem verdict.
    QTest::newRow("no location") << 200 << QByteArray() << QByteArray() << QByteArray() << possibleProblem;
    QTest::newRow("empty location") << 302 << location << QByteArray() << QByteArray() << possibleProblem;
    // An error page is no proof of a good sign-in.
    QTest::newRow("server error page") << 500 << QByteArray() << QByteArray()
                                       << QByteArray("<html>Internal error</html>") << possibleProblem;
    QTest::newRow("another server error page")
        << 500 << QByteArray() << QByteArray() << QByteArray("<html>Internal Server Error</html>") << possibleProblem;
    QTest::newRow("not found page") << 404 << location << QByteArray("http://s.test/x") << QByteArray("gone")
                                    << possibleProblem;
    QTest::newRow("not found page without location")
        << 404 << QByteArray() << QByteArray() << QByteArray("<html>Not Found</html>") << possibleProblem;
    // With status 0 the body column holds the raw bytes sent before the close: here the close
    // comes partway through the status line, and in the next row partway through a header.
    QTest::newRow("no header block") << 0 << QByteArray() << QByteArray() << QByteArray("HTTP/1.0 2")
                                     << possibleProblem;
    QTest::newRow("closed within the header block")
        << 0 << QByteArray() << QByteArray() << QByteArray("HTTP/1.0 200 OK\r\nContent-") << possibleProblem;
}

// The verdict on the reply's parts; then the same reply from the United States sign-in host to the check:
// the progress text while the form is on its way, then the verdict, the form gone over TLS with its
// fields in order, and the client free again.
void TestLoginCheck::verdict()
{
    QFETCH(int, status);
    QFETCH(QByteArray, headerName);
    QFETCH(QByteArray, location);
    QFETCH(QByteArray, body);
    QFETCH(QString, verdict);
    HttpHeaders headers;
    // Both the parsed headers and the site's reply carry the same cookie, so the function and the
    // full check see the same reply.
    headers.append(QStringLiteral("Set-Cookie"), QStringLiteral("s=1"));
    if (!headerName.isEmpty())
        headers.append(QString::fromLatin1(headerName), QString::fromLatin1(location));
    QCOMPARE(statussync::loginVerdict(status, headers, QString::fromLatin1(body)), verdict);

    fakesite::Reply reply;
    if (status == 0) {
        reply.fault = fakesite::Reply::Fault::CloseBeforeHeaders;
        // The raw bytes stand in for the whole response; the site writes them and then closes the
        // connection.
        reply.raw = body;
    } else {
        reply = fakesite::Reply::html(body, status).withCookie("s=1");
        if (!headerName.isEmpty())
            reply.withHeader(headerName, location);
    }
    m_site.route(fakesite::Site::US, "POST", signInPath, reply);
    statussync::LoginCheck check;
    // A check built without a client makes its own, found here by object name; it must be a TLS
    // client for the form to be sent at all.
    auto* client = check.findChild<HttpClient*>(QStringLiteral("httpverifylogin"));
    QVERIFY(client);
    QCOMPARE(client->kind(), HttpClient::Kind::Tls);
    // The spy is attached before check() so it also records the progress text.
    QSignalSpy statuses(&check, &statussync::LoginCheck::statusChanged);

    check.check(QStringLiteral("jo"), QStringLiteral("secret"));
    // Waiting for exactly two texts, the progress text and then the verdict, also shows that the
    // check reports no further status after the verdict.
    QTRY_COMPARE(statuses.count(), 2);
    QCOMPARE(texts(statuses), (QStringList{QStringLiteral("Verifying login information"), verdict}));
    // Once the verdict is in, the client holds no open request, so another check can use it.
    QVERIFY(!requestOpen(client));
    const QList<fakesite::Request> requests = m_site.requests();
    QCOMPARE(requests.size(), 1);
    const fakesite::Request& request = requests.constFirst();
    QVERIFY(request.tls);
    QCOMPARE(request.site, fakesite::Site::US);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, signInPath);
    QCOMPARE(request.header("Host"), m_site.httpsHost(fakesite::Site::US).toLatin1());
    // The form is posted without a Cookie header.
    QVERIFY(!request.hasHeader("Cookie"));
    QCOMPARE(request.formFields(), signInFields(QStringLiteral("jo"), QStringLiteral("secret")));
}

void TestLoginCheck::passwordNotSent_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("status");

    // An empty password is refused before anything is sent, even on a TLS client.
    QTest::newRow("empty password") << true << ""
                                    << "Login not checked - the password is empty";
    // The password must never travel in the clear.
    QTest::newRow("plain client") << false << "secret" << connectError;
}

void TestLoginCheck::passwordNotSent()
{
    QFETCH(bool, tls);
    QFETCH(QString, password);
    // Any POST would be answered with a page, so an empty request log shows the check never sent
    // the form, not that the site had nothing to answer it with.
    m_site.route("POST", "*", fakesite::Reply::html("<html>ok</html>"));
    HttpClient client(tls ? HttpClient::Kind::Tls : HttpClient::Kind::Plain);
    // Here the check is handed an outside client, so the test can choose a plain one.
    statussync::LoginCheck check(nullptr, &client);
    QSignalSpy statuses(&check, &statussync::LoginCheck::statusChanged);

    check.check(QStringLiteral("jo"), password);
    // Right after check() returns, the client holds no request and the single status is already
    // recorded, so the refusal happens inside the call.
    QVERIFY(!requestOpen(client));
    QFETCH(QString, status);
    QCOMPARE(texts(statuses), QStringList{status});
    // Events are run once so that any send left queued would reach the site before its request log
    // is checked.
    QCoreApplication::processEvents();
    QVERIFY(m_site.requests().isEmpty());
}

VANTREL_TEST_MAIN(TestLoginCheck)
#include "tst_logincheck.moc"
