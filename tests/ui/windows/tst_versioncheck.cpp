// The update check against the local maker's server: newer version, up to date, and the problem state.
#include <QSignalSpy>
#include <QTest>

#include "fakesite/FakeSite.h"
#include "platform/HttpClient.h"
#include "support/ui/AppTestMain.h"
#include "ui/controls/Controls.h"
#include "ui/windows/UtilityWindowHooks.h"
#include "ui/windows/VersionWindow.h"

using fakesite::FakeSite;
using fakesite::Reply;
using fakesite::Site;

// QTest::addColumn<Reply> needs Reply registered as a metatype, so that it can be carried in the
// data rows.
Q_DECLARE_METATYPE(fakesite::Reply)

namespace {

// These are the three final texts of versionmessage. The download button is visible only with
// Newer.
const QString Newer = QStringLiteral("A new version is available for download.");
const QString UpToDate = QStringLiteral("Your current version is up to date.");
const QString Problem = QStringLiteral("Problem receiving version information");

// The reply starts from Reply::html and then replaces all headers with a single text/plain
// Content-Type. The "html page" row keeps the html headers and comes out as Problem.
Reply plainText(const QByteArray& body, int status = 200)
{
    Reply reply = Reply::html(body, status);
    reply.headers = {{"Content-Type", "text/plain"}};
    return reply;
}

} // namespace

class VersionCheckTest final : public QObject
{
    Q_OBJECT
private slots:
    // The site is started once for all tests, and a failure there stops the whole run. Each init
    // points the new fixture at this site and clears its routes and recorded requests, so a test
    // sees only its own traffic.
    void initTestCase()
    {
        installUtilityWindowHooks(App());
        QVERIFY(m_site.start());
    }
    void init()
    {
        m_fixture.start();
        m_fixture.env->useSite(m_site);
        m_site.clearRoutes();
        m_site.clearRequests();
    }
    void cleanup()
    {
        destroyUtilityWindows();
        m_fixture.finish();
    }

    void replyDecidesTheOutcome_data();
    void replyDecidesTheOutcome();
    void refusedConnectionIsAProblem();
    void checkingStateUntilTheReply();
    void downloadOpensThePageAndCloses();
    void okOnlyCloses();
    void secondCheckReusesTheWindow();

private:
    // Runs the menu command and waits for the outcome.
    VersionWindow* runCheck();

    FakeSite m_site;
    AppTestFixture m_fixture;
};

// A visible versionOK marks the end of a check, because it stays hidden while checking. Returns
// nullptr if no window appears or if OK is still hidden when qWaitFor's default timeout ends.
VersionWindow* VersionCheckTest::runCheck()
{
    App().AppleCheckforVantrelUpdate_Action();
    VersionWindow* window = existingVersionWindow();
    if (!window)
        return nullptr;
    if (!QTest::qWaitFor([window] { return window->versionOK->isVisibleTo(window); }))
        return nullptr;
    return window;
}

void VersionCheckTest::replyDecidesTheOutcome_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("message");

    // The current version is 2.02, and the body is compared as a decimal. "2.10" is 2.1, which is
    // above 2.02, so it is Newer. "2.020" equals 2.02, so it is UpToDate. "2.0.3" reads as 2, so
    // it is UpToDate. A trailing newline is accepted.
    QTest::newRow("2.03") << plainText("2.03\n") << Newer;
    QTest::newRow("2.1") << plainText("2.1") << Newer;
    QTest::newRow("3") << plainText("3") << Newer;
    QTest::newRow("2.10 is 2.1, not ten") << plainText("2.10") << Newer;
    QTest::newRow("2.02") << plainText("2.02") << UpToDate;
    QTest::newRow("2.020") << plainText("2.020") << UpToDate;
    QTest::newRow("2.01") << plainText("2.01") << UpToDate;
    QTest::newRow("1.9") << plainText("1.9") << UpToDate;
    QTest::newRow("2.0.3 reads as 2") << plainText("2.0.3") << UpToDate;
    // Problem covers an HTML body, an empty body, any status other than 200, and a redirect that
    // is not followed.
    QTest::newRow("html page") << Reply::html("<html><body>3.0</body></html>") << Problem;
    QTest::newRow("empty body") << plainText("") << Problem;
    QTest::newRow("not found") << Reply::html("3.0", 404) << Problem;
    QTest::newRow("server error") << plainText("9", 500) << Problem;
    QTest::newRow("redirection") << Reply::redirect("http://127.0.0.1/moved") << Problem;
}

void VersionCheckTest::replyDecidesTheOutcome()
{
    QFETCH(Reply, reply);
    QFETCH(QString, message);
    m_site.route(Site::Maker, "GET", "/OSVN.txt", reply);

    VersionWindow* window = runCheck();
    QVERIFY(window);
    QCOMPARE(window->versionmessage->text(), message);
    QCOMPARE(window->downloadButton->isVisibleTo(window), message == Newer);
    // Whatever the outcome, the bar ends with a range up to 100 and a value of 0. Exactly one GET
    // of /OSVN.txt reaches the maker site.
    QCOMPARE(window->ProgressBar1->maximum(), 100);
    QCOMPARE(window->ProgressBar1->value(), 0);
    QCOMPARE(window->currentVersion, QStringLiteral("2.02"));
    const QList<fakesite::Request> requests = m_site.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(int(requests.first().site), int(Site::Maker));
    QCOMPARE(requests.first().method, QByteArray("GET"));
    QCOMPARE(requests.first().path, QByteArray("/OSVN.txt"));
}

void VersionCheckTest::refusedConnectionIsAProblem()
{
    // The Server entry is pointed at a port where nothing listens, so the refused connection
    // becomes Problem.
    m_fixture.env->hosts.setMaker(MakerKind::Server, QStringLiteral("127.0.0.1:%1").arg(FakeSite::closedPort()));
    VersionWindow* window = runCheck();
    QVERIFY(window);
    QCOMPARE(window->versionmessage->text(), Problem);
    QVERIFY(!window->downloadButton->isVisibleTo(window));
    QCOMPARE(window->ProgressBar1->maximum(), 100);
}

void VersionCheckTest::checkingStateUntilTheReply()
{
    Reply stall;
    // With Stall the site never answers. The window keeps the checking text and hides both
    // buttons, and once the client is connected the bar maximum drops to 0.
    stall.fault = Reply::Fault::Stall;
    m_site.route(Site::Maker, "GET", "/OSVN.txt", stall);
    App().AppleCheckforVantrelUpdate_Action();
    VersionWindow& window = versionWIndow();
    QVERIFY(window.isVisible());
    QCOMPARE(window.versionmessage->text(), QStringLiteral("Checking for version information"));
    QVERIFY(!window.versionOK->isVisibleTo(&window));
    QVERIFY(!window.downloadButton->isVisibleTo(&window));
    QSignalSpy connected(window.VersionSocket, &HttpClient::Connected);
    QVERIFY(connected.wait());
    QCOMPARE(window.ProgressBar1->maximum(), 0);
    // The close box is the way out of a check that never ends.
    window.close();
    QTRY_VERIFY(!existingVersionWindow());
}

void VersionCheckTest::downloadOpensThePageAndCloses()
{
    m_site.route(Site::Maker, "GET", "/OSVN.txt", plainText("2.5"));
    VersionWindow* window = runCheck();
    QVERIFY(window);
    window->downloadButton->click();
    // Download opens the maker host's /index.html and then closes the window, while OK closes it
    // without opening anything.
    QCOMPARE(m_fixture.env->browser.addresses,
             QStringList{QStringLiteral("http://") + m_site.httpHost(Site::Maker) + QStringLiteral("/index.html")});
    QTRY_VERIFY(!existingVersionWindow());
}

void VersionCheckTest::okOnlyCloses()
{
    m_site.route(Site::Maker, "GET", "/OSVN.txt", plainText("2.5"));
    VersionWindow* window = runCheck();
    QVERIFY(window);
    window->versionOK->click();
    QTRY_VERIFY(!existingVersionWindow());
    QVERIFY(m_fixture.env->browser.addresses.isEmpty());
}

void VersionCheckTest::secondCheckReusesTheWindow()
{
    m_site.route(Site::Maker, "GET", "/OSVN.txt", plainText("2.5"));
    VersionWindow* first = runCheck();
    QVERIFY(first);
    QVERIFY(first->downloadButton->isVisibleTo(first));
    // The second check reuses the window. Right after the command, both buttons are hidden again
    // before the new reply arrives, and then "1.0" gives UpToDate.
    m_site.route(Site::Maker, "GET", "/OSVN.txt", plainText("1.0"));
    App().AppleCheckforVantrelUpdate_Action();
    QCOMPARE(existingVersionWindow(), first);
    QVERIFY(!first->downloadButton->isVisibleTo(first));
    QVERIFY(!first->versionOK->isVisibleTo(first));
    QTRY_COMPARE(first->versionmessage->text(), UpToDate);
    QVERIFY(!first->downloadButton->isVisibleTo(first));
}

VANTREL_APP_TEST_MAIN(VersionCheckTest)
#include "tst_versioncheck.moc"
