// The main window's official-time check against the local site's time pages: the proposed hours
// offset and delay for each site, empty fields filled and an entered offset flagged, the failures that
// change nothing, and "View Official Time".
#include <QMenu>
#include <QTest>

#include <memory>

#include "core/Settings.h"
#include "core/engines/Engines.h"
#include "core/scheduler/ClockWatch.h"
#include "core/scheduler/Scheduler.h"
#include "core/scheduler/TimeCheck.h"
#include "platform/FileWriter.h"
#include "platform/ModeTimer.h"
#include "support/Found.h"
#include "support/ListRows.h"
#include "support/LocalBidSite.h"
#include "support/SavedPages.h"
#include "support/Timers.h"
#include "support/ui/AppTestMain.h"
#include "support/ui/Widgets.h"
#include "ui/controls/Controls.h"

using fakesite::Reply;
using fakesite::Site;
using testpages::savedPage;
using testrows::at;

namespace {

const QChar cr(13);
const QByteArray TimePath = "/ws/eBayISAPI.dll?EbayTime";
const QString ErrorText = QStringLiteral("Error Syncing Time - Please check settings");

QString result(const QString& siteTime, const QString& offset, int delay)
{
    return QStringLiteral("Official eBay time is:") + siteTime + cr + QStringLiteral("Hour offset is:") + offset + cr +
           QStringLiteral("Delay in seconds is approximately:") + QString::number(delay);
}

} // namespace

class TimeCheckTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { m_fixture.finish(); }

    void menuEntries();
    void proposals_data();
    void proposals();
    void failuresChangeNothing_data();
    void failuresChangeNothing();
    void hoursKeepTheClockOffsetTheyHoldUnder_data();
    void hoursKeepTheClockOffsetTheyHoldUnder();
    void theClockMessagesStepsPutTheSiteClockRight();
    void connectedShowsProgress();
    void viewOfficialTime_data();
    void viewOfficialTime();

private:
    MainWindow& window() { return mainWindow(); }
    void check(int site);

    AppTestFixture m_fixture;
    std::unique_ptr<fakesite::FakeSite> m_site;
};

void TimeCheckTest::initTestCase()
{
    m_site = std::make_unique<fakesite::FakeSite>();
    QVERIFY(m_site->start());
}

void TimeCheckTest::init()
{
    m_fixture.start();
    m_fixture.env->useSite(*m_site);
    m_site->clearRoutes();
    const char* const pages[] = {"time-us.html", "time-uk.html", "time-canada.html", "time-australia.html"};
    for (int site = 0; site < 4; ++site)
        m_site->route(Site(site), "GET", TimePath,
                      Reply::html(savedPage(QStringLiteral("time/") + QLatin1String(pages[site]))));
    m_site->clearRequests();
}

void TimeCheckTest::check(int site)
{
    window().timeDelayStatus->setText(QStringLiteral("old"));
    window().BevelButton6->pickMenuRow(site);
}

void TimeCheckTest::menuEntries()
{
    BevelButton& button = *window().BevelButton6;
    QCOMPARE(testsupport::captionOf(button), QStringLiteral("Check Time + Delay"));
    QCOMPARE(button.menu()->actions().size(), 4);
    QCOMPARE(button.menu()->actions().at(0)->text(), QStringLiteral("USA"));
    QCOMPARE(button.menu()->actions().at(1)->text(), QStringLiteral("British Standard Time"));
    QCOMPARE(button.menu()->actions().at(2)->text(), QStringLiteral("Canadian Eastern Standard Time"));
    QCOMPARE(button.menu()->actions().at(3)->text(), QStringLiteral("Australian Standard Time"));
}

void TimeCheckTest::proposals_data()
{
    QTest::addColumn<int>("site");
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("newHours");
    QTest::addColumn<QString>("newSeconds");

    // clang-format off
    // The pages show 18:45:43 Pacific time on 13 January 2008, and the same moment in the site's zone.
    const QString us = QStringLiteral("Sunday Jan 13, 2008 18:45:43 PST");
    QTest::newRow("United States")
        << 0 << at(2008, 1, 13, 9, 15, 44) << "" << "" << result(us, "9.5", 1) << "9.5" << "1";
    QTest::newRow("United Kingdom, next day")
        << 1 << at(2008, 1, 13, 18, 45, 48) << "" << ""
        << result("Monday 14 Jan 2008 02:45:43 GMT", "8", 5) << "8" << "5";
    QTest::newRow("Canada") << 2 << at(2008, 1, 13, 18, 45, 45) << "" << ""
                            << result("Sunday Jan 13, 2008 21:45:43 EST", "3", 2) << "3" << "2";
    QTest::newRow("Australia, site a day ahead")
        << 3 << at(2008, 1, 14, 2, 15, 50) << "" << ""
        << result("Monday 14 Jan, 2008 13:45:43 AEDT", "11.5", 7) << "11.5" << "7";
    QTest::newRow("site behind") << 0 << at(2008, 1, 14, 3, 45, 43) << "" << "" << result(us, "-9", 1) << "-9" << "1";
    QTest::newRow("site behind, half hour") << 0 << at(2008, 1, 14, 4, 15, 40) << "" << "" << result(us, "-9.5", 10)
                                            << "-9.5" << "10";
    QTest::newRow("entered offset differs") << 0 << at(2008, 1, 13, 9, 15, 44) << "9" << "3"
                                            << result(us, "9.5", 1) + cr + "Problem with entered hours offset??"
                                            << "9" << "3";
    QTest::newRow("entered offset agrees") << 0 << at(2008, 1, 13, 9, 15, 44) << "9.5" << ""
                                           << result(us, "9.5", 1) << "9.5" << "1";
    // clang-format on
}

void TimeCheckTest::proposals()
{
    QFETCH(int, site);
    QFETCH(QDateTime, local);
    QFETCH(QString, hours);
    QFETCH(QString, seconds);
    QFETCH(QString, status);
    QFETCH(QString, newHours);
    QFETCH(QString, newSeconds);
    m_fixture.env->clock.setNow(local);
    window().hours->setText(hours);
    window().seconds->setText(seconds);
    // The settings writes the window asks for as each proposal comes (its own handlers run first): the
    // hours and the delay go in one write, so that a kill between the two never keeps one alone.
    const FileWriter& settingsWriter = *testsupport::found(App().findChild<FileWriter*>(), "the settings' writer");
    const quint64 before = settingsWriter.lastIssued();
    quint64 atHours = 0;
    quint64 atDelay = 0;
    const QObject watch;
    const auto* timeCheck = testsupport::found(window().findChild<scheduler::TimeCheck*>(), "the time check");
    connect(timeCheck, &scheduler::TimeCheck::hoursProposed, &watch, [&] { atHours = settingsWriter.lastIssued(); });
    connect(timeCheck, &scheduler::TimeCheck::delayProposed, &watch, [&] { atDelay = settingsWriter.lastIssued(); });
    check(site);

    QTRY_COMPARE(window().timeDelayStatus->text(), status);
    QCOMPARE(window().hours->text(), newHours);
    QCOMPARE(window().seconds->text(), newSeconds);
    QCOMPARE(atHours, before);
    QVERIFY(atDelay <= before + 1);
    const QList<fakesite::Request> requests = m_site->requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(int(requests.first().site), site);
    QCOMPARE(requests.first().path, TimePath);
    QVERIFY(!requests.first().tls);
}

void TimeCheckTest::hoursKeepTheClockOffsetTheyHoldUnder_data()
{
    QTest::addColumn<QString>("hours");
    QTest::addColumn<int>("offsetAfter");

    constexpr int Standard = -28800;
    constexpr int Daylight = -25200;
    // The site's zone moved with the local one: the hours stay and now hold under daylight time.
    QTest::newRow("entered offset agrees") << "9.5" << Daylight;
    QTest::newRow("empty field filled in") << "" << Daylight;
    // The check flags the hours: they still belong to the offset they were typed under.
    QTest::newRow("entered offset differs") << "9" << Standard;
}

// Hours typed under standard time, then the local clock turns to daylight saving time and the user
// checks the time again: hours the check finds right, or fills in, are kept with the offset now in force.
void TimeCheckTest::hoursKeepTheClockOffsetTheyHoldUnder()
{
    QFETCH(QString, hours);
    QFETCH(int, offsetAfter);
    m_fixture.env->clock.setUtcOffsetSeconds(-28800);
    window().hours->setText(QStringLiteral("1"));
    window().hours->setText(hours);
    QCOMPARE(App().settings().hoursUtcOffset, std::optional<int>(-28800));

    m_fixture.env->clock.setUtcOffsetSeconds(-25200);
    m_fixture.env->clock.setNow(at(2008, 1, 13, 9, 15, 44));
    check(0);
    QTRY_VERIFY(window().timeDelayStatus->text().startsWith(QStringLiteral("Official eBay time is:")));
    QCOMPARE(App().settings().hoursUtcOffset, std::optional<int>(offsetAfter));
    QCOMPARE(App().settings().hoursOffsetFor, window().hours->text());
}

// The site clock set under standard time, then the computer turns to daylight saving time: the status
// field's message names the steps, and doing just those puts the site clock back on the site's time (the
// page's 18:45:43, read a second after it was sent).
void TimeCheckTest::theClockMessagesStepsPutTheSiteClockRight()
{
    m_fixture.env->clock.setUtcOffsetSeconds(-28800);
    m_fixture.env->clock.setNow(at(2008, 1, 13, 9, 15, 44));
    window().hours->setText(QStringLiteral("9.5"));
    window().Timer1_Action();
    QCOMPARE(window().etime->text(), QStringLiteral("18:45:44"));

    // The same moment, an hour later on the local clock: the site clock is an hour ahead now.
    m_fixture.env->clock.setUtcOffsetSeconds(-25200);
    m_fixture.env->clock.setNow(at(2008, 1, 13, 10, 15, 44));
    testtimers::fire(testtimers::clockWatchTimer(App().engines().scheduler().clockWatch()));
    window().Timer1_Action();
    QCOMPARE(window().etime->text(), QStringLiteral("19:45:44"));
    const QString message = window().editfieldreceive->text();
    QCOMPARE(message, QString(scheduler::ClockChanged));

    // The message's steps, by the names the window shows.
    QVERIFY(window().StaticText3->text().startsWith(QStringLiteral("Hours Offset")));
    const qsizetype emptyStep = message.indexOf(QStringLiteral("empty the Hours Offset field"));
    const qsizetype checkStep =
        message.indexOf(QStringLiteral("choose the site from ") + testsupport::captionOf(*window().BevelButton6));
    QVERIFY(emptyStep >= 0 && checkStep > emptyStep);
    window().hours->setText(QString());
    check(0);
    QTRY_COMPARE(window().timeDelayStatus->text(),
                 result(QStringLiteral("Sunday Jan 13, 2008 18:45:43 PST"), "8.5", 1));
    window().Timer1_Action();
    QCOMPARE(window().etime->text(), QStringLiteral("18:45:44"));
    // Kept at once (by the settings' writer thread), with the clock offset it holds under: a restart
    // neither loses it nor warns again.
    QTRY_COMPARE(m_fixture.prefsFile().section(QLatin1Char(','), 2, 3), QStringLiteral("8.5,1"));
    QTRY_VERIFY(apptest::writesSettled());
    QCOMPARE(m_fixture.prefsFile().section(QLatin1Char(','), 16), QStringLiteral("-25200"));
}

void TimeCheckTest::failuresChangeNothing_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("refused");
    const QByteArray us = savedPage(QStringLiteral("time/time-us.html"));
    QTest::newRow("not found") << 404 << savedPage(QStringLiteral("time/not-found.html")) << false;
    QTest::newRow("time page with status 500") << 500 << us << false;
    QTest::newRow("redirect") << 302 << QByteArray() << false;
    QTest::newRow("another site's page") << 200 << savedPage(QStringLiteral("time/time-uk.html")) << false;
    QTest::newRow("garbled time") << 200 << QByteArray(us).replace("18:45:43", "18:4x:43") << false;
    QTest::newRow("connection refused") << 0 << QByteArray() << true;
}

void TimeCheckTest::failuresChangeNothing()
{
    QFETCH(int, status);
    QFETCH(QByteArray, page);
    QFETCH(bool, refused);
    if (refused)
        m_fixture.env->hosts.setHost(0, HostKind::Time,
                                     QStringLiteral("127.0.0.1:%1").arg(fakesite::FakeSite::closedPort()));
    else
        m_site->route(Site::US, "GET", TimePath, Reply::html(page, status));
    m_fixture.env->clock.setNow(at(2008, 1, 13, 9, 15, 44));
    for (const QString& hours : {QString(), QStringLiteral("2")}) {
        window().hours->setText(hours);
        window().seconds->setText(QString());
        check(0);
        QTRY_COMPARE(window().timeDelayStatus->text(), ErrorText);
        QCOMPARE(window().hours->text(), hours);
        QCOMPARE(window().seconds->text(), QString());
    }
}

void TimeCheckTest::connectedShowsProgress()
{
    Reply stall;
    stall.fault = Reply::Fault::Stall;
    m_site->route(Site::Canada, "GET", TimePath, stall);
    check(2);
    QCOMPARE(window().timeDelayStatus->text(), QString());
    QTRY_COMPARE(window().timeDelayStatus->text(), QStringLiteral("Synchronizing Time"));
    QTRY_COMPARE(m_site->requests().size(), 1);
    QCOMPARE(m_site->requests().first().site, Site::Canada);
    QCOMPARE(m_site->requests().first().path, TimePath);
}

void TimeCheckTest::viewOfficialTime_data()
{
    QTest::addColumn<int>("country");
    QTest::addColumn<int>("site"); // -1: nothing opened
    QTest::newRow("United States") << 0 << 0;
    QTest::newRow("United Kingdom") << 1 << 1;
    QTest::newRow("Canada") << 2 << 2;
    QTest::newRow("Australia") << 3 << 3;
    QTest::newRow("no such site") << 4 << -1;
}

void TimeCheckTest::viewOfficialTime()
{
    QFETCH(int, country);
    QFETCH(int, site);
    App().settings().country = country;
    QCOMPARE(testsupport::captionOf(*window().officialTimeButton), QStringLiteral("View Official Time"));
    window().officialTimeButton->click();
    if (site < 0) {
        QVERIFY(m_fixture.env->browser.addresses.isEmpty());
        return;
    }
    QCOMPARE(m_fixture.env->browser.addresses, QStringList{QStringLiteral("http://") + m_site->httpHost(Site(site)) +
                                                           QStringLiteral("/ws/eBayISAPI.dll?EbayTime")});
    QVERIFY(m_site->requests().isEmpty());
}

VANTREL_APP_TEST_MAIN(TimeCheckTest)
#include "tst_timecheck.moc"
