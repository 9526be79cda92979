// The login check: the form fields and their order, where it goes, and the verdict on each form of
// reply.
#include "core/sync/LoginCheck.h"

#include "platform/HostTable.h"
#include "platform/HttpClient.h"

#include <QtTest>

// Tests three statussync functions that need no event loop: the sign-in form, the address it goes
// to, and the verdict on the reply.
class TestLoginCheck final : public QObject
{
    Q_OBJECT

private slots:
    void formFields();
    void address();
    void verdict_data();
    void verdict();
};

void TestLoginCheck::formFields()
{
    // Fixed values for every home site; user ID and password go in as given, letter case included.
    const OrderedTextMap form = statussync::loginForm(QStringLiteral("Jane_Doe"), QStringLiteral("p&ss word"));
    // The form is flattened to pairs in its own order, so the comparison checks the order of the
    // fields as well as their values.
    QList<QPair<QString, QString>> pairs;
    for (int i = 0; i < form.count(); ++i)
        pairs.append({form.key(i), form.valueAt(i)});
    // There are eleven fixed fields, five of them empty, followed by userid and pass. The password
    // keeps its ampersand and blank as typed, so the form holds raw text.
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
    // Only the sign-in entry at index 0 shapes the address. Its port 8443 is kept, the scheme is
    // https, the path is fixed, and nothing of the entry at index 3 appears.
    HostTable hosts;
    hosts.setHost(0, HostKind::SignIn, QStringLiteral("signin.us.test:8443"));
    hosts.setHost(3, HostKind::SignIn, QStringLiteral("signin.au.test"));
    QCOMPARE(statussync::loginAddress(hosts), QStringLiteral("https://signin.us.test:8443/aw-cgi/eBayISAPI.dll"));
}

void TestLoginCheck::verdict_data()
{
    // status is the HTTP code, with 0 where none was read. headerName is empty when no Location
    // header is sent, and verdict is the exact text expected.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("headerName");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("verdict");

    const QString location = QStringLiteral("Location");
    QTest::newRow("page") << 200 << ""
                          << ""
                          << "<html>Welcome</html>"
                          << "Login verified";
    QTest::newRow("redirect with page") << 302 << location << "http://my.test/home"
                                        << "moved"
                                        << "Login verified";
    // The digit after errmsg= picks the text: 8 for the password, 1 for the user ID, and any other
    // digit or none for both. The rest of the query does not matter.
    QTest::newRow("errmsg 8") << 302 << location << "http://s.test/?errmsg=8&x=1"
                              << ""
                              << "Problem with password";
    QTest::newRow("errmsg 1") << 302 << location << "http://s.test/?errmsg=1"
                              << ""
                              << "Problem with User ID";
    // Only the first digit counts, so 18 reads as 1.
    QTest::newRow("errmsg 18: first digit") << 302 << location << "http://s.test/?errmsg=18"
                                            << ""
                                            << "Problem with User ID";
    QTest::newRow("errmsg 3") << 302 << location << "http://s.test/?errmsg=3"
                              << ""
                              << "Problem with User ID or password";
    QTest::newRow("errmsg without code") << 302 << location << "http://s.test/?errmsg="
                                         << ""
                                         << "Problem with User ID or password";
    // Both the header name and the errmsg key match regardless of letter case.
    QTest::newRow("lower-case header name") << 302 << "location"
                                            << "http://s.test/?ERRMSG=8"
                                            << ""
                                            << "Problem with password";
    // A sign-in refusal is not turned into success by a page that comes with it.
    QTest::newRow("errmsg with a page") << 200 << location << "http://s.test/?errmsg=8"
                                        << "<html>Sign in</html>"
                                        << "Problem with password";
    // A Location without errmsg and with no page is a refusal. With a page, as in the redirect row
    // above, it counts as verified.
    QTest::newRow("location without errmsg") << 302 << location << "http://s.test/signin"
                                             << ""
                                             << "Problem with User ID or password";
    // Without a usable Location, only status 200 with a non-empty page verifies. An empty page, an
    // empty Location, an error status or status 0 leaves the doubtful verdict.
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
    // An error status outweighs a Location without errmsg, so the reply is doubtful rather than a
    // refusal.
    QTest::newRow("not found page") << 404 << location << "http://s.test/x"
                                    << "gone"
                                    << "Possible Problem with User ID or password";
    // A body that starts like a status line does not stand in for a missing status.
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
    // Set-Cookie is appended first, so Location is never the only header and has to be found by
    // its name.
    headers.append(QStringLiteral("Set-Cookie"), QStringLiteral("s=1"));
    if (!headerName.isEmpty())
        headers.append(headerName, location);
    // QTEST fetches the verdict column itself and compares it with the returned text.
    QTEST(statussync::loginVerdict(status, headers, body), "verdict");
}

// No application object is created, because the functions under test are plain calls.
QTEST_APPLESS_MAIN(TestLoginCheck)
#include "tst_logincheck.moc"
