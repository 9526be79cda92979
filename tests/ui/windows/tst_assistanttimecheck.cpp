// The setup assistant's time check against the local site: the page asked for per country button,
// the proposed hours offset and delay, and the failures that change nothing.
#include <QSignalSpy>
#include <QTest>

#include "fakesite/FakeSite.h"
#include "platform/HttpClient.h"
#include "support/RequestOpen.h"
#include "support/SavedPages.h"
#include "support/ui/AppTestMain.h"
#include "ui/controls/Controls.h"
#include "ui/windows/AssistantWindow.h"
#include "ui/windows/UtilityWindowHooks.h"

using fakesite::FakeSite;
using fakesite::Reply;
using fakesite::Site;
using testpages::savedPage;

namespace {

// The one path routed on each country site. Every request made by a check is expected to use it.
const QByteArray TimePath = "/aw-cgi/eBayISAPI.dll?TimeShow";
// The status text shown after any failed check, whatever the cause.
const QString ErrorText = QStringLiteral("Error Syncing Time - Please check settings");

// Builds a reply whose only set field is the fault, so the site misbehaves instead of answering.
Reply faulty(Reply::Fault fault)
{
    Reply reply;
    reply.fault = fault;
    return reply;
}

// The assistant's time client, found by its name.
HttpClient* timeClient(AssistantWindow& window)
{
    // Looked up by object name. qFatal stops the whole run if it is missing, since the spies need
    // a real sender.
    auto* client = window.findChild<HttpClient*>(QStringLiteral("http2Time"));
    if (!client)
        qFatal("the assistant has no http2Time client");
    return client;
}

} // namespace

Q_DECLARE_METATYPE(fakesite::Reply)

class AssistantTimeCheckTest final : public QObject
{
    Q_OBJECT
private slots:
    // Routes are set once for the case on the shared site: one saved time page each for the UK,
    // Canada and Australia sites. No United States route exists, because that choice reads the
    // Canada page.
    void initTestCase()
    {
        installUtilityWindowHooks(App());
        QVERIFY(m_site.start());
        m_site.route(Site::UK, "GET", TimePath,
                     Reply::html(savedPage(QStringLiteral("windows/assistant-time-uk.html"))));
        m_site.route(Site::Canada, "GET", TimePath,
                     Reply::html(savedPage(QStringLiteral("windows/assistant-time-canada.html"))));
        m_site.route(Site::Australia, "GET", TimePath,
                     Reply::html(savedPage(QStringLiteral("windows/assistant-time-australia.html"))));
    }
    // Each test gets a fresh fixture pointed at the shared site. The request log is emptied so
    // every test counts only its own requests.
    void init()
    {
        m_fixture.start();
        m_fixture.env->useSite(m_site);
        m_site.clearRequests();
    }
    void cleanup()
    {
        destroyUtilityWindows();
        m_fixture.finish();
    }

    void checkProposesOffsetAndDelay_data();
    void checkProposesOffsetAndDelay();
    void failedCheckChangesNothing_data();
    void failedCheckChangesNothing();
    void refusedConnectionReportsTheError();
    void progressShowsWhileThePageIsOnItsWay();
    void noCountrySendsNothing();
    void countryIsReadWhenThePageArrives();

private:
    // Opens the assistant on step 4 with `button` (0..3) on and runs one check to its end.
    AssistantWindow* runCheck(int button, const QString& hours = QString(), const QString& delay = QString());

    FakeSite m_site;
    AppTestFixture m_fixture;
};

AssistantWindow* AssistantTimeCheckTest::runCheck(int button, const QString& hours, const QString& delay)
{
    AssistantWindow& window = Assistant();
    RadioButton* buttons[] = {window.cradio1, window.cradio2, window.cradio3, window.cradio4};
    // button must be 0 to 3, since it indexes the four radio buttons directly.
    buttons[button]->setValue(true);
    // Three forward presses reach the Time step.
    for (int i = 0; i < 3; ++i)
        window.forwardButton->click();
    window.ahours->setText(hours);
    window.adelay->setText(delay);
    // The spies are made before the click, so a signal sent during the click itself is still
    // counted.
    QSignalSpy pages(timeClient(window), &HttpClient::PageReceived);
    QSignalSpy errors(timeClient(window), &HttpClient::Error);
    window.countrybutton->click();
    // Polls with events processed for qWaitFor's default five seconds. If neither a page nor an
    // error arrives in that time, the helper returns null.
    if (!QTest::qWaitFor([&] { return pages.count() + errors.count() > 0; }))
        return nullptr;
    QCoreApplication::processEvents(); // a late second event would show here
    // Exactly one signal, page or error, counts as a finished check. Two would mean the result was
    // reported twice.
    return pages.count() + errors.count() == 1 ? &window : nullptr;
}

void AssistantTimeCheckTest::checkProposesOffsetAndDelay_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<QString>("hoursBefore");
    QTest::addColumn<QString>("delayBefore");
    QTest::addColumn<int>("site"); // the server asked
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("delay");

    // The carriage return separates the status lines.
    const QChar cr(13);
    // UK page: Thursday 01 Jan 2009 07:31:05 GMT.
    QTest::newRow("UK, across the turn of the year")
        << 1 << QDateTime(QDate(2008, 12, 31), QTime(23, 30, 20)) << ""
        << "" << int(Site::UK)
        << QStringLiteral("eBay time is:Thursday 01 Jan 2009 07:31:05 GMT") + cr + "Hour offset is:8" + cr +
               "Delay in seconds is approximately:10"
        << "8"
        << "10";
    // The hour offset is site time minus local time, to the half hour. 07:31 on 1 Jan against
    // 23:30 the evening before gives 8 in the row above, and against 10:01 the same morning gives
    // -2.5 here.
    QTest::newRow("UK, half an hour back") << 1 << QDateTime(QDate(2009, 1, 1), QTime(10, 1, 0)) << ""
                                           << "" << int(Site::UK)
                                           << QStringLiteral("eBay time is:Thursday 01 Jan 2009 07:31:05 GMT") + cr +
                                                  "Hour offset is:-2.5" + cr + "Delay in seconds is approximately:10"
                                           << "-2.5"
                                           << "10";
    // Canada page, Canada row: Thursday Jan 01, 2009 02:31:05 EST.
    QTest::newRow("Canada, half an hour ahead, equal seconds")
        << 2 << QDateTime(QDate(2009, 1, 1), QTime(1, 1, 5)) << ""
        << "" << int(Site::Canada)
        << QStringLiteral("eBay time is:Thursday Jan 01, 2009 02:31:05 EST") + cr + "Hour offset is:1.5" + cr +
               "Delay in seconds is approximately:1"
        << "1.5"
        << "1";
    // The United States choice reads the Canada page's Pacific time: Wednesday Dec 31, 2008 23:31:05 PST.
    QTest::newRow("United States, from the Canada page, back over the year")
        << 0 << QDateTime(QDate(2009, 1, 1), QTime(7, 31, 50)) << ""
        << "" << int(Site::Canada)
        << QStringLiteral("eBay time is:Wednesday Dec 31, 2008 23:31:05 PST") + cr + "Hour offset is:-8" + cr +
               "Delay in seconds is approximately:10"
        << "-8"
        << "10";
    // Australia page: Thursday 01 Jan 2009 18:31:58 AEDT; the delay wraps over the minute (5 - 58 + 60).
    QTest::newRow("Australia, fields already filled")
        << 3 << QDateTime(QDate(2009, 1, 1), QTime(7, 31, 5)) << "5.5"
        << "3" << int(Site::Australia)
        << QStringLiteral("eBay time is:Thursday 01 Jan 2009 18:31:58 AEDT") + cr + "Hour offset is:11" + cr +
               "Delay in seconds is approximately:7" + cr + "Problem with entered hours offset??"
        << "5.5"
        << "3";
    // With the hours field already equal to the site's offset, no problem line is added and the
    // empty delay field takes the proposed 7. In the row above, a disagreeing 5.5 leaves both
    // fields as they were.
    QTest::newRow("Australia, hours field agrees")
        << 3 << QDateTime(QDate(2009, 1, 1), QTime(7, 31, 5)) << "11"
        << "" << int(Site::Australia)
        << QStringLiteral("eBay time is:Thursday 01 Jan 2009 18:31:58 AEDT") + cr + "Hour offset is:11" + cr +
               "Delay in seconds is approximately:7"
        << "11"
        << "7";
}

void AssistantTimeCheckTest::checkProposesOffsetAndDelay()
{
    QFETCH(int, button);
    QFETCH(QDateTime, local);
    QFETCH(QString, hoursBefore);
    QFETCH(QString, delayBefore);
    QFETCH(int, site);
    // The local clock is fixed, so the proposed offset and delay come from known times.
    m_fixture.env->clock.setNow(local);
    // 9 matches no button, so finding the button's index afterwards shows the check itself stored
    // the country.
    App().settings().country = 9;

    AssistantWindow* checked = runCheck(button, hoursBefore, delayBefore);
    QVERIFY(checked);
    AssistantWindow& window = *checked;
    QTEST(window.astatus->text(), "status");
    QTEST(window.ahours->text(), "hours");
    QTEST(window.adelay->text(), "delay");
    QCOMPARE(App().settings().country, button);
    const QList<fakesite::Request> requests = m_site.requests();
    // Exactly one GET to the expected country site, over plain HTTP because tls is false.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(int(requests.first().site), site);
    QCOMPARE(requests.first().method, QByteArray("GET"));
    QCOMPARE(requests.first().path, TimePath);
    QVERIFY(!requests.first().tls);
}

void AssistantTimeCheckTest::failedCheckChangesNothing_data()
{
    QTest::addColumn<Reply>("reply");
    // Each row is a reply that must count as a failure: a page without a site time, the UK page
    // with status 503, a redirect, an empty body, or a connection closed before the headers.
    QTest::newRow("page without a site time")
        << Reply::html(savedPage(QStringLiteral("windows/assistant-time-maintenance.html")));
    QTest::newRow("time page with an error status")
        << Reply::html(savedPage(QStringLiteral("windows/assistant-time-uk.html")), 503);
    QTest::newRow("redirection") << Reply::redirect("http://127.0.0.1/elsewhere");
    QTest::newRow("empty page") << Reply::html(QByteArray());
    QTest::newRow("closed before the headers") << faulty(Reply::Fault::CloseBeforeHeaders);
}

void AssistantTimeCheckTest::failedCheckChangesNothing()
{
    QFETCH(Reply, reply);
    // A site of its own per row, so the shared site's routes stay as set in initTestCase.
    FakeSite site;
    QVERIFY(site.start());
    site.route(Site::UK, "GET", TimePath, reply);
    m_fixture.env->useSite(site);
    // 3 differs from the chosen button 1, so an unchanged 3 shows the failure stored no country.
    App().settings().country = 3;

    AssistantWindow* checked = runCheck(1, QStringLiteral("2"), QStringLiteral("4"));
    QVERIFY(checked);
    AssistantWindow& window = *checked;
    QCOMPARE(window.astatus->text(), ErrorText);
    QCOMPARE(window.ahours->text(), QStringLiteral("2"));
    QCOMPARE(window.adelay->text(), QStringLiteral("4"));
    QCOMPARE(App().settings().country, 3);
    // Only the one time request reached this site.
    QCOMPARE(site.requests().size(), 1);
}

void AssistantTimeCheckTest::refusedConnectionReportsTheError()
{
    // The time host points at a port that refuses connections, so the request fails while
    // connecting.
    m_fixture.env->hosts.setHost(1, HostKind::AssistantTime,
                                 QStringLiteral("127.0.0.1:%1").arg(FakeSite::closedPort()));
    App().settings().country = 0;
    // Hours go in empty and delay as 4. Both must be unchanged after the error, and the country
    // stays 0 although button 1 was chosen.
    AssistantWindow* checked = runCheck(1, QString(), QStringLiteral("4"));
    QVERIFY(checked);
    AssistantWindow& window = *checked;
    QCOMPARE(window.astatus->text(), ErrorText);
    QCOMPARE(window.ahours->text(), QString());
    QCOMPARE(window.adelay->text(), QStringLiteral("4"));
    QCOMPARE(App().settings().country, 0);
}

void AssistantTimeCheckTest::progressShowsWhileThePageIsOnItsWay()
{
    FakeSite site;
    QVERIFY(site.start());
    // A stalled reply keeps the request open without an answer, so the in-progress state can be
    // seen.
    site.route(Site::Australia, "GET", TimePath, faulty(Reply::Fault::Stall));
    m_fixture.env->useSite(site);
    // Without runCheck, country 3 from the settings is what selects the Australia site.
    App().settings().country = 3;
    AssistantWindow& window = Assistant();
    window.astatus->setText(QStringLiteral("old text"));
    window.countrybutton->click();
    // The click clears the status at once. The progress text appears only later, so QTRY polls for
    // it.
    QCOMPARE(window.astatus->text(), QString());
    QTRY_COMPARE(window.astatus->text(), QStringLiteral("Synchronizing Time"));
    // The button stays enabled while the request is pending.
    QVERIFY(window.countrybutton->isEnabled());
}

void AssistantTimeCheckTest::noCountrySendsNothing()
{
    App().settings().country = 5; // no country button on
    AssistantWindow& window = Assistant();
    QSignalSpy errors(timeClient(window), &HttpClient::Error);
    window.countrybutton->click();
    // Right after the click no request is open on the client. After one event pass, no error has
    // been raised either.
    QVERIFY(!requestOpen(timeClient(window)));
    QCoreApplication::processEvents();
    QCOMPARE(errors.count(), 0);
    QVERIFY(m_site.requests().isEmpty());
    QCOMPARE(window.astatus->text(), QString());
    // With no country read, the settings keep 5.
    QCOMPARE(App().settings().country, 5);
}

void AssistantTimeCheckTest::countryIsReadWhenThePageArrives()
{
    // Pressed with "Canada" on, "United States" chosen before the reply: the Canada page is cut as the
    // United States reads it, and the home site becomes the United States.
    m_fixture.env->clock.setNow(QDateTime(QDate(2009, 1, 1), QTime(7, 31, 50)));
    App().settings().country = 2;
    AssistantWindow& window = Assistant();
    QSignalSpy pages(timeClient(window), &HttpClient::PageReceived);
    window.countrybutton->click();
    // The country is switched after the click but before the reply is handled.
    window.cradio1->setValue(true);
    // QSignalSpy::wait waits up to five seconds for the page.
    QVERIFY(pages.wait());
    QVERIFY(window.astatus->text().startsWith(QStringLiteral("eBay time is:Wednesday Dec 31, 2008 23:31:05 PST")));
    QCOMPARE(window.ahours->text(), QStringLiteral("-8"));
    // The settings take the button on when the page arrives (0), though the request went to the
    // Canada site chosen at the click.
    QCOMPARE(App().settings().country, 0);
    QCOMPARE(int(m_site.requests().first().site), int(Site::Canada));
}

VANTREL_APP_TEST_MAIN(AssistantTimeCheckTest)
#include "tst_assistanttimecheck.moc"
