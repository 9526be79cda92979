// The login check in the main window against the local site: the sign-in form on the wire (TLS, the
// United States sign-in host, path, fields in order) from the cleaned fields, the progress and the
// verdict in the login status field, the password check, a failed connection and an untrusted
// certificate. The verdict on each form of reply is the check's own (core/statussync/tst_logincheck).
#include <QTest>

#include "app/VantrelApp.h"
#include "core/engines/Engines.h"
#include "core/statussync/LoginCheck.h"
#include "fakesite/FakeSite.h"
#include "platform/HttpClient.h"
#include "support/LoginForm.h"
#include "support/RequestOpen.h"
#include "support/ui/AppTestMain.h"
#include "ui/controls/Controls.h"

using fakesite::Reply;
using fakesite::Site;
using logintest::signInFields;

namespace {

const QByteArray signInPath = "/aw-cgi/eBayISAPI.dll";
const QString verified = QStringLiteral("Login verified");
const QString connectError = QStringLiteral("Error Connecting - Please check settings");

using Fields = QList<QPair<QString, QString>>;

} // namespace

class LoginWireTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_site.start()); }
    void init();
    void cleanup() { m_fixture.finish(); }

    void loginClientIsTls();
    void formOnTheWire_data();
    void formOnTheWire();
    void passwordFieldsDiffer();
    void connectionError();
    void untrustedCertificate();

private:
    void typeLogin(const QString& userId, const QString& password, const QString& retyped);
    // The one request of the check: a TLS POST of the sign-in form to the United States sign-in host.
    void checkSignInRequest(const Fields& fields);

    fakesite::FakeSite m_site;
    AppTestFixture m_fixture;
};

void LoginWireTest::init()
{
    m_fixture.start();
    m_fixture.env->useSite(m_site);
    m_site.clearRoutes();
    m_site.clearRequests();
    m_site.setUntrustedCertificate(false);
    App().settings().passwordlowercase = true;
}

void LoginWireTest::typeLogin(const QString& userId, const QString& password, const QString& retyped)
{
    MainWindow& w = mainWindow();
    w.login->setText(userId);
    w.passwd->setText(password);
    w.passwd2->setText(retyped);
}

void LoginWireTest::checkSignInRequest(const Fields& fields)
{
    const QList<fakesite::Request> requests = m_site.requests();
    QCOMPARE(requests.size(), 1);
    const fakesite::Request& request = requests.constFirst();
    QVERIFY(request.tls);
    QCOMPARE(request.site, Site::US);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, signInPath);
    QCOMPARE(request.header("Host"), m_site.httpsHost(Site::US).toLatin1());
    QVERIFY(!request.hasHeader("Cookie"));
    QCOMPARE(request.formFields(), fields);
}

// The password must never travel in the clear.
void LoginWireTest::loginClientIsTls()
{
    QCOMPARE(App().engines().loginCheck().findChild<HttpClient*>(QStringLiteral("httpverifylogin"))->kind(),
             HttpClient::Kind::Tls);
}

void LoginWireTest::formOnTheWire_data()
{
    QTest::addColumn<int>("country");
    QTest::addColumn<bool>("lowercase");
    QTest::addColumn<QStringList>("typed");  // login, passwd, passwd2
    QTest::addColumn<QStringList>("fields"); // the three fields after the check
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("password");

    // Blanks and line breaks go; the user ID keeps its case, the password is lower-cased.
    QTest::newRow("cleaned and lower-cased") << 0 << true << QStringList{"Jo Smith\r\n", "Se cret", "se CRET"}
                                             << QStringList{"JoSmith", "secret", "secret"} << "JoSmith"
                                             << "secret";
    QTest::newRow("lower-casing off") << 0 << false << QStringList{"jo", "Pa ss", "Pa ss"}
                                      << QStringList{"jo", "Pass", "Pass"} << "jo"
                                      << "Pass";
    // Every home site signs in at the United States host with siteid 0.
    QTest::newRow("home site Australia") << 3 << true << QStringList{"jo", "secret", "secret"}
                                         << QStringList{"jo", "secret", "secret"} << "jo"
                                         << "secret";
    QTest::newRow("home site UK") << 1 << true << QStringList{"jo", "secret", "secret"}
                                  << QStringList{"jo", "secret", "secret"} << "jo"
                                  << "secret";
    QTest::newRow("characters the form encodes") << 0 << true << QStringList{"jo&co", "p&ss=1+2%", "p&ss=1+2%"}
                                                 << QStringList{"jo&co", "p&ss=1+2%", "p&ss=1+2%"} << "jo&co"
                                                 << "p&ss=1+2%";
}

void LoginWireTest::formOnTheWire()
{
    QFETCH(int, country);
    QFETCH(bool, lowercase);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, fields);
    QFETCH(QString, userId);
    QFETCH(QString, password);
    App().settings().country = country;
    App().settings().passwordlowercase = lowercase;
    m_site.route(Site::US, "POST", signInPath, Reply::html("<html>ok</html>"));
    MainWindow& w = mainWindow();
    typeLogin(typed.at(0), typed.at(1), typed.at(2));
    QString progress;
    connect(App().engines().loginCheck().findChild<HttpClient*>(QStringLiteral("httpverifylogin")),
            &HttpClient::Connected, this, [&] { progress = w.loginStatus->text(); });

    w.verifyloginbutton_Action();
    QCOMPARE((QStringList{w.login->text(), w.passwd->text(), w.passwd2->text()}), fields);
    QTRY_COMPARE(w.loginStatus->text(), verified);
    QCOMPARE(progress, QStringLiteral("Verifying login information"));
    checkSignInRequest(signInFields(userId, password));
}

void LoginWireTest::passwordFieldsDiffer()
{
    App().settings().passwordlowercase = false;
    MainWindow& w = mainWindow();
    w.loginStatus->setText(QStringLiteral("Login verified"));
    typeLogin(QStringLiteral("jo"), QStringLiteral("Secret"), QStringLiteral("secret"));

    w.verifyloginbutton_Action();
    QCOMPARE(w.editfieldreceive->text(), QStringLiteral("Problem with password fields - Please retype both passwords"));
    QCOMPARE(w.loginStatus->text(), QStringLiteral("Login verified"));
    QCOMPARE(w.passwd->text(), QStringLiteral("Secret"));
    QVERIFY(!requestOpen(App().engines().loginCheck().findChild<HttpClient*>(QStringLiteral("httpverifylogin"))));
    QVERIFY(m_site.requests().isEmpty());
}

void LoginWireTest::connectionError()
{
    m_fixture.env->hosts.setHost(0, HostKind::SignIn,
                                 QStringLiteral("127.0.0.1:%1").arg(fakesite::FakeSite::closedPort()));
    MainWindow& w = mainWindow();
    typeLogin(QStringLiteral("jo"), QStringLiteral("secret"), QStringLiteral("secret"));
    w.verifyloginbutton_Action();
    QTRY_COMPARE(w.loginStatus->text(), connectError);
}

// A sign-in host whose certificate no trusted authority signed never sees the form.
void LoginWireTest::untrustedCertificate()
{
    m_site.route(Site::US, "POST", signInPath, Reply::html("<html>ok</html>"));
    m_site.setUntrustedCertificate(true);
    MainWindow& w = mainWindow();
    typeLogin(QStringLiteral("jo"), QStringLiteral("secret"), QStringLiteral("secret"));
    w.verifyloginbutton_Action();
    QTRY_COMPARE(w.loginStatus->text(), connectError);
    QVERIFY(m_site.requests().isEmpty());
}

VANTREL_APP_TEST_MAIN(LoginWireTest)
#include "tst_loginwire.moc"
