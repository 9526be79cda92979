// What the user sets survives a crash: the program's own objects, run as the program runs them in a
// process of their own (this test started again with "--user"), take a change from the user and are
// killed (SIGKILL) once it is made; the real program, started on the same settings folder, has it: its
// automatic bidding bids a due entry against the local site. The password lives in a private secret
// store, as the user's does. Each case waits for real time (about 15 s).
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>

#include "app/ProgramServices.h"
#include "app/VantrelApp.h"
#include "core/FileFormats.h"
#include "core/FileHandling.h"
#include "core/PasswordKeeper.h"
#include "platform/Files.h"
#include "support/ListRows.h"
#include "support/LocalBidSite.h"
#include "support/SavedPages.h"
#include "support/SecretJobCount.h"
#include "support/SecretJobs.h"
#include "support/SecretServiceFixture.h"
#include "support/TestMain.h"
#include "support/ui/RealProgram.h"
#include "support/ui/TestApplication.h"
#include "ui/controls/Controls.h"
#include "ui/mainwindow/MainWindow.h"

using namespace schedtest;
using apptest::RealProgram;
using apptest::wholeSecond;

namespace {

constexpr int WaitMs = 30000;
const QString Item = QStringLiteral("150000000077");
const QByteArray TimePath = "/ws/eBayISAPI.dll?EbayTime";
// What the user process prints once the change is made and kept.
const QByteArray Done = "changed\n";

// What the user does before the crash.
enum class Change { TickAutoBid, CheckTime };

} // namespace

Q_DECLARE_METATYPE(Change)

// ---- the user's process: the program's own start, then one change, then "changed" on standard output.

namespace {

void makeChange(MainWindow& window, Change change)
{
    if (change == Change::TickAutoBid) {
        window.enableauto->setValue(true);
        return;
    }
    // "Check Time + Delay" for the United States with both fields empty: it fills them in.
    window.BevelButton6->pickMenuRow(0);
}

bool changeKept(const MainWindow& window, Change change, const SecretJobCount& secretJobs)
{
    if (secretJobs.outstanding() > 0 || readWholeFile(prefFilePath(PrefsFileName)) != prefsRecord(App().settings()))
        return false; // the password on its way to the store, the settings line to the disk
    if (change == Change::TickAutoBid)
        return window.enableauto->value();
    return window.timeDelayStatus->text().startsWith(QStringLiteral("Official eBay time is:"));
}

int runUser(int argc, char** argv, Change change)
{
    VantrelApp app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ostrane"));
    installProgramServices();
    const SecretJobCount secretJobs;
    QTimer::singleShot(0, &app, [&app] { app.Event_Open(); });
    bool changed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        MainWindow* window = existingMainWindow();
        // The windows open as the store's answer to the start's read comes in.
        if (app.findChild<PasswordKeeper*>()->isReading() || !window)
            return;
        if (!std::exchange(changed, true))
            makeChange(*window, change);
        if (changeKept(*window, change, secretJobs)) {
            poll.stop();
            std::fputs(Done.constData(), stdout);
            std::fflush(stdout);
        }
    });
    poll.start(20);
    return app.exec(); // until killed
}

} // namespace

// ---- the test

class SettingsSurviveKillTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void changeSurvivesAKill_data();
    void changeSurvivesAKill();

private:
    fakesite::FakeSite m_site;
    SecretServiceFixture m_service;
    std::unique_ptr<RealProgram> m_program;
    QString m_self;
};

void SettingsSurviveKillTest::initTestCase()
{
    if (!RealProgram::isAvailable())
        QSKIP("VANTREL_BINARY is not set (ctest sets it)");
    if (!SecretServiceFixture::isInstalled())
        QSKIP("gnome-keyring-daemon is not installed");
    QString error;
    QVERIFY2(m_service.start(&error), qPrintable(error));
    QVERIFY(m_site.start());
    m_self = QCoreApplication::applicationFilePath();
}

void SettingsSurviveKillTest::init()
{
    m_program = RealProgram::onConversationSite(m_site);
    QVERIFY(m_program);
}

void SettingsSurviveKillTest::cleanup()
{
    m_program.reset();
}

void SettingsSurviveKillTest::changeSurvivesAKill_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("before");  // the settings line the user's process starts with
    QTest::addColumn<int>("siteAhead");   // hours the site's clock runs ahead of the local one
    QTest::addColumn<QString>("autoBid"); // the settings line's Auto-bid field after the kill
    QTest::addColumn<QString>("hours");

    // Assistant done, no "," or case change in the password, which the first write moves to the store.
    QTest::newRow("Enable Auto-bid ticked")
        << Change::TickAutoBid << "bidder,secret,,0,0,0,0,50,40,641,500,0,0,1,1,1" << 0 << "1"
        << "";
    // Without the hours found, the entry, due on the site's clock, lies two hours away on the local one.
    QTest::newRow("hours and delay found by a time check")
        << Change::CheckTime << "bidder,secret,,,0,0,1,50,40,641,500,0,0,1,1,1" << 2 << "1"
        << "2";
}

void SettingsSurviveKillTest::changeSurvivesAKill()
{
    QFETCH(Change, change);
    QFETCH(QString, before);
    QFETCH(int, siteAhead);
    // The site's time page shows the site's clock when it is asked.
    m_site.route(fakesite::Site::US, "GET", TimePath, [siteAhead](const fakesite::Request&) {
        const QString now = QLocale::c().toString(QDateTime::currentDateTime().addSecs(siteAhead * 3600),
                                                  QStringLiteral("dddd MMM d, yyyy HH:mm:ss"));
        QByteArray page = testpages::savedPage(QStringLiteral("time/time-us.html"));
        return fakesite::Reply::html(page.replace("Sunday Jan 13, 2008 18:45:43", now.toLatin1()));
    });
    QVERIFY(m_program->writePrefs(before));

    QProcess user;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       QFileInfo(m_program->configPath(QStringLiteral("x"))).absolutePath());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_service.busAddress());
    user.setProcessEnvironment(environment);
    user.setWorkingDirectory(m_program->appFolder());
    user.start(m_self, {QStringLiteral("--user"), QString::number(int(change))});
    QVERIFY(user.waitForStarted());
    // The local site and the store live in this process: the wait must let them answer.
    QByteArray said;
    QTRY_VERIFY2_WITH_TIMEOUT((said += user.readAllStandardOutput()).contains(Done) ||
                                  user.state() != QProcess::Running,
                              user.readAllStandardError().constData(), WaitMs);
    QCOMPARE(user.state(), QProcess::Running);
    user.kill();
    QVERIFY(user.waitForFinished());

    const QStringList saved = m_program->prefs().split(QLatin1Char(','));
    QTEST(saved.value(6), "autoBid");
    QTEST(saved.value(2), "hours");
    const int delay = saved.value(3).toInt();
    QVERIFY2(delay >= 0 && delay <= 10 && !saved.value(3).isEmpty(), qPrintable(m_program->prefs()));

    // The restart bids a due entry on the site's clock.
    const QDateTime end = wholeSecond(QDateTime::currentDateTime().addSecs(siteAhead * 3600 + 20));
    QVERIFY(m_program->writeList(
        auctionRecord(testrows::row(Item, testrows::endTimeText(end), QStringLiteral("0"))).toUtf8()));
    QVERIFY(m_program->start(m_service.busAddress()));
    QTRY_COMPARE_WITH_TIMEOUT(countOf(m_site.requests(), isConfirmBid), 1, WaitMs);
    QVERIFY2(m_program->quitBy(SIGTERM), m_program->errors().constData());
}

int main(int argc, char* argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--user") == 0)
        return runUser(argc, argv, Change(QByteArray(argv[2]).toInt()));
    testsupport::prepareTestProcess();
    QApplication app(argc, argv);
    SettingsSurviveKillTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingssurvivekill.moc"
