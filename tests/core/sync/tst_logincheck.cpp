// The login check: the form fields and their order, where it goes, the verdict on each form of reply,
// and the check object on its own against the local site, without a window.
#include "core/sync/LoginCheck.h"

#include "fakesite/FakeSite.h"
#include "platform/HostTable.h"
#include "platform/HttpClient.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Registers fakesite::Reply with Qt's meta-type system so checkReports_data can declare it as a
// column type and QFETCH can read it back.
Q_DECLARE_METATYPE(fakesite::Reply)

namespace {

// The path the fake site routes sign-in POSTs on, and the path checkReports expects the one
// recorded request to carry; address() shows that loginAddress ends in the same path.
const QByteArray signInPath = "/aw-cgi/eBayISAPI.dll";
// The status expected when the check is handed a plain-text client; passwordNotSent compares it
// word for word.
const QString connectError = QStringLiteral("Error Connecting - Please check settings");

// Turns the first argument of each recorded signal into text, in emission order, so a whole run of
// statuses can be checked with one comparison; a spy with no emissions gives an empty list.
QStringList texts(const QSignalSpy& spy)
{
    QStringList list;
    for (const QList<QVariant>& arguments : spy)
        list << arguments.at(0).toString();
    return list;
}

} // namespace

class TestLoginCheck final : public QObject
{
    Q_OBJECT

private slots:
    // The fake site is started once and serves every test; if it fails to start, the whole run
    // stops here.
    void initTestCase() { QVERIFY(m_site.start()); }
    void init();
    // Drops the environment so the next init builds a new one from nothing.
    void cleanup() { m_env.reset(); }

    void formFields();
    void address();
    void verdict_data();
    void verdict();

    void checkReports_data();
    void checkReports();
    void passwordNotSent_data();
    void passwordNotSent();

private:
    // Shared by every test function, which is why init wipes its routes and recorded requests
    // before each one.
    fakesite::FakeSite m_site;
    std::unique_ptr<TestEnvironment> m_env;
};

void TestLoginCheck::init()
{
    // The environment is built from the running site first; the wipes come after it so each test
    // sees only the routes it sets and the requests it causes.
    m_env = std::make_unique<TestEnvironment>(m_site);
    m_site.clearRoutes();
    m_site.clearRequests();
}

void TestLoginCheck::formFields()
{
    // Fixed values for every home site; user ID and password go in as given, letter case included.
    const OrderedTextMap form = statussync::loginForm(QStringLiteral("Jane_Doe"), QStringLiteral("p&ss word"));
    QList<QPair<QString, QString>> pairs;
    // Reads the ordered map by index, so the comparison checks the order of the fields as well as
    // their keys and values.
    for (int i = 0; i < form.count(); ++i)
        pairs.append({form.key(i), form.valueAt(i)});
    const QList<QPair<QString, QString>> expected = {{"MfcISAPICommand", "SignInWelcome"},
                                                     {"siteid", "0"},
                                                     {"co_partnerId", "2"},
                                                     {"UsingSSL", "0"},
                                                     {"ru", ""},
                                                     {"pp", ""},
                                                     {"pa1", ""},
                                                     {"pa2", ""},
                                                     {"pa3", ""},
                                                     {"i1", "-1"},
                                                     {"pageType", "559"},
                                                     {"userid", "Jane_Doe"},
                                                     {"pass", "p&ss word"}};
    QCOMPARE(pairs, expected);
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
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("headerName");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("verdict");

    // Most rows use this spelling; one row uses the lower-case name to show that the header is
    // found whatever its case.
    const QString location = QStringLiteral("Location");
    QTest::newRow("page") << 200 << ""
                          << ""
                          << "<html>Welcome</html>"
                          << "Login verified";
    QTest::newRow("redirect with page") << 302 << location << "http://my.test/home"
                                        << "moved"
                                        << "Login verified";
    QTest::newRow("errmsg 8") << 302 << location << "http://s.test/?errmsg=8&x=1"
                              << ""
                              << "Problem with password";
    QTest::newRow("errmsg 1") << 302 << location << "http://s.test/?errmsg=1"
                              << ""
                              << "Problem with User ID";
    // Only the first digit after errmsg= decides: 18 is read as 1 and reported as a User ID
    // problem.
    QTest::newRow("errmsg 18: first digit") << 302 << location << "http://s.test/?errmsg=18"
                                            << ""
                                            << "Problem with User ID";
    QTest::newRow("errmsg 3") << 302 << location << "http://s.test/?errmsg=3"
                              << ""
                              << "Problem with User ID or password";
    QTest::newRow("errmsg without code") << 302 << location << "http://s.test/?errmsg="
                                         << ""
                                         << "Problem with User ID or password";
    // The query key is upper case here as well, so the errmsg key is also matched whatever its
    // case.
    QTest::newRow("lower-case header name") << 302 << "location"
                                            << "http://s.test/?ERRMSG=8"
                                            << ""
                                            << "Problem with password";
    // A sign-in refusal is not turned into success by a page that comes with it.
    QTest::newRow("errmsg with a page") << 200 << location << "http://s.test/?errmsg=8"
                                        << "<html>Sign in</html>"
                                        << "Problem with password";
    QTest::newRow("location without errmsg") << 302 << location << "http://s.test/signin"
                                             << ""
                                             << "Problem with User ID or password";
    QTest::newRow("no location") << 200 << ""
                                 << ""
                                 << ""
                                 << "Possible Problem with User ID or password";
    QTest::newRow("empty location") << 302 << location << ""
                                    << ""
                                    << "Possible Problem with User ID or password";
    // An error page is no proof of a good sign-in.
    QTest::newRow("server error page") << 500 << ""
                                       << ""
                                       << "<html>Internal error</html>"
                                       << "Possible Problem with User ID or password";
    QTest::newRow("not found page") << 404 << location << "http://s.test/x"
                                    << "gone"
                                    << "Possible Problem with User ID or password";
    // Status 0 with a body that starts like a cut-off status line: the reply had no header block,
    // and the check must not read that body as a page.
    QTest::newRow("no header block") << 0 << ""
                                     << ""
                                     << "HTTP/1.0 2"
                                     << "Possible Problem with User ID or password";
}

void TestLoginCheck::verdict()
{
    QFETCH(int, status);
    QFETCH(QString, headerName);
    QFETCH(QString, location);
    QFETCH(QString, body);
    HttpHeaders headers;
    // A Set-Cookie header always comes first, so the verdict has to find Location by its name
    // rather than take the first header.
    headers.append(QStringLiteral("Set-Cookie"), QStringLiteral("s=1"));
    // Rows with no header name add no Location at all; this differs from the "empty location" row,
    // which sends the header with an empty value.
    if (!headerName.isEmpty())
        headers.append(headerName, location);
    // QTEST compares the result with the row's own verdict column.
    QTEST(statussync::loginVerdict(status, headers, body), "verdict");
}

void TestLoginCheck::checkReports_data()
{
    QTest::addColumn<fakesite::Reply>("reply");
    QTest::addColumn<QString>("verdict");

    QTest::newRow("page") << fakesite::Reply::html("<html>Welcome back</html>") << "Login verified";
    // A redirect with an empty body, where only the Location header carries the outcome.
    QTest::newRow("errmsg 8") << fakesite::Reply::html(QByteArray(), 302).withHeader("Location", "https://x/?errmsg=8")
                              << "Problem with password";
    QTest::newRow("server error page") << fakesite::Reply::html("<html>Internal Server Error</html>", 500)
                                       << "Possible Problem with User ID or password";
}

// The progress text while the form is on its way, then the verdict; the form went over TLS to the
// United States sign-in host, and the client is free again.
void TestLoginCheck::checkReports()
{
    QFETCH(fakesite::Reply, reply);
    QFETCH(QString, verdict);
    // The reply is routed only for POSTs to the United States site on the sign-in path, so a
    // request sent anywhere else would not get it.
    m_site.route(fakesite::Site::US, "POST", signInPath, reply);
    // Built with no client given, so the check makes its own; the next two lines pin that client's
    // kind and name.
    statussync::LoginCheck check;
    QCOMPARE(check.client()->kind(), HttpClient::Kind::Tls);
    QCOMPARE(check.client()->objectName(), QStringLiteral("httpverifylogin"));
    QSignalSpy statuses(&check, &statussync::LoginCheck::statusChanged);

    check.check(QStringLiteral("jo"), QStringLiteral("secret"));
    // The reply arrives through the event loop, so this waits; two statuses means the progress
    // text followed by the verdict.
    QTRY_COMPARE(statuses.count(), 2);
    QCOMPARE(texts(statuses), (QStringList{QStringLiteral("Verifying login information"), verdict}));
    QVERIFY(!check.client()->busy());
    // Exactly one request, so the form was sent once and never retried.
    QCOMPARE(m_site.requests().size(), 1);
    QVERIFY(m_site.requests().constFirst().tls);
    QCOMPARE(m_site.requests().constFirst().path, signInPath);
}

void TestLoginCheck::passwordNotSent_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("status");

    QTest::newRow("empty password") << true << ""
                                    << "Login not checked - the password is empty";
    // The password must never travel in the clear.
    QTest::newRow("plain client") << false << "secret" << connectError;
}

void TestLoginCheck::passwordNotSent()
{
    QFETCH(bool, tls);
    QFETCH(QString, password);
    // Every POST path answers with a good page, so any request the check did send would succeed
    // and show up among the recorded requests.
    m_site.route("POST", "*", fakesite::Reply::html("<html>ok</html>"));
    HttpClient client(tls ? HttpClient::Kind::Tls : HttpClient::Kind::Plain);
    // The client is owned by the test and lent to the check, which has no parent.
    statussync::LoginCheck check(nullptr, &client);
    QSignalSpy statuses(&check, &statussync::LoginCheck::statusChanged);

    check.check(QStringLiteral("jo"), password);
    // The refusal happens inside check() itself: before any event runs, the client is idle and the
    // single status has already been emitted.
    QVERIFY(!client.busy());
    QFETCH(QString, status);
    QCOMPARE(texts(statuses), QStringList{status});
    // Lets queued events run once, so a request that had been started would have reached the site
    // before the list of requests is checked.
    QCoreApplication::processEvents();
    QVERIFY(m_site.requests().isEmpty());
}

VANTREL_TEST_MAIN(TestLoginCheck)
#include "tst_logincheck.moc"
