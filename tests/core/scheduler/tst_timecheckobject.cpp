// The time check on its own, against the local site with a set clock and no window: the page each
// kind asks for per site, the status and proposals it reports, the entries it reads as the page
// arrives, and the failures that propose nothing.
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "core/scheduler/TimeCheck.h"
#include "fakesite/FakeSite.h"
#include "platform/HttpClient.h"
#include "support/ListRows.h"
#include "support/RequestOpen.h"
#include "support/SavedPages.h"
#include "support/SpyTexts.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

using fakesite::FakeSite;
using fakesite::Reply;
using fakesite::Site;
using scheduler::TimeCheck;
using testrows::at;
using Kind = TimeCheck::PageKind;
using testpages::savedPage;
using testsignals::texts;

namespace {

// The path every site's official time page is served under; init routes a saved page here for each
// of the four sites.
const QByteArray OfficialPath = "/ws/eBayISAPI.dll?EbayTime";
// The path of the assistant's time page. init routes it only for the United Kingdom, Canada and
// Australia. The assistant's United States rows expect their request on the Canada server.
const QByteArray AssistantPath = "/aw-cgi/eBayISAPI.dll?TimeShow";
// The middle of the three statuses a successful check reports, between the cleared status and the
// result.
const QString ProgressText = QStringLiteral("Synchronizing Time");
// The last status of every failing row, whatever the cause of the failure.
const QString ErrorText = QStringLiteral("Error Syncing Time - Please check settings");
// Separates the lines of a status text, both in the status helper and in the rows that append a
// warning line.
const QChar cr(13);

// Builds the expected status: the heading joined to the site time, then the offset line, then the
// delay line. For example, "eBay time is:" with offset "-8" and delay 10 gives three lines, the
// last being "Delay in seconds is approximately:10".
QString status(const QString& heading, const QString& siteTime, const QString& offset, int delay)
{
    return heading + siteTime + cr + QStringLiteral("Hour offset is:") + offset + cr +
           QStringLiteral("Delay in seconds is approximately:") + QString::number(delay);
}

// Everything one check reported, in order.
struct Reports
{
    // Each spy connects when it is built, so a Reports must exist before start is called or early
    // signals are lost.
    explicit Reports(TimeCheck& check)
        : statuses(&check, &TimeCheck::statusChanged), hours(&check, &TimeCheck::hoursProposed),
          delays(&check, &TimeCheck::delayProposed), confirmed(&check, &TimeCheck::hoursConfirmed),
          checked(&check, &TimeCheck::checked), failed(&check, &TimeCheck::failed)
    {}
    // A finished run has exactly one ending: one checked or one failed. runToEnd relies on this
    // sum to tell one ending from two.
    int endings() const { return int(checked.count() + failed.count()); }

    QSignalSpy statuses;
    QSignalSpy hours;
    QSignalSpy delays;
    QSignalSpy confirmed;
    QSignalSpy checked;
    QSignalSpy failed;
};

} // namespace

// Registers these types so Reply and PageKind can serve as QTest data columns read back with
// QFETCH.
Q_DECLARE_METATYPE(fakesite::Reply)
Q_DECLARE_METATYPE(scheduler::TimeCheck::PageKind)

class TimeCheckObjectTest final : public QObject
{
    Q_OBJECT
private slots:
    // The fake site starts once for the whole case. Each test replaces its routes in init instead
    // of restarting it.
    void initTestCase() { QVERIFY(m_site.start()); }
    void init();
    // Drops the per-test environment so that clock and host settings do not carry into the next
    // test.
    void cleanup() { m_env.reset(); }

    void eachSitesPage_data();
    void eachSitesPage();
    void entriesAreReadWhenThePageArrives();
    void failuresProposeNothing_data();
    void failuresProposeNothing();
    void assistantWithoutASiteAsksNothing();

private:
    // Runs `check` for `site` to its one ending (a second ending would show after it).
    bool runToEnd(TimeCheck& check, Reports& reports, int site);

    // Shared by every test. Routes and recorded requests are reset in init, so counts seen by a
    // test are its own.
    FakeSite m_site;
    std::unique_ptr<TestEnvironment> m_env;
};

// Builds a fresh environment, then replaces all routes. The official page is routed for sites 0 to
// 3. The assistant page is routed for three sites only, so a stray assistant request to the United
// States server finds no route.
void TimeCheckObjectTest::init()
{
    m_env = std::make_unique<TestEnvironment>(m_site);
    m_site.clearRoutes();
    // Indexed by site number, so the order must follow the site numbering the rows use: 0 United
    // States, 1 United Kingdom, 2 Canada, 3 Australia.
    const char* const official[] = {"time-us.html", "time-uk.html", "time-canada.html", "time-australia.html"};
    for (int site = 0; site < 4; ++site)
        m_site.route(Site(site), "GET", OfficialPath, Reply::html(savedPage(QStringLiteral("time/") + official[site])));
    m_site.route(Site::UK, "GET", AssistantPath,
                 Reply::html(savedPage(QStringLiteral("windows/assistant-time-uk.html"))));
    m_site.route(Site::Canada, "GET", AssistantPath,
                 Reply::html(savedPage(QStringLiteral("windows/assistant-time-canada.html"))));
    m_site.route(Site::Australia, "GET", AssistantPath,
                 Reply::html(savedPage(QStringLiteral("windows/assistant-time-australia.html"))));
    // Cleared after routing, so requests() later holds only what the check itself asked.
    m_site.clearRequests();
}

// Waits for the first ending, then runs the event loop once more so a queued second ending would
// show. Returns true only when the count stays at one, and false if no ending arrives within
// qWaitFor's wait.
bool TimeCheckObjectTest::runToEnd(TimeCheck& check, Reports& reports, int site)
{
    check.start(site);
    if (!QTest::qWaitFor([&] { return reports.endings() > 0; }))
        return false;
    QCoreApplication::processEvents();
    return reports.endings() == 1;
}

// Worked example from the United States row: local 09:15:44 against site 18:45:43 gives offset
// 9.5, since the 9h30m gap sits in the half-hour band. Local second 44 against site second 43
// gives delay 1. The Australian row enters "11" and "4" against a page offset of 11.5. The entries
// are kept and a warning line is added, with no confirmation.
void TimeCheckObjectTest::eachSitesPage_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("site");
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<QString>("enteredHours");
    QTest::addColumn<QString>("enteredDelay");
    QTest::addColumn<int>("server"); // the site whose server is asked
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("delay");

    const QString official = QStringLiteral("Official eBay time is:");
    const QString assistant = QStringLiteral("eBay time is:");
    // clang-format off
    // The official pages show 18:45:43 Pacific time on 13 January 2008, each in its site's zone.
    QTest::newRow("official, United States") << Kind::Official << 0 << at(2008, 1, 13, 9, 15, 44) << "" << ""
        << 0 << status(official, "Sunday Jan 13, 2008 18:45:43 PST", "9.5", 1) << "9.5" << "1";
    QTest::newRow("official, United Kingdom, next day") << Kind::Official << 1 << at(2008, 1, 13, 18, 45, 48)
        << "" << "" << 1 << status(official, "Monday 14 Jan 2008 02:45:43 GMT", "8", 5) << "8" << "5";
    QTest::newRow("official, Canada") << Kind::Official << 2 << at(2008, 1, 13, 18, 45, 45) << "" << ""
        << 2 << status(official, "Sunday Jan 13, 2008 21:45:43 EST", "3", 2) << "3" << "2";
    QTest::newRow("official, Australia, entered offset differs") << Kind::Official << 3
        << at(2008, 1, 14, 2, 15, 50) << "11" << "4" << 3
        << status(official, "Monday 14 Jan, 2008 13:45:43 AEDT", "11.5", 7) + cr + "Problem with entered hours offset??"
        << "11" << "4";
    // The assistant's United States choice reads the Canada server's page, cut for Pacific time.
    QTest::newRow("assistant, United States") << Kind::Assistant << 0 << at(2009, 1, 1, 7, 31, 50) << "" << ""
        << 2 << status(assistant, "Wednesday Dec 31, 2008 23:31:05 PST", "-8", 10) << "-8" << "10";
    // Local 23:30:20 against 07:31:05 the next day is 8h0m45s, so the offset is 8. Local second 20
    // against site second 5 is 15, which is capped to 10.
    QTest::newRow("assistant, United Kingdom, over the year") << Kind::Assistant << 1
        << at(2008, 12, 31, 23, 30, 20) << "" << "" << 1
        << status(assistant, "Thursday 01 Jan 2009 07:31:05 GMT", "8", 10) << "8" << "10";
    QTest::newRow("assistant, Canada, hours agree") << Kind::Assistant << 2 << at(2009, 1, 1, 1, 1, 5) << "1.5"
        << "" << 2 << status(assistant, "Thursday Jan 01, 2009 02:31:05 EST", "1.5", 1) << "1.5" << "1";
    // Local second 5 against site second 58 wraps past the minute: 5 + 60 − 58 gives 7.
    QTest::newRow("assistant, Australia, delay over the minute") << Kind::Assistant << 3
        << at(2009, 1, 1, 7, 31, 5) << "" << "" << 3
        << status(assistant, "Thursday 01 Jan 2009 18:31:58 AEDT", "11", 7) << "11" << "7";
    // clang-format on
}

// Expects one ending, one request, and a delay proposal for every row. The request goes to the
// server column's site by plain GET with no TLS, on the path matching the kind.
void TimeCheckObjectTest::eachSitesPage()
{
    QFETCH(Kind, kind);
    QFETCH(int, site);
    QFETCH(QDateTime, local);
    QFETCH(QString, enteredHours);
    QFETCH(QString, enteredDelay);
    QFETCH(int, server);
    m_env->clock.setNow(local);
    TimeCheck check(kind, QStringLiteral("client"));
    check.setEntriesReader([&] { return TimeCheck::Entries{std::nullopt, enteredHours, enteredDelay}; });
    Reports reports(check);

    QVERIFY(runToEnd(check, reports, site));
    QCOMPARE(reports.failed.count(), 0);
    QCOMPARE(reports.checked.first().at(0).toInt(), site);
    QFETCH(QString, status);
    // A status is cleared first, then the progress text is shown, then the result.
    QCOMPARE(texts(reports.statuses), (QStringList{QString(), ProgressText, status}));
    QFETCH(QString, hours);
    QFETCH(QString, delay);
    QCOMPARE(texts(reports.hours), QStringList{hours});
    QCOMPARE(texts(reports.delays), QStringList{delay});
    // Hours that agree with the page's offset, entered or filled in, are confirmed; others are not.
    const bool agree = !status.endsWith(QStringLiteral("Problem with entered hours offset??"));
    QCOMPARE(texts(reports.confirmed), agree ? QStringList{hours} : QStringList{});
    const QList<fakesite::Request> requests = m_site.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(int(requests.first().site), server);
    QCOMPARE(requests.first().method, QByteArray("GET"));
    QCOMPARE(requests.first().path, kind == Kind::Official ? OfficialPath : AssistantPath);
    QVERIFY(!requests.first().tls);
}

void TimeCheckObjectTest::entriesAreReadWhenThePageArrives()
{
    // Asked for Canada; while the request is on its way the site turns to the United States and an
    // offset is entered: the page is cut for the United States and the offset weighed as entered then.
    m_env->clock.setNow(at(2009, 1, 1, 7, 31, 50));
    // Starts as Canada with nothing entered. The route below replaces these entries while the
    // request is being served, so the values the check uses show when it reads them.
    TimeCheck::Entries entries{2, QString(), QString()};
    const QByteArray canada = savedPage(QStringLiteral("windows/assistant-time-canada.html"));
    // Replaces the Canada assistant route set in init with one that changes the entries before
    // replying.
    m_site.route(Site::Canada, "GET", AssistantPath, [&](const fakesite::Request&) {
        entries = TimeCheck::Entries{0, QStringLiteral("-8"), QStringLiteral("3")};
        return Reply::html(canada);
    });
    TimeCheck check(Kind::Assistant, QStringLiteral("http2Time"));
    check.setEntriesReader([&] { return entries; });
    Reports reports(check);

    QVERIFY(runToEnd(check, reports, 2));
    QCOMPARE(reports.checked.count(), 1);
    // Reports site 0, the site read from the entries after the reply, not the 2 given to start.
    QCOMPARE(reports.checked.first().at(0).toInt(), 0);
    // Cut as the United States: local 07:31:50 against site 23:31:05 on the previous day gives
    // offset -8.
    QCOMPARE(texts(reports.statuses).last(),
             status(QStringLiteral("eBay time is:"), QStringLiteral("Wednesday Dec 31, 2008 23:31:05 PST"),
                    QStringLiteral("-8"), 10));
    QCOMPARE(texts(reports.hours), QStringList{QStringLiteral("-8")});
    // The entered "3" is reported rather than the page's own value. Second 50 against second 5
    // would be capped to 10.
    QCOMPARE(texts(reports.delays), QStringList{QStringLiteral("3")});
}

// The refused rows point the host at a closed port, so their reply is never served and no request
// is recorded. The requests column counts what reaches the fake site.
void TimeCheckObjectTest::failuresProposeNothing_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("site");
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("requests");

    const QByteArray us = savedPage(QStringLiteral("time/time-us.html"));
    const QByteArray uk = savedPage(QStringLiteral("windows/assistant-time-uk.html"));
    // clang-format off
    QTest::newRow("official, not found") << Kind::Official << 0
        << Reply::html(savedPage(QStringLiteral("time/not-found.html")), 404) << false << 1;
    QTest::newRow("official, time page with status 500") << Kind::Official << 0 << Reply::html(us, 500) << false << 1;
    QTest::newRow("official, another site's page") << Kind::Official << 0
        << Reply::html(savedPage(QStringLiteral("time/time-uk.html"))) << false << 1;
    QTest::newRow("official, garbled time") << Kind::Official << 0
        << Reply::html(QByteArray(us).replace("18:45:43", "18:4x:43")) << false << 1;
    QTest::newRow("official, connection refused") << Kind::Official << 0 << Reply() << true << 0;
    // Site 4 gets no route, since only sites 0 to 3 are routed, and the check sends no request for
    // it.
    QTest::newRow("official, no such site") << Kind::Official << 4 << Reply() << false << 0;
    QTest::newRow("assistant, page without a site time") << Kind::Assistant << 1
        << Reply::html(savedPage(QStringLiteral("windows/assistant-time-maintenance.html"))) << false << 1;
    // Counts as one request followed by a failure; no second request reaches the fake site.
    QTest::newRow("assistant, redirection") << Kind::Assistant << 1 << Reply::redirect("http://127.0.0.1/elsewhere")
        << false << 1;
    QTest::newRow("assistant, empty page") << Kind::Assistant << 1 << Reply::html(QByteArray()) << false << 1;
    QTest::newRow("assistant, time page with status 503") << Kind::Assistant << 1 << Reply::html(uk, 503) << false
        << 1;
    QTest::newRow("assistant, connection refused") << Kind::Assistant << 1 << Reply() << true << 0;
    // clang-format on
}

void TimeCheckObjectTest::failuresProposeNothing()
{
    QFETCH(Kind, kind);
    QFETCH(int, site);
    QFETCH(Reply, reply);
    QFETCH(bool, refused);
    const QByteArray path = kind == Kind::Official ? OfficialPath : AssistantPath;
    // Refusal is made by moving the host for this kind to a closed port. Every other row with a
    // real site routes the row's reply.
    if (refused)
        m_env->hosts.setHost(site, kind == Kind::Official ? HostKind::Time : HostKind::AssistantTime,
                             QStringLiteral("127.0.0.1:%1").arg(FakeSite::closedPort()));
    else if (site <= 3)
        m_site.route(Site(site), "GET", path, reply);
    m_env->clock.setNow(at(2008, 1, 13, 9, 15, 44));
    TimeCheck check(kind, QStringLiteral("client"));
    // Even with hours "2" entered, a failing check proposes and confirms nothing.
    check.setEntriesReader([] { return TimeCheck::Entries{std::nullopt, QStringLiteral("2"), QString()}; });
    Reports reports(check);

    QVERIFY(runToEnd(check, reports, site));
    QCOMPARE(reports.failed.count(), 1);
    QCOMPARE(reports.checked.count(), 0);
    QCOMPARE(texts(reports.statuses).first(), QString());
    QCOMPARE(texts(reports.statuses).last(), ErrorText);
    QCOMPARE(reports.hours.count(), 0);
    QCOMPARE(reports.delays.count(), 0);
    QCOMPARE(reports.confirmed.count(), 0);
    // Compares against the row's "requests" column, fetched by QTEST itself.
    QTEST(int(m_site.requests().size()), "requests");
}

// With site -1 the assistant opens no request on its client. It only clears the status and never
// reports an ending.
void TimeCheckObjectTest::assistantWithoutASiteAsksNothing()
{
    TimeCheck check(Kind::Assistant, QStringLiteral("http2Time"));
    Reports reports(check);
    check.start(-1);
    // Looks up the client by the name given to the check's constructor.
    QVERIFY(!requestOpen(check.findChild<HttpClient*>(QStringLiteral("http2Time"))));
    QCoreApplication::processEvents();
    QCOMPARE(texts(reports.statuses), QStringList{QString()});
    QCOMPARE(reports.endings(), 0);
    QVERIFY(m_site.requests().isEmpty());
}

VANTREL_TEST_MAIN(TimeCheckObjectTest)
#include "tst_timecheckobject.moc"
